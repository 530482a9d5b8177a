-- Credentials associated with entities: at most one credential per entity
-- (entityType, entityId).  Entity type 52 is a mount path; a device
-- controller names its association by MMDeviceController.CredentialAssocId.
CREATE TABLE APP_CredentialAssoc (
  assocId      INTEGER PRIMARY KEY,
  credentialId INTEGER NOT NULL DEFAULT 0,
  entityType   INTEGER NOT NULL DEFAULT 0,
  entityId     INTEGER NOT NULL DEFAULT 0,
  UNIQUE (entityType, entityId)
);
CREATE INDEX APP_CredentialAssoc_Credential ON APP_CredentialAssoc (credentialId);
