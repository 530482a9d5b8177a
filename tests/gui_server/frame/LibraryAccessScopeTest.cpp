// LibraryAccessScope on the library control fixture: what a guard admits
// and what check() says of each kind of entity, one table; its passes and
// checked entities asked again by the frame once the request transaction
// ended.  A new kind of
// entity adds its rows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libraries/LibraryControlFixture.h"
#include "support/CaseNames.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/FaultHook.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::TestDb;
using namespace mm::test::librarycontrol;
using Target = LibraryAccessScope::Target;

struct Case {
  const char* name;
  int user;
  long guardedLibrary;  // the guard runs on it; -1: no guard runs
  Target kind;
  long id;
  std::string refusal;  // the refusal's text
  bool allowed = false;
};

MM_PRINTS_CASE_NAME(Case)

std::string noRight(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to administer library [" +
         std::to_string(library) + "].";
}
// The entity as the catalogue text shows it: the number as given.
std::string noEntity(int user, long entity) {
  return "User [" + std::to_string(user) + "] does not have the required right on entity [" +
         std::to_string(entity) + "].";
}
// An entity outside the library the request was admitted for.
std::string elsewhere(long entity, int asked, int holder) {
  return "Entity [" + std::to_string(entity) + "] is not part of library [" + std::to_string(asked) +
         "]: it belongs to library [" + std::to_string(holder) + "].";
}

const Case kCases[] = {
    {"library in scope", kOperator, 1, Target::Library, 1, "", true},
    {"library out of scope", kOperator, 1, Target::Library, 2, elsewhere(2, 1, 2)},
    {"library 0", kOperator, 1, Target::Library, 0, noEntity(kOperator, 0)},
    {"library without a row", kOperator, 1, Target::Library, 99, noEntity(kOperator, 99)},
    {"negative id", kOperator, 1, Target::Library, -1, noEntity(kOperator, -1)},
    {"drive pool in scope", kOperator, 1, Target::DrivePool, 1, "", true},
    {"drive pool out of scope", kOperator, 1, Target::DrivePool, 2, elsewhere(2, 1, 2)},
    {"drive pool without a row", kOperator, 1, Target::DrivePool, 99, noEntity(kOperator, 99)},
    {"device controller out of scope", kOperator, 1, Target::DeviceController, 9, elsewhere(9, 1, 2)},
    {"device controller in scope", kDiskOperator, 2, Target::DeviceController, 9, "", true},
    {"mount path out of scope", kOperator, 1, Target::MountPath, 5, elsewhere(5, 1, 2)},
    {"mount path in scope", kDiskOperator, 2, Target::MountPath, 6, "", true},
    {"library controller in scope", kOperator, 1, Target::LibraryController, 3, "", true},
    {"library controller out of scope", kOperator, 1, Target::LibraryController, 8, elsewhere(8, 1, 2)},
    {"library controller 0", kOperator, 1, Target::LibraryController, 0, noEntity(kOperator, 0)},
    {"the whole domain covers every library", kDomainAdmin, 0, Target::Library, 2, "", true},
    {"the whole domain covers no library without a row", kDomainAdmin, 0, Target::Library, 99,
     noEntity(kDomainAdmin, 99)},
    {"the whole domain covers no controller 0", kDomainAdmin, 0, Target::LibraryController, 0,
     noEntity(kDomainAdmin, 0)},
    {"drive in scope", kOperator, 1, Target::Drive, 31, "", true},
    {"drive of another library", kOperator, 1, Target::Drive, 32, elsewhere(32, 1, 2)},
    {"drive without a row", kOperator, 1, Target::Drive, 39, noEntity(kOperator, 39)},
    {"master drive pool in scope", kOperator, 1, Target::MasterDrivePool, 1, "", true},
    {"master drive pool of another library", kOperator, 1, Target::MasterDrivePool, 2, elsewhere(2, 1, 2)},
    {"device in scope", kDiskOperator, 2, Target::Device, 7, "", true},
    {"device of another library", kOperator, 1, Target::Device, 7, elsewhere(7, 1, 2)},
    {"device on no mount path", kDomainAdmin, 0, Target::Device, 8, noEntity(kDomainAdmin, 8)},
    {"medium in scope", kOperator, 1, Target::Media, 21, "", true},
    {"medium of another library", kOperator, 1, Target::Media, 23, "Medium [23] is not in library [1]: it is in library [2]."},
    {"medium in no library", kOperator, 1, Target::Media, 24, noRight(kOperator, 0)},
    {"medium in no library, the whole domain", kDomainAdmin, 0, Target::Media, 24, "", true},
    {"spare group in scope", kOperator, 1, Target::SpareGroup, 41, "", true},
    {"spare group of another library", kOperator, 1, Target::SpareGroup, 42,
     "Spare group [42] is not a group of library [1]: it belongs to library [2]."},
    {"spare group without a row", kOperator, 1, Target::SpareGroup, 49, noEntity(kOperator, 49)},
    // Outside the library the request was admitted for: said so, also to a
    // user who holds the right there (it was never asked); an entity that
    // lies in that library and another one needs the right on the other.
    {"drive of another library, to the administrator of every library", kDomainAdmin, 1, Target::Drive, 32,
     elsewhere(32, 1, 2)},
    {"pattern of groups of the library and of another", kOperator, 1, Target::BarcodePattern, 51,
     noRight(kOperator, 2)},
    {"no guard ran: refused without a text", kOperator, -1, Target::Library, 1, ""},
    {"the last guard refused: its text", kViewer, 1, Target::Library, 1, noRight(kViewer, 1)},
};

class Scope : public testing::TestWithParam<Case> {};

// Beside the fixture: drives 31 (master pool 1, library 1) and 32 (master
// pool 2, library 2); device 8 on no mount path; media 23 (library 2) and
// 24 (in no library); spare groups 41 (library 1) and 42 (library 2);
// barcode patterns 50 (used by group 41), 51 (groups 41 and 42) and 52
// (no group).
void addEntityRows(TestDb& db) {
  db.insert("MMDrive", {{"DriveId", 31}, {"MasterPoolId", 1}});
  db.insert("MMDrive", {{"DriveId", 32}, {"MasterPoolId", 2}});
  db.insert("MMDevice", {{"DeviceId", 8}, {"DeviceName", std::string("/dev/disk8")}});
  db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("B3")}, {"LibraryId", 2}});
  db.insert("MMMedia", {{"MediaId", 24}, {"BarCode", std::string("B4")}, {"LibraryId", 0}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 41}, {"LibraryId", 1}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 42}, {"LibraryId", 2}});
  for (int pattern : {50, 51, 52})
    db.insert("MMBarCodePatterns", {{"PatternId", pattern}, {"PatternName", "P" + std::to_string(pattern)}});
  for (const auto& [group, pattern] : {std::pair{41, 50}, std::pair{41, 51}, std::pair{42, 51}})
    db.insert("MMSpareGroupToPatterns", {{"spareGroupId", group}, {"PatternId", pattern}});
}

// A request of USER under way on the fixture, its scope still empty.
struct ScopedRequest {
  explicit ScopedRequest(int user) {
    addFixture(db);
    addEntityRows(db);
    info.userId = user;
    request = std::make_unique<EvMediaMgr::RequestScope>(mgr, info);
    who = mgr.identity();
  }
  // Runs the guard on LIBRARYID; its result.
  bool guard(long libraryId) { return !scope.guard(mgr, who, alert, 0, libraryId); }

  TestDb db;
  EvMediaMgr mgr;
  MessageInfo info;
  std::unique_ptr<EvMediaMgr::RequestScope> request;
  mm::request::Identity who;
  LibraryAccessScope scope;
  EvAlertEx alert;
};

TEST_P(Scope, Check) {
  const Case& c = GetParam();
  ScopedRequest r(c.user);
  LibraryAccessScope& scope = r.scope;
  const mm::request::Identity& who = r.who;
  if (c.guardedLibrary >= 0) r.guard(c.guardedLibrary);
  const mm::request::Refusal refused = scope.check(c.kind, c.id, who);
  EXPECT_EQ(!refused, c.allowed);
  EXPECT_EQ(refused.text(), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, Scope, testing::ValuesIn(kCases), mm::test::CaseName());

// checkWithin and checkWithinOrFree: the entity must lie in the library
// asked about alone, even when the scope covers the other library too; the
// refusal says which library holds it.  OrFree also passes an entity that
// no library holds yet.
struct WithinCase {
  const char* name;
  int user;
  long guardedLibrary;
  Target kind;
  long id;
  long library;  // the library the entity must lie in
  bool orFree;
  std::string refusal;
  bool allowed = false;
};

MM_PRINTS_CASE_NAME(WithinCase)

const std::string kGroup42 = "Spare group [42] is not a group of library [1]: it belongs to library [2].";
const std::string kPattern51 = "Barcode pattern [51] is used by a spare group of another library, library [1].";

const WithinCase kWithinCases[] = {
    {"spare group of the library", kOperator, 1, Target::SpareGroup, 41, 1, false, "", true},
    {"spare group of another library the scope covers", kDomainAdmin, 0, Target::SpareGroup, 42, 1, false, kGroup42},
    {"spare group of another library, or free", kDomainAdmin, 0, Target::SpareGroup, 42, 1, true, kGroup42},
    {"medium of another library the scope covers", kDomainAdmin, 0, Target::Media, 23, 1, false,
     "Medium [23] is not in library [1]: it is in library [2]."},
    {"drive of another library the scope covers", kDomainAdmin, 0, Target::Drive, 32, 1, false,
     "Entity [32] is not part of library [1]: it belongs to library [2]."},
    {"pattern of the library's groups alone", kOperator, 1, Target::BarcodePattern, 50, 1, false, "", true},
    {"pattern a group of another library uses too", kDomainAdmin, 0, Target::BarcodePattern, 51, 2, false, kPattern51},
    {"pattern a group of another library uses too, or free", kDomainAdmin, 0, Target::BarcodePattern, 51, 2, true,
     kPattern51},
    {"pattern no group uses", kOperator, 1, Target::BarcodePattern, 52, 1, false, noEntity(kOperator, 52)},
    {"pattern no group uses, or free", kOperator, 1, Target::BarcodePattern, 52, 1, true, "", true},
    {"pattern no group uses, or free, after a refused guard", kViewer, 1, Target::BarcodePattern, 52, 1, true,
     noRight(kViewer, 1)},
    {"pattern 0, or free", kOperator, 1, Target::BarcodePattern, 0, 1, true, noEntity(kOperator, 0)},
    {"spare group of the library, not covered", kOperator, 1, Target::SpareGroup, 42, 2, false, noRight(kOperator, 2)},
};

class Within : public testing::TestWithParam<WithinCase> {};

TEST_P(Within, Check) {
  const WithinCase& c = GetParam();
  ScopedRequest r(c.user);
  if (c.guardedLibrary >= 0) r.guard(c.guardedLibrary);
  const mm::request::Refusal refused = c.orFree ? r.scope.checkWithinOrFree(c.kind, c.id, c.library, r.who)
                                                : r.scope.checkWithin(c.kind, c.id, c.library, r.who);
  EXPECT_EQ(!refused, c.allowed);
  EXPECT_EQ(refused.text(), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, Within, testing::ValuesIn(kWithinCases), mm::test::CaseName());

// A library read that fails stops the change, whatever the kind: as the
// database's failure, never as a right the user lacks or an entity that is
// not there.
TEST(ScopeRead, AFailedReadFailsTheChange) {
  ScopedRequest r(kDomainAdmin);
  LibraryAccessScope& scope = r.scope;
  const mm::request::Identity& who = r.who;
  ASSERT_TRUE(r.guard(0));
  for (const auto& [kind, id] : {std::pair{Target::Drive, 31L}, {Target::MasterDrivePool, 1L}, {Target::Device, 7L},
                                 {Target::Media, 21L}, {Target::SpareGroup, 41L}}) {
    ASSERT_FALSE(scope.check(kind, id, who)) << id;
    mm::log::Capture log;
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
    const mm::request::Refusal failed = scope.check(kind, id, who);
    EXPECT_TRUE(failed.failed()) << id;
    EXPECT_EQ(failed.text(), "The information could not be read from or written to the database.");
    EXPECT_EQ(log.count(mm::log::Level::Error, "MMEntityLibraryDB::getLibraries"), 1) << id;
    mm::db::fault::clearFaults();
  }
}

// The management guard on the library an entity is stored in, whatever
// library the request named: a library not covered yet is asked, an entity
// without a row is refused.
TEST(ScopeManage, AdmitManageOfAsksTheStoredLibrary) {
  ScopedRequest r(kOperator);
  r.db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", int{kOperator}},
                                  {"RightId", mm::security::kRightManage},
                                  {"EntityCode", mm::security::kEntityLibrary},
                                  {"EntityId", 1},
                                  {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  EXPECT_FALSE(r.scope.admitManageOf(r.mgr, r.who, 0, Target::Media, 21));
  EXPECT_EQ(r.scope.admitManageOf(r.mgr, r.who, 0, Target::Media, 23).text(),
            "User [1] does not have the right to manage library [2].");
  EXPECT_EQ(r.scope.admitManageOf(r.mgr, r.who, 0, Target::Media, 99).text(), noEntity(kOperator, 99));
}

// A pass holds for the turn it was asked in.  Once the request transaction
// ended (an outside call: another writer may commit before the request goes
// on), the frame asks every right behind a pass again, and the right on
// each checked entity where it lies now, when the request takes the turn
// back: a right another writer revoked there, or an entity it moved to a
// library the user may not use (that library's refusal), stops the
// request at its next statement (no write and no acting call goes after
// it), and rightsWithdrawn() says why; an entity another writer removed
// ends it as a failure.  A right and a place that stayed still cover, and
// so does an entity the request moved or removed itself, or that another
// writer moved to a library the user may use.
struct AgainCase {
  const char* name;
  int user;
  long guardedLibrary;  // 0: the domain guard
  std::vector<std::string> atCall;  // committed by another writer at the call (?1 the user)
  Target kind;
  long id;
  std::string withdrawn;  // "": the check after the call passes
  bool within = false;    // asked with checkWithin the guarded library
  const char* own = "";   // the request's own change before the call
  bool failure = false;   // the stop is a failure, not a refusal
  // The scope's own check passes again after the call (an entity moved out
  // of the libraries the scope admitted is refused there, by the area).
  bool checkPassesAgain = true;
};

MM_PRINTS_CASE_NAME(AgainCase)

constexpr const char* kRevoke = "DELETE FROM SecEntityRights WHERE PrincipalId = ?1";
constexpr const char* kDriveMoved = "UPDATE MMDrive SET MasterPoolId = 2 WHERE DriveId = 31 AND ?1 > 0";
constexpr const char* kDriveRemoved = "DELETE FROM MMDrive WHERE DriveId = 31 AND ?1 > 0";
// The user's right on library 1 given on library 2 too.
constexpr const char* kRightOnLibrary2 =
    "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
    "SELECT PrincipalType, PrincipalId, RightId, EntityCode, 2, DomainId FROM SecEntityRights "
    "WHERE PrincipalId = ?1 AND EntityId = 1";
const std::string kDriveGone = "Entity [31] was removed by another request meanwhile: nothing more was done.";

const AgainCase kAgainCases[] = {
    {"a library right kept across the call", kOperator, 1, {}, Target::Drive, 31, ""},
    {"a library right revoked at the call", kOperator, 1, {kRevoke}, Target::Drive, 31, noRight(kOperator, 1)},
    {"a library right revoked at the call, within the library", kOperator, 1, {kRevoke}, Target::SpareGroup, 41,
     noRight(kOperator, 1), true},
    {"the domain's right kept across the call", kDomainAdmin, 0, {}, Target::Library, 2, ""},
    {"the domain's right revoked at the call", kDomainAdmin, 0, {kRevoke}, Target::Library, 2,
     noRight(kDomainAdmin, 0)},
    {"a checked drive moved at the call to a library the user may not use", kOperator, 1, {kDriveMoved},
     Target::Drive, 31, noRight(kOperator, 2)},
    {"a checked drive moved at the call to a library the user may use", kOperator, 1,
     {kRightOnLibrary2, kDriveMoved}, Target::Drive, 31, "", false, "", false, false},
    {"a checked drive moved under the domain's right", kDomainAdmin, 0, {kDriveMoved}, Target::Drive, 31, ""},
    {"a checked drive removed at the call", kOperator, 1, {kDriveRemoved}, Target::Drive, 31, kDriveGone, false, "",
     true},
    {"a checked drive removed at the call, under the domain's right", kDomainAdmin, 0, {kDriveRemoved},
     Target::Drive, 31, kDriveGone, false, "", true},
    {"a checked drive the request moved itself to a library the user may not use", kOperator, 1, {}, Target::Drive,
     31, "", false, "UPDATE MMDrive SET MasterPoolId = 2 WHERE DriveId = 31", false, false},
    {"a checked drive the request removed itself", kOperator, 1, {}, Target::Drive, 31, "", false,
     "DELETE FROM MMDrive WHERE DriveId = 31", false, false},
};

class ScopeAfterACall : public testing::TestWithParam<AgainCase> {};

TEST_P(ScopeAfterACall, TheFrameAsksItsPassesAgain) {
  const AgainCase& c = GetParam();
  ScopedRequest r(c.user);
  mm::db::RequestTranScope tran(mm::db::RequestAccess::Writes);
  ASSERT_TRUE(c.guardedLibrary == 0 ? !r.scope.guardDomain(r.mgr, r.who) : r.guard(c.guardedLibrary));
  auto check = [&] {
    return c.within ? r.scope.checkWithin(c.kind, c.id, c.guardedLibrary, r.who) : r.scope.check(c.kind, c.id, r.who);
  };
  ASSERT_FALSE(check());
  if (*c.own != '\0') {
    ASSERT_EQ(mm::db::execSql(mm::db::DbFile::Main, c.own).code, mm::db::kOk);
  }
  std::string error;
  ASSERT_EQ(mm::db::beforeOutsideCall(false, mm::db::CallKind::Acts, error), mm::db::OutsideCall::Go) << error;
  std::thread([&c] {
    for (const std::string& sql : c.atCall)
      EXPECT_EQ(mm::db::execSql(mm::db::DbFile::Main, sql, {int64_t{c.user}}).code, mm::db::kOk) << sql;
  }).join();
  // The request's next statement takes the turn back.
  ASSERT_EQ(mm::db::execSql(mm::db::DbFile::Main, "SELECT 1").code, mm::db::kOk);
  EXPECT_EQ(mm::db::rightsWithdrawn(), c.withdrawn);
  EXPECT_EQ(mm::db::stoppedAsFailure(), c.failure);
  if (c.withdrawn.empty()) {
    if (c.checkPassesAgain) {
      const mm::request::Refusal refused = check();
      EXPECT_FALSE(refused) << refused.text();
    }
  } else {
    // Stopped: no write and no call that acts goes any more; one that
    // takes back what the request did still goes.
    EXPECT_EQ(mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMDrive SET MasterPoolId = MasterPoolId").code,
              mm::db::kErrRightsWithdrawn);
    EXPECT_EQ(mm::db::beforeOutsideCall(false, mm::db::CallKind::Acts, error), mm::db::OutsideCall::Withdrawn);
    EXPECT_EQ(error, c.withdrawn);
    EXPECT_EQ(mm::db::beforeOutsideCall(false, mm::db::CallKind::Informs, error), mm::db::OutsideCall::Go);
  }
  EXPECT_EQ(tran.finish(false, error), 0) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScopeAfterACall, testing::ValuesIn(kAgainCases), mm::test::CaseName());

TEST(ScopeMarks, EachGuardReplacesTheMarksAndEveryPassStaysCovered) {
  ScopedRequest r(kOperator);
  LibraryAccessScope& scope = r.scope;
  const mm::request::Identity& who = r.who;
  EXPECT_FALSE(scope.checked());
  EXPECT_TRUE(r.guard(1));
  EXPECT_TRUE(scope.checked() && scope.granted());
  EXPECT_FALSE(r.guard(2));
  EXPECT_FALSE(scope.granted());
  EXPECT_EQ(scope.refusal().text(), noRight(kOperator, 2));
  r.guard(1);
  EXPECT_FALSE(scope.check(Target::DrivePool, 1, who));
  EXPECT_EQ(scope.check(Target::DrivePool, 2, who).text(), elsewhere(2, 1, 2));
}

}  // namespace
