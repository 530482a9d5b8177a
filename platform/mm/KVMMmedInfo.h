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

#include <list>
#include <string>
#include <vector>

#include "platform/mm/KVMMDBbase.h"  // VolumeFlags
#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMDeletedJob.h"
#include "platform/mm/MediaIdRecords.h"

class KVMMmedInfo : public KVMMbase {
 public:
  // The library hardware's answers to an export that count as accepted:
  // the media wait to be unblocked (exportMediaBulk returns them).
  static constexpr int kExportWaitsForUnblock = 354;
  static constexpr int kExportWaitsForUnblockToo = 41008;
  // A location name that names no export location (EV_E_MM_INVALID_EXPORT_LOCATION).
  static constexpr int kErrInvalidExportLocation = 13;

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
  // The same for one medium (operation "exportMedia"); the long is
  // accepted as callers pass it (-1).
  int exportMedia(int mediaId, const char* location, long long);
  // Asks the library hardware (operation "exportMediaBySlot", target
  // LIBRARYID; arguments the slot list, the barcode ("" for null) and the
  // location) to export the media in the slots of SLOTLIST (slot names
  // joined with ", ").  When it answers 0, one MMExportRequest row per
  // medium found in those slots of the library records the export.
  int exportMediaBySlot(const char* slotList, const char* barcode, int libraryId, const char* location);

  // Deletes the COUNT media of RECORDS: their volumes, sides and rows (all
  // or none).  -1 when one of them has no row.
  int deleteMediaBulk(const MediaIdInfo* records, int count);
  int deleteMedia(int mediaId);

  // Moves the COUNT media of RECORDS into the spare media group SPAREGROUP
  // (MMSpareGroup of the media's library): the jobs they hold are deleted
  // (the archive chunks on their volumes), each job once into DELETED (the
  // caller's, freed by the caller), and the media count as in a media
  // group no more.  The flag is accepted as callers pass it (true).  -1
  // when the group does not exist or a medium has no row (nothing written).
  int moveMediaToSpareGroup(const MediaIdInfo* records, int count, int spareGroup, bool&,
                            std::list<MMDeletedJob*>& deleted);
  // Moves the COUNT spare media of RECORDS into the library LIBRARYID and
  // its spare group SPAREGROUP.  -1 when the group is not one of that
  // library or a medium has no row (nothing written).
  int migrateSpares(const MediaIdInfo* records, int count, int libraryId, int spareGroup);
  // Marks every volume of the COUNT media of RECORDS with STATUS.  -1 when a
  // medium has no row (nothing written).
  int markMediaStatus(const MediaIdInfo* records, int count, VolumeFlags status);
  // Sets the barcode (BARCODE, unless null) and the export location (the
  // location LOCATION names, unless null; empty: none) of MEDIAID.  -1 when
  // the medium has no row or the location names none (nothing written).
  int updateMediaInfo(int mediaId, const char* barcode, const char* location);

  // The ids of the volumes of MEDIAID (ascending) into VOLUMES (the
  // caller's, freed with deleteList) and their number into COUNT; VOLUMES
  // null when there is none.
  int getVolumeListForMedia(int mediaId, int*& volumes, int& count);
  static void deleteList(int*& volumes);

 private:
  int fail(const std::string& text, int code = -1);
  // Asks the hardware for OPERATION (ARGUMENTS and target LIBRARYID when
  // given; else the location and the media ids, target the first medium's
  // library) and records one MMExportRequest row per medium of MEDIA once
  // it accepted.
  int exportThroughHardware(const char* operation, const std::vector<int>& media, const char* location,
                            const std::vector<std::string>* arguments, int libraryId = 0);

  int m_mediaId = 0;
  std::string m_barcode;
};
