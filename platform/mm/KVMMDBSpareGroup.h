// KVMMDBSpareGroup: the media manager database interface of spare media
// groups (the media of a group, its name, water marks, attributes and
// default media type).  Members are added by the handlers that call them.
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getErrorCode, getDBError, getLastError).
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class KVMMDBSpareGroup : public KVMMDBbase {
 public:
  KVMMDBSpareGroup() = default;
};
