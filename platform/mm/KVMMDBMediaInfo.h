// KVMMDBMediaInfo: the media manager database interface of media.  Members
// are added by the handlers that call them.
//
//   setDescription(mediaId, text, tran)  the medium's description
//     (MMMedia.Descript; a null text is empty).
//   moveMediaBetweenLibraries(media, library, spareGroup, tran)  moves the
//     media MEDIA into library LIBRARY and its spare media group SPAREGROUP:
//     all of them or none.  Refused (kErrNoSuchGroup) when the group is not
//     one of that library.
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getErrorCode, getDBError, getLastError); a medium
// without a row is kErrNoSuchMedia.  Every statement runs on TRAN when
// given, else on the thread's open transaction when there is one.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <vector>

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBMediaInfo : public KVMMDBbase {
 public:
  KVMMDBMediaInfo() = default;

  static constexpr int kErrNoSuchGroup = 4;
  static constexpr int kErrNoSuchMedia = 69;

  int setDescription(int mediaId, const char* text, DBtran* tran);
  int moveMediaBetweenLibraries(const std::vector<long long>& media, int library, int spareGroup, DBtran* tran);

 private:
  int failed(int dbError, const std::string& text, int code);
};
