// Argument and result records of the storage-policy manager's storage policy
// and copy calls (ArchiveManagerCT::createArchGroup, createArchGroupCopy,
// setPrimaryCopy, deletePolicy, deleteCopy), the source-copy list, the keys
// of getProperties and the media of jobs.
//
// Layout contracts with that manager: fields, order, widths and initial
// values are fixed.  Fields whose meaning is the manager's are named by kind
// and byte offset (BigN 64-bit, IntN 32-bit, ByteN one byte, TextN a
// 32-byte string).  Fields the manager leaves to the caller start at 0 here;
// callers set them before the call.
// Ownership: texts are owned strings; TRAN pointers are the caller's.
// Thread-safety: a record belongs to the thread that built it.
#pragma once

#include <string>
#include <vector>

#include "Db/KVTimestamp.h"

class DBtran;

static_assert(sizeof(std::string) == 32, "the records' texts are 32-byte strings");
static_assert(sizeof(DB_DATETIME) == 60, "ArchTask_t places its date-times at 40 and 100");

// Create a storage policy (184 bytes).
struct CreateArchGroupArgs_t {
  std::string storagePolicyName;
  std::string description;
  long long Big64 = 1;
  long long Big72 = 1;
  long long Big80 = 1;
  long long Big88 = 0;
  long long Big96 = 0;
  long long Big104 = -1;
  long long Big112 = -1;
  long long flags = 0;     // at 120: archGroup.flags
  DBtran* tran = nullptr;  // at 128: the caller's transaction, or none
  std::string Text136;
  long long Big168 = 0;
  long long Big176 = 0;
};

struct CreateArchGroupRet_t {
  long long storagePolicyId = 0;  // the new storage policy
  std::string Text8;
};

// A task of a storage policy copy (168 bytes).
struct ArchTask_t {
  int Int0 = 0;
  int Int4 = 0;
  int Int8 = 0;
  int Int12 = 0;
  int Int16 = 0;
  int Int20 = 0;
  int Int24 = 0;
  long long Big32 = 0;
  DB_DATETIME Time40;
  DB_DATETIME Time100;
  int Int160 = 0;
};

// Create a storage policy copy (552 bytes).
struct CreateArchGroupCopyArgs_t {
  long long storagePolicyId = 0;
  long long flags = 0;  // archGroupCopy.flags
  long long Big16 = 0;
  long long Big24 = 0;
  long long Big32 = 0;
  int Int40 = 0;
  int Int44 = 0;
  std::string copyName;  // at 48
  std::string Text80;
  int Int112 = 0;
  char Byte116 = 0;
  char Byte117 = 1;
  long long Big120 = 0;
  long long Big128 = 0;
  long long Big136 = 0;
  long long Big144 = 0;
  long long Big152 = 0;
  long long Big160 = 0;
  long long Big168 = 0;
  long long Big176 = -1;
  int Int184 = 0;
  int Int188 = 0;
  int Int192 = 0;
  int Int196 = 0;
  int Int200 = 1;
  int Int204 = 0;
  int Int208 = 0;
  long long Big216 = -1;
  long long Big224 = 0;
  long long Big232 = 0;
  long long Big240 = 0;
  int Int248 = 0;
  int Int252 = 0;
  int Int256 = 1;
  int Int260 = 0;
  int Int264 = 0;
  int Int268 = 0;
  int Int272 = 0;
  int Int276 = 0;
  int Int280 = 0;
  int Int284 = 0;
  int Int288 = 0;
  int Int292 = 0;
  int Int296 = 0;
  int Int300 = 0;
  DBtran* tran = nullptr;  // at 304: the caller's transaction, or none
  int Int312 = 0;
  int Int316 = 0;
  ArchTask_t task;  // at 320
  int Int488 = 0;
  std::string Text496;
  int Int528 = 0;
  long long Big536 = 0x7fffffff;
  long long Big544 = 0;
};

struct CreateArchGroupCopyRet_t {
  long long copyId = 0;  // the new copy
  long long Big8 = 0;
  std::string Text16;
};

// Make a copy the primary (default) copy of its storage policy.
struct SetPrimaryCopyArgs_t {
  long long storagePolicyId = 0;
  long long Big8 = 0;
  long long copyId = 0;
  DBtran* tran = nullptr;  // at 24: the caller's transaction, or none
  char Byte32 = 0;
  long long userId = 0;  // at 40: the requesting user
};

struct SetPrimaryCopyRet_t {};

// Delete a storage policy (copy id 0) or one of its copies.
struct DeleteArchGroupCopyArgs_t {
  int storagePolicyId = 0;
  int copyId = 0;
  DBtran* tran = nullptr;  // the caller's transaction, or none
};

// A storage policy by key (ArchiveManagerCT::getProperties).
struct ArchGroupKey_t {
  long long storagePolicyId = 0;
};

// A storage policy copy by key: its id, and its storage policy (0: any).
struct ArchGroupCopyKey_t {
  long long copyId = 0;
  long long storagePolicyId = 0;
};

struct DeleteArchGroupCopyRet_t {
  int Int0 = 0;
  int Int4 = 0;
  int Int8 = 0;
  char Byte12 = 0;
  std::string Text16;
  std::string Text48;
  std::string Text80;
};

// The source copy of a copy (ArchiveManagerCT::getSourceCopyInfo).
struct ArchSourceCopyList_t {
  int copyId = 0;
  int sourceCopyId = 0;       // 0: the copy has none
  int sourceArchGroupId = 0;  // the source copy's storage policy
  int Int12 = 0;
  int Int16 = 0;
  int sourceCopyNumber = 0;   // archGroupCopy.copy of the source copy
  int Int24 = 0;
  int Int28 = 0;
  int Int32 = 0;
  int Int36 = 0;
};

// The media holding the data of jobs (ArchiveManagerCT::getMediaListByJobCopy
// and getMediaListForRestoreJob): the jobs as "<r><h jobId="N" />...</r>".
struct GetMediaListByJobCopyArgs_t {
  std::string jobXml;
  long long Big32 = 2;           // word 1 of the request, as the caller passes it
  long long storagePolicyId = 0; // 0: every storage policy
  long long copyId = 0;          // 0: every copy
  long long Big56 = 0;           // word 4 of the request, as the caller passes it
  long long Big64 = -1;
};

// One medium of the result: ten values and six texts.
struct GetMediaListByJobCopyEl_t {
  long long mediaId = 0;
  long long mediaFlags = 0;      // bit 0x8: the medium is a mount path's (a disk medium)
  long long Big3 = 0;
  long long locationId = 0;      // the slot, drive or export location by type; the mount path's id
  long long locationType = 0;    // MMMedia.MediaLocation
  long long mediaGroupId = 0;    // the lowest media group of its volumes (0: none)
  long long streamNumber = 0;    // that media group's stream
  long long Big8 = 0;
  long long Big9 = -1;
  long long Big10 = 0;
  std::string uniqueId;
  std::string barcode;
  std::string Text3;
  std::string locationName;      // the slot, drive or export location; the mount path's name
  std::string storagePolicyName;
  std::string copyName;
};

struct GetMediaListByJobCopyRet_t {
  std::vector<GetMediaListByJobCopyEl_t> media;
};
