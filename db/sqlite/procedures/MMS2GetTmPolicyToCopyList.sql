-- Every storage policy copy, by storage policy and copy id, with
-- o_isSelected 1 when media movement policy ?1 covers it (HMPolicyToCopy),
-- else 0.  ?2, the requesting user, leaves nothing out: the readers check
-- their rights.
WITH args(policyId, userId) AS (SELECT ?1, ?2)
SELECT
  ag.id AS o_archGroupId,
  COALESCE(ag.name, '') AS o_archGroupName,
  c.id AS o_copyId,
  COALESCE(c.name, '') AS o_copyName,
  EXISTS (SELECT 1 FROM HMPolicyToCopy pc
          WHERE pc.PolicyId = args.policyId AND pc.CopyId = c.id) AS o_isSelected
FROM archGroupCopy c, args
JOIN archGroup ag ON ag.id = c.archGroupId
WHERE ag.id > 0
ORDER BY ag.id, c.id;
