// EvGuiAudit: the audit record of a change made on a user's behalf: the
// operation (a message id) and the user, the entity concerned, and one
// parameter per change (a message with its arguments, optionally the old
// and the new value).  guiAudit writes it as a row of the platform file's
// AuditTrail table.  A record written while the thread holds a transaction
// on the main file belongs to it: the row is written when the outermost
// transaction commits and dropped when it, or the savepoint open when the
// record was written, rolls back (platform/db/HeldRecords.h), so no record
// tells of a change that was undone.  With no transaction open the row is
// written at once.
//
// Thread-safety: a record belongs to one handler call.  Not copyable.
#pragma once

#include <string>
#include <vector>

#include "platform/audit/EvMessageContainer.h"
#include "platform/audit/KvEntityType.h"

class DBtran;

// One audit parameter: its message and arguments, two values the caller
// passes (0 in every caller), and the old and new value texts.
struct EvGuiParam {
  EvMessageContainer message;
  int value1 = 0;
  int value2 = 0;
  std::string oldValue;
  std::string newValue;
};

class EvGuiAudit {
 public:
  // TRANSACTION is kept for callers that name one; the record belongs to
  // whatever transaction the thread holds when guiAudit runs.
  explicit EvGuiAudit(DBtran* transaction);
  ~EvGuiAudit();
  EvGuiAudit(const EvGuiAudit&) = delete;
  EvGuiAudit& operator=(const EvGuiAudit&) = delete;

  void SetEntityParam(KvEntities::EntityType type, int id);
  void setGUIAuditOperation(int operationMessageId, int userId);
  // Adds one parameter (a copy of PARAMETER).  The wide texts, when given,
  // are the old and the new value.
  void addGUIAuditParam(EvMessageContainer parameter, int value1, int value2, const wchar_t* oldValue,
                        const wchar_t* newValue);
  void addGUIAuditParam(EvMessageContainer parameter, const std::string& oldValue, const std::string& newValue);
  int numParam() const { return static_cast<int>(params_.size()); }
  // The parameter at INDEX (below numParam()), for a builder that fills an
  // argument only when the record is written.
  EvGuiParam& paramAt(int index) { return params_.at(static_cast<size_t>(index)); }

  // Writes (or holds, see above) the record (operation, user, entity and
  // its parameters) as one AuditTrail row, then starts an empty parameter
  // list for a next record of the same operation, whether or not the row
  // could be written: a record that failed never lends its parameters to
  // the next one.  A record without parameters writes nothing, unless
  // writeWithoutParameters was asked (a record whose operation alone tells
  // of the change).  Returns 0,
  // or -1 when the row could not be written (an error line says why).  The
  // argument is accepted as callers pass it (0).
  int guiAudit(long);
  void writeWithoutParameters() { writeEmpty_ = true; }
  // The records written from here on report the request's own failure (a
  // failed move, say): written at once, so they stay when the request's
  // transaction is rolled back (platform/db/HeldRecords.h, When::AtOnce).
  void writeAtOnce() { atOnce_ = true; }

  DBtran* transaction() const { return transaction_; }
  int operationId() const { return operationId_; }
  int userId() const { return userId_; }
  KvEntities::EntityType entityType() const { return entityType_; }
  int entityId() const { return entityId_; }
  const std::vector<EvGuiParam>& params() const { return params_; }

 private:
  DBtran* transaction_;
  int operationId_ = 0;
  int userId_ = 0;
  KvEntities::EntityType entityType_ = KvEntities::EntityType{};
  int entityId_ = 0;
  std::vector<EvGuiParam> params_;
  bool atOnce_ = false;
  bool writeEmpty_ = false;
};
