// KVMMmedInfo: the media object: facts of one medium (the one set with
// setMediaId, or given to the constructor) and operations on lists of media
// (MediaIdInfo records).
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError (a database code, or the library hardware's answer), unless a
// call says otherwise.  Each call that writes several rows writes them all
// or none: in a transaction of its own, or a savepoint of the thread's open
// one.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include <string>

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MediaIdRecords.h"

class KVMMmedInfo : public KVMMbase {
 public:
  // The library hardware's answers to an export that count as accepted:
  // the media wait to be unblocked (exportMediaBulk returns them).
  static constexpr int kExportWaitsForUnblock = 354;
  static constexpr int kExportWaitsForUnblockToo = 41008;

  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMmedInfo(int);
  KVMMmedInfo(int mediaId, int);

  void setMediaId(int mediaId) { m_mediaId = mediaId; }
  int getMediaId() const { return m_mediaId; }

  // The barcode of the medium (MMMedia.BarCode), held by the object until
  // its next call; null when the medium has none (an empty barcode), has no
  // row or cannot be read (GetLastError tells the last two).
  const char* getBarCode();

  // The library holding MEDIAID into INFO: 0 with its id and alias name, or
  // with id 0 and an empty name when the medium is in no library; -1 when
  // the medium has no row (INFO untouched).
  int getLibForMedia(int mediaId, LibIdInfo& info);
  // The attribute bits of the medium (MMMedia.Attributes; 0x20000000 marks
  // a pinned medium); -1 when it cannot be read (GetLastError tells).
  int getAttribute();
  // The id of the medium whose barcode (BYBARCODE) or unique id is TEXT
  // (compared as the columns compare; the lowest id of several) into MEDIAID:
  // 0; -1 with MEDIAID 0 when none matches.
  int getMediaIdForBarUniqId(const char* text, bool byBarcode, int& mediaId);

  // Records LOCATION (an MMExportLocation name, any case; null or empty: no
  // location) as the export location of the COUNT media of RECORDS.  -1 when
  // the name names no location or a medium has no row (nothing written).
  int setExportLocation(const MediaIdInfo* records, int count, const char* location);

  // Asks the library hardware (platform/effects, family LibraryHardware,
  // operation "exportMediaBulk", target the library of the first medium) to
  // export the COUNT media of RECORDS towards LOCATION.  When it answers 0,
  // 354 or 41008, one MMExportRequest row per medium (its library, the
  // export location LOCATION names or 0, the answer as ExportError) records
  // the export, and that answer is returned (354 and 41008 kept as the last
  // error too).  Any other answer, or none, is -1 with nothing written.  The
  // long, the flag, the int and BULKTEXT are accepted as callers pass them.
  int exportMediaBulk(const MediaIdInfo* records, int count, const char* location, long long, bool, int,
                      const char* bulkText);

 private:
  int fail(const std::string& text, int code = -1);

  int m_mediaId = 0;
  std::string m_barcode;
};
