// Argument and result records of the storage-policy manager's pipeline and
// data interface calls (ArchiveManagerCT::createArchPipeline,
// getArchPipeLineList, getArchPipeLineListForClient, deleteArchPipeLine,
// getMediaAgentByAGC, getPipeConfigList, createArchConfig).
//
// CreateArchPipelineArgs_t and DataInterface are layout contracts with that
// manager (fields, order and widths fixed); the others are fixed in field
// order.  Fields the manager leaves to the caller start at 0 here; callers
// set them before the call.
// Ownership: texts and lists are owned; TRAN pointers are the caller's.
// Thread-safety: a record belongs to the thread that built it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DBtran;

static_assert(sizeof(std::string) == 32, "the records' texts are 32-byte strings");

// A data interface pair between two clients (or client groups), 112 bytes.
struct CreateArchPipelineArgs_t {
  uint64_t srcClientId = 0;
  uint64_t destClientId = 0;
  std::string srcInterface;
  std::string destInterface;
  int32_t status = 0;
  int64_t srcClientGroupId = 0;   // 0: none
  int64_t destClientGroupId = 0;  // 0: none
  DBtran* tran = nullptr;         // the caller's transaction, or none
};

// 1,028 bytes of the manager's data, then a text.
struct DataInterface {
  char data[1028] = {};
  std::string text;
};

struct GetArchPipeLineListArgs_t {
  uint64_t srcClientId = 0;
  uint64_t destClientId = 0;
  int64_t srcClientGroupId = 0;
  int64_t destClientGroupId = 0;
  DBtran* tran = nullptr;
};

// One stored pipeline between two ends.
struct ArchPipelineListEl_t {
  int64_t pipelineId = 0;  // the id deleteArchPipeLine takes
  std::string srcInterface;
  std::string destInterface;
  int32_t status = 0;
};

struct GetArchPipeLineListRet_t {
  std::vector<ArchPipelineListEl_t> list;
};

// One pair of a client.
struct ArchPipelineListAll_t {
  int64_t Big1 = 0;
  int64_t srcClientId = 0;
  int64_t destClientId = 0;
  std::string srcInterface;
  std::string destInterface;
  int64_t srcClientGroupId = 0;
  int64_t destClientGroupId = 0;
  int32_t status = 0;
};

struct GetArchPipeLineListForClientRet_t {
  std::vector<ArchPipelineListAll_t> list;
};

struct DeleteArchPipeLineArgs_t {
  int64_t pipelineId = 0;
  DBtran* tran = nullptr;
};

struct CreateArchPipelineRet_t {};
struct DeleteArchPipeLineRet_t {};
struct CreateArchConfigRet_t {};

struct GetMediaAgentByAGCArgs_t {
  int64_t storagePolicyId = 0;
  int64_t Big2 = 0;
  int64_t Big3 = 0;
  int64_t copyId = 0;
  int64_t applicationId = 0;
  int64_t Big6 = 0;
  bool flag = false;
  int64_t Big8 = 0;
};

struct GetMediaAgentRetCT_t {
  std::string Text1;
  std::string hostName;  // the media agent's host name
  std::string Text3;
  int64_t clientId = 0;  // the media agent's client id
  int64_t Big5 = 0;
  int64_t Big6 = 0;
  int64_t Big7 = 0;
  int64_t Big8 = 0;
};

struct GetMediaAgentArgsCT_t {
  int64_t Big1 = 0;
  int64_t Big2 = 0;
  int64_t Big3 = 0;
  int64_t Big4 = 0;
  int64_t Big5 = 0;
  int64_t Big6 = 0;
  int64_t Big7 = 0;
};

struct GetPipeConfigListArgs_t {
  int64_t applicationId = 0;
  int64_t requestValue = 0;  // taken from the caller's request
  int64_t Big3 = 0;
};

struct PipeListEl_t {
  int64_t id = 0;
  std::string firstInterface;
  std::string secondInterface;
};

struct GetPipeConfigListRet_t {
  std::vector<PipeListEl_t> list;
  int64_t number = -1;  // reported by the caller
};

struct CreateArchConfigArgs_t {
  int64_t applicationId = 0;
  int32_t configValue = 0;
  int32_t Int3 = 0;
  int32_t Int4 = -1;
  int64_t Big5 = 0;
};
