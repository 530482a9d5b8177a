// The library branch of a storage pool's details (0x0db6a1fd) for a pool
// that is not scale-out: storage kind and space, media agents, the
// libraries the user may see with their mount paths or drives, the summed
// tape counts and throughput, and the failures.  The pool, library, mount
// path, drive, summary, media agent and space procedures read the rows of
// the tables below; the mount paths' own rows are real MMMountPath rows.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "StoragePoolsFixture.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::ScopedBody;

constexpr int kUser = 4;  // sees libraries 5 and 6 only

// Each replaced procedure is a query over a small table that SetUp creates, so a test describes
// its pool by inserting rows through pool, library, tape and mountPath, then calls details or run.
// The tables start empty: a test that adds no drive rows, say, gets an empty drive list and no
// error.
class StoragePoolLibraries : public mm::test::StoragePoolsTest {
 protected:
  void SetUp() override {
    StoragePoolsTest::SetUp();
    db.exec("CREATE TABLE PoolRow (LibraryType INTEGER, MountPathType INTEGER, Total INTEGER, Active INTEGER)");
    db.exec("CREATE TABLE LibRows (LibraryId INTEGER, Name TEXT, Type INTEGER, Online INTEGER, PrivateData TEXT)");
    db.exec("CREATE TABLE MpRows (LibraryId INTEGER, Id INTEGER, Online INTEGER, Reason INTEGER, DeviceOff INTEGER)");
    db.exec("CREATE TABLE DriveRows (LibraryId INTEGER, Id INTEGER, Enabled INTEGER, Attribute INTEGER, "
            "Accessible INTEGER)");
    db.exec("CREATE TABLE SummRows (LibraryId INTEGER, Xml TEXT)");
    db.exec("CREATE TABLE MaRows (ClientId INTEGER, Attribute INTEGER, Soft INTEGER, Enabled INTEGER, "
            "Fail INTEGER)");
    // The row appears only when the second input is the name Bare. Its columns stand in the order
    // the list tests use: id 30, name, type, then library type, media agent count 2, controller
    // totals, mount path type and status. The closing 6 comes back as field 27 of the details.
    pool_.emplace("MMGetStoragePools",
                  "SELECT 30, 'Bare', 1, 0, '', '', LibraryType, 2, Total, Active, 0, 0, 0, MountPathType, 0, 9, 6 "
                  "FROM PoolRow WHERE ?2 = 'Bare';");
    // The filter wants pool id 30, while kRequest carries id 0, so libraries appear only if the id
    // found in the pool row is passed on. The order by LibraryId matters too: tests address
    // libraries by position and rely on 5 being handled before 6.
    libs_.emplace("MMGetLibListForStoragePool",
                  "SELECT LibraryId, Name, Type, 0, 0, 1, 0, 0, 'Vendor' || LibraryId, 'Model' || LibraryId, 0, 0, 0, "
                  "0, 0, 0, 'about ' || Name, 0, 0, Online, '', 0, 0, 0, PrivateData, 0, '', 0 "
                  "FROM LibRows WHERE ?2 = 30 AND ?3 = 0 ORDER BY LibraryId;");
    paths_.emplace("MMGetMountPathListWC",
                   "SELECT Id, 'mp' || Id, 7, 'dev' || Id, Id + 1000, Online, NULL, 'ma1', 0, 0, 0, 0, Reason, "
                   "DeviceOff FROM MpRows WHERE LibraryId = ?1 ORDER BY Id;");
    drives_.emplace("MMGetDriveListWC",
                    "SELECT Id, 'drive' || Id, 1, 'LTO', 40, 'pool', 200, 'ma200', Accessible, 1, 0, 0, 'B' || Id, "
                    "'', 0, Enabled, Attribute, 0, 0, '' FROM DriveRows WHERE LibraryId = ?1 ORDER BY Id;");
    summary_.emplace("MMSummPageGetTapeLibrary", "SELECT Xml FROM SummRows WHERE LibraryId = ?3;");
    // A row with Fail set takes abs of the smallest 64-bit integer, which has no 64-bit result, so
    // reading that row is an error while the rows before it are still delivered. Rows inserted
    // without Fail hold NULL and take the ELSE branch. There is no ORDER BY, so the tests expect
    // the agents in insertion order.
    agents_.emplace("MMGetMAListForStoragePool",
                    "SELECT CASE WHEN Fail THEN abs(-9223372036854775807 - 1) ELSE ClientId END, 'ma' || ClientId, "
                    "Attribute, Soft, Enabled, 1, 0 FROM MaRows WHERE ?1 = 30;");
    // The columns are capacity 5000, free 3000 and a third number 2000. They need pool 30 and a
    // second input of 1, whereas the list tests' replacement expects 0 there; with any other
    // inputs no row comes back.
    space_.emplace("MMGetStoragePoolSpaceInfo", "SELECT 5000, 3000, 2000 WHERE ?1 = 30 AND ?2 = 1;");
    for (int library : {5, 6, 7})
      db.insert("MMLibrary", {{"LibraryId", library}, {"LibraryName", "lib" + std::to_string(library)}});
    db.insert("SecUsers", {{"UserId", kUser}, {"UserName", std::string("viewer")}, {"Enabled", 1}});
    // The viewer gets a right on libraries 5 and 6 and none on 7. Library 7 exists in MMLibrary
    // all the same, so its absence from an answer is due to the missing right and not to a missing
    // row.
    for (int library : {5, 6})
      db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", kUser}, {"DomainId", 2},
                                    {"EntityCode", 2049}, {"EntityId", library}, {"RightId", 1}});
  }

  // Two controllers in total, of which one is active unless the test says otherwise. Each call
  // adds a row, so a test calls it once to have one pool.
  void pool(int libraryType, int mountPathType, int active = 1) {
    db.insert("PoolRow", {{"LibraryType", libraryType}, {"MountPathType", mountPathType}, {"Total", 2},
                          {"Active", active}});
  }
  void library(int id, int type, const std::string& privateData = "") {
    db.insert("LibRows", {{"LibraryId", id}, {"Name", "lib" + std::to_string(id)}, {"Type", type}, {"Online", 1},
                          {"PrivateData", privateData}});
  }
  // A tape library ID whose summary reports COUNTS and THROUGHPUT.
  void tape(int id, int drives, int media, int empty, const std::string& throughput) {
    library(id, 1);
    // The XML is made with the message class itself, so the text is one the details code can
    // parse. Fields 7, 10, 12 and 25 are the numbers that reappear summed in fields 17, 18, 19 and
    // 20 of the details.
    EVGui::SummPageGetTapeLibraries s;
    s.setInt(1, id);
    s.setInt(7, drives);
    s.setInt(10, media);
    s.setInt(12, empty);
    s.setText(25, throughput);
    std::string xml;
    // A fatal assertion leaves this helper but not the calling test, which would go on without the
    // summary row.
    ASSERT_EQ(s.serialize(xml), 0);
    db.insert("SummRows", {{"LibraryId", id}, {"Xml", xml}});
  }
  void mountPath(int library, int id, int online, int writers, int reason = 0, int deviceOff = 0) {
    db.insert("MpRows", {{"LibraryId", library}, {"Id", id}, {"Online", online}, {"Reason", reason},
                         {"DeviceOff", deviceOff}});
    // A negative writer count leaves out the real MMMountPath row, so the path is listed by the
    // procedure but its own data cannot be read. Zero still inserts the row, because a path that
    // allows no writers is a case of its own.
    if (writers >= 0)
      db.insert("MMMountPath", {{"MountPathId", id}, {"MountPathName", "mp" + std::to_string(id)},
                                {"LibraryId", library}, {"MaxConcurrentWriters", writers}});
  }
  // Runs the request and returns the details record by value, since the record found belongs to
  // the local answer. If the answer is a failure or has no record, the expectations report its
  // text and an empty record is returned, so callers can go on reading fields.
  VLMessageBase details(int user = kAdmin) {
    const std::string text = run(kDetails, kRequest, user);
    EVGui::GetStoragePoolDetailsResp answer;
    EXPECT_EQ(answer.unserialize(text), 0) << text;
    const VLMessageBase* d = answer.findObject(1);
    EXPECT_NE(d, nullptr) << text;
    return d != nullptr ? *d : VLMessageBase(EVGui::StoragePoolDetails());
  }
  // An absent list and an empty one both give an empty vector. Tests that must tell them apart ask
  // isSet on the field.
  static std::vector<VLMessageBase> items(const VLMessageBase& record, int field) {
    std::vector<VLMessageBase> out;
    if (const MessageList* list = record.findList(field))
      for (const VLMessageBase& r : *list) out.push_back(r);
    return out;
  }

  // The pool is asked for by name with id 0, so the lookup has to go through the name, and the id
  // 30 that the other procedures filter on can come only from the pool row.
  static constexpr const char* kRequest =
      "<EVGui_GetStoragePoolDetailsReq><storagePool storagePoolId=\"0\" storagePoolName=\"Bare\"/>"
      "</EVGui_GetStoragePoolDetailsReq>";
  // The replacements are optionals so that they are built in SetUp, after the base fixture, and so
  // that a single test can drop one and put another in its place.
  std::optional<ScopedBody> pool_, libs_, paths_, drives_, summary_, agents_, space_;
};

// A disk pool whose mount paths are of type 7: kind 2, its media agents,
// its space, its disk library with the mount paths and their state texts.
TEST_F(StoragePoolLibraries, DiskPoolWithItsMountPaths) {
  // Library type 3 with mount path type 7 gives kind 2; the same library type with mount path type
  // 1 gives kind 1 in the media agent test below.
  pool(3, 7);
  // The row itself offers Vendor5 and Model5, but with this private data fields 6 and 7 both read
  // Cloud. In the tape test, where the private data is empty, field 6 keeps Vendor5.
  library(5, 3, "LibraryType=3;CloudVendor=4;");
  mountPath(5, 51, 1, 0);      // online, no writer
  mountPath(5, 52, 0, 5);      // offline, no reason
  mountPath(5, 53, 0, 5, 0, 1);  // offline, device or controllers
  mountPath(5, 54, 1, -1);     // own row unreadable: left out
  // The three agents cover the three states expected in field 2: the row with attribute 0x10 and
  // Enabled 0 gives 2, the one with Soft 0 gives 0, and the plain one gives 1.
  db.insert("MaRows", {{"ClientId", 200}, {"Attribute", 0x10}, {"Soft", 1}, {"Enabled", 0}});
  db.insert("MaRows", {{"ClientId", 201}, {"Attribute", 0}, {"Soft", 0}, {"Enabled", 1}});
  db.insert("MaRows", {{"ClientId", 202}, {"Attribute", 0}, {"Soft", 1}, {"Enabled", 1}});
  mm::log::Capture capture;
  const VLMessageBase d = details();
  EXPECT_EQ(d.getInt(26), 2);
  EXPECT_EQ(d.getInt(27), 6);
  EXPECT_EQ(d.getInt(11), 1);
  // Free space lands in field 1 and capacity in field 2, the reverse of the procedure's column
  // order; the third column goes to field 7.
  EXPECT_EQ(d.getInt(1), 3000);
  EXPECT_EQ(d.getInt(2), 5000);
  EXPECT_EQ(d.getInt(7), 2000);
  // A disk pool has no tape summaries to add up, so the throughput is the formatted zero and the
  // drive count in field 17 is 0.
  EXPECT_EQ(d.getText(20), "0.00 GB/Hr");
  EXPECT_EQ(d.getInt(17), 0);
  std::vector<int> states;
  for (const VLMessageBase& ma : items(d, 28)) states.push_back(static_cast<int>(ma.getInt(2)));
  EXPECT_EQ(states, (std::vector<int>{2, 0, 1}));
  const auto libs = items(d, 16);
  ASSERT_EQ(libs.size(), 1u);
  EXPECT_EQ(libs[0].getText(6), "Cloud");
  EXPECT_EQ(libs[0].getText(7), "Cloud");
  EXPECT_FALSE(libs[0].isSet(9));
  // Field 11 is where a tape library carries its drives. For a disk library it is not set at all,
  // which items could not distinguish from an empty list.
  EXPECT_FALSE(libs[0].isSet(11));
  // Three texts for four paths: 54 has no row of its own and is skipped with a debug line, without
  // failing the request. Path 52 is offline with no known reason and keeps the empty brackets.
  std::vector<std::string> texts;
  for (const VLMessageBase& mp : items(libs[0], 10)) texts.push_back(mp.getText(4));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Ready (no writers allowed)", "Offline ()",
                       "Offline (Device is not enabled or there are no controller/share paths that are online.)"}));
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "Error retrieving MountPath Info for MountPathId 54. Skipping this"),
            1);
}

// Tape libraries: kind 4 (no space, no media agents), counts and
// throughputs summed over the libraries the user sees, drive access texts.
TEST_F(StoragePoolLibraries, TapeLibrariesSummedOverThoseTheUserSees) {
  pool(1, 0);
  tape(5, 2, 10, 3, "1.5 GB/Hr");
  tape(6, 1, 4, 1, "2.25 GB/Hr");
  tape(7, 50, 50, 50, "100 GB/Hr");  // the user may not see it
  // The agent row is there so that the missing field 28 below proves the agents are left out for
  // this kind of pool, and not merely that none were found.
  db.insert("MaRows", {{"ClientId", 200}, {"Attribute", 0}, {"Soft", 1}, {"Enabled", 1}});
  struct Drive {
    int enabled, attribute, accessible;
    const char* text;
  };
  // The third row has attribute 0x100 like the first, yet with accessible 0 its text speaks of
  // access and not of maintenance. The last row, with accessible 3 and no attribute, has no text.
  const Drive drives[] = {{1, 0x100, 1, "Drive in maintenance"}, {1, 0x80, 1, "Drive in read only mode"},
                          {0, 0x100, 0, "Drive not accessible"}, {0, 0, 2, "Drive partial accessible"},
                          {1, 0, 3, ""}};
  int id = 100;
  // The ids run from 101 to 105 in table order, and the drive procedure sorts by id, so the loop
  // at the end can match drive i with drives[i].
  for (const Drive& dr : drives)
    db.insert("DriveRows", {{"LibraryId", 5}, {"Id", ++id}, {"Enabled", dr.enabled}, {"Attribute", dr.attribute},
                            {"Accessible", dr.accessible}});
  const VLMessageBase d = details(kUser);
  EXPECT_EQ(d.getInt(26), 4);
  // Both space fields are set to -1, while field 7 is left out altogether; the replaced space
  // procedure would have had numbers to give.
  EXPECT_EQ(d.getInt(1), -1);
  EXPECT_EQ(d.getInt(2), -1);
  EXPECT_FALSE(d.isSet(7));
  EXPECT_FALSE(d.isSet(28));
  // The sums cover libraries 5 and 6: drives 2 + 1 = 3, media 10 + 4 = 14, empty 3 + 1 = 4,
  // throughput 1.5 + 2.25 = 3.75. Counting library 7 as well would give 53, 64, 54 and 103.75.
  EXPECT_EQ(d.getInt(17), 3);
  EXPECT_EQ(d.getInt(18), 14);
  EXPECT_EQ(d.getInt(19), 4);
  EXPECT_EQ(d.getText(20), "3.75 GB/Hr");
  const auto libs = items(d, 16);
  ASSERT_EQ(libs.size(), 2u);
  EXPECT_EQ(libs[0].getText(6), "Vendor5");
  EXPECT_FALSE(libs[0].isSet(10));
  const auto listed = items(libs[0], 11);
  ASSERT_EQ(listed.size(), 5u);
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed[i].getText(6), drives[i].text);
    EXPECT_EQ(listed[i].findObject(14)->getInt(0), 5);
  }
}

// Breaks one step of the details at a time and checks that the answer is the generic failure and
// that one error line names the pool or library concerned.
TEST_F(StoragePoolLibraries, Failures) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* answer;
    const char* line;
  };
  // Declared before the cases because their lambdas capture it by reference. It holds the broken
  // body that lies over the fixture's own one until the end of each round.
  std::optional<ScopedBody> broken;
  const char* dbRead = "-1 The information could not be read from or written to the database.";
  const Case cases[] = {
      {"library list", [&] { broken.emplace("MMGetLibListForStoragePool", ScopedBody::kBroken); }, dbRead,
       "Error fetching library list for storage pool [Bare]. Error ["},
      {"mount path list", [&] { broken.emplace("MMGetMountPathListWC", ScopedBody::kBroken); }, dbRead,
       "Error fetching Mount Path list for library [5]. Error ["},
      {"drive list", [&] { broken.emplace("MMGetDriveListWC", ScopedBody::kBroken); }, dbRead,
       "Error fetching drive list for library [6]. Error ["},
      {"space", [&] { broken.emplace("MMGetStoragePoolSpaceInfo", ScopedBody::kBroken); }, dbRead,
       "Error fetching space info for storage pool [30]. Error ["},
      {"tape summary", [&] { db.exec("UPDATE SummRows SET Xml = '<EVGui_SummPageGetTapeLibraries'"); },
       "-1 The request could not be read.", "return from EVGui::MMSummPageGetTapeLibraryProc::unserialize."},
  };
  // One pool reaches all the steps: a disk pool needs its space, library 5 of type 3 needs the
  // mount path list, and library 6 of type 1 needs the drive list and a summary.
  pool(3, 1);
  library(5, 3);
  mountPath(5, 51, 1, 2);  // the last case leaves the summary unreadable
  tape(6, 1, 1, 1, "1 GB/Hr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    // A new capture for each case keeps the lines of earlier cases out of the count.
    mm::log::Capture capture;
    EXPECT_EQ(failure(run(kDetails, kRequest)), c.answer);
    EXPECT_EQ(capture.count(mm::log::Level::Error, c.line), 1);
    // Takes the broken body away again, so the next case fails at its own step and not at this
    // one.
    broken.reset();
  }
}

// A summary that cannot be read fails the request: it never counts the
// summary of the library before it again.
TEST_F(StoragePoolLibraries, ASummaryThatFailsIsNoEarlierLibrarysSummary) {
  // Library 5 is read first and succeeds, then reading the summary of 6 fails. Had the text of 5
  // been used twice, the answer would be a success with 4 drives, 20 media and 6 empty instead of
  // a failure.
  pool(1, 0);
  tape(5, 2, 10, 3, "1.5 GB/Hr");
  tape(6, 1, 4, 1, "2.25 GB/Hr");
  summary_.reset();
  summary_.emplace("MMSummPageGetTapeLibrary",
                   "SELECT CASE WHEN ?3 = 6 THEN abs(-9223372036854775807 - 1) ELSE Xml END FROM SummRows"
                   " WHERE LibraryId = ?3;");
  mm::log::Capture capture;
  // The failed read is answered and logged like a summary that does not parse, not with the
  // database text that the broken lists give.
  EXPECT_EQ(failure(run(kDetails, kRequest)), "-1 The request could not be read.");
  EXPECT_EQ(capture.count(mm::log::Level::Error, "return from EVGui::MMSummPageGetTapeLibraryProc::unserialize."), 1);
}

// A media agent list that fails part way keeps what was read; the details
// answer all the same.
TEST_F(StoragePoolLibraries, MediaAgentListThatFailsKeepsItsRecords) {
  pool(3, 1);
  db.insert("MaRows", {{"ClientId", 200}, {"Attribute", 0}, {"Soft", 1}, {"Enabled", 1}});
  // The second row fails while it is being read, after ma200 has been delivered.
  db.insert("MaRows", {{"ClientId", 201}, {"Attribute", 0}, {"Soft", 1}, {"Enabled", 1}, {"Fail", 1}});
  mm::log::Capture capture;
  const VLMessageBase d = details();
  EXPECT_EQ(d.getInt(26), 1);
  ASSERT_EQ(items(d, 28).size(), 1u);
  EXPECT_EQ(items(d, 28)[0].findObject(1)->getText(1), "ma200");
  // The error line is the one sign that the list is incomplete, since the details themselves look
  // like a normal answer.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Failed to fetch MA List for storage-pool[30]"), 1);
}

}  // namespace
