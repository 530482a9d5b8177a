// ArchiveManagerCT: the storage policy manager of the central server, kept
// as state in the main file: storage policies and their copies (archGroup,
// archGroupCopy), deduplication database subclients (APP_Application rows
// marked by an APP_SubClientProp row, as DDBSubclientView reads them), data interface pairs (archPipeline) and the
// pipeline configuration of applications (archPipelineConfig).
//
// Storage policies and copies:
//   getProperties(key, row, tran)  the archGroupCopy row of key.copyId (of
//     storage policy key.storagePolicyId unless 0), or the archGroup row.
//   getSourceCopyInfo(copyId, list)  the copy id, its source copy
//     (archGroupCopy.sourceCopyId), that copy's storage policy and copy number.
//   isDDBSubClientConfigured(client, configured, subclientId, value, tran)
//     whether the client has its subclient, and its id (VALUE: its storage
//     policy).
//   createDDBSubclient(client, storagePolicy, subclientId, tran, copy)  adds
//     it for an existing client and storage policy; refused when the client
//     has one (kErrExists).
//   createArchGroup(args, ret)  a policy named args.storagePolicyName with its
//     description and flags; ret.storagePolicyId its id.
//   createArchGroupCopy(args, ret, text, flag)  a copy named args.copyName of
//     args.storagePolicyId, numbered after the policy's last copy, with
//     args.flags; ret.copyId its id.
//   setPrimaryCopy(args, ret)  archGroup.defaultCopy = args.copyId.
//   deletePolicy(args, ret, 0)  the policy, its copies, their data paths and
//     the media movement associations with them; refused (kErrInvalid)
//     while one of its copies holds a deduplication store.
//   deleteCopy(args, ret)  one copy with its data paths and associations;
//     refused for the policy's primary copy and for a copy that holds a
//     deduplication store (kErrInvalid).
//   validateSubStoreReconstruction(store, partition, domain, policy, copy,
//     flags, skip)  whether the partition can be reconstructed now: refused
//     (kErrNotFound) when the copy is not of the policy or the partition or
//     the media agent hosting it (MMHost of its ClientId) has no row; else 0
//     with SKIP 1 when that media agent is disabled or not online
//     (MMHostEnabled 0 or MMHostSoftState not 1: the reconstruction could
//     not run there), SKIP 0 otherwise.
// Media of jobs (ArchiveManagerCTMedia.cpp):
//   getMediaListByJobCopy(args, ret)  the media holding data of the jobs of
//     args.jobXml ("<r><h jobId="N" />...</r>", in Domion 2), of copy
//     args.copyId and storage policy args.storagePolicyId (0: any), each
//     once, in media id order (MMMediaArchFiles); kErrInvalid for a job list
//     that does not read.
//   getMediaListForRestoreJob(jobXml, ret)  the same for the jobs a restore
//     job reads: the media holding their data, of every copy.
// Data interface pairs and pipeline configuration:
//   getArchPipeLineListForClient(client, ret, tran)  every pair with the
//     client at either end, in pipelineId order (first value: the id).
//   getArchPipeLineList(args, ret)  the pairs between exactly these ends.
//   createArchPipeline(args, ret)  one pair; refused when the same ends have
//     a pair with the same interfaces (without regard to case: kErrExists),
//     or when an end names neither a client nor a client group (kErrInvalid).
//   deleteArchPipeLine(args, ret)  by pipeline id.
//   deleteArchPipeLineByInterfaces(srcClient, destClient, srcInterface,
//     destInterface, srcGroup, destGroup, tran)  the pair with these ends and
//     interfaces.
//   renameArchPipeLine(client, newHostName, tran)  after the client's host
//     was renamed: each end of the client that names its host by a name
//     takes NEWHOSTNAME; an end on an address (an IPv4 or IPv6 literal), on
//     no interface ("No Default Interface") or on a client group (its
//     group id not 0) keeps it.  0 also when no end changed.
//   getMediaAgentByAGC(args, ret)  the media agent of the copy's data path:
//     its default path (MMDataPath.Flag bit 1) first, then the lowest
//     Priority, then the lowest DataPathId; ret.clientId its HostClientId,
//     ret.hostName the client's net_hostname, ret.Text1 its name.
//   getPipeConfigList(args, ret)  the pairs from the application's client to
//     the data path media agents of copy args.requestValue, in pipelineId
//     order, and ret.number the application's configuration value (-1: none).
//   createArchConfig(args, ret)  stores args.configValue for the application.
//
// Results: 0; kErrNotFound (an id that names nothing), kErrExists (a name
// or pair in use), kErrInvalid; EngineBase::kErrDatabase when a statement
// failed.  A failure changes nothing; lastError() gives its text.
// Transactions: calls given a DBtran (as an argument or in their record)
// join it as EngineBase.h says; the others run as calls of their own.
// Ownership: records are the caller's.  Thread-safety: an object belongs to
// one thread at a time.
#pragma once

#include <string>

#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/policy/PipelineArgs.h"
#include "platform/policy/StoragePolicyArgs.h"

class ArchiveManagerCT : private EngineLog, public EngineBase {
 public:
  // SENDER: the session of the caller; the handlers pass none.
  explicit ArchiveManagerCT(void* /*sender*/) : EngineLog("ArchiveManagerCT"), EngineBase(debug) {}

  int getProperties(ArchGroupCopyKey_t& key, ArchGroupCopy_t& row, DBtran* tran);
  int getProperties(ArchGroupKey_t& key, ArchGroup_t& row, DBtran* tran);
  int getSourceCopyInfo(int copyId, ArchSourceCopyList_t& list);
  int isDDBSubClientConfigured(int clientId, bool& configured, int& subclientId, unsigned long& value, DBtran* tran);
  int createDDBSubclient(int clientId, int storagePolicyId, int& subclientId, DBtran* tran, int copyId);
  int createArchGroup(CreateArchGroupArgs_t* args, CreateArchGroupRet_t* ret);
  int createArchGroupCopy(CreateArchGroupCopyArgs_t* args, CreateArchGroupCopyRet_t* ret, const std::string& text,
                          bool flag);
  int setPrimaryCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret);
  int deletePolicy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret, unsigned long value);
  int deleteCopy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret);
  int validateSubStoreReconstruction(int storeId, int partitionId, int domionId, int storagePolicyId, int copyId,
                                     int flags, int& skip);

  int getMediaListByJobCopy(GetMediaListByJobCopyArgs_t* args, GetMediaListByJobCopyRet_t* ret);
  int getMediaListForRestoreJob(const std::string& jobXml, GetMediaListByJobCopyRet_t* ret);

  int getArchPipeLineListForClient(unsigned long long clientId, GetArchPipeLineListForClientRet_t* ret, DBtran* tran);
  int getArchPipeLineList(GetArchPipeLineListArgs_t* args, GetArchPipeLineListRet_t* ret);
  int createArchPipeline(CreateArchPipelineArgs_t* args, CreateArchPipelineRet_t* ret);
  int deleteArchPipeLine(DeleteArchPipeLineArgs_t* args, DeleteArchPipeLineRet_t* ret);
  int deleteArchPipeLineByInterfaces(int srcClientId, int destClientId, const std::string& srcInterface,
                                     const std::string& destInterface, int srcClientGroupId, int destClientGroupId,
                                     DBtran* tran);
  int renameArchPipeLine(int clientId, const std::string& newHostName, DBtran* tran);
  int getMediaAgentByAGC(GetMediaAgentByAGCArgs_t* args, GetMediaAgentRetCT_t* ret);
  int getPipeConfigList(GetPipeConfigListArgs_t* args, GetPipeConfigListRet_t* ret);
  int createArchConfig(CreateArchConfigArgs_t* args, CreateArchConfigRet_t* ret);

  const char* lastError() const { return getErrorText(); }

  static constexpr int kErrNotFound = 2;
  static constexpr int kErrExists = 7;
  static constexpr int kErrInvalid = 22;
  static constexpr const char* kDDBSubclientName = "DDBBackup";
  // The APP_SubClientProp attribute that marks a DDB subclient (DDBSubclientView).
  static constexpr const char* kDDBSubclientAttribute = "DDB Backup";

 private:
  int mediaOfJobs(const char* tag, const std::string& jobXml, long long storagePolicyId, long long copyId,
                  GetMediaListByJobCopyRet_t* ret);
  int removeCopies(const char* tag, const std::string& where, const std::vector<mm::db::SqlValue>& params);
};
