-- The deduplication database subclients: one row per application of a client
-- that an APP_SubClientProp row with attrName 'DDB Backup' names
-- (componentNameId = the application's id).  Whoever creates such a
-- subclient writes both rows; whoever asks whether a client has one reads
-- this view, so the two never disagree.  A client has one; where several
-- stand, readers take the lowest subclientId.
CREATE VIEW DDBSubclientView AS
SELECT a.clientId AS clientId,
       a.id AS subclientId,
       a.dataArchGrpID AS storagePolicyId
FROM APP_Application a
WHERE EXISTS (SELECT 1 FROM APP_SubClientProp p
              WHERE p.componentNameId = a.id AND p.attrName = 'DDB Backup');
