// Binding of the procedure MMMountpathCredentialAssociation: associates a
// credential with a mount path and answers, in one row, the result code and
// the name of the credential it replaced.  Inputs: the mount path id, the
// credential id and the entity type stored with the association (52).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMMountpathCredentialAssociation(PROC, COL, IN)  \
  PROC("MMMountpathCredentialAssociation", "00010001000200020000") \
  COL(o_result, i)                                                 \
  COL(o_oldCredentialName, uN<1021>)                               \
  IN(mountPathId, i)                                               \
  IN(credentialId, i)                                              \
  IN(entityType, i)

MM_PROC_FAMILY(MMMountpathCredentialAssociation)
