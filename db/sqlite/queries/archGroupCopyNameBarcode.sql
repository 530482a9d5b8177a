-- The names of copy ?1 and of its storage policy with the barcode of medium
-- ?2: one row when the copy, its policy and the medium exist, none otherwise.
WITH args(copyId, mediaId) AS (SELECT ?1, ?2)
SELECT
  ag.name AS policyName,
  agc.name AS copyName,
  m.BarCode AS barcode
FROM args
JOIN archGroupCopy agc ON agc.id = args.copyId
JOIN archGroup ag ON ag.id = agc.archGroupId
JOIN MMMedia m ON m.MediaId = args.mediaId;
