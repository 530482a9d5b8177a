// Mounts of the media control request: mount the blind media of a library
// and search them for a barcode (76), and mount a volume in a drive (114).
//
// Both ask the drive hardware (platform/effects), so neither runs while a
// transaction is open on the thread (a scheduled request): each is refused
// before its call.  The barcode of a mount and search goes into a field of
// 32 bytes: a longer text is refused, never cut.  A mount asks about the
// volume (by its medium), the drive and the drive pool it names: each must
// belong to a library whose right passed.
#include <string>

#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/mm/KVMMreserveMount.h"

namespace mm::mediacontrol {
namespace {

constexpr unsigned long kMsgNoVolume = 0x23000316;     // the side name
constexpr unsigned long kMsgBarcodeTooLong = 0x2300070c;  // the text, the most characters
constexpr int kEntityLibrary = 9;
constexpr int kAuditMountAndSearch = 0x5400003d;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamSlotNames = 0x55000006;
constexpr unsigned int kExportLocationText = 4118;
constexpr unsigned int kMountText = 2058;
constexpr unsigned int kMediaSide = 8221;
constexpr unsigned int kDrive = 2240;
constexpr unsigned int kDrivePool = 8061;
constexpr int kMountFlags = 2;

using Target = LibraryAccessScope::Target;

}  // namespace

Step Request::mountAndSearch() {
  const int libraryId = state_.libraryId;
  if (!state_.given(kExportLocationText) || !state_.libraryGiven || libraryId == 0) return Step::Next;
  const std::string barcode = state_.textAt(kExportLocationText);
  MountAndSearchParams params;
  if (barcode.size() >= sizeof params.barcode) {
    const unsigned long most = sizeof params.barcode - 1;
    responder_.log().error("%s", mm::request::locText(kMsgBarcodeTooLong, 0, barcode, most).c_str());
    return answer(0, text(kMsgBarcodeTooLong, barcode, most));
  }
  if (Step step = admit(Target::Library, libraryId); step != Step::Next) return step;
  if (Step step = callsOutside("mount and search a blind medium"); step != Step::Next) return step;
  barcode.copy(params.barcode, barcode.size());
  params.libraryId = libraryId;
  params.search = true;
  params.localeId = static_cast<int>(who().locale);
  MountAndSearchResp response;
  KVMMreserveMount mounts(1);
  if (mounts.mountAndSearchBlindMedia(params, response) != 0) return failPlatform(mounts);
  mm::request::AuditRecord(kEntityLibrary, libraryId, kAuditMountAndSearch, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamSlotNames, barcode)
      .write();
  return Step::Next;
}

Step Request::mountVolume() {
  for (unsigned int type : {kMountText, kMediaSide, kDrive, kDrivePool})
    if (!state_.given(type)) return Step::Next;
  const std::string side = state_.textAt(kMediaSide, 4);
  int volumeId = 0;
  if (!EvMediaMgr::getVolIdByMediaSideName(side.c_str(), volumeId)) {
    responder_.log().error("Failed to get the VolumeId for the Media Side %s", side.c_str());
    return answer(0, text(kMsgNoVolume, side));
  }
  const int driveId = state_.word(kDrive);
  const int drivePoolId = state_.word(kDrivePool);
  if (Step step = admit(Target::Volume, volumeId); step != Step::Next) return step;
  if (Step step = admit(Target::Drive, driveId); step != Step::Next) return step;
  if (Step step = admit(Target::DrivePool, drivePoolId); step != Step::Next) return step;
  if (Step step = callsOutside("mount a volume in a drive"); step != Step::Next) return step;
  const std::string mountText = state_.textAt(kMountText);
  KVMMreserveMount mounts(1);
  if (mounts.mountVolInDrive(mountText.c_str(), volumeId, driveId, drivePoolId, kMountFlags) != 0)
    return failPlatform(mounts);
  return Step::Next;
}

}  // namespace mm::mediacontrol
