// The audit record of one change made on a user's behalf, built in one
// expression on EvGuiAudit: the entity changed (type and id), the operation
// and the user, then one parameter per change, each a message id with its
// arguments, then written once.
//
//   mm::request::AuditRecord(kEntityLibrary, libraryId, kAuditLibraryChange, who.user)
//       .param(kParamLibraryName, name)
//       .param(kParamThresholdPercentage, percentage)
//       .write();
//
// A record that gathers the changes of a whole request may learn its entity
// only later (entity()) and change its operation as it goes (operation());
// a parameter may carry the value before and after the change
// (paramChange), or texts known only at run time (paramTexts).  A stored
// value the record shows (a library's name, the barcodes of media) is read
// when the record is written (paramRead): an outside call between the
// record's start and its write lets other writers in, and the record shows
// the value as stored in the turn that writes it.
//
// A record with no parameter writes nothing.  EvGuiAudit decides when the
// row is written: with the thread's main-file transaction when one is open
// (kept on commit, dropped on rollback), else at once.  A record of no
// single entity passes KvEntities::EntityType{} and 0.
//
// Ownership: a value on the handler's stack.  Thread-safety: belongs to one
// handler call.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audit/EvGuiAudit.h"
#include "platform/audit/EvMessageContainer.h"

namespace mm::request {

class AuditRecord {
 public:
  AuditRecord(KvEntities::EntityType entity, int entityId, int operation, int user);
  AuditRecord(int entity, int entityId, int operation, int user)
      : AuditRecord(static_cast<KvEntities::EntityType>(entity), entityId, operation, user) {}
  AuditRecord(const AuditRecord&) = delete;
  AuditRecord& operator=(const AuditRecord&) = delete;

  // Adds the parameter MESSAGEID with ARGS (integers, texts) in order.
  template <class... A>
  AuditRecord& param(int messageId, const A&... args) {
    parameter_.SetMessageID(messageId, true);
    (add(args), ...);
    // Handed over whole: a moved-from container is a cleared one, which is
    // all the next parameter needs before its id and arguments.
    audit_.addGUIAuditParam(std::move(parameter_), 0, 0, nullptr, nullptr);
    return *this;
  }
  // The same with the value pair OLDVALUE, NEWVALUE.
  template <class... A>
  AuditRecord& paramChange(int messageId, const std::string& oldValue, const std::string& newValue,
                           const A&... args) {
    parameter_.SetMessageID(messageId, true);
    (add(args), ...);
    audit_.addGUIAuditParam(std::move(parameter_), oldValue, newValue);
    return *this;
  }
  // Adds the parameter MESSAGEID with TEXTS as its arguments, in order.
  AuditRecord& paramTexts(int messageId, const std::vector<std::string>& texts);
  // Adds the parameter MESSAGEID, here among the parameters, whose one
  // argument is the text READ gives when the record is written.
  AuditRecord& paramRead(int messageId, std::function<std::string()> read);
  // Sets the entity changed.
  AuditRecord& entity(KvEntities::EntityType type, int entityId) {
    audit_.SetEntityParam(type, entityId);
    return *this;
  }
  // Adds PARAMETER as it is (a message a helper filled).
  AuditRecord& param(const EvMessageContainer& parameter) {
    audit_.addGUIAuditParam(parameter, 0, 0, nullptr, nullptr);
    return *this;
  }
  // Sets the operation and its user.
  AuditRecord& operation(int operation, int user) {
    audit_.setGUIAuditOperation(operation, user);
    return *this;
  }
  KvEntities::EntityType entityType() const { return audit_.entityType(); }
  // The record itself, for helpers that add parameters to an EvGuiAudit
  // (EvMediaMgr::addBitmapAuditParams).
  EvGuiAudit& record() { return audit_; }
  int params() const { return audit_.numParam(); }
  // Writes the record: 0, or -1 when it could not be written (logged).
  int write();
  // Writes a record that reports the request's own failure: at once, so it
  // stays when the request's transaction is rolled back.
  int writeAtOnce() {
    audit_.writeAtOnce();
    return write();
  }
  // Writes the record also when it holds no parameter (its operation and
  // entity alone tell of the change).
  int writeEvenWithoutParameters() {
    audit_.writeWithoutParameters();
    return write();
  }

 private:
  template <class T>
  void add(const T& value) {
    parameter_ << value;
  }
  void add(const std::string& text) { parameter_ << text.c_str(); }

  // A parameter paramRead added: its place and how its argument is read.
  struct ReadAtWrite {
    int index;
    std::function<std::string()> read;
  };

  EvGuiAudit audit_{nullptr};
  EvMessageContainer parameter_;
  std::vector<ReadAtWrite> readAtWrite_;
};

}  // namespace mm::request
