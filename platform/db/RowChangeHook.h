// The row-change hook of the data layer: SQLite's pre-update hook, installed
// on every connection the layer opens (each thread's write connection to the
// main file, a request worker's included, and its connection to the platform
// file), and the row guard it serves.
//
// On a thread's write connection to the main file, while a writing request
// the frame guards (guardRequestRows) holds its turn and is not undoing
// work, the hook notes each row of the "main" schema of a table the guard
// watches the first time the turn writes it: its table, row id and values
// before.  It does nothing else per row.  Before the turn commits (its end,
// a commit point, the commit before an outside call: RequestTran.cpp), the
// layer reads each noted row back in the turn and hands the guard those that
// differ (ChangedRow); the guard asks the user's right on the entities each
// belongs to and names the first one no right covers, which refuses the
// commit: the turn is rolled back and the request fails with that text.
// Rows of an attached schema, of the platform file, or written while the
// request undoes what it did (its put-backs, an undo to a commit point) are
// never noted.
//
// SQLite keeps one pre-update hook per connection: a test that wants to see
// every row write (the oracles' change record) chains its hook after this
// one (setChainedRowHook) instead of installing its own; the chained hook
// is handed every change of every connection the layer opens, platform file
// included, after the guard's note.
//
// Ownership: the guard and the chained hook's context belong to their
// setters and outlive the requests.  Thread-safety: setRowGuard and
// setChainedRowHook may run on any thread; the notes and a request's guard
// state are the calling thread's own.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/db/SqlValue.h"

namespace mm::db {

// One row of the main file a turn changed: as it was before the turn's first
// write of it and as it stands when the turn is about to commit.
struct ChangedRow {
  std::string table;
  int64_t rowid = 0;
  std::vector<std::string> columns;  // the table's columns, in order
  bool wasPresent = false;
  SqlRow before;
  bool isPresent = false;
  SqlRow after;
  // True for an update seen from its old values (BEFORE and AFTER swapped):
  // the guard asks the entities the row belonged to as well as those it
  // belongs to now.
  bool seenAsItWas = false;

  bool inserted() const { return !wasPresent && isPresent; }
  bool deleted() const { return wasPresent && !isPresent; }
  // COLUMN (compared without regard to case) of the row as it stands, or as
  // it was for a deleted row; null when the table has no such column.
  const SqlValue* value(std::string_view column) const;
  // COLUMN of the row as it was (null when it was absent).
  const SqlValue* valueBefore(std::string_view column) const;
  // The columns whose values differ between before and after (none for an
  // inserted or deleted row).
  std::set<std::string> changedColumns() const;
};

// An entity the request inserted: its entity code and id, as the guard
// names it.  Kept for the whole request, across its turns.
using CreatedEntities = std::set<std::pair<int, int64_t>>;

// The guard the layer asks.  WATCHES: whether rows of TABLE are noted at
// all (a table whose rows are the request's own is not).  ASK: the refusal
// text of the first row no right of USER covers, empty when every row is
// covered, with ROW set to the row it refused ("MMMedia#5 updated"), or
// emptied when the rights could not be read (a refusal that decides
// nothing, not counted as the guard's: rowGuardRefusals); CREATED
// holds the entities the request inserted in its earlier turns and gets
// those of this turn.
struct RowGuard {
  bool (*watches)(std::string_view table);
  std::string (*ask)(const std::vector<ChangedRow>& rows, unsigned long user, CreatedEntities& created,
                     std::string& row);
};

// Sets the guard (null: none; nothing is noted).
void setRowGuard(const RowGuard* guard);

// Guards the rows of the calling thread's writing request, for USER, until
// its outermost request scope ends.  Does nothing outside a writing
// request's scope or when one is guarded already.
void guardRequestRows(unsigned long user);

// The user of the request the host started on the calling thread
// (EvMediaMgr::startRequest), until it finishes (nothing): the user the
// frame guards the request's rows for (guardStartedRequestRows), which does
// nothing on a thread where no request was started (the library's own work).
void setStartedRequestUser(std::optional<unsigned long> user);
void guardStartedRequestRows();

// The guard's refusal of the calling thread's request, empty when it was
// not refused by the guard (cleared when the outermost scope ends).
std::string rowGuardRefusal();
// How many commits the guard refused in this process, and the last refusal
// with the row it refused ("MMMedia#5 updated: <text>"): what the oracles
// count as a failure of the handler that did not ask.
uint64_t rowGuardRefusals();
std::string lastRowGuardRefusal();

// The call guard's side of the layer (platform/security/CallGuard.h): asks
// ASK of the calling thread's guarded writing request, with its user, the
// entities it inserted in its earlier turns and the rows its open turn
// inserted (read back), while the thread counts as asking the
// guard (rowGuardAsking).  ASK answers the refusal text of the call, empty
// when the user's rights cover it, with DECIDED false when the rights could
// not be read.  A refusal stops the request with its text as the reason
// (RequestGrants.h: rightsWithdrawn() gives it, no later call that acts is
// made, its failure handling runs); one that decided something is counted
// and named as the guard's (rowGuardRefusals, lastRowGuardRefusal, CALL
// naming the call).  Nothing is asked outside a guarded request, or of one
// stopped already: empty.
using CallQuestion = std::function<std::string(unsigned long user, const CreatedEntities& created,
                                                const std::vector<ChangedRow>& insertedInTurn, bool& decided)>;
std::string askGuardOfCall(const std::string& call, const CallQuestion& ask);

// A read of the calling thread's open turn on its write connection, for the
// guard's look-ups through other rows while the turn is about to commit: it
// sees what the turn wrote, and touches no hook or count of the layer (its
// statements stay in the connection's statement cache).  Rows in RESULT.rows; kNoData when none.
SqlResult readInTurn(const std::string& sql, const std::vector<SqlValue>& params);

// True while the calling thread asks the row guard (the read-back of its
// noted rows, the guard's look-ups and rights questions): reads a hook that
// notes what a request read leaves out, as they are none of the request's.
bool rowGuardAsking();

// VALUE (a column a pre-update hook hands over) as the layer reads values:
// a text or a blob as its bytes.
SqlValue valueOf(sqlite3_value* value);

// The chained hook: handed every change the row-change hook sees, with its
// context first (SQLite's pre-update hook's arguments).  Null: none.
using ChainedRowHook = void (*)(void* context, sqlite3* db, int op, const char* schema, const char* table,
                                sqlite3_int64 oldKey, sqlite3_int64 newKey);
void setChainedRowHook(ChainedRowHook hook, void* context);

namespace test {

// While one is alive, the guard notes no row of any thread and asks no
// call: for the oracles' own tests, whose planted handlers change rows and
// make calls no right covers so that the oracle must catch them.  Scopes
// may nest.
class RowGuardSuspended {
 public:
  RowGuardSuspended();
  ~RowGuardSuspended();
  RowGuardSuspended(const RowGuardSuspended&) = delete;
  RowGuardSuspended& operator=(const RowGuardSuspended&) = delete;
};

// While one is alive, rows of TABLES are not noted: the tables a test's
// planted handlers write (mostly tables the test makes, which no schema
// holds and no declaration lists).  Rows of every other table stay
// guarded.  Scopes may nest.
class TestOwnTables {
 public:
  explicit TestOwnTables(std::set<std::string> tables);
  ~TestOwnTables();
  TestOwnTables(const TestOwnTables&) = delete;
  TestOwnTables& operator=(const TestOwnTables&) = delete;

 private:
  std::set<std::string> tables_;
};

}  // namespace test

namespace detail {

struct ThreadState;

// Installs the hook on DB, a connection to the main file (MAINFILE) or to
// the platform file.
void installRowChangeHook(sqlite3* db, bool mainFile);

// Reads the rows the turn of TS noted and asks the guard: the refusal text,
// empty when the turn may commit (or nothing was noted).  A refusal is
// counted and kept as the request's.
std::string askRowGuard(ThreadState& ts);
// Forgets the turn's notes (its end, committed or not).
void forgetTurnRows();
// Forgets the request's guard state (its outermost scope's end).
void forgetGuardedRequest();

}  // namespace detail

}  // namespace mm::db
