// The shelf libraries through the host's entries, on the library control
// fixture (users; tape library 1) with shelf library 9 "Shelf A" (a
// description), user 4 holding the media movement right on every library
// and the administer right that lets users see them (and add export
// locations), user 6 the media movement right on shelf 9 alone, user 7 the
// host's administrator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "media/MediaListsFixture.h"
#include "platform/db/Database.h"
#include "platform/security/SecurityRights.h"
#include "support/FaultSweep.h"

namespace {

namespace lc = mm::test::librarycontrol;
using mm::test::Element;
using mm::test::i32;
using mm::test::words;

constexpr int kRemoteMover = 5;
// Moves the media of shelf library 9 only; the administrator (the host's
// administrator user).
constexpr int kShelfMover = 6;
constexpr int kAdministrator = 7;
const std::string kRefusedPrefix = "The user does not have the rights to perform this operation. ";

void addShelves(mm::test::TestDb& db) {
  using namespace mm::security;
  lc::addFixture(db);
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", lc::kDomainAdmin},
                                {"RightId", kRightMediaMovement},
                                {"EntityCode", kEntityLibrary},
                                {"EntityId", 0},
                                {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("MMLibrary", {{"LibraryId", 9}, {"LibraryName", std::string("Shelf A")},
                          {"AliasName", std::string("Shelf A")}, {"LibraryTypeId", 8}, {"LibraryEnabled", 1},
                          {"Descript", std::string("the shelf")}});
  db.insert("MMMedia", {{"MediaId", 31}, {"BarCode", std::string("S1")}, {"LibraryId", 9}});
  // Group 95 of tape library 1; user 5 moves the media of every library of
  // domain 7 only.
  db.insert("MMSpareGroup", {{"SpareGroupId", 95}, {"LibraryId", 1}, {"SpareGroupName", std::string("Tape pool")}});
  db.insert("SecUsers", {{"UserId", kRemoteMover}, {"UserName", std::string("remote mover")}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kRemoteMover},
                                {"RightId", kRightMediaMovement},
                                {"EntityCode", kEntityLibrary},
                                {"EntityId", 0},
                                {"DomainId", 7}});
  db.insert("SecUsers", {{"UserId", kShelfMover}, {"UserName", std::string("shelf mover")}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kShelfMover},
                                {"RightId", kRightMediaMovement},
                                {"EntityCode", kEntityLibrary},
                                {"EntityId", 9},
                                {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("SecUsers", {{"UserId", kAdministrator}, {"UserName", std::string("admin")}});
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, std::to_string(kAdministrator)), 0);
}

// Export location 5 "Vault".
void addVault(mm::test::TestDb& db) {
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}, {"Type", 1}});
}
// The record of medium ID created with BARCODE in shelf 9, and of export
// location 1 "Dock" made for it.
std::string kCreated(int id, const std::string& barcode) {
  return "54000231 46/" + std::to_string(id) + " 550000bf[Shelf A] 55000019[" + barcode + "]";
}
const std::string kDockAdded = "54000099 53/1 55000122[Dock] 55000123[]";

// The shelf library element of LIBRARY with ENABLED and ALIAS.
Element shelf(int library, int enabled, const std::string& alias) {
  std::string bytes(288, '\0');
  const int32_t fields[] = {library, 8, enabled};
  std::memcpy(bytes.data(), fields, sizeof fields);
  alias.copy(bytes.data() + 32, 255);
  return {8180, bytes};
}
Element textElement(uint32_t type, const std::string& text) { return {type, text}; }

class ShelfLibraries : public mm::test::DbTest {
 protected:
  void SetUp() override { addShelves(db); }
  EvMediaMgr mgr;
};

TEST_F(ShelfLibraries, ListRowsAndDescriptionPieces) {
  const struct {
    size_t length;
    std::vector<size_t> pieces;
  } cases[] = {{0, {0}}, {4103, {4103}}, {4104, {4103, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    db.exec("UPDATE MMLibrary SET Descript = ?1 WHERE LibraryId = 9", {std::string(c.length, 'd')});
    const auto elements = mm::test::elementsOf(
        mm::test::callHost(mgr, "EvMediaMgr::onMsgGetShelfLibraries", lc::kDomainAdmin, [](MessageInfo&) {}), 1139);
    std::vector<size_t> pieces;
    for (const auto& e : elements)
      if (e.first == 8154) pieces.push_back(e.second.size());
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(ShelfLibraries, PropertiesRecordLayout) {
  const auto run = mm::test::callHost(mgr, "EvMediaMgr::onMsgGetShelfLibraryProperties", lc::kDomainAdmin,
                                      [](MessageInfo& info) { info.setParameterWord(2, 9); });
  const auto elements = mm::test::elementsOf(run, 1140);
  ASSERT_EQ(mm::test::typesOf(elements), (std::vector<uint32_t>{8180, 8154, 2052}));
  const std::string& r = elements[0].second;
  ASSERT_EQ(r.size(), 288u);
  int32_t v[8];
  std::memcpy(v, r.data(), sizeof v);
  EXPECT_EQ(v[0], 9);
  EXPECT_EQ(v[1], 8);
  EXPECT_EQ(v[2], 1);
  EXPECT_EQ(v[7], 1);  // media
  EXPECT_EQ(std::string(r.c_str() + 32), "Shelf A");
  EXPECT_EQ(elements[1].second, "the shelf");
}

TEST_F(ShelfLibraries, AUserWhoSeesNoShelfGetsTheSummaryOnly) {
  const auto run = mm::test::callHost(mgr, "EvMediaMgr::onMsgGetShelfLibraries", lc::kViewer, [](MessageInfo&) {});
  EXPECT_TRUE(mm::test::elementsOf(run, 1139).empty());
}

std::vector<std::string> media(mm::test::TestDb& db) {
  std::vector<std::string> out;
  for (const auto& r : db.rows("SELECT BarCode, LibraryId, ExportLocationId FROM MMMedia WHERE LibraryId = 9 ORDER BY 1"))
    out.push_back(mm::db::asText(r[0]) + "@" + mm::db::asText(r[2]));
  return out;
}

TEST(ShelfLibraryControl, Cases) {
  const struct {
    const char* name;
    int user;
    std::vector<Element> elements;
    std::string reply;
    std::function<void(mm::test::TestDb&)> check;
    bool refused = false;  // a refusal: no row changed, no audit record, no call
    std::function<void(mm::test::TestDb&)> prepare = nullptr;  // rows beyond the fixture
    // The records: one per medium created (kept when it stays), one per
    // export location made; the other operations write none.
    std::vector<std::string> audits = {};
  } cases[] = {
      {"install with a description", lc::kDomainAdmin,
       {shelf(0, 1, "Shelf B"), textElement(8154, "north "), textElement(8154, "wall"), lc::op(16)}, "16 1",
       [](mm::test::TestDb& db) {
         const auto rows = db.rows("SELECT LibraryTypeId, LibraryVendor, LibraryModel, FirmwareRevision, Descript"
                                   " FROM MMLibrary WHERE AliasName = 'Shelf B'");
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(mm::db::asText(rows[0][1]) + "|" + mm::db::asText(rows[0][2]) + "|" + mm::db::asText(rows[0][3]) +
                       "|" + mm::db::asText(rows[0][4]),
                   "Korvane|Shelf Library|1.1|north wall");
       }},
      {"install with a long alias: the name is cut, the alias kept", lc::kDomainAdmin,
       {shelf(0, 1, std::string(200, 'a')), lc::op(16)}, "16 1",
       [](mm::test::TestDb& db) {
         const auto rows = db.rows("SELECT length(LibraryName), length(AliasName) FROM MMLibrary WHERE LibraryId > 9");
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(mm::db::asInt(rows[0][0]), 128);
         EXPECT_EQ(mm::db::asInt(rows[0][1]), 200);
       }},
      {"three barcodes, one taken", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), textElement(2251, "N1"), textElement(2251, "S1"), textElement(2251, "N2"),
        lc::op(119)},
       "119 0*", [](mm::test::TestDb& db) { EXPECT_EQ(media(db), (std::vector<std::string>{"N1@0", "N2@0", "S1@0"})); },
       false, nullptr, {kCreated(32, "N1"), kCreated(33, "N2")}},
      {"a new location by name, id 0", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), {8464, words({0, 1}) + std::string("Dock") + '\0'}, textElement(2251, "N1"),
        lc::op(119)},
       "119 1", [](mm::test::TestDb& db) { EXPECT_EQ(media(db), (std::vector<std::string>{"N1@1", "S1@0"})); },
       false, nullptr, {kDockAdded, kCreated(32, "N1")}},
      {"a shelf media element of a taken barcode", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), {8181, words({4}) + std::string("S1") + '\0'}, lc::op(119)},
       "119 0 Failed to add media for shelf. Reason: There are duplicate barcodes present.", nullptr},
      // The location made for the media goes with their failure; an earlier
      // operation that succeeded stays.
      {"a new location for media that fail: no location stays", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), {8464, words({0, 1}) + std::string("Dock") + '\0'},
        {8181, words({4}) + std::string("S1") + '\0'}, lc::op(119)},
       "119 0 Failed to add media for shelf. Reason: There are duplicate barcodes present.",
       [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMExportLocation", "ExportLocation = 'Dock'"), 0); }},
      {"a change, then media that fail: the change stays", lc::kDomainAdmin,
       {shelf(9, 0, "Shelf Z"), lc::op(15), lc::op(119)},
       "119 0 Protocol error. Necessary input is missing t process this operation: 119",
       [](mm::test::TestDb& db) {
         const auto rows = db.rows("SELECT LibraryEnabled, AliasName FROM MMLibrary WHERE LibraryId = 9");
         EXPECT_EQ(mm::db::asText(rows[0][0]) + "|" + mm::db::asText(rows[0][1]), "0|Shelf Z");
       }},
      {"fewer media than barcodes: those created stay, with their new location", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), {8464, words({0, 1}) + std::string("Dock") + '\0'}, textElement(2251, "N1"),
        textElement(2251, "S1"), lc::op(119)},
       "119 0*", [](mm::test::TestDb& db) { EXPECT_EQ(media(db), (std::vector<std::string>{"N1@1", "S1@0"})); },
       false, nullptr, {kDockAdded, kCreated(32, "N1")}},
      // A barcode given twice makes one medium: it stays with its record,
      // the answer saying fewer were created.
      {"a barcode given twice: one medium, one record", kShelfMover,
       {shelf(9, 1, "Shelf A"), textElement(2251, "N1"), textElement(2251, "N1"), lc::op(119)},
       "119 0 Fewer media were created in the shelf library than barcodes were given.",
       [](mm::test::TestDb& db) { EXPECT_EQ(media(db), (std::vector<std::string>{"N1@0", "S1@0"})); }, false,
       nullptr, {kCreated(32, "N1")}},
      // The location the media are placed at is asked as every export asks
      // it: the manage right on one named by id, the add right on one made.
      {"a location by id that the user does not manage: no medium", kShelfMover,
       {shelf(9, 1, "Shelf A"), {8464, words({5, 2}) + std::string(1, '\0')}, textElement(2251, "S9"), lc::op(119)},
       "119 0 " + kRefusedPrefix + "*", nullptr, true, addVault},
      {"a new location by a user who may not add one: no medium, no location", kShelfMover,
       {shelf(9, 1, "Shelf A"), {8464, words({0, 2}) + std::string("ShelfLoc") + '\0'}, textElement(2251, "S9"),
        lc::op(119)},
       "119 0 " + kRefusedPrefix + "*", nullptr, true},
      {"a location by id that the user manages: the medium placed there, recorded", kShelfMover,
       {shelf(9, 1, "Shelf A"), {8464, words({5, 2}) + std::string(1, '\0')}, textElement(2251, "S9"), lc::op(119)},
       "119 1", [](mm::test::TestDb& db) { EXPECT_EQ(media(db), (std::vector<std::string>{"S1@0", "S9@5"})); }, false,
       [](mm::test::TestDb& db) {
         addVault(db);
         lc::grant(db, kShelfMover, mm::security::kRightManage, mm::security::kEntityExportLocation, 5);
       },
       {kCreated(32, "S9")}},
      // No medium created: nothing of that operation stays, its new location
      // included; the earlier change stays.
      {"a taken barcode alone creates nothing: its new location does not stay", lc::kDomainAdmin,
       {shelf(9, 0, "Shelf Z"), lc::op(15), {8464, words({0, 2}) + std::string("SHLFDEST") + '\0'},
        textElement(2251, "S1"), lc::op(119)},
       "119 0 Fewer media were created in the shelf library than barcodes were given.",
       [](mm::test::TestDb& db) {
         EXPECT_EQ(db.count("MMExportLocation", "ExportLocation = 'SHLFDEST'"), 0);
         EXPECT_EQ(media(db), (std::vector<std::string>{"S1@0"}));
         EXPECT_EQ(db.count("MMLibrary", "LibraryId = 9 AND LibraryEnabled = 0 AND AliasName = 'Shelf Z'"), 1);
       }},
      {"a location that cannot be made fails the media it was asked for", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), {8464, words({0, 1}) + std::string("Dock") + '\0'}, textElement(2251, "N1"),
        lc::op(119)},
       "119 0*",
       [](mm::test::TestDb& db) {
         EXPECT_EQ(db.count("MMExportLocation", "ExportLocation = 'Dock'"), 0);
         EXPECT_EQ(media(db), (std::vector<std::string>{"S1@0"}));
       },
       false,
       [](mm::test::TestDb& db) {
         db.exec("CREATE TRIGGER RefuseLocation BEFORE INSERT ON MMExportLocation BEGIN SELECT RAISE(ABORT, 'x'); END");
       }},
      {"create media without input", lc::kDomainAdmin, {shelf(9, 1, "Shelf A"), lc::op(119)},
       "119 0 Protocol error. Necessary input is missing t process this operation: 119", nullptr},
      {"change: disable, rename, describe", lc::kDomainAdmin,
       {shelf(9, 0, "Shelf Z"), textElement(8154, "moved"), lc::op(15)}, "15 1",
       [](mm::test::TestDb& db) {
         const auto rows = db.rows("SELECT LibraryEnabled, AliasName, Descript FROM MMLibrary WHERE LibraryId = 9");
         EXPECT_EQ(mm::db::asText(rows[0][0]) + "|" + mm::db::asText(rows[0][1]) + "|" + mm::db::asText(rows[0][2]),
                   "0|Shelf Z|moved");
       }},
      {"code 5: logged, success", lc::kDomainAdmin, {shelf(9, 1, "Shelf A"), lc::op(5)}, "5 1", nullptr},
      {"uninstall a tape library: refused", lc::kDomainAdmin, {shelf(1, 1, "x"), lc::op(2)}, "2 0 The user*",
       [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMLibrary", "LibraryId = 1"), 1); }},
      {"a user without the media movement right", lc::kOperator, {shelf(0, 1, "Shelf B"), lc::op(16)},
       "16 0 The user*", [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMLibrary"), 3); }},
      // Media enter a spare group of the shelf library only, and a right held
      // in another domain passes for no shelf here.
      {"media into a spare group of another library", lc::kDomainAdmin,
       {shelf(9, 1, "Shelf A"), i32(4109, 95), textElement(2251, "N1"), lc::op(119)},
       "119 0 " + kRefusedPrefix + "Spare group [95] is not a group of library [9]: it belongs to library [1].",
       nullptr, true},
      {"a right held in domain 7 only adds no medium", kRemoteMover,
       {i32(4106, 7), shelf(9, 1, "Shelf A"), textElement(2251, "N1"), lc::op(119)},
       "119 0 " + kRefusedPrefix +
           "Domain [7] is not the domain of this central server: none of its entities is changed here.",
       nullptr, true},
      {"a domain id past 32 bits adds no medium: never cut to domain 2", lc::kDomainAdmin,
       {mm::test::i64(4106, (int64_t{2} << 32) + 2), shelf(9, 1, "Shelf A"), textElement(2251, "N1"), lc::op(119)},
       "0 0 The request names id [8589934594], which does not fit an id.", nullptr, true},
      // An install makes a library without a row: the right is asked of
      // every library of the domain, whatever library the element names.
      {"an install by a user who moves the media of shelf 9 alone installs nothing", kShelfMover,
       {shelf(9, 1, "ROGUE"), lc::op(16)},
       "16 0 " + kRefusedPrefix + "User [6] does not have the right to move the media of library [0].",
       [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMLibrary", "AliasName = 'ROGUE'"), 0); }, true},
      {"the administrator installs, whatever library the element names", kAdministrator,
       {shelf(9, 1, "ROGUE"), lc::op(16)}, "16 1",
       [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMLibrary", "AliasName = 'ROGUE' AND LibraryTypeId = 8"), 1); }},
      {"the user who moves the media of shelf 9 changes it", kShelfMover, {shelf(9, 0, "Shelf A"), lc::op(15)}, "15 1",
       [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMLibrary", "LibraryId = 9 AND LibraryEnabled = 0"), 1); }},
      {"uninstall", lc::kDomainAdmin, {shelf(9, 1, "Shelf A"), lc::op(2)}, "2 1",
       [](mm::test::TestDb& db) { EXPECT_EQ(db.count("MMLibrary", "LibraryId = 9"), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addShelves(db);
    if (c.prepare) c.prepare(db);
    const auto before = db.committedRows();
    EvMediaMgr mgr;
    const mm::test::HostCallRun run =
        mm::test::callHost(mgr, "EvMediaMgr::onMsgShelfLibraryControl", c.user, mm::test::request(c.elements));
    const auto replies = mm::test::repliesOf(run);
    ASSERT_EQ(replies.size(), 1u);
    // mmhost's exit status follows the answer: 1 for a reply of failure.
    EXPECT_EQ(run.exitsFailed(), mm::test::anyFailureReply(run)) << "exit status";
    if (c.reply.back() == '*')
      EXPECT_EQ(replies[0].substr(0, c.reply.size() - 1), c.reply.substr(0, c.reply.size() - 1));
    else
      EXPECT_EQ(replies[0], c.reply);
    if (c.check) c.check(db);
    if (c.refused) {
      EXPECT_EQ(db.committedRows(), before);
      EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
    }
    EXPECT_EQ(mm::test::auditTexts(db), c.audits);
    // The control raises no alert, whatever it did.
    EXPECT_TRUE(mm::test::alertTexts(db).empty());
  }
}

// Each operation that succeeded is kept at a commit point, and so are the
// media created from fewer barcodes than given (the request's correct
// answer is then a failure): a failure leaves what the last of these kept.
// Media created are recorded with them; a change of the shelf library is
// recorded by nothing, so it is swept in requests that record nothing.
TEST(ShelfLibraryControlFaultSweep, CreateMediaDisableRename) {
  const struct {
    std::vector<Element> elements;
    bool fails;
  } requests[] = {
      {{shelf(9, 1, "Shelf A"), {8464, words({0, 1}) + std::string("Dock") + '\0'}, textElement(2251, "N1"),
        textElement(2251, "N2"), lc::op(119)},
       false},
      {{shelf(9, 0, "Shelf A"), lc::op(15)}, false},
      {{shelf(9, 1, "Shelf A"), textElement(2251, "N1"), lc::op(119), {8181, words({4}) + std::string("N2") + '\0'},
        lc::op(119)},
       false},
      {{shelf(9, 1, "Shelf A"), {8464, words({0, 1}) + std::string("Dock") + '\0'}, textElement(2251, "N1"),
        textElement(2251, "S1"), lc::op(119)},
       true},
      {{shelf(9, 0, "Shelf Z"), lc::op(15), lc::op(119)}, true},
  };
  for (const auto& r : requests) {
    mm::test::SweepRequest request;
    request.hostCall = "EvMediaMgr::onMsgShelfLibraryControl";
    request.userId = lc::kDomainAdmin;
    request.binary = mm::test::request(r.elements);
    mm::test::SweepChecks checks;
    checks.servedFails = r.fails;
    EXPECT_GT(mm::test::faultSweep({{}, addShelves}, request, checks).statements, 0);
  }
}

}  // namespace
