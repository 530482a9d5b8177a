// The access guards of control requests: one table of cases, each checked
// for the guard's result, its refusal text, the condition-12 alerts it
// raised, its error lines and its reply.  A guard whose rights read fails
// refuses nothing: it raises no alert and answers the database's failure;
// nor does one told that the entity has no row (a user who holds the right
// on every entity of its kind): no alert, its text says so.
#include <gtest/gtest.h>

#include <string>

#include "RightsFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/net/RecordingConnection.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"

namespace {

using namespace mm::security;
using mm::test::kAlice;
using mm::test::kBob;
using mm::test::kDave;
using mm::test::kFrank;
constexpr unsigned long kIvy = 8;  // right 10 on media agent 100 only
constexpr unsigned long kHenry = 9;  // administers every library

enum class Guard { MediaAgent, Storage, Library };
enum MaRule { kRuleMissing = -1, kRuleOff = 0, kRuleOn = 1 };

struct GuardCase {
  const char* name;
  Guard guard;
  unsigned long user;
  long domain;
  long entity;  // media agent or library id
  int maRule;
  bool failFirstRead;  // the first database statement fails: nothing is decided
  bool granted;
  std::string refusal;  // the refusal text, or the check's reason of a failed read (empty when granted)
  bool missing = false;  // refused as an entity with no row: said so, no alert
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

const std::string kNoMAControllerRight = " The user has no right to manage any MediaAgent that controls this library.";
const std::string kNoLibraryForMA = " The user has no right to manage the MediaAgents of this library.";
const std::string kNoController = " The library has no MediaAgent that controls it.";
const std::string kUnreadable = "The rights of user [1] could not be read.";
const std::string kDatabaseFailure = "The information could not be read from or written to the database.";
std::string foreign(int domain) {
  return "Domain [" + std::to_string(domain) +
         "] is not the domain of this central server: none of its entities is changed here.";
}

const GuardCase kCases[] = {
    // Media agent guard.
    {"MAGranted", Guard::MediaAgent, kAlice, 0, 100, kRuleMissing, false, true, ""},
    {"MARefused", Guard::MediaAgent, kFrank, 0, 100, kRuleMissing, false, false,
     "User [6] does not have the right to manage MediaAgent [100]."},
    {"MADomainScopeRowGrantsEvery", Guard::MediaAgent, kDave, 0, 555, kRuleMissing, false, true, ""},
    {"MAZeroWithoutDomainRow", Guard::MediaAgent, kAlice, 0, 0, kRuleMissing, false, false,
     "User [1] does not have the right to manage MediaAgent [0]."},
    {"MADomainTwoIsDomainZero", Guard::MediaAgent, kAlice, 2, 100, kRuleMissing, false, true, ""},
    // Every entity kept here belongs to the local domain: a question about
    // another domain is refused, even for a user who holds the right there.
    {"MAOtherDomain", Guard::MediaAgent, kAlice, 5, 100, kRuleMissing, false, false, foreign(5)},
    {"MARightHeldInOtherDomain", Guard::MediaAgent, kFrank, 5, 100, kRuleMissing, false, false, foreign(5)},
    {"MADatabaseError", Guard::MediaAgent, kAlice, 0, 100, kRuleMissing, true, false, kUnreadable},
    // A media agent with no row: said not to exist to a user of every media
    // agent, refused the right (with its alert) to anyone else.
    {"MANoRowToAUserOfEveryMediaAgent", Guard::MediaAgent, kDave, 0, 999, kRuleMissing, false, false,
     "MediaAgent [999] does not exist.", true},
    {"MANoRowToAUserOfOneMediaAgent", Guard::MediaAgent, kAlice, 0, 999, kRuleMissing, false, false,
     "User [1] does not have the right to manage MediaAgent [999]."},
    // Storage guard.
    {"StorageGranted", Guard::Storage, kAlice, 0, 0, kRuleMissing, false, true, ""},
    {"StorageRefused", Guard::Storage, kBob, 0, 0, kRuleMissing, false, false,
     "User [2] does not have the right to manage the storage configuration of the central server."},
    {"StorageDatabaseError", Guard::Storage, kAlice, 0, 0, kRuleMissing, true, false, kUnreadable},
    {"StorageCapabilityHeldInOtherDomain", Guard::Storage, kFrank, 5, 0, kRuleMissing, false, false, foreign(5)},
    // Library guard.
    {"LibAdminRight", Guard::Library, kAlice, 0, 7, kRuleOn, false, true, ""},
    {"LibAdminRightDomainTwo", Guard::Library, kAlice, 2, 7, kRuleOff, false, true, ""},
    {"LibOtherDomain", Guard::Library, kAlice, 5, 7, kRuleOff, false, false, foreign(5)},
    {"LibRightHeldInOtherDomain", Guard::Library, kFrank, 5, 7, kRuleOn, false, false, foreign(5)},
    {"LibWholeOtherDomain", Guard::Library, kFrank, 5, 0, kRuleOn, false, false, foreign(5)},
    {"LibNegativeDomain", Guard::Library, kBob, -1, 7, kRuleOff, false, false, foreign(-1)},
    {"LibRuleMissing", Guard::Library, kIvy, 0, 20, kRuleMissing, false, false,
     "User [8] does not have the right to administer library [20]."},
    {"LibRuleOff", Guard::Library, kIvy, 0, 20, kRuleOff, false, false,
     "User [8] does not have the right to administer library [20]."},
    {"LibRuleOnSecondControllerGrants", Guard::Library, kIvy, 0, 20, kRuleOn, false, true, ""},
    {"LibRuleOnNoControllerGrants", Guard::Library, kIvy, 0, 21, kRuleOn, false, false,
     "User [8] does not have the right to administer library [21].User [8] does not have the right to manage "
     "MediaAgent [0]." + kNoLibraryForMA + kNoMAControllerRight},
    {"LibRuleOnNoControllers", Guard::Library, kIvy, 0, 22, kRuleOn, false, false,
     "User [8] does not have the right to administer library [22].User [8] does not have the right to manage "
     "MediaAgent [0]." + kNoLibraryForMA + kNoController},
    {"LibRuleOnLibraryZero", Guard::Library, kFrank, 0, 0, kRuleOn, false, false,
     "User [6] does not have the right to administer library [0].User [6] does not have the right to manage "
     "MediaAgent [0]."},
    {"LibRuleOnDomainScopeMediaAgentRight", Guard::Library, kDave, 0, 22, kRuleOn, false, true, ""},
    {"LibRuleOnDomainScopeLibraryRight", Guard::Library, kBob, 0, 22, kRuleOn, false, true, ""},
    {"LibDatabaseError", Guard::Library, kAlice, 0, 7, kRuleMissing, true, false, kUnreadable},
    // A library with no row: said not to exist to a user who administers
    // every library, without the media agent rule's reasons; refused the
    // right (with its alert) to anyone else.
    {"LibNoRowToAUserOfEveryLibrary", Guard::Library, kHenry, 0, 4711, kRuleOn, false, false,
     "Library [4711] does not exist.", true},
    {"LibNoRowToAUserOfOneLibrary", Guard::Library, kAlice, 0, 4711, kRuleOff, false, false,
     "User [1] does not have the right to administer library [4711]."},
    // The library right unread: the media agent rule's yes grants, its no
    // decides nothing.
    {"LibDatabaseErrorRuleGrants", Guard::Library, kIvy, 0, 20, kRuleOn, true, true, ""},
    {"LibDatabaseErrorRuleRefuses", Guard::Library, kIvy, 0, 21, kRuleOn, true, false,
     "The rights of user [8] could not be read."},
};

class AccessGuard : public mm::test::DbTest, public testing::WithParamInterface<GuardCase> {
 protected:
  void SetUp() override {
    mm::test::RightsDb rights(db);
    rights.populate();
    rights.addUser(kIvy, "ivy");
    rights.grant(kPrincipalUser, kIvy, kRightManage, kEntityMediaAgent, 100);
    rights.addUser(kHenry, "henry");
    rights.grant(kPrincipalUser, kHenry, kRightAdminister, kEntityLibrary, 0);
    // Frank holds every right on the entities of domain 5 only.
    rights.grant(kPrincipalUser, kFrank, kRightAdminister, kEntityLibrary, 0, 5);
    rights.grant(kPrincipalUser, kFrank, kRightManage, kEntityMediaAgent, 0, 5);
    rights.grantCapability(kPrincipalUser, kFrank, kCapabilityManageStorage, 5);
    for (long long library : {7, 20, 21, 22}) rights.addLibrary(library);
    for (long long client : {100, 300, 555}) rights.addClient(client);
    rights.addController(7, 100);
    rights.addController(20, 300);  // asked first, refuses
    rights.addController(20, 100);
    rights.addController(21, 300);
    // Library 22 has no controller.
    if (GetParam().maRule != kRuleMissing) rights.setParam("MMS2_CONFIG_CHECK_USER_MA_RIGHT", GetParam().maRule);
  }
};

TEST_P(AccessGuard, ResultTextAlertLogAndReply) {
  const auto& c = GetParam();
  constexpr const char* kTag = "Test::guardCaller";
  EvMediaMgr mgr;
  mm::net::RecordingSocket socket;
  MessageInfo context;
  context.connection = socket.socket;
  context.userId = static_cast<int>(c.user);
  context.header.sequenceNumber = 0x0409000000000021LL;
  EvMediaMgr::RequestScope scope(mgr, context);
  EvSecurityCheck check(context.header.sequenceNumber);
  EvAlertEx alert;
  alert.setAlert(2001);
  alert.setCondition(7);
  std::string refusal = "stale text";

  mm::log::Capture capture;
  if (c.failFirstRead) mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  bool result = false;
  switch (c.guard) {
    case Guard::MediaAgent:
      result = mgr.OKtoModifyMsgMediaAgentControl(&check, &context, alert, kTag, 0, c.domain, c.entity);
      break;
    case Guard::Storage:
      result = mgr.OKtoModifyStorageResource(&check, &context, alert, kTag, c.domain);
      break;
    case Guard::Library:
      result = mgr.OKtoModifyMsgLibraryControl(&check, &context, alert, kTag, 0, c.domain, c.entity, refusal);
      break;
  }
  EXPECT_EQ(result, c.granted);

  // Refusal text: left to the library guard's caller (the database's
  // failure when the rights could not be read), in the others' check (a
  // question about another domain never reaches the check).
  if (c.guard == Guard::Library) {
    EXPECT_EQ(refusal, c.failFirstRead && !c.granted ? kDatabaseFailure : c.refusal);
  } else if (!c.granted && effectiveDomain(static_cast<unsigned long>(c.domain)) == kLocalDomionId) {
    EXPECT_EQ(check.getResponseString(), c.refusal);
    EXPECT_EQ(check.readFailed(), c.failFirstRead);
  }

  // Exactly one condition-12 alert per refusal, naming the user; none when
  // nothing was decided, nor for an entity with no row.
  EXPECT_EQ(check.entityMissing(), c.missing && c.guard != Guard::Library);
  const bool refused = !c.granted && !c.failFirstRead && !c.missing;
  auto alerts = db.rows("SELECT alertId, condition, whomId, message FROM Alerts", {}, mm::db::DbFile::Platform);
  ASSERT_EQ(alerts.size(), refused ? 1u : 0u);
  if (refused) {
    EXPECT_EQ(mm::db::asInt(alerts[0][0]), 2001);
    EXPECT_EQ(mm::db::asInt(alerts[0][1]), 12);
    EXPECT_EQ(mm::db::asInt(alerts[0][2]), static_cast<int64_t>(c.user));
    EXPECT_EQ(mm::db::asText(alerts[0][3]), c.refusal);
  }

  // The media agent and storage guards log the refusal (or the failed read)
  // under the caller's tag; the library guard leaves that to its caller.
  const bool logs = !c.granted && c.guard != Guard::Library;
  int tagLines = 0;
  for (const auto& line : capture.lines()) {
    if (line.tag != kTag) continue;
    ++tagLines;
    EXPECT_EQ(line.level, mm::log::Level::Error);
    EXPECT_EQ(line.text, c.failFirstRead ? "the rights could not be read, nothing is decided: " + c.refusal
                                         : c.refusal);
  }
  EXPECT_EQ(tagLines, logs ? 1 : 0);

  // Only the refused storage guard answers the request itself.
  auto replies = socket.recorder->replies();
  if (!c.granted && c.guard == Guard::Storage) {
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].replyType, mm::net::kPlainReplyType);
    EXPECT_EQ(replies[0].sequenceNumber, context.header.sequenceNumber);
    ASSERT_NE(replies[0].find(mm::net::kPlainSuccessElement), nullptr);
    EXPECT_EQ(replies[0].find(mm::net::kPlainSuccessElement)->u32(), 0u);
    ASSERT_NE(replies[0].find(mm::net::kPlainTextElement), nullptr);
    EXPECT_EQ(replies[0].find(mm::net::kPlainTextElement)->text(), c.failFirstRead ? kDatabaseFailure : c.refusal);
  } else {
    EXPECT_TRUE(replies.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessGuard, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LibraryRights : public mm::test::DbTest {
 protected:
  void SetUp() override {
    mm::test::RightsDb rights(db);
    rights.populate();
    rights.addUser(kIvy, "ivy");
    rights.grant(kPrincipalUser, kIvy, kRightManage, kEntityMediaAgent, 100);
    for (long long library : {7, 21}) rights.addLibrary(library);
    for (long long client : {100, 300}) rights.addClient(client);
    rights.addController(21, 300);
    rights.setParam("MMS2_CONFIG_CHECK_USER_MA_RIGHT", 1);
  }
  EvMediaMgr mgr;
};

TEST_F(LibraryRights, ManageVariantAsksTheManageRight) {
  std::string refusal = "stale";
  EXPECT_TRUE(mgr.canManageLibraryMA(kBob, 0, 7, 0, 0x0409, refusal));
  EXPECT_EQ(refusal, "");
  EXPECT_FALSE(mgr.canManageLibraryMA(kFrank, 0, 7, 0, 0x0409, refusal));
  EXPECT_EQ(refusal.rfind("User [6] does not have the right to manage library [7].", 0), 0u) << refusal;
}

// A named media agent ends the media agent rule before the controllers.
TEST_F(LibraryRights, NamedMediaAgentSkipsTheControllersAndLogsTheRefusal) {
  std::string refusal;
  mm::log::Capture capture;
  EXPECT_FALSE(mgr.canManageMAForLib(kIvy, 0, 21, 300, 0, refusal));
  EXPECT_EQ(refusal, "User [8] does not have the right to manage MediaAgent [300]." + kNoLibraryForMA);
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "libraryId [21]: " + refusal), 1);
  EXPECT_TRUE(mgr.canManageMAForLib(kIvy, 0, 21, 100, 0, refusal));
  EXPECT_EQ(refusal, "");
}

TEST_F(LibraryRights, TheRuleIsReadAtEveryCall) {
  EXPECT_TRUE(mgr.doMACheck());
  db.exec("UPDATE MMConfigs SET value = 0 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'");
  EXPECT_FALSE(mgr.doMACheck());
  db.exec("UPDATE MMConfigs SET value = 7 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'");
  EXPECT_TRUE(mgr.doMACheck());
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_FALSE(mgr.doMACheck());
}

}  // namespace
