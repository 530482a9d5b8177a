-- The running jobs (JMJobInfo.state neither 5 nor 2) that use store ?1, one
-- row per job in job id order.  A job's kind comes from its administrative
-- row (JMAdminJobInfoTable, same jobId and Domion):
--   backup (listed when ?2 is not 0): it runs for an application (appID)
--     whose storage policy (APP_Application.dataArchGrpID) writes its
--     backups to the store, its default copy (archGroup.defaultCopy) being
--     linked to the store in archCopySIDBStore;
--   auxiliary copy (listed when ?3 is not 0): it copies to a copy
--     (archGrpCopyID) linked to the store.
WITH args(storeId, backups, auxCopies) AS (SELECT ?1, ?2, ?3),
copies AS (SELECT l.CopyId FROM args JOIN archCopySIDBStore l ON l.SIDBStoreId = args.storeId)
SELECT DISTINCT j.jobId AS JobId
FROM args
JOIN JMJobInfo j ON j.state NOT IN (5, 2)
JOIN JMAdminJobInfoTable a ON a.jobId = j.jobId AND a.domionId = j.domionId
WHERE (args.backups <> 0 AND a.appID <> 0
       AND EXISTS (SELECT 1 FROM APP_Application app JOIN archGroup g ON g.id = app.dataArchGrpID
                   WHERE app.id = a.appID AND g.defaultCopy IN (SELECT CopyId FROM copies)))
   OR (args.auxCopies <> 0 AND a.archGrpCopyID IN (SELECT CopyId FROM copies))
ORDER BY j.jobId;
