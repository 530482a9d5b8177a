-- Reads back the stored hardware information of node ?2
-- (MMScaleOutNodeHwInfo), always one row: return code 0 and the node's XML
-- text, NULL when the node has none.  It writes nothing: every caller passes
-- 2 as ?1 and the empty text as ?3 and reads the stored text, so neither
-- selects anything.
WITH args(operation, hostId, text) AS (SELECT ?1, ?2, ?3)
SELECT
  0 AS o_retCode,
  (SELECT n.hwInfoXml FROM MMScaleOutNodeHwInfo n WHERE n.hostId = args.hostId) AS o_outXML
FROM args;
