// EVMMGUIStoragePool: the media agents of a storage pool, read row by row
// from MMGetMAListForStoragePool (one input: the pool).  A failed read ends
// the list where it stands; what was read stays for the caller to show.
#include "platform/mm/EVMMGUIStoragePool.h"

#include "Db/Proc/MMGetMAListForStoragePool.h"
#include "platform/db/DbResult.h"
#include "platform/msg/MessageClasses.h"

namespace {

const char kTag[] = "getMediaAgentInfoListForStoragePool";

// Bit of a host's attribute that gives the media agent state 2.
constexpr int kStateTwoAttribute = 0x10;

int stateOf(const MMGetMAListForStoragePool_t& r) {
  if ((r.hostAttribute & kStateTwoAttribute) != 0) return 2;
  if (r.hostEnabled == 0 || r.hostSoftState == 0) return 0;
  return 1;
}

}  // namespace

EVMMGUIStoragePool::EVMMGUIStoragePool() : event_(kTag) {}

int EVMMGUIStoragePool::getMediaAgentInfoListForStoragePool(int storagePoolId, MessageList& mediaAgents) {
  mediaAgents.clear();
  MMGetMAListForStoragePool list(nullptr);
  list.setValues(storagePoolId);
  int state = 0;
  int code = 0;
  while ((code = getNextRow(&list, &state, -1, 0)) == mm::db::kOk) {
    const MMGetMAListForStoragePool_t& r = *list.getDataPtr();
    EVGui::MediaAgentInfoforStoragePool record;
    KvEntities::MediaAgentEntity agent;
    agent.setInt(0, r.clientId);
    agent.setText(1, r.displayName);
    record.setObject(1, agent);
    record.setInt(2, stateOf(r));
    record.setInt(4, r.bStorageMA != 0 ? 1 : 0);
    record.setInt(5, r.bDDBMA != 0 ? 1 : 0);
    mediaAgents.append(record);
  }
  if (code != mm::db::kNoData) {
    event_.Error(kTag, "Failed to fetch MA List for storage-pool[%d]", storagePoolId);
    return kListUnreadable;
  }
  return 0;
}
