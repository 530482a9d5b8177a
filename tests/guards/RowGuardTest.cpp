// The row guard under the request transaction (platform/security/RowGuard.h,
// platform/db/RowChangeHook.h): rows a writing request changes through a
// path no handler asked are asked of the user's rights before the turn
// commits.  Each case writes rows inside a guarded request scope, as a
// handler's statements would, and ends the request; a refused turn keeps
// nothing and fails with the rights layer's text naming the entity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RightsFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "platform/db/DBtran.h"
#include "platform/db/RequestTran.h"
#include "platform/db/RowChangeHook.h"
#include "platform/db/SqlExec.h"
#include "platform/net/EvReturnData.h"
#include "platform/net/RecordingConnection.h"
#include "platform/security/GrantedRights.h"
#include "platform/security/RowGuard.h"
#include "platform/security/SecurityRights.h"
#include "support/CaseNames.h"
#include "support/ScopedHandler.h"
#include "support/TestDb.h"

namespace {

using namespace mm::security;
using mm::test::RightsDb;
using mm::test::TestDb;

constexpr unsigned long kUser = 1;

// Libraries 1 and 2, medium 11 in library 1 and 12 in library 2 (exported
// to location 5), clients 31 and 32, export location 5 "Vault" and task 40
// sending media there;
// user 1, holding only what each case grants.
void populate(TestDb& db) {
  RightsDb rights(db);
  rights.addUser(kUser, "user");
  rights.addLibrary(1);
  rights.addLibrary(2);
  db.insert("MMMedia", {{"MediaId", int64_t{11}}, {"LibraryId", int64_t{1}}, {"BarCode", "A11"}});
  db.insert("MMMedia", {{"MediaId", int64_t{12}}, {"LibraryId", int64_t{2}}, {"BarCode", "A12"},
                        {"ExportLocationId", int64_t{5}}});
  // Client 31 answers to the host name of client 32's name, in other case.
  db.insert("APP_Client", {{"id", int64_t{31}}, {"name", "A31"}, {"net_hostname", "b32"}});
  db.insert("APP_Client", {{"id", int64_t{32}}, {"name", "B32"}, {"net_hostname", "b32.example.test"}});
  db.insert("MMExportLocation", {{"ExportLocationId", int64_t{5}}, {"ExportLocation", "Vault"}});
  db.insert("Tasks", {{"id", int64_t{40}}, {"kind", int64_t{14}}, {"arguments", R"({"exportLocationId":5})"},
                      {"time", int64_t{1}}});
}

struct Grant {
  int right;
  int entityCode;
  long long entityId;
};

// What one case does inside the request, as its handler's statements would.
using Writes = std::function<void(TestDb&)>;

struct Case {
  const char* name;
  std::vector<Grant> grants;
  Writes writes;
  // False: served.  True: refused, the refusal naming NAMED.
  bool refused;
  Grant named;
};

void setBarcode(TestDb& db, int64_t medium, const char* barcode) {
  db.exec("UPDATE MMMedia SET BarCode = ?1 WHERE MediaId = ?2", {std::string(barcode), medium});
}

// A task of the task service stored with DOCUMENT, concerning nothing.
Writes storeTask(std::string document) {
  return [document](TestDb& db) {
    db.insert("Tasks", {{"kind", int64_t{14}}, {"arguments", document}, {"time", int64_t{1}}});
  };
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"ChangeOnAnotherLibraryIsRefused",
       {{kRightAdminister, kEntityLibrary, 1}},
       [](TestDb& db) { setBarcode(db, 12, "B12"); },
       true,
       {kRightAdminister, kEntityLibrary, 2}},
      {"ChangeWithTheRightIsServed",
       {{kRightAdminister, kEntityLibrary, 2}},
       [](TestDb& db) { setBarcode(db, 12, "B12"); },
       false,
       {}},
      {"RightOnEveryLibraryCovers",
       {{kRightAdminister, kEntityLibrary, 0}},
       [](TestDb& db) { setBarcode(db, 12, "B12"); },
       false,
       {}},
      {"MoveAsksTheLibraryItEnters",
       {{kRightManage, kEntityLibrary, 1}},
       [](TestDb& db) { db.exec("UPDATE MMMedia SET LibraryId = 2 WHERE MediaId = 11"); },
       true,
       {kRightAdminister, kEntityLibrary, 2}},
      {"MoveAsksTheLibraryItLeaves",
       {{kRightManage, kEntityLibrary, 2}},
       [](TestDb& db) { db.exec("UPDATE MMMedia SET LibraryId = 2 WHERE MediaId = 11"); },
       true,
       {kRightAdminister, kEntityLibrary, 1}},
      {"MoveWithBothLibrariesIsServed",
       {{kRightManage, kEntityLibrary, 1}, {kRightManage, kEntityLibrary, 2}},
       [](TestDb& db) { db.exec("UPDATE MMMedia SET LibraryId = 2 WHERE MediaId = 11"); },
       false,
       {}},
      {"DeleteIsAskedOfTheRowAsItWas",
       {{kRightAdminister, kEntityLibrary, 1}},
       [](TestDb& db) { db.exec("DELETE FROM MMMedia WHERE MediaId = 12"); },
       true,
       {kRightAdminister, kEntityLibrary, 2}},
      // A new export location is asked the add right of its kind (here:
      // administer every library), once: the medium placed at it leans on
      // that question, though the user holds no right on the location.
      {"RowOnANewEntityAsksTheAddRightOnce",
       {{kRightAdminister, kEntityLibrary, 0}},
       [](TestDb& db) {
         const int64_t location = db.insert("MMExportLocation", {{"ExportLocation", "vault"}});
         db.exec("UPDATE MMMedia SET ExportLocationId = ?1 WHERE MediaId = 11", {location});
       },
       false,
       {}},
      {"NewEntityWithoutTheAddRightIsRefused",
       {{kRightAdminister, kEntityLibrary, 1}},
       [](TestDb& db) { db.insert("MMExportLocation", {{"ExportLocation", "vault"}}); },
       true,
       {kRightManage, kEntityExportLocation, 0}},
      // A new media movement policy is asked the add right of policies.
      {"NewMovementPolicyAsksTheRightOnEveryPolicy",
       {{kRightManage, kEntityMovementPolicy, 7}},
       [](TestDb& db) { db.insert("HMPolicy", {{"PolicyName", "offsite"}}); },
       true,
       {kRightManage, kEntityMovementPolicy, 0}},
      // A client that gives up a host name another client answers to needs
      // no right on that one; one that takes it does.
      {"NameGivenUpAsksNoOtherClient",
       {{kRightManage, kEntityClient, 31}},
       [](TestDb& db) { db.exec("UPDATE APP_Client SET net_hostname = 'fresh' WHERE id = 31"); },
       false,
       {}},
      {"NameTakenAsksTheClientThatAnswersToIt",
       {{kRightManage, kEntityClient, 31}},
       [](TestDb& db) { db.exec("UPDATE APP_Client SET net_hostname = 'B32' WHERE id = 31"); },
       true,
       {kRightManage, kEntityClient, 32}},
      // The refusal names what the user lacks: the manager of media agent 31
      // holds the first need of one way, not of the first way.
      {"NameTakenByAMediaAgentsManagerNamesTheOtherClient",
       {{kRightManage, kEntityMediaAgent, 31}},
       [](TestDb& db) { db.exec("UPDATE APP_Client SET net_hostname = 'B32' WHERE id = 31"); },
       true,
       {kRightManage, kEntityClient, 32}},
      // Stored work is asked the places its document names, however it
      // names them; work that names none, or whose service moves it on,
      // is no entity's.
      {"TaskSendingMediaToALocationAsksIt",
       {{kRightAdminister, kEntityLibrary, 0}},
       storeTask(R"({"destinationLocationId":5,"mediaIds":[11]})"),
       true,
       {kRightManage, kEntityExportLocation, 5}},
      {"TaskNamingALocationByItsNameAsksIt",
       {{kRightAdminister, kEntityLibrary, 0}},
       storeTask(R"({"entries":[{"libraryId":1,"exportLocation":"vault"}]})"),
       true,
       {kRightManage, kEntityExportLocation, 5}},
      {"TaskStoringALocationElementAsksIt",
       {},
       storeTask(R"({"parameters":[{"element":4108,"value":1},{"element":4118,"value":"Vault"}]})"),
       true,
       {kRightManage, kEntityExportLocation, 5}},
      {"TaskWithTheLocationsRightIsServed",
       {{kRightManage, kEntityExportLocation, 5}},
       storeTask(R"({"entries":[{"exportLocation":"Vault"}],"destinationName":"Vault"})"),
       false,
       {}},
      {"TaskNamingANameNoLocationHasAsksNothing",
       {},
       storeTask(R"({"destinationLocationId":0,"destinationName":"Vaults"})"),
       false,
       {}},
      {"TaskRecallingAMediumAsksTheLocationItWasExportedTo",
       {{kRightAdminister, kEntityLibrary, 0}},
       storeTask(R"({"operation":142,"mediaIds":[12],"destinationLocationId":0,"exportLocationId":0})"),
       true,
       {kRightManage, kEntityExportLocation, 5}},
      {"TaskMakingContainersAsksEveryContainer",
       {{kRightManage, kEntityContainer, 3}},
       storeTask(R"({"containerId":0,"containerPattern":"<DATE>-box"})"),
       true,
       {kRightManage, kEntityContainer, 0}},
      {"TaskOfALibraryAsksItsLibrary",
       {},
       [](TestDb& db) {
         db.insert("Tasks", {{"kind", int64_t{4023}}, {"entityType", int64_t{9}}, {"entityId", int64_t{2}},
                             {"arguments", "{}"}, {"time", int64_t{1}}});
       },
       true,
       {kRightAdminister, kEntityLibrary, 2}},
      {"TaskMovedOnByItsServiceIsNotAsked",
       {},
       [](TestDb& db) { db.exec("UPDATE Tasks SET state = 2 WHERE id = 40"); },
       false,
       {}},
      {"TaskGivenAnotherDocumentIsAsked",
       {},
       [](TestDb& db) { db.exec(R"(UPDATE Tasks SET arguments = '{"exportLocationId":5,"value4":1}' WHERE id = 40)"); },
       true,
       {kRightManage, kEntityExportLocation, 5}},
      // What a savepoint undid is no change.
      {"UndoneWriteIsNotAsked",
       {},
       [](TestDb& db) {
         DBtran step;
         EXPECT_EQ(step.startTran(), 0);
         setBarcode(db, 12, "B12");
         EXPECT_EQ(step.rollbackTran(), 0);
       },
       false,
       {}},
      // Work that takes back what the request did restores rows: not asked.
      {"UndoingWorkIsNotAsked",
       {},
       [](TestDb& db) {
         const mm::db::UndoingWork undoing;
         setBarcode(db, 12, "B12");
       },
       false,
       {}},
  };
  return all;
}

class RowGuardCase : public ::testing::TestWithParam<Case> {};

TEST_P(RowGuardCase, AsksEveryChangedRowBeforeTheTurnCommits) {
  const Case& c = GetParam();
  TestDb db;
  populate(db);
  RightsDb rights(db);
  for (const Grant& g : c.grants) rights.grant(kPrincipalUser, kUser, g.right, g.entityCode, g.entityId);
  const auto before = db.committedRows();
  installRowGuard();
  int ended = 0;
  std::string error;
  {
    mm::db::RequestTranScope request(mm::db::RequestAccess::Writes);
    mm::db::guardRequestRows(kUser);
    c.writes(db);
    ended = request.finish(true, error);
    EXPECT_EQ(mm::db::rowGuardRefusal(), c.refused ? error : "");
  }
  if (!c.refused) {
    EXPECT_EQ(ended, 0) << error;
    return;
  }
  EXPECT_NE(ended, 0);
  EXPECT_EQ(error, entityRefusalText(c.named.right, c.named.entityCode, kUser, c.named.entityId));
  EXPECT_EQ(db.committedRows(), before) << "the refused turn kept rows";
}

INSTANTIATE_TEST_SUITE_P(Rows, RowGuardCase, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A row of a table no declaration lists is refused: a table added without
// its declaration fails closed.
TEST(RowGuard, ARowOfATableNoOneDeclaredIsRefused) {
  TestDb db;
  populate(db);
  RightsDb(db).grant(kPrincipalUser, kUser, kRightAdminister, kEntityLibrary, 0);
  db.exec("CREATE TABLE Undeclared (id INTEGER PRIMARY KEY, note TEXT)");
  const auto before = db.committedRows();
  installRowGuard();
  std::string error;
  {
    mm::db::RequestTranScope request(mm::db::RequestAccess::Writes);
    mm::db::guardRequestRows(kUser);
    db.exec("INSERT INTO Undeclared (note) VALUES ('x')");
    EXPECT_NE(request.finish(true, error), 0);
  }
  EXPECT_NE(error.find("no entity is declared for the rows of Undeclared"), std::string::npos) << error;
  EXPECT_EQ(db.committedRows(), before);
}

// A refusal at a commit point fails the request; the undo to the commit
// point and what its failure handling writes to take back what it kept are
// not asked, and what the commit point kept stays.
TEST(RowGuard, FailureHandlingAfterARefusalIsNotAsked) {
  TestDb db;
  populate(db);
  RightsDb(db).grant(kPrincipalUser, kUser, kRightAdminister, kEntityLibrary, 1);
  installRowGuard();
  std::string error;
  {
    mm::db::RequestTranScope request(mm::db::RequestAccess::Writes);
    mm::db::guardRequestRows(kUser);
    setBarcode(db, 11, "kept");
    ASSERT_EQ(mm::db::commitPoint(error), 0) << error;
    setBarcode(db, 12, "B12");
    EXPECT_NE(mm::db::commitPoint(error), 0);
    EXPECT_EQ(error, entityRefusalText(kRightAdminister, kEntityLibrary, kUser, 2));
    ASSERT_EQ(mm::db::undoToCommitPoint(error), 0) << error;
    // A put-back of the failure handling, on a row the user holds no right
    // on, kept in a turn of its own.
    setBarcode(db, 12, "A12-put-back");
    EXPECT_EQ(mm::db::commitPoint(error), 0) << error;
    request.finish(false, error);
  }
  EXPECT_EQ(db.committedCount("MMMedia", "MediaId = 11 AND BarCode = 'kept'"), 1);
  EXPECT_EQ(db.committedCount("MMMedia", "MediaId = 12 AND BarCode = 'A12-put-back'"), 1);
}

// Requests that are not guarded (the library's own work, a reading
// request) are not asked.
TEST(RowGuard, UnguardedWritesAreNotAsked) {
  TestDb db;
  populate(db);
  installRowGuard();
  std::string error;
  mm::db::RequestTranScope request(mm::db::RequestAccess::Writes);
  setBarcode(db, 12, "B12");
  EXPECT_EQ(request.finish(true, error), 0) << error;
}

// Library 2's threshold set, asking no right: a path no handler asked.
bool setThreshold() {
  return mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMLibrary SET ThresholdPercentage = 77 WHERE LibraryId = 2")
             .code == mm::db::kOk;
}

// A handler that sets the threshold.
bool setThresholdUnasked(EvMediaMgr&, MessageInfo* info) {
  const bool set = setThreshold();
  return sendResponse(info->header.sequenceNumber, &info->connection, set ? 1 : 0, set ? nullptr : "not set", nullptr);
}

// The same, kept at a commit point of its own, whose failure it answers
// with a text of its own, returning its failure.
constexpr const char* kOwnFailureText = "The threshold could not be kept.";
bool keepThresholdUnasked(EvMediaMgr&, MessageInfo* info) {
  std::string error;
  const bool kept = setThreshold() && mm::db::commitPoint(error) == 0;
  sendResponse(info->header.sequenceNumber, &info->connection, kept ? 1 : 0, kept ? nullptr : kOwnFailureText,
               nullptr);
  return kept;
}

struct FrameCase {
  const char* name;
  mm::hostcalls::Entry (*entry)();  // the handler's host call entry, named "test::" NAME
};

MM_PRINTS_CASE_NAME(FrameCase)

class RowGuardFrame : public testing::TestWithParam<FrameCase> {};

// Through the frame: the request of a user without the right on the
// library is answered as failed with the guard's text, whether the guard
// refused the frame's last commit or one at the handler's commit point
// (whose own failure text is not what the user is told), the row unchanged
// and the refusal counted as the guard's, naming the row; with the right
// it is served.
TEST_P(RowGuardFrame, GuardsWhatAHandlerDidNotAsk) {
  const mm::test::ScopedHostCall handler(GetParam().entry());
  ASSERT_TRUE(handler.added());
  mm::hostcalls::Entry entry;
  ASSERT_TRUE(mm::hostcalls::processTable().find(std::string("test::") + GetParam().name, &entry));
  for (const bool holds : {false, true}) {
    SCOPED_TRACE(holds ? "with the right" : "without the right");
    TestDb db;
    populate(db);
    RightsDb(db).grant(kPrincipalUser, kUser, kRightAdminister, kEntityLibrary, holds ? 2 : 1);
    EvMediaMgr mgr;
    mm::net::RecordingSocket socket;
    auto info = std::make_unique<MessageInfo>();
    info->connection = socket.socket;
    info->userId = kUser;
    info->header.sequenceNumber = 0x21;
    const uint64_t before = mm::db::rowGuardRefusals();
    long long result = 0;
    {
      EvMediaMgr::RequestScope scope(mgr, *info);
      mm::hostcalls::CallArgs args;
      args.info = info.get();
      EXPECT_TRUE(mgr.HandleHostCall(entry, args, &result));
      EXPECT_EQ(mgr.answeredWithFailure(), !holds);
    }
    EXPECT_EQ(db.committedCount("MMLibrary", "LibraryId = 2 AND ThresholdPercentage = 77"), holds ? 1 : 0);
    EXPECT_EQ(mm::db::rowGuardRefusals() - before, holds ? 0u : 1u);
    if (holds) continue;
    EXPECT_NE(mm::db::lastRowGuardRefusal().find("MMLibrary#2 updated"), std::string::npos)
        << mm::db::lastRowGuardRefusal();
    std::string replies;
    for (const std::string& frame : socket.recorder->frames()) replies += frame;
    EXPECT_NE(replies.find(entityRefusalText(kRightAdminister, kEntityLibrary, kUser, 2)), std::string::npos)
        << replies;
    EXPECT_EQ(replies.find(kOwnFailureText), std::string::npos) << replies;
  }
}

INSTANTIATE_TEST_SUITE_P(Handlers, RowGuardFrame,
                         testing::Values(FrameCase{"setThresholdUnasked",
                                                   [] {
                                                     return mm::hostcalls::entryFor<&setThresholdUnasked>(
                                                         "test::setThresholdUnasked");
                                                   }},
                                         FrameCase{"keepThresholdUnasked",
                                                   [] {
                                                     return mm::hostcalls::entryFor<&keepThresholdUnasked>(
                                                         "test::keepThresholdUnasked");
                                                   }}),
                         mm::test::CaseName());

}  // namespace
