// What the second writers of the two-writer oracle change (TwoWriterRun.h
// runs them): a column a request changed moved on to a value it neither
// held nor was given; every text a reading request reads given a suffix;
// and at a place where a writing request lets others in, the user's rights
// taken away, all at once or one row of them at a time (the others left),
// the units it read moved to another owner (the rows that lie in a library
// to library 3; a history row's or an action's media movement policy, a
// store's copy; a library's controllers; the switch of the media agent
// rule), or a row it read or changes after that place moved on in the
// columns it acts on there.
//
// Thread-safety: pure functions, but for the ones that read a database,
// which open connections of their own (no change record, no read notes).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/TwoWriterRun.h"
#include "platform/db/SqlValue.h"

namespace mm::test {

// True when COLUMN of TABLE is one the product stamps with the clock
// (RunTexts.h): its value tells nothing another writer could have moved.
bool isClock(const std::string& table, const std::string& column);

// A value that is neither BEFORE nor AFTER, of their kind; none for two
// nulls.
std::optional<mm::db::SqlValue> movedValue(const mm::db::SqlValue& before, const mm::db::SqlValue& after);

// The changes another writer could make to a row SERVED (a served run's
// change record) changed: each column it changed (the clock's aside) set to
// a value it neither held nor was given; of a row it deleted, each column
// but the first (its key).  Updated rows come first.
std::vector<OtherWrite> movesOf(const std::vector<mm::oracle::RowChange>& served);

// The second writer's change of every table of TABLES a reading request
// read: each text column of every row given a suffix (the same in every
// table, so rows that name each other by a text still do).
std::vector<OtherWrite> textMoves(mm::oracle::ReadFiles& files, const std::set<std::string>& tables, std::string& error);

// One column a second writer moved: the value it held at the writer's
// commit and the value the writer left there.
struct MovedColumn {
  std::string table;
  int64_t rowid = 0;
  std::string column;
  mm::db::SqlValue was;
  mm::db::SqlValue value;
  bool own = false;  // WAS is the request's own, written before the place
};

// What a second writer does where a request lets others in.
struct PointWrite {
  enum class Kind {
    Revoke,    // every right and capability of the user and its groups taken away
    Withdraw,  // one row of them taken away (a right, a capability, a library's visibility, a group membership)
    Library,   // each row read that lies in a library (a LibraryId of its own) moved to library 3
    Owner,     // the units read moved to another owner of another kind (ownerMoves)
    Values,    // one row read or changed after the place moved on in the columns the request acts on
  };
  Kind kind = Kind::Values;
  std::string what;
  std::vector<OtherWrite> writes;
  std::vector<MovedColumn> moved;  // Values: the columns moved
  bool readColumns = false;        // Values: every column the request read of a row (readColumnMoves)
};

// The library the rows a request read are moved to: one the oracle's users
// that hold a right on library 1 hold none on, or another of their own.
inline constexpr int64_t kOtherLibrary = 3;

// The taking away of every right and capability of USER (and of the
// groups USER belongs to).
PointWrite revocation(int user);

// The taking away of each row that grants USER a right in the database of
// FILES (a right or
// capability of USER or of a group of it, a library USER may see, a group
// membership of USER), one at a time, the others left; none when USER
// holds fewer than two (the revocation takes the one away).
std::vector<PointWrite> withdrawals(mm::oracle::ReadFiles& files, int user, std::string& error);

// Of ROWS (read before a place, found) and TABLES (the tables read before
// it), the moves of the units a right was found through to another owner,
// one kind at a time: each history row's and action's media movement
// policy moved to another policy and each store's copy to another copy
// (kOwnerColumns); every controller of a library read (MMLibraryController)
// taken away; the media agent rule's switch turned off where it is on and
// the run read a library's controllers.  None where nothing of a kind was
// read.
std::vector<PointWrite> ownerMoves(mm::oracle::ReadFiles& files, const std::vector<RowRead>& rows,
                                   const std::set<std::string>& tables, std::string& error);

// Of ROWS (read before a place) and AFTER (the run's changes after it),
// each row of a main-file table with a column LibraryId that is not its
// key, found and lying in a library other than kOtherLibrary, moved there;
// none when there is no such row.
std::optional<PointWrite> libraryMove(mm::oracle::ReadFiles& files, const std::vector<RowRead>& rows,
                                      const std::vector<mm::oracle::RowChange>& after, std::string& error);

// The texts a run stored in the main file, from CHANGES (its changes, or
// those after a place): each changed column's value of a row (every column
// of a row it inserted).  An outside call's arguments are left aside: a call
// after a place goes on with what an earlier call began (a session opened,
// a copy from where the data lay), while a stored row outlives the request
// and tells the state it names as the current one.
std::vector<std::string> textsStored(const std::vector<mm::oracle::RowChange>& changes);

// True when TEXTS hold VALUE: as a whole, or quoted in a longer text (a
// JSON or XML value, an XML document kept in an attribute of another, an
// argument "name=VALUE").
bool holdsText(const std::vector<std::string>& texts, const std::string& value);

// The second writer's moves where a request lets others in, up to MOST, a
// row each: of ROWS (read before the place, found) each row with a text
// value the run stores after it (textsStored of AFTER, its changes after
// the place; SERVED is its whole change record) that text moved on (acted
// on: it must be read again once the request takes its turn back; a record
// naming it tells of what was done, and is left aside); where the run acts
// after the place (ACTSAFTER: an outside call that acts), of each row it
// changed before the place (AT: its change record there) each value it
// wrote, a text moved on (a path it stored and acts on after the call that
// lets others in), a number of a row that was there put back to the one it
// replaced (a switch another console turns back); and of each row the run changes after the place that was
// there before the request, every column the run leaves as it was there
// (its key, the clock's and its LibraryId aside), so that a write resting
// on the row as read before the place puts an old value back.  Rights rows
// are the revocation's, and where a row lies the library move's
// (libraryMove), never moved here.
std::vector<PointWrite> valueMoves(const std::vector<RowRead>& rows, const std::vector<mm::oracle::RowChange>& at,
                                   bool actsAfter, const std::vector<mm::oracle::RowChange>& after,
                                   const std::vector<mm::oracle::RowChange>& served, size_t most);

// The value the read-column moves give a column that holds VALUE: a text
// with a suffix, 0 and 1 each other, any other integer with every bit below
// its sign flipped (so a bit the request tests moves too), a real moved on;
// none for a null.
std::optional<mm::db::SqlValue> flippedValue(const mm::db::SqlValue& value);

// The second writer's moves of the columns a request read before a place,
// a row at a time, up to MOST rows: of each row of ROWS (read before the
// place, found) every column it read moved (flippedValue), but a column that
// names a row (its key, another row's id: a name ending in "Id"), where it
// lies (LibraryId, the library move's) and the clock's; rights rows aside
// (the revocation's).  The rows whose values the run uses after the place
// (USEDAFTER: the words its records, calls and stored texts after it hold)
// or wrote before it come first, then those it changes after it (AFTER);
// only where there is none of those, one row it only read.  A column the run
// had changed by the place (AT: its change record there) is its own
// (MovedColumn::own).
std::vector<PointWrite> readColumnMoves(const std::vector<RowRead>& rows, const std::set<std::string>& usedAfter,
                                        const std::vector<mm::oracle::RowChange>& at,
                                        const std::vector<mm::oracle::RowChange>& after, size_t most);

}  // namespace mm::test
