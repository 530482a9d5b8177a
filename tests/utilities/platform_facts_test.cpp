// Registry values, client and instance facts, cloud laptop caching and the
// default number of backup streams; the look-ups that tell a missing row
// from a read that failed.
#include <gtest/gtest.h>

#include <string>

#include "gui_server/utilities/utilitiesAgentTypes.h"
#include "gui_server/utilities/utilitiesAppMgrShm.h"
#include "platform/clients/KVSimDb.h"
#include "platform/clients/KVSimSystemOS.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

namespace {

// The helpers write rows straight into the three property tables of the fixture's database, and
// the functions under test then read them back. Values are stored as text even when they are
// numbers.
class PlatformFactsTest : public mm::test::DbTest {
 protected:
  void registry(const std::string& section, const std::string& name, const std::string& value) {
    db.insert("Registry", {{"Section", section}, {"Name", name}, {"Value", value}});
  }
  void client(int id, const std::string& name, const std::string& value) {
    db.insert("ClientProperty", {{"ClientId", int64_t{id}}, {"Name", name}, {"Value", value}});
  }
  void instance(int id, const std::string& name, const std::string& value) {
    db.insert("InstanceProperty", {{"InstanceId", int64_t{id}}, {"Name", name}, {"Value", value}});
  }
};

TEST_F(PlatformFactsTest, RegistryValues) {
  registry("Base", "dORVEXTEMPDIR", "/some/where");
  // The value is hexadecimal and 33 bits wide, so it shows both that the 0x prefix is read and
  // that the top bit is dropped, even where unsigned long has 64 bits.
  registry("MediaManager", "nBig", "0x1FFFFFFFF");
  registry("MediaManager", "nText", "twelve");
  KVPlatformInfo info;
  std::string text = "unchanged";
  EXPECT_TRUE(info.getString("base", "DORVEXTEMPDIR", &text));  // names ignore case
  EXPECT_EQ(text, "/some/where");
  text = "unchanged";
  EXPECT_FALSE(info.getString("Base", "missing", &text));
  EXPECT_EQ(text, "unchanged");

  unsigned long n = 7;
  EXPECT_TRUE(info.getNumber("MediaManager", "nBig", &n));
  EXPECT_EQ(n, 0xFFFFFFFFUL);  // low 32 bits
  n = 7;
  EXPECT_FALSE(info.getNumber("MediaManager", "nText", &n));
  EXPECT_FALSE(info.getNumber("MediaManager", "absent", &n));
  // Neither text that is no number nor an absent row touches the caller's variable, so a default
  // set beforehand survives.
  EXPECT_EQ(n, 7u);
  // A section or name that looks like SQL is only ever a value.
  EXPECT_FALSE(info.getString("Base' OR '1'='1", "x' OR '1'='1", &text));
}

// A value or row that is missing is no read that failed: each look-up
// answers "none" for the one and tells the other apart (its table dropped).
TEST(PlatformLookups, NoneIsToldFromAFailedRead) {
  // Each turn builds its own TestDb, so the dropped tables of the second turn cannot affect
  // anything else.
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "the tables cannot be read" : "no row");
    mm::test::TestDb db;
    if (dropped) {
      db.exec("DROP TABLE Registry");
      db.exec("DROP TABLE simOperatingSystem");
    }
    KVPlatformInfo info;
    unsigned long number = 7;
    EXPECT_FALSE(info.getNumber("MediaManager", "nAbsent", &number));
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(info.readFailed(), dropped);
    std::string text = "unchanged";
    EXPECT_FALSE(info.getString("Base", "sAbsent", &text));
    // The string look-up reports through the same flag as the number look-up, so the flag has to
    // be read right after the call it belongs to.
    EXPECT_EQ(info.readFailed(), dropped);

    KVSimSystemOS system;
    EXPECT_FALSE(system.lookupSystemOS(42));
    EXPECT_EQ(system.readFailed(), dropped);
    EXPECT_EQ(system.getOSId(), 0);

    KVSimDb inventory;
    // Starting at 9 proves that the look-up itself sets the family to 0 when it finds nothing.
    int family = 9;
    const int code = inventory.readOSType(42, family);
    // With the table present the code has to be kNoData; with the table dropped it has to be some
    // other code, and the next line rules out kOk in both turns.
    EXPECT_EQ(code == mm::db::kNoData, !dropped) << code;
    EXPECT_NE(code, mm::db::kOk);
    EXPECT_EQ(family, 0);
    // This form answers 0 for a missing row and for a failed read alike; a caller that must tell
    // them apart needs readOSType.
    EXPECT_EQ(inventory.getOSType(42), 0);
  }
  // And a row found: its values, nothing failed.
  mm::test::TestDb db;
  db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nSet")},
                         {"Value", std::string("3")}});
  // OSId and OSType get different values, so reading the wrong column would show.
  db.insert("simOperatingSystem", {{"id", 42}, {"OSId", 6}, {"OSType", 2}});
  KVPlatformInfo info;
  unsigned long number = 0;
  EXPECT_TRUE(info.getNumber("MediaManager", "nSet", &number));
  EXPECT_EQ(number, 3u);
  EXPECT_FALSE(info.readFailed());
  KVSimSystemOS system;
  EXPECT_TRUE(system.lookupSystemOS(42));
  EXPECT_FALSE(system.readFailed());
  EXPECT_EQ(system.getOSId(), 6);
  int family = 0;
  EXPECT_EQ(KVSimDb().readOSType(42, family), mm::db::kOk);
  EXPECT_EQ(family, 2);
}

// Caching is on only for a cloud laptop whose disable setting is present and "0". An absent
// setting counts as disabled: laptop "1" with no second row gives false and the "disabled" line. A
// client that is no cloud laptop gives false and logs nothing.
TEST_F(PlatformFactsTest, CloudLaptopCaching) {
  const struct {
    const char* laptop;     // nCloudLaptopClient, null: absent
    const char* disable;    // sDisableCloudCaching, null: absent
    bool expected;
    const char* logged;
  } cases[] = {
      {"1", "0", true, "This is a cloud laptop client."},
      {"1", nullptr, false, "AppMgr Cloud caching is disabled."},
      {"1", "1", false, "AppMgr Cloud caching is disabled."},
      {"0", "0", false, nullptr},
      {nullptr, "0", false, nullptr},
  };
  for (const auto& c : cases) {
    // The cases share one database, so rows of the case before would otherwise decide this one.
    db.exec("DELETE FROM Registry");
    if (c.laptop) registry("Base", "nCloudLaptopClient", c.laptop);
    if (c.disable) registry("Datalet", "sDisableCloudCaching", c.disable);
    // A new capture for each case keeps the count of 1 from including lines of earlier cases.
    mm::log::Capture capture;
    EXPECT_EQ(isCloudLaptopPlatform(), c.expected) << (c.laptop ? c.laptop : "-") << "/"
                                                   << (c.disable ? c.disable : "-");
    if (c.logged) {
      EXPECT_EQ(capture.count(mm::log::Level::LevelDebug, c.logged), 1);
    } else {
      EXPECT_TRUE(capture.lines().empty());
    }
  }
}

// For agent 1 the client's version decides first: "11 SP24" and "12 SP1" give 0, while "10 SP3",
// "garbage" and an unknown client give 4. At "11 SP20" the answer is 4 unless IsNASClient or
// IsNonNDMPClient is "1", which makes it 0. Client 5 shows that the NAS flag does not help at
// version 10.
TEST_F(PlatformFactsTest, DefaultNumberOfBackupStreams) {
  client(1, "VersionInfo", "11 SP24");
  client(2, "VersionInfo", "11 SP20");
  client(2, "IsNASClient", "0");
  client(2, "IsNonNDMPClient", "0");
  client(3, "VersionInfo", "11 SP20");
  client(3, "IsNASClient", "1");
  client(4, "VersionInfo", "11 SP20");
  client(4, "IsNonNDMPClient", "1");
  client(5, "VersionInfo", "10 SP3");
  client(5, "IsNASClient", "1");
  client(6, "VersionInfo", "12 SP1");
  client(7, "VersionInfo", "garbage");
  // Read by agent 64: types 1 and 15 give 4 and type 3 gives 0. Instance 99 has no row and also
  // gives 0, whereas instance 0 gives 4.
  instance(10, "ClusterType", "1");
  instance(11, "ClusterType", "15");
  instance(12, "ClusterType", "3");
  // Read by agent 134: types 33 and 34 give 0; type 7, a missing row and instance 0 give -1.
  instance(20, "CloudAppsInstanceType", "33");
  instance(21, "CloudAppsInstanceType", "34");
  instance(22, "CloudAppsInstanceType", "7");

  const struct {
    // The row {1, 3, 0, 0} reads as agent 1, client 3, no instance, 0 streams expected. Agents 2
    // and -1 have no default and give -1, so a caller has to keep -1 apart from 0.
    int agent, client, instance, expected;
  } cases[] = {
      {1, 1, 0, 0},    {1, 2, 0, 4},      {1, 3, 0, 0},     {1, 4, 0, 0},    {1, 5, 0, 4},
      {1, 6, 0, 0},    {1, 7, 0, 4},      {1, 99, 0, 4},    {1, 0, 0, 4},    {74, 1, 0, 0},
      {33, 2, 0, 4},   {38, 1, 0, 4},     {106, 0, 0, 5},   {12, 0, 0, 2},   {64, 0, 0, 4},
      {64, 0, 10, 4},  {64, 0, 11, 4},    {64, 0, 12, 0},   {64, 0, 99, 0},  {134, 0, 0, -1},
      {134, 0, 20, 0}, {134, 0, 21, 0},   {134, 0, 22, -1}, {134, 0, 99, -1}, {2, 1, 1, -1},
      {-1, 1, 1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getDefaultNumberofBackupStreams(c.agent, c.client, c.instance, nullptr), c.expected)
        << "agent " << c.agent << " client " << c.client << " instance " << c.instance;
  }
}

}  // namespace
