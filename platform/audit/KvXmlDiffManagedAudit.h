// KvXmlDiffManagedAudit: the audit record of a change described by XML texts
// (the document before and after it): one AuditTrail row of OPERATION for
// USER, naming the entity the change changed (ENTITYTYPE, the console's
// numbering, and ENTITYID), whose one parameter carries OLDTEXT and NEWTEXT
// as its old and new values.  Like EvGuiAudit, the row belongs to the thread's
// open main-file transaction when there is one (platform/db/HeldRecords.h).
//
// Returns the new row's id when it was written, 0 when it is held by the
// thread's transaction (its id is known only when it is written), -1 when it
// could not be written (an error line says why).  The three numbers are
// accepted as callers pass them (0, 1, 0) and select nothing.
//
// Thread-safety: may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

int64_t KvXmlDiffManagedAudit(int operation, int user, const std::string& oldText, const std::string& newText,
                              int value5, int value6, int value7, int entityType, int entityId);
