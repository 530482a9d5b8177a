// Media agent hosts through MMHostDB: which host each lookup finds (by id,
// by any-case name, the physical host of a virtual one), the facts derived
// from the host rows, the media agent information record, the stored
// hardware document, and that each setter writes its own column of its own
// host only.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/TestDb.h"
#include "platform/db/DbResult.h"
#include "platform/msg/MessageClasses.h"
#include "platform/mm/KVMMmedAgentInfo.h"
#include "platform/mmdb/MMHostDB.h"

namespace {

using mm::test::DbTest;

// Fixture for the tests in this document that work on media agent hosts. Its helpers put rows
// straight into the tables and read them back with their own SQL, so a wrong read and a wrong
// write in MMHostDB cannot cancel each other out.
class HostDbTest : public DbTest {
 protected:
  // A client and its media agent host: soft state and enabled flag given.
  void host(int id, const std::string& name, int softState, int enabled) {
    // The network name differs from the client name, "ma5.example" against "ma5", so a lookup by
    // name that used the wrong column would find nothing.
    db.insert("APP_Client", {{"id", id}, {"name", name}, {"net_hostname", name + ".example"}});
    // Attribute 0x30 and MaxReservations 7 are the same for each host made here. The lookup and
    // setter tests expect these numbers, so changing them here means changing those tests.
    db.insert("MMHost", {{"ClientId", id}, {"MMHostSoftState", softState}, {"MMHostEnabled", enabled},
                         {"Attribute", 0x30}, {"MaxReservations", 7}, {"RolesBitMask", 0x5}});
  }
  // Adds one pairing per call. A virtual client may be given several physical ones, which is what
  // the mapping test relies on.
  void virtualOn(int virtualId, int physicalId) {
    db.insert("App_VMorPMAssociation", {{"virtualClientId", virtualId}, {"physicalClientId", physicalId}});
  }
  // The column order is a contract with EachSetterWritesItsColumnOnly, whose expected values are
  // listed as enabled, attribute, reservations, soft state. The result is empty when the id has no
  // host row, so callers index [0] only for hosts they inserted.
  std::vector<mm::db::SqlRow> hostRow(int id) {
    return db.rows("SELECT MMHostEnabled, Attribute, MaxReservations, MMHostSoftState FROM MMHost WHERE ClientId = ?1",
                   {int64_t{id}});
  }
  MMDebug debug;
};

TEST_F(HostDbTest, LookupsByIdAndByNameOfAnyCase) {
  host(5, "MediaAgent5", 1, 1);
  MMHostDB hosts(debug);
  MMHost_t row;
  ASSERT_EQ(hosts.getInfo(5, row), 0);
  EXPECT_EQ(std::tuple(row.ClientId, row.MMHostSoftState, row.MMHostEnabled, row.Attribute, row.MaxReservations),
            std::tuple(5, 1, 1, 0x30, 7));
  MMHost_t byName;
  // The row was stored as "MediaAgent5", so this succeeds only if the comparison ignores case.
  ASSERT_EQ(hosts.getInfoByClientName("mediaagent5", byName), 0);
  EXPECT_EQ(byName.ClientId, 5);

  MMHost_t untouched;
  // 99 is a marker that host() does not write (it stores 7). If it is still there after the three
  // failed lookups, none of them touched the caller's record.
  untouched.MaxReservations = 99;
  EXPECT_EQ(hosts.getInfoByClientId(6, untouched), mm::db::kNoData);
  // A quote inside the name has to end in "no row", not in an SQL syntax error.
  EXPECT_EQ(hosts.getInfoByClientName("media'agent5", untouched), mm::db::kNoData);
  EXPECT_EQ(hosts.getInfoByClientName(nullptr, untouched), mm::db::kNoData);
  EXPECT_EQ(untouched.MaxReservations, 99);
  // The object keeps the code of its last lookup, here the one with the null name.
  EXPECT_EQ(hosts.getDBError(), mm::db::kNoData);
}

// A virtual media agent is mapped to the online physical host it runs on:
// of several online, the lowest client id; none online is "no row".
TEST_F(HostDbTest, VirtualMediaAgentIsMappedToItsActivePhysicalHost) {
  host(10, "vm", 1, 1);
  host(21, "pm21", 1, 1);
  host(20, "pm20", 1, 0);  // enabled flag off: not online
  host(22, "pm22", 1, 1);
  host(30, "lonely", 1, 1);
  // The pairings are added as 22, 20, 21 on purpose. Taking the first one added would give 22 and
  // taking the lowest id alone would give 20, which is disabled; only the lowest online id gives
  // 21.
  virtualOn(10, 22);
  virtualOn(10, 20);
  virtualOn(10, 21);
  host(40, "vm-down", 1, 1);
  // The only physical host of 40 is the disabled 20, so 40 is virtual but has nowhere online to be
  // mapped to.
  virtualOn(40, 20);

  MMHostDB hosts(debug);
  EXPECT_EQ(hosts.isVirtualMA(10), 1);
  EXPECT_EQ(hosts.isVirtualMA(21), 0);  // a physical host is not virtual
  EXPECT_EQ(hosts.isVirtualMA(30), 0);
  MMHost_t physical;
  ASSERT_EQ(hosts.getActivePhysicalMAForVirtualMA(10, physical), 0);
  EXPECT_EQ(physical.ClientId, 21);
  MMHost_t none;
  EXPECT_EQ(hosts.getActivePhysicalMAForVirtualMA(40, none), mm::db::kNoData);
  // Client 30 has no pairing at all, yet the answer is the same code as for 40, so a caller cannot
  // tell the two situations apart by the code.
  EXPECT_EQ(hosts.getActivePhysicalMAForVirtualMA(30, none), mm::db::kNoData);
  EXPECT_EQ(none.ClientId, 0);
}

TEST_F(HostDbTest, OnlineNeedsBothSoftStateAndEnabledFlag) {
  struct Case {
    int soft, enabled;
    bool online;
  };
  // The last case shows that neither value is compared with exactly 1: soft state 3 with enabled 2
  // still counts as online. The two middle cases switch off one side at a time.
  const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {3, 2, true}};
  MMHostDB hosts(debug);
  int id = 100;
  for (const Case& c : cases) {
    // Rows of earlier cases stay in the table, so each case takes a fresh id, 101 to 104. Id 999
    // stays free for the missing host below.
    ++id;
    host(id, "h" + std::to_string(id), c.soft, c.enabled);
    // Starting from the opposite of the expected answer makes a call that returns 0 without
    // writing the result fail the test.
    bool online = !c.online;
    ASSERT_EQ(hosts.isHostOnline(id, online), 0);
    EXPECT_EQ(online, c.online) << "soft " << c.soft << " enabled " << c.enabled;
  }
  // For an unknown host the result is left as the caller set it, so the return code must be
  // checked before the flag is used.
  bool unchanged = true;
  EXPECT_EQ(hosts.isHostOnline(999, unchanged), mm::db::kNoData);
  EXPECT_TRUE(unchanged);
}

TEST_F(HostDbTest, PowerManagementOfAMediaAgent) {
  struct Case {
    const char* what;
    bool row;
    int isEnabled, powerStatus;
    bool managed, off;
  };
  // The two answers are independent: status 2 means powered off even when isEnabled is 0. A
  // missing power row is not an error but reads as not managed and not off.
  const Case cases[] = {
      {"no row", false, 0, 0, false, false},
      {"managed, running", true, 1, 1, true, false},
      {"managed, powered off", true, 1, 2, true, true},
      {"not managed, powered off", true, 0, 2, false, true},
  };
  MMHostDB hosts(debug);
  int id = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    // The host row exists in all cases, so "no row" is about the power management table alone.
    host(id, "p" + std::to_string(id), 1, 1);
    if (c.row) db.insert("MMPowerMgmtHost", {{"HostId", id}, {"isEnabled", c.isEnabled}, {"PowerStatus", c.powerStatus}});
    bool managed = !c.managed;
    bool off = !c.off;
    ASSERT_EQ(hosts.isPowerManagedMA(id, managed, off), 0);
    EXPECT_EQ(std::tuple(managed, off), std::tuple(c.managed, c.off));
  }
}

// Each setter writes its one column of its one host; a host without a row
// is "no row changed", never success.
TEST_F(HostDbTest, EachSetterWritesItsColumnOnly) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Taking the id as a
    // parameter lets the same setter run on host 1 and on the missing host 3.
    int (*set)(MMHostDB&, int);
    std::vector<int64_t> expect;  // enabled, attribute, max reservations, soft state
  };
  const Case cases[] = {
      {"setDisabled", [](MMHostDB& h, int id) { return h.setDisabled(id); }, {0, 0x30, 7, 1}},
      {"setEnabled", [](MMHostDB& h, int id) { return h.setEnabled(id); }, {1, 0x30, 7, 1}},
      {"setMediaAgentAttribute", [](MMHostDB& h, int id) { return h.setMediaAgentAttribute(id, 0x8010); },
       {1, 0x8010, 7, 1}},
      {"setMaxReservations", [](MMHostDB& h, int id) { return h.setMaxReservations(id, 12); }, {1, 0x30, 12, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tables are emptied for each case so that ids 1 and 2 can be inserted again and no value
    // written by an earlier setter is left over.
    db.exec("DELETE FROM MMHost");
    db.exec("DELETE FROM APP_Client");
    // Host 1 starts enabled, so the setEnabled case expects the row to come out as it went in, and
    // success even though the value does not change.
    host(1, "one", 1, 1);
    host(2, "two", 1, 1);
    MMHostDB hosts(debug);
    ASSERT_EQ(c.set(hosts, 1), 0);
    const auto one = hostRow(1)[0];
    EXPECT_EQ((std::vector<int64_t>{mm::db::asInt(one[0]), mm::db::asInt(one[1]), mm::db::asInt(one[2]),
                                    mm::db::asInt(one[3])}),
              c.expect);
    // Host 2 is the bystander: a setter that lost its id condition would show up here.
    const auto two = hostRow(2)[0];
    EXPECT_EQ((std::vector<int64_t>{mm::db::asInt(two[0]), mm::db::asInt(two[1]), mm::db::asInt(two[2])}),
              (std::vector<int64_t>{1, 0x30, 7}));
    EXPECT_NE(c.set(hosts, 3), 0);
  }
}

TEST_F(HostDbTest, MediaAgentInformationByNameOrId) {
  db.insert("simOperatingSystem", {{"id", 4}, {"OSName", "Linux 6"}});
  // The operating system is stored as id 4 and has to be resolved through simOperatingSystem to
  // give "Linux 6".
  db.insert("APP_Client", {{"id", 7}, {"name", "Ma7"}, {"displayName", "Media agent seven"}, {"releaseId", 16},
                           {"simOperatingSystemId", 4}, {"clientDescription", "rack 3"}});
  db.insert("MMHost", {{"ClientId", 7}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1}, {"OfflineReason", 3},
                       {"Attribute", 0x10}, {"MaxReservations", 9}});
  db.insert("ClientProperty", {{"ClientId", 7}, {"Name", "VersionInfo"}, {"Value", "11 SP24"}});
  // Property values are stored as text; the record must return this one as the number 15 in
  // IndexRetentionDays.
  db.insert("ClientProperty", {{"ClientId", 7}, {"Name", "IdxAgeDays"}, {"Value", "15"}});
  db.insert("ClientProperty", {{"ClientId", 7}, {"Name", "RansomwareProtection"}, {"Value", "1"}});
  db.insert("IdxCache", {{"IdxCacheId", 3}, {"Description", "regular"}, {"IdxCacheType", 1}});
  // This row ties client 7 to cache 3. The record takes its path "/idx" from here and its cache
  // text "regular" from the cache row.
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 8}, {"IdxCacheId", 3}, {"ClientId", 7}, {"Path", "/idx"}});

  MMHostDB hosts(debug);
  // With a null name the id 7 decides; with a name the id passed is 0. "MA7" differs in case from
  // the stored "Ma7", and both ways must fill the same record.
  for (const char* name : {static_cast<const char*>(nullptr), "MA7"}) {
    SCOPED_TRACE(name ? name : "by id");
    MMGetMediaAgentInfo_t info;
    ASSERT_EQ(hosts.getMediaAgentInfo(name, name ? 0 : 7, info), 0);
    EXPECT_EQ(std::tuple(info.SoftState, info.Enabled, info.OfflineReason, info.Attribute, info.ReleaseId,
                         info.MaxReservations, info.IndexRetentionDays, info.RansomwareProtection),
              std::tuple(1, 1, 3, 0x10, 16, 9, 15, 1));
    EXPECT_EQ(std::tuple(std::string(info.HostName), std::string(info.DisplayName), std::string(info.OSVersion),
                         std::string(info.BuildText), std::string(info.IndexCachePath),
                         std::string(info.IndexCacheText)),
              std::tuple(std::string("Ma7"), std::string("Media agent seven"), std::string("Linux 6"),
                         std::string("11 SP24"), std::string("/idx"), std::string("regular")));
    // Description is a pointer that stays null when the lookup fails, as checked below, so it is
    // tested before its text is compared.
    ASSERT_NE(info.Description, nullptr);
    EXPECT_STREQ(info.Description, "rack 3");
  }
  // The host row above was inserted without a roles mask. That is read as success with 0, and
  // starting from -1 proves that the 0 was written.
  int roles = -1;
  EXPECT_EQ(hosts.getEnabledRoles(7, roles), 0);
  EXPECT_EQ(roles, 0);

  // A client without an MMHost row is not a media agent, so the lookup by id must report "no row"
  // although the client exists.
  db.insert("APP_Client", {{"id", 8}, {"name", "client only"}});
  MMGetMediaAgentInfo_t none;
  EXPECT_EQ(hosts.getMediaAgentInfo(nullptr, 8, none), mm::db::kNoData);
  EXPECT_EQ(hosts.getMediaAgentInfo("nobody", 0, none), mm::db::kNoData);
  EXPECT_EQ(none.Description, nullptr);
  EXPECT_STREQ(none.HostName, "");
}

TEST_F(HostDbTest, StoredHardwareDocumentOfAScaleOutNode) {
  // The document is produced by the same message class that reads it, so the test depends on field
  // numbers and not on how the XML is spelled.
  MediaManager::WSPlatformHwInfo stored;
  stored.setInt(14, 1);
  stored.object(2)->setText(3, "SN-42");
  std::string xml;
  ASSERT_EQ(stored.serialize(xml), 0);
  db.insert("MMScaleOutNodeHwInfo", {{"hostId", 5}, {"hwInfoXml", xml}});
  db.insert("MMScaleOutNodeHwInfo", {{"hostId", 6}, {"hwInfoXml", nullptr}});
  // A document with a different root element must be an error, while the null document of host 6
  // counts as no data, just like the absent row of host 8.
  db.insert("MMScaleOutNodeHwInfo", {{"hostId", 7}, {"hwInfoXml", "<EVGui_Other/>"}});

  MMHostDB hosts(debug);
  MediaManager::WSPlatformHwInfo record;
  ASSERT_EQ(hosts.getScaleOutHardwareInformation(5, record), 0);
  EXPECT_EQ(record.getInt(14), 1);
  ASSERT_NE(record.findObject(2), nullptr);
  EXPECT_EQ(record.findObject(2)->getText(3), "SN-42");

  MediaManager::WSPlatformHwInfo empty;
  EXPECT_EQ(hosts.getScaleOutHardwareInformation(6, empty), mm::db::kNoData);
  EXPECT_EQ(hosts.getScaleOutHardwareInformation(8, empty), mm::db::kNoData);
  EXPECT_NE(hosts.getScaleOutHardwareInformation(7, empty), 0);
  // The same record went through all three failures, so an unset field 14 shows that none of them
  // left a value there.
  EXPECT_FALSE(empty.isSet(14));
}

// The media agent object's online switch writes only its own host's enabled
// flag; the state it reports is the host's soft state; a media agent
// without a host row fails both.
TEST_F(HostDbTest, OnlineSwitchAndReportedStateOfAMediaAgent) {
  // Host 5 starts with both values at 0, so switching it on has one column to change and one that
  // must stay 0.
  host(5, "ma5", 0, 0);
  host(6, "ma6", 3, 1);
  KVMMmedAgentInfo five(5, nullptr, 1);
  EXPECT_EQ(five.getSoftstate(), 0);
  EXPECT_EQ(KVMMmedAgentInfo(6, nullptr, 1).getSoftstate(), 3);
  ASSERT_EQ(five.enableMediaAgent(), 0);
  EXPECT_EQ(db.count("MMHost", "ClientId = 5 AND MMHostEnabled = 1 AND MMHostSoftState = 0"), 1);
  ASSERT_EQ(KVMMmedAgentInfo(6, nullptr, 1).disableMediaAgent(), 0);
  // Host 5 was enabled just before, so exactly one enabled row means that disabling host 6 did not
  // reach host 5.
  EXPECT_EQ(db.count("MMHost", "MMHostEnabled = 1"), 1);
  EXPECT_EQ(db.count("MMHost", "ClientId = 6 AND MMHostEnabled = 0 AND MMHostSoftState = 3"), 1);

  KVMMmedAgentInfo nobody(9, nullptr, 1);
  EXPECT_EQ(nobody.enableMediaAgent(), -1);
  EXPECT_EQ(nobody.disableMediaAgent(), -1);
  // Failure is -1 because 0 is a real soft state, the one host 5 reports above.
  EXPECT_EQ(nobody.getSoftstate(), -1);
}

}  // namespace
