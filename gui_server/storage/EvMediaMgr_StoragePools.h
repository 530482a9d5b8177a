// What the files of the storage pools area (EvMediaMgr_StoragePools*.cpp)
// share: the message ids of their texts, and the node branch of the
// details, which the details frame runs for a scale-out pool.
//
// Thread-safety: constants; the branch belongs to the request's thread.
#pragma once

#include <string>

#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/XmlViewFrame.h"

class EvDebug;
class EvMediaMgr;
class EvVisibilityCheck;
struct MessageInfo;

namespace mm::storagepools {

inline constexpr unsigned long kMsgDatabaseRead = 0x230001E3;
inline constexpr unsigned long kMsgPoolNotFound = 0x200001D6;

// A storage pool whose type is 4 is a scale-out pool.
inline constexpr int kScaleOutPoolType = 4;

// What the node branch works on and gives back to the details frame.
struct NodeBranch {
  // In: the client group name of the pool's nodes; the pool's storage pool
  // id for its space (0: unknown, no space read).
  std::string poolName;
  int storagePoolId = 0;
  // Out: the deduplication store id of the last node that lists a store
  // (left as it was when none does).
  int storeId = 0;
};

// Fills the node fields of DETAILS (an EVGui::StoragePoolDetails) from the
// nodes of BRANCH's pool.  False when the request failed (the failure
// gathered in FRAME); DETAILS then holds what was read so far.
bool fillScaleOutNodes(mm::request::Responder& responder, mm::request::XmlViewFrame& frame, EvVisibilityCheck& visibility,
                       NodeBranch& branch, VLMessageBase& details);

// What the library branch works on: the pool's row of MMGetStoragePools
// (the columns the branch reads), and the request under way, whose text
// carries each tape library's summary until the answer replaces it.
struct LibraryBranch {
  EvMediaMgr* mgr = nullptr;
  MessageInfo* info = nullptr;
  std::string* text = nullptr;
  // The locale of the drives' two attribute-bit texts.
  unsigned long replyLocale = 0;
  std::string poolName;
  int storagePoolId = 0;
  int storeId = 0;
  int libraryType = 0;
  int mountPathType = 0;
  int librarySubType = 0;
  int activeControllers = 0;
  int totalControllers = 0;
  int libOfflineReason = 0;
  int mountPathOfflineReason = 0;
  int mediaAgentOfflineReason = 0;
};

// Fills the library fields of DETAILS (an EVGui::StoragePoolDetails) for a
// pool that is not scale-out: storage kind, sub-type, status, online flag,
// media agents of a disk pool, the libraries the user may see with their
// mount paths or tape summary and drives, the summed tape counts and
// throughput, and the space.  False when the request failed (the failure
// gathered in FRAME).
// REQUIRES: BRANCH's mgr, info and text name the request under way.
bool fillPoolLibraries(mm::request::Responder& responder, mm::request::XmlViewFrame& frame,
                       EvVisibilityCheck& visibility, const LibraryBranch& branch, VLMessageBase& details);

// Sets the space fields of DETAILS (an EVGui::StoragePoolDetails: free
// space 1, capacity 2, size on disk 7) from the space of pool POOLID.
// False when the space cannot be read (logged, the failure gathered in FRAME).
bool fillPoolSpace(EvDebug& log, mm::request::XmlViewFrame& frame, int poolId, VLMessageBase& details);

}  // namespace mm::storagepools
