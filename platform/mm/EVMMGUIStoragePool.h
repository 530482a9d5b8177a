// The media agents of a storage pool, as the storage pool details show
// them: one EVGui::MediaAgentInfoforStoragePool record per media agent that
// reaches the pool's storage or hosts its deduplication database.
//
// Thread-safety: an object belongs to one thread; distinct objects may be
// used at once.  The object owns its event, through which it logs.
#pragma once

#include "platform/log/EvEvent.h"
#include "platform/msg/VLMessageBase.h"

class EVMMGUIStoragePool {
 public:
  static constexpr int kListUnreadable = 259;

  EVMMGUIStoragePool();
  EVMMGUIStoragePool(const EVMMGUIStoragePool&) = delete;
  EVMMGUIStoragePool& operator=(const EVMMGUIStoragePool&) = delete;

  // Clears MEDIAAGENTS and appends one record per media agent of pool
  // STORAGEPOOLID.  0 when the whole list was read; kListUnreadable (one
  // error line) when the read failed part way, the records read before the
  // failure kept.  The state of a record: 2 when bit 0x10 of the host's
  // attribute is set, else 0 when the host is disabled or its soft state
  // is 0, else 1.
  int getMediaAgentInfoListForStoragePool(int storagePoolId, MessageList& mediaAgents);

 private:
  EvEvent event_;
};
