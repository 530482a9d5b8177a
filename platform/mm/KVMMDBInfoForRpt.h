// KVMMDBInfoForRpt: the media manager database interface of report
// information.  Members are added by the handlers that call them.
//
//   getArchGrpNCopyListByLibId(library, policies, copies)  the storage
//     policy copies that use library LIBRARY: those with a data path
//     (MMDataPath) through a drive pool of one of the library's master
//     drive pools, each copy once, in ascending copy id; POLICIES gets each
//     copy's storage policy id at the position COPIES gets the copy id.
//     The lists are emptied first.  True when read (also when none uses the
//     library); false on a database error, the lists then empty and the
//     error kept (MMS2BaseError).
//
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <list>

#include "platform/mm/KVMMDBbase.h"

class KVMMDBInfoForRpt : public KVMMDBbase {
 public:
  KVMMDBInfoForRpt() = default;

  bool getArchGrpNCopyListByLibId(int libraryId, std::list<int>& policies, std::list<int>& copies);
};
