-- Audit records of changes made on a user's behalf, one row per record.
-- params is a JSON array of the record's parameters: each holds its message
-- id, its typed arguments ({"kind": k, "value": v}) and, where given, the
-- old and the new value.
CREATE TABLE AuditTrail (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  auditTime INTEGER NOT NULL,
  userId INTEGER NOT NULL,
  operationId INTEGER NOT NULL,
  entityType INTEGER NOT NULL,
  entityId INTEGER NOT NULL,
  paramCount INTEGER NOT NULL,
  params TEXT NOT NULL
);
CREATE INDEX AuditTrail_operation ON AuditTrail (operationId);
