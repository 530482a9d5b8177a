// Client facts the handler areas share: client properties (ClientProperties),
// the client row (KVClient, its description held until update), and the
// software inventory (KVSimDb).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "platform/clients/ApplicationId.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimDb.h"
#include "platform/db/DbResult.h"
#include "support/TestDb.h"

namespace {

class ClientRecords : public mm::test::DbTest {
 protected:
  // Client 7 is the one client with a row here. The tests use ids such as 8 for a client that does
  // not exist.
  ClientRecords() {
    db.insert("APP_Client", {{"id", 7}, {"name", "Ma7"}, {"net_hostname", "ma7.example"}, {"releaseId", 16},
                             {"clientDescription", "rack 3"}, {"simOperatingSystemId", 4}});
  }
  // This stores the row directly, without the setters of ClientProperties, which refuse a client
  // that has no row. That is how clients 8 and 9 can have properties to read.
  void property(int client, const char* name, const char* value) {
    db.insert("ClientProperty", {{"ClientId", client}, {"Name", name}, {"Value", value}});
  }
};

// A property read answers 0 with its value, or non-zero with the output as it
// was: a missing row, a number property that holds no number or one that
// does not fit.
TEST_F(ClientRecords, PropertyReadsAndTheirMisses) {
  property(7, "IdxCachePath", "/opt/idx");
  property(7, "IdxLogsCacheStatus", "1");
  property(7, "IdxAgeDays", "15");
  property(7, "DataPipeInterface", "10.0.0.7");
  // These two rows exist but cannot be answered as a number: the first is a word, and 99999999999
  // is above 2147483647, the largest 32-bit int.
  property(8, "IdxAgeDays", "many");
  property(9, "IdxAgeDays", "99999999999");
  using Read = std::function<int(ClientProperties&, std::string&)>;
  // Turns a text getter into the common Read form. The second argument must be written out,
  // because default arguments do not apply to a call through a member pointer.
  const auto text = [](int (ClientProperties::*get)(std::string&, void*)) {
    return Read([get](ClientProperties& p, std::string& out) { return (p.*get)(out, nullptr); });
  };
  // The number is copied to the text output just on success, so after a failure the output still
  // reads "untouched", as it does for the text getters.
  const auto days = Read([](ClientProperties& p, std::string& out) {
    int n = -1;
    const int code = p.getIdxAgeDays(n);
    if (code == 0) out = std::to_string(n);
    return code;
  });
  const auto logs = Read([](ClientProperties& p, std::string& out) {
    bool on = false;
    const int code = p.getIdxLogsCacheStatus(on);
    if (code == 0) out = on ? "on" : "off";
    return code;
  });
  struct Case {
    const char* what;
    int client;
    Read read;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {"cache path", 7, text(&ClientProperties::getIdxCachePath), true, "/opt/idx"},
      {"data interface", 7, text(&ClientProperties::getDataPipeInterface), true, "10.0.0.7"},
      {"logs cache status", 7, logs, true, "on"},
      {"retention days", 7, days, true, "15"},
      {"no logs cache path", 7, text(&ClientProperties::getIdxLogsCachePath), false, ""},
      {"no guid", 7, text(&ClientProperties::getGuid), false, ""},
      {"no configuration guid", 7, text(&ClientProperties::getIdxConfigurationGuid), false, ""},
      {"days not a number", 8, days, false, ""},
      {"days too large", 9, days, false, ""},
      {"another client's", 10, text(&ClientProperties::getIdxCachePath), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientProperties properties(c.client);
    std::string out = "untouched";
    const int code = c.read(properties, out);
    // Success is code 0; the table does not fix which non-zero code a miss gives, so one check
    // serves missing rows and bad numbers alike.
    EXPECT_EQ(code == 0, c.found);
    EXPECT_EQ(out, c.found ? std::string(c.value) : std::string("untouched"));
  }
}

TEST_F(ClientRecords, PropertyWritesNeedAClientAndReplaceTheValue) {
  ClientProperties properties(7);
  ASSERT_EQ(properties.setIdxAgeDays(30), 0);
  // The second write must replace the first: reading gives 31, and the count below finds three
  // rows after four writes, one for each name.
  ASSERT_EQ(properties.setIdxAgeDays(31), 0);
  ASSERT_EQ(properties.setIdxCacheEnabled(0), 0);
  ASSERT_EQ(properties.setIdxDisabledReason(1), 0);
  int days = 0, enabled = -1;
  ASSERT_EQ(properties.getIdxAgeDays(days), 0);
  ASSERT_EQ(properties.getIdxCacheEnabled(enabled), 0);
  EXPECT_EQ(std::tuple(days, enabled), std::tuple(31, 0));
  EXPECT_EQ(db.count("ClientProperty", "ClientId = 7 AND Name = 'IdxDisabledReason' AND Value = '1'"), 1);
  EXPECT_EQ(db.count("ClientProperty", "ClientId = 7"), 3);

  // Client 8 has no client row, so the write is refused and must not leave a property row behind
  // that belongs to nobody.
  ClientProperties nobody(8);
  EXPECT_EQ(nobody.setIdxAgeDays(30), mm::db::kNoData);
  EXPECT_EQ(db.count("ClientProperty", "ClientId = 8"), 0);
}

// The index cache and network retry properties each read back what was
// stored under their own name; the retry switch reads any non-zero number as
// on; a property never written reads as missing.
TEST_F(ClientRecords, IndexCacheAndNetworkRetryPropertiesRoundTrip) {
  ClientProperties properties(7);
  // Ties each stored name to its setter and getter, so that one loop can check all three against
  // each other.
  struct Number {
    const char* name;
    int (ClientProperties::*set)(int, void*);
    int (ClientProperties::*get)(int&, void*);
    int value;
  };
  const Number numbers[] = {
      {"IdxMinFreeSpaceMB", &ClientProperties::setIdxMinFreeSpaceMB, &ClientProperties::getIdxMinFreeSpaceMB, 512},
      {"IdxAlertFreeSpaceMB", &ClientProperties::setIdxAlertFreeSpaceMB, &ClientProperties::getIdxAlertFreeSpaceMB,
       1024},
      {"IdxCleanupPercent", &ClientProperties::setIdxCleanupPercent, &ClientProperties::getIdxCleanupPercent, 30},
      {"NetworkErrorRetryFreq", &ClientProperties::setNetworkErrorRetryFreq,
       &ClientProperties::getNetworkErrorRetryFreq, 60},
      {"NetworkErrorRetryCount", &ClientProperties::setNetworkErrorRetryCount,
       &ClientProperties::getNetworkErrorRetryCount, -1},
  };
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.name);
    // The read comes before the write to show that a property not yet stored is a miss and leaves
    // the 99 alone. The retry count of -1 shows that a negative number survives the round trip.
    int out = 99;
    EXPECT_NE((properties.*n.get)(out, nullptr), 0);
    EXPECT_EQ(out, 99);
    ASSERT_EQ((properties.*n.set)(n.value, nullptr), 0);
    ASSERT_EQ((properties.*n.get)(out, nullptr), 0);
    EXPECT_EQ(out, n.value);
    // Looking for the row by name catches a setter and getter that agree on a wrong name, which
    // the round trip alone would let pass.
    EXPECT_EQ(db.count("ClientProperty", "ClientId = 7 AND Name = '" + std::string(n.name) + "'"), 1);
  }
  bool retry = true;
  EXPECT_NE(properties.getNetworkErrorRetryFlag(retry), 0);
  // The 2 is stored by hand to give the switch a number other than 0 and 1. The setter called next
  // must replace this row, or the read after it would still find the switch on.
  property(7, "NetworkErrorRetryFlag", "2");
  ASSERT_EQ(properties.getNetworkErrorRetryFlag(retry), 0);
  EXPECT_TRUE(retry);
  ASSERT_EQ(properties.setNetworkErrorRetryFlag(false), 0);
  ASSERT_EQ(properties.getNetworkErrorRetryFlag(retry), 0);
  EXPECT_FALSE(retry);

  ASSERT_EQ(properties.setIdxCachePath("/idx/new/"), 0);
  ASSERT_EQ(properties.setIdxConfigurationGuid("6f1c0d52-0000-4000-8000-000000000001"), 0);
  std::string path, guid;
  ASSERT_EQ(properties.getIdxCachePath(path), 0);
  ASSERT_EQ(properties.getIdxConfigurationGuid(guid), 0);
  EXPECT_EQ(std::tuple(path, guid),
            std::tuple(std::string("/idx/new/"), std::string("6f1c0d52-0000-4000-8000-000000000001")));
  EXPECT_EQ(ClientProperties(8).setIdxCleanupPercent(30), mm::db::kNoData);
}

TEST_F(ClientRecords, ClientRowByIdOrNameAndItsHeldDescription) {
  // The same row is reached by id and by name. The name is given as MA7 while Ma7 is stored, so
  // case is ignored in the search and getName answers the stored spelling. The loop owns both
  // objects and deletes each after its checks.
  for (KVClient* client : {new KVClient(7), new KVClient("MA7", false, 0)}) {
    ASSERT_EQ(client->lookup(nullptr), 0);
    int id = 0, release = 0;
    std::string name, host, description;
    ASSERT_EQ(client->getClientId(id, nullptr), 0);
    ASSERT_EQ(client->getReleaseId(release, nullptr), 0);
    ASSERT_EQ(client->getName(name, nullptr), 0);
    ASSERT_EQ(client->getNetworkHostname(host, nullptr), 0);
    ASSERT_EQ(client->getClientDescription(description, nullptr), 0);
    EXPECT_EQ(std::tuple(id, release, name, host, description),
              std::tuple(7, 16, std::string("Ma7"), std::string("ma7.example"), std::string("rack 3")));
    delete client;
  }

  KVClient client(7);
  // The new text waits in the object while the getter goes on answering the stored one, so a
  // caller that skips update loses the change. The quotes in the text must come back unchanged.
  client.setClientDescription("rack 4, shelf 'b'");
  std::string description;
  ASSERT_EQ(client.getClientDescription(description, nullptr), 0);
  EXPECT_EQ(description, "rack 3");  // held, not written, until update
  ASSERT_EQ(client.update(nullptr), 0);
  ASSERT_EQ(client.getClientDescription(description, nullptr), 0);
  EXPECT_EQ(description, "rack 4, shelf 'b'");
  EXPECT_EQ(client.update(nullptr), 0);  // nothing held: nothing written

  // Constructing the object for an unknown client reports nothing; the miss appears at lookup or
  // at the first getter, which leaves its output alone.
  KVClient missing(8);
  std::string name = "untouched";
  EXPECT_EQ(missing.lookup(nullptr), mm::db::kNoData);
  EXPECT_EQ(missing.getName(name, nullptr), mm::db::kNoData);
  EXPECT_EQ(name, "untouched");
  // With a description held, update has something to write and finds no row for it, so it fails
  // and leaves an error text.
  missing.setClientDescription("x");
  EXPECT_EQ(missing.update(nullptr), mm::db::kNoData);
  EXPECT_STRNE(missing.getErrorString(), "");
}

TEST_F(ClientRecords, SoftwareInventory) {
  db.insert("simOperatingSystem", {{"id", 4}, {"OSType", 1}});
  db.insert("simOperatingSystem", {{"id", 5}, {"OSType", 2}});
  db.insert("simInstalledPackages", {{"id", 1}, {"ClientId", 7}, {"simPackageID", 1002}, {"HighestSP", 24}});
  db.insert("simInstalledPackages", {{"id", 2}, {"ClientId", 7}, {"simPackageID", 51}, {"HighestSP", 20}});
  KVSimDb inventory;
  // The type is found by the system's row id. Id 6 has no row and gives 0, so 0 means unknown
  // here.
  EXPECT_EQ(std::tuple(inventory.getOSType(4), inventory.getOSType(5), inventory.getOSType(6)), std::tuple(1, 2, 0));

  std::string release = "untouched", servicePack = "untouched";
  // The release comes from the client row and the service pack from the row of the package asked
  // for: 24 belongs to package 1002, while 20 belongs to package 51 of the same client.
  ASSERT_EQ(inventory.GetVersionInfo(7, 1002, 0x2000000, release, servicePack), 0);
  EXPECT_EQ(std::tuple(release, servicePack), std::tuple(std::string("16"), std::string("24")));
  // A package that is not installed is no error: the code is still 0 and the service pack is
  // emptied, replacing the 24 left by the call before. A caller must test for the empty text.
  ASSERT_EQ(inventory.GetVersionInfo(7, 1003, 0x2000000, release, servicePack), 0);
  EXPECT_EQ(servicePack, "");
  release = "untouched";
  // An unknown client, in contrast, is a failure and leaves the release as it was.
  EXPECT_EQ(inventory.GetVersionInfo(8, 1002, 0x2000000, release, servicePack), mm::db::kNoData);
  EXPECT_EQ(release, "untouched");

  // Starting from true shows that the first call really writes false. The second call finds the
  // row made by the first and adds none, so creating a row twice does no harm.
  bool existed = true;
  ASSERT_EQ(inventory.createRowInWEXNameTbl(33, existed), 0);
  EXPECT_FALSE(existed);
  ASSERT_EQ(inventory.createRowInWEXNameTbl(33, existed), 0);
  EXPECT_TRUE(existed);
  EXPECT_EQ(db.count("APP_WexType", "type = 33"), 1);
}

// An application named by its sub-client id or by its whole identity.
TEST_F(ClientRecords, ApplicationByIdOrByIdentity) {
  // The numbers after the first argument of the longer constructor below follow these columns:
  // client 7, type 33, instance 1, backup set 2 and number 5.
  db.insert("APP_Application", {{"id", 40}, {"clientId", 7}, {"appTypeId", 33}, {"instance", 1}, {"backupSet", 2},
                                {"appNumber", 5}});
  struct Case {
    const char* what;
    ApplicationId* app;
    int code;
  };
  // The last two cases each change one part of the identity, the number to 6 or the client to 8,
  // and one difference is enough for a miss.
  const Case cases[] = {
      {"by id", new ApplicationId(2, 40), 0},
      {"another id", new ApplicationId(2, 41), mm::db::kNoData},
      {"by identity", new ApplicationId(2, 7, 33, 1, 2, 5), 0},
      {"another sub-client", new ApplicationId(2, 7, 33, 1, 2, 6), mm::db::kNoData},
      {"another client", new ApplicationId(2, 8, 33, 1, 2, 5), mm::db::kNoData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call answers a result code and not the id. The error text must agree with it: empty on
    // success, filled on a miss.
    EXPECT_EQ(c.app->getApplicationId(nullptr), c.code);
    EXPECT_EQ(std::string(c.app->getErrorString()).empty(), c.code == 0);
    delete c.app;
  }
}

}  // namespace
