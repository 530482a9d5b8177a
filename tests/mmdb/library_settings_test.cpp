// What the library views read of a library beyond its rows: the switches of
// its configuration string (KVMCConfig), its private data and cloud test,
// its library server (KVMMDBLibInfo, KVLSClientAPI through platform/effects),
// the storage policy copies that write to it, and RP store properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/effects/Effects.h"
#include "platform/mm/KVLSClientAPI.h"
#include "platform/mm/KVMCConfig.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"
#include "support/TestDb.h"

namespace {

using mm::effects::Family;

// The five switches as KVMCConfig reads them, in element order 8187, 8188,
// 8189, 9158, 9159.
std::vector<bool> switches(const std::string& text) {
  // The check here is EXPECT because gtest's ASSERT macros need a void function, and this helper
  // returns a vector.
  KVMCConfig config;
  EXPECT_EQ(config.SetConfigParm(KVMCConfig::kConfigurationString, text), 0);
  std::vector<bool> out(5);
  // One variable goes by reference to all five readers, so each result is copied out before the
  // next call. A reader must also write false: with "DisableAutoImport=1" alone the third leaves
  // true behind, and the fourth has to clear it.
  bool on = false;
  config.CfgStr_IsPrevIES(on);
  out[0] = on;
  config.CfgStr_IsPeriodicMBCheck(on);
  out[1] = on;
  config.CfgStr_IsDisableAutoImport(on);
  out[2] = on;
  config.CfgStr_IsOpenMB(on);
  out[3] = on;
  config.CfgStr_IsDoorOpenOnStartupSet(on);
  out[4] = on;
  return out;
}

TEST(LibraryConfigString, EachSwitchIsItsOwnFlag) {
  // Whole vectors are compared, so a switch that also turned on a neighbour fails its row.
  // SetConfigParm has to answer 0 for all of these texts, the empty and the odd ones included.
  struct Case {
    const char* text;
    std::vector<bool> on;
  };
  const Case cases[] = {
      {"", {false, false, false, false, false}},
      {"PrevIES=1;PeriodicMBCheck=1;DisableAutoImport=1;OpenMB=1;DoorOpenOnStartup=1", {true, true, true, true, true}},
      {"DoorOpenOnStartup=1;vendor option;PrevIES=0", {false, false, false, false, true}},
      // Only "1" is on; names compare exactly; empty entries are nothing.
      {"OpenMB=yes;PeriodicMBCheck=2;previes=1;;DisableAutoImport=1;", {false, false, true, false, false}},
      // The first entry of a name decides.
      {"PrevIES=1;PrevIES=0", {true, false, false, false, false}},
      {"PrevIES", {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(switches(c.text), c.on);
  }
}

TEST(LibraryConfigString, OnlyTheConfigurationStringIsAParameter) {
  KVMCConfig config;
  // A parameter of another name is refused, and its text must not be taken in either, or PrevIES
  // would read as on below.
  EXPECT_EQ(config.SetConfigParm("Other", "PrevIES=1"), -1);
  // Starts as true so that the false below can only come from the reader, which has to write it
  // even when no configuration string was accepted.
  bool on = true;
  config.CfgStr_IsPrevIES(on);
  EXPECT_FALSE(on);
}

TEST(LibraryPrivateData, TypeAndCloudVendor) {
  struct Case {
    const char* privateData;
    int result;
    int type;    // preset -1
    int vendor;  // preset 0
  };
  // The result follows the type alone: "CloudVendor=3" fills the vendor and still answers -1,
  // while "LibraryType=2" answers 0 without a vendor. A value that is no number ("x7") or is empty
  // leaves the preset standing.
  const Case cases[] = {
      {"LibraryType=7;CloudVendor=19", 0, 7, 19},
      {"CloudVendor=3", -1, -1, 3},
      {"LibraryType=x7;CloudVendor=", -1, -1, 0},
      {"", -1, -1, 0},
      {"LibraryType=2", 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.privateData);
    // Both presets are set anew for each row, since a field that is not found is left untouched.
    // Declared outside the loop, the 7 and 19 of the first row would still stand in the rows after
    // it.
    int type = -1;
    int vendor = 0;
    EXPECT_EQ(KVMMDBLibInfo::getLibraryTypeFromPrivateData(c.privateData, type, vendor), c.result);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(vendor, c.vendor);
  }
  int type = -1;
  int vendor = 0;
  // Null private data is answered like the empty string, with -1.
  EXPECT_EQ(KVMMDBLibInfo::getLibraryTypeFromPrivateData(nullptr, type, vendor), -1);
}

TEST(LibraryPrivateData, CloudLibrariesAreDiskOrRPStoreOfACloudVendor) {
  struct Case {
    int type;
    int vendor;
    const char* privateData;
    bool cloud;
  };
  // Both halves must hold. Types 3 and 10 count with vendors 2 and 19 but type 3 not with vendor
  // 1, and types 1 and 9 do not count even with vendor 2 or 80. Vendor 0 means none was given, and
  // then the CloudVendor of the private data is used: 3 makes a cloud library, 1 does not.
  const Case cases[] = {
      {3, 2, "", true},   {10, 19, nullptr, true}, {3, 1, "", false}, {1, 2, "", false},
      {9, 80, "", false}, {3, 0, "CloudVendor=3", true}, {3, 0, "CloudVendor=1", false},
      {3, 1, "CloudVendor=3", false},  // the vendor id given decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.vendor << "/" << (c.privateData ? c.privateData : "null"));
    EXPECT_EQ(KVMMDBLibInfo::isLibraryCloud(c.type, c.vendor, c.privateData), c.cloud);
  }
}

// Library 1 has a complete server. The name "lsrv" of client 4 and the library number 12 are also
// what the tests below pass to KVLSClientAPI, so the constants there have to agree with these
// rows.
class LibraryServer : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("APP_Client", {{"id", 4}, {"name", std::string("lsrv")}});
    db.insert("MMLibraryServer", {{"LibraryId", 1}, {"ClientId", 4}, {"LibraryNumber", 12}});
    // Client 5 gets no APP_Client row on purpose: library 2 has a server entry with a number, but
    // its host cannot be named.
    db.insert("MMLibraryServer", {{"LibraryId", 2}, {"ClientId", 5}, {"LibraryNumber", 3}});
  }
};

TEST_F(LibraryServer, FoundByTheLibraryElseErrorCode2286) {
  KVMMDBLibInfo libInfo;
  APP_Client_t server;
  int number = 0;
  // A failure stops the test here, because the checks that follow read what this call filled.
  ASSERT_EQ(libInfo.getLibraryServerHostInfoForLibrary(1, server, number), 0);
  EXPECT_EQ(server.id, 4);
  EXPECT_STREQ(server.name, "lsrv");
  EXPECT_EQ(number, 12);
  for (int library : {2, 3}) {  // a server client without a row; no server
    SCOPED_TRACE(library);
    // Set back in each round to show that a failed lookup leaves the number alone. For library 2
    // the number 3 is on record and still must not come out without a host.
    number = 99;
    EXPECT_EQ(libInfo.getLibraryServerHostInfoForLibrary(library, server, number), -1);
    EXPECT_EQ(libInfo.getErrorCode(), 2286);
    EXPECT_EQ(number, 99);
  }
}

// The server's answer: the interval on the first line, the string after it;
// anything it does not answer in that form is -1 with nothing filled.
TEST_F(LibraryServer, ConfigurationFromTheServersAnswer) {
  // The first two fields are the answer laid down for the server, the other three what the client
  // must make of it.
  struct Case {
    int code;
    const char* output;
    int result;
    int tur;
    const char* configuration;
  };
  // The text is split at the first newline: "30\nPrevIES=1;OpenMB=1" gives 30 and the rest. "45"
  // has no second line and is still a good answer with an empty string. "abc" is no interval, and
  // code 3 fails although its text is well formed. Both failures show the presets -7 and "before".
  const Case cases[] = {
      {0, "30\nPrevIES=1;OpenMB=1", 0, 30, "PrevIES=1;OpenMB=1"},
      {0, "45", 0, 45, ""},
      {0, "abc\nPrevIES=1", -1, -7, "before"},
      {3, "30\nPrevIES=1", -1, -7, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // The answer has to be in place before the call. Operation and target must match what the
    // client asks for, or the call would find no answer.
    ASSERT_EQ(mm::effects::configureAnswer(Family::LibraryHardware, "getLibraryConfigParams", "lsrv", c.code,
                                           c.output),
              0);
    KVLSClientAPI client;
    // Both outputs start from values that no good answer here contains, so a partly filled failure
    // would show, such as the string being set although the interval was bad.
    std::string configuration = "before";
    int tur = -7;
    EXPECT_EQ(client.getLibraryConfigParams(12, configuration, tur, "lsrv"), c.result);
    EXPECT_EQ(tur, c.tur);
    EXPECT_EQ(configuration, c.configuration);
  }
  // Requests are recorded in the platform database file, not in the main one, hence the last
  // argument. The column order of this query is what the indexes below rely on.
  const auto calls = db.rows("SELECT family, operation, target, arguments FROM PlatformRequests", {},
                             mm::db::DbFile::Platform);
  // One request for each of the four rows: the calls that ended in -1 are recorded like the
  // others.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(mm::db::asText(calls[0][1]), "getLibraryConfigParams");
  EXPECT_EQ(mm::db::asText(calls[0][2]), "lsrv");
  // Only looks for the library number somewhere in the recorded arguments, so their exact format
  // stays free.
  EXPECT_NE(mm::db::asText(calls[0][3]).find("12"), std::string::npos);
}

TEST_F(LibraryServer, AServerThatDoesNotAnswerIsAFailure) {
  KVLSClientAPI client;
  std::string configuration;
  int tur = 0;
  // No answer was configured in this test, which stands for a server that cannot be reached. The
  // call fails, yet the attempt is recorded with that result.
  EXPECT_EQ(client.getLibraryConfigParams(12, configuration, tur, "lsrv"), -1);
  EXPECT_EQ(db.count("PlatformRequests", "result = 'not reachable'", {}, mm::db::DbFile::Platform), 1);
}

// Copies with a data path into the library through a drive pool of one of
// its master pools, once each, naming the media agent of their first path.
TEST(StoragePolicyCopyPairs, OnePerCopyWritingToTheLibrary) {
  mm::test::TestDb db;
  db.insert("APP_Client", {{"id", 1}, {"name", std::string("ma1")}});
  db.insert("APP_Client", {{"id", 2}, {"name", std::string("ma2")}});
  // A data path leads to a library in three steps: its drive pool, that pool's master pool, and
  // the master pool's library. Drive pool 1 ends at library 5 and drive pool 2 at library 6.
  db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"LibraryId", 5}});
  db.insert("MMMasterPool", {{"MasterPoolId", 2}, {"LibraryId", 6}});
  db.insert("MMDrivePool", {{"DrivePoolId", 1}, {"MasterPoolId", 1}});
  db.insert("MMDrivePool", {{"DrivePoolId", 2}, {"MasterPoolId", 2}});
  // The name is longer than the record's field, and policy 6 is inserted before policy 3, so the
  // order of the result cannot come from the order of insertion.
  db.insert("archGroup", {{"id", 6}, {"name", std::string(600, 'G')}});
  db.insert("archGroup", {{"id", 3}, {"name", std::string("Silver")}});
  db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", std::string("Primary")}});
  db.insert("archGroupCopy", {{"id", 8}, {"archGroupId", 6}, {"name", std::string("Secondary")}});
  db.insert("archGroupCopy", {{"id", 9}, {"archGroupId", 3}, {"name", std::string("Primary")}});
  // Copy 7 has two paths into library 5 and must appear once. The path with the higher id, 11, is
  // inserted first, so "ma1" below proves that the lowest DataPathId decides and not the order of
  // the rows.
  db.insert("MMDataPath", {{"CopyId", 7}, {"DrivePoolId", 1}, {"HostClientId", 2}, {"DataPathId", 11}});
  db.insert("MMDataPath", {{"CopyId", 7}, {"DrivePoolId", 1}, {"HostClientId", 1}, {"DataPathId", 10}});
  db.insert("MMDataPath", {{"CopyId", 9}, {"DrivePoolId", 1}, {"HostClientId", 3}, {"DataPathId", 12}});
  // Copy 8 belongs to the same policy as copy 7 but reaches only library 6, so it must be missing
  // from the result for library 5.
  db.insert("MMDataPath", {{"CopyId", 8}, {"DrivePoolId", 2}, {"HostClientId", 1}, {"DataPathId", 13}});

  KVMMDBLibInfo libInfo;
  MMStoragePolicyPair* pairs = nullptr;
  int count = 0;
  ASSERT_EQ(libInfo.getStoragePolicyCopyPair(5, pairs, count), 0);
  ASSERT_EQ(count, 2);
  // Pairs come by policy id: policy 3 with copy 9 stands before policy 6 with copy 7, which
  // ordering by copy id would turn round.
  EXPECT_EQ(pairs[0].storagePolicyId, 3);
  EXPECT_EQ(pairs[0].copyId, 9);
  EXPECT_STREQ(pairs[0].mediaAgentName, "");  // its client has no row
  EXPECT_EQ(pairs[1].storagePolicyId, 6);
  EXPECT_EQ(pairs[1].copyId, 7);
  EXPECT_EQ(std::string(pairs[1].storagePolicyName), std::string(576, 'G'));  // cut to its field
  EXPECT_STREQ(pairs[1].copyName, "Primary");
  EXPECT_STREQ(pairs[1].mediaAgentName, "ma1");
  // The array belongs to the caller until it is handed back here. Pointer and count go in by
  // reference and are reset, so both can be used for the next call.
  KVMMDBLibInfo::deletePair(pairs, count);
  EXPECT_EQ(pairs, nullptr);
  EXPECT_EQ(count, 0);

  // Library 9 has no master pools. Having no copies is a success with a null array and count 0,
  // not an error.
  ASSERT_EQ(libInfo.getStoragePolicyCopyPair(9, pairs, count), 0);
  EXPECT_EQ(pairs, nullptr);
  EXPECT_EQ(count, 0);
}

TEST(RPStoreProperties, ReadByStoreAndNameInAnyCase) {
  mm::test::TestDb db;
  db.insert("MMRPStoreProp", {{"RPStoreId", 3}, {"PropertyName", std::string("OffPeak Schedule")},
                              {"PropertyValue", std::string("<w/>")}});
  MMDebug debug;
  MMMiscDB misc(debug);
  std::string value = "before";
  EXPECT_EQ(misc.getRPStoreProp(3, "offpeak schedule", value), 0);
  EXPECT_EQ(value, "<w/>");
  value = "before";
  // Store 4 has no such property. The result and getDBError both say 100, and the value keeps what
  // the caller had in it.
  EXPECT_EQ(misc.getRPStoreProp(4, "OffPeak Schedule", value), 100);
  EXPECT_EQ(misc.getDBError(), 100);
  EXPECT_EQ(value, "before");
  // Without its table the read itself fails. That must give an error other than 100, so that a
  // caller can tell a broken read from a property that is not set.
  db.exec("DROP TABLE MMRPStoreProp");
  EXPECT_NE(misc.getRPStoreProp(3, "OffPeak Schedule", value), 0);
  EXPECT_NE(misc.getDBError(), 100);
  EXPECT_NE(misc.getErrorCode(), 0);
}

}  // namespace
