// The SQLite bodies of the job and chunk, host rename, update agent, client
// association, cloud power management and media agent settings families,
// run through their bindings over small fixtures: what each returns, what
// the writing ones store, and how they share the caller's transaction.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Cursor/MMGetChunkInfoByJob.h"
#include "Db/Cursor/NasMANameChange.h"
#include "Db/Cursor/getPatchUpdateAgentInfo.h"
#include "Db/Proc/AppGetVMorPMAssociation.h"
#include "Db/Proc/AppGetVersionInfoForClient.h"
#include "Db/Proc/App_SolrIndexServerAssociation.h"
#include "Db/Proc/MMEnableRansomwareOnMA.h"
#include "Db/Proc/MMGetCloudControllerListForCloudMA.h"
#include "Db/Proc/MMGetNFSCacheInfo.h"
#include "Db/Proc/MMIsPowerManagementAllowed.h"
#include "Db/Proc/MMIsSelectedVCHasNonPowerManagedProxy.h"
#include "Db/Proc/MMSetCGConfigOnMA.h"
#include "Db/Proc/MMSetNFSCacheInfo.h"
#include "Db/Proc/RptGetUpdateBaseline.h"
#include "platform/db/DBtran.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

// ---- Chunks of a job -------------------------------------------------------

constexpr long long kBigJob = 5000000000LL;
// 5000000000 minus 4294967296 leaves 705032704. A body that narrowed the job id to 32 bits would
// mix up this job and the big one, so both exist in the fixture.
constexpr long long kLowBitsJob = kBigJob % (1LL << 32);  // the big job's id cut to 32 bits

// Two media with one volume each. The big job owns files 101 and 102, whose chunks overlap on 1002
// and spread over both media, so the medium filter, the file filter and the removal of repeats
// each change the result.
class ChunkBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    for (int media : {1, 2}) db.insert("MMMedia", {{"MediaId", media}});
    db.insert("MMVolume", {{"VolumeId", 10}, {"MediaId", 1}});
    db.insert("MMVolume", {{"VolumeId", 20}, {"MediaId", 2}});
    // File 104 belongs to the job with the cut id and is the only file mapped to chunk 1005. If
    // 1005 turned up for the big job, or 1001 for the small one, the id was compared in 32 bits.
    for (const auto& [file, job, type] : {std::tuple{101, kBigJob, 1}, std::tuple{102, kBigJob, 2},
                                          std::tuple{103, 7LL, 1}, std::tuple{104, kLowBitsJob, 1}}) {
      db.insert("archFile", {{"id", file}, {"domionId", 2}, {"jobId", job}, {"fileType", type}});
    }
    // The same file id in another Domion belongs to no chunk here.
    db.insert("archFile", {{"id", 101}, {"domionId", 3}, {"jobId", 7LL}, {"fileType", 1}});
    // The keys cover three stored states: text, NULL and the empty string. Chunk 1003 sits on
    // volume 20 and so on medium 2; the others are on medium 1.
    chunk(1001, 10, 5, "wrapped-key-1");
    chunk(1002, 10, 6, nullptr);
    chunk(1003, 20, 7, "");
    chunk(1004, 10, 8, nullptr);
    chunk(1005, 10, 9, nullptr);
    // Chunk 1002 is mapped from both 101 and 102, so a plain join over the big job would yield it
    // twice.
    for (const auto& [file, chunkId] : {std::tuple{101, 1001}, std::tuple{101, 1002}, std::tuple{102, 1002},
                                        std::tuple{102, 1003}, std::tuple{103, 1004}, std::tuple{104, 1005}}) {
      db.insert("archChunkMapping", {{"archFileId", file}, {"domionId", 2}, {"archCopyId", 1},
                                     {"archChunkId", chunkId}, {"chunkDomionId", 2}});
    }
  }
  // A null key pointer is stored as SQL NULL, which keeps it distinct in the table from an empty
  // string.
  void chunk(int id, int volume, int marker, const char* key) {
    db.insert("archChunk", {{"id", id}, {"domionId", 2}, {"volumeId", volume}, {"fileMarkerNo", marker},
                            {"hwEncKey", key ? mm::db::SqlValue(std::string(key)) : mm::db::SqlValue(nullptr)}});
  }
};

// File and type narrow the result together: file 101 exists with type 1, so asking for it with
// type 2 gives nothing instead of ignoring one of the two. The expected lists are compared in
// order, so the chunk ids must also arrive ascending.
TEST_F(ChunkBodies, ChunksOfAJobOnAMediumWithFileAndTypeZeroMeaningAny) {
  struct Case {
    const char* what;
    int media;
    long long job;
    int file, type;
    Ids chunks;
  };
  const Case cases[] = {
      {"any file, any type: a shared chunk once", 1, kBigJob, 0, 0, {1001, 1002}},
      {"file 101 of type 1", 1, kBigJob, 101, 1, {1001, 1002}},
      {"file 101 given type 2", 1, kBigJob, 101, 2, {}},
      {"files of type 2", 1, kBigJob, 0, 2, {1002}},
      {"the other medium", 2, kBigJob, 0, 0, {1003}},
      {"the job whose id is the big one cut to 32 bits", 1, kLowBitsJob, 0, 0, {1005}},
      {"a job without chunks", 1, 8, 0, 0, {}},
  };
  // All cases run under both base settings, and the expected chunks are the same for each.
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      MMGetChunkInfoByJob chunks(nullptr);
      chunks.setValues(c.media, c.job, c.file, c.type);
      EXPECT_EQ(readRows(chunks, [](const MMGetChunkInfoByJob_t& r) { return r.archChunkId; }), c.chunks);
    }
  }
}

// Chunk 1002 has a NULL key in the table and must reach the caller as an empty string, while 1001
// keeps its key text unchanged.
TEST_F(ChunkBodies, ChunkRowsCarryTheFileMarkerAndTheStoredKey) {
  MMGetChunkInfoByJob chunks(nullptr);
  chunks.setValues(1, kBigJob, 0, 0);
  using Row = std::tuple<int, int, std::string>;
  EXPECT_EQ(readRows(chunks, [](const MMGetChunkInfoByJob_t& r) { return Row{r.archChunkId, r.fileMarkerNo, r.hwEncKey}; }),
            (std::vector<Row>{{1001, 5, "wrapped-key-1"}, {1002, 6, ""}}));
}

// ---- Host rename -----------------------------------------------------------

class RenameBodies : public mm::test::DbTest {
 protected:
  // Clients 1 and 2 hold the same host in different letter case. Client 3 holds it under another
  // property name and client 4 holds another host, so a rename that ignored either condition would
  // show up in their values.
  void SetUp() override {
    prop(1, "proxy host name", "OldHost");
    prop(2, "proxy host name", "oldhost");
    prop(3, "other property", "oldhost");
    prop(4, "proxy host name", "another");
  }
  void prop(int client, const char* name, const char* value) {
    db.insert("APP_ClientProp", {{"componentNameId", client}, {"attrName", name}, {"attrVal", value}});
  }
  // The one row of a rename, or -1 when the read fails.
  static int rename(const char* newName, const char* oldName, DBtran* tran = nullptr) {
    NasMANameChange change(tran);
    change.setValues(1, newName, oldName);
    // The row's number is the count of properties changed. A rename that matches nothing still
    // gives a row with 0, so -1 is free to mark a failed read.
    return getOneRow(&change, false, -1, 0) == 0 ? change.getDataPtr()->dummyReturn : -1;
  }
  // Ordered by client, so the position in the result tells whose value it is: index 0 is client 1
  // and index 3 is client 4.
  std::vector<std::string> values() {
    std::vector<std::string> out;
    for (const auto& row : db.rows("SELECT attrVal FROM APP_ClientProp ORDER BY componentNameId")) {
      out.push_back(mm::db::asText(row[0]));
    }
    return out;
  }
};

// Every client's proxy host property that names the old host (without regard
// to case) takes the new name whole, quotes and all; nothing else changes.
TEST_F(RenameBodies, RenamesTheProxyHostOfEveryClientThatNamesTheOldHost) {
  // The apostrophe would end a string literal if the name were pasted into SQL text, and the
  // DELETE would then empty the table. The row count of 4 further down guards against that.
  const std::string hostile = "x'; DELETE FROM APP_ClientProp; --";
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // The first pass leaves the new name in clients 1 and 2. Without this reset the second pass
    // would find no old host and return 0 instead of 2.
    db.exec("UPDATE APP_ClientProp SET attrVal = 'OldHost' WHERE componentNameId IN (1, 2)");
    EXPECT_EQ(rename(hostile.c_str(), "OLDHOST"), 2);
    EXPECT_EQ(values(), (std::vector<std::string>{hostile, hostile, "oldhost", "another"}));
    EXPECT_EQ(rename("new", "unknown-host"), 0);
    EXPECT_EQ(db.count("APP_ClientProp"), 4);
  }
}

// The first rename gets no transaction and none is open, so it must be committed by the time it
// returns. The second runs while one is open and must disappear with its rollback.
TEST_F(RenameBodies, CommitsAtOnceAloneAndSharesAnOpenTransaction) {
  EXPECT_EQ(rename("first", "oldhost"), 2);
  EXPECT_EQ(db.committedCount("APP_ClientProp", "attrVal = 'first'"), 2);
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(rename("second", "first"), 2);  // no transaction given: the open one holds it
    EXPECT_EQ(tran.rollbackTran(), 0);
  }
  // Had the second rename committed by itself, both rows would now read 'second' and this count
  // would be 0.
  EXPECT_EQ(db.committedCount("APP_ClientProp", "attrVal = 'first'"), 2);
}

// ---- Update cache agents ---------------------------------------------------

class AgentBodies : public mm::test::DbTest {};

// The expected lists show how the two inputs combine. With both zero, undeleted agents are listed
// except those of client 2. A second value alone picks undeleted agents of that client, again
// never client 2. A first value alone is an agent id. With both nonzero the first is a client id
// and deleted agents are included.
TEST_F(AgentBodies, PatchUpdateAgentsFollowTheFourSelections) {
  const std::tuple<int, int, int> agents[] = {{1, 5, 0}, {2, 5, 1}, {3, 2, 0}, {4, 6, 0}, {5, 2, 1}};
  for (const auto& [id, client, deleted] : agents) {
    db.insert("PatchUpdateAgentInfo", {{"id", id}, {"clientId", client}, {"isDeleted", deleted},
                                       {"cachePath", "/cache/" + std::to_string(id)}, {"username", "svc"},
                                       {"passwd", "wrapped-secret"}, {"SWSharePath", "//share/sw"}});
  }
  struct Case {
    int first, second;
    Ids agents;
  };
  // In {5, 9} the 5 is a client, giving agents 1 and 2, and not agent 5. In {2, 1} client 2 is no
  // longer left out, so its agents 3 and 5 both appear. {0, 2} is empty although agent 3 is
  // undeleted, because client 2 is excluded there.
  const Case cases[] = {{0, 0, {1, 4}}, {0, 5, {1}}, {0, 2, {}}, {2, 0, {2}}, {5, 9, {1, 2}}, {2, 1, {3, 5}}};
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
      GetPatchUpdateAgentInfo info(nullptr);
      info.setValues(c.first, c.second);
      EXPECT_EQ(readRows(info, [](const GetPatchUpdateAgentInfo_t& r) { return r.id; }), c.agents);
    }
  }
  // Agent 2 is marked deleted, yet selecting it by id still returns its whole row, including the
  // password as stored.
  GetPatchUpdateAgentInfo deleted(nullptr);
  deleted.setValues(2, 0);
  ASSERT_EQ(getOneRow(&deleted, false, -1, 0), 0);
  const GetPatchUpdateAgentInfo_t& row = *deleted.getDataPtr();
  EXPECT_EQ(row.isDeleted, 1);
  EXPECT_EQ(row.clientId, 5);
  EXPECT_STREQ(row.cachePath, "/cache/2");
  EXPECT_STREQ(row.passwd, "wrapped-secret");
  EXPECT_STREQ(row.swShare, "//share/sw");
}

// ---- Clients and applications ---------------------------------------------

class ClientBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    client(8, "ma8", "Media Agent 8");
    client(9, "pm9", "Physical 9");
    client(40, "vm40", "VM 40");
    // The name is 255 characters long so that the association test can check the longest value
    // that the name field holds.
    client(41, std::string(255, 'v'), "VM 41");
  }
  void client(int id, const std::string& name, const std::string& display) {
    db.insert("APP_Client", {{"id", id}, {"name", name}, {"displayName", display}});
  }
};

// With the flag at 1 the given client is the physical side and its virtual clients come back; with
// 0 it is the virtual side. Asking from the wrong side gives no rows. Virtual client 99 is
// associated with 8 but has no client row, so it is left out.
TEST_F(ClientBodies, AssociationsGiveTheOtherSide) {
  for (const auto& [vm, pm] : {std::tuple{40, 8}, std::tuple{41, 8}, std::tuple{40, 9}, std::tuple{99, 8}}) {
    db.insert("App_VMorPMAssociation", {{"virtualClientId", vm}, {"physicalClientId", pm}});
  }
  struct Case {
    int client, notVirtual;
    Ids others;
  };
  for (const Case& c : {Case{8, 1, {40, 41}}, Case{40, 0, {8, 9}}, Case{8, 0, {}}, Case{40, 1, {}}}) {
    SCOPED_TRACE(std::to_string(c.client) + "," + std::to_string(c.notVirtual));
    AppGetVMorPMAssociation assoc(nullptr);
    assoc.setValues(c.client, c.notVirtual);
    EXPECT_EQ(readRows(assoc, [](const AppGetVMorPMAssociation_t& r) { return r.o_ClientId; }), c.others);
  }
  AppGetVMorPMAssociation assoc(nullptr);
  assoc.setValues(8, 1);
  const auto names = readRows(assoc, [](const AppGetVMorPMAssociation_t& r) { return std::string(r.o_ClientName); });
  EXPECT_EQ(names, (std::vector<std::string>{"vm40", std::string(255, 'v')}));  // 255 characters fill the field
}

// Three outcomes are kept apart: a known client with the property gives its text, a known client
// without it gives a row with a null pointer, and an unknown client gives no row, which getOneRow
// reports as 100. Callers must check the pointer even after a successful read.
TEST_F(ClientBodies, VersionInfoIsOneRowForAKnownClient) {
  db.insert("ClientProperty", {{"ClientId", 8}, {"Name", "VersionInfo"}, {"Value", "11.32.4"}});
  AppGetVersionInfoForClient known(nullptr);
  known.setValues(8);
  ASSERT_EQ(getOneRow(&known, false, -1, 0), 0);
  ASSERT_NE(known.getDataPtr()->versionInfo, nullptr);
  EXPECT_STREQ(known.getDataPtr()->versionInfo, "11.32.4");
  AppGetVersionInfoForClient without(nullptr);
  without.setValues(9);
  ASSERT_EQ(getOneRow(&without, false, -1, 0), 0);
  EXPECT_EQ(without.getDataPtr()->versionInfo, nullptr);
  AppGetVersionInfoForClient unknown(nullptr);
  unknown.setValues(99);
  EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
}

// "alpha" has the higher id and is inserted last, so only sorting by name puts it first. Server 77
// has no client row and is dropped from the result.
TEST_F(ClientBodies, IndexServersInNameOrderHeldWhole) {
  const std::string longName(2048, 'b');
  client(50, longName, "Index 50");
  client(51, "alpha", "Index 51");
  for (int server : {50, 51, 77}) {
    db.insert("App_IndexServerAssociation", {{"mediaAgentClientId", 8}, {"indexServerClientId", server}});
  }
  App_SolrIndexServerAssociation servers(nullptr);
  servers.setValues(8);
  EXPECT_EQ(readRows(servers, [](const App_SolrIndexServerAssociation_t& r) { return std::string(r.o_indexServerClientName); }),
            (std::vector<std::string>{"alpha", longName}));
  App_SolrIndexServerAssociation none(nullptr);
  none.setValues(9);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

// Package 1 has a name and no node, so the node falls back to the client name "ma8". Package 2 has
// a node but no entry in simPackage, so its row is kept with an empty package name. The row of
// client 9 must not appear.
TEST_F(ClientBodies, UpdateBaselineRowsPerPackage) {
  db.insert("simPackage", {{"id", 1}, {"name", "File System"}});
  db.insert("simInstalledPackages", {{"ClientId", 8}, {"simPackageID", 1}, {"Baseline", 0x10},
                                     {"BaselineDeltaUpdate", "Update 12"}});
  db.insert("simInstalledPackages", {{"ClientId", 8}, {"simPackageID", 2}, {"Node", "node-b"}, {"Baseline", 1},
                                     {"BaselineDeltaSP", "SP32"}});
  db.insert("simInstalledPackages", {{"ClientId", 9}, {"simPackageID", 1}});
  RptGetUpdateBaseline baseline(nullptr);
  baseline.setValues(8);
  using Row = std::tuple<std::string, int, std::string, int, std::string, std::string, std::string>;
  // The two delta fields may be null pointers, and building a std::string from null is undefined.
  // The marker also keeps null apart from an empty text in the comparison.
  const auto text = [](const char* t) { return t ? std::string(t) : std::string("(null)"); };
  EXPECT_EQ(readRows(baseline,
                     [&](const RptGetUpdateBaseline_t& r) {
                       return Row{r.o_node, r.o_appTypeId, r.o_appTypeName, r.o_status, text(r.o_baselineDeltaSP),
                                  text(r.o_baselineDeltaUpdate), r.o_nodeDisplayName};
                     }),
            (std::vector<Row>{{"ma8", 1, "File System", 0x10, "(null)", "Update 12", "Media Agent 8"},
                              {"node-b", 2, "", 1, "SP32", "(null)", "Media Agent 8"}}));
  RptGetUpdateBaseline unknown(nullptr);
  unknown.setValues(99);
  EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
}

// ---- Cloud VM power management ---------------------------------------------

// Media agent 8; virtual client 40 with proxies 9 (power managed) and 10
// (not); virtual client 41 with media agent 8 as its proxy; 42 no virtual
// client.
class PowerBodies : public ClientBodies {
 protected:
  // The base fixture supplies clients 8, 9, 40 and 41, to which 10 and 42 are added here.
  void SetUp() override {
    ClientBodies::SetUp();
    client(10, "proxy10", "Proxy 10");
    client(42, "plain42", "Plain 42");
    // Only client 8 gets a host row, which is what lets the bodies tell it from an unknown host
    // such as 99.
    db.insert("MMHost", {{"ClientId", 8}});
    for (const auto& [vc, proxy] : {std::tuple{40, 9}, std::tuple{40, 10}, std::tuple{41, 8}}) {
      db.insert("App_VirtualClientProxy", {{"virtualClientId", vc}, {"proxyClientId", proxy}});
    }
    db.insert("MMPowerMgmtHost", {{"HostId", 9}, {"isEnabled", 1}});
    db.insert("MMPowerMgmtHost", {{"HostId", 10}, {"isEnabled", 0}});
    // The group id 7 is a nonzero starting value, so the client group test can see it change to 0
    // and come back after a rollback.
    db.insert("MMPowerMgmtHost", {{"HostId", 8}, {"isEnabled", 1}, {"ClientGroupId", 7}});
  }
  // Runs one binding without a transaction and returns the first int of its row. The cast reads
  // the start of the row structure, so X must be a binding whose row begins with an int. A failed
  // read gives -100, which lies outside the answers expected here.
  template <typename X, typename... Inputs>
  static int one(Inputs... inputs) {
    X object(nullptr);
    object.setValues(inputs...);
    const int code = getOneRow(&object, false, -1, 0);
    EXPECT_EQ(code, 0);
    return code == 0 ? *reinterpret_cast<const int*>(object.getDataPtr()) : -100;
  }
};

// Host 8 is refused for virtual client 41 because it is itself that client's proxy, but allowed
// for 40, whose proxies are 9 and 10. Client 42 has no proxies and gives -2. An unknown host gives
// -1 whether or not a virtual client is named.
TEST_F(PowerBodies, PowerManagementIsAllowedOneZeroOrNegative) {
  struct Case {
    int host, virtualClient, answer;
  };
  for (const Case& c : {Case{8, 0, 1}, Case{8, 40, 1}, Case{8, 41, 0}, Case{8, 42, -2}, Case{99, 0, -1},
                        Case{99, 40, -1}}) {
    SCOPED_TRACE(std::to_string(c.host) + "," + std::to_string(c.virtualClient));
    EXPECT_EQ(one<MMIsPowerManagementAllowed>(c.host, 11, c.virtualClient), c.answer);
  }
}

// Of the two proxies of client 40 only 10 is disabled, so the count is 1 and falls to 0 once 10 is
// enabled. A client without proxies counts 0 as well, so 0 alone does not prove that there are
// managed proxies.
TEST_F(PowerBodies, ProxiesNotPowerManagedAreCounted) {
  EXPECT_EQ(one<MMIsSelectedVCHasNonPowerManagedProxy>(40), 1);
  EXPECT_EQ(one<MMIsSelectedVCHasNonPowerManagedProxy>(42), 0);
  db.exec("UPDATE MMPowerMgmtHost SET isEnabled = 1 WHERE HostId = 10");
  EXPECT_EQ(one<MMIsSelectedVCHasNonPowerManagedProxy>(40), 0);
}

// Virtual client 41 is left out because media agent 8 is its proxy, which leaves 40. Its name is
// lengthened to 2048 characters to show that the list returns it uncut. An unknown media agent
// gets no rows at all, not the full list.
TEST_F(PowerBodies, CloudControllersAreTheVirtualClientsNotProxiedByTheMediaAgent) {
  const std::string longName(2048, 'c');
  db.exec("UPDATE APP_Client SET name = ?1 WHERE id = 40", {longName});
  MMGetCloudControllerListForCloudMA list(nullptr);
  list.setValues(8, 11, 1);
  using Row = std::tuple<int, std::string>;
  EXPECT_EQ(readRows(list, [](const MMGetCloudControllerListForCloudMA_t& r) {
              return Row{r.o_CloudControllerClientId, r.o_CloudControllerClientName};
            }),
            (std::vector<Row>{{40, longName}}));
  MMGetCloudControllerListForCloudMA none(nullptr);
  none.setValues(99, 11, 1);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

TEST_F(PowerBodies, ClientGroupConfigurationIsOneRowOnTheCallersTransaction) {
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    // The binding is handed the open transaction, so its write is visible to the count below and
    // is undone by the rollback.
    MMSetCGConfigOnMA set(&tran);
    set.setValues(8);
    ASSERT_EQ(getOneRow(&set, false, -1, 0), 0);
    EXPECT_EQ(set.getDataPtr()->o_errorCode, 0);
    EXPECT_EQ(set.getDataPtr()->o_errorMessage, nullptr);
    EXPECT_EQ(db.count("MMPowerMgmtHost", "HostId = 8 AND ClientGroupId = 0"), 1);
    EXPECT_EQ(tran.rollbackTran(), 0);
  }
  // Group 7 is back after the rollback, so the binding did not commit on the caller's behalf. The
  // next call has no transaction and must commit by itself.
  EXPECT_EQ(db.count("MMPowerMgmtHost", "HostId = 8 AND ClientGroupId = 7"), 1);
  EXPECT_EQ(one<MMSetCGConfigOnMA>(8), 0);
  EXPECT_EQ(db.committedCount("MMPowerMgmtHost", "HostId = 8 AND ClientGroupId = 0"), 1);
  EXPECT_EQ(one<MMSetCGConfigOnMA>(99), 0);  // no power management row: still one row
}

// ---- Media agent settings --------------------------------------------------

TEST_F(ClientBodies, RansomwareSwitchIsStoredAndReturnsNoRow) {
  // Returns "none" when the client has no such property, so a missing row is not confused with a
  // stored "0".
  const auto stored = [this](int client) {
    const auto rows = db.rows("SELECT Value FROM ClientProperty WHERE ClientId = ?1 AND Name = 'RansomwareProtection'",
                              {client});
    return rows.empty() ? std::string("none") : mm::db::asText(rows[0][0]);
  };
  // Any nonzero switch is stored as "1", as the 7 shows. The order 1, 0, 7 makes each call change
  // the value left by the one before, so a call that wrote nothing would be noticed.
  for (const auto& [enable, value] : {std::tuple{1, "1"}, std::tuple{0, "0"}, std::tuple{7, "1"}}) {
    MMEnableRansomwareOnMA set(nullptr);
    set.setValues(8, enable, 1);
    // This binding yields no row even when it succeeds, so 100 is the normal result here. An
    // unknown client gives the same code, and only the stored value tells the two apart.
    EXPECT_EQ(getOneRow(&set, false, -1, 0), 100);
    EXPECT_EQ(stored(8), value);
  }
  MMEnableRansomwareOnMA unknown(nullptr);
  unknown.setValues(99, 1, 1);
  EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
  EXPECT_EQ(stored(99), "none");
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    MMEnableRansomwareOnMA set(&tran);
    set.setValues(9, 1, 1);
    EXPECT_EQ(getOneRow(&set, false, -1, 0), 100);
    EXPECT_EQ(tran.rollbackTran(), 0);
  }
  EXPECT_EQ(stored(9), "none");
}

TEST_F(ClientBodies, NfsCacheSettingsReportADirectoryChangeOnce) {
  // Returns the directory-changed flag of the row, or -1 when the read fails, with the binding's
  // error text added to the test output.
  const auto set = [](int client, int enable, const std::string& directory, int mark, int flags,
                      DBtran* tran = nullptr) {
    MMSetNFSCacheInfo info(tran);
    info.setValues(client, enable, directory.c_str(), mark, flags);
    const int code = getOneRow(&info, false, -1, 0);
    EXPECT_EQ(code, 0) << info.getErrorStr(code);
    return code == 0 ? info.getDataPtr()->o_CacheDirectoryChanged : -1;
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Clearing the table makes the first call of each pass an insert instead of an update of the
    // row left by the previous pass.
    db.exec("DELETE FROM MMNFSCache");
    EXPECT_EQ(set(8, 1, "/nfs/ca'che", 80, 0), 1);
    // The switch, the mark and the flags all differ from the call before, yet the answer is 0
    // because only the directory counts as a change. The apostrophe in the path must also survive
    // storing, or this comparison would fail.
    EXPECT_EQ(set(8, 0, "/nfs/ca'che", 70, 3), 0);
    EXPECT_EQ(set(8, 0, "/nfs/CA'CHE", 70, 3), 1);  // a path compares byte for byte
    // An unknown client still gets a row with 0, but nothing is stored for it, so the table keeps
    // the single row of client 8.
    EXPECT_EQ(set(99, 1, "/nfs/other", 80, 0), 0);
    EXPECT_EQ(db.count("MMNFSCache"), 1);
  }
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(set(9, 1, "/nfs/nine", 80, 0, &tran), 1);
    EXPECT_EQ(tran.rollbackTran(), 0);
  }
  EXPECT_EQ(db.count("MMNFSCache", "ClientId = 9"), 0);

  // The slash and 1023 letters make a path of 1024 characters, which must come back complete from
  // the read below.
  const std::string longDirectory = "/" + std::string(1023, 'd');
  EXPECT_EQ(set(8, 1, longDirectory, 85, 4), 1);
  // The binding that stores the settings takes none of these columns, so they are filled directly.
  // The total of 6000000000 and the cache space of 5000000000 exceed 32 bits and would come back
  // wrong if narrowed.
  db.exec("UPDATE MMNFSCache SET TotalSpace = 6000000000, CacheSpace = 5000000000, FreeSpace = 1000000000, "
          "OfflineReason = 12, CacheSoftState = 2 WHERE ClientId = 8");
  MMGetNFSCacheInfo info(nullptr);
  info.setIsolationType(4);
  info.setValues(8);
  using Row = std::tuple<int, std::string, long long, long long, long long, int, int, int, int>;
  EXPECT_EQ(readRows(info,
                     [](const MMGetNFSCacheInfo_t& r) {
                       // The switch, directory, mark 85 and flags 4 come from the set call, the
                       // remaining fields from the update. Distinct numbers reveal two columns
                       // that were swapped.
                       return Row{r.o_enableNFSCache, r.o_cacheDirectory, r.o_totalSpace, r.o_cacheSpace,
                                  r.o_freeSpace, r.o_pruneHighWaterMark, r.o_offlineReason, r.o_cacheSoftState,
                                  r.o_cacheFlags};
                     }),
            (std::vector<Row>{{1, longDirectory, 6000000000LL, 5000000000LL, 1000000000LL, 85, 12, 2, 4}}));
  MMGetNFSCacheInfo none(nullptr);
  // Client 9 is known, but its settings were rolled back above, so there is no row to read.
  none.setValues(9);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

}  // namespace
