// KVMMreserveMount: mounts, unmounts and reservations of media in drives
// (unloading, cleaning, label reads, stamping).  Members are added by the
// handlers that call them.  Every operation asks the drive hardware through
// platform/effects (family LibraryHardware: recorded with the drive, host
// and barcode it names, answered from configuration, "not reachable" when
// nothing answers); nothing here pretends that a medium moved.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError (the hardware's answer, or code 4, "Invalid argument.", for a
// barcode refused before it was sent).
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include <string>

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MountAndSearchRecords.h"

// How a mount or unmount is made; the callers here pass 0.
enum MountFlags : int {};

class KVMMreserveMount : public KVMMbase {
 public:
  // The media manager error code of a text refused before it was sent.
  static constexpr int kErrInvalidArgument = 4;

  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMreserveMount(int) {}

  // The locale (a request's) whose texts the later calls ask for: it goes
  // with the label read and the stamping, which answer texts.
  void setLocaleId(int localeId) { m_localeId = localeId; }

  // Unloads the medium in drive DRIVEID ("physicalUnmountFromDrive", target
  // and argument the drive id).
  int physicalUnmountFromDrive(int driveId, MountFlags flags);
  // Cleans drive DRIVEID from media agent HOST ("autoCleanDrive", target
  // the host, arguments the host and the drive id).
  int autoCleanDrive(const char* host, int driveId, MountFlags flags);
  // Reads the on-media label of the medium in drive DRIVEID ("readOML",
  // target the drive id, arguments the drive id and the locale); on success
  // the hardware's answer is the label's verify text (getVerifyString).
  int readOML(int driveId);
  // The verify text of the last label read ("" before one succeeded).
  const char* getVerifyString() const { return m_verify.c_str(); }
  // Stamps the medium BARCODE in drive DRIVEID ("stampMedia", target the
  // drive id, arguments the barcode, the drive id and the locale).  A
  // barcode that is empty or holds a quote or a control character is
  // refused before anything is sent.
  int stampMedia(const char* barcode, int driveId);
  // Mounts the blind media of library PARAMS.libraryId one after the other
  // and searches them for the medium PARAMS.barcode
  // ("mountAndSearchBlindMedia", target the library id, arguments the
  // record's fields in order); on success the hardware's answer goes to
  // RESPONSE.text (cut to fit).  A barcode refused as stampMedia refuses
  // one is not sent.
  int mountAndSearchBlindMedia(const MountAndSearchParams& params, MountAndSearchResp& response);
  // Mounts volume VOLUMEID in drive DRIVEID of drive pool DRIVEPOOLID
  // ("mountVolInDrive", target the drive id, arguments the mount text, the
  // volume, drive and drive pool ids and FLAGS).  A mount text with a
  // control character is refused before it is sent.
  int mountVolInDrive(const char* mountText, int volumeId, int driveId, int drivePoolId, int flags);

 private:
  int m_localeId = 0;
  std::string m_verify;
};
