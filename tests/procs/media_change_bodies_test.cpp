// The bodies that change media outside any transaction of their callers, run
// through their bindings on the configuration of MediaConfig.h: the library
// change (and the compatible libraries it checks against), the bulk barcode
// rename and the reuse prevention.  Each does all of its work or none: a
// refusal answered as a row changes nothing, and a statement or commit
// failing half-way leaves the database as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/MMGetXMLCompatibleLibrariesForMediaList.h"
#include "Db/Proc/MMS2BulkRenameBarCode.h"
#include "Db/Proc/MMS2PreventMediaReuse.h"
#include "Db/Proc/MMXMLChangeLibraryForMediaList.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "procs/BaseScope.h"
#include "procs/MediaConfig.h"
#include "procs/ReadRows.h"

namespace {

using mm::db::fault::FaultOn;
using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;
using Rows = std::map<std::string, std::vector<std::string>>;

// A change request as the console writes it: target library, media ids and
// the audit text.
std::string changeRequest(int64_t library, const std::vector<int64_t>& media, const std::string& text = "") {
  // Field 1 holds the library, field 2 the media ids and field 3 the text. numbers(2) points at
  // the request's own list, so the assignment through it fills the field in place.
  EVGui::MMChangeLibraryForMediaReq request;
  request.setInt(1, library);
  *request.numbers(2) = media;
  // An empty text leaves field 3 unset, so the cases without a text also exercise a request that
  // lacks the field.
  if (!text.empty()) request.setText(3, text);
  std::string xml;
  EXPECT_EQ(request.serialize(xml), 0);
  return xml;
}

// Puts the ids in field 2 as changeRequest does, but in a message of another class. The two are
// not interchangeable: a change request given to the compatible-libraries body is expected to
// fail.
std::string compatibleRequest(const std::vector<int64_t>& media) {
  EVGui::MMGetCompatibleLibrariesForMediaReq request;
  *request.numbers(2) = media;
  std::string xml;
  EXPECT_EQ(request.serialize(xml), 0);
  return xml;
}

// True when the fault armed before the run did not fire (the run had fewer
// statements or commits); disarms it.
bool stillArmed(FaultOn on) {
  // The probe below may itself fail with the injected error, so its log output is captured too.
  mm::log::Capture quiet;
  bool armed = false;
  if (on == FaultOn::Statement) {
    // If the run had k statements, a fault armed for statement k + 1 is left over and this probe
    // is the statement that meets it. Any other result means the run has already used the fault
    // up.
    armed = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1").code == mm::db::kErrInjected;
  } else {
    // A leftover commit fault is met by committing an empty transaction, which changes no data.
    DBtran probe;
    armed = probe.startTran() == 0 && probe.commitTran() == mm::db::kErrInjected;
  }
  // Cleared in both cases, so that no leftover fault can hit the reset and the comparisons that
  // follow.
  mm::db::fault::clearFaults();
  return armed;
}

// What one call of a body gave back, copied out of the binding before that is destroyed. The code
// and text come from the row, so they mean something only when read is 0. For prevent the text is
// the original spare group, not a message.
struct Outcome {
  int read;  // the read's result
  int code;  // the row's error code
  std::string text;
};

// Wraps each changing body in a helper that builds a new binding, runs it once and returns an
// Outcome, so no input or row of an earlier call can leak into the next.
class MediaChangeBodies : public mm::test::MediaConfig {
 protected:
  // Runs RUN with its first, second, ... statement failing, then with its
  // commit failing: each failed run reads no row and leaves the database as
  // it was; the run that no fault reached succeeds.
  void expectWholeOrNothing(const std::function<Outcome()>& run) {
    // Taken once for both kinds of fault, so the reset at the end of a round must bring back
    // exactly this content.
    const Rows before = db.committedRows();
    for (FaultOn on : {FaultOn::Statement, FaultOn::Commit}) {
      // The header sets no bound: n grows until a run finishes without meeting its fault. A body
      // of three statements fails for n = 1, 2 and 3 and leaves the loop at n = 4.
      for (int n = 1;; ++n) {
        SCOPED_TRACE((on == FaultOn::Statement ? "statement " : "commit ") + std::to_string(n));
        mm::db::fault::failNth(on, n);
        mm::log::Capture quiet;
        const Outcome outcome = run();
        // Asked straight after the run, because the next statement or commit would meet a leftover
        // fault in place of the probe.
        if (stillArmed(on)) {
          EXPECT_EQ(outcome.read, 0);
          EXPECT_EQ(outcome.code, 0) << outcome.text;
          // Leaving at n = 1 would mean that the run made no statement or commit at all, and
          // nothing would have been proved.
          EXPECT_GT(n, 1);
          break;
        }
        EXPECT_NE(outcome.read, 0);
        EXPECT_EQ(db.committedRows(), before);
        // Stops a run that keeps failing for some other reason, which would otherwise loop
        // forever.
        ASSERT_LT(n, 30);
      }
      reset();  // the run without faults changed the database: start again
    }
  }

  Outcome change(const std::string& request) {
    MMXMLChangeLibraryForMediaList object(nullptr);
    object.setValues(request.c_str());
    const int read = getOneRow(&object, false, -1, 0);
    return {read, object.getDataPtr()->errorCode, object.getDataPtr()->errorString};
  }

  Outcome rename(int library, const std::string& list, int operation, const std::string& text) {
    // The 0x80 bit is added to the operation here, so the tests name the bare operation: 2 goes
    // out as 130 and 4 as 132.
    MMS2BulkRenameBarCode object(nullptr);
    object.setIsolationType(4);
    object.setValues(library, list.c_str(), operation | 0x80, text.c_str(), 2);
    const int read = getOneRow(&object, false, -1, 0);
    return {read, object.getDataPtr()->ReturnErrorCode, object.getDataPtr()->ReturnMessage};
  }

  // The original group travels as decimal text so that Outcome fits this body too; the tests
  // compare it with "31", or with "0" on a refusal.
  Outcome prevent(int media, int group) {
    MMS2PreventMediaReuse object(nullptr);
    object.setValues(media, group);
    const int read = getOneRow(&object, false, -1, 0);
    return {read, object.getDataPtr()->ErrorCode, std::to_string(object.getDataPtr()->origSpareGroupId)};
  }

  // The at() calls throw when the medium does not exist, so a wrong id ends the test instead of
  // reading past the rows.
  std::string barcode(int media) {
    return mm::db::asText(db.rows("SELECT BarCode FROM MMMedia WHERE MediaId = ?1", {int64_t{media}}).at(0).at(0));
  }
  // Joins library, slot and spare group into one text: "2/0/32" is library 2, no slot, group 32.
  std::string mediaRow(int media) {
    const auto rows = db.rows("SELECT LibraryId || '/' || MediaLocation || '/' || SpareGroupId FROM MMMedia "
                              "WHERE MediaId = ?1", {int64_t{media}});
    return mm::db::asText(rows.at(0).at(0));
  }
};

// Keeps the library ids in the order of the rows, so the expected lists check the order as well.
Ids compatible(const std::string& request) {
  MMGetXMLCompatibleLibrariesForMediaList object(nullptr);
  object.setValues(request.c_str());
  return readRows(object, [](const MMGetXMLCompatibleLibrariesForMediaList_t& r) { return r.r_LibraryId; });
}

// Not a disk library, holding none of the media, with drives for each
// medium's type; unknown media fit nowhere.
TEST_F(MediaChangeBodies, CompatibleLibrariesTakeEveryListedMedium) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Library 1 holds both media, 3 is a disk library and 4 has no drive for their type, which
    // leaves 2.
    EXPECT_EQ(compatible(compatibleRequest({1001, 1002})), (Ids{2}));
    EXPECT_EQ(compatible(compatibleRequest({1001, 2001})), (Ids{}));  // each library holds one of them
    EXPECT_EQ(compatible(compatibleRequest({2003})), (Ids{4}));
    EXPECT_EQ(compatible(compatibleRequest({2003, 1001})), (Ids{}));  // no library takes both types
    // A medium listed twice counts once. Comparing the media matched with the raw length of the
    // list would find 1 against 2 and lose library 2.
    EXPECT_EQ(compatible(compatibleRequest({1003, 1003})), (Ids{2}));
    EXPECT_EQ(compatible(compatibleRequest({1001, 9999})), (Ids{}));
    // An empty list must not be read as "no condition", which would offer every library.
    EXPECT_EQ(compatible(compatibleRequest({})), (Ids{}));
  }
}

// The four texts are an empty one, a cut-off tag, a well-formed request of another class and a
// bare number. The result must be neither 0, a row, nor 100, the end of an empty list, or the
// caller would take a bad request for "no library fits".
TEST_F(MediaChangeBodies, AnUnreadableCompatibleRequestIsAnErrorNotAnEmptyList) {
  for (const std::string& text : {std::string(), std::string("<EVGui_MMGetCompatibleLibrariesForMediaReq"),
                                 changeRequest(2, {1001}), std::string("1001")}) {
    mm::log::Capture quiet;
    MMGetXMLCompatibleLibrariesForMediaList object(nullptr);
    object.setValues(text.c_str());
    const int read = getOneRow(&object, false, -1, 0);
    EXPECT_NE(read, 0) << text;
    EXPECT_NE(read, 100) << text;
  }
}

// Built on a transaction that is not started yet, the binding reads inside
// it once it is: it sees a library added in it, and the commit ends it.
TEST_F(MediaChangeBodies, CompatibleLibrariesReadInsideTheTransactionTheyJoinedBeforeItStarted) {
  DBtran tran;
  MMGetXMLCompatibleLibrariesForMediaList object(&tran);
  EXPECT_EQ(object.tran(), &tran);
  ASSERT_EQ(tran.startTran(), 0);
  // Added after the start and before the read, so only a read inside the same transaction can find
  // library 5.
  library(5, "Tape D", 1, 1);
  object.setValues(compatibleRequest({1001}).c_str());
  EXPECT_EQ(readRows(object, [](const MMGetXMLCompatibleLibrariesForMediaList_t& r) { return r.r_LibraryId; }),
            (Ids{2, 5}));
  // Still 0 after the read above returned library 5: the row was seen through the open transaction
  // and not because something had committed it early.
  EXPECT_EQ(db.committedCount("MMLibrary", "LibraryId = 5"), 0);
  EXPECT_EQ(tran.commitTran(), 0);
  // Bit 4 of the state must be clear once the commit is done; the binding that joined may not keep
  // the transaction open.
  EXPECT_EQ(tran.getState() & 4, 0);
  EXPECT_EQ(db.committedCount("MMLibrary", "LibraryId = 5"), 1);
}

// The media move with their slots freed and their spare group replaced by
// the target's default group; a text with quotes changes nothing else.
TEST_F(MediaChangeBodies, ChangeMovesEveryListedMedium) {
  for (const char* text : {"", "it's", "' OR 1=1 --", "a; DROP TABLE MMMedia"}) {
    SCOPED_TRACE(text);
    for (int newBase : {1, 0}) {
      BaseScope base(newBase);
      // The round before has moved the media to library 2, where a second change would be refused
      // as "already there".
      reset();
      const Outcome moved = change(changeRequest(2, {1001, 1002}, text));
      ASSERT_EQ(moved.read, 0);
      EXPECT_EQ(moved.code, 0) << moved.text;
      EXPECT_EQ(moved.text, "");
      EXPECT_EQ(mediaRow(1001), "2/0/32");
      EXPECT_EQ(mediaRow(1002), "2/0/32");
      // Checks the whole table, so a slot that still names a moved medium or is still marked
      // occupied shows up wherever it is.
      EXPECT_EQ(db.count("MMSlot", "MediaId <> 0 OR IsOccupied <> 0"), 0);
      // Library 2 had three media and gains two. The count also shows that a text holding SQL did
      // not widen the change to other media.
      EXPECT_EQ(db.count("MMMedia", "LibraryId = 2"), 5);
      EXPECT_EQ(mediaRow(1003), "1/0/33");
    }
  }
}

TEST_F(MediaChangeBodies, ARefusedChangeAnswersOneRowAndMovesNothing) {
  // A barcode of 600 characters would push a message that quotes it past the 512 characters
  // checked below.
  db.exec("UPDATE MMMedia SET BarCode = ?1 WHERE MediaId = 2002", {std::string(600, 'b')});
  db.exec("UPDATE MMDrive SET MediaId = 1004 WHERE DriveId = 101");
  struct Case {
    const char* what;
    std::string request;
    int code;
  };
  // Most lists begin with 1002, which could move by itself, so a body that moved media while still
  // checking the rest would be caught. Code 68 refuses the library, 69 an unknown medium, and 4 an
  // unreadable request, an empty list or a medium that may not move now.
  const Case cases[] = {
      {"not a request", "<EVGui_IdName id=\"1\"/>", 4},
      {"not a document", "' OR 1=1 --", 4},
      {"no media", changeRequest(2, {}), 4},
      {"unknown library", changeRequest(99, {1002}), 68},
      {"no library", changeRequest(0, {1002}), 68},
      {"unknown medium", changeRequest(2, {1002, 9999}), 69},
      {"already there", changeRequest(2, {1002, 2001}), 4},
      {"already there, long barcode", changeRequest(2, {1002, 2002}), 4},
      {"in a drive", changeRequest(2, {1002, 1004}), 4},
      {"disk library", changeRequest(3, {1002}), 68},
      {"no drive for the type", changeRequest(4, {1002}), 68},
  };
  // Taken after the two updates above, which are part of the starting state. As each refusal
  // changes nothing, one copy serves both bases without a reset.
  const Rows before = db.committedRows();
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const Outcome refused = change(c.request);
      // A refusal is a normal answer: the read succeeds and the reason stands in the row.
      ASSERT_EQ(refused.read, 0);
      EXPECT_EQ(refused.code, c.code);
      EXPECT_FALSE(refused.text.empty());
      EXPECT_LE(refused.text.size(), 512u);
      EXPECT_EQ(db.committedRows(), before);
    }
  }
}

TEST_F(MediaChangeBodies, AChangeFailingHalfWayMovesNothing) {
  // Two media are listed so that a fault can also fall after work on the first and before the
  // second is done.
  expectWholeOrNothing([this] { return change(changeRequest(2, {1001, 1002})); });
}

// The ids 5 and 7 give <MediaIdList><Media ID="5"/><Media ID="7"/></MediaIdList>; no ids give the
// bare outer element, which the rename refuses.
std::string mediaList(const std::vector<int>& ids) {
  std::string text = "<MediaIdList>";
  for (int id : ids) text += "<Media ID=\"" + std::to_string(id) + "\"/>";
  return text + "</MediaIdList>";
}

TEST_F(MediaChangeBodies, RenameAppliesItsOperationToTheListedMediaOnly) {
  db.exec("UPDATE MMMedia SET BarCode = 'a00x' WHERE MediaId = 1003");
  struct Case {
    const char* what;
    int operation;
    std::string text;
    Ids media;
    int changed;
    std::vector<std::string> barcodes;  // of 1001, 1002, 1003
  };
  // Operation 1 turns barcodes to upper case and ignores the text, 2 adds a prefix, 4 adds a
  // suffix, 8 removes a prefix and 16 a suffix. Removal ignores case: "A00" taken off A001 and
  // a00x leaves 1 and x. A barcode without the given ending stays as it is, as A001 does when "2"
  // is removed.
  const Case cases[] = {
      {"upper case", 1, "ignored", {1001, 1003}, 1, {"A001", "A002", "A00X"}},
      {"prefix", 2, "X-", {1001, 1002}, 2, {"X-A001", "X-A002", "a00x"}},
      {"suffix", 4, "'; --", {1002}, 1, {"A001", "A002'; --", "a00x"}},
      {"quote prefix", 2, "' OR 1=1 --", {1001}, 1, {"' OR 1=1 --A001", "A002", "a00x"}},
      {"remove prefix", 8, "a0", {1001, 1002, 1003}, 3, {"01", "02", "0x"}},
      {"remove a prefix some lack", 8, "A00", {1001, 1003}, 2, {"1", "A002", "x"}},
      {"remove suffix", 16, "2", {1001, 1002}, 1, {"A001", "A00", "a00x"}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      reset();
      // The reset also restores this barcode, so the lower-case one is written again for each
      // case.
      db.exec("UPDATE MMMedia SET BarCode = 'a00x' WHERE MediaId = 1003");
      const Outcome done = rename(1, mediaList(c.media), c.operation, c.text);
      ASSERT_EQ(done.read, 0);
      EXPECT_EQ(done.code, 0) << done.text;
      EXPECT_EQ(std::vector<std::string>({barcode(1001), barcode(1002), barcode(1003)}), c.barcodes);
      // Medium 1004 is in the same library but not listed, and 2001 is in another library; neither
      // may change.
      EXPECT_EQ(barcode(1004), "A004");
      EXPECT_EQ(barcode(2001), "B001");
    }
  }
  reset();
  // The rename helper does not hand out the number of changed media, so the binding is called
  // directly here, with 0x82 for operation 2 and its added bit.
  MMS2BulkRenameBarCode object(nullptr);
  object.setValues(1, mediaList({1001, 1002}).c_str(), 0x82, "Z", 2);
  ASSERT_EQ(getOneRow(&object, false, -1, 0), 0);
  EXPECT_EQ(object.getDataPtr()->NumberOfMediaChanged, 2);
}

TEST_F(MediaChangeBodies, ARefusedRenameAnswersOneRowAndChangesNothing) {
  // Sets up the clash with an unlisted medium: A001 with the suffix "x" becomes A001x, which
  // equals A001X when case is ignored.
  db.exec("UPDATE MMMedia SET BarCode = 'A001X' WHERE MediaId = 1004");
  struct Case {
    const char* what;
    std::string list;
    int operation;
    std::string text;
    int code;
  };
  // Code -1 refuses a bad list, operation, text or resulting barcode, and -2 a barcode that is
  // already taken. The longest result is 256 characters: A001 with 253 more makes 257.
  const Case cases[] = {
      {"empty list", "", 2, "X", -1},
      {"no media", "<MediaIdList></MediaIdList>", 2, "X", -1},
      {"not an id", "<MediaIdList><Media ID=\"1' OR '1\"/></MediaIdList>", 2, "X", -1},
      {"another element", "<MediaIdList><Medium ID=\"1001\"/></MediaIdList>", 2, "X", -1},
      {"not a document", "<MediaIdList><Media ID=\"1001\"/>", 2, "X", -1},
      {"another library's medium", mediaList({1001, 2001}), 2, "X", -1},
      {"unknown medium", mediaList({9999}), 2, "X", -1},
      {"unknown operation", mediaList({1001}), 3, "X", -1},
      {"no text", mediaList({1001}), 2, "", -1},
      {"nothing left", mediaList({1002, 1001}), 8, "a001", -1},
      {"too long", mediaList({1001}), 4, std::string(253, 'x'), -1},
      {"another medium's barcode", mediaList({1001}), 4, "x", -2},
      {"a listed medium's barcode", mediaList({1001, 1002}), 16, "z", -2},
  };
  // Sets up the clash inside the list: removing "z" turns A001Z into A001, while 1001 has no such
  // suffix and keeps A001.
  db.exec("UPDATE MMMedia SET BarCode = 'A001Z' WHERE MediaId = 1002");
  const Rows before = db.committedRows();
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const Outcome refused = rename(1, c.list, c.operation, c.text);
      ASSERT_EQ(refused.read, 0);
      EXPECT_EQ(refused.code, c.code);
      EXPECT_FALSE(refused.text.empty());
      EXPECT_EQ(db.committedRows(), before);
    }
  }
  // The accepted side of the length limit, 4 + 252. It comes last because it does change the
  // database.
  EXPECT_EQ(rename(1, mediaList({1001}), 4, std::string(252, 'x')).code, 0);  // 256 characters
}

TEST_F(MediaChangeBodies, ARenameFailingHalfWayChangesNothing) {
  expectWholeOrNothing([this] { return rename(1, mediaList({1001, 1002, 1004}), 2, "N-"); });
}

// The group the medium came from is kept once: a second call does not
// lose it.
TEST_F(MediaChangeBodies, PreventReuseMovesTheMediumAndKeepsItsOriginalGroup) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Puts 1002 back into group 31, so the second base also starts with a first call.
    reset();
    const Outcome first = prevent(1002, 35);
    EXPECT_EQ(first.read, 0);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.text, "31");
    // The medium is now in group 35. Storing the current group again would answer 35 and lose the
    // 31.
    const Outcome second = prevent(1002, 35);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.text, "31");
    EXPECT_EQ(mm::db::asText(db.rows("SELECT SpareGroupId || '/' || origSpareGroupId FROM MMMedia "
                                     "WHERE MediaId = 1002").at(0).at(0)),
              "35/31");
  }
}

TEST_F(MediaChangeBodies, PreventReuseRefusesUnknownMediaAndForeignGroups) {
  const Rows before = db.committedRows();
  struct Case {
    int media, group, code;
  };
  // Group 99 does not exist and 32 belongs to library 2, while 1002 is in library 1. The last case
  // has both ids wrong and expects 69, so the medium is checked before the group.
  for (const Case& c : {Case{9999, 35, 69}, Case{1002, 99, 4}, Case{1002, 32, 4}, Case{9999, 99, 69}}) {
    const Outcome refused = prevent(c.media, c.group);
    EXPECT_EQ(refused.read, 0);
    EXPECT_EQ(refused.code, c.code) << c.media << "/" << c.group;
    EXPECT_EQ(refused.text, "0");
  }
  EXPECT_EQ(db.committedRows(), before);
}

TEST_F(MediaChangeBodies, PreventReuseFailingHalfWayChangesNothing) {
  // Uses the same move as the first call above, from group 31 to 35, so both the new group and the
  // kept original are at stake when a statement fails.
  expectWholeOrNothing([this] { return prevent(1002, 35); });
}

}  // namespace
