-- The storage policy copies that a media movement policy covers, as the
-- record tPolicyToCopy holds them: policy, storage policy (archGroup.id) and
-- copy (archGroupCopy.id).
CREATE TABLE IF NOT EXISTS HMPolicyToCopy (
  PolicyId    INTEGER NOT NULL,
  ArchGroupId INTEGER NOT NULL DEFAULT 0,
  CopyId      INTEGER NOT NULL,
  PRIMARY KEY (PolicyId, ArchGroupId, CopyId)
);
