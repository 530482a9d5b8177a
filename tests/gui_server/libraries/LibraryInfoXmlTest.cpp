// The information of one library in XML (0x0d86571f) through the
// dispatcher: finding the library by id or name and its visibility, the
// media movement policies and their destinations, the disk branch (summary,
// cloud texts, mount paths with their states and RP store records) and the
// drive branch (summary, drives, storage pools), and the failures, none of
// which lets a part of the record or the summary page out.
//
// The libraries are the fixture's real MMLibrary rows (1 "Tape one", 2
// "Tape four", 3 "Disk") and library 4, an RP store; the procedures the
// handler reads are replaced by the rows of the small tables below.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LibraryViewsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/RequestUser.h"

namespace {

using mm::test::ScopedBody;

constexpr unsigned long long kLibraryInfo = 0x0d86571f;

class LibraryInfoXml : public mm::test::LibraryViewsTest {
 protected:
  void SetUp() override {
    LibraryViewsTest::SetUp();
    addLibrary(4, "RP store", 10);
    db.exec("UPDATE MMLibrary SET LibraryVendor = 'DiskCo', LibraryModel = 'D1', ExtendedAttributes = 9, "
            "PrivateData = 'LibraryType=3;CloudVendor=4;' WHERE LibraryId IN (1, 3)");
    db.exec("CREATE TABLE PolicyRows (LibraryId INTEGER, Id INTEGER, Type INTEGER, Flags INTEGER, "
            "LibType INTEGER, DestType INTEGER, DestLoc INTEGER)");
    db.exec("CREATE TABLE MpRows (LibraryId INTEGER, Id INTEGER, Online INTEGER, Reason INTEGER, "
            "DeviceOff INTEGER, RpStore INTEGER)");
    db.exec("CREATE TABLE DriveRows (LibraryId INTEGER, Id INTEGER, Enabled INTEGER, Attribute INTEGER, "
            "Accessible INTEGER, Mount INTEGER, Cleaning INTEGER, Cleanable INTEGER, Guid TEXT)");
    db.exec("CREATE TABLE PoolRows (LibraryId INTEGER, Id INTEGER, Active INTEGER, Total INTEGER)");
    db.exec("CREATE TABLE SummRows (LibraryId INTEGER, Xml TEXT)");
    policies_.emplace("MMS2GetHaulMarkPoliciesforLibrary",
                      "SELECT Id, 'policy' || Id, Type, Flags, LibType, DestType, 70 + Id, DestLoc, 'dest' || Id, '' "
                      "FROM PolicyRows WHERE LibraryId = ?2 ORDER BY Id;");
    poolType_.emplace("MMGetLibraryStoragePoolType", "SELECT 10 + ?2;");
    paths_.emplace("MMGetMountPathListWC",
                   "SELECT Id, 'mp' || Id, 6, 'dev' || Id, Id + 1000, Online, NULL, 'ma1', RpStore, 5, 50, 0, "
                   "Reason, DeviceOff FROM MpRows WHERE LibraryId = ?1 ORDER BY Id;");
    drives_.emplace("MMGetDriveListWC",
                    "SELECT Id, 'drive' || Id, 7, 'LTO', 40, 'pool', 200, 'ma200', Accessible, 1, 0, 0, 'B' || Id, "
                    "NULL, Mount, Enabled, Attribute, Cleaning, Cleanable, Guid FROM DriveRows "
                    "WHERE LibraryId = ?1 ORDER BY Id;");
    pools_.emplace("MMGetStoragePools",
                   "SELECT Id, 'pool' || Id, 1, 0, '', '', 1, 3, Total, Active, 0, 0, 0, 0, 0, 0, 0 FROM PoolRows "
                   "WHERE ?1 = 1 AND ?2 = '' AND ?3 = 0 AND ?4 = 0 AND ?5 = 0 AND LibraryId = ?6 ORDER BY Id;");
    tapeSummary_.emplace("MMSummPageGetTapeLibrary", "SELECT Xml FROM SummRows WHERE LibraryId = ?3;");
    diskSummary_.emplace("MMSummPageGetMagLibrary", "SELECT Xml FROM SummRows WHERE LibraryId = ?3;");
    for (int library : {1, 2}) {
      EVGui::SummPageGetTapeLibraries s;
      s.setInt(1, library);
      s.setInt(7, 4);
      summary(library, s);
    }
    for (int library : {3, 4}) {
      EVGui::SummPageGetMagLibraries s;
      s.setInt(1, library);
      s.setInt(3, 2);
      summary(library, s);
    }
  }

  void summary(int library, const VLMessageBase& s) {
    std::string xml;
    ASSERT_EQ(s.serialize(xml), 0);
    db.insert("SummRows", {{"LibraryId", library}, {"Xml", xml}});
  }
  // A mount path of LIBRARY; WRITERS < 0 leaves its own row out.
  void mountPath(int library, int id, int online, int writers, int reason = 0, int deviceOff = 0, int rpStore = 0) {
    db.insert("MpRows", {{"LibraryId", library}, {"Id", id}, {"Online", online}, {"Reason", reason},
                         {"DeviceOff", deviceOff}, {"RpStore", rpStore}});
    if (writers >= 0)
      db.insert("MMMountPath", {{"MountPathId", id}, {"MountPathName", "mp" + std::to_string(id)},
                                {"LibraryId", library}, {"MaxConcurrentWriters", writers}});
  }

  // Runs the request for the library named by ID (none: no field 0) and
  // NAME as USER; the answer.
  std::string info(std::optional<long long> id, const std::string& name, int user = kAdmin) {
    KvEntities::LibraryEntity library;
    if (id) library.setInt(0, *id);
    library.setText(1, name);
    EVGui::GetLibraryInfoWCReq request;
    request.setObject(3, library);
    std::string text;
    EXPECT_EQ(request.serialize(text), 0);
    auto message = std::make_unique<MessageInfo>();
    mm::test::setRequestUser(*message, user);
    message->header.sequenceNumber = 77;
    EvMediaMgr::RequestScope scope(mgr, *message);
    EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(message.get(), 0, 0, 0, kLibraryInfo, text), text.empty() ? -1 : 0);
    return text;
  }
  // The library record of an answer (none when the answer is no reply).
  static std::optional<VLMessageBase> record(const std::string& text) {
    EVGui::GetLibraryInfoWCResp answer;
    if (answer.unserialize(text) != 0 || answer.findObject(1) == nullptr) return std::nullopt;
    return *answer.findObject(1);
  }
  static std::vector<VLMessageBase> items(const VLMessageBase& r, int field) {
    std::vector<VLMessageBase> out;
    if (const MessageList* list = r.findList(field))
      for (const VLMessageBase& item : *list) out.push_back(item);
    return out;
  }
  static std::string failure(const std::string& text) {
    KVGui::GenericResp answer;
    if (answer.unserialize(text) != 0) return "";
    return std::to_string(answer.getInt(1)) + " " + answer.getText(2);
  }
  static std::string failureOf(unsigned long id) { return "-1 " + mm::request::locText(id, 0); }

  std::optional<ScopedBody> policies_, poolType_, paths_, drives_, pools_, tapeSummary_, diskSummary_;
};

// By id when field 0 is above 0 as a 32-bit integer, else by name (bound,
// without regard to case); unknown and invisible libraries alike refused.
TEST_F(LibraryInfoXml, FindsTheLibraryByIdOrName) {
  struct Case {
    const char* what;
    std::optional<long long> id;
    std::string name;
    int user;
    int library;  // 0: refused with 0x230008B1
    const char* line;
  };
  const Case cases[] = {
      {"id", 3, "Tape one", kAdmin, 3, nullptr},
      {"id 0 by name", 0, "Tape one", kAdmin, 1, nullptr},
      {"id -1 by name", -1, "Tape four", kAdmin, 2, nullptr},
      {"no id, name in other case", std::nullopt, "disk", kAdmin, 3, nullptr},
      {"low 32 bits of a wider id", (1LL << 32) + 2, "", kAdmin, 2, nullptr},
      {"wider id whose low half is negative", (1LL << 32) - 1, "Disk", kAdmin, 3, nullptr},
      {"unknown id", 99, "Disk", kAdmin, 0, "Failed to get info for Library [99]"},
      {"unknown name", 0, "Nowhere", kAdmin, 0, "Failed to get info for Library [Nowhere]"},
      {"quote", 0, "'", kAdmin, 0, "Failed to get info for Library [']"},
      {"injection", 0, "' OR 1=1 --", kAdmin, 0, "Failed to get info for Library [' OR 1=1 --]"},
      {"invisible", 3, "", kNobody, 0, "User [3] does not have visibilty permissions on library[3]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mm::log::Capture capture;
    const std::string text = info(c.id, c.name, c.user);
    if (c.library == 0) {
      EXPECT_EQ(failure(text), failureOf(0x230008B1));
      EXPECT_EQ(capture.count(mm::log::Level::Error, c.line), 1);
      continue;
    }
    const auto r = record(text);
    ASSERT_TRUE(r) << text;
    EXPECT_EQ(r->findObject(12)->getInt(0), c.library);
  }
}

// A disk library: summary, cloud texts, mount paths with their state texts
// and RP store records; none of the drive branch's fields.
TEST_F(LibraryInfoXml, DiskLibraryWithItsMountPaths) {
  mountPath(3, 31, 1, 0);                  // online, takes no writer
  mountPath(3, 32, 0, 5);                  // offline without a reason
  mountPath(3, 33, 0, 5, 0, 1);            // offline, device or controllers
  mountPath(3, 34, 1, -1);                 // own row unreadable: left out
  mountPath(3, 35, 1, 3, 0, 0, 21);        // an RP store with a window
  db.insert("MMRPStoreProp", {{"RPStoreId", 21}, {"PropertyName", std::string("OffPeak Schedule")},
                              {"PropertyValue", std::string("<EVGui_IntervalWindow startTime=\"60\" endTime=\"120\"/>")}});
  mm::log::Capture capture;
  const auto r = record(info(3, ""));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->getInt(3), 3);
  EXPECT_EQ(r->getText(6), "Cloud");
  EXPECT_EQ(r->getText(7), "Cloud");
  EXPECT_EQ(r->getInt(14), 9);
  EXPECT_EQ(r->getInt(15), 13);
  ASSERT_NE(r->findObject(8), nullptr);
  EXPECT_EQ(r->findObject(8)->getInt(3), 2);
  for (int absent : {9, 11, 18}) EXPECT_FALSE(r->isSet(absent)) << absent;
  const auto paths = items(*r, 10);
  ASSERT_EQ(paths.size(), 4u);
  std::vector<std::string> states;
  for (const VLMessageBase& p : paths) {
    states.push_back(p.getText(4));
    const VLMessageBase* store = p.findObject(11);
    ASSERT_NE(store, nullptr);  // present on a disk library's mount path too
    for (int field : {1, 6, 7}) EXPECT_FALSE(store->isSet(field)) << field;
    EXPECT_EQ(store->isSet(10), p.getInt(1) == 35);
    EXPECT_EQ(p.findObject(8)->getText(2), "Disk");
  }
  EXPECT_EQ(states, (std::vector<std::string>{
                        "Ready (no writers allowed)", "Offline ()",
                        "Offline (Device is not enabled or there are no controller/share paths that are online.)",
                        "Ready"}));
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "Error retrieving MountPath Info for MountPathId 34. Skipping this"),
            1);
}

// An RP store library's mount paths carry the store's id and limits; its
// vendor is its own without cloud private data.
TEST_F(LibraryInfoXml, RpStoreLibrary) {
  mountPath(4, 41, 1, 2, 0, 0, 21);
  const auto r = record(info(std::nullopt, "RP store"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->getText(6), "");
  const auto paths = items(*r, 10);
  ASSERT_EQ(paths.size(), 1u);
  const VLMessageBase* store = paths[0].findObject(11);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getInt(1), 21);
  EXPECT_EQ(store->getInt(6), 5);
  EXPECT_EQ(store->getInt(7), 50);
  EXPECT_FALSE(store->isSet(10));
}

// A tape library: its vendor whatever its private data says, drives with
// their texts and flags, its storage pools; none of the disk fields.
TEST_F(LibraryInfoXml, TapeLibraryWithDrivesAndPools) {
  struct Drive {
    int enabled, attribute, accessible, mount, cleaning, cleanable;
    const char* guid;
    const char* access;
    int flags;
  };
  const Drive drives[] = {
      {1, 0x100, 1, 1, 1, 1, "", "Drive in maintenance", 5},
      {1, 0x80, 1, 2, 0, 0, "guid", "Drive in read only mode", 2},
      {0, 0x100, 0, 3, 0, 1, "", "Drive not accessible", 1},
      {0, 0x100, 3, 4, 2, 0, "g", "", 6},
      {1, 0, 2, 0, 0, 0, "", "Drive partial accessible", 0},
  };
  int id = 100;
  for (const Drive& d : drives)
    db.insert("DriveRows", {{"LibraryId", 1}, {"Id", ++id}, {"Enabled", d.enabled}, {"Attribute", d.attribute},
                            {"Accessible", d.accessible}, {"Mount", d.mount}, {"Cleaning", d.cleaning},
                            {"Cleanable", d.cleanable}, {"Guid", std::string(d.guid)}});
  db.insert("PoolRows", {{"LibraryId", 1}, {"Id", 61}, {"Active", 1}, {"Total", 1}});
  db.insert("PoolRows", {{"LibraryId", 1}, {"Id", 62}, {"Active", 0}, {"Total", 2}});
  const auto r = record(info(1, ""));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->getText(6), "DiskCo");
  EXPECT_EQ(r->getText(7), "D1");
  EXPECT_EQ(r->getInt(15), 11);
  ASSERT_NE(r->findObject(9), nullptr);
  EXPECT_EQ(r->findObject(9)->getInt(7), 4);
  EXPECT_FALSE(r->isSet(8));
  EXPECT_FALSE(r->isSet(10));
  const auto listed = items(*r, 11);
  ASSERT_EQ(listed.size(), 5u);
  const unsigned long mountTexts[] = {0x40000341, 0x4000033F, 0x40000340, 0x40000342};
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed[i].getText(6), drives[i].access);
    EXPECT_EQ(listed[i].getInt(16), drives[i].flags);
    EXPECT_EQ(listed[i].getText(13), drives[i].mount == 0 ? "" : mm::request::locText(mountTexts[drives[i].mount - 1], 0));
    EXPECT_EQ(listed[i].getInt(15), 7);
    EXPECT_EQ(listed[i].getText(9), "");
    EXPECT_FALSE(listed[i].isSet(14));
  }
  const auto pools = items(*r, 18);
  ASSERT_EQ(pools.size(), 2u);
  for (size_t i = 0; i < pools.size(); ++i) {
    SCOPED_TRACE(i);
    const int active = i == 0 ? 1 : 0;
    const int total = i == 0 ? 1 : 2;
    std::string status;
    EvMediaMgr::GetStoragePoolStatus(active, total, 0, 0, 0, 0, status, 4);
    EXPECT_EQ(pools[i].findObject(1)->getInt(0), 61 + static_cast<int>(i));
    EXPECT_EQ(pools[i].getText(3), status);
    EXPECT_EQ(pools[i].getInt(4), 3);
  }
}

// A library without drives still lists its pools; a pool list that cannot
// be read ends the list without failing the request.
TEST_F(LibraryInfoXml, PoolListEndsQuietly) {
  db.insert("PoolRows", {{"LibraryId", 2}, {"Id", 61}, {"Active", 1}, {"Total", 1}});
  auto r = record(info(2, ""));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->getInt(15), 12);
  EXPECT_TRUE(items(*r, 11).empty());
  EXPECT_EQ(items(*r, 18).size(), 1u);
  pools_.emplace("MMGetStoragePools", ScopedBody::kBroken);
  r = record(info(2, ""));
  ASSERT_TRUE(r);
  EXPECT_TRUE(items(*r, 18).empty());
}

// Media movement policies: kind, flag bits and the destination by the first
// rule that holds; none without a rule; a library without policies has none.
TEST_F(LibraryInfoXml, PoliciesAndTheirDestinations) {
  struct Case {
    int type, flags, libraryType, destinationType, location;
    int kind;     // 0: no destination
    int field;    // the reference's field
    int policyType, bit1, bit10;
  };
  const Case cases[] = {
      {2, 0x11, 8, 0x1, 0, 3, 4, 2, 1, 1},  // shelf
      {1, 0x1, 3, 0x4, 1, 1, 2, 1, 1, 0},   // library (bit 0x4), location bits ignored
      {5, 0x10, 8, 0x2, 1, 2, 3, 1, 0, 1},  // location
      {0, 0, 3, 0x2, 0, 0, 0, 1, 0, 0},     // a location kind without the location bit
      {2, 0, 3, 0x8, 1, 0, 0, 2, 0, 0},     // no rule
  };
  EXPECT_TRUE(items(*record(info(3, "")), 16).empty());
  int id = 0;
  for (const Case& c : cases)
    db.insert("PolicyRows", {{"LibraryId", 3}, {"Id", ++id}, {"Type", c.type}, {"Flags", c.flags},
                             {"LibType", c.libraryType}, {"DestType", c.destinationType}, {"DestLoc", c.location}});
  const auto r = record(info(3, ""));
  ASSERT_TRUE(r);
  const auto listed = items(*r, 16);
  ASSERT_EQ(listed.size(), std::size(cases));
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(listed[i].findObject(1)->getInt(0), static_cast<int>(i) + 1);
    EXPECT_EQ(listed[i].findObject(1)->getText(1), "policy" + std::to_string(i + 1));
    EXPECT_EQ(listed[i].getInt(2), c.policyType);
    EXPECT_EQ(listed[i].getInt(3), c.bit1);
    EXPECT_EQ(listed[i].getInt(4), c.bit10);
    const VLMessageBase* destination = listed[i].findObject(6);
    if (c.kind == 0) {
      EXPECT_EQ(destination, nullptr);
      continue;
    }
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->getInt(1), c.kind);
    for (int f : {2, 3, 4}) EXPECT_EQ(destination->isSet(f), f == c.field) << f;
    EXPECT_EQ(destination->findObject(c.field)->getInt(0), 71 + static_cast<int>(i));
    EXPECT_EQ(destination->findObject(c.field)->getText(1), "dest" + std::to_string(i + 1));
  }
}

// Each failure answers the generic response alone: no library record and
// no summary page reaches the answer.
TEST_F(LibraryInfoXml, Failures) {
  struct Case {
    const char* what;
    int library;
    std::function<void()> setUp;
    unsigned long message;
    const char* line;
  };
  std::optional<ScopedBody> broken;
  mountPath(3, 31, 1, 2, 0, 0, 21);
  db.insert("DriveRows", {{"LibraryId", 1}, {"Id", 5}, {"Enabled", 1}, {"Attribute", 0}, {"Accessible", 1},
                          {"Mount", 0}, {"Cleaning", 0}, {"Cleanable", 0}, {"Guid", std::string()}});
  const Case cases[] = {
      {"policy list", 1, [&] { broken.emplace("MMS2GetHaulMarkPoliciesforLibrary", ScopedBody::kBroken); },
       0x230001E3, "Error fetching Haul Mark policy list for library [1]. Error ["},
      {"no storage pool type row", 2, [&] { broken.emplace("MMGetLibraryStoragePoolType", "SELECT 1 WHERE 0;"); },
       0x230001E3,
       "Error fetching  the storage pool type for library [2]. Error ["},
      {"storage pool type", 1, [&] { broken.emplace("MMGetLibraryStoragePoolType", ScopedBody::kBroken); },
       0x230001E3, "Error fetching  the storage pool type for library [1]. Error ["},
      {"drive list", 1, [&] { broken.emplace("MMGetDriveListWC", ScopedBody::kBroken); }, 0x230001E3,
       "Error fetching drive list for library [1]. Error ["},
      {"mount path list", 3, [&] { broken.emplace("MMGetMountPathListWC", ScopedBody::kBroken); }, 0x230001E3,
       "Error fetching Mount Path list for library [3]. Error ["},
      {"tape summary missing", 1, [&] { db.exec("DELETE FROM SummRows WHERE LibraryId = 1"); }, 0x23000452,
       "return from EVGui::MMSummPageGetTapeLibraryProc::unserialize."},
      {"window that is no window", 3,
       [&] {
         db.insert("MMRPStoreProp", {{"RPStoreId", 21}, {"PropertyName", std::string("OffPeak Schedule")},
                                     {"PropertyValue", std::string("every night")}});
       },
       0x23000452, "ReadRpStoreOffPeakScheduleInfo() returned an error: Details:"},
      {"window unreadable", 3, [&] { db.exec("DROP TABLE MMRPStoreProp"); }, 0x230001E3,
       "ReadRpStoreOffPeakScheduleInfo() returned an error: Details:"},
      {"disk summary of another kind", 3,
       [&] { db.exec("UPDATE SummRows SET Xml = (SELECT Xml FROM SummRows WHERE LibraryId = 2) WHERE LibraryId = 3"); },
       0x23000452, "return from EVGui::SummPageGetMagLibraries::unserialize."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    mm::log::Capture capture;
    const std::string text = info(c.library, "");
    EXPECT_EQ(failure(text), failureOf(c.message));
    EXPECT_EQ(text.find("Summ"), std::string::npos) << text;
    EXPECT_EQ(capture.count(mm::log::Level::Error, c.line), 1);
    broken.reset();
  }
}

}  // namespace
