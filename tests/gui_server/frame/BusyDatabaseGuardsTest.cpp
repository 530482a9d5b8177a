// The guards of a writing request whose database stays locked: another
// connection of the test's own holds the main file's write lock past the
// busy time-out, so the request transaction cannot begin and every rights
// read fails.  A guard that could not read the rights decides nothing: it
// raises no refusal alert and answers the database's failure, never a right
// the user lacks.  Each guard is asked once with the lock held (by a user
// who holds the right) and once without it (by that user, then by one who
// holds none), so the table shows the failure apart from a grant and a
// refusal; the library control request shows it end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestResponder.h"
#include "libraries/LibraryControlFixture.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/Database.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/ScopedHandler.h"
#include "support/TestDb.h"
#include "support/WriteLockHolder.h"

namespace {

using mm::db::RequestAccess;
using mm::request::Refusal;
using mm::test::TestDb;
using mm::test::WriteLockHolder;

const std::string kDatabaseFailure = "The information could not be read from or written to the database.";
constexpr int kHolder = 1;  // holds every right the guards ask
constexpr int kNobody = 3;  // holds none
constexpr int kEntity = 11;  // library 11, media agent and client 11, storage policy copy 11

enum class Guard {
  Library,        // EvMediaMgr::libraryRefusal, with its alert
  LibraryScope,   // LibraryAccessScope::guard
  LibraryDomain,  // LibraryAccessScope::guardDomain
  LibraryManage,  // EvMediaMgr::libraryManageRefusal
  MediaAgent,     // EvMediaMgr::mediaAgentRefusal, with its alert
  Storage,        // EvMediaMgr::storageRefusal, with its alert
  Client,         // EvMediaMgr::clientRefusal, with its alert
  Movement,       // EvMediaMgr::libraryMovementRefusal
  Copy,           // EvMediaMgr::copyRightRefusal
};

struct GuardCase {
  const char* name;
  Guard guard;
  bool alerts;  // a refusal raises the guard's alert
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

const GuardCase kCases[] = {
    {"library guard", Guard::Library, true},
    {"library scope guard", Guard::LibraryScope, true},
    {"library domain guard", Guard::LibraryDomain, false},
    {"library management guard", Guard::LibraryManage, false},
    {"media agent guard", Guard::MediaAgent, true},
    {"storage guard", Guard::Storage, true},
    {"client guard", Guard::Client, true},
    {"media movement guard", Guard::Movement, false},
    {"storage policy copy right", Guard::Copy, false},
};

// The guard the next request asks, and what it answered.
Guard g_guard = Guard::Library;
Refusal g_answer;

// Asks the guard of g_guard about kEntity and answers its refusal (or
// failure) in an operation reply of code 15.
int askGuard(EvMediaMgr& mgr, MessageInfo*) {
  mm::request::Responder responder(mgr, "test::askGuard");
  const mm::request::Identity who = mgr.identity();
  EvSecurityCheck check(who.sequence);
  EvAlertEx alert;
  alert.setAlert(2001);
  alert.setCondition(7);
  LibraryAccessScope scope;
  switch (g_guard) {
    case Guard::Library: g_answer = mgr.libraryRefusal(who, alert, 0, kEntity); break;
    case Guard::LibraryScope: g_answer = scope.guard(mgr, who, alert, 0, kEntity); break;
    case Guard::LibraryDomain: g_answer = scope.guardDomain(mgr, who); break;
    case Guard::LibraryManage: g_answer = mgr.libraryManageRefusal(who, 0, kEntity); break;
    case Guard::MediaAgent: g_answer = mgr.mediaAgentRefusal(check, who, alert, "test::askGuard", 0, kEntity); break;
    case Guard::Storage: g_answer = mgr.storageRefusal(check, who, alert, "test::askGuard", 0); break;
    case Guard::Client: g_answer = mgr.clientRefusal(check, who, alert, "test::askGuard", 0, kEntity); break;
    case Guard::Movement: g_answer = EvMediaMgr::libraryMovementRefusal(check, who, 0, kEntity); break;
    case Guard::Copy: g_answer = EvMediaMgr::copyRightRefusal(who, mm::security::kRightDedupOperations, kEntity); break;
  }
  responder.answerOperation(15, g_answer ? 0 : 1, g_answer.text());
  return 1;
}

// The entities the guards ask about; user kHolder holds every right on
// them (a right on the whole domain), kNobody none.
void addRows(TestDb& db) {
  using namespace mm::security;
  db.insert("SecUsers", {{"UserId", kHolder}, {"UserName", std::string("holder")}});
  db.insert("SecUsers", {{"UserId", kNobody}, {"UserName", std::string("nobody")}});
  for (const auto& [right, code] :
       {std::pair{kRightAdminister, kEntityLibrary}, {kRightManage, kEntityLibrary}, {kRightManage, kEntityMediaAgent},
        {kRightManage, kEntityClient}, {kRightMediaMovement, kEntityLibrary},
        {kRightDedupOperations, kEntityStoragePolicy}})
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kHolder}, {"RightId", right},
                                  {"EntityCode", code}, {"EntityId", 0}, {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kHolder},
                                {"DomainId", int64_t{kLocalDomionId}}, {"Capability", kCapabilityManageStorage}});
  db.insert("MMLibrary", {{"LibraryId", kEntity}, {"LibraryName", std::string("lib11")}, {"LibraryTypeId", 1}});
  db.insert("APP_Client", {{"id", kEntity}, {"name", std::string("ma11")}});
  db.insert("archGroup", {{"id", kEntity}, {"name", std::string("policy11")}});
  db.insert("archGroupCopy", {{"id", kEntity}, {"archGroupId", kEntity}, {"name", std::string("copy11")}});
}

class BusyDatabaseGuard : public testing::TestWithParam<GuardCase> {
 protected:
  void SetUp() override {
    addRows(db);
    ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "200"), 0);
    ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
    g_guard = GetParam().guard;
  }
  // Runs the guard for USER; its reply.
  std::vector<std::string> ask(int user) {
    const mm::test::HostCallRun run = mm::test::callHost(mgr, "test::askGuard", user, [](MessageInfo&) {});
    EXPECT_EQ(run.exitsFailed(), static_cast<bool>(g_answer));
    return mm::test::repliesOf(run);
  }

  TestDb db;
  EvMediaMgr mgr;
  mm::test::ScopedHostCall handler{mm::hostcalls::entryFor<&askGuard>("test::askGuard", RequestAccess::Writes)};
};

TEST_P(BusyDatabaseGuard, DecidesNothingAndRaisesNoAlert) {
  {
    const WriteLockHolder lock(db.path());
    EXPECT_EQ(ask(kHolder), std::vector<std::string>{"15 0 " + kDatabaseFailure});
    EXPECT_TRUE(g_answer.failed());
  }
  EXPECT_TRUE(mm::test::alertTexts(db).empty());

  // The same guard with the database free: the holder passes, and a user
  // without the right is refused, with the guard's alert where it raises one.
  EXPECT_EQ(ask(kHolder), std::vector<std::string>{"15 1"});
  const std::vector<std::string> refused = ask(kNobody);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("15 0 ", 0), 0u) << refused[0];
  EXPECT_NE(refused[0], "15 0 " + kDatabaseFailure);
  EXPECT_FALSE(g_answer.failed());
  EXPECT_EQ(mm::test::alertTexts(db).size(), GetParam().alerts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Guards, BusyDatabaseGuard, testing::ValuesIn(kCases), mm::test::CaseName());

// Library control while the database stays locked, as a user who
// administers the library: answered as the database failure it met, with
// no refusal text and no refusal alert, and nothing changed.
TEST(BusyDatabaseRequest, LibraryControlAnswersTheDatabaseFailure) {
  namespace lc = mm::test::librarycontrol;
  TestDb db;
  lc::addFixture(db);
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "200"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::test::HostCallRun run;
  {
    const WriteLockHolder lock(db.path());
    const std::vector<mm::test::Element> elements = {
        mm::test::i32(4108, 1), {8154, std::string("Robot in the north vault") + '\0'}, lc::op(15)};
    run = mm::test::callHost(mgr, lc::kHandler, lc::kOperator, lc::request(elements));
  }
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(lc::repliesOf(run), std::vector<std::string>{"15 0 " + kDatabaseFailure});
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_EQ(db.committedRows(), before);
}

}  // namespace
