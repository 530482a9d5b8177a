// What the files of the storage pools area (EvMediaMgr_StoragePools*.cpp)
// share: the message ids of their texts, and the node branch of the
// details, which the details frame runs for a scale-out pool.
//
// Thread-safety: constants; the branch belongs to the request's thread.
#pragma once

#include <string>

#include "gui_server/RequestResponder.h"
#include "gui_server/XmlViewFrame.h"

class EvVisibilityCheck;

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

}  // namespace mm::storagepools
