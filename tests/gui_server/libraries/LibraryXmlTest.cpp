// The XML requests of a tape library: the property edit (0x0df0eb05), the
// library operations (0x0ce28de3: reset, export options, export through
// media movement) and the direct export through its host call, on the
// library control fixture (users, library 1 "Tape library one" with media
// 21 "B1" and 22 "B2", disk library 2) with the rights each case needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/FaultSweep.h"

namespace {

namespace lc = mm::test::librarycontrol;
using mm::test::auditTexts;
using mm::test::callTexts;

// The code picks the kind of request in the dispatcher. The sweep at the end chooses between this
// one and the next by looking at the request text.
constexpr unsigned long long kEdit = 0x0df0eb05;
// One code for several operations; the number in field 2 of the request says which. The tests use
// 22 for the reset, 23 for the export options and 24 for the export through media movement.
constexpr unsigned long long kOperations = 0x0ce28de3;

// User 1 may also manage library 1; user 4 holds the media movement policy
// right, media movement on every library of the domain and the manage
// right on every export location; user 5 (kPolicyManager) the media
// movement policy right alone, which the direct export refuses; user 71
// (kLibraryPolicies) manages library 1 and every media movement policy, no
// export location (user 72, kLibraryPoliciesVault, also location 5); user
// 11 (kMover) holds the media movement policy right and media movement on
// library 1, no export location (user 12, kMoverVault, also location 5);
// media 23 "B3" (in a drive) and 24 "B4" (outside) join library 1, 25 "B5"
// is in disk library 2; export locations 5 "Vault" and 6 "Truck".
constexpr int kPolicyManager = 5;
constexpr int kLibraryPolicies = 71;
constexpr int kLibraryPoliciesVault = 72;
constexpr int kMover = 11;
constexpr int kMoverVault = 12;
// Called on a fresh database in each case, so ids can be expected exactly: the highest export
// location is 6, and the first one a request makes is 7.
void addXmlFixture(mm::test::TestDb& db) {
  using namespace mm::security;
  // Must come first, because the statements below change and refer to its rows, such as library 1
  // and media 21 and 22.
  lc::addFixture(db);
  db.insert("SecUsers", {{"UserId", kPolicyManager}, {"UserName", std::string("policy manager")}});
  const std::pair<int, const char*> users[] = {{kLibraryPolicies, "lib1mgr-policies"},
                                               {kLibraryPoliciesVault, "lib1mgr-policies-vault"},
                                               {kMover, "policymover"},
                                               {kMoverVault, "policymover-vault"}};
  for (const auto& [user, name] : users) {
    db.insert("SecUsers", {{"UserId", user}, {"UserName", std::string(name)}});
    // Entity id 0 grants the right on all entities of the kind. The four users are equal up to
    // here; the loops below make the differences.
    lc::grant(db, user, kRightManage, kEntityMovementPolicy, 0);
  }
  for (int user : {kLibraryPolicies, kLibraryPoliciesVault}) lc::grant(db, user, kRightManage, kEntityLibrary, 1);
  for (int user : {kMover, kMoverVault}) lc::grant(db, user, kRightMediaMovement, kEntityLibrary, 1);
  // The two "vault" users differ from their twins by this grant alone. A case refused for one and
  // served for the other therefore shows that the right on location 5 decides.
  for (int user : {kLibraryPoliciesVault, kMoverVault}) lc::grant(db, user, kRightManage, kEntityExportLocation, 5);
  lc::grant(db, lc::kDomainAdmin, kRightManage, kEntityExportLocation, 0);
  // Each entry is a user with a pair of right and entity kind. The entity id is not in the table:
  // the insert below gives the operator library 1 and everyone else 0, which stands for all.
  const std::pair<int, std::pair<int, int>> grants[] = {{lc::kOperator, {kRightManage, kEntityLibrary}},
                                                        {lc::kDomainAdmin, {kRightManage, kEntityLibrary}},
                                                        {lc::kDomainAdmin, {kRightMediaMovement, kEntityLibrary}},
                                                        {lc::kDomainAdmin, {kRightManage, kEntityMovementPolicy}},
                                                        {kPolicyManager, {kRightManage, kEntityMovementPolicy}}};
  for (const auto& [user, right] : grants)
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", user},
                                  {"RightId", right.first},
                                  {"EntityCode", right.second},
                                  {"EntityId", user == lc::kOperator ? 1 : 0},
                                  {"DomainId", int64_t{kLocalDomionId}}});
  // Runs before media 23 and 24 are inserted. After them it would overwrite their locations 2 and
  // 3, and no medium would be in a drive or outside.
  db.exec("UPDATE MMMedia SET MediaLocation = 1 WHERE LibraryId = 1");
  db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("B3")}, {"LibraryId", 1}, {"MediaLocation", 2}});
  db.insert("MMMedia", {{"MediaId", 24}, {"BarCode", std::string("B4")}, {"LibraryId", 1}, {"MediaLocation", 3}});
  db.insert("MMMedia", {{"MediaId", 25}, {"BarCode", std::string("B5")}, {"LibraryId", 2}});
  // Both media are in slots, but only the slot of 21 carries the mark in Int15. This is why the
  // export options of a tape library name 21 and leave out 22.
  db.insert("MMSlot", {{"SlotId", 41}, {"MediaId", 21}, {"Int15", 1}});
  db.insert("MMSlot", {{"SlotId", 42}, {"MediaId", 22}});
  // Type 1 is what a new destination gets and type 2 what a new export location gets, as the rows
  // expected in ThroughMediaMovement show.
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}, {"Type", 1}});
  db.insert("MMExportLocation", {{"ExportLocationId", 6}, {"ExportLocation", std::string("Truck")}, {"Type", 2}});
}

struct Answer {
  long long code = 0;
  std::string text;
};
// An answer that does not parse fails the test but does not stop it, so the caller's comparisons
// still run and the text is printed.
Answer genericAnswer(const std::string& text) {
  EVGui::GenericResp answer;
  EXPECT_EQ(answer.unserialize(text), 0) << text;
  return {answer.getInt(1), answer.getText(2)};
}

// A value that is not given is left out of the request, so "absent" and 0 are different edits. An
// empty name counts as not given, so this helper cannot ask for a rename to an empty name. The id
// is 64 bits wide so that one past 32 bits can be sent.
std::string editRequest(long long library, std::optional<int> status, std::optional<int> maintenance,
                        const std::string& name = "") {
  KvEntities::LibraryEntity entity;
  entity.setInt(0, library);
  EVGui::TapeLibraryPropertiesRecord record;
  record.setObject(1, entity);
  if (status) record.setInt(2, *status);
  if (maintenance) record.setInt(3, *maintenance);
  if (!name.empty()) record.setText(4, name);
  EVGui::SetTapeLibraryPropertiesRequest request;
  request.setObject(1, record);
  return mm::test::xml(request);
}

// The numbers are 64 bits wide as in the edit request. Options are attached only when given, which
// in these tests is for operation 24.
std::string operationRequest(long long library, long long operation,
                             const std::optional<TMMsg::ExportOptions>& options = std::nullopt) {
  TMMsg::LibraryOperationRequest request;
  request.setInt(1, library);
  request.setInt(2, operation);
  if (options) request.setObject(3, *options);
  return mm::test::xml(request);
}

// Gives, for example, "1 516 Tape library one": enabled, extended attributes, name. Library 1 must
// exist, as the first row is read without a test.
std::string libraryState(mm::test::TestDb& db) {
  const auto rows =
      db.rows("SELECT LibraryEnabled, ExtendedAttributes, AliasName FROM MMLibrary WHERE LibraryId = 1");
  return mm::db::asText(rows[0][0]) + " " + mm::db::asText(rows[0][1]) + " " + mm::db::asText(rows[0][2]);
}

TEST(LibraryXmlEdit, Cases) {
  // 600 characters are more than the rename accepts. The case that uses it also disables the
  // library, and expects the old state and no audit: a failing rename takes the status change
  // back.
  const std::string tooLong(600, 'n');
  // The maintenance bit is 0x200, which is 512, and the 4 beside it is a foreign bit that must
  // survive. Turning maintenance on takes 4 to 516, turning it off takes 516 to 4. Sending 0x204
  // on 512 leaves 512, so the 4 in the request is not stored. In an audit text, the number after
  // the slash is the id of the entity, so 9/1 is library 1.
  const struct {
    const char* name;
    int user;
    std::string request;
    std::string start;  // LibraryEnabled, ExtendedAttributes before
    long long code;
    std::string text;  // a prefix of the failure text
    std::string state;
    std::vector<std::string> audits;
  } cases[] = {
      {"all left alone", lc::kOperator, editRequest(1, std::nullopt, std::nullopt), "1 0", 0, "",
       "1 0 Tape library one", {"5400006a 9/1 550000bf[Tape library one]"}},
      {"disable, maintenance absent", lc::kOperator, editRequest(1, 0, std::nullopt), "1 516", 0, "",
       "0 516 Tape library one", {"5400006a 9/1 550000bf[Tape library one] 550000ea[]"}},
      {"enable by any value above 0", lc::kOperator, editRequest(1, 7, std::nullopt), "0 0", 0, "",
       "1 0 Tape library one", {"5400006a 9/1 550000bf[Tape library one] 550000e9[]"}},
      {"maintenance on sets only its bit", lc::kOperator, editRequest(1, std::nullopt, 0x200), "1 4", 0, "",
       "1 516 Tape library one", {"5400006a 9/1 550000bf[Tape library one] 5500017e[]"}},
      {"maintenance off clears only its bit", lc::kOperator, editRequest(1, std::nullopt, 0), "1 516", 0, "",
       "1 4 Tape library one", {"5400006a 9/1 550000bf[Tape library one] 5500017f[]"}},
      {"maintenance already on: no change, no parameter", lc::kOperator, editRequest(1, 1, 0x204), "1 512", 0, "",
       "1 512 Tape library one", {"5400006a 9/1 550000bf[Tape library one]"}},
      {"rename", lc::kOperator, editRequest(1, std::nullopt, std::nullopt, "Renamed"), "1 0", 0, "",
       "1 0 Renamed", {"5400006a 9/1 550000bf[Tape library one] 42000016[Tape library one,Renamed]"}},
      {"rename failing after a status change", lc::kOperator, editRequest(1, 0, std::nullopt, tooLong), "1 0", -1,
       "Failed to rename library [Tape library one]", "1 0 Tape library one", {}},
      {"refused user", lc::kViewer, editRequest(1, 0, std::nullopt), "1 0", -1, "The user", "1 0 Tape library one",
       {}},
      {"library id past 32 bits", lc::kOperator, editRequest(0x100000001LL, 0, std::nullopt), "1 0", -1, "",
       "1 0 Tape library one", {}},
  };
  // Each case has its own database and manager, so neither a rename nor an audit of one case can
  // be seen in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addXmlFixture(db);
    // Splits the starting state at its blank: "1 516" gives 1 for LibraryEnabled and 516 for
    // ExtendedAttributes.
    const auto space = c.start.find(' ');
    db.exec("UPDATE MMLibrary SET LibraryEnabled = ?1, ExtendedAttributes = ?2 WHERE LibraryId = 1",
            {int64_t{std::stoi(c.start.substr(0, space))}, int64_t{std::stoi(c.start.substr(space + 1))}});
    EvMediaMgr mgr;
    // A copy, because the dispatch writes the answer over the request and the table of cases is
    // const.
    std::string text = c.request;
    // The dispatch returns 0 for refused edits too; the failure is in the code of the answer.
    EXPECT_EQ(mm::test::dispatchXml(mgr, kEdit, c.user, text), 0);
    const Answer answer = genericAnswer(text);
    EXPECT_EQ(answer.code, c.code);
    // Compares only as many characters as the case gives. An empty expected text therefore accepts
    // any text, as in the case with the id past 32 bits, where the code alone is checked.
    EXPECT_EQ(answer.text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(libraryState(db), c.state);
    EXPECT_EQ(auditTexts(db), c.audits);
    EXPECT_TRUE(mm::test::alertTexts(db).empty());
  }
}

TEST(LibraryXmlOperations, CodesRightsAndReset) {
  // The flag says whether the library hardware has an answer prepared. Without one the reset fails
  // as not reachable, but the call is still recorded and no audit is written. Code 25 sent by two
  // users shows the order of the tests: the operator hears of the operation, the viewer of the
  // missing right.
  const struct {
    const char* name;
    int user;
    long long operation;
    bool resetAnswered;
    long long code;
    std::string text;
    std::vector<std::string> audits;
    std::vector<std::string> calls;
  } cases[] = {
      {"code 0", lc::kOperator, 0, false, -1, "Invalid operation.", {}, {}},
      {"code 25", lc::kOperator, 25, false, -1, "Invalid operation.", {}, {}},
      {"refused before the code is looked at", lc::kViewer, 25, false, -1, "The user", {}, {}},
      {"reset not reachable", lc::kOperator, 22, false, -1, "resetLibrary: not reachable", {},
       {"LibraryHardware resetLibrary 1"}},
      {"reset refused", lc::kViewer, 22, true, -1, "The user", {}, {}},
      {"reset done", lc::kOperator, 22, true, 0, "", {"540001d3 9/1 550000bf[Tape library one] 55000505[]"},
       {"LibraryHardware resetLibrary 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addXmlFixture(db);
    // Prepared for the refused reset as well, so that its failure can come only from the rights,
    // and its empty list of calls shows the hardware was not asked.
    if (c.resetAnswered) mm::test::answer(mm::effects::Family::LibraryHardware, "resetLibrary", "1", 0);
    EvMediaMgr mgr;
    std::string text = operationRequest(1, c.operation);
    mm::test::dispatchXml(mgr, kOperations, c.user, text);
    const Answer answer = genericAnswer(text);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(auditTexts(db), c.audits);
    // The calls are compared exactly, so a reset sent twice or sent after a refusal would fail the
    // case.
    EXPECT_EQ(callTexts(db), c.calls);
  }
}

// The export options of library LIBRARY as "media ids | location ids", or
// the failure text.
std::string exportOptions(mm::test::TestDb&, int library) {
  // Asks as the domain administrator, who may manage each library and location, so what is left
  // out of the result is left out by the selection and not by a right.
  EvMediaMgr mgr;
  std::string text = operationRequest(library, 23);
  mm::test::dispatchXml(mgr, kOperations, lc::kDomainAdmin, text);
  TMMsg::LibraryOperationResponse answer;
  // A failure comes as a generic response, which does not parse as the operation's response; its
  // text is then read from the generic form.
  if (answer.unserialize(text) != 0) return "failed: " + genericAnswer(text).text;
  std::string out;
  const VLMessageBase* options = answer.findObject(2);
  if (options == nullptr) return "no options";
  // Each medium is followed by a blank and each location is preceded by one, so two media and two
  // locations give "21 23 | 5:Vault 6:Truck", and nothing at all gives "|".
  if (const MessageList* media = options->findList(1))
    for (const auto& m : *media) out += std::to_string(m.getInt(1)) + " ";
  out += "|";
  if (const MessageList* locations = options->findList(2))
    for (const auto& l : *locations) out += " " + std::to_string(l.getInt(1)) + ":" + l.getText(2);
  return out;
}

TEST(LibraryXmlOperations, ExportOptionsByLibraryType) {
  // For types 1 and 4 the marked slot gives 21 and the drive gives 23, while 22 in an unmarked
  // slot and 24 outside are left out. Type 3 lists all four. Medium 25 appears nowhere, since it
  // belongs to library 2. One medium whose slot row is gone fails the whole answer instead of
  // being skipped.
  const struct {
    const char* name;
    int type;
    std::function<void(mm::test::TestDb&)> prepare;
    std::string expected;
  } cases[] = {
      {"type 1: slot marked for export and drive", 1, nullptr, "21 23 | 5:Vault 6:Truck"},
      {"type 4 the same", 4, nullptr, "21 23 | 5:Vault 6:Truck"},
      {"any other type: every medium", 3, nullptr, "21 22 23 24 | 5:Vault 6:Truck"},
      {"a medium in a slot without a slot row fails all", 1,
       [](mm::test::TestDb& db) { db.exec("DELETE FROM MMSlot WHERE MediaId = 22"); },
       "failed: the slot of media [22]: no slot holds it"},
      {"empty library, no locations", 1,
       [](mm::test::TestDb& db) {
         db.exec("DELETE FROM MMMedia WHERE LibraryId = 1");
         db.exec("DELETE FROM MMExportLocation");
       },
       "|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addXmlFixture(db);
    db.exec("UPDATE MMLibrary SET LibraryTypeId = ?1 WHERE LibraryId = 1", {int64_t{c.type}});
    // Most cases give nullptr, which makes an empty function; calling that would throw.
    if (c.prepare) c.prepare(db);
    EXPECT_EQ(exportOptions(db, 1), c.expected);
  }
}

TEST(LibraryXmlOperations, ExportOptionsMediumDetails) {
  mm::test::TestDb db;
  addXmlFixture(db);
  // 4294967295 is 2^32 - 1, the largest value of 32 unsigned bits. In the answer it is -1, while
  // the small creation time 77 passes unchanged.
  db.exec("UPDATE MMMedia SET LastBackupTime = 4294967295, CreationTime = 77 WHERE MediaId = 23");
  EvMediaMgr mgr;
  std::string text = operationRequest(1, 23);
  mm::test::dispatchXml(mgr, kOperations, lc::kOperator, text);
  TMMsg::LibraryOperationResponse answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const MessageList* media = answer.findObject(2)->findList(1);
  ASSERT_NE(media, nullptr);
  // Media 21 and 23 as in the cases above, in id order, which makes index 1 medium 23.
  ASSERT_EQ(media->size(), 2u);
  const VLMessageBase& m = media->at(1);
  EXPECT_EQ(m.getInt(1), 23);
  EXPECT_EQ(m.getText(2), "B3");
  EXPECT_EQ(m.getInt(7), -1);  // the low 32 bits of the last backup time, sign-extended
  EXPECT_EQ(m.getInt(22), 77);
  EXPECT_EQ(m.findObject(14)->getText(2), "Tape library one");
}

// Export through media movement: the export options of a request.
TMMsg::ExportOptions exportOf(std::vector<int> media, std::optional<std::pair<long long, std::string>> destination,
                              std::optional<std::pair<long long, std::string>> location) {
  TMMsg::ExportOptions options;
  // The media are appended in the order given, and the order matters to the test of the stored
  // task.
  for (int m : media) {
    TMMsg::MediaDetails d;
    d.setInt(1, m);
    options.list(1)->append(d);
  }
  if (destination) {
    KvEntities::LocationEntity e;
    e.setInt(0, destination->first);
    e.setText(1, destination->second);
    options.setObject(3, e);
  }
  if (location) {
    KvEntities::LocationEntity e;
    e.setInt(0, location->first);
    e.setText(1, location->second);
    options.setObject(4, e);
  }
  return options;
}

// One "id:name:type" text for each location, such as "7:Offsite:1". Sorting by the first column,
// the id, puts locations made by the request at the end.
std::vector<std::string> locationRows(mm::test::TestDb& db) {
  std::vector<std::string> out;
  for (const auto& r : db.rows("SELECT ExportLocationId, ExportLocation, Type FROM MMExportLocation ORDER BY 1"))
    out.push_back(mm::db::asText(r[0]) + ":" + mm::db::asText(r[1]) + ":" + mm::db::asText(r[2]));
  return out;
}

// The rights layer's refusal of a location the user may not manage.
const std::string kNoLocationRight = "User [71] does not have";

TEST(LibraryXmlExport, ThroughMediaMovement) {
  using P = std::pair<long long, std::string>;
  // The locations as the fixture stores them. The failing cases expect exactly these, which shows
  // that a location made earlier in the same request does not stay behind.
  const std::vector<std::string> kLocations = {"5:Vault:1", "6:Truck:2"};
  // New locations get the ids after 6, the destination before the export location, hence 7 and 8.
  // An existing destination is audited when found by name but not when given by id. The id past 32
  // bits is 2^32 + 5, or 4294967301; cut to 32 bits it would be 5 and reach "Vault". The last
  // column counts the stored tasks, 1 for a served export and 0 for a failed one.
  const struct {
    const char* name;
    int user;
    TMMsg::ExportOptions options;
    long long code;
    std::string text;
    std::vector<std::string> audits;
    std::vector<std::string> locations;
    int64_t tasks;
  } cases[] = {
      {"destination and export location by id", lc::kDomainAdmin, exportOf({21, 22, 23}, P{5, "Vault"}, P{6, "Truck"}),
       0, "", {"54000099 53/6 55000122[Truck] 55000124[]", "5400002f 9/1 550000bf[Tape library one] 55000005[B1, B2, B3]"},
       kLocations, 1},
      {"new destination and new export location", lc::kDomainAdmin, exportOf({21}, P{0, "Offsite"}, P{0, "Van"}), 0,
       "",
       {"54000099 53/7 55000122[Offsite] 55000123[]", "54000099 53/8 55000122[Van] 55000124[]",
        "5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       {"5:Vault:1", "6:Truck:2", "7:Offsite:1", "8:Van:2"}, 1},
      // A location the request reaches is recorded by its stored name.
      {"an existing destination name is taken with its id and stored name", lc::kDomainAdmin,
       exportOf({21}, P{0, "vault"}, {}), 0,
       "", {"54000099 53/5 55000122[Vault] 55000123[]", "5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       kLocations, 1},
      {"an export location by id with another name is recorded by its stored name", lc::kDomainAdmin,
       exportOf({21}, P{5, "Mountain vault"}, P{6, "Lorry"}), 0, "",
       {"54000099 53/6 55000122[Truck] 55000124[]", "5400002f 9/1 550000bf[Tape library one] 55000005[B1]"},
       kLocations, 1},
      {"an existing export location name fails", lc::kDomainAdmin, exportOf({21}, {}, P{0, "Truck"}), -1,
       "Duplicate export loc", {}, kLocations, 0},
      {"a medium of another library", lc::kDomainAdmin, exportOf({21, 25}, P{5, "Vault"}, {}), -1,
       "The device door is open, or the medium is not in the library.", {}, kLocations, 0},
      {"a medium of another library after new locations: none stays", lc::kDomainAdmin,
       exportOf({21, 25}, P{0, "Offsite"}, P{0, "Van"}), -1, "The device door is open, or the medium is not in the library.", {}, kLocations, 0},
      {"no media", lc::kDomainAdmin, exportOf({}, P{5, "Vault"}, {}), -1, "", {}, kLocations, 0},
      // A medium without a row is said to be missing, never answered with
      // the text of the "no row" code.
      {"a medium that does not exist", lc::kDomainAdmin, exportOf({21, 999}, P{5, "Vault"}, {}), -1,
       "Medium [999] does not exist.", {}, kLocations, 0},
      {"medium 0", lc::kDomainAdmin, exportOf({0}, P{5, "Vault"}, {}), -1, "Medium [0] does not exist.", {},
       kLocations, 0},
      {"no media movement right: nothing created", lc::kOperator, exportOf({21}, P{0, "Offsite"}, P{0, "Van"}), -1,
       "", {}, kLocations, 0},
      // Where the media go is asked as every export asks it: the manage right
      // on a location named by id or by its stored name, the add right for
      // one made.
      {"a destination by id the user does not manage: no task", kLibraryPolicies, exportOf({21}, P{5, "Vault"}, {}),
       -1, kNoLocationRight, {}, kLocations, 0},
      {"an export location by id the user does not manage: no task", kLibraryPolicies,
       exportOf({21}, {}, P{6, "Truck"}), -1, kNoLocationRight, {}, kLocations, 0},
      {"an existing destination by name the user does not manage: no task", kLibraryPolicies,
       exportOf({21}, P{0, "vault"}, {}), -1, kNoLocationRight, {}, kLocations, 0},
      {"a new destination by a user who may not add one: no location, no task", kLibraryPolicies,
       exportOf({21}, P{0, "vaultX"}, {}), -1, kNoLocationRight, {}, kLocations, 0},
      {"a destination past 32 bits: no task", lc::kDomainAdmin, exportOf({21}, P{(int64_t{1} << 32) + 5, "Vault"}, {}),
       -1, "The request names id [4294967301], which does not fit an id.", {}, kLocations, 0},
      {"the destination the user manages: served", kLibraryPoliciesVault, exportOf({21}, P{5, "Vault"}, {}), 0, "",
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"}, kLocations, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addXmlFixture(db);
    EvMediaMgr mgr;
    // Library 1 is the same throughout; the user and the options alone decide between the cases.
    std::string text = operationRequest(1, 24, c.options);
    mm::test::dispatchXml(mgr, kOperations, c.user, text);
    const Answer answer = genericAnswer(text);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(auditTexts(db), c.audits);
    // Checked for failures as well as successes, since a request that is refused after making a
    // location must leave none in the table.
    EXPECT_EQ(locationRows(db), c.locations);
    EXPECT_EQ(db.count("Tasks"), c.tasks);
    // The job service is asked to run each task stored, and nothing else.
    EXPECT_EQ(static_cast<int64_t>(callTexts(db).size()), c.tasks) << "recorded calls";
  }
}

TEST(LibraryXmlExport, TheTaskNamesTheLocationsAndTheMedia) {
  mm::test::TestDb db;
  addXmlFixture(db);
  EvMediaMgr mgr;
  // The media are given in descending order and the name in lower case, so that the stored task
  // shows whether the order is kept and whether the name was looked up or just copied.
  std::string text = operationRequest(1, 24, exportOf({22, 21}, std::pair{0, std::string("vault")}, std::nullopt));
  mm::test::dispatchXml(mgr, kOperations, lc::kDomainAdmin, text);
  const auto rows = db.rows("SELECT arguments FROM Tasks");
  ASSERT_EQ(rows.size(), 1u);
  const std::string arguments = mm::db::asText(rows[0][0]);
  // The request carried id 0. The task must hold 5, the id of the location the name found, since
  // the job runs later from these arguments.
  EXPECT_NE(arguments.find("\"destinationLocationId\":5"), std::string::npos) << arguments;
  // The location the name found, by its stored name.
  EXPECT_NE(arguments.find("\"destinationName\":\"Vault\""), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("[22,21]"), std::string::npos) << arguments;
  // Exactly one call for the one task; it hands the stored task to the job manager.
  EXPECT_EQ(callTexts(db), std::vector<std::string>{"RemoteService convertToTask JobManager"});
}

// The direct export through its host call.
mm::test::HostCallRun directExport(EvMediaMgr& mgr, int user, const std::string& request) {
  // The empty hook leaves the message as callHost builds it, and the request text goes in by
  // pointer. The answer is read from the text of the returned run.
  return mm::test::callHost(mgr, "EvMediaMgr::ExportMediaOperation", user, [](MessageInfo&) {}, nullptr, 0,
                            &request);
}

TEST(LibraryXmlExport, Direct) {
  // The hardware answers 354 and 0 both count as done and 5 as failed. A served export stores one
  // export request row for each medium, so "21,22" gives 2. One id that is no number refuses the
  // whole list, and "vault" finds the stored "Vault". The last member has a default so that only
  // the case with another writer needs to give it.
  const struct {
    const char* name;
    int user;
    std::string request;
    int answerCode;  // the library hardware's answer
    long long code;
    std::vector<std::string> audits;
    int64_t exportRows;
    std::vector<std::string> locations;
    std::vector<std::string> atCall = {};  // another writer's, at the export's call
  } cases[] = {
      {"answered 354", lc::kDomainAdmin, R"(<x libraryId="1" exportLocation="Vault" mediaIds="21,22"/>)", 354, 0,
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1, B2]"}, 2, {"5:Vault:1", "6:Truck:2"}},
      {"answered 0 to a new location, recorded", lc::kDomainAdmin,
       R"(<x libraryId="1" exportLocation="Dock" mediaIds="21"/>)", 0, 0,
       {"54000099 53/7 55000122[Dock] 55000123[]", "5400002f 9/1 550000bf[Tape library one] 55000005[B1]"}, 1,
       {"5:Vault:1", "6:Truck:2", "7:Dock:1"}},
      {"answered 5", lc::kDomainAdmin, R"(<x libraryId="1" exportLocation="Vault" mediaIds="21"/>)", 5, -1, {}, 0,
       {"5:Vault:1", "6:Truck:2"}},
      {"empty media list: the location made for the export is rolled back", lc::kDomainAdmin,
       R"(<x libraryId="1" exportLocation="Dock"/>)", 0, -1, {}, 0, {"5:Vault:1", "6:Truck:2"}},
      {"no media movement right", lc::kOperator, R"(<x libraryId="1" exportLocation="Dock" mediaIds="21"/>)", 0, -1,
       {}, 0, {"5:Vault:1", "6:Truck:2"}},
      {"the policy right without media movement on the library", kPolicyManager,
       R"(<x libraryId="1" exportLocation="Dock" mediaIds="21"/>)", 0, -1, {}, 0, {"5:Vault:1", "6:Truck:2"}},
      {"a media id that is no number", lc::kDomainAdmin, R"(<x libraryId="1" exportLocation="Dock" mediaIds="21,x"/>)",
       0, -1, {}, 0, {"5:Vault:1", "6:Truck:2"}},
      // The location named by its text is asked as every export asks it.
      {"a location the user does not manage: no export", kMover,
       R"(<x libraryId="1" exportLocation="Vault" mediaIds="21"/>)", 0, -1, {}, 0, {"5:Vault:1", "6:Truck:2"}},
      {"a new location by a user who may not add one: none made, no export", kMover,
       R"(<x libraryId="1" exportLocation="BrandNewLoc" mediaIds="21"/>)", 0, -1, {}, 0, {"5:Vault:1", "6:Truck:2"}},
      {"the location the user manages: exported", kMoverVault,
       R"(<x libraryId="1" exportLocation="vault" mediaIds="21"/>)", 0, 0,
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1]"}, 1, {"5:Vault:1", "6:Truck:2"}},
      {"a medium relabelled at the export's call: recorded as stored after it", lc::kDomainAdmin,
       R"(<x libraryId="1" exportLocation="Vault" mediaIds="21,22"/>)", 0, 0,
       {"5400002f 9/1 550000bf[Tape library one] 55000005[B1-new, B2]"}, 2, {"5:Vault:1", "6:Truck:2"},
       {"UPDATE MMMedia SET BarCode = 'B1-new' WHERE MediaId = 21"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addXmlFixture(db);
    // Prepared for the cases that must be refused too, mostly with 0, so that their failure cannot
    // be put down to the hardware.
    mm::test::answer(mm::effects::Family::LibraryHardware, "exportMediaBulk", "", c.answerCode);
    EvMediaMgr mgr;
    // Set up only for the case that has statements for another writer, and before the export
    // starts. It then lives to the end of the pass, so that it can act in the middle of the
    // export.
    std::optional<mm::test::WriterAtCall> writer;
    if (!c.atCall.empty()) writer.emplace(1, c.atCall);
    const auto run = directExport(mgr, c.user, c.request);
    // Makes sure the other writer's change really went in. Otherwise the case would say nothing
    // about when the bar code is read; with it, "B1-new" in the audit shows the read comes after
    // the call.
    if (writer) EXPECT_TRUE(writer->committed());
    EXPECT_EQ(genericAnswer(run.text).code, c.code) << run.text;
    EXPECT_EQ(auditTexts(db), c.audits);
    // Counts the whole table, which the fixture leaves empty, so a failed export must leave 0.
    EXPECT_EQ(db.count("MMExportRequest"), c.exportRows);
    EXPECT_EQ(locationRows(db), c.locations);
    // The library is asked to export only by a request that goes on to it.
    if (c.code != 0 && c.answerCode == 0) {
      // The case answered 5 is kept out by the condition above: there the library itself gives the
      // failure, so the call has been made and recorded.
      EXPECT_EQ(callTexts(db), std::vector<std::string>{});
    }
  }
}

// The sweeps of the writing paths: the edit, the reset and the export
// through media movement to locations given by id (its task stored by one
// engine call), each thrown at from its outside calls.  A name that a
// record shows and cannot be read fails the request.  The export commits
// its locations and task, audited, before the job service is told: a
// failure or a throw after that leaves them, and nothing before it.
TEST(LibraryXmlFaultSweep, EditResetAndExport) {
  // The message code is not stored here, as it can be told from the text.
  struct Sweep {
    std::string text;
    int user;
  };
  // The edit changes status, maintenance and name at once, so the sweep passes through all its
  // writes. The export has a new destination, "Offsite", next to the existing export location 6,
  // so making a location is swept as well.
  const Sweep sweeps[] = {
      {editRequest(1, 0, 0x200, "Renamed"), lc::kOperator},
      {operationRequest(1, 22), lc::kOperator},
      {operationRequest(1, 24, exportOf({21, 22}, std::pair{0, std::string("Offsite")}, std::pair{6, std::string("Truck")})),
       lc::kDomainAdmin},
  };
  for (const auto& s : sweeps) {
    mm::test::SweepRequest request;
    // Looks for part of the edit request's element name in the XML and takes anything else for an
    // operation. A sweep of a third kind of request would need a branch of its own.
    request.typeCode = s.text.find("SetTapeLibrary") != std::string::npos ? kEdit : kOperations;
    request.text = s.text;
    request.userId = s.user;
    mm::test::SweepChecks checks;
    // A task's and a new location's time are those of their run.
    checks.normalize = [](mm::test::Snapshot snapshot) {
      // The time is the last column, and the columns of a row are joined by a bar, so cutting at
      // the last bar drops the time and keeps the rest. Without this, two runs at different times
      // would differ in rows that are otherwise equal. A time column moved from the end would need
      // another cut.
      for (const char* table : {"Tasks", "MMExportLocation"})
        for (std::string& row : snapshot[table]) row = row.substr(0, row.rfind('|'));
      return snapshot;
    };
    // Makes the outside calls throw as well, so the sweep also covers leaving the code by an
    // exception at those points.
    checks.throwFromCalls = true;
    // Builds the starting state of a run. The reset answer is prepared for all three requests,
    // though only the second asks for it.
    const auto rows = [](mm::test::TestDb& db) {
      addXmlFixture(db);
      mm::test::answer(mm::effects::Family::LibraryHardware, "resetLibrary", "1", 0);
    };
    // A sweep that met no statement would pass without having tested anything, so at least one is
    // required.
    EXPECT_GT(mm::test::faultSweep({{}, rows}, request, checks).statements, 0);
  }
}

}  // namespace
