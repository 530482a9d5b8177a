// MMContainerDB: media containers (table MMContainer) and the media in them
// (MMMedia.ContainerId; 0: in none).
//
//   getInfo(id, row, tran)  ROW = the container's row (MMContainer_t).
//   editContainerFlag(id, kind, value, tran)  sets (VALUE not 0) or clears
//     (VALUE 0) the flag bits KIND of the container: 0 when the flag
//     changed, 1 when it already was so, -1 on failure (KIND 0 or less, no
//     such container, a database error).
//   add(info, tran)  a new container from INFO; sets info.containerId.
//   update(info, tran)  rewrites name, flag, capacity, media type,
//     description and tracking id of info.containerId.
//   remove(id, tran)  refused while a policy puts media into it
//     (kErrContainerReferenced) or media are in it (kErrContainerNotEmpty).
//   removeMedia(id, tran)  takes every medium out of the container.
//   moveMedia(from, to, tran)  puts the media of FROM into TO.
//   setMedia(media, id, tran)  puts the media MEDIA into container ID (0:
//     into none); a medium without a row fails the call (kErrDatabase with
//     "no row changed").
// Refused, nothing written: a name another container has, without regard to
// case (kErrContainerNameInUse; empty names may repeat); a name, description
// or tracking id without its NUL, or a tracking id over 1,024 bytes
// (kErrNameTooLong: never cut); an id that names no container
// (kErrContainerNotFound).  Results 0 or the error code; transactions:
// EngineBase.h (getInfo and editContainerFlag as they say).
#pragma once

#include <vector>

#include "platform/mm/MMContainerInfo.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/movement/MMContainerRecord.h"

class MMContainerDB : public EngineBase {
 public:
  explicit MMContainerDB(MMDebug& debug) : EngineBase(debug) {}

  // 0; 100 when no container has the id (ROW untouched); a database error.
  int getInfo(int id, MMContainer_t& row, DBtran* tran);
  int editContainerFlag(int id, int kind, int value, DBtran* tran);

  int add(MMContainerInfo& info, DBtran* tran);
  int update(const MMContainerInfo& info, DBtran* tran);
  int remove(int id, DBtran* tran);
  int removeMedia(int id, DBtran* tran);
  int moveMedia(int fromId, int toId, DBtran* tran);
  int setMedia(const std::vector<int>& media, int id, DBtran* tran);

 private:
  int check(const char* tag, const MMContainerInfo& info);
  int write(const char* tag, MMContainerInfo& info, bool isNew);
  bool exists(const char* tag, int id);
};
