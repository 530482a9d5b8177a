// The SQLite bodies of the media agent, catalog server, index cache
// unsharing and storage policy families, run through their bindings on both
// database bases over one small configuration:
//   media agents 2 (the central server's client), 7, 9 (a 510-character
//   name) and 11; client 12 without a media agent row; catalog server 30;
//   library 6 (controller 9; drive pools 40 and 42 of agent 7, 41 of agent
//   9; mount path 80 whose device 70 agent 11 controls) and library 8 (the
//   NAS drive pool 43 of agent 7);
//   storage policies 1 (copies 11, 12, 13), 2 (copies 21, 22) and 3 (copy
//   31) with their data paths; index caches 1 and 2 shared by agents 7 and 9.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Cursor/MMGetArchGroupAndCopyIdForStoreId.h"
#include "Db/Cursor/MMS2GetCatalogServerList.h"
#include "Db/Cursor/MMS2GetMediaAgentInfo.h"
#include "Db/Cursor/archGroupCopyNameBarcode.h"
#include "Db/Cursor/archGroupInfo.h"
#include "Db/Proc/MMGetDataPathMediaAgentList.h"
#include "Db/Proc/MMGetMAListForLibrary.h"
#include "Db/Proc/MMGetMAListForSharingMountPath.h"
#include "Db/Proc/MMS2GetAGCsAssociatedWithMA.h"
#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "Db/Proc/MMS2GetMediaAgentsForMagLib.h"
#include "Db/Proc/MMS2IdxCacheUnshareGetSPconflictListforMA.h"
#include "platform/db/Database.h"
#include "platform/security/SecurityRights.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

constexpr int kCentral = 2;
constexpr int kMA7 = 7;
constexpr int kMA9 = 9;
constexpr int kMA11 = 11;
constexpr int kNotAgent = 12;
constexpr int kCatalog = 30;
constexpr int kAlice = 1;   // a right on media agent 7
constexpr int kBob = 2;     // rights on every media agent (entity id 0)
constexpr int kCarol = 3;   // a right on a library only
constexpr int kAdmin = 42;  // the AdminUserId setting
constexpr int kUnknownUser = 77;
// The lengths are chosen against the field sizes of the bindings: some rows are expected to hold
// all 510 characters, others just the first 255. One agent with this name exercises both.
const std::string kLongName(510, 'm');
const std::string kLongPool(1020, 'p');

// SetUp builds one configuration that the tests share, and many rows serve several of them. Data
// path 102, for example, feeds the copies of agent 7, the agents of subclient 301 and, by its flag
// 0, a default-path check. Before changing a row, look for its ids in the expected values of the
// other tests. Tests that need more, such as a description or an orphan copy, add it in their own
// body.
class MediaAgentBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    addAgent(kCentral, "commserve", 0);
    addAgent(kMA7, "ma7", 0x10);
    addAgent(kMA9, kLongName, 0x10);
    addAgent(kMA11, "ma11", 0x10);
    // A client without an MMHost row. It marks the line between a client and a media agent: asking
    // for its agent information must give 100, and the agent lists must leave it out.
    db.insert("APP_Client", {{"id", kNotAgent}, {"name", "client12"}});
    db.insert("APP_Client", {{"id", 20}, {"name", "filer"}});
    db.insert("APP_Client", {{"id", kCatalog}, {"name", "catsrv"}});
    // Both updates have to follow the addAgent calls, since an UPDATE with no matching row changes
    // nothing and the later comparisons would fail far from the cause.
    db.exec("UPDATE APP_Client SET ctHostName = 'ct7', kvdPort = 8400, tidorcPort = 8401, "
            "clientDescription = 'first agent', simOperatingSystemId = 3 WHERE id = 7");
    db.exec("UPDATE MMHost SET MMHostType = 4, MMHostSoftState = 1, MMHostEnabled = 1, OfflineReason = 6, "
            "ScanIntervalInSec = 60, MaxReservations = 25, RolesBitMask = 3 WHERE ClientId = 7");
    // The client refers to this row by id 3, but the agent list is expected to report the OSId,
    // 15. Different numbers make a mix-up of the two visible.
    db.insert("simOperatingSystem", {{"id", 3}, {"OSId", 15}, {"OSName", "Linux"}, {"HardwareName", "x86_64"}});
    db.insert("App_VirtualClientProxy", {{"virtualClientId", kMA11}, {"proxyClientId", kMA7}});

    // Data-loss prevention: both set on 7, one on 9, one of them modified on 11.
    addProperty(kMA7, "dlpEnableAutomaticDecryption", "1", 0);
    addProperty(kMA7, "enableDLP", "1", 0);
    addProperty(kMA9, "dlpEnableAutomaticDecryption", "1", 0);
    addProperty(kMA11, "dlpEnableAutomaticDecryption", "1", 0);
    addProperty(kMA11, "enableDLP", "1", 1);

    // Pool 1 is shared and pool 2 is not, which is what keeps cache 3 out of the catalog server
    // list.
    for (int id : {1, 2}) db.insert("IdxPool", {{"IdxPoolId", id}, {"isShared", id == 1 ? 1 : 0}});
    // Caches 1, 2, 7 and 8 are of type 1 in the shared pool and are listed as catalog servers.
    // Cache 3 fails on its pool and cache 6 on its type. Caches 7 and 8 name client 0 and client
    // 99, neither of which has a row, to check that a cache is listed even when its server has no
    // name.
    addCache(1, 1, 1, kCatalog, "profile one");
    addCache(2, 1, 1, kMA9, "profile two");
    addCache(3, 2, 1, kCatalog, "unshared");
    addCache(6, 1, 2, kCatalog, "dedup");
    addCache(7, 1, 1, 0, "local");
    addCache(8, 1, 1, 99, "orphan");
    // Agents 7 and 9 have two access paths each, with different flags, so the flags tell which
    // path was used: 5 for agent 7 and 9 for agent 9, in both cases from the path with the lower
    // id. Paths 3 and 4 also make the two agents share cache 1, on which the unshare test depends.
    addAccessPath(3, 1, kMA7, 5);
    addAccessPath(8, 2, kMA7, 6);
    addAccessPath(4, 1, kMA9, 9);
    addAccessPath(5, 6, kMA9, 1);

    // Agent 7 has two platform rows with different directories. The information row is expected to
    // take "/opt/ma", that of platform type 4, although the other row was inserted first.
    db.insert("APP_Platform", {{"clientId", kMA7}, {"platformType", 1}, {"install_dir", "/opt/base"}});
    db.insert("APP_Platform", {{"clientId", kMA7}, {"platformType", 4}, {"install_dir", "/opt/ma"}});

    db.insert("MMLibrary", {{"LibraryId", 6}, {"AliasName", "disk"}});
    db.insert("MMLibrary", {{"LibraryId", 8}, {"AliasName", "nas"}});
    // Agent 7 controls libraries 8 and 6 and agent 9 just library 6, which gives the library
    // counts 2 and 1 expected later.
    db.insert("MMLibraryController", {{"LibraryControllerId", 1}, {"LibraryId", 6}, {"ClientId", kMA9}});
    db.insert("MMLibraryController", {{"LibraryControllerId", 2}, {"LibraryId", 8}, {"ClientId", kMA7}});
    db.insert("MMLibraryController", {{"LibraryControllerId", 3}, {"LibraryId", 6}, {"ClientId", kMA7}});
    db.insert("MMDriveController", {{"DriveControllerId", 1}, {"ClientId", kMA7}});
    db.insert("MMMasterPool", {{"MasterPoolId", 50}, {"MasterPoolName", "master six"}, {"LibraryId", 6}});
    db.insert("MMMasterPool", {{"MasterPoolId", 51}, {"MasterPoolName", "master eight"}, {"LibraryId", 8}});
    addDrivePool(40, "pool 40", kMA7, 50, 3, 0);
    addDrivePool(41, "pool 41", kMA9, 50, 1, 0);
    addDrivePool(42, kLongPool, kMA7, 50, 1, 0);
    // The one pool with an NDMP host. It makes agent 7 a NAS proxy for copy 21, whose data path
    // 103 uses this pool.
    addDrivePool(43, "nas pool", kMA7, 51, 1, 20);
    // Mount path 80 leads to device 70 and from there to agent 11. This chain alone brings agent
    // 11 into the agent list of library 6, as it has no library controller or drive pool there; it
    // also removes the agent from the candidates for sharing the mount path.
    db.insert("MMMountPath", {{"MountPathId", 80}, {"LibraryId", 6}, {"MasterPoolId", 50}});
    db.insert("MMDevice", {{"DeviceId", 70}, {"DeviceName", "/disk/70"}});
    db.insert("MMMountPathToStorageDevice", {{"MountPathId", 80}, {"DeviceId", 70}});
    db.insert("MMDeviceController", {{"DeviceControllerId", 1}, {"ClientId", kMA11}, {"DeviceId", 70}});

    // The log policies link the three: policy 1 logs to 2, policy 3 logs to 1, and policy 2 has
    // none. Policy 1 therefore has both a log policy to name and one policy that logs to it.
    addPolicy(1, "policy one", 11, 2, "pacific");
    addPolicy(2, "policy two", 22, 0, "");
    addPolicy(3, "policy three", 31, 1, "");
    // Copies 11 and 12 have bit 0x40000 in common and are counted as deduplicated. Copy 21 carries
    // 0x10000000 instead, which does not affect that count of policy 1 but decides who owns store
    // 502.
    addCopy(11, 1, "primary", 0x40000);
    addCopy(12, 1, "secondary", 0x40001);
    addCopy(13, 1, "third", 0);
    addCopy(21, 2, "other", 0x10000000);
    addCopy(22, 2, "default two", 0);
    addCopy(31, 3, "three", 0);
    // Flag 1 marks a default data path. Copy 11 has two of them on different agents, so that a
    // choice has to be made; copy 22 has none; and paths 104 and 105 use drive pool 0, so their
    // host is known but no library or pool is.
    addDataPath(100, 11, kMA9, 41, 1);
    addDataPath(101, 11, kMA7, 40, 1);
    addDataPath(102, 12, kMA7, 40, 0);
    addDataPath(103, 21, kMA7, 43, 0);
    addDataPath(104, 21, kMA11, 0, 1);
    addDataPath(105, 31, kMA9, 0, 1);
    addDataPath(106, 22, kMA9, 41, 0);
    for (int stream : {1, 2, 3}) db.insert("archStream", {{"archGroupCopyId", 11}, {"stream", stream}});
    db.insert("archStream", {{"archGroupCopyId", 12}, {"stream", 1}});
    // Zone 8 is inserted before zone 5 under the same name, so taking the first row inserted would
    // give the wrong answer where the lower id is expected.
    db.insert("SchedTimeZone", {{"TimeZoneID", 8}, {"TimeZoneStdName", "Pacific"}});
    db.insert("SchedTimeZone", {{"TimeZoneID", 5}, {"TimeZoneStdName", "Pacific"}});
    db.insert("SchedTimeZone", {{"TimeZoneID", 6}, {"TimeZoneStdName", "Atlantic"}});
    // Data and log policies are crossed on purpose: 301 writes data to policy 1 and logs to 2, and
    // 302 the other way round. Both count as users of policy 1, but just the data policy decides
    // the agents of the data path list.
    db.insert("APP_Application", {{"id", 301}, {"clientId", 20}, {"dataArchGrpID", 1}, {"logArchGrpID", 2}});
    db.insert("APP_Application", {{"id", 302}, {"clientId", 20}, {"dataArchGrpID", 2}, {"logArchGrpID", 1}});
    db.insert("APP_Application", {{"id", 303}, {"clientId", 20}, {"dataArchGrpID", 3}, {"logArchGrpID", 3}});

    // Stores: 501 of policy 1's copies 11 and 12 (a substore on agent 7), 502
    // of copies 11 and 21 (21 flagged), 503 of copies 12 and 22 (none flagged).
    for (const auto& [copy, store] : {std::tuple{11, 501}, std::tuple{12, 501}, std::tuple{11, 502},
                                      std::tuple{21, 502}, std::tuple{12, 503}, std::tuple{22, 503}}) {
      db.insert("archCopySIDBStore", {{"CopyId", copy}, {"SIDBStoreId", store}, {"DomionId", 2}});
    }
    // Of the three stores just 501 has a substore, on agent 7. As copies 11 and 12 both use store
    // 501, agent 7 is expected as store host for both, and not for copy 21.
    db.insert("IdxSIDBSubStore", {{"SubStoreId", 1}, {"SIDBStoreId", 501}, {"ClientId", kMA7}});
    db.insert("MMMedia", {{"MediaId", 60}, {"BarCode", "BC0060"}});

    for (const auto& [user, name] : {std::tuple{kAlice, "alice"}, std::tuple{kBob, "bob"},
                                     std::tuple{kCarol, "carol"}}) {
      // The administrator, user 42, gets no SecUsers row and no grant. What that user sees comes
      // from the host setting made at the end of SetUp.
      db.insert("SecUsers", {{"UserId", user}, {"UserName", name}});
    }
    grant(kAlice, mm::security::kRightManage, mm::security::kEntityMediaAgent, kMA7);
    grant(kBob, mm::security::kRightManage, mm::security::kEntityMediaAgent, 0);
    grant(kBob, mm::security::kRightAdminister, mm::security::kEntityMediaAgent, kMA9);
    // Carol's right covers every library but no media agent. She must see no agents even in the
    // lists that are asked for by library.
    grant(kCarol, mm::security::kRightManage, mm::security::kEntityLibrary, 0);
    // A fatal failure in SetUp keeps the test body from running, so a setting that could not be
    // stored does not show up as wrong agent lists.
    ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, std::to_string(kAdmin)), 0);
  }

  // A media agent takes two rows, the client and its host row. The network name is made from the
  // name, so the two can be told apart in results: "ma7" and "ma7.example".
  void addAgent(int id, const std::string& name, int attribute) {
    db.insert("APP_Client", {{"id", id}, {"name", name}, {"net_hostname", name + ".example"},
                             {"displayName", "Agent " + std::to_string(id)}, {"releaseId", 16}});
    db.insert("MMHost", {{"ClientId", id}, {"Attribute", attribute}});
  }
  void addProperty(int client, const char* name, const char* value, int modified) {
    db.insert("APP_ClientProp",
              {{"componentNameId", client}, {"attrName", name}, {"attrVal", value}, {"modified", modified}});
  }
  void addCache(int id, int pool, int type, int catalog, const char* description) {
    db.insert("IdxCache", {{"IdxCacheId", id}, {"IdxPoolId", pool}, {"IdxCacheType", type},
                           {"CatalogServerClientId", catalog}, {"Description", description}});
  }
  void addAccessPath(int id, int cache, int client, int flags) {
    db.insert("IdxAccessPath", {{"IdxAccessPathId", id}, {"IdxCacheId", cache}, {"ClientId", client},
                                {"Flags", flags}});
  }
  void addDrivePool(int id, const std::string& name, int client, int master, int type, int ndmpHost) {
    db.insert("MMDrivePool", {{"DrivePoolId", id}, {"DrivePoolName", name}, {"ClientId", client},
                              {"MasterPoolId", master}, {"DrivePoolType", type}, {"NDMPHostId", ndmpHost}});
  }
  void addPolicy(int id, const char* name, int defaultCopy, int logSP, const char* timeZone) {
    db.insert("archGroup", {{"id", id}, {"name", name}, {"defaultCopy", defaultCopy}, {"logSP", logSP},
                            {"TimeZone", timeZone}});
  }
  void addCopy(int id, int policy, const char* name, int dedupeFlags) {
    db.insert("archGroupCopy", {{"id", id}, {"archGroupId", policy}, {"name", name}, {"dedupeFlags", dedupeFlags}});
  }
  void addDataPath(int id, int copy, int host, int pool, int flag) {
    db.insert("MMDataPath", {{"DataPathId", id}, {"CopyId", copy}, {"HostClientId", host}, {"DrivePoolId", pool},
                             {"Flag", flag}});
  }
  // Grants are made to users directly. A grant for entity 0 applies to all entities of its code,
  // so Bob's single row reaches agents 2, 7, 9 and 11.
  void grant(int user, int right, int code, int entity) {
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", user},
                                  {"RightId", right}, {"EntityCode", code}, {"EntityId", entity},
                                  {"DomainId", 2}});
  }
};

constexpr int kBothBases[] = {1, 0};

// --- Media agent information -------------------------------------------------

TEST_F(MediaAgentBodies, InformationFoldsDataLossPreventionAndNamesTheCatalogServer) {
  using Info = std::tuple<int, int, std::string, int>;  // attribute, catalog server, its name, flags
  struct Case {
    const char* what;
    int client;
    int code;
    Info info;
  };
  // Agent 7 has both properties at 1, which adds 0x4000 to its stored attribute: 0x10 becomes
  // 0x4010. One property is not enough, and neither is a pair in which one row is marked modified,
  // so agents 9 and 11 stay at 0x10.
  const Case cases[] = {
      {"both properties 1, two access paths", kMA7, 0, {0x4010, kCatalog, "catsrv", 5}},
      {"one property", kMA9, 0, {0x10, kCatalog, "catsrv", 9}},
      {"one property modified, no access path", kMA11, 0, {0x10, 0, "", 0}},
      {"no media agent row", kNotAgent, 100, {}},
      {"no client", 999, 100, {}},
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      MMS2GetMediaAgentInfo info(nullptr);
      info.setIsolationType(4);
      info.setValues(c.client);
      // The code is asserted first because the row is meaningful just after code 0. With code 100
      // nothing was fetched, and the next line goes on to the next case.
      ASSERT_EQ(getOneRow(&info, false, -1, 0), c.code) << info.getErrorStr(c.code);
      if (c.code != 0) continue;
      const MMS2GetMediaAgentInfo_t& r = *info.getDataPtr();
      EXPECT_EQ(Info(r.o_MAAttributes, r.o_catalogServerClientId, r.o_catalogServerName, r.o_flags), c.info);
    }
  }
}

TEST_F(MediaAgentBodies, InformationCarriesTheHostClientAndPlatformColumns) {
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    MMS2GetMediaAgentInfo info(nullptr);
    info.setValues(kMA7);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    const MMS2GetMediaAgentInfo_t& r = *info.getDataPtr();
    EXPECT_EQ(std::tuple(std::string(r.o_hostName), std::string(r.o_hostNetworkName), std::string(r.o_ctHostName),
                         r.o_kvdPort, r.o_tidorcPort),
              std::tuple(std::string("ma7"), std::string("ma7.example"), std::string("ct7"), 8400, 8401));
    EXPECT_EQ(std::tuple(r.o_hostType, r.o_softState, r.o_enabled, r.o_MAOfflineReason, r.o_scanIntervalInSec,
                         r.o_MAMaxReservations, r.o_rolesBitMask),
              std::tuple(4, 1, 1, 6, 60, 25, 3));
    // The 5 equals 1 + 4, the two platform types of agent 7. The column with the same name in the
    // media agent list is different: there agent 7 reads 0 and the central server's client reads
    // 1.
    EXPECT_EQ(std::tuple(r.o_numLibraries, r.o_numDrives, r.o_isCentorServer, std::string(r.o_MAInstallDir)),
              std::tuple(2, 1, 5, std::string("/opt/ma")));
    ASSERT_NE(r.o_description, nullptr);
    EXPECT_STREQ(r.o_description, "first agent");

    // The same binding is used again after the full row of agent 7, so a null description and an
    // empty directory also show that nothing of the row before is left behind.
    info.setValues(kMA11);  // a NULL description and no platform rows
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    EXPECT_EQ(info.getDataPtr()->o_description, nullptr);
    EXPECT_EQ(info.getDataPtr()->o_isCentorServer, 0);
    EXPECT_STREQ(info.getDataPtr()->o_MAInstallDir, "");
  }
}

// --- Catalog servers -----------------------------------------------------------

TEST_F(MediaAgentBodies, CatalogServersAreTheRegularCachesOfSharedPools) {
  using Server = std::tuple<int, std::string, std::string, int, std::string>;
  // The profile id is the cache id, and the rows follow it. The long name of agent 9 is cut to 255
  // characters here. A server without a client row keeps its id, 0 or 99, with an empty name.
  const std::vector<Server> expected = {{kCatalog, "catsrv", "profile one", 1, ""},
                                        {kMA9, kLongName.substr(0, 255), "profile two", 2, ""},
                                        {0, "", "local", 7, ""},
                                        {99, "", "orphan", 8, ""}};
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    // The input does not influence the result: three unrelated values, one of them negative, must
    // all give the full list.
    for (int input : {0, 77, -5}) {
      SCOPED_TRACE(std::to_string(input) + (newBase ? " (new base)" : " (old base)"));
      MMS2GetCatalogServerList servers(nullptr);
      servers.setIsolationType(4);
      servers.setValues(input);
      EXPECT_EQ(readRows(servers, [](const MMS2GetCatalogServerList_t& r) {
                  return Server{r.o_clientid, r.o_clientname, r.o_profileName, r.o_profileId, r.o_directoryName};
                }),
                expected);
    }
  }
}

// --- Storage policy properties --------------------------------------------------

TEST_F(MediaAgentBodies, PolicyInformationTakesTheDefaultDataPathOfTheDefaultCopy) {
  using Path = std::tuple<int, int, int, int>;  // host, library, drive pool, drive pool type
  struct Case {
    const char* what;
    int policy;
    int code;
    Path path;
  };
  // For policy 1, paths 100 and 101 of copy 11 are both default, and 101 wins: agent 7, pool 40 of
  // type 3, and library 6 through master pool 50. Policy 2 gives zeros because path 106 of its
  // default copy 22 is unflagged; the flagged path 104 belongs to copy 21 and must not be used
  // instead. Policy 3 keeps host 9 although path 105 has no pool.
  const Case cases[] = {
      {"two default data paths: the highest id", 1, 0, {kMA7, 6, 40, 3}},
      {"default copy without a default data path", 2, 0, {0, 0, 0, 0}},
      {"default data path without drive pool", 3, 0, {kMA9, 0, 0, 0}},
      {"unknown policy", 99, 100, {}},
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      ArchGroupInfo info(nullptr);
      info.setIsolationType(4);
      info.setValues(c.policy);
      ASSERT_EQ(getOneRow(&info, false, -1, 0), c.code) << info.getErrorStr(c.code);
      if (c.code != 0) continue;
      const ArchGroupInfo_t& r = *info.getDataPtr();
      EXPECT_EQ(Path(r.hostClientId, r.libraryId, r.drivePoolId, r.drivePoolType), c.path);
      EXPECT_EQ(r.archGroupId, c.policy);
      EXPECT_EQ(r.domionId, 2);
    }
  }
}

TEST_F(MediaAgentBodies, PolicyInformationCountsAndNames) {
  db.exec("UPDATE archGroup SET description = 'the first', maxStreams = 4, TimeZoneType = 2, "
          "SubclientExtensionTimeStamp = 1700 WHERE id = 1");
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    ArchGroupInfo info(nullptr);
    info.setValues(1);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    const ArchGroupInfo_t& r = *info.getDataPtr();
    EXPECT_EQ(std::tuple(r.defaultCopyId, std::string(r.defaultCopyName), r.maxStreams, r.timeZoneType,
                         r.SubclientExtensionTimeStamp),
              std::tuple(11, std::string("primary"), 4, 2, 1700));
    // Copies 11 and 12 are deduplicated, copy 11 has three streams,
    // subclients 301 and 302 use the policy, policy 3 logs to it.
    EXPECT_EQ(std::tuple(r.numDeDupCopies, r.numAllStreams, r.numApplications, r.SPCountIsLogSPFor),
              std::tuple(2, 3, 2, 1));
    // "pacific" names the two zones called "Pacific": the lower id.
    EXPECT_EQ(std::tuple(r.timeZoneId, std::string(r.timeZone)), std::tuple(5, std::string("pacific")));
    // The log policy comes as an id and is resolved to the name of that policy, here 2 and "policy
    // two".
    EXPECT_EQ(std::tuple(std::string(r.archGroupName), r.logSP, std::string(r.logSPName)),
              std::tuple(std::string("policy one"), 2, std::string("policy two")));
    ASSERT_NE(r.archGroupDescript, nullptr);
    EXPECT_STREQ(r.archGroupDescript, "the first");

    // Policy 2 is read with the binding that has just held policy 1, so the empty log policy name
    // also shows that "policy two" was cleared from the row.
    info.setValues(2);  // no description, no time zone, no log policy
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    EXPECT_EQ(info.getDataPtr()->archGroupDescript, nullptr);
    EXPECT_EQ(info.getDataPtr()->timeZoneId, 0);
    EXPECT_STREQ(info.getDataPtr()->logSPName, "");
  }
}

// --- Policy and copy of a deduplication store ------------------------------------

// One binding runs every store in turn: a NULL copy id reads 0, never what the
// fetch before it left in the row.
TEST_F(MediaAgentBodies, StoreOwnerIsAlwaysOneRow) {
  using Owner = std::tuple<int, int>;
  struct Case {
    const char* what;
    int store;
    Owner owner;
  };
  // Store 501 has copies 11 and 12, both of policy 1, and 11 is the lower. Store 502 spans
  // policies 1 and 2, where flagged copy 21 settles it. Store 503 also spans both, with nothing to
  // settle it, and gives zeros. The order matters: 501 and the store without copies each follow a
  // different result, so a value left over from the fetch before would be noticed.
  const Case cases[] = {
      {"copies of one policy: the lowest copy", 501, {1, 11}},
      {"two policies, one copy flagged", 502, {2, 21}},
      {"two policies, none flagged", 503, {0, 0}},
      {"one policy again", 501, {1, 11}},
      {"no copy", 500, {0, 0}},
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    MMGetArchGroupAndCopyIdForStoreId owner(nullptr);
    owner.setIsolationType(4);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      owner.setValues(c.store);
      // Comparing with a vector of one element checks the number of rows as well: a store without
      // copies must still give one row, not an empty result.
      EXPECT_EQ(readRows(owner, [](const MMGetArchGroupAndCopyIdForStoreId_t& r) {
                  return Owner{r.arhchGroupId, r.copyId};
                }),
                std::vector<Owner>{c.owner});
    }
  }
}

// --- Copy, policy and barcode ----------------------------------------------------

TEST_F(MediaAgentBodies, CopyNameBarcodeNeedsCopyPolicyAndMedium) {
  // Copy 91 exists but its policy 90 does not, which is the one case that tells a missing policy
  // from a missing copy.
  db.insert("archGroupCopy", {{"id", 91}, {"archGroupId", 90}, {"name", "orphan copy"}});
  using Names = std::tuple<std::string, std::string, std::string>;
  struct Case {
    int copy, medium;
    std::vector<Names> rows;
  };
  // A row needs all three parts. Medium 61, copy 99 and policy 90 are each missing in one case,
  // and each time the result is empty rather than a row with blank names.
  const Case cases[] = {
      {11, 60, {{"policy one", "primary", "BC0060"}}}, {11, 61, {}}, {99, 60, {}}, {91, 60, {}}};
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.copy) + "," + std::to_string(c.medium));
      ArchGroupCopyNameBarcode names(nullptr);
      names.setValues(c.copy, c.medium);
      EXPECT_EQ(readRows(names, [](const ArchGroupCopyNameBarcode_t& r) {
                  return Names{r.policyName, r.copyName, r.barcode};
                }),
                c.rows);
    }
  }
}

// --- What a user may see ---------------------------------------------------------

constexpr long long kAllBits = 0x7fffffffffffffffLL;
// A right id is a bit position in the capabilities value. Shifting 1LL instead of 1 does the shift
// in 64 bits, the width of kAllBits and of the value it is compared with.
constexpr long long kManage = 1LL << mm::security::kRightManage;
constexpr long long kAdminister = 1LL << mm::security::kRightAdminister;

TEST_F(MediaAgentBodies, MediaAgentListIsWhatTheUserMaySeeWithItsRights) {
  using Agent = std::tuple<int, long long>;
  struct Case {
    const char* what;
    int user;
    std::vector<Agent> rows;
  };
  // Rights from separate grants are combined per agent: Bob has "manage" on all four and, by his
  // second grant, "administer" on agent 9 alone. The administrator gets all bits without any
  // grant. User 0 sees nothing, since the 0 that stands for every entity in a grant has no such
  // meaning for a user.
  const Case cases[] = {
      {"a right on agent 7", kAlice, {{kMA7, kManage}}},
      {"a right on every agent, one more on 9", kBob,
       {{kCentral, kManage}, {kMA7, kManage}, {kMA9, kManage | kAdminister}, {kMA11, kManage}}},
      {"a library right only", kCarol, {}},
      {"the administrator", kAdmin, {{kCentral, kAllBits}, {kMA7, kAllBits}, {kMA9, kAllBits}, {kMA11, kAllBits}}},
      {"unknown user", kUnknownUser, {}},
      {"user 0", 0, {}},
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      MMS2GetMediaAgentList list(nullptr);
      list.setIsolationType(4);
      list.setValues(c.user, 0, 0);
      EXPECT_EQ(readRows(list, [](const MMS2GetMediaAgentList_t& r) { return Agent{r.o_hostClientId, r.o_Capabilities}; }),
                c.rows);
    }
  }
}

TEST_F(MediaAgentBodies, MediaAgentListRowsCarryStateAndPlatform) {
  db.exec("UPDATE MMHost SET MMHostSoftState = 0 WHERE ClientId = 9");
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    MMS2GetMediaAgentList list(nullptr);
    list.setValues(kBob, 5, 6);  // the last two inputs change nothing
    // The description may be null, and building a std::string from a null pointer is undefined, so
    // it is replaced by a text that can be compared.
    const auto rows = readRows(list, [](const MMS2GetMediaAgentList_t& r) {
      return std::tuple(r.o_hostClientId, std::string(r.o_hostName), std::string(r.o_hostDisplayName),
                        r.o_softState, r.o_enabled, r.o_isCentorServer, r.o_isVirtualClient, r.o_attribute,
                        r.o_isMACatalogServer, r.o_numLibraries, std::string(r.o_SystemOsVersion), r.o_SystemOsId,
                        r.o_description == nullptr ? std::string("(null)") : std::string(r.o_description));
    });
    // This is an assertion because the lines below index rows 0 to 3, which would be out of bounds
    // with fewer rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::tuple(kCentral, std::string("commserve"), std::string("Agent 2"), 0, 0, 1, 0, 0, 0, 0,
                                  std::string(""), 0, std::string("(null)")));
    EXPECT_EQ(rows[1], std::tuple(kMA7, std::string("ma7"), std::string("Agent 7"), 1, 1, 0, 0, 0x10, 0, 2,
                                  std::string("Linux"), 15, std::string("first agent")));
    // Agent 9 is marked as a catalog server because cache 2 names it, while agent 7 merely uses
    // caches served by others and reads 0. Its name is cut to 255 characters in this list.
    EXPECT_EQ(rows[2], std::tuple(kMA9, kLongName.substr(0, 255), std::string("Agent 9"), 0, 0, 0, 0, 0x10, 1, 1,
                                  std::string(""), 0, std::string("(null)")));
    EXPECT_EQ(std::get<6>(rows[3]), 1);  // agent 11 has a proxy: a virtual client
  }
}

TEST_F(MediaAgentBodies, LibraryAndSharingListsKeepToWhatTheUserMaySee) {
  struct Case {
    const char* what;
    int user;
    Ids library6, library8, mountPath80, unknownMountPath;
  };
  // Library 6 gives agents 7 and 9 by their controllers and 11 by its device. Mount path 80 gives
  // the reverse view, the agents that do not yet control its device: of 2, 7, 9 and 11 just 11
  // drops out. Each list is then narrowed to the user's rights, which leaves Alice with agent 7 in
  // all three.
  const Case cases[] = {
      {"a right on agent 7", kAlice, {kMA7}, {kMA7}, {kMA7}, {}},
      {"a right on every agent", kBob, {kMA7, kMA9, kMA11}, {kMA7}, {kCentral, kMA7, kMA9}, {}},
      {"the administrator", kAdmin, {kMA7, kMA9, kMA11}, {kMA7}, {kCentral, kMA7, kMA9}, {}},
      {"a library right only", kCarol, {}, {}, {}, {}},
      {"unknown user", kUnknownUser, {}, {}, {}, {}},
  };
  auto forLibrary = [](int user, int library) {
    MMGetMAListForLibrary list(nullptr);
    list.setIsolationType(4);
    list.setValues(user, library);
    return readRows(list, [](const MMGetMAListForLibrary_t& r) { return r.o_mediaAgentId; });
  };
  auto forSharing = [](int user, int mountPath) {
    MMGetMAListForSharingMountPath list(nullptr);
    list.setIsolationType(4);
    list.setValues(user, mountPath);
    return readRows(list, [](const MMGetMAListForSharingMountPath_t& r) { return r.o_mediaAgentId; });
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      EXPECT_EQ(forLibrary(c.user, 6), c.library6);
      EXPECT_EQ(forLibrary(c.user, 8), c.library8);
      EXPECT_EQ(forSharing(c.user, 80), c.mountPath80);
      // An unknown mount path has no controlling agents, but that must not turn into a list of
      // every agent: even the administrator gets an empty result.
      EXPECT_EQ(forSharing(c.user, 999), c.unknownMountPath);
    }
  }
}

// A 510-character name fills a 511-byte field whole; a 1,020-character name
// a 1,021-byte one.
TEST_F(MediaAgentBodies, LongNamesAreHeldWhole) {
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    MMGetMAListForLibrary list(nullptr);
    list.setValues(kAdmin, 6);
    const auto rows = readRows(list, [](const MMGetMAListForLibrary_t& r) {
      return std::tuple(r.o_mediaAgentId, std::string(r.o_mediaAgentName), std::string(r.o_mediaAgentNetworkName),
                        std::string(r.o_SystemOsVersion), r.o_softState, std::string(r.o_mediaAgentDisplayName));
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::tuple(kMA7, std::string("ma7"), std::string("ma7.example"), std::string("Linux"), 1,
                                  std::string("Agent 7")));
    // This list holds the 510 characters that the media agent list and the catalog server list cut
    // to 255.
    EXPECT_EQ(std::get<1>(rows[1]), kLongName);

    MMS2GetMediaAgentsForMagLib agents(nullptr);
    agents.setValues(6);
    const auto pools = readRows(agents, [](const MMS2GetMediaAgentsForMagLib_t& r) {
      return std::string(r.o_DrivePoolName);
    });
    ASSERT_EQ(pools.size(), 3u);
    // Index 1 is pool 42, the second pool of agent 7: the rows come as pools 40, 42 and 41,
    // ordered by agent before pool.
    EXPECT_EQ(pools[1], kLongPool);
  }
}

// --- Media agents of a library's drive pools and of a subclient's data paths ----

TEST_F(MediaAgentBodies, LibraryDrivePoolsGiveOneRowPerAgentAndPool) {
  using Row = std::tuple<int, std::string, int, int, std::string>;  // agent, name, pool, master, master name
  struct Case {
    int library;
    std::vector<Row> rows;
  };
  // Agent 7 appears twice for library 6, once for each of its pools. Agent 11 is missing, although
  // MMGetMAListForLibrary lists it for the same library, because it has no drive pool. Library 8
  // is reached through its own master pool 51.
  const Case cases[] = {
      {6,
       {{kMA7, "ma7", 40, 50, "master six"},
        {kMA7, "ma7", 42, 50, "master six"},
        {kMA9, kLongName.substr(0, 255), 41, 50, "master six"}}},
      {8, {{kMA7, "ma7", 43, 51, "master eight"}}},
      {99, {}},
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.library);
      MMS2GetMediaAgentsForMagLib agents(nullptr);
      agents.setIsolationType(4);
      agents.setValues(c.library);
      EXPECT_EQ(readRows(agents, [](const MMS2GetMediaAgentsForMagLib_t& r) {
                  return Row{r.o_ClientId, r.o_ClientName, r.o_DrivePoolId, r.o_MasterPoolId, r.o_MasterPoolName};
                }),
                c.rows);
    }
  }
}

// Subclient 301 logs to policy 2, which has a data path on agent 11. That agent is missing from
// the expected list, which shows that the log policy is not consulted. Agents come once each and
// in id order, however many data paths they have.
TEST_F(MediaAgentBodies, DataPathAgentsAreThoseOfTheSubclientsDataPolicy) {
  struct Case {
    int subclient;
    Ids agents;
  };
  // 301 uses policy 1 (copies 11 and 12: agents 9, 7, 7); 302 policy 2
  // (copies 21 and 22: agents 7, 11, 9); 303 policy 3 (agent 9).
  const Case cases[] = {{301, {kMA7, kMA9}}, {302, {kMA7, kMA9, kMA11}}, {303, {kMA9}}, {999, {}}};
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.subclient);
      MMGetDataPathMediaAgentList agents(nullptr);
      agents.setIsolationType(4);
      agents.setValues(c.subclient);
      EXPECT_EQ(readRows(agents, [](const MMGetDataPathMediaAgentList_t& r) { return r.o_hostClientId; }),
                c.agents);
    }
  }
  MMGetDataPathMediaAgentList agents(nullptr);
  agents.setValues(301);
  // The first row belongs to agent 7, the lowest id, though path 100 of agent 9 was inserted
  // before it. The two names differ in source: o_Name is the client's name and o_hostName its
  // network name.
  ASSERT_EQ(getOneRow(&agents, false, -1, 0), 0);
  EXPECT_STREQ(agents.getDataPtr()->o_Name, "ma7");
  EXPECT_STREQ(agents.getDataPtr()->o_hostName, "ma7.example");
}

// --- Copies on a media agent and unsharing conflicts -----------------------------

TEST_F(MediaAgentBodies, CopiesOnAnAgentCarryTheirFourFlags) {
  // policy, copy, default copy, default data path, NAS proxy, store host
  using Copy = std::tuple<int, int, int, int, int, int>;
  struct Case {
    int agent;
    std::vector<Copy> rows;
  };
  // Agent 7 reaches copy 11 by default path 101, copy 12 by unflagged path 102, and copy 21 by
  // path 103, whose pool has an NDMP host. Agent 9 has copy 22, a default copy on a path that is
  // not default, and agent 11 has the opposite with copy 21, so the two flags are seen to be
  // independent. Agent 2 has no data paths and no rows.
  const Case cases[] = {
      {kMA7, {{1, 11, 1, 1, 0, 1}, {1, 12, 0, 0, 0, 1}, {2, 21, 0, 0, 1, 0}}},
      {kMA9, {{1, 11, 1, 1, 0, 0}, {2, 22, 1, 0, 0, 0}, {3, 31, 1, 1, 0, 0}}},
      {kMA11, {{2, 21, 0, 1, 0, 0}}},
      {kCentral, {}},
  };
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.agent);
      MMS2GetAGCsAssociatedWithMA copies(nullptr);
      copies.setIsolationType(4);
      copies.setValues(c.agent);
      EXPECT_EQ(readRows(copies, [](const MMS2GetAGCsAssociatedWithMA_t& r) {
                  return Copy{r.archGroupId, r.archCopyId, r.archCopyIdisAGDefault, r.MAisDefaultDPath,
                              r.isNASProxyMA, r.isMADedupeStoreHost};
                }),
                c.rows);
    }
  }
  // The names are checked on the first row alone, so the tuples above can stay short and numeric.
  MMS2GetAGCsAssociatedWithMA copies(nullptr);
  copies.setValues(kMA7);
  ASSERT_EQ(getOneRow(&copies, false, -1, 0), 0);
  EXPECT_STREQ(copies.getDataPtr()->archGroupName, "policy one");
  EXPECT_STREQ(copies.getDataPtr()->archGroupCopyName, "primary");
}

// Agents 7 and 9 share index cache 1 and both hold data paths of copy 11 (of
// policy 1); agent 11 shares no cache.
TEST_F(MediaAgentBodies, UnshareConflictsAreThePoliciesOfFailoverPartners) {
  using Policy = std::tuple<int, std::string>;
  struct Case {
    int agent;
    std::vector<Policy> rows;
  };
  // Agents 7 and 9 also both have data paths in policy 2, but on different copies, 21 and 22, and
  // that policy is not expected: the conflict depends on a common copy, not a common policy. Agent
  // 11 does share copy 21 with agent 7, yet without an access path to a cache it has no partner.
  const Case cases[] = {{kMA7, {{1, "policy one"}}}, {kMA9, {{1, "policy one"}}}, {kMA11, {}}};
  for (int newBase : kBothBases) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.agent);
      MMS2IdxCacheUnshareGetSPconflictListforMA conflicts(nullptr);
      conflicts.setIsolationType(4);
      conflicts.setValues(c.agent);
      EXPECT_EQ(readRows(conflicts, [](const MMS2IdxCacheUnshareGetSPconflictListforMA_t& r) {
                  return Policy{r.o_archiveGroupId, r.o_archiveGroupName};
                }),
                c.rows);
    }
  }
}

}  // namespace
