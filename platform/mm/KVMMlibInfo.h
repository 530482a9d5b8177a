// KVMMlibInfo: the object of one library (a row of MMLibrary), for the
// changes handlers make to the library's recorded state and the operations
// they ask of its hardware.  The library is chosen with setLibraryId before
// each call.
//
// Results: 0 on success; -1 on failure, with the error kept for
// GetLastError (the database's code and text; a library without a row is
// "no row changed"; the hardware's answer).  Each change is one statement:
// on the thread's open transaction when there is one, else committed by
// itself.
//
// Hardware operations go through platform/effects (family LibraryHardware,
// target the library id), recorded with their arguments and answered from
// configuration; nothing answered is a failure.  Only the full scan may run
// inside a write transaction (an inventory: it changes nothing a rollback
// could contradict).
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include <string>
#include <vector>

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMSlotMap.h"

// What an identification of new media did: 1 when it found new media and
// acted on them.  Other values are the hardware's.
enum IdentifyMediaActions : int { kIdentifyNothing = 0, kIdentifyFound = 1 };

class KVMMlibInfo : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMlibInfo(int);

  void setLibraryId(int libraryId) { m_libraryId = libraryId; }
  int getLibraryId() const { return m_libraryId; }

  // Records that the library is no longer broken (clears LibraryBroken).
  int markLibraryFixed();
  // The library's option bits (MMLibrary.LibraryAttribute; 0x800000 chunk
  // read-only, 0x10000000 single-instance mode, 0x80000000 automatic data
  // paths); -1 when the library cannot be read (GetLastError tells).
  int getLibraryAttribute();

  // The library's type (MMLibrary.LibraryTypeId), read afresh: -1 when the
  // library cannot be read (GetLastError tells).
  int getLibraryTypeId();

  // Changes of the library's row: its enabled flag (LibraryEnabled) and
  // its alias name (bound; longer than 512 bytes: refused, nothing
  // written).  0, or -1 (GetLastError tells; no row is "no row changed").
  int enableLibrary();
  int disableLibrary();
  int setAliasName(const char* aliasName);

  // The library's properties, each one statement on its row (0, or -1 with
  // GetLastError; a library without a row is "no row changed").
  //
  // Option bits (LibraryAttribute): each setter sets or clears its bit.
  //   setLibraryAutoClean 0x1            setLibraryAutoDiscover 0x8
  //   setLibraryIgnoreReadOMLError 0x10  setLibraryOverWriteWrongDomion 0x20
  //   setLibraryAutoStuckTapeRecovery 0x40  setLibraryMarkExportMediaFull 0x80
  //   setLibraryMarkStuckMediaFull 0x100  setLibraryMarkDriveOfflineOnExceedThresholds 0x400
  //   setLibraryUseDriveWhenNeedsCleaning 0x800  setLibraryUnMountOnUnloadFailure,
  //   setCheckCleaningMediaLoaded 0x1000  setLibraryDriveNeedsCleanOnExeedingThreshold 0x2000
  //   setUseExportableMedia 0x8000  setCheckForCleaningMediaLoaded 0x10000
  //   setCheckDriveSerialNumber 0x20000  setMarkMediaAppendable 0x40000
  //   setCheckTapeAlerts 0x80000  setShowPopupOnGui 0x200000  setChunkReadOnly 0x800000
  //   setUseScsiReserve 0x1000000  setDriveNeedsCleaningOnCRC 0x2000000
  //   setSingleInstanceMode 0x10000000  setAutoCreateStoragePolicy 0x20000000
  //   setLibraryReadRetry 0x40000000 (and ReadRetryIntervalInSec,
  //   ReadRetryAttempts)  setAutoAddDatapath 0x80000000
  // The auto-discover value goes to the library's entity property
  // "AutoDiscoverValue" (kept only while the bit is set).
  int setLibraryAutoClean(bool on);
  int setLibraryAutoDiscover(bool on, int value);
  int setLibraryIgnoreReadOMLError(bool on);
  int setLibraryOverWriteWrongDomion(bool on);
  int setLibraryAutoStuckTapeRecovery(bool on);
  int setLibraryMarkExportMediaFull(bool on);
  int setLibraryMarkStuckMediaFull(bool on);
  int setLibraryMarkDriveOfflineOnExceedThresholds(bool on);
  int setLibraryUseDriveWhenNeedsCleaning(bool on);
  int setLibraryUnMountOnUnloadFailure(bool on);
  int setCheckCleaningMediaLoaded(bool on);
  int setLibraryDriveNeedsCleanOnExeedingThreshold(bool on);
  int setUseExportableMedia(bool on);
  int setCheckForCleaningMediaLoaded(bool on);
  int setCheckDriveSerialNumber(bool on);
  int setMarkMediaAppendable(bool on);
  int setCheckTapeAlerts(bool on);
  int setShowPopupOnGui(bool on);
  int setChunkReadOnly(bool on);
  int setUseScsiReserve(bool on);
  int setDriveNeedsCleaningOnCRC(bool on);
  int setSingleInstanceMode(bool on);
  int setAutoCreateStoragePolicy(bool on);
  int setLibraryReadRetry(bool on, int intervalSeconds, int attempts);
  int setAutoAddDatapath(bool on);
  // Settings of their own columns: the configuration string (ConfigParams,
  // at most 256 bytes: longer is refused), the test-unit-ready interval,
  // the periods of the stand-alone media check (StdAlnChkIntervalInSec: 0
  // when off), of appendable media (UseWithinDaysInSec), of drive cleaning
  // (DriveCleanIntervalInSec), of overwriting stand-alone media
  // (StdAlnMedRetentionTime: 0 when off), the low watermark (LowWaterMarkMB).
  // changeMountUnmountTimeouts leaves a value of -1 as it is
  // (MountTimeoutSec, UnmountTimeoutSec, CacheMountPeriodInSec).
  int setConfigParam(const char* configuration);
  int setTURIntervalInSec(int seconds);
  int setLibraryCheckStdAlnMedia(bool on, int seconds);
  int setLibraryMediaAppendable(bool on, int seconds);
  int setLibraryDriveCleanDriveInterval(int seconds);
  int setLibraryOverWriteStdAlnMedia(bool on, int seconds);
  int changeMountUnmountTimeouts(int mountSeconds, int unmountSeconds, int cacheMountPeriodSeconds);
  int getLowWatermark();
  int setLowWatermark(int value);
  // Whether stand-alone media are ejected: the library's entity property
  // "EjectStandAloneMedia" ("1" or "0").
  int setEjectStandAloneMedia(bool on);
  // The default spare group is the library's group of type 2.  The change
  // makes SPAREGROUPID (a group of this library; another is "no row
  // changed") that group, and the library's former default groups scratch
  // groups (type 0x22), in one statement.
  int changeDefaultSpareGroup(int spareGroupId);
  // The name of the default spare group; "" when there is none or it
  // cannot be read, which GetErrorCode tells apart (0: none; the read's
  // code: it failed).
  std::string getDefaultSpareGrpName();

  // Reads of the library's row.  A library without a row (or one that
  // cannot be read) counts as broken, disabled, not ready and with an empty
  // alias name; GetErrorCode tells a read that failed (its code, with its
  // text) from a library without a row (0).
  // The number of empty storage slots in the library's bays.
  int getNumFreeSlots();
  bool getBroken();
  bool getEnabled();
  // The library is in service (its soft state is above 0).
  bool getLibraryHardState();
  // The alias name; the argument is accepted as callers pass it (null).
  // Valid until the next call on this object.
  const char* getLibAliasName(const char*);
  // The host name of the library: the client of its first library
  // controller (APP_Client.name) into HOST; -1 with HOST empty when it has
  // none or it cannot be read.
  int getHost(std::string& host);

  // Marks the media of the library that BARCODES name as scratch: every
  // volume of each gets the spare status (VolumeFlags 5).  -1 when a
  // barcode names no medium of the library (nothing written).
  int setScratch(const std::vector<std::string>& barcodes);

  // Hardware operations (arguments recorded in this order):
  //   importMedia(first, second)   the two import texts ("" for null)
  //   identifyNewMedia(type, action, spareGroup, count)  media type, spare
  //     group, count; an answer whose output is "COUNT ACTION" sets both
  //     (COUNT alone keeps ACTION 0; no output keeps COUNT, ACTION 0)
  //   doFullScan(), resetLibrary()
  //   migrateMagneticLibrary(mediaAgent)   the media agent id
  //   identifyNewMediaBySlotId(type, spareGroup, slots)   media type, spare
  //     group, the number of slots, then each slot id
  //   preFetchTapes(barcodes)   each barcode; one that is empty or holds a
  //     quote or a control character is refused before anything is sent
  //     (kErrInvalidArgument)
  int importMedia(const char* first, const char* second);
  int identifyNewMedia(int mediaType, IdentifyMediaActions& action, int spareGroup, int& count);
  int doFullScan();
  int resetLibrary();
  int migrateMagneticLibrary(int mediaAgentId);
  int identifyNewMediaBySlotId(int mediaType, int spareGroup, const std::vector<int>& slotIds);
  int preFetchTapes(const std::vector<std::string>& barcodes);
  // The library's new media, one entry per slot, in the order the library
  // answers ("getNewMediaSlotMap", a hardware read: each line of the
  // answer is a slot id, blanks and the barcode).  MAP is replaced; on
  // failure (an answer line that is no slot id, or a barcode that does not
  // fit its field) it is left empty.
  int getNewMediaSlotMap(std::vector<MMSlotMap>& map);

  // The media manager error code of a text refused before it was sent, or
  // an answer that cannot be read.
  static constexpr int kErrInvalidArgument = 4;

 private:
  // Sets (ON) or clears the option bits MASK: 0 or -1.
  int setOptionBit(unsigned int mask, bool on);
  // Writes the library's entity property NAME: 0 or -1.
  int setProperty(const char* name, const std::string& value);
  // Reads the library's row into the fields below: false without one, or
  // when the read failed (kept as the last error; no row is no error).
  bool readState();

  int m_libraryId = 0;
  int m_broken = 1;
  int m_enabled = 0;
  int m_softState = 0;
  std::string m_aliasName;
};
