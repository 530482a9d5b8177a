// The rights checks: which questions are answered yes, the refusal texts,
// failing closed, and the transactions the checks hold.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "RightsFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/EvSecurityNew.h"
#include "platform/security/EvVisibilityCheck.h"
#include "platform/security/SecurityRights.h"

namespace {

using namespace mm::security;
using mm::test::kAlice;
using mm::test::kBob;
using mm::test::kCarol;
using mm::test::kDave;
using mm::test::kErin;
using mm::test::kFrank;

struct RightCase {
  const char* name;
  std::function<bool(EvSecurityCheck&)> ask;
  bool granted;
  const char* response;  // expected refusal text when not granted
};

void PrintTo(const RightCase& c, std::ostream* os) { *os << c.name; }

// The standard population with the entities its rights name kept here:
// libraries 7, 8 and 9, media agents 100 and 555.
void populateWithEntities(mm::test::TestDb& db) {
  mm::test::RightsDb rights(db);
  rights.populate();
  for (long long library : {7, 8, 9}) rights.addLibrary(library);
  for (long long client : {100, 555}) rights.addClient(client);
}

std::string foreign(long domain) {
  return "Domain [" + std::to_string(domain) +
         "] is not the domain of this central server: none of its entities is changed here.";
}

class RightsCheck : public mm::test::DbTest, public testing::WithParamInterface<RightCase> {
 protected:
  void SetUp() override { populateWithEntities(db); }
};

TEST_P(RightsCheck, AnswersAndExplains) {
  const auto& c = GetParam();
  EvSecurityCheck check(0x0409000000000011LL);
  EXPECT_EQ(c.ask(check), c.granted) << c.name;
  if (!c.granted) {
    EXPECT_STREQ(check.getResponseString(), c.response);
  }
}

const RightCase kRightCases[] = {
    {"AdminOwnLibraryDomainZeroIsLocal", [](auto& k) { return k.canAdminLibrary(kAlice, 0, 7); }, true, ""},
    {"AdminOwnLibraryDomainTwo", [](auto& k) { return k.canAdminLibrary(kAlice, 2, 7); }, true, ""},
    {"AdminOtherLibrary", [](auto& k) { return k.canAdminLibrary(kAlice, 0, 9); }, false,
     "User [1] does not have the right to administer library [9]."},
    {"AdminIsNotManage", [](auto& k) { return k.canManageLibrary(kAlice, 0, 7); }, false,
     "User [1] does not have the right to manage library [7]."},
    // A right held in another domain passes nowhere: the question about
    // that domain is refused by the rights layer itself.
    {"OtherDomainRight", [](auto& k) { return k.canManageLibrary(kAlice, 5, 8); }, false,
     "Domain [5] is not the domain of this central server: none of its entities is changed here."},
    {"OtherDomainRightNotLocal", [](auto& k) { return k.canManageLibrary(kAlice, 0, 8); }, false,
     "User [1] does not have the right to manage library [8]."},
    {"DomainScopeRowGrantsEveryLibrary", [](auto& k) { return k.canManageLibrary(kBob, 0, 9); }, true, ""},
    // The right on every library covers no library without a row: its
    // holder, who would see it, is told it does not exist.
    {"DomainScopeRowOnlyForEntitiesKeptHere", [](auto& k) { return k.canManageLibrary(kBob, 0, 4711); }, false,
     "Library [4711] does not exist."},
    {"DomainScopeRowAnswersEntityZero", [](auto& k) { return k.canManageLibrary(kBob, 2, 0); }, true, ""},
    {"EntityZeroWithoutDomainRow", [](auto& k) { return k.canManageMediaAgent(kAlice, 0, 0); }, false,
     "User [1] does not have the right to manage MediaAgent [0]."},
    {"OwnMediaAgent", [](auto& k) { return k.canManageMediaAgent(kAlice, 0, 100); }, true, ""},
    {"DisabledUser", [](auto& k) { return k.canAdminLibrary(kCarol, 0, 7); }, false,
     "User [3] does not have the right to administer library [7]."},
    {"GroupDomainScope", [](auto& k) { return k.canManageMediaAgent(kDave, 0, 555); }, true, ""},
    {"DisabledGroup", [](auto& k) { return k.canAdminLibrary(kErin, 0, 7); }, false,
     "User [5] does not have the right to administer library [7]."},
    {"UserZero", [](auto& k) { return k.canManageLibrary(0, 0, 7); }, false,
     "User [0] does not have the right to manage library [7]."},
    {"UserHasRightThroughGroup",
     [](auto& k) { return k.userHasRight(kDave, 10, false, 0x800, 555, 0, 0, 0, 0, 0, 0, 2, true); }, true, ""},
    {"UserHasRightWithoutGroups",
     [](auto& k) { return k.userHasRight(kDave, 10, false, 0x800, 555, 0, 0, 0, 0, 0, 0, 2, false); }, false,
     "User [4] does not have the required right on entity [555]."},
    {"UserHasRightParentIdsRefused",
     [](auto& k) { return k.userHasRight(kAlice, 10, false, 0x800, 100, 0, 0, 3, 0, 0, 0, 2, true); }, false,
     "User [1] does not have the required right on entity [100]."},
    {"CentoreCapability", [](auto& k) { return k.canManageCentore(kAlice, 0); }, true, ""},
    {"CentoreWithoutCapability", [](auto& k) { return k.canManageCentore(kBob, 0); }, false,
     "User [2] does not have the right to manage the storage configuration of the central server."},
    {"CentoreOtherDomain", [](auto& k) { return k.canManageCentore(kAlice, 5); }, false,
     "Domain [5] is not the domain of this central server: none of its entities is changed here."},
    {"NoRightsAtAll", [](auto& k) { return k.canManageMediaAgent(kFrank, 0, 100); }, false,
     "User [6] does not have the right to manage MediaAgent [100]."},
    // An entity without a row: a user who holds the right on every entity of
    // its kind (so would see it) is told it does not exist; any other user
    // is refused the right, learning nothing of which ids exist.
    {"NoRowToAUserOfEveryMediaAgent", [](auto& k) { return k.canManageMediaAgent(kDave, 0, 999); }, false,
     "MediaAgent [999] does not exist."},
    {"NoRowToAUserOfOneMediaAgent", [](auto& k) { return k.canManageMediaAgent(kAlice, 0, 999); }, false,
     "User [1] does not have the right to manage MediaAgent [999]."},
    {"NoRowAskedWithoutTheGroupThatSeesIt",
     [](auto& k) { return k.userHasRight(kDave, 10, false, 0x800, 999, 0, 0, 0, 0, 0, 0, 2, false); }, false,
     "User [4] does not have the required right on entity [999]."},
};

INSTANTIATE_TEST_SUITE_P(Cases, RightsCheck, testing::ValuesIn(kRightCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SecurityCheck = mm::test::DbTest;

TEST_F(SecurityCheck, AdministratorComesFromTheHostSettingOnly) {
  populateWithEntities(db);
  {
    EvSecurityCheck check(0);
    EXPECT_FALSE(check.canAdminLibrary(kFrank, 0, 7));
    EXPECT_FALSE(check.canManageCentore(kFrank, 0));
  }
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, std::to_string(kFrank)), 0);
  EvSecurityCheck check(0);
  EXPECT_TRUE(check.canAdminLibrary(kFrank, 0, 7));
  EXPECT_TRUE(check.canManageMediaAgent(kFrank, 0, 0));
  EXPECT_TRUE(check.canManageCentore(kFrank, 0));
  EXPECT_FALSE(check.canAdminLibrary(kBob, 0, 7));
  // The administrator too is refused another domain and entities not kept here.
  EXPECT_FALSE(check.canManageCentore(kFrank, 3));
  EXPECT_STREQ(check.getResponseString(), foreign(3).c_str());
  EXPECT_FALSE(check.canAdminLibrary(kFrank, 0, 4711));
}

TEST_F(SecurityCheck, DatabaseErrorAnswersNo) {
  populateWithEntities(db);
  EvSecurityCheck check(0);
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_FALSE(check.canAdminLibrary(kAlice, 0, 7));
  EXPECT_STREQ(check.getResponseString(), "The rights of user [1] could not be read.");
  EXPECT_TRUE(check.canAdminLibrary(kAlice, 0, 7));
}

TEST_F(SecurityCheck, MissingRightsTableAnswersNo) {
  mm::test::RightsDb(db).populate();
  db.exec("DROP TABLE SecCapabilities");
  EvSecurityCheck check(0);
  EXPECT_FALSE(check.canManageCentore(kAlice, 0));
  EXPECT_STREQ(check.getResponseString(), "The rights of user [1] could not be read.");
}

TEST_F(SecurityCheck, KeepsTheLocaleAndTheLocalDomion) {
  EvSecurityCheck check(0x0409000000000011LL);
  EXPECT_EQ(check.getLocaleId(), 0x0409u);
  EXPECT_EQ(check.getLocalDomionId(), 2);
  EXPECT_STREQ(check.getResponseString(), "");
  EvVisibilityCheck visibility(0x0c0a000000000001LL);
  EXPECT_EQ(visibility.getLocaleId(), 0x0c0au);
}

// Two checks alive at once and a handler's write transaction on the same
// thread all work; each check reads the rights as they stood when it was built.
TEST_F(SecurityCheck, ChecksDoNotBlockAWriteTransaction) {
  populateWithEntities(db);
  mm::test::RightsDb rights(db);
  EvSecurityCheck first(0);
  EvSecurityCheck second(0);
  EXPECT_FALSE(first.canManageMediaAgent(kFrank, 0, 100));

  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  rights.grant(kPrincipalUser, kFrank, kRightManage, kEntityMediaAgent, 100);
  EXPECT_TRUE(second.canManageMediaAgent(kAlice, 0, 100));
  ASSERT_EQ(tran.commitTran(false), 0);

  EXPECT_FALSE(first.canManageMediaAgent(kFrank, 0, 100));
  EvSecurityCheck third(0);
  EXPECT_TRUE(third.canManageMediaAgent(kFrank, 0, 100));
  EXPECT_EQ(db.committedCount("SecEntityRights", "PrincipalId = 6"), 1);
}

// EvSecurityNew writes through its own transaction on the write connection
// and commits it when destroyed; inside an open transaction it is a
// savepoint that shares the outer transaction's fate.
TEST_F(SecurityCheck, SecurityNewCommitsItsOwnTransaction) {
  {
    EvSecurityNew checker(nullptr, 0x0409);
    EXPECT_EQ(checker.getTranStatus(), 0);
    EXPECT_EQ(checker.getUTF8ErrorMessage(), "");
    mm::test::RightsDb(db).addUser(42, "gina");
    EXPECT_EQ(db.committedCount("SecUsers"), 0);
  }
  EXPECT_EQ(db.committedCount("SecUsers"), 1);

  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  {
    EvSecurityNew checker(nullptr, 0);
    EXPECT_EQ(checker.getTranStatus(), 0);
    mm::test::RightsDb(db).addUser(43, "hank");
  }
  ASSERT_EQ(outer.rollbackTran(), 0);
  EXPECT_EQ(db.committedCount("SecUsers"), 1);
}

// The domain rule of the rights layer, asked through every question that
// takes a domain: Hal holds every right on the whole of both the local
// domain and domain 7, so each question passes for the local domain and for
// an entity kept here, and is refused for domain 7 (with the foreign-domain
// text) and for an entity without its row, whatever the rights tables hold
// (Hal, who would see it, told it does not exist where its kind says so).
constexpr unsigned long kHal = 11;
constexpr unsigned long kForeign = 7;

struct Askers {
  EvSecurityCheck check{0};
  EvVisibilityCheck visibility{0};
  EvMediaMgr mgr;
  std::string refusal;
  // The answer of a check: nothing when allowed, else its reason.
  std::optional<std::string> of(bool allowed, EvSecurityMgr& asked) {
    if (allowed) return std::nullopt;
    return std::string(asked.getResponseString());
  }
  std::optional<std::string> ofLibraryFunction(bool allowed) {
    if (allowed) return std::nullopt;
    return refusal;
  }
};

struct DomainCase {
  const char* name;
  std::function<std::optional<std::string>(Askers&, unsigned long domain, unsigned long id)> ask;
  unsigned long kept;     // an entity kept here (0: the question names none)
  unsigned long notKept;  // an id without its row (0: not asked)
  // What Hal, who would see it, is told of NOTKEPT (null: not compared): a
  // library, media agent, client or media movement object does not exist.
  const char* notKeptSays = nullptr;
};

void PrintTo(const DomainCase& c, std::ostream* os) { *os << c.name; }

class DomainRule : public mm::test::DbTest, public testing::WithParamInterface<DomainCase> {
 protected:
  void SetUp() override {
    mm::test::RightsDb rights(db);
    rights.addUser(kHal, "hal");
    for (long long domain : {2, 7}) {
      for (int code : {kEntityLibrary, kEntityMediaAgent, kEntityClient, kEntityMovementPolicy, kEntityExportLocation,
                       kEntityContainer})
        rights.grant(kPrincipalUser, kHal, kRightManage, code, 0, domain);
      rights.grant(kPrincipalUser, kHal, kRightAdminister, kEntityLibrary, 0, domain);
      rights.grant(kPrincipalUser, kHal, kRightMediaMovement, kEntityLibrary, 0, domain);
      rights.grantCapability(kPrincipalUser, kHal, kCapabilityManageStorage, domain);
    }
    rights.addLibrary(1);
    rights.addLibrary(20, EvSecurityCheck::kShelfLibraryType);
    rights.addClient(100);
    db.insert("archGroup", {{"id", 30}, {"name", "sp30"}});
    db.insert("archGroupCopy", {{"id", 31}, {"archGroupId", 30}, {"name", "primary"}});
    db.insert("MMDataPath", {{"CopyId", 31}, {"HostClientId", 100}});
    db.insert("HMPolicy", {{"PolicyId", 5}, {"PolicyName", "p5"}});
    db.insert("MMExportLocation", {{"ExportLocationId", 6}, {"ExportLocation", "vault"}});
    db.insert("MMContainer", {{"ContainerId", 3}});
  }
};

TEST_P(DomainRule, ForeignDomainsAndEntitiesNotKeptHereAnswerNo) {
  const DomainCase& c = GetParam();
  {
    Askers a;
    EXPECT_EQ(c.ask(a, 0, c.kept), std::nullopt) << "the local domain, an entity kept here";
  }
  {
    Askers a;
    const std::optional<std::string> refused = c.ask(a, kForeign, c.kept);
    ASSERT_NE(refused, std::nullopt) << "domain 7";
    EXPECT_NE(refused->find(foreign(kForeign)), std::string::npos) << *refused;
  }
  if (c.notKept != 0) {
    Askers a;
    const std::optional<std::string> refused = c.ask(a, 0, c.notKept);
    ASSERT_NE(refused, std::nullopt) << "an entity without its row";
    if (c.notKeptSays != nullptr) {
      EXPECT_EQ(*refused, c.notKeptSays);
    }
  }
}

const DomainCase kDomainCases[] = {
    {"canAdminLibrary", [](Askers& a, auto d, auto id) { return a.of(a.check.canAdminLibrary(kHal, d, id), a.check); },
     1, 4711, "Library [4711] does not exist."},
    {"canManageLibrary", [](Askers& a, auto d, auto id) { return a.of(a.check.canManageLibrary(kHal, d, id), a.check); },
     1, 4711},
    {"canManageMediaAgent",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageMediaAgent(kHal, d, id), a.check); }, 100, 999,
     "MediaAgent [999] does not exist."},
    {"canManageClient", [](Askers& a, auto d, auto id) { return a.of(a.check.canManageClient(kHal, d, id), a.check); },
     100, 999, "Client [999] does not exist."},
    {"canManageMediaAgentForSP",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageMediaAgentForSP(kHal, d, id) == 1, a.check); }, 30,
     99},
    {"userHasRight",
     [](Askers& a, auto d, auto id) {
       return a.of(a.check.userHasRight(kHal, kRightManage, false, kEntityMediaAgent, id, 0, 0, 0, 0, 0, 0, d, true),
                   a.check);
     },
     100, 999},
    {"canManageCentore", [](Askers& a, auto d, auto) { return a.of(a.check.canManageCentore(kHal, d), a.check); }, 0,
     0},
    {"canManageHaulMarkPolicy",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageHaulMarkPolicy(kHal, d, id), a.check); }, 5, 55,
     "Media movement policy [55] does not exist."},
    {"canManageHaulMarkLocation",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageHaulMarkLocation(kHal, d, id), a.check); }, 6, 66,
     "Export location [66] does not exist."},
    {"canManageHaulMarkContainer",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageHaulMarkContainer(kHal, d, id), a.check); }, 3, 33,
     "Container [33] does not exist."},
    {"canManageHaulMarkLibrary",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageHaulMarkLibrary(kHal, d, id), a.check); }, 1, 4711},
    {"canManageHaulMarkShelf",
     [](Askers& a, auto d, auto id) { return a.of(a.check.canManageHaulMarkShelf(kHal, d, id), a.check); }, 20, 4711},
    {"canSeeAll", [](Askers& a, auto d, auto) { return a.of(a.visibility.canSeeAll(kHal, d), a.visibility); }, 0, 0},
    {"canUserSeeNonRUvNode",
     [](Askers& a, auto d, auto id) -> std::optional<std::string> {
       unsigned long long bits1 = 0, bits2 = 0;
       if (a.visibility.canUserSeeNonRUvNode(kHal, bits1, bits2, d, kEntityLibrary, id) == 1) return std::nullopt;
       // A list filter: the node is left out; its text is the plain refusal.
       return d == kForeign ? foreign(kForeign) : std::string(a.visibility.getResponseString());
     },
     1, 4711},
    // The library functions of EvMediaMgr inherit the rule (the media agent
    // rule's questions included).
    {"canAdminLibraryMA",
     [](Askers& a, auto d, auto id) {
       return a.ofLibraryFunction(a.mgr.canAdminLibraryMA(kHal, d, id, 0, 0, a.refusal));
     },
     1, 4711, "Library [4711] does not exist."},
    {"canManageLibraryMA",
     [](Askers& a, auto d, auto id) {
       return a.ofLibraryFunction(a.mgr.canManageLibraryMA(kHal, d, id, 0, 0, a.refusal));
     },
     1, 4711},
    // The media agent rule: the media agent named or the library (library 1
    // with media agent 100 kept here; library 4711 with media agent 999 not).
    {"canManageMAForLib",
     [](Askers& a, auto d, auto id) {
       return a.ofLibraryFunction(a.mgr.canManageMAForLib(kHal, d, id, id == 1 ? 100 : 999, 0, a.refusal));
     },
     1, 4711},
};

INSTANTIATE_TEST_SUITE_P(Questions, DomainRule, testing::ValuesIn(kDomainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// EvSecurityNew takes no domain: it asks about the local one, and refuses a
// media agent that is not kept here whatever the user holds.
TEST_F(SecurityCheck, SecurityNewRefusesAMediaAgentNotKeptHere) {
  mm::test::RightsDb rights(db);
  rights.addUser(kHal, "hal");
  rights.grant(kPrincipalUser, kHal, kRightDedupOperations, kEntityMediaAgent, 0);
  rights.grant(kPrincipalUser, kHal, kRightDedupOperations, kEntityMediaAgent, 0, kForeign);
  rights.addClient(100);
  for (const auto& [id, expected] : {std::pair{100, true}, std::pair{999, false}}) {
    EvSecurityNew checker(nullptr, 0);
    bool allowed = !expected;
    EXPECT_EQ(checker.hasPermissionForUserOnEntity(allowed, kRightDedupOperations, kHal,
                                                   EvSecurityNew::kTypeMediaAgent, id, 0, 0, 0, 0, 0, 0, 0, 0),
              0);
    EXPECT_EQ(allowed, expected) << id;
  }
}

}  // namespace
