// The storage policy manager over a small fixture: data interface pairs
// created, listed by their ends and by client, and deleted by id and by
// interfaces, inside and outside a transaction; a storage policy with its
// copies created, made primary and deleted; the media agent of a copy; the
// pipeline configuration and the DDB subclient of a media agent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "support/TestDb.h"

namespace {

using mm::test::DbTest;

// Renders each listed pair as id:source>destination/status, so one vector comparison checks ids,
// interfaces, status and order together. Pair 1 from eth0 to eth1 with status 1 becomes
// "1:eth0>eth1/1"; an end with no interface leaves its place blank, as in "4:>eth1/1".
std::vector<std::string> pairs(const GetArchPipeLineListRet_t& ret) {
  std::vector<std::string> out;
  for (const auto& p : ret.list) {
    out.push_back(std::to_string(p.pipelineId) + ":" + p.srcInterface + ">" + p.destInterface + "/" +
                  std::to_string(p.status));
  }
  return out;
}

// Fills the arguments for one pair. An end is given either as a client id or, with client id 0, as
// a client group id; both group ids default to 0, meaning that end is no group.
CreateArchPipelineArgs_t pair(uint64_t src, uint64_t dest, const char* srcIf, const char* destIf, int64_t srcGroup = 0,
                              int64_t destGroup = 0) {
  CreateArchPipelineArgs_t args;
  args.srcClientId = src;
  args.destClientId = dest;
  args.srcInterface = srcIf;
  args.destInterface = destIf;
  args.status = 1;
  args.srcClientGroupId = srcGroup;
  args.destClientGroupId = destGroup;
  return args;
}

TEST_F(DbTest, DataInterfacePairsCreatedListedAndDeleted) {
  ArchiveManagerCT manager(nullptr);
  CreateArchPipelineRet_t made;
  // The creation order matters: the pairs get ids 1 to 4 in this order, and the checks below name
  // them by those ids. The fourth has a client group as its source, so it has no source interface.
  for (auto args : {pair(5, 6, "eth0", "eth1"), pair(5, 6, "eth2", "eth1"), pair(5, 7, "eth0", "ib0"),
                    pair(0, 6, "", "eth1", 3, 0)}) {
    ASSERT_EQ(manager.createArchPipeline(&args, &made), 0) << manager.lastError();
  }
  // Taken before the two refused calls, so the comparison after them shows that neither wrote a
  // row.
  const auto before = db.committedRows();
  // Differs from pair 1 only in letter case, and is still refused as existing: interface names are
  // compared without regard to case.
  auto duplicate = pair(5, 6, "ETH0", "eth1");
  EXPECT_EQ(manager.createArchPipeline(&duplicate, &made), ArchiveManagerCT::kErrExists);
  // Source client 0 is accepted only with a client group, as in pair(0, 6, "", "eth1", 3, 0); here
  // both are 0, so the pair has no source end.
  auto noEnd = pair(0, 6, "eth0", "eth1");
  EXPECT_EQ(manager.createArchPipeline(&noEnd, &made), ArchiveManagerCT::kErrInvalid);
  EXPECT_EQ(db.committedRows(), before);

  GetArchPipeLineListArgs_t ends;
  ends.srcClientId = 5;
  ends.destClientId = 6;
  GetArchPipeLineListRet_t list;
  ASSERT_EQ(manager.getArchPipeLineList(&ends, &list), 0);
  EXPECT_EQ(pairs(list), (std::vector<std::string>{"1:eth0>eth1/1", "2:eth2>eth1/1"}));
  // The source client stays unset and group 3 takes its place, which leaves pair 4 alone. The list
  // still holds the two pairs of the earlier call, so the manager must replace its contents, not
  // append to them.
  GetArchPipeLineListArgs_t groupEnds;
  groupEnds.destClientId = 6;
  groupEnds.srcClientGroupId = 3;
  ASSERT_EQ(manager.getArchPipeLineList(&groupEnds, &list), 0);
  EXPECT_EQ(pairs(list), std::vector<std::string>{"4:>eth1/1"});

  GetArchPipeLineListForClientRet_t ofClient;
  ASSERT_EQ(manager.getArchPipeLineListForClient(6, &ofClient, nullptr), 0);
  std::vector<int64_t> ids;
  // Client 6 is the destination of pairs 1, 2 and 4, while pair 3 goes to client 7 and is left
  // out. Big1 carries the pair id here.
  for (const auto& p : ofClient.list) ids.push_back(p.Big1);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 4}));
  EXPECT_EQ(ofClient.list[2].srcClientGroupId, 3);

  // Deleted by id inside the caller's transaction: gone only with its commit.
  for (const bool commit : {false, true}) {
    // The rollback pass has to come first: it leaves pair 2 in place for the commit pass to
    // delete.
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    DeleteArchPipeLineArgs_t del;
    del.pipelineId = 2;
    del.tran = &tran;
    DeleteArchPipeLineRet_t deleted;
    ASSERT_EQ(manager.deleteArchPipeLine(&del, &deleted), 0);
    // Bit 4 is set while a transaction is open, so the manager has deleted the row without ending
    // the transaction it was handed. The committed count below therefore still finds the pair.
    EXPECT_NE(tran.getState() & 4, 0);
    EXPECT_EQ(db.committedCount("archPipeline", "pipelineId = 2"), 1);
    ASSERT_EQ(commit ? tran.commitTran() : tran.rollbackTran(), 0);
    EXPECT_EQ(db.committedCount("archPipeline", "pipelineId = 2"), commit ? 0 : 1);
  }
  DeleteArchPipeLineArgs_t unknown;
  unknown.pipelineId = 2;
  DeleteArchPipeLineRet_t deleted;
  EXPECT_EQ(manager.deleteArchPipeLine(&unknown, &deleted), ArchiveManagerCT::kErrNotFound);

  // By interfaces, with no transaction: the group end has no interface.
  EXPECT_EQ(manager.deleteArchPipeLineByInterfaces(0, 6, "", "eth1", 3, 0, nullptr), 0);
  // Matches pair 3 despite the upper case. The same pair asked again in lower case is then not
  // found, because this call has already removed it.
  EXPECT_EQ(manager.deleteArchPipeLineByInterfaces(5, 7, "ETH0", "IB0", 0, 0, nullptr), 0);
  EXPECT_EQ(manager.deleteArchPipeLineByInterfaces(5, 7, "eth0", "ib0", 0, 0, nullptr), ArchiveManagerCT::kErrNotFound);
  // Of the four pairs, 2, 4 and 3 have been deleted in turn, so only pair 1 is left.
  EXPECT_EQ(db.committedCount("archPipeline"), 1);
}

TEST_F(DbTest, StoragePolicyWithCopiesCreatedMadePrimaryAndDeleted) {
  ArchiveManagerCT manager(nullptr);
  DBtran tran;
  CreateArchGroupArgs_t group;
  group.storagePolicyName = "Pool1_dependent";
  group.description = "Automatically created Storage Policy";
  group.flags = 0x20024;
  group.tran = &tran;
  CreateArchGroupRet_t groupRet;
  ASSERT_EQ(manager.createArchGroup(&group, &groupRet), 0) << manager.lastError();
  EXPECT_EQ(tran.getState() & 4, 0);  // not open before: started, committed and left closed
  ASSERT_GT(groupRet.storagePolicyId, 0);
  // The steps below take the policy id from groupRet after this refusal, so a refused call must
  // leave the earlier id in it.
  EXPECT_EQ(manager.createArchGroup(&group, &groupRet), ArchiveManagerCT::kErrExists);

  CreateArchGroupCopyArgs_t copy;
  copy.storagePolicyId = groupRet.storagePolicyId;
  copy.copyName = "Primary";
  copy.tran = &tran;
  CreateArchGroupCopyRet_t primary;
  ASSERT_EQ(manager.createArchGroupCopy(&copy, &primary, "", false), 0) << manager.lastError();
  copy.copyName = "Aux";
  CreateArchGroupCopyRet_t aux;
  ASSERT_EQ(manager.createArchGroupCopy(&copy, &aux, "", false), 0);
  // The name "Aux" is already taken within this policy. As with groupRet, aux.copyId is read
  // later, so neither this refusal nor the next may spoil it.
  EXPECT_EQ(manager.createArchGroupCopy(&copy, &aux, "", false), ArchiveManagerCT::kErrExists);
  copy.storagePolicyId = 999;
  EXPECT_EQ(manager.createArchGroupCopy(&copy, &aux, "", false), ArchiveManagerCT::kErrNotFound);

  SetPrimaryCopyArgs_t setPrimary;
  setPrimary.storagePolicyId = groupRet.storagePolicyId;
  setPrimary.copyId = primary.copyId;
  ASSERT_EQ(manager.setPrimaryCopy(&setPrimary, nullptr), 0);
  // The type of the key picks the getProperties overload: this one reads the policy row, and
  // ArchGroupCopyKey_t below reads a copy row.
  ArchGroupKey_t key;
  key.storagePolicyId = groupRet.storagePolicyId;
  ArchGroup_t row;
  ASSERT_EQ(manager.getProperties(key, row, nullptr), 0);
  EXPECT_EQ(row.defaultCopy, primary.copyId);
  EXPECT_STREQ(row.name, "Pool1_dependent");
  EXPECT_EQ(row.flags, 0x20024);
  ArchGroupCopyKey_t copyKey;
  copyKey.copyId = aux.copyId;
  ArchGroupCopy_t copyRow;
  ASSERT_EQ(manager.getProperties(copyKey, copyRow, nullptr), 0);
  // Aux is the second copy created in the policy, hence copy number 2.
  EXPECT_EQ(copyRow.copy, 2);
  EXPECT_EQ(copyRow.archGroupId, groupRet.storagePolicyId);

  // Rows that hang on the copies, one data path for each and a policy link for aux, so that the
  // counts after the deletions show which dependents went along.
  db.insert("MMDataPath", {{"CopyId", aux.copyId}, {"HostClientId", 5}});
  db.insert("MMDataPath", {{"CopyId", primary.copyId}, {"HostClientId", 5}});
  db.insert("HMPolicyToCopy", {{"PolicyId", 1}, {"ArchGroupId", groupRet.storagePolicyId}, {"CopyId", aux.copyId}});
  DeleteArchGroupCopyArgs_t del;
  del.storagePolicyId = static_cast<int>(groupRet.storagePolicyId);
  del.copyId = static_cast<int>(primary.copyId);
  DeleteArchGroupCopyRet_t delRet;
  EXPECT_EQ(manager.deleteCopy(&del, &delRet), ArchiveManagerCT::kErrInvalid);  // the primary copy
  del.copyId = static_cast<int>(aux.copyId);
  // A copy, or a policy with a copy, that holds a deduplication store (a
  // link, or an active store of its own) is kept whole.
  for (const char* holding : {"INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId) VALUES (?1, 560)",
                              "UPDATE archGroupCopy SET SIDBStoreId = 690 WHERE id = ?1"}) {
    SCOPED_TRACE(holding);
    db.exec(holding, {aux.copyId});
    // Both deletions are compared with this one snapshot, so a refusal that had already removed
    // some dependent rows would show.
    const auto kept = db.committedRows();
    EXPECT_EQ(manager.deleteCopy(&del, &delRet), ArchiveManagerCT::kErrInvalid);
    EXPECT_EQ(manager.deletePolicy(&del, &delRet, 0), ArchiveManagerCT::kErrInvalid);
    EXPECT_EQ(db.committedRows(), kept);
    // Undoes both ways of holding a store. Otherwise the second pass would not test its own way
    // alone, and the deletion after the loop would be refused.
    db.exec("DELETE FROM archCopySIDBStore");
    db.exec("UPDATE archGroupCopy SET SIDBStoreId = 0");
  }
  // Takes aux with its data path and its policy link; the data path of the primary copy stays, so
  // one of the two remains.
  ASSERT_EQ(manager.deleteCopy(&del, &delRet), 0);
  EXPECT_EQ(db.count("archGroupCopy"), 1);
  EXPECT_EQ(db.count("MMDataPath"), 1);
  EXPECT_EQ(db.count("HMPolicyToCopy"), 0);
  del.copyId = 0;
  // Deleting the whole policy also removes its primary copy, which deleteCopy refused to delete on
  // its own.
  ASSERT_EQ(manager.deletePolicy(&del, &delRet, 0), 0);
  EXPECT_EQ(db.count("archGroup"), 0);
  EXPECT_EQ(db.count("archGroupCopy"), 0);
  EXPECT_EQ(db.count("MMDataPath"), 0);
  EXPECT_EQ(manager.deletePolicy(&del, &delRet, 0), ArchiveManagerCT::kErrNotFound);
}

TEST_F(DbTest, MediaAgentPipelineConfigurationAndDDBSubclient) {
  db.insert("APP_Client", {{"id", 5}, {"name", "client5"}, {"net_hostname", "c5.example"}});
  db.insert("APP_Client", {{"id", 8}, {"name", "ma8"}, {"net_hostname", "ma8.example"}});
  db.insert("APP_Client", {{"id", 9}, {"name", "ma9"}, {"net_hostname", "ma9.example"}});
  db.insert("archGroup", {{"id", 20}, {"name", "SP"}});
  db.insert("archGroupCopy", {{"id", 21}, {"archGroupId", 20}, {"name", "Primary"}});
  db.insert("MMDataPath", {{"DataPathId", 1}, {"CopyId", 21}, {"HostClientId", 9}, {"Priority", 0}});
  db.insert("MMDataPath", {{"DataPathId", 2}, {"CopyId", 21}, {"HostClientId", 8}, {"Flag", 1}, {"Priority", 3}});
  db.insert("APP_Application", {{"id", 40}, {"clientId", 5}, {"dataArchGrpID", 20}});
  ArchiveManagerCT manager(nullptr);

  GetMediaAgentByAGCArgs_t agc;
  agc.storagePolicyId = 20;
  agc.copyId = 21;
  GetMediaAgentRetCT_t agent;
  ASSERT_EQ(manager.getMediaAgentByAGC(&agc, &agent), 0);
  EXPECT_EQ(agent.clientId, 8);  // the default data path, before a lower priority
  EXPECT_EQ(agent.hostName, "ma8.example");
  // With no default path left, priority decides: 0 on media agent 9 comes before 3 on media agent
  // 8.
  db.exec("UPDATE MMDataPath SET Flag = 0");
  ASSERT_EQ(manager.getMediaAgentByAGC(&agc, &agent), 0);
  EXPECT_EQ(agent.clientId, 9);
  // Copy 21 still exists, but not under policy 99, so the two ids have to belong together.
  agc.storagePolicyId = 99;
  EXPECT_EQ(manager.getMediaAgentByAGC(&agc, &agent), ArchiveManagerCT::kErrNotFound);

  CreateArchPipelineRet_t made;
  // Application 40 belongs to client 5, the source of all three pairs. Copy 21 has data paths on
  // media agents 9 and 8 only, so the pair to 7 is missing from the configuration list, which
  // holds two entries.
  for (auto args : {pair(5, 9, "a", "b"), pair(5, 7, "c", "d"), pair(5, 8, "e", "f")}) {
    ASSERT_EQ(manager.createArchPipeline(&args, &made), 0);
  }
  GetPipeConfigListArgs_t config;
  config.applicationId = 40;
  config.requestValue = 21;
  GetPipeConfigListRet_t list;
  ASSERT_EQ(manager.getPipeConfigList(&config, &list), 0);
  ASSERT_EQ(list.list.size(), 2u);
  EXPECT_EQ(list.list[0].firstInterface, "a");
  EXPECT_EQ(list.list[1].secondInterface, "f");
  // -1 stands for an application with no stored configuration value.
  EXPECT_EQ(list.number, -1);
  CreateArchConfigArgs_t set;
  set.applicationId = 40;
  set.configValue = 3;
  CreateArchConfigRet_t setRet;
  ASSERT_EQ(manager.createArchConfig(&set, &setRet), 0);
  // A second value for the same application replaces the first: the list then reports 4, and the
  // table still has one row at the end.
  set.configValue = 4;
  ASSERT_EQ(manager.createArchConfig(&set, &setRet), 0);
  ASSERT_EQ(manager.getPipeConfigList(&config, &list), 0);
  EXPECT_EQ(list.number, 4);
  set.applicationId = 41;
  EXPECT_EQ(manager.createArchConfig(&set, &setRet), ArchiveManagerCT::kErrNotFound);
  EXPECT_EQ(db.count("archPipelineConfig"), 1);

  // Starts as the opposite of the expected answer, so a call that left it untouched would fail the
  // check.
  bool configured = true;
  int subclient = -1;
  unsigned long value = 0;
  ASSERT_EQ(manager.isDDBSubClientConfigured(8, configured, subclient, value, nullptr), 0);
  EXPECT_FALSE(configured);
  int created = 0;
  ASSERT_EQ(manager.createDDBSubclient(8, 20, created, nullptr, 0), 0);
  ASSERT_EQ(manager.isDDBSubClientConfigured(8, configured, subclient, value, nullptr), 0);
  EXPECT_TRUE(configured);
  EXPECT_EQ(subclient, created);
  EXPECT_EQ(value, 20u);
  // The subclient is marked the way the deduplication bodies read it.
  EXPECT_EQ(db.count("DDBSubclientView", "clientId = 8 AND storagePolicyId = 20"), 1);
  EXPECT_EQ(manager.createDDBSubclient(8, 20, created, nullptr, 0), ArchiveManagerCT::kErrExists);
  // An application named like one but not marked is no DDB subclient.
  db.exec("DELETE FROM APP_SubClientProp");
  ASSERT_EQ(manager.isDDBSubClientConfigured(8, configured, subclient, value, nullptr), 0);
  EXPECT_FALSE(configured);
  EXPECT_EQ(manager.createDDBSubclient(77, 20, created, nullptr, 0), ArchiveManagerCT::kErrNotFound);

  ArchSourceCopyList_t source;
  db.insert("archGroupCopy", {{"id", 22}, {"archGroupId", 20}, {"copy", 2}, {"sourceCopyId", 21}});
  // Copy 21 was inserted without a copy number; it gets 1 here so that the source copy number has
  // a known value to be checked against.
  db.exec("UPDATE archGroupCopy SET copy = 1 WHERE id = 21");
  ASSERT_EQ(manager.getSourceCopyInfo(22, source), 0);
  EXPECT_EQ(source.copyId, 22);
  EXPECT_EQ(source.sourceCopyId, 21);
  EXPECT_EQ(source.sourceArchGroupId, 20);
  EXPECT_EQ(source.sourceCopyNumber, 1);
  // A partition is judged by the media agent hosting it.
  db.insert("IdxSIDBStore", {{"SIDBStoreId", 1}, {"DomionId", 2}});
  db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 1}, {"SubStoreId", 1}, {"ClientId", 8}});
  // Partition 2 is hosted by client 77, which gets no MMHost row, while partition 1 is on media
  // agent 8, which does.
  db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 1}, {"SubStoreId", 2}, {"ClientId", 77}});
  db.insert("MMHost", {{"ClientId", 8}, {"MMHostEnabled", 1}, {"MMHostSoftState", 1}});
  int skip = -1;
  EXPECT_EQ(manager.validateSubStoreReconstruction(1, 1, 2, 20, 22, 0, skip), 0);
  EXPECT_EQ(skip, 0);
  // An offline media agent is no error: the call still returns 0 and reports the partition through
  // skip.
  db.exec("UPDATE MMHost SET MMHostSoftState = 2 WHERE ClientId = 8");
  EXPECT_EQ(manager.validateSubStoreReconstruction(1, 1, 2, 20, 22, 0, skip), 0);
  EXPECT_EQ(skip, 1) << "a partition whose media agent is offline is skipped";
  // Set to a value the call does not give, so the last check shows that the three refused calls
  // below left skip alone.
  skip = -1;
  EXPECT_EQ(manager.validateSubStoreReconstruction(1, 1, 2, 99, 22, 0, skip), ArchiveManagerCT::kErrNotFound);
  EXPECT_EQ(manager.validateSubStoreReconstruction(1, 2, 2, 20, 22, 0, skip), ArchiveManagerCT::kErrNotFound)
      << "a media agent without its row";
  EXPECT_EQ(manager.validateSubStoreReconstruction(1, 9, 2, 20, 22, 0, skip), ArchiveManagerCT::kErrNotFound)
      << "no such partition";
  EXPECT_EQ(skip, -1);
}

}  // namespace
