// KVMMContainer: the container service: containers added, changed and
// deleted, and media taken out of or moved between containers, with what
// MMContainerDB does for each (its header states the rows and refusals).
// Each call runs as one engine call with no transaction of the caller's
// (EngineBase.h).  Results: 0, or the media manager error code, which
// KVMMbase::GetLastError gives with its text.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMContainerInfo.h"
#include "platform/mm/MediaIdRecords.h"
#include "platform/mmdb/MMDebug.h"

class KVMMContainer : public KVMMbase {
 public:
  // MODE is 1 for the request handlers; no other mode is known.
  explicit KVMMContainer(int mode) : m_mode(mode) {}

  // Sets info.containerId to the new container's id.
  int addContainer(MMContainerInfo& info);
  int updateContainer(MMContainerInfo info);
  int deleteContainer(int id);
  int removeMediaFromContainer(int id);
  int moveMediaBetweenContainers(int fromId, int toId);
  // Puts the COUNT media of RECORDS into container ID (0: into none).
  int setMediaContainer(const MediaIdInfo* records, int count, int id);

  int mode() const { return m_mode; }

 private:
  template <class Call>
  int run(Call call);

  int m_mode;
  MMDebug m_debug{"KVMMContainer"};
};
