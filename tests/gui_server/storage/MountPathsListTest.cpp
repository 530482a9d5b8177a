// The mount path list, a mount path's property block, the device paths of
// a mount path and the shared mount path check, through the host's entries,
// on the disk library of MountPathsFixture.h: the rows of a mount path with
// two media agents, the status group, the property block's pieces, Centera
// clusters, device and controllers, the fixed records, and the failures that
// shorten a reply.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/MediaListsFixture.h"
#include "MountPathsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::elementsOf;
using mm::test::idText;
using mm::test::int64Bytes;
using mm::test::lookup;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::words;

// Payloads of the elements of one type, in reply order and with duplicates kept, so comparing
// against a list checks count and order as well as content. A type that is absent gives an empty
// list.
std::vector<std::string> all(const std::vector<ReplyElement>& elements, uint32_t type) {
  std::vector<std::string> out;
  for (const auto& e : elements)
    if (e.first == type) out.push_back(e.second);
  return out;
}

// The elements of one mount path's block: from its element 8085 up to the
// next mount path element or the end.
std::vector<ReplyElement> blockOf(const std::vector<ReplyElement>& elements, int mountPathId) {
  std::vector<ReplyElement> out;
  bool in = false;
  for (const auto& e : elements) {
    // Only the leading four bytes, the id word, are compared, so the block is found whatever name
    // follows. Each 8085 sets the flag anew: another mount path's element ends the block, and
    // whatever precedes the first 8085 is left out.
    if (e.first == 8085) in = e.second.compare(0, 4, words({mountPathId})) == 0;
    if (in) out.push_back(e);
  }
  return out;
}

// Copies the bytes instead of casting the pointer, since an offset into a string need not be
// aligned. The offset is not checked against the size, so assert the record's size before reading
// from it.
int32_t int32At(const std::string& bytes, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
int64_t int64At(const std::string& bytes, size_t offset) {
  int64_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 8);
  return v;
}
// Reads up to the first NUL, not to the end of the field. A field filled without its NUL would run
// on into the next one and fail the comparison, which is how the cut texts below are checked.
std::string textAt(const std::string& bytes, size_t offset) { return std::string(bytes.data() + offset); }

std::string text(unsigned long id) { return mm::request::locText(id, 0); }

// SetUp fills the fixture's rows before each test, and gtest builds a new object per test, so no
// test sees the manager of another. Tests change rows through db first and then ask through the
// helpers, which read the reply back as (type, payload) pairs.
class MountPaths : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addMountPathsFixture(db); }

  // The library type and media agent travel as the third and fourth request words; the properties
  // flag is no word but is set on the message info by the callback. Media agent 0 does not narrow
  // the list: both ma1 and ma3 then appear.
  std::vector<ReplyElement> list(unsigned int type = 3, unsigned int mediaAgent = 0, bool properties = false) {
    return elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMountPaths", {0, 1, type, mediaAgent},
                             [&](MessageInfo& info) { info.includeProperties = properties; }),
                      8084);
  }
  std::vector<ReplyElement> properties(unsigned int mountPath) {
    return elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMountPathProperties", {0, 0, mountPath}), 8080);
  }
  // Returns the whole run rather than its elements, because the callers also check the result
  // code.
  mm::test::HostCallRun devicePaths(unsigned int mountPath) {
    return lookup(mgr, "EvMediaMgr::onMsgGetDevicePathsForMountpoint", {0, mountPath});
  }
  // The status group of the properties of MOUNTPATH: 8087, 8368, 8375, 9798.
  std::vector<ReplyElement> status(unsigned int mountPath) {
    std::vector<ReplyElement> out;
    // Keeps the reply's order, so a comparison also fails when the group is reordered or when 8375
    // turns up for a mount path that is ready.
    for (const auto& e : properties(mountPath))
      if (e.first == 8087 || e.first == 8368 || e.first == 8375 || e.first == 9798) out.push_back(e);
    return out;
  }

  EvMediaMgr mgr;
};

// Mount path 101 reached by two media agents: one mount path element, the
// first media agent after the status group and the job, the second followed
// by its own job; "KVDiskFolder" left out; the device-less type 3 mount path
// without 8409 and 9147 names no media agent ("N/A").
TEST_F(MountPaths, ListRowsOfAMountPathWithTwoMediaAgents) {
  const auto elements = list();
  EXPECT_EQ(all(elements, 8085), (std::vector<std::string>{idText(101, "/mnt/mp101 (/mnt/mp101)"),
                                                           idText(102, "/mnt/mp102 (/mnt/mp102)")}));
  const auto first = blockOf(elements, 101);
  // The full type sequence is pinned, so adding, dropping or moving an element in the row breaks
  // this check even if the payloads stay right.
  EXPECT_EQ(typesOf(first),
            (std::vector<uint32_t>{8085, 8407, 4114, 8199, 8568, 8569, 4115, 8146, 8145, 9833, 8409, 9147, 8086, 8577,
                                   2422, 8191, 8087, 8368, 9798, 2180, 2048, 2048, 2180, 2052}));
  // ma1 comes first here although it has controller 2; the property block and the device path
  // records start with ma3, controller 1. The two orders are separate expectations.
  EXPECT_EQ(all(first, 2048), (std::vector<std::string>{idText(10, "ma1"), idText(30, "ma3")}));
  EXPECT_EQ(all(first, 8409), (std::vector<std::string>{idText(11, "/dev/disk11")}));
  EXPECT_EQ(all(first, 9147), (std::vector<std::string>{words({2, 2})}));  // ma1's controller
  EXPECT_EQ(all(first, 2422), (std::vector<std::string>{words({1, 0})}));
  // Free space of media side 1001, which the fixture sets to 400 * 1.
  EXPECT_EQ(all(first, 8086), (std::vector<std::string>{int64Bytes(400)}));
  EXPECT_EQ(all(first, 8087), (std::vector<std::string>{idText(1, "Ready")}));

  const auto second = blockOf(elements, 102);
  EXPECT_EQ(all(second, 8409).size(), 0u);
  EXPECT_EQ(all(second, 9147).size(), 0u);
  EXPECT_EQ(all(second, 2048), (std::vector<std::string>{idText(0, "N/A")}));
  EXPECT_EQ(all(second, 2422), (std::vector<std::string>{words({-1, 0})}));  // no controller
  // One row end per listed mount path, not per media agent: 101 has two agents and still adds a
  // single 2052.
  EXPECT_EQ(all(elements, 2052).size(), 2u);
}

TEST_F(MountPaths, ListOfOneMediaAgentAndOfOtherLibraryTypes) {
  EXPECT_EQ(all(list(3, 30), 2048), (std::vector<std::string>{idText(30, "ma3")}));
  // Type 10 lists the same two mount paths as type 3, while type 5 below lists none.
  EXPECT_EQ(all(list(10), 8085).size(), 2u);
  const mm::test::HostCallRun run = lookup(mgr, "EvMediaMgr::onMsgGetMountPaths", {0, 1, 5, 0});
  // Stops the test here when there is no reply, since replies[0] is indexed further down.
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(typesOf(elementsOf(run, 8084)).size(), 0u);
  // The summary page still opens the reply.
  ASSERT_FALSE(run.replies[0].elements.empty());
  EXPECT_EQ(run.replies[0].elements[0].type, 9310u);
}

// A device row whose id is 0: 8409 with id 0 and no controller element.
TEST_F(MountPaths, ListOfAMountPathOnDeviceZero) {
  db.insert("MMDevice", {{"DeviceId", 0}, {"DeviceName", std::string("zero")}, {"DeviceEnabled", 1}});
  db.exec("UPDATE MMMountPathToStorageDevice SET DeviceId = 0 WHERE MountPathId = 101");
  // The controllers move to device 0 as well, so the missing 9147 comes from the device id being 0
  // and not from a device without controllers.
  db.exec("UPDATE MMDeviceController SET DeviceId = 0");
  const auto first = blockOf(list(), 101);
  EXPECT_EQ(all(first, 8409), (std::vector<std::string>{idText(0, "zero")}));
  EXPECT_EQ(all(first, 9147).size(), 0u);
}

// With the properties flag each mount path is closed by its property block
// (its own row end), without media agent or job elements.
TEST_F(MountPaths, ListWithThePropertiesFlag) {
  const auto elements = list(3, 0, true);
  EXPECT_EQ(all(elements, 2052).size(), 2u);
  EXPECT_EQ(all(elements, 2048).size(), 0u);
  EXPECT_EQ(all(elements, 2180).size(), 0u);
  // One description per mount path: medium 501 has a text, medium 502 has none and still sends an
  // empty element.
  EXPECT_EQ(all(elements, 8158), (std::vector<std::string>{"first disk", ""}));
  EXPECT_EQ(typesOf(elements).back(), 2052u);
}

TEST_F(MountPaths, StatusOfAMountPath) {
  const std::string offline = text(0x4000000C);
  // One row of the table: change is the SQL that brings about the state, empty for the untouched
  // fixture, and status is the exact group expected afterwards.
  struct Case {
    const char* name;
    const char* change;
    std::vector<ReplyElement> status;
  };
  // The id in 8087 follows the mount path's own IsEnabled: it stays 1 when the library, device or
  // controllers are at fault and is 0 only in the disabled case. 9798 is 1 for the ready cases and
  // 0 for the offline ones, and 8375 with its bracketed reason comes only with offline.
  const Case cases[] = {
      {"ready", "", {{8087, idText(1, "Ready")}, {8368, "Ready"}, {9798, words({1})}}},
      {"ready without writers",
       "UPDATE MMMountPath SET MaxConcurrentWriters = 0 WHERE MountPathId = 101",
       {{8087, idText(1, "Ready (" + text(0x200001D7) + ")")},
        {8368, "Ready (" + text(0x200001D7) + ")"},
        {9798, words({1})}}},
      {"library offline",
       "UPDATE MMLibrary SET LibraryEnabled = 0",
       {{8087, idText(1, offline)}, {8368, offline}, {8375, "[Library is offline]"}, {9798, words({0})}}},
      {"device not enabled",
       "UPDATE MMDevice SET DeviceEnabled = 0",
       {{8087, idText(1, offline)}, {8368, offline}, {8375, "[" + text(0x40000347) + "]"}, {9798, words({0})}}},
      {"controllers not usable",
       "UPDATE MMDeviceController SET DeviceAccessible = 0",
       {{8087, idText(1, offline)}, {8368, offline}, {8375, "[N/A]"}, {9798, words({0})}}},
      {"disabled, no stored reason",
       "UPDATE MMMountPath SET IsEnabled = 0 WHERE MountPathId = 101",
       {{8087, idText(0, offline)}, {8368, offline}, {8375, "[N/A]"}, {9798, words({0})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each starts by undoing what the others may have changed. A
    // new case that touches another column needs its reset here too, or the cases after it inherit
    // the change.
    db.exec("UPDATE MMLibrary SET LibraryEnabled = 1");
    db.exec("UPDATE MMDevice SET DeviceEnabled = 1");
    db.exec("UPDATE MMDeviceController SET DeviceAccessible = 1");
    db.exec("UPDATE MMMountPath SET IsEnabled = 1, MaxConcurrentWriters = 8");
    if (*c.change) db.exec(c.change);
    EXPECT_EQ(status(101), c.status);
    // The list shows the same group.
    std::vector<ReplyElement> listed;
    for (const auto& e : blockOf(list(), 101))
      if (e.first == 8087 || e.first == 8368 || e.first == 8375 || e.first == 9798) listed.push_back(e);
    EXPECT_EQ(listed, c.status);
  }
}

TEST_F(MountPaths, PropertyBlockOfADeviceMountPath) {
  db.exec("UPDATE MMMountPath SET NumberOfWriters = 4, MaxDataToWriteMB = 9, MagneticSpaceRsrvInMB = 50, "
          "MagneticChunkFileIncrSizeMB = 16, Attribute = 64 WHERE MountPathId = 101");
  // One byte short of 3 MB: 3145727 / 1048576 is 2.99..., and 8116 below must say 2, not 3.
  db.insert("MMFerroluxStorage", {{"MountPathId", 101}, {"UsedSpaceInBytes", 3 * 1048576 - 1}});
  db.insert("MMDeletedAF", {{"MountPathId", 101}, {"CapacityFreedBytes", 77}});
  const auto elements = properties(101);
  // The run from 8418 to 9624 appears twice, once for each controller of the device; the elements
  // around it appear once.
  EXPECT_EQ(typesOf(elements),
            (std::vector<uint32_t>{8158, 8086, 8116, 8577, 8089, 8271, 8407, 8146, 8145, 8191, 9211, 16202,
                                   8409, 9640, 8410, 8411, 8412, 8413, 8414, 8415,
                                   8418, 8419, 8421, 8422, 8124, 9624, 8418, 8419, 8421, 8422, 8124, 9624,
                                   8416, 8430, 8087, 8368, 9798, 9398, 2052}));
  EXPECT_EQ(all(elements, 8116), (std::vector<std::string>{int64Bytes(2)}));  // truncated
  EXPECT_EQ(all(elements, 8089), (std::vector<std::string>{words({4})}));
  EXPECT_EQ(all(elements, 16202), (std::vector<std::string>{int64Bytes(77)}));
  EXPECT_EQ(all(elements, 8414), (std::vector<std::string>{""}));  // no table holds a file system type
  EXPECT_EQ(all(elements, 8415), (std::vector<std::string>{"uid-11"}));
  EXPECT_EQ(all(elements, 8418), (std::vector<std::string>{idText(30, "ma3"), idText(10, "ma1")}));
  // Each controller's drive pool with its writers, in the order of 8418: pool 71 belongs to ma3,
  // pool 72 to ma1.
  EXPECT_EQ(all(elements, 8124), (std::vector<std::string>{words({71, 5}), words({72, 2})}));
  EXPECT_EQ(all(elements, 8416), (std::vector<std::string>{idText(1, "Ready")}));
  // Names the media agent of the active controller; in the fixture only controller 1, on ma3, is
  // active.
  EXPECT_EQ(all(elements, 8430), (std::vector<std::string>{idText(30, "ma3")}));
}

TEST_F(MountPaths, PropertyBlockWithoutAnActiveOrUsableController) {
  db.exec("UPDATE MMDeviceController SET DeviceControllerActive = 0, DeviceAccessible = 0");
  const auto elements = properties(101);
  EXPECT_EQ(all(elements, 8416), (std::vector<std::string>{idText(0, "Offline\n")}));
  EXPECT_EQ(all(elements, 8430), (std::vector<std::string>{words({0})}));  // {0; ""}: 4 bytes
}

TEST_F(MountPaths, DescriptionPieces) {
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  };
  // The lengths sit on the edges of the 4103 byte piece: an empty text still sends one empty
  // piece, 4104 spills one byte into a second, and 8206, exactly twice 4103, must not add an empty
  // third.
  for (const Case& c : {Case{0, {0}}, Case{4103, {4103}}, Case{4104, {4103, 1}}, Case{8206, {4103, 4103}}}) {
    SCOPED_TRACE(c.length);
    db.exec("UPDATE MMMedia SET Descript = ?1 WHERE MediaId = 501", {std::string(c.length, 'd')});
    std::vector<size_t> pieces;
    for (const std::string& piece : all(properties(101), 8158)) pieces.push_back(piece.size());
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(MountPaths, CenteraClusters) {
  // Type 1 makes 102 a Centera mount path, whose clusters are then read.
  db.exec("UPDATE MMMountPath SET MountPathTypeId = 1 WHERE MountPathId = 102");
  struct Cluster {
    const char* host;
    int port;
    std::string element;
  };
  // The port takes the place of the id, also when it is 0, and a colon left at the end of the host
  // name is dropped: "h:" is shown as "h".
  const Cluster clusters[] = {{"h", 3218, idText(3218, "h")}, {"h", 0, idText(0, "h")}, {"h:", 0, idText(0, "h")}};
  int id = 1;
  for (const Cluster& c : clusters) {
    db.insert("MMCenteraCluster", {{"CenteraClusterId", id}, {"MountPathId", 102}, {"HostName", std::string(c.host)},
                                   {"Port", c.port}, {"FreeSpace", 10 * id}, {"Capacity", 100 * id},
                                   {"FriendlyName", "cluster " + std::to_string(id)}});
    ++id;
  }
  const auto elements = properties(102);
  EXPECT_EQ(all(elements, 8404), (std::vector<std::string>{clusters[0].element, clusters[1].element,
                                                           clusters[2].element}));
  EXPECT_EQ(all(elements, 8403), (std::vector<std::string>{"cluster 1", "cluster 2", "cluster 3"}));
  // The third cluster has capacity 100 * 3 and free space 10 * 3; the differing factors show that
  // 8406 carries the capacity.
  EXPECT_EQ(all(elements, 8406).back(), int64Bytes(300));
  // The list names a Centera mount path by its first cluster's friendly name.
  EXPECT_EQ(all(list(), 8085).back(), idText(102, "cluster 1"));
}

TEST_F(MountPaths, PropertiesOfAnUnknownMountPathHoldOnlyTheRowEnd) {
  EXPECT_EQ(properties(999), (std::vector<ReplyElement>{{2052, words({1})}}));
}

TEST_F(MountPaths, DeduplicationEngineRecords) {
  db.insert("archGroup", {{"id", 6}, {"name", std::string("Gold")}});
  // 300 characters do not fit the record's 256 byte name field, which forces the cut checked
  // below.
  db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", std::string(300, 'c')}});
  db.insert("IdxSIDBStore", {{"SIDBStoreId", 40}, {"SIDBStoreName", std::string("store40")}, {"SealedTime", -5}});
  db.insert("archCopySIDBStore", {{"SIDBStoreId", 40}, {"CopyId", 7}});
  // The volume ties the store to mount path 101 and its media side.
  db.insert("MMVolume", {{"VolumeId", 1}, {"MediaSideId", 1001}, {"SIDBStoreId", 40}, {"CurrMountPathId", 101}});
  const auto records = all(properties(101), 9623);
  ASSERT_EQ(records.size(), 1u);
  const std::string& r = records[0];
  // Three text fields of 256 bytes start at 32, 288 and 544, and 544 + 256 = 800. The size is
  // asserted first because the reads below do not check their offsets.
  ASSERT_EQ(r.size(), 800u);
  EXPECT_EQ(int32At(r, 0), 7);
  EXPECT_EQ(int32At(r, 4), 6);
  EXPECT_EQ(int64At(r, 8), 0);
  EXPECT_EQ(int64At(r, 16), -5);  // sign-extended
  EXPECT_EQ(int32At(r, 24), 40);
  EXPECT_EQ(textAt(r, 32), std::string(255, 'c'));  // cut to the field less its NUL
  EXPECT_EQ(textAt(r, 288), "Gold");
  EXPECT_EQ(textAt(r, 544), "store40");
}

TEST_F(MountPaths, DevicePathRecords) {
  db.exec("UPDATE MMDeviceController SET UserName = 'A!!B@C:P', DeviceAccessType = 32 WHERE DeviceControllerId = 1");
  // The region name of 70 characters is longer than its field, so the 9861 element has to cut it.
  db.insert("MMFerroluxStorage", {{"MountPathId", 101}, {"LicenseType", 2}, {"StorageClass", 3}, {"Replication", 1},
                                  {"RegionDisplayName", std::string(70, 'r')}});
  const mm::test::HostCallRun run = devicePaths(101);
  EXPECT_EQ(run.result, 1);
  const auto elements = elementsOf(run, 9145);
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{9146, 9146, 9813, 9861, 2052}));
  const std::string& first = elements[0].second;
  // The last text checked starts at 2592 and 2592 + 256 = 2848, the end of the record. The folder
  // at 272 and the user name at 1296 each have 1024 bytes before the next field checked.
  ASSERT_EQ(first.size(), 2848u);
  EXPECT_EQ(int32At(first, 0), 1);
  EXPECT_EQ(int32At(first, 4), 1);  // active
  EXPECT_EQ(int32At(first, 12), 30);
  EXPECT_EQ(textAt(first, 16), "ma3");
  EXPECT_EQ(textAt(first, 272), "/mnt/mp101/ma3");  // the data server's path
  // The part of the user name after the colon, the proxy password, must not reach the reply.
  EXPECT_EQ(textAt(first, 1296), "A!!B@C");
  EXPECT_EQ(int32At(first, 2320), 32);
  EXPECT_EQ(textAt(first, 2592), "ma3 display");
  EXPECT_EQ(textAt(elements[1].second, 272), "/mnt/mp101/ma1");
  EXPECT_EQ(elements[2].second, int64Bytes(0));
  const std::string& cloud = elements[3].second;
  // The region name starts at 12 in a 64 byte field: 63 characters and a NUL at byte 75, the last
  // one.
  ASSERT_EQ(cloud.size(), 76u);
  EXPECT_EQ(int32At(cloud, 0), 2);
  EXPECT_EQ(int32At(cloud, 4), 3);
  EXPECT_EQ(textAt(cloud, 12), std::string(63, 'r'));
  EXPECT_EQ(cloud[75], '\0');
}

TEST_F(MountPaths, DevicePathsOfAMountPathWithoutDeviceOrRow) {
  const auto none = elementsOf(devicePaths(102), 9145);
  // Without a device there is no 9146 record, but 9813 and the row end are still sent.
  EXPECT_EQ(typesOf(none), (std::vector<uint32_t>{9813, 2052}));
  const mm::test::HostCallRun unknown = devicePaths(999);
  // An unknown mount path fails the call and its reply has no row end, unlike the property
  // request, which answers one with a lone 2052.
  EXPECT_EQ(unknown.result, 0);
  EXPECT_EQ(elementsOf(unknown, 9145).size(), 0u);  // the reply still ends
}

TEST_F(MountPaths, IdWordsThatDoNotFitAreRefused) {
  const mm::test::HostCallRun run =
      lookup(mgr, "EvMediaMgr::onMsgGetMountPathProperties", {0, 0, 0x80000005u});
  // 0x80000005 is 2147483653, past the largest signed 32-bit value 2147483647; taken as signed it
  // would turn into the negative id -2147483643.
  EXPECT_EQ(run.result, 0);
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_NE(run.replies[0].replyType, 8080u);  // the plain failure reply, nothing read
}

TEST_F(MountPaths, SharedMountPath) {
  EXPECT_TRUE(mgr.checkForSharedMountPath(1));
  // 101 is the library's only mount path of type 2; 102 and 103 are of type 3, so once 101 has
  // type 4 nothing in the library counts as shared.
  db.exec("UPDATE MMMountPath SET MountPathTypeId = 4 WHERE MountPathId = 101");
  EXPECT_FALSE(mgr.checkForSharedMountPath(1));
  EXPECT_FALSE(mgr.checkForSharedMountPath(2));
  EXPECT_FALSE(mgr.checkForSharedMountPath(0x100000001ul));
}

// Ids handed down as unsigned longs past 63 bits are refused, never read
// as -1: the mount paths of a library stored under id -1 stay unseen.
TEST_F(MountPaths, HandedDownIdsPast63BitsAreRefused) {
  // ~0ul has every bit set and reads as -1 when taken as signed. These rows are the bait: 101 is
  // of type 2, so a misread library id would find it and answer true.
  db.exec("UPDATE MMMountPath SET LibraryId = -1 WHERE MountPathId = 101");
  db.exec("UPDATE MMMountPath SET MountPathId = -1 WHERE MountPathId = 102");
  // Has to exist before the calls to catch their messages; the count of 2 stands for one refusal
  // from each call.
  mm::log::Capture capture;
  EXPECT_FALSE(mgr.checkForSharedMountPath(~0ul));
  EXPECT_FALSE(mgr.lookupDevicePathsForMountPoint(0, ~0ul));
  EXPECT_EQ(capture.count(mm::log::Level::Error, "does not fit an id"), 2);
}

}  // namespace
