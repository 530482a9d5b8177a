// The records of the units the media movement engine took for one request:
// an action's history, a history row, an action, a medium.  A unit's record
// is written as soon as the engine confirmed the call that commanded it, and
// kept with the command at a named commit point right after that call
// (keep): a later refusal, an engine failure or a crash of the same request
// never leaves a command that ran without its record, nor a record of one
// that did not run.  The action and history commands and the export view
// control's recall (libraries/) record their units through it.
//
//   mm::movement::EngineCommandRecords records(who.user);
//   if (engine.RunActionCommand(bit, action, medium, 0, nullptr) != 0) return fail(...);
//   records.writeMedium(kAuditCommand, action, nullptr, medium);
//   if (!records.keep(responder.log())) return fail(...);  // the commit point is keep's caller
//
// Ownership: lives on the handler's stack.  Thread-safety: belongs to the
// thread serving the request.
#pragma once

#include <string>

#include "gui_server/frame/RequestAudit.h"
#include "platform/db/SourcePlace.h"

class EvDebug;

namespace mm::movement {

class EngineCommandRecords {
 public:
  explicit EngineCommandRecords(int user) : user_(user), record_(KvEntities::EntityType{}, 0, 0, user) {}
  EngineCommandRecords(const EngineCommandRecords&) = delete;
  EngineCommandRecords& operator=(const EngineCommandRecords&) = delete;

  // The record of the next unit, which the caller fills (its operation,
  // parameters and entity) and writes: the units whose record names more
  // than one medium (a history, an action).
  mm::request::AuditRecord& record() { return record_; }

  // Writes the record of medium MEDIUM commanded by audit operation
  // OPERATION, as a medium of action ACTION (0: of none) handed the
  // container named CONTAINER (null: none): the medium is its entity and
  // its barcode, as stored in this turn, its parameter.  Returns the
  // barcode.
  std::string writeMedium(int operation, int action, const std::string* container, int medium);

  // Keeps every unit commanded so far with its record: a named commit point,
  // named by WHERE, the caller's function (gui_server/README.md lists each).
  // False when the commit failed (logged under LOG's tag): the commands
  // stand all the same, and the caller answers that the rest did not run.
  bool keep(EvDebug& log, const mm::db::SourcePlace& where = mm::db::SourcePlace::current());

  // True once a unit was kept: the request's failure answers then say that
  // the units commanded before it stay.
  bool kept() const { return kept_; }

 private:
  const int user_;
  mm::request::AuditRecord record_;
  bool kept_ = false;
};

}  // namespace mm::movement
