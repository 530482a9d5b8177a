// The rights checks: which questions are answered yes, the refusal texts,
// failing closed, and the transactions the checks hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RightsFixture.h"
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

class RightsCheck : public mm::test::DbTest, public testing::WithParamInterface<RightCase> {
 protected:
  void SetUp() override { mm::test::RightsDb(db).populate(); }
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
    {"OtherDomainRight", [](auto& k) { return k.canManageLibrary(kAlice, 5, 8); }, true, ""},
    {"OtherDomainRightNotLocal", [](auto& k) { return k.canManageLibrary(kAlice, 0, 8); }, false,
     "User [1] does not have the right to manage library [8]."},
    {"DomainScopeRowGrantsEveryLibrary", [](auto& k) { return k.canManageLibrary(kBob, 0, 4711); }, true, ""},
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
     "User [1] does not have the right to manage the storage configuration of the central server."},
    {"NoRightsAtAll", [](auto& k) { return k.canManageMediaAgent(kFrank, 0, 100); }, false,
     "User [6] does not have the right to manage MediaAgent [100]."},
};

INSTANTIATE_TEST_SUITE_P(Cases, RightsCheck, testing::ValuesIn(kRightCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SecurityCheck = mm::test::DbTest;

TEST_F(SecurityCheck, AdministratorComesFromTheHostSettingOnly) {
  mm::test::RightsDb(db).populate();
  {
    EvSecurityCheck check(0);
    EXPECT_FALSE(check.canAdminLibrary(kFrank, 0, 7));
    EXPECT_FALSE(check.canManageCentore(kFrank, 0));
  }
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, std::to_string(kFrank)), 0);
  EvSecurityCheck check(0);
  EXPECT_TRUE(check.canAdminLibrary(kFrank, 0, 7));
  EXPECT_TRUE(check.canManageMediaAgent(kFrank, 0, 0));
  EXPECT_TRUE(check.canManageCentore(kFrank, 3));
  EXPECT_FALSE(check.canAdminLibrary(kBob, 0, 7));
}

TEST_F(SecurityCheck, DatabaseErrorAnswersNo) {
  mm::test::RightsDb(db).populate();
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
  mm::test::RightsDb rights(db);
  rights.populate();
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

}  // namespace
