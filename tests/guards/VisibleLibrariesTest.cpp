// The view SecVisibleLibraries, which the list bodies filter by: it holds a
// (user, library) pair exactly when the rights checks grant the user a right
// on the library, and every library for the administrator of the host
// setting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "RightsFixture.h"
#include "platform/db/Database.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/EvVisibilityCheck.h"
#include "platform/security/SecurityRights.h"

namespace {

using mm::security::kAdministratorSetting;
using Pairs = std::set<std::pair<long long, long long>>;

class VisibleLibraries : public mm::test::DbTest {
 protected:
  void SetUp() override {
    mm::test::RightsDb(db).populate();
    for (long long id : kLibraries) db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", "lib" + std::to_string(id)}});
  }

  Pairs view() {
    Pairs pairs;
    for (const auto& row : db.rows("SELECT UserId, LibraryId FROM SecVisibleLibraries")) {
      pairs.emplace(mm::db::asInt(row[0]), mm::db::asInt(row[1]));
    }
    return pairs;
  }

  static constexpr long long kLibraries[] = {7, 8, 9};
  static constexpr unsigned long kUsers[] = {0, mm::test::kAlice, mm::test::kBob, mm::test::kCarol,
                                             mm::test::kDave, mm::test::kErin, mm::test::kFrank, 42};
};

// Library 8 is Alice's only in domain 5, library 7 is hers, Carol's (a
// disabled user) and group 11's (disabled); Bob holds every library of the
// domain; Dave's group holds media agents, not libraries.
TEST_F(VisibleLibraries, HoldsWhatTheRightsChecksGrant) {
  Pairs granted;
  EvSecurityCheck check(0);
  for (unsigned long user : kUsers) {
    for (long long library : kLibraries) {
      if (check.canAdminLibrary(user, 0, library) || check.canManageLibrary(user, 0, library)) {
        granted.emplace(user, library);
      }
    }
  }
  EXPECT_EQ(granted, (Pairs{{1, 7}, {2, 7}, {2, 8}, {2, 9}}));
  EXPECT_EQ(view(), granted);
}

TEST_F(VisibleLibraries, TheAdministratorSeesEveryLibraryAndSettingZeroNamesNobody) {
  db.exec("DELETE FROM SecEntityRights");
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, "42"), 0);  // not even a SecUsers row
  EXPECT_EQ(view(), (Pairs{{42, 7}, {42, 8}, {42, 9}}));
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, "0"), 0);
  EXPECT_EQ(view(), Pairs{});
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, "-3"), 0);
  EXPECT_EQ(view(), Pairs{});
}

// A right named twice (own and through a group, by id and for the domain)
// still gives one row.
TEST_F(VisibleLibraries, OneRowPerUserAndLibrary) {
  mm::test::RightsDb rights(db);
  rights.addGroup(12, "librarians", true, mm::test::kAlice);
  rights.grant(mm::security::kPrincipalGroup, 12, mm::security::kRightManage, mm::security::kEntityLibrary, 7);
  rights.grant(mm::security::kPrincipalUser, mm::test::kAlice, mm::security::kRightManage,
               mm::security::kEntityLibrary, 0);
  EXPECT_EQ(db.rows("SELECT LibraryId FROM SecVisibleLibraries WHERE UserId = 1 ORDER BY LibraryId").size(), 3u);
}

// A library as a node of a filtered list: seen exactly as the view has it,
// with the user's rights on it as bits in both sets; another domain, another
// entity code, an unseen library or an unreadable view answer 0, no bits.
TEST_F(VisibleLibraries, NodeVisibilityCarriesTheRightsAsBits) {
  struct Case {
    unsigned long user;
    unsigned long domain;
    int entityCode;
    unsigned long library;
    int seen;
    unsigned long long bits;
  };
  const unsigned long long manage = 1ull << mm::security::kRightManage;
  const unsigned long long administer = 1ull << mm::security::kRightAdminister;
  const Case cases[] = {
      {mm::test::kAlice, 0, mm::security::kEntityLibrary, 7, 1, administer},
      {mm::test::kAlice, 2, mm::security::kEntityLibrary, 7, 1, administer},
      {mm::test::kAlice, 5, mm::security::kEntityLibrary, 7, 0, 0},
      {mm::test::kAlice, 0, mm::security::kEntityLibrary, 8, 0, 0},
      {mm::test::kAlice, 0, mm::security::kEntityMediaAgent, 7, 0, 0},
      {mm::test::kBob, 0, mm::security::kEntityLibrary, 9, 1, manage},
      {mm::test::kFrank, 0, mm::security::kEntityLibrary, 7, 0, 0},
  };
  EvVisibilityCheck check(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "user " << c.user << ", domain " << c.domain << ", library " << c.library);
    unsigned long long bits1 = 99;
    unsigned long long bits2 = 99;
    EXPECT_EQ(check.canUserSeeNonRUvNode(c.user, bits1, bits2, c.domain, c.entityCode, c.library), c.seen);
    EXPECT_EQ(bits1, c.bits);
    EXPECT_EQ(bits2, c.bits);
  }
  db.exec("DROP VIEW SecLibraryCapabilities");
  EvVisibilityCheck broken(0);
  unsigned long long bits1 = 99;
  unsigned long long bits2 = 99;
  EXPECT_EQ(broken.canUserSeeNonRUvNode(mm::test::kAlice, bits1, bits2, 0, mm::security::kEntityLibrary, 7), 0);
  EXPECT_EQ(bits1, 0u);
  EXPECT_NE(std::string(broken.getResponseString()), "");
}

}  // namespace
