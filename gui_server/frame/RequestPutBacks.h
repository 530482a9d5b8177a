// The put-backs a request holds: the frame's ledger of the changes a
// request kept (at a commit point, or at an outside call that committed
// them) that a later failure must take back.
//
// A handler hands the ledger the put-back of such a change where it keeps
// it, right after (or right before) the commit point or the outside call
// that keeps it, and releases it once the change stands as done:
//
//   mm::request::PutBack back = mm::request::holdPutBack(
//       who, {kEntityStore, storeId, "the access path of partition [696]"},
//       "back at [/srv/ddb/pair-b]", "stays at [/srv/ddb/pair-b2]",
//       [=](std::string& error) { return writeThePathBack(..., error); });
//   ... the outside call that keeps the change ...
//   back.release();             // the change stands (a copy that finished)
//
// On any failure or stop of the request, whatever branch ends it, the frame
// runs the put-backs still held, the last held first, each in a write turn
// of its own as undoing work (platform/db/RequestTran.h: the request's work
// since its last commit point undone first, then UndoingWork): no stop
// refuses its writes, no right the request was granted is asked again for
// its turn, and a turn that cannot begin (another writer holds the
// database past the busy time-out) or whose write, record or commit fails is
// undone and tried once more in a further turn of its own.  A put-back made
// is kept by the ledger's commit point (RequestCommitPoints.h) with its
// audit record; one that could not be made after both tries leaves an audit
// record of what stays, written at once, and is not tried again.  They run
// when the request's failure is answered (the Responder's failure forms and
// failureWording, RequestResponder.h, so the reply names what was put back
// and what stays: putBacksSaid), or where a handler answers its failure in a
// form of its own (runPutBacks), and at the frame's settle for whatever is
// still held (a handler that returned false, threw, answered nothing, or
// answered a success after a stop: RequestFrame.h).  A request answered as a
// success drops what is still held: its changes stand.
//
// The ledger also holds the record of a change that stands whatever becomes
// of the request (holdRecord: a command another service took), from the
// handler's write of it until a commit point kept it; one still held when
// the request fails is written by the ledger as it runs the put-backs.  And
// it holds work kept by design that a later commit keeps
// (sayWhatStaysOnceStored), looked for as the put-backs run and said as
// staying when it is stored.
//
// A put-back restores only what the request wrote: its write reads the
// rows again and writes back only while they hold what the request wrote
// (a change another writer committed since stays).  A put-back whose turn
// finds nothing to write back writes no record.
//
// Thread-safety: the ledger belongs to the thread that serves the request
// (thread-local); the outermost RequestFrame empties it when it starts and
// when it ends.  A handle is a value of that thread; one of an earlier
// request does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui_server/frame/RequestIdentity.h"

namespace mm::request {

// The audit operations of the ledger's records: a put-back made (written
// with its turn), and one that could not be made (written at once: it tells
// of the request's failure, what stays of it).
inline constexpr int kAuditPutBack = 0x5400023a;
inline constexpr int kAuditNotPutBack = 0x5400023b;

// What a put-back takes back.
struct PutBackUnit {
  enum class Kind {
    Change,  // a change of a unit: recorded when put back, and named by the reply
    Mark,    // a mark the request set for its own length: put back silently,
             // named (and recorded) only when it stays
    Record,  // the record of a change that stands (holdRecord): written,
             // never taken back, never named by a reply
    Kept,    // work kept by design once a later commit keeps it
             // (sayWhatStaysOnceStored): never taken back
  };
  int entityType = 0;  // the entity its records name (0: none)
  int entityId = 0;
  std::string name;  // localized: "the access path of partition [696]"
  Kind kind = Kind::Change;
};

// Writes the rows back, on the thread's connections, inside the put-back's
// turn: 0, or an error code with ERROR (the turn is then undone).
// REQUIRES: self-contained (it runs after the handler's stack is gone).
using PutBackWrite = std::function<int(std::string& error)>;

// The handle of one held put-back.
class PutBack {
 public:
  enum class State {
    None,      // an empty handle
    Held,      // a failure puts it back
    Done,      // released: the change stands as done
    PutBack,   // put back by the ledger
    Elsewhere, // put back by other means (a worker on its own connection)
    Stays,     // could not be put back: its record and the reply say what stays
  };

  PutBack() = default;

  // The change now stands as done: nothing to put back (a copy that
  // finished).  Nothing unless held.
  void release();
  // The change was put back by other means (a worker that put its partition
  // back on its own connection): nothing to run, and the reply names it as
  // put back.  Nothing unless held.
  void releaseAsPutBack();
  State state() const;
  bool held() const { return state() == State::Held; }

 private:
  friend PutBack holdPutBack(const Identity&, PutBackUnit, std::string, std::string, PutBackWrite);
  friend PutBack holdRecord(std::string, std::function<int(bool)>);
  PutBack(uint64_t request, size_t index) : request_(request), index_(index + 1) {}

  uint64_t request_ = 0;  // the request of the thread it belongs to
  size_t index_ = 0;      // its place in the ledger, 1-based; 0: empty
};

// Holds the put-back of UNIT for the calling thread's request of WHO (whose
// user its records name): BACK the state it is put back to ("back at
// [...]"), STAYS the state that stays when it cannot be ("stays at [...]"),
// both localized; WRITE writes it back.
PutBack holdPutBack(const Identity& who, PutBackUnit unit, std::string back, std::string stays, PutBackWrite write);

// Writes the record of a change that stands whatever becomes of the
// request, reading what it shows in the turn it runs in: with that turn
// (AuditRecord::write), or at once when ATONCE.  0, or -1 when it could not
// be written.
// REQUIRES: self-contained, as a PutBackWrite.
using RecordWrite = std::function<int(bool atOnce)>;

// Holds the record of a change the calling thread's request made that
// stands whatever becomes of the request (a command another service took),
// named NAME in the log.  The handler writes the record itself in the turn
// after the change (WRITE(false)) and releases the handle once a commit
// point kept it.  Still held when the request fails or is stopped (the turn
// that held it could not begin or commit), the ledger writes it as it runs
// the put-backs, in a turn of its own, tried twice and kept by its commit
// point, or, when neither turn could keep it, at once (WRITE(true)): the
// change it tells of stands either way.
PutBack holdRecord(std::string name, RecordWrite write);

// Runs every put-back the calling thread's request holds, the last held
// first, each in a turn of its own (see above).  Nothing when none is held,
// or while the ledger runs one.
void runPutBacks();

// True while the calling thread's request holds a put-back.
bool putBacksHeld();

// What the calling thread's request put back, named: "<unit> <back>" of
// each change put back (by the ledger or elsewhere), the last held first,
// joined by "; "; empty when none.
std::string namesPutBack();

// Work a handler keeps at a commit point by design, which a later failure
// leaves in place (an export location made for a policy that then failed):
// SENTENCE, the handler's own words naming what stays, is said by every
// failure reply of the calling thread's request from now on, whatever
// answers it (the handler, a stop, the frame's failed last commit).  A later
// sentence of the same KEY replaces the earlier one, so one sentence can
// name all that stays of a kind.  Said only when a commit kept the work:
// nothing when the request holds changes not committed yet (an outside call
// that made no commit) or lost work (a commit that failed).
void sayWhatStaysOnFailure(const std::string& key, std::string sentence);
// Work a handler keeps by design that a later commit of the request keeps
// (a default configuration made where none was, which the next outside
// call commits): should the request fail, the ledger, once the request's
// work since its last commit point is undone, asks STORED whether the work
// is stored, and when it is SENTENCE is said as sayWhatStaysOnFailure says
// it, under KEY.  STORED reads on the thread's connections.
// REQUIRES: STORED self-contained, as a PutBackWrite.
void sayWhatStaysOnceStored(const std::string& key, std::string sentence, std::function<bool()> stored);
// The sentences of a reply in LOCALE that say what stays of the request's
// work and what its put-backs did: each sentence of sayWhatStaysOnFailure,
// "Put back: ..." (unless WITHOUTPUTBACK: a stop's text names them itself),
// then "Could not be put back, and stays: ..."; empty when there is nothing
// to say.
std::string putBacksSaid(unsigned long locale, bool withoutPutBack = false);

// TEXT with each sentence of putBacksSaid(LOCALE, WITHOUTPUTBACK) that it
// does not hold yet appended.
std::string withPutBacksSaid(const std::string& text, unsigned long locale, bool withoutPutBack = false);

namespace detail {

// The outermost RequestFrame of the thread holds one while it serves its
// request: the ledger is emptied when it starts and when it ends; a success
// drops what is still held (dropPutBacks).
class PutBackLedgerScope {
 public:
  PutBackLedgerScope();
  ~PutBackLedgerScope();
  PutBackLedgerScope(const PutBackLedgerScope&) = delete;
  PutBackLedgerScope& operator=(const PutBackLedgerScope&) = delete;

 private:
  bool outermost_ = false;
};

// The request was answered as a success: what is still held stands.
void dropPutBacks();

}  // namespace detail

}  // namespace mm::request
