// How a name names an export location in the one place of export
// locations (mm::request::ExportLocations::byName): the location whose
// stored name is the name as given first, else the first by id whose name
// compares equal without regard to case; spaces are part of the name.  The
// right is asked of the location the name names, so a user who manages
// "vault" alone is admitted for "vault" and refused for "Vault", even
// though the two names differ only in case (a database may hold both from
// before names were kept apart without regard to case).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"
#include "support/CaseNames.h"
#include "support/TestDb.h"

namespace {

using mm::test::TestDb;

constexpr int kUser = 7;
constexpr int kUpper = 1;  // "Vault"
constexpr int kLower = 2;  // "vault": the one the user manages

struct Case {
  const char* name;
  const char* locationName;
  int id;                // the location named; 0: none
  std::string refusal;   // empty: admitted
};

MM_PRINTS_CASE_NAME(Case)

const std::string kRefusedUpper =
    "User [7] does not have the required right on entity [" + std::to_string(kUpper) + "].";

const Case kCases[] = {
    {"the exact name of the location the user manages", "vault", kLower, ""},
    {"the exact name of the other location, the same letters in another case", "Vault", kUpper, kRefusedUpper},
    {"no exact name: the first by id that compares equal", "VAULT", kUpper, kRefusedUpper},
    {"surrounding spaces name no location", " vault ", 0, ""},
    {"an empty name names none", "", 0, ""},
};

class ExportLocationsByName : public testing::TestWithParam<Case> {};

TEST_P(ExportLocationsByName, TheRightIsAskedOfTheLocationTheNameNames) {
  const Case& c = GetParam();
  TestDb db;
  db.insert("SecUsers", {{"UserId", kUser}, {"UserName", std::string("vault keeper")}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kUser},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityExportLocation}, {"EntityId", kLower},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  // Rows written as an older database holds them: the two names differ in
  // case alone.
  db.insert("MMExportLocation", {{"ExportLocationId", kUpper}, {"ExportLocation", std::string("Vault")}, {"Type", 1}});
  db.insert("MMExportLocation", {{"ExportLocationId", kLower}, {"ExportLocation", std::string("vault")}, {"Type", 1}});
  EvMediaMgr mgr;
  MessageInfo info;
  info.userId = kUser;
  EvMediaMgr::RequestScope scope(mgr, info);
  const mm::request::Identity who = mgr.identity();
  EvSecurityCheck check(who.sequence);
  mm::request::ExportLocations locations(check, who, static_cast<long>(check.getLocalDomionId()));
  int id = -1;
  const mm::request::Refusal refused = locations.byName(c.locationName, id);
  EXPECT_EQ(id, c.id);
  EXPECT_EQ(refused.text(), c.refusal);
  EXPECT_EQ(static_cast<bool>(refused), !c.refusal.empty());
}

INSTANTIATE_TEST_SUITE_P(Names, ExportLocationsByName, testing::ValuesIn(kCases), mm::test::CaseName());

}  // namespace
