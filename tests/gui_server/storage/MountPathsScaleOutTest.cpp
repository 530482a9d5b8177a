// The scale-out requests on a small appliance: nodes 300 to 305 (media
// agents; 305 of appliance type 2), each with its disks, the library of its
// disk device with a scale-out storage pool, and its hardware document.
// The appliance summary: which nodes are shown, their status and hardware
// texts; the storage health of node 300: disk records, states, nodes and
// disks texts, load levels, and the error codes of each failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace {

constexpr char kSummary[] = "EvMediaMgr::onMsgGetScaleOutApplianceSummaryInfo";
constexpr char kHealth[] = "EvMediaMgr::onMsgGetScaleOutStorageHealthInfo";
constexpr int kUser = 1;

// The expected text for a count of healthy parts: the healthy ones first, then all that were
// counted, as in okOf(3, 4) for three of four.
std::string okOf(int ok, int of) { return mm::request::locText(0x400003F9, 0, ok, of); }

// A hardware document: two processors, two network cards up ("Yes",
// "yes"), two supplies OK, fans "OK", "Absent" (not OK, not counted) and
// "absent" (counted, OK), one drive of serial SN-3.
std::string hardwareDocument() {
  // Stored for each node except 302. The summary and health tests expect values worked out from
  // these entries, so adding or changing one here changes the counts and texts there.
  MediaManager::WSPlatformHwInfo hw;
  MediaManager::WSSystemInfo system;
  system.setText(1, "Vendor");
  system.setText(2, "Model X");
  system.setText(3, "SER-1");
  hw.setObject(2, system);
  for (int i = 0; i < 2; ++i) {
    MediaManager::WSProcessor cpu;
    // With two entries in the list, 8 here and 2 below give "CPU 2, Cores/CPU 8, Threads/Core 2,
    // Xeon". The CPU number is the length of the list, not a field.
    cpu.setInt(9, 8);
    cpu.setInt(11, 2);
    cpu.setText(2, "Xeon");
    hw.list(6)->append(cpu);
  }
  for (const char* up : {"Yes", "yes"}) {
    MediaManager::WSNICInfo card;
    card.setText(5, up);
    hw.list(7)->append(card);
  }
  MediaManager::WSDriveInfo drive;
  // The same serial number as disk 3 in addRows. This match is what puts "slot 3" on that disk in
  // the health answer, and no other disk has a partner here.
  drive.setText(4, "SN-3");
  drive.setText(8, "slot 3");
  hw.list(10)->append(drive);
  for (int i = 0; i < 2; ++i) {
    MediaManager::WSPowerSupplyInfo supply;
    supply.setInt(9, 1);
    hw.list(12)->append(supply);
  }
  // The comparison with "Absent" heeds case. The expected count is 2 of 2: counting "Absent" would
  // make it 2 of 3, and skipping "absent" would make it 1 of 1.
  for (auto [state, ok] : {std::pair{"OK", 1}, {"Absent", 0}, {"absent", 1}}) {
    MediaManager::WSFanInfo fan;
    fan.setText(2, state);
    fan.setInt(9, ok);
    hw.list(13)->append(fan);
  }
  hw.setInt(14, 1);
  return mm::test::xml(hw);
}

// One row of MMDiskHWInfo, with flags1 stored as DiskStatusFlags, flags2 as SmartFlags and drive
// as CountsAsDrive.
struct Disk {
  int id;
  int host;
  int device;
  // Bit 0x1 marks a configured disk. 0xD is 0x1 + 0x4 + 0x8: configured, with both recovery bits
  // set.
  long long state;
  // The brick is bad when 0x20 is set without 0x10. 0x24 is 0x20 + 0x4 and so is bad; 0x17 is 0x10
  // + 0x4 + 0x2 + 0x1 and is good.
  int flags1;
  int flags2;
  int drive;
  const char* serial;
};

// Nodes 301 to 305 each depart from the healthy node 300 in their own way, so a wrong entry in the
// summary points to the step that let it through. Keep those differences apart when adding rows.
void addRows(mm::test::TestDb& db) {
  using namespace mm::security;
  db.insert("SecUsers", {{"UserId", kUser}, {"UserName", std::string("operator")}});
  for (int node : {300, 301, 302, 303, 304, 305}) {
    db.insert("APP_Client", {{"id", node}, {"name", "node" + std::to_string(node)}});
    // A soft state of 0 makes node 301 offline. It stays in the summary, with status 0.
    db.insert("MMHost", {{"ClientId", node}, {"MMHostSoftState", node == 301 ? 0 : 1}, {"MMHostEnabled", 1}});
    db.insert("MMEntityProp", {{"EntityId", node}, {"EntityType", 10},
                               {"propertyName", std::string("MediaAgentApplianceType")},
                               {"intVal", node == 305 ? 2 : 1}, {"DomionId", 2}});
    // Node 304 has a good disk, a pool and a document like the others, so only the absent right
    // can keep it out of the summary.
    if (node != 304)
      db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kUser},
                                    {"RightId", kRightManage}, {"EntityCode", kEntityMediaAgent},
                                    {"EntityId", node}, {"DomainId", int64_t{kLocalDomionId}}});
    // Node 302 has no row at all here, which the health request accepts. A table that cannot be
    // read is a different case and is answered with an error.
    if (node != 302) db.insert("MMScaleOutNodeHwInfo", {{"hostId", node}, {"hwInfoXml", hardwareDocument()}});
  }
  // Libraries 4 (pool 60 "ScalePool") and 5 (no pool) on devices 40 and 41.
  for (auto [library, device] : {std::pair{4, 40}, {5, 41}}) {
    // A disk reaches its pool by way of its device: the link table leads from device 40 to mount
    // path 400, that to library 4, and that to the pool row. Device 41 leads to library 5 in the
    // same way and ends there.
    db.insert("MMLibrary", {{"LibraryId", library}, {"LibraryName", "lib" + std::to_string(library)},
                            {"AliasName", "Scale " + std::to_string(library)}, {"LibraryTypeId", 3}});
    db.insert("MMDevice", {{"DeviceId", device}, {"DeviceName", "/dev/d" + std::to_string(device)}});
    db.insert("MMMountPath", {{"MountPathId", device * 10}, {"MountPathName", "/mp" + std::to_string(device)},
                              {"LibraryId", library}, {"MountPathTypeId", 4}});
    db.insert("MMMountPathToStorageDevice", {{"MountPathId", device * 10}, {"DeviceId", device}});
  }
  // Two ids meet in this row: 7 is the pool id that health requests carry, 60 the archGroup row
  // whose id and name the summary shows. Library 5 gets no such row, which leaves node 303 without
  // a pool.
  db.insert("MMSDSStoragePool", {{"StoragePoolId", 7}, {"StoragePoolName", std::string("pool")}, {"LibraryId", 4},
                                 {"GDSPId", 60}});
  db.insert("archGroup", {{"id", 60}, {"name", std::string("ScalePool")}});
  // Node 300: a good disk, a drive, a disk with a bad brick, a disk being
  // recovered (0x4 and 0x8), one not configured.  Nodes 301, 304, 305: one
  // good disk each; 302: none configured; 303: a disk of library 5.
  const Disk disks[] = {
      {1, 300, 40, 0x1, 0x17, 0xF, 0, "SN-1"},   {2, 300, 40, 0x1, 0x17, 0xF, 1, "SN-2"},
      {3, 300, 40, 0x1, 0x24, 0xF, 0, "SN-3"},   {4, 300, 40, 0xD, 0x17, 0xF, 0, "SN-4"},
      {5, 300, 40, 0x0, 0x17, 0xF, 0, "SN-5"},   {6, 301, 40, 0x1, 0x17, 0xF, 0, "SN-6"},
      {7, 302, 40, 0x0, 0x17, 0xF, 0, "SN-7"},   {8, 303, 41, 0x1, 0x17, 0xF, 0, "SN-8"},
      {9, 304, 40, 0x1, 0x17, 0xF, 0, "SN-9"},   {10, 305, 40, 0x1, 0x17, 0xF, 0, "SN-10"},
  };
  for (const Disk& d : disks)
    db.insert("MMDiskHWInfo", {{"DiskId", d.id}, {"HostId", d.host}, {"DeviceId", d.device},
                               {"StateFlags", d.state}, {"DiskStatusFlags", d.flags1}, {"SmartFlags", d.flags2},
                               {"CountsAsDrive", d.drive}, {"SerialNumber", std::string(d.serial)},
                               {"DiskPath", "/disks/" + std::string(d.serial)}});
}

class ScaleOut : public mm::test::DbTest {
 protected:
  void SetUp() override { addRows(db); }

  mm::test::HostCallRun call(const char* handler, const std::string& text, int user = kUser) {
    return mm::test::callHost(mgr, handler, user, [](MessageInfo&) {}, nullptr, 0, &text);
  }
  // The user travels inside the header object, apart from the user the call runs under, so a test
  // can make the two differ.
  static std::string summaryRequest(long long type, long long user) {
    EVGui::GetScaleOutAppliancesNodesReq request;
    KvEntities::MessageHeader header;
    KvEntities::UserEntity named;
    named.setInt(0, user);
    header.setObject(1, named);
    request.setObject(0, header);
    request.setInt(1, type);
    return mm::test::xml(request);
  }
  static std::string healthRequest(long long host) {
    EVGui::GetScaleOutStoragePoolNodeInfoReq request;
    request.setInt(1, host);
    // The StoragePoolId of the one pool row in addRows.
    request.setInt(2, 7);
    return mm::test::xml(request);
  }
  static EVGui::scaleOutStoragePoolResp health(const std::string& text) {
    EVGui::scaleOutStoragePoolResp response;
    EXPECT_EQ(response.unserialize(text), 0) << text;
    return response;
  }
  static long long errorOf(const EVGui::scaleOutStoragePoolResp& response) {
    const VLMessageBase* error = response.findObject(10);
    // A response without an error object gives -12345, a value no test expects. A missing object
    // therefore fails the check for 0 instead of passing as success.
    return error ? error->getInt(1) : -12345;
  }

  EvMediaMgr mgr;
};

TEST_F(ScaleOut, SummaryShowsTheNodesThatPassEveryStep) {
  const mm::test::HostCallRun run = call(kSummary, summaryRequest(0, kUser));
  EXPECT_EQ(run.result, 1);
  EVGui::GetScaleOutAppliancesNodesResp response;
  ASSERT_EQ(response.unserialize(run.text), 0) << run.text;
  const MessageList* nodes = response.findList(1);
  ASSERT_NE(nodes, nullptr);
  // 302 has no configured disk, 303 no storage pool, 304 is not the user's,
  // 305 another appliance type; 301 is offline.
  struct Expected {
    long long id;
    long long status;
  };
  const Expected expected[] = {{300, 1}, {301, 0}};
  // ASSERT, since the loop reads both entries by index. They are compared by position, so 300 must
  // come before 301.
  ASSERT_EQ(nodes->size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const VLMessageBase& node = nodes->at(i);
    SCOPED_TRACE(expected[i].id);
    const VLMessageBase* agent = node.findObject(1);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->getInt(0), expected[i].id);
    EXPECT_EQ(agent->getText(1), "node" + std::to_string(expected[i].id));
    EXPECT_EQ(agent->getText(6), "node" + std::to_string(expected[i].id));
    EXPECT_EQ(node.getInt(2), expected[i].status);
    const VLMessageBase* pool = node.findObject(3);
    ASSERT_NE(pool, nullptr);
    // The id of the archGroup row, not the StoragePoolId 7.
    EXPECT_EQ(pool->getInt(0), 60);
    EXPECT_EQ(pool->getText(1), "ScalePool");
  }
  const VLMessageBase* hw = nodes->at(0).findObject(4);
  ASSERT_NE(hw, nullptr);
  EXPECT_EQ(hw->getText(7), "Vendor Model X Serial:SER-1");
  EXPECT_EQ(hw->getText(8), "CPU 2, Cores/CPU 8, Threads/Core 2, Xeon");
  EXPECT_EQ(hw->getText(2), okOf(2, 2));  // "Absent" is not counted, "absent" is
  EXPECT_EQ(hw->getInt(1), 1);
  EXPECT_EQ(hw->getText(4), okOf(2, 2));
  EXPECT_EQ(hw->getText(11), okOf(2, 2));
  EXPECT_EQ(hw->getText(6), okOf(1, 1));
  EXPECT_EQ(hw->getInt(5), 1);
  // Five disks, one a drive, one bad (the brick): 3 of 4; the disk entry
  // does not enter the status.
  EXPECT_EQ(hw->getText(13), okOf(3, 4));
  // Disk 2 counts as a drive and drops out, which leaves disks 1, 3, 4 and 5. Disk 3 is bad; disk
  // 4 still counts as good while it is being recovered, and so does disk 5 although it is not
  // configured. One bad disk is enough for 0 here, yet the node itself keeps status 1.
  EXPECT_EQ(hw->getInt(12), 0);
}

// The user named in the header must be the caller, or 0, which stands for the caller. A header
// that is missing altogether is refused and not taken as 0.
TEST_F(ScaleOut, SummaryRequestUserMustBeTheOneUnderWay) {
  struct Case {
    const char* name;
    std::string text;
    bool result;
  };
  const Case cases[] = {
      {"another user", summaryRequest(1, 2), false},
      {"no user", "<EVGui_GetScaleOutAppliancesNodesReq f1=\"1\"/>", false},
      {"unreadable", "<EVGui_GetScaleOutAppliancesNodesReq", false},
      {"user 0 is the one under way", summaryRequest(1, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mm::test::HostCallRun run = call(kSummary, c.text);
    EXPECT_EQ(run.result != 0, c.result);
    if (!c.result) {
      // A refused call leaves the request in the text, so the caller gets back exactly what was
      // sent.
      EXPECT_EQ(run.text, c.text);
    }
  }
}

TEST_F(ScaleOut, SummaryOfATypeWithoutNodesIsEmpty) {
  // Takes the appliance type from all nodes, so none can match. The request still succeeds, and
  // the list is left out of the answer instead of being sent empty.
  db.exec("DELETE FROM MMEntityProp");
  const mm::test::HostCallRun run = call(kSummary, summaryRequest(1, kUser));
  EXPECT_EQ(run.result, 1);
  EVGui::GetScaleOutAppliancesNodesResp response;
  ASSERT_EQ(response.unserialize(run.text), 0);
  EXPECT_EQ(response.findList(1), nullptr);
}

// Of the five disks of node 300 three are described: disk 2 is left out as a drive, and disk 5
// because its state lacks 0x1.
TEST_F(ScaleOut, HealthDescribesEachConfiguredDisk) {
  const mm::test::HostCallRun run = call(kHealth, healthRequest(300));
  EXPECT_EQ(run.result, 1);
  const EVGui::scaleOutStoragePoolResp response = health(run.text);
  EXPECT_EQ(errorOf(response), 0);
  EXPECT_EQ(response.getInt(7), 1);
  const VLMessageBase* hw = response.findObject(6);
  ASSERT_NE(hw, nullptr);
  EXPECT_EQ(hw->getText(6), okOf(1, 1));
  EXPECT_FALSE(hw->isSet(13));  // no disk entry here
  const MessageList* disks = response.findList(3);
  ASSERT_NE(disks, nullptr);
  struct Expected {
    long long id;
    long long state;
    unsigned long stateText;
    const char* brick;
    const char* drive;
  };
  const std::string good = mm::request::locText(0x400003D8, 0);
  const Expected expected[] = {
      {1, 1, 0x400003DA, "Good", ""},
      {3, 0, 0x400003D9, "Bad", "slot 3"},  // brick bad: 0x20 without 0x10
      {4, 4, 0x400003DB, "Good", ""},       // recovery wins over a failed replacement
  };
  // Guards the reads by index below, which also fix the order of the records: 1, 3, 4.
  ASSERT_EQ(disks->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const VLMessageBase& d = disks->at(i);
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(d.getInt(14), expected[i].id);
    EXPECT_EQ(d.getInt(15), expected[i].state);
    EXPECT_EQ(d.getText(16), mm::request::locText(expected[i].stateText, 0));
    EXPECT_EQ(d.getInt(10), 1);
    EXPECT_EQ(d.getText(11), mm::request::locText(0x40000384, 0));
    EXPECT_EQ(d.getInt(12), 1);
    // Only disk 3 has text here, as its serial SN-3 is the one found in the hardware document.
    EXPECT_EQ(d.getText(20), expected[i].drive);
    const std::string brick = mm::request::locText(std::string(expected[i].brick) == "Good" ? 0x230005FF : 0x23000600, 0);
    // The text is put together from three parts. The first two are good for each disk listed, so
    // only the brick part can differ.
    EXPECT_EQ(d.getText(17), mm::request::locText(0x400003DD, 0, good, good, brick));
  }
  EXPECT_EQ(response.getText(1), mm::request::locText(0x4000037D, 0));
  EXPECT_EQ(response.getInt(4), 1);
  // The disks text stays the healthy one although disk 3 is reported as bad above. Node 302, which
  // has no configured disk, is expected to get the same text.
  EXPECT_EQ(response.getText(2), mm::request::locText(0x4000037F, 0));
  EXPECT_EQ(response.getInt(5), 1);
}

// Both sides of the limits. A CPU average of 60 is level 1, 90 is level 2 and 90.5 is level 3, so
// 90 itself still belongs to level 2. Memory is judged by the share in use: 40 percent free is 60
// in use and level 1, 39 free is 61 in use and level 2.
TEST_F(ScaleOut, HealthLoadLevels) {
  struct Case {
    std::vector<int> cpu;
    int freeMemory;
    long long cpuLevel;
    std::string cpuAverage;
    long long memoryLevel;
  };
  const Case cases[] = {
      {{90}, 40, 2, "90", 1},
      {{90, 91}, 40, 3, "90.5", 1},
      {{60}, 39, 1, "60", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuAverage);
    // The samples of the case before would otherwise enter the average of this one.
    db.exec("DELETE FROM MMPerformanceHistory");
    int date = 1;
    for (int cpu : c.cpu)
      db.insert("MMPerformanceHistory", {{"hostId", 300}, {"creationDate", date++}, {"cpuUsage", cpu},
                                         {"physicalMemoryKB", 2048}, {"percentFreePhysicalMemory", c.freeMemory}});
    const EVGui::scaleOutStoragePoolResp response = health(call(kHealth, healthRequest(300)).text);
    const VLMessageBase* cpu = response.findObject(8);
    const VLMessageBase* memory = response.findObject(9);
    ASSERT_NE(cpu, nullptr);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(cpu->getInt(5), c.cpuLevel);
    // The average of 90 and 91 must keep its fraction: cut to 90 it would also fall back to level
    // 2.
    EXPECT_EQ(cpu->getText(4), c.cpuAverage);
    EXPECT_EQ(memory->getInt(5), c.memoryLevel);
    EXPECT_EQ(memory->getText(2), "2048");
  }
  db.exec("DELETE FROM MMPerformanceHistory");
  const EVGui::scaleOutStoragePoolResp none = health(call(kHealth, healthRequest(300)).text);
  // Without samples the two load entries are absent, which a reader can tell from a load of zero.
  EXPECT_FALSE(none.isSet(8));
  EXPECT_FALSE(none.isSet(9));
}

// The steps build on each other: what one removes from the database stays removed for those after
// it, so their order matters.
TEST_F(ScaleOut, HealthFailuresAnswerTheirCodes) {
  // Unreadable request.
  mm::test::HostCallRun run = call(kHealth, "<EVGui_GetScaleOutStoragePoolNodeInfoReq f1=\"x\"/>");
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(errorOf(health(run.text)), 44023);
  // A node whose host row is missing.
  db.exec("DELETE FROM MMHost WHERE ClientId = 300");
  run = call(kHealth, healthRequest(300));
  EXPECT_EQ(run.result, 0);
  EVGui::scaleOutStoragePoolResp response = health(run.text);
  EXPECT_EQ(errorOf(response), 261);
  // The disk records are already in the answer when the missing host row is noticed, and the
  // failure does not take them out.
  EXPECT_TRUE(response.isSet(3));  // what was set before stays
  // A node without a document and without configured disks: healthy disks
  // (none of none), nodes offline (none).
  run = call(kHealth, healthRequest(302));
  // Having no hardware row is no failure: the request succeeds and only leaves out the fields that
  // come from the document.
  EXPECT_EQ(run.result, 1);
  response = health(run.text);
  EXPECT_FALSE(response.isSet(7));
  EXPECT_FALSE(response.isSet(6));
  EXPECT_EQ(response.getText(2), mm::request::locText(0x4000037F, 0));
  EXPECT_EQ(response.getText(1), mm::request::locText(0x4000037C, 0));
  EXPECT_EQ(response.getInt(4), 0);
  // The hardware row cannot be read: no disk records; then the disk list.
  db.exec("DROP TABLE MMScaleOutNodeHwInfo");
  run = call(kHealth, healthRequest(300));
  EXPECT_EQ(run.result, 0);
  response = health(run.text);
  // Node 300 still lacks its host row from the step above, yet the answer is 259 and not 261: the
  // failed read of the hardware row ends the request before the host is looked at.
  EXPECT_EQ(errorOf(response), 259);
  EXPECT_FALSE(response.isSet(3));
}

// Together with the 259 case this fixes the order of the steps: the hardware summary is set first
// and survives, then the disk list fails, so no disk records are set.
TEST_F(ScaleOut, HealthWithoutTheDiskListAnswers262AndKeepsTheHardwareSummary) {
  db.exec("DROP TABLE MMDiskHWInfo");
  const mm::test::HostCallRun run = call(kHealth, healthRequest(300));
  EXPECT_EQ(run.result, 0);
  const EVGui::scaleOutStoragePoolResp response = health(run.text);
  EXPECT_EQ(errorOf(response), 262);
  EXPECT_TRUE(response.isSet(6));
  EXPECT_FALSE(response.isSet(3));
}

}  // namespace
