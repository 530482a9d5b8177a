// The rights of the library control request, one table: every change needs
// the administer right on the library it changes (its guard passed in the
// local domain), asked where the change is made.  Each request below is
// refused: it leaves no row of the main file, no audit record and no
// outside call, only the refusal alert of the refusal that ends it (a
// library guard's that refused before a refusal ends the request, or the
// export through media movement's own).  Every
// library hardware call is configured to answer success, so a missing check
// would show as a call and a success reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "support/CaseNames.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/effects/Effects.h"

namespace {

using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;

// The administrator (the host setting names him).
constexpr int kAdministrator = 8;
// Administers, and moves the media of, every library of domain 7 only.
constexpr int kRemoteAdmin = 5;
// Administers library 1 and holds the media movement right on it.
constexpr int kMover = 6;
// Administers libraries 1 and 2 and manages library 1 only.
constexpr int kManager = 7;

const std::string kRefused = "The user does not have the rights to perform this operation. ";

std::string noLibraryRight(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to administer library [" +
         std::to_string(library) + "].";
}
std::string noMovementRight(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to move the media of library [" +
         std::to_string(library) + "].";
}
std::string noManageRight(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to manage library [" + std::to_string(library) +
         "].";
}
std::string notShelf(int user, int library) {
  return "User [" + std::to_string(user) + "] is refused: library [" + std::to_string(library) +
         "] is not a shelf library.";
}
// A spare group, medium or barcode pattern that another library holds.
std::string groupElsewhere(int group, int library, int holder) {
  return "Spare group [" + std::to_string(group) + "] is not a group of library [" + std::to_string(library) +
         "]: it belongs to library [" + std::to_string(holder) + "].";
}
std::string mediumElsewhere(int medium, int library, int holder) {
  return "Medium [" + std::to_string(medium) + "] is not in library [" + std::to_string(library) +
         "]: it is in library [" + std::to_string(holder) + "].";
}
std::string patternElsewhere(int pattern, int holder) {
  return "Barcode pattern [" + std::to_string(pattern) + "] is used by a spare group of another library, library [" +
         std::to_string(holder) + "].";
}
// An entity outside the library the request was admitted for.
std::string elsewhere(int entity, int library, int holder) {
  return "Entity [" + std::to_string(entity) + "] is not part of library [" + std::to_string(library) +
         "]: it belongs to library [" + std::to_string(holder) + "].";
}
std::string noEntity(int user, long long entity) {
  return "User [" + std::to_string(user) + "] does not have the required right on entity [" + std::to_string(entity) +
         "].";
}
// The add right of export location control refused: every location, else
// every library.
std::string kNoAddRight(int user) { return noEntity(user, 0) + " " + noLibraryRight(user, 0); }
const std::string kForeignDomain =
    "Domain [7] is not the domain of this central server: none of its entities is changed here.";
std::string alert(int user, const std::string& text) { return "2001/12/" + std::to_string(user) + ": " + text; }

struct Case {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::string reply;
  std::vector<std::string> alerts = {};
};

MM_PRINTS_CASE_NAME(Case)

const Element kLibrary1 = i32(4108, 1);
const Element kLibrary2 = i32(4108, 2);
// A guard that passes for library 1 after the library id value became 2.
const std::vector<Element> kValue2Scope1 = {kLibrary2, idText(2049, 1, "TapeLib1")};
const Element kVault = {4118, std::string("Vault") + '\0'};

std::vector<Element> with(std::vector<Element> first, const std::vector<Element>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::vector<Case> cases() {
  const std::string guard2 = alert(kOperator, noLibraryRight(kOperator, 2));
  return {
      {"no right at all", kViewer, {kLibrary1, op(86)}, "86 0 " + kRefused + noLibraryRight(kViewer, 1),
       {alert(kViewer, noLibraryRight(kViewer, 1))}},
      // Changes of a library other than the ones whose guard passed.
      {"9152 on another library", kOperator, with(kValue2Scope1, {i32(9152, 70)}),
       "15 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"9153 on another library", kOperator, with(kValue2Scope1, {i32(9153, 5)}),
       "15 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"8149 on another library", kOperator, with(kValue2Scope1, {{8149, words({0, 3}) + "CAP-2" + '\0'}}),
       "15 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"8118 renames a drive pool of another library", kOperator,
       {kLibrary1, idText(8061, 2, "pool X"), i32(8118, 0)}, "15 0 " + kRefused + elsewhere(2, 1, 2)},
      {"73 on a controller of another library", kOperator,
       {kLibrary1, i32(8081, 1), idText(8215, 8, "lcp8"), i32(8349, 1), op(73)},
       "73 0 " + kRefused + elsewhere(8, 1, 2)},
      {"86 on another library", kOperator, with(kValue2Scope1, {op(86)}),
       "86 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"87 on another library", kOperator, with(kValue2Scope1, {kVault, op(87)}),
       "87 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      // A domain element names the domain the guard asks about: only the
      // local one holds the libraries here.
      {"a right held only in domain 7 does not pass for a local library", kRemoteAdmin,
       {i32(4106, 7), kLibrary1, op(86)}, "86 0 " + kRefused + kForeignDomain, {alert(kRemoteAdmin, kForeignDomain)}},
      {"a right on the whole of domain 7 does not cover a local drive pool", kRemoteAdmin,
       {i32(4106, 7), i32(4108, 0), {8124, words({1, 6})}}, "15 0 " + kRefused + kForeignDomain,
       {alert(kRemoteAdmin, kForeignDomain)}},
      {"a local right asked about domain 7 is refused", kOperator, {i32(4106, 7), kLibrary1, op(86)},
       "86 0 " + kRefused + kForeignDomain, {alert(kOperator, kForeignDomain)}},
      // An entity that does not exist never reaches an outside call.
      {"77 on controller 0", kDomainAdmin, {kLibrary1, idText(8215, 0, "none"), op(77)},
       "77 0 " + kRefused + noEntity(kDomainAdmin, 0)},
      {"87 on library 0", kDomainAdmin, {i32(4108, 0), kVault, op(87)}, "87 0 " + kRefused + noEntity(kDomainAdmin, 0)},
      // A right on every library of the domain covers no library without a
      // row: its guard says it does not exist, a refusal of no right of the
      // user's (no alert).  A user without that right is refused as the right
      // refuses him, never told whether the library exists.
      {"87 on a library without a row", kDomainAdmin, {i32(4108, 99), kVault, op(87)},
       "87 0 Library [99] does not exist."},
      {"15 naming a library without a row, for the administrator", kAdministrator,
       {i32(4108, 99), {8154, std::string("x") + '\0'}, op(15)}, "15 0 Library [99] does not exist."},
      {"15 naming a library without a row, for a user of one library", kOperator,
       {i32(4108, 99), {8154, std::string("x") + '\0'}, op(15)}, "15 0 " + kRefused + noLibraryRight(kOperator, 99),
       {alert(kOperator, noLibraryRight(kOperator, 99))}},
      {"75 to a controller without a row", kDomainAdmin, {kLibrary1, i32(8353, 3), i32(8354, 77), op(75)},
       "75 0 " + kRefused + noEntity(kDomainAdmin, 77)},
      {"8431 on a device controller without a row", kDomainAdmin, {kLibrary1, {8431, words({1, 66})}},
       "15 0 " + kRefused + noEntity(kDomainAdmin, 66)},
      // Library operations: the library they act on must be covered; their
      // own rights answer with code 15.
      {"40 on another library", kOperator, with(kValue2Scope1, {i32(8081, 4), op(40)}),
       "40 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"5 on another library", kOperator, with(kValue2Scope1, {i32(8081, 1), i32(4114, 21), op(5)}),
       "5 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"12 on another library", kOperator, with(kValue2Scope1, {i32(8081, 1), op(12)}),
       "12 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"71 scanning a library id value outside the scope", kOperator, with(kValue2Scope1, {i32(8081, 1), op(71)}),
       "71 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"100 without the management right", kOperator, {kLibrary1, idText(2049, 1, "TapeLib1"), op(100)},
       "15 0 " + kRefused + noManageRight(kOperator, 1)},
      // The management right is asked at each operation, of the library
      // changed: the erase's library is the library element's, and a right
      // granted for another library, or to an earlier operation, never
      // passes for it.
      {"100 erasing library 2 asks the management right of library 2", kManager,
       {kLibrary1, idText(2049, 2, "DiskLib1"), op(100)}, "15 0 " + kRefused + noManageRight(kManager, 2)},
      {"100 after a run of 15 that was granted the management right of library 1", kManager,
       {kLibrary1, i32(8314, 0x10), op(15), kLibrary2, idText(2049, 2, "DiskLib1"), op(100)},
       "15 0 " + kRefused + noManageRight(kManager, 2)},
      {"15 setting option bit 4 on library 2 after a run on library 1", kManager,
       {kLibrary1, i32(8314, 0x10), op(15), kLibrary2, i32(8081, 1), i32(8314, 0x10), op(15)},
       "15 0 " + kRefused + noManageRight(kManager, 2)},
      // Asked first, as media control's export through media movement asks
      // it: the right on media movement policies of the domain.
      {"122 without the right on media movement policies", kOperator,
       {kLibrary1, i32(8081, 1), i32(4114, 21), op(122)}, "15 0 " + kRefused + noEntity(kOperator, 0),
       {alert(kOperator, noEntity(kOperator, 0))}},
      // The media movement right of 122 is asked by the rights layer, which
      // refuses another domain, at every 122 (the first one here exports
      // nothing: its type is no tape type), and each medium listed must be
      // one of that library's.
      {"122 with the media movement right held in domain 7 only", kRemoteAdmin,
       {i32(4106, 7), kLibrary1, i32(8081, 1), i32(4114, 21), op(122)}, "15 0 " + kRefused + kForeignDomain,
       {alert(kRemoteAdmin, kForeignDomain), alert(kRemoteAdmin, kForeignDomain)}},
      // The guard's refusal of library 2 raises its alert: 122 did not admit
      // that library by its own rights either, and raises its own.
      {"a second 122 on another library asks the right again", kMover,
       {kLibrary1, i32(8081, 6), op(122), kLibrary2, i32(8081, 1), i32(4114, 23), op(122)},
       "15 0 " + kRefused + noMovementRight(kMover, 2),
       {alert(kMover, noLibraryRight(kMover, 2)), alert(kMover, noMovementRight(kMover, 2))}},
      {"122 exporting a medium of another library", kMover, {kLibrary1, i32(8081, 1), i32(4114, 23), op(122)},
       "122 0 " + kRefused + mediumElsewhere(23, 1, 2), {alert(kMover, mediumElsewhere(23, 1, 2))}},
      {"122 exporting a medium without a row", kMover, {kLibrary1, i32(8081, 1), i32(4114, 99), op(122)},
       "122 0 " + kRefused + noEntity(kMover, 99), {alert(kMover, noEntity(kMover, 99))}},
      // Media put into a container named by its id change it: the manage
      // right on it, whatever right on the library.
      {"122 exporting into a container the user does not manage", kMover,
       {kLibrary1, i32(8081, 1), i32(4114, 21), idText(8107, 5, "box"), op(122)},
       "122 0 " + kRefused + noEntity(kMover, 5), {alert(kMover, noEntity(kMover, 5))}},
      {"122 exporting into a container id without a row", kMover,
       {kLibrary1, i32(8081, 1), i32(4114, 21), idText(8107, -1, ""), op(122)},
       "122 0 " + kRefused + noEntity(kMover, 4294967295), {alert(kMover, noEntity(kMover, 4294967295))}},
      {"87 marking media exported into a container the user does not manage", kMover,
       {kLibrary1, kVault, idText(8107, 5, "box"), op(87)}, "87 0 " + kRefused + noEntity(kMover, 5)},
      // Export locations, however named, are asked through their one place:
      // the manage right on the location a text or an id names, the add
      // right on one the request makes.
      {"87 marking media exported at a location the user does not manage", kMover, {kLibrary1, kVault, op(87)},
       "87 0 " + kRefused + noEntity(kMover, 5)},
      {"5 exporting to a location the user does not manage", kOperator,
       {kLibrary1, i32(8081, 1), i32(4114, 21), kVault, op(5)}, "5 0 " + kRefused + noEntity(kOperator, 5)},
      {"scheduled 5 storing a location the user does not manage", kOperator,
       {kLibrary1, {4060, words({0, 1, 0, 0})}, i32(8081, 1), i32(4114, 21), kVault, op(5)},
       "5 0 " + kRefused + noEntity(kOperator, 5)},
      {"5 making a destination without the add right", kOperator,
       {kLibrary1, i32(8081, 1), i32(4114, 21), {8464, words({0, 2}) + "Vault9" + '\0'}, op(5)},
       "5 0 " + kRefused + kNoAddRight(kOperator)},
      // 122 asks its own rights and raises the alert of the one that ends it.
      {"122 to a destination the user does not manage", kMover,
       {kLibrary1, i32(8081, 1), i32(4114, 21), {8464, words({5, 2}) + '\0'}, op(122)},
       "122 0 " + kRefused + noEntity(kMover, 5), {alert(kMover, noEntity(kMover, 5))}},
      {"122 making a destination without the add right", kMover,
       {kLibrary1, i32(8081, 1), i32(4114, 21), {8464, words({0, 2}) + "Vault9" + '\0'}, op(122)},
       "122 0 " + kRefused + kNoAddRight(kMover), {alert(kMover, kNoAddRight(kMover))}},
      // Media go into a spare group of the request's library only, whatever
      // other library the user administers, and so does the default group.
      {"4 importing into a spare group of another library", kDomainAdmin,
       {kLibrary1, i32(8081, 1), i32(4109, 8), op(4)}, "4 0 " + kRefused + groupElsewhere(8, 1, 2)},
      {"35 identifying into a spare group of another library", kDomainAdmin,
       {kLibrary1, i32(8081, 1), i32(4109, 8), i32(4117, 1), op(35)},
       "35 0 " + kRefused + groupElsewhere(8, 1, 2)},
      {"15 making a spare group of another library the default", kDomainAdmin,
       {kLibrary1, i32(8081, 1), i32(4109, 8), op(15)}, "15 0 " + kRefused + groupElsewhere(8, 1, 2)},
      // The same when the request named that other library first, so that
      // its guard passed and the request's scope covers both libraries.
      {"4 importing into a spare group of a library the request named before", kDomainAdmin,
       {kLibrary2, kLibrary1, i32(8081, 1), i32(4109, 8), op(4)}, "4 0 " + kRefused + groupElsewhere(8, 1, 2)},
      {"35 identifying into a spare group of a library the request named before", kDomainAdmin,
       {kLibrary2, kLibrary1, i32(8081, 1), i32(4109, 8), i32(4117, 1), op(35)},
       "35 0 " + kRefused + groupElsewhere(8, 1, 2)},
      {"15 making a spare group of a library the request named before the default", kDomainAdmin,
       {kLibrary2, kLibrary1, i32(8081, 1), i32(4109, 8), op(15)},
       "15 0 " + kRefused + groupElsewhere(8, 1, 2)},
      // The labelling pattern that operation 15 changes or removes must be
      // used by a spare group of the library changed.
      {"15 removing the labelling pattern of another library", kOperator,
       {kLibrary1, i32(8081, 1), {8486, words({30, 0, 0, 0, 0}) + "P30" + '\0'}, op(15)},
       "15 0 " + kRefused + patternElsewhere(30, 2)},
      {"15 removing a pattern that a group of another library the user administers also uses", kManager,
       {kLibrary2, i32(8081, 1), {8486, words({32, 0, 0, 0, 0}) + "P32" + '\0'}, op(15)},
       "15 0 " + kRefused + patternElsewhere(32, 1)},
      {"15 renaming a pattern no spare group uses", kOperator,
       {kLibrary1, i32(8081, 1), {8486, words({31, 0, 1, 0, 0}) + "P31" + '\0'}, op(15)},
       "15 0 " + kRefused + noEntity(kOperator, 31)},
      // A scratch pool of a library that the request calls a shelf: the
      // stored type decides, so the media movement right does not pass for a
      // tape library.
      {"16 claiming a tape library is a shelf", kMover,
       {kLibrary1, i32(8081, 8), {8182, words({0, 1, 0, 0, 0, 0, 0}) + "Pool" + '\0'}, op(16)},
       "16 0 " + notShelf(kMover, 1), {alert(kMover, "")}},  // the refusal is the alert's comment
      // A scratch pool's barcode patterns become the pool library's: one
      // that a spare group of another library uses stays that library's.
      {"16 linking a pattern that a spare group of another library uses", kOperator,
       {kLibrary1, i32(8081, 1), {8182, words({0, 1, 0, 0, 0, 0, 0}) + "Pool" + '\0'}, i32(8487, 31),
        i32(8487, 30), op(16)},
       "16 0 " + kRefused + patternElsewhere(30, 2)},
      {"16 linking a pattern that groups of both libraries use", kManager,
       {kLibrary1, i32(8081, 1), {8182, words({0, 1, 0, 0, 0, 0, 0}) + "Pool" + '\0'}, i32(8487, 32), op(16)},
       "16 0 " + kRefused + patternElsewhere(32, 2)},
      {"45 without the right on the media agent", kDiskOperator, {kLibrary2, i32(8081, 3), i32(4107, 11), op(45)},
       "15 0 " + kRefused + "User [2] does not have the right to manage MediaAgent [11].",
       {alert(kDiskOperator, "User [2] does not have the right to manage MediaAgent [11].")}},
      {"1 on another library", kOperator, with(kValue2Scope1, {i32(8081, 3), idText(8085, 0, "/mnt/x"), op(1)}),
       "1 0 " + kRefused + elsewhere(2, 1, 2), {guard2}},
      {"2 deleting a mount path of another library", kOperator,
       {kLibrary1, i32(8081, 3), idText(8085, 5, "/mnt/disk5"), op(2)}, "2 0 " + kRefused + elsewhere(5, 1, 2)},
      // The pool's own refusal alert carries its refusal as its comment,
      // after the alert of the guard that refused library 2 before it.
      {"16 in a library the user does not administer", kOperator,
       with(kValue2Scope1, {i32(8081, 1), {8182, words({0, 1, 0, 0, 0, 0, 0}) + "Pool" + '\0'}, op(16)}),
       "16 0 " + noLibraryRight(kOperator, 2), {guard2, alert(kOperator, "")}},
      {"16 of a pool in another library", kOperator,
       {kLibrary1, i32(8081, 1), {8182, words({0, 2, 0, 0, 0, 0, 0}) + "Pool" + '\0'}, op(16)},
       "16 0 " + kRefused + elsewhere(2, 1, 2)},
      // Operations that change the library through the hardware are not run
      // in a scheduled request, whose end may roll back what it recorded.
      {"scheduled 40", kOperator, {kLibrary1, {4060, words({0, 1, 0, 0})}, i32(8081, 4), op(40)},
       "plain 0 The scheduled request was not completed: nothing was scheduled."},
      {"scheduled 12", kOperator, {kLibrary1, {4060, words({0, 1, 0, 0})}, i32(8081, 1), op(12)},
       "plain 0 The scheduled request was not completed: nothing was scheduled."},
      {"scheduled 1", kDiskOperator, {kLibrary2, {4060, words({0, 1, 0, 0})}, i32(8081, 3), idText(8085, 0, "/mnt/x"), op(1)},
       "plain 0 The scheduled request was not completed: nothing was scheduled."},
  };
}

class LibraryControlRights : public testing::TestWithParam<Case> {};

TEST_P(LibraryControlRights, RefusedLeavingNothingButTheGuardAlert) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  db.insert("SecUsers", {{"UserId", kRemoteAdmin}, {"UserName", std::string("remote admin")}});
  db.insert("SecUsers", {{"UserId", kMover}, {"UserName", std::string("mover")}});
  db.insert("SecUsers", {{"UserId", kManager}, {"UserName", std::string("manager")}});
  db.insert("SecUsers", {{"UserId", kAdministrator}, {"UserName", std::string("admin")}});
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, std::to_string(kAdministrator)), 0);
  const struct {
    int user, right, library, domain;
  } grants[] = {{kRemoteAdmin, mm::security::kRightAdminister, 0, 7},
                {kRemoteAdmin, mm::security::kRightMediaMovement, 0, 7},
                {kMover, mm::security::kRightAdminister, 1, 2},
                {kMover, mm::security::kRightMediaMovement, 1, 2},
                {kManager, mm::security::kRightAdminister, 1, 2},
                {kManager, mm::security::kRightAdminister, 2, 2},
                {kManager, mm::security::kRightManage, 1, 2}};
  for (const auto& g : grants)
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", g.user},
                                  {"RightId", g.right},
                                  {"EntityCode", mm::security::kEntityLibrary},
                                  {"EntityId", g.library},
                                  {"DomainId", g.domain}});
  // The movers manage the media movement policies of their domains, which
  // an export through media movement asks first.
  for (const auto& [user, domain] : {std::pair{kRemoteAdmin, 7}, std::pair{kMover, 2}})
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", user},
                                  {"RightId", mm::security::kRightManage},
                                  {"EntityCode", mm::security::kEntityMovementPolicy},
                                  {"EntityId", 0},
                                  {"DomainId", domain}});
  db.insert("MMContainer", {{"ContainerId", 5}, {"ContainerName", std::string("Box")}});
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}, {"Type", 1}});
  // Medium 23 of library 2; pattern 30 used by a spare group of library 2,
  // pattern 31 by none, pattern 32 by a group of each library.
  db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("B3")}, {"LibraryId", 2}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 8}, {"SpareGroupName", std::string("Disk pool")}, {"LibraryId", 2},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
  for (int pattern : {30, 31, 32})
    db.insert("MMBarCodePatterns", {{"PatternId", pattern}, {"PatternName", "P" + std::to_string(pattern)}});
  db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 8}, {"PatternId", 30}});
  // Library 1 has a barcode reader and its default spare group (the
  // library information row of the inventory).
  db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = 1 WHERE LibraryId = 1");
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")}, {"LibraryId", 1},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
  for (int group : {7, 8}) db.insert("MMSpareGroupToPatterns", {{"spareGroupId", group}, {"PatternId", 32}});
  for (const char* operation : {"setLcpEnabled", "switchControl", "resetController", "markMediaLogicallyExported",
                                "importMedia", "identifyNewMedia", "doFullScan", "resetLibrary",
                                "migrateMagneticLibrary", "exportMediaBulk", "addMountPath", "delMountPath"})
    mm::test::answer(mm::effects::Family::LibraryHardware, operation, "", 0);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kHandler, c.user, request(c.elements));
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(repliesOf(run), std::vector<std::string>{c.reply});
  EXPECT_TRUE(run.exitsFailed()) << "exit status";
  EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, LibraryControlRights, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
