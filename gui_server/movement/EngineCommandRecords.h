// The records of the units the media movement engine took for one request:
// an action's history, a history row, an action, a medium.  A unit's record
// is written as soon as the engine confirmed the call that commanded it, and
// kept with the command at a named commit point right after that call
// (keep): a later refusal, an engine failure or a crash of the same request
// never leaves a command that ran without its record, nor a record of one
// that did not run.  The action and history commands and the export view
// control's recall (libraries/) record their units through it.
//
// The command stands whatever becomes of the request, so its record must
// too: each is held with the frame (gui_server/frame/RequestPutBacks.h,
// holdRecord) from its write until keep() kept it.  Should the turn after
// the call not begin (another writer holding the database past the busy
// time-out stops the request there) or its commit fail, the frame writes
// the record in a turn of its own as the request ends, or at once.  So a
// record is filled by a function (Fill) that reads what it shows in the
// turn it runs in.
//
//   mm::movement::EngineCommandRecords records(who.user);
//   if (engine.RunActionCommand(bit, action, medium, 0, nullptr) != 0) return fail(...);
//   records.writeMedium(kAuditCommand, action, nullptr, medium);
//   if (!records.keep(responder.log())) return fail(...);  // the commit point is keep's caller
//
// Ownership: lives on the handler's stack.  Thread-safety: belongs to the
// thread serving the request.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "platform/db/SourcePlace.h"

class EvDebug;

namespace mm::movement {

class EngineCommandRecords {
 public:
  // Fills the record of one unit (its operation, parameters and entity),
  // reading what it shows as stored in the turn it runs in; a value that
  // cannot be read then is shown as the handler read it.
  // REQUIRES: self-contained: the frame may run it after the handler's
  // stack is gone.
  using Fill = std::function<void(mm::request::AuditRecord&)>;

  explicit EngineCommandRecords(int user) : user_(user) {}
  EngineCommandRecords(const EngineCommandRecords&) = delete;
  EngineCommandRecords& operator=(const EngineCommandRecords&) = delete;

  // Writes the record of the unit the engine just took, named UNIT in the
  // log ("medium [7] commanded"), as FILL fills it, and holds it
  // with the frame until keep() keeps it.
  void write(std::string unit, Fill fill);

  // Writes the record of medium MEDIUM commanded by audit operation
  // OPERATION, as a medium of action ACTION (0: of none) handed the
  // container named CONTAINER (null: none): the medium is its entity and
  // its barcode, as stored in the turn that writes it, its parameter.
  // Returns the barcode as stored in this turn.
  std::string writeMedium(int operation, int action, const std::string* container, int medium);

  // Keeps every unit commanded so far with its record: a named commit point,
  // named by WHERE, the caller's function (gui_server/README.md lists each).
  // False when the record could not be written or the commit failed
  // (logged under LOG's tag): the commands stand all the same, the frame
  // writes the record as the request ends, and the caller answers that the
  // rest did not run.
  bool keep(EvDebug& log, const mm::db::SourcePlace& where = mm::db::SourcePlace::current());

  // True once a unit was kept: the request's failure answers then say that
  // the units commanded before it stay.
  bool kept() const { return kept_; }

 private:
  const int user_;
  // The record of the last unit, held until a commit point kept it.
  mm::request::PutBack held_;
  bool written_ = false;
  bool kept_ = false;
};

}  // namespace mm::movement
