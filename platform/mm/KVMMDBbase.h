// KVMMDBbase: the base of the media manager database interface classes
// (KVMMDB*): their last error (MMS2BaseError) and the look-ups and display
// texts they share.
//
// Texts: each look-up writes the text of a code in a locale (the top 16 bits
// of a request's sequence number), "" for code 0 and for codes it does not
// know; where it has an int& it also gives the message id of the text (0
// when none).  The codes and their catalogue entries: platform/log/ReasonTexts.h.
//
// Thread-safety: an object belongs to one thread; the text look-ups read
// constant data only; the media type look-ups read through the calling
// thread's connection.
#pragma once

#include <string>

#include "platform/mmdb/MMS2BaseError.h"

// A media agent offline reason code (MMHost.OfflineReason).
enum HostOfflineReasons : int {};
// A volume (media side) state (MMVolume.VolumeFlags): 1 active, 2 full,
// 3 aged, 4 bad, 5 spare, 7 appendable.
enum VolumeFlags : int {};

class KVMMDBbase : public MMS2BaseError {
 public:
  KVMMDBbase() = default;
  ~KVMMDBbase() override = default;
  KVMMDBbase(const KVMMDBbase&) = delete;
  KVMMDBbase& operator=(const KVMMDBbase&) = delete;

  // The message ids of the display name and of the description of the
  // media manager parameter NAME ("MMS2_CONFIG_<X>"): the string catalogue
  // entries "MMS2_CONFIG_STRING_<X>_PROPNAME" and "..._DETAILS".  0 with
  // both ids set when the catalogue holds both; otherwise 1 and the ids
  // left as they were.
  static int getConfigPropertyNameAndDescriptionEvEventCodes(const char* name, int& nameTextId,
                                                             int& descriptionTextId);

  // The id of the media type named NAME (MMMediaType.MediaTypeName, compared
  // without regard to case; the name is bound, never spliced); 0 when no
  // type has that name or the table cannot be read (logged).
  static int convertMedTypeString(const char* name);
  // The name of the media type MEDIATYPEID (MMMediaType.MediaTypeName); ""
  // when no type has the id or the table cannot be read (logged).
  static std::string getMediaTypeString(int mediaTypeId);

  static int getLibraryStatusReasonString(int reason, std::string& text, int& messageId, int locale);
  static int getMountPathOfflineString(MountPathOfflineReason reason, std::string& text, int& messageId, int locale);
  static int getMediaAgentOfflineString(HostOfflineReasons reason, std::string& text, int& messageId, int locale);
  static int getIndexCacheOfflineString(int reason, std::string& text, int locale);
  static int getIndexAccessPathOfflineString(int reason, std::string& text, int locale);
  static int getDriveOperationPhaseString(int phase, std::string& text, int locale);
  // The drive offline reason REASON (MMDrive.OfflineReason); MESSAGEID as
  // for the others.
  static int getDriveOfflineString(int reason, std::string& text, int& messageId, int locale);
  // The state of a volume; "" for 0, 6 and unknown codes.
  static std::string getVolumeStatusString(VolumeFlags code, int locale);
  // The status of a medium (MMMedia.MediaFlags): 1 good, 2 bad, 3
  // deprecated; "" for any other value.
  static std::string getMediaFlagString(int flags, int locale);
  // The display text of a media export phase (MMExportRequest.ExportPhase;
  // "" for 0 and unknown phases) in LOCALE; returns 0.
  static int getMediaExportString(int phase, std::string& text, int locale);
  // The status text of a medium from its display attributes (the attribute
  // word of the media lists, MMMediaDisplayAttributes): bad (0x20),
  // deprecated (0x40), a cleaning medium (0x200), else the first side's
  // volume state (active 0x80, full 0x100, aged 0x1000, bad 0x800,
  // appendable 0x200000), else spare.  Returns 0.
  static int getMediaStatusStringFromGUIAttributes(long long attributes, std::string& text, int locale);
  // Why a medium has its status (MMMedia.MediaStatusReason).
  static int getMediaStatusReasonString(int reason, std::string& text, int& messageId, int locale);
  // Why a volume was marked full (MMVolume.VolumeFullReason).  The job that
  // filled it and the time are accepted as callers pass them; the text is
  // the reason's alone.
  static int getVolumeFullReasonString(int reason, std::string& text, long long jobId, long long time, int locale);
  // The name of the recording format RECORDINGFORMATID (MMRecordingFormats)
  // and of the drive type DRIVETYPEID (MMDriveType.DriveTypeName); "" when
  // there is none or it cannot be read (logged).
  static std::string getRecordingFormatString(int recordingFormatId);
  static std::string getDriveTypeString(int driveTypeId);
  // The display text of the drive pool type TYPE (MMDrivePool.DrivePoolType:
  // 1 regular, 2 SAN, 3 NAS, 4 fastrax, 5 magnetic; any other value the
  // invalid type's text) in LOCALE; returns 0.
  static int getDrivePoolString(int type, std::string& text, int locale);
};
