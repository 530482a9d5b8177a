// Helpers several handler areas share: the data-server bits and the display
// form of stored user names, the index configuration and force-overwrite
// switches of the registry, a client's system operating system and media
// agent platform, and a media agent's release and service pack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/utilities/utilitiesDevicePath.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/TestDb.h"

namespace {

using mm::log::Level;

// One of the bits 0x10, 0x20 and 0x80 is enough, whatever else is set: 0xff also holds 0x40 and
// passes, while 0x4f, made of 0x40 and the four low bits, fails.
TEST(DevicePath, DataServerBits) {
  for (unsigned flags : {0x10u, 0x20u, 0x30u, 0x80u, 0xffu}) EXPECT_TRUE(isDataServer(flags)) << flags;
  for (unsigned flags : {0x0u, 0x40u, 0x4fu, 0x100u}) EXPECT_FALSE(isDataServer(flags)) << flags;
}

// The cut needs a "!!", then an '@' after it, then a ':' after that '@'. It is made at the last
// ':', so in A!!B@C:P:Q just Q goes and P stays as part of what is shown.
TEST(DevicePath, ProxyPasswordCutFromUserNames) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"A!!B@C:P", "A!!B@C"},
      {"A!!B@C:P:Q", "A!!B@C:P"},
      {"X!!Y!!B@C:P", "X!!Y!!B@C"},
      {"A@B:P", "A@B:P"},      // no proxy part
      {"A!!B", "A!!B"},        // no host part
      {"A!!B@C", "A!!B@C"},    // no password: the host stays
      {"A!!B@:P", "A!!B"},     // an empty host goes with its password
      {"A@X!!B", "A@X!!B"},    // the '@' belongs to the user part
      {"A!!B:x@C", "A!!B:x@C"},  // the ':' is before the host part
      {"", ""},
  };
  // The function edits its argument in place, so each case works on its own copy of the name.
  for (const auto& c : cases) {
    std::string name = c.name;
    RemoveProxyPasswordFromUserName(name);
    EXPECT_EQ(name, c.shown) << c.name;
  }
}

// The index configuration switch is held for the life of the process, so the fixture clears it on
// both sides of a test. Otherwise the result would depend on which test had asked first.
class ClientHelpersTest : public mm::test::DbTest {
 protected:
  void SetUp() override { resetIndexConfigurationSwitchForTest(); }
  void TearDown() override { resetIndexConfigurationSwitchForTest(); }
  // Replacing lets a test change a value it has already stored, as the index configuration test
  // does when it goes from 0 to 1 to 7.
  void registry(const std::string& name, const std::string& value) {
    db.exec("INSERT OR REPLACE INTO Registry (Section, Name, Value) VALUES ('Centore', ?1, ?2)", {name, value});
  }
  void client(int id, const std::string& name, int systemOsId, int releaseId = 0) {
    db.insert("APP_Client", {{"id", int64_t{id}},
                             {"name", name},
                             {"simOperatingSystemId", int64_t{systemOsId}},
                             {"releaseId", int64_t{releaseId}}});
  }
  EvMediaMgr mgr;
};

TEST_F(ClientHelpersTest, IndexConfigurationSwitchIsReadOncePerProcess) {
  // This first call fixes the switch for the calls that follow, so the row stored two lines
  // further down comes too late to matter.
  EXPECT_FALSE(isMA11OrLater(15));  // value absent: on, but release 10
  EXPECT_TRUE(isMA11OrLater(16));
  registry("nUseNewIdxConfiguration", "0");
  EXPECT_TRUE(isMA11OrLater(16));  // a later change is not seen

  resetIndexConfigurationSwitchForTest();  // a new process
  // The stored 0 is now read. With the switch off the release no longer counts, and even 40 is
  // refused.
  EXPECT_FALSE(isMA11OrLater(16));
  EXPECT_FALSE(isMA11OrLater(40));
  registry("nUseNewIdxConfiguration", "1");
  EXPECT_FALSE(isMA11OrLater(16));

  resetIndexConfigurationSwitchForTest();
  // A number other than 0 turns this switch on, unlike the force-overwrite switch, where 2 counts
  // as off. The release limit between 15 and 16 still applies.
  registry("nUseNewIdxConfiguration", "7");
  EXPECT_TRUE(isMA11OrLater(16));
  EXPECT_FALSE(isMA11OrLater(15));
}

// Unlike the index configuration switch, this value is looked up again as the cases change it,
// with no reset between them. Two calls with the value 1 log two lines, one per call, and the
// other values log nothing.
TEST_F(ClientHelpersTest, ForceOverwriteOnlyForOneWithOneLinePerCall) {
  const struct {
    const char* value;  // null: absent
    bool set;
  } cases[] = {{"1", true}, {"2", false}, {"0", false}, {nullptr, false}};
  for (const auto& c : cases) {
    // Emptying the table keeps the previous case's row from standing in for the null case, which
    // must find no row.
    db.exec("DELETE FROM Registry");
    if (c.value) registry("bForceOverwriteCatalogProps", c.value);
    mm::log::Capture capture;
    EXPECT_EQ(mgr.isForceOverwriteSet(), c.set) << (c.value ? c.value : "absent");
    EXPECT_EQ(mgr.isForceOverwriteSet(), c.set);
    EXPECT_EQ(capture.count(Level::Error, "Registry key [Centore/bForceOverwriteCatalogProps], value [1] is set"),
              c.set ? 2 : 0);
    EXPECT_EQ(capture.lines().size(), c.set ? 2u : 0u);
  }
}

TEST_F(ClientHelpersTest, ClientPlatformAndMediaAgent) {
  // The platform is found in two steps: client 5 points to system row 40, whose OSId 3 and
  // HardwareId 9 are the answers. Client 6 points to row 41, which does not exist, so a known
  // client can fail as well.
  db.insert("simOperatingSystem", {{"id", int64_t{40}}, {"OSId", int64_t{3}}, {"HardwareId", int64_t{9}}});
  client(5, "MediaAgent5", 40);
  client(6, "NoSystem", 41);
  const struct {
    const char* name;
    bool found;
  } cases[] = {{"mediaagent5", true}, {"NoSystem", false}, {"unknown", false}, {"x' OR '1'='1", false}};
  for (const auto& c : cases) {
    // The -1 values show that a failed lookup leaves both outputs as they were. The lower-case
    // name in the first case shows that case is ignored, and the quoted one that a name is treated
    // as data, not as SQL.
    int os = -1, hardware = -1;
    mm::log::Capture capture;
    std::string name = c.name;
    EXPECT_EQ(mgr.getClientPlatform(name.data(), os, hardware), c.found) << c.name;
    EXPECT_EQ(os, c.found ? 3 : -1) << c.name;
    EXPECT_EQ(hardware, c.found ? 9 : -1) << c.name;
    EXPECT_EQ(capture.count(Level::Error, "Failed to look up system OS for media agent " + name), c.found ? 0 : 1);
  }

  // A platform row of type 2 makes a client a media agent, also beside other types, as for client
  // 8. Client 10 has no platform rows at all.
  const struct {
    int clientId;
    std::vector<int> platformTypes;
    bool mediaAgent;
  } agents[] = {{7, {2}, true}, {8, {1, 2}, true}, {9, {1}, false}, {10, {}, false}};
  for (const auto& a : agents) {
    client(a.clientId, "client" + std::to_string(a.clientId), 0);
    for (int type : a.platformTypes) {
      db.insert("APP_Platform", {{"clientId", int64_t{a.clientId}}, {"platformType", int64_t{type}}});
    }
    mm::log::Capture capture;
    EXPECT_EQ(mgr.isClientAMediaAgent(2, a.clientId), a.mediaAgent) << a.clientId;
    // A client that exists but is no media agent gets a plain false without a log line; an unknown
    // client, checked below, gets false with an error.
    EXPECT_TRUE(capture.lines().empty()) << a.clientId;
  }
  mm::log::Capture capture;
  EXPECT_FALSE(mgr.isClientAMediaAgent(2, 99));
  EXPECT_EQ(capture.count(Level::Error, "Error looking up client properties [no client has the id [99]]"), 1);
  // Ids past 32 bits are refused, never cut to media agent 7 or to domain 2.
  for (const auto& [domion, id] : {std::pair{2UL, (1UL << 32) + 7}, std::pair{(1UL << 32) + 2, 7UL}, std::pair{2UL, ~0UL}}) {
    // Cut to 32 bits, 2^32 + 7 would become 7, a media agent stored above, and the answer would
    // wrongly be true. The same holds for the domain value 2^32 + 2, which would become 2.
    mm::log::Capture refused;
    EXPECT_FALSE(mgr.isClientAMediaAgent(domion, id)) << domion << " " << id;
    EXPECT_EQ(refused.count(Level::Error, "does not fit an id"), 1) << domion << " " << id;
  }
}

TEST_F(ClientHelpersTest, ReleaseAndServicePack) {
  client(5, "ma", 0, 16);
  client(6, "nopackage", 0, 15);
  db.insert("simInstalledPackages", {{"ClientId", int64_t{5}}, {"simPackageID", int64_t{1301}}, {"HighestSP", int64_t{24}}});
  // Package 1301 is stored first and has the higher service pack, 24, yet 20 is expected. So
  // neither row order nor the larger number decides, but the package id.
  db.insert("simInstalledPackages", {{"ClientId", int64_t{5}}, {"simPackageID", int64_t{51}}, {"HighestSP", int64_t{20}}});
  db.insert("simInstalledPackages", {{"ClientId", int64_t{6}}, {"simPackageID", int64_t{52}}, {"HighestSP", int64_t{9}}});
  const struct {
    int clientId;
    int result;
    int release;
    int servicePack;
    const char* logged;
  } cases[] = {
      {5, 0, 16, 20, nullptr},  // both packages: 51 first
      {7, 261, -1, -1, "Failed to client info for client id[7]"},
      {6, 261, 15, -1, "Unable to obtain SimInstalledPackages info for ClientId [6], simPackageId [51 or 1301]."},
  };
  for (const auto& c : cases) {
    // The outputs are filled one after the other: for client 6 the release 15 is already written
    // when the package lookup fails, and the service pack stays -1. A caller must check the result
    // before using either.
    int release = -1, servicePack = -1;
    mm::log::Capture capture;
    EXPECT_EQ(mgr.getMAVersionAndServicePack(c.clientId, release, servicePack), c.result) << c.clientId;
    EXPECT_EQ(release, c.release) << c.clientId;
    EXPECT_EQ(servicePack, c.servicePack) << c.clientId;
    if (c.logged) {
      EXPECT_EQ(capture.count(Level::Error, c.logged), 1) << c.clientId;
    }
  }
}

TEST(PlatformFocus, OnlyThisHostsInstance) {
  EXPECT_EQ(KVPI_Focus::getFocus(), KVPI_Focus::kThisInstance);
  // A refused focus leaves the current one in place, as the last check shows; setting the focus
  // that is already held succeeds.
  EXPECT_FALSE(KVPI_Focus::setFocus(2));
  EXPECT_TRUE(KVPI_Focus::setFocus(KVPI_Focus::getFocus()));
  EXPECT_EQ(KVPI_Focus::getFocus(), KVPI_Focus::kThisInstance);
}

// The catalog migration's configuration as the media agent's task reads it.
TEST(IndexDirectoryConfiguration, RoundTripsItsFields) {
  Indexing::IdxDirectoryConfiguration config;
  ASSERT_EQ(config.setText(1, "/new/idx/"), 0);
  ASSERT_EQ(config.setText(2, "/old/idx/"), 0);
  ASSERT_EQ(config.setText(3, "ma1"), 0);
  ASSERT_EQ(config.setInt(6, 3), 0);
  // The numbers are given in falling order, so the comparison at the end also shows that the list
  // keeps its order and is not sorted.
  config.numbers(10)->assign({41, 40});
  std::string xml;
  ASSERT_EQ(config.serialize(xml), 0);
  EXPECT_NE(xml.find("<Indexing_IdxDirectoryConfiguration"), std::string::npos) << xml;
  // Reading into a fresh object means that the values compared below can have come from the text
  // alone.
  Indexing::IdxDirectoryConfiguration back;
  ASSERT_EQ(back.unserialize(xml), 0);
  EXPECT_EQ(back.getText(1), "/new/idx/");
  EXPECT_EQ(back.getText(3), "ma1");
  EXPECT_EQ(back.getInt(6), 3);
  EXPECT_EQ(*back.numbers(10), (std::vector<int64_t>{41, 40}));
}

}  // namespace
