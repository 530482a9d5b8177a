-- Every barcode pattern, in pattern id order, with its conditions spread
-- over the condition columns: the text of its begins-with (0x01),
-- ends-with (0x02), contains (0x04) and excludes (0x08) condition, the start
-- and end of its range (0x10) and exclusion range (0x20), each empty when
-- the pattern has none; of several conditions of one type the one with the
-- lowest ConditionId counts.  o_OredPatternType is the OR of the condition
-- bits of its conditions (0x40, the further condition text, included);
-- o_isSelected is 1 when spare group ?1 uses the pattern (?1 = 0: no spare
-- group, none selected).
WITH args(spareGroupId) AS (SELECT ?1),
first AS (
  SELECT PatternId, patternType, Pattern, SecondPattern,
         ROW_NUMBER() OVER (PARTITION BY PatternId, patternType ORDER BY ConditionId) AS n
  FROM MMBarCodePatternConditions
),
cond AS (SELECT PatternId, patternType, Pattern, SecondPattern FROM first WHERE n = 1),
bits AS (
  SELECT PatternId,
         MAX(patternType & 1) | MAX(patternType & 2) | MAX(patternType & 4) | MAX(patternType & 8) |
         MAX(patternType & 16) | MAX(patternType & 32) | MAX(patternType & 64) AS ored
  FROM MMBarCodePatternConditions
  GROUP BY PatternId
)
SELECT
  p.PatternId AS o_patternId,
  p.Flag AS o_flag,
  p.PatternName AS o_patternName,
  p.Description AS o_descript,
  COALESCE((SELECT Pattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 1), '')
    AS o_patternParamBeginsWith,
  COALESCE((SELECT Pattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 2), '')
    AS o_patternParamEndsWith,
  COALESCE((SELECT Pattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 4), '')
    AS o_patternParamContains,
  COALESCE((SELECT Pattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 8), '')
    AS o_patternParamExcludes,
  COALESCE((SELECT Pattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 16), '')
    AS o_patternParamRangeFrom,
  COALESCE((SELECT SecondPattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 16), '')
    AS o_patternParamRangeTo,
  COALESCE((SELECT Pattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 32), '')
    AS o_patternParamExcludeRangeFrom,
  COALESCE((SELECT SecondPattern FROM cond c WHERE c.PatternId = p.PatternId AND c.patternType = 32), '')
    AS o_patternParamExcludeRangeTo,
  COALESCE(b.ored, 0) AS o_OredPatternType,
  (args.spareGroupId <> 0 AND EXISTS (
     SELECT 1 FROM MMSpareGroupToPatterns sg
     WHERE sg.PatternId = p.PatternId AND sg.spareGroupId = args.spareGroupId)) AS o_isSelected
FROM MMBarCodePatterns p
CROSS JOIN args
LEFT JOIN bits b ON b.PatternId = p.PatternId
ORDER BY p.PatternId;
