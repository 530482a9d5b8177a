// The tape rotation view (0x01000bc3): the standalone tape drives with the
// medium each holds and whether it can be rotated, the tape libraries with
// their spare media counts and the disk libraries with their sizes, read in
// that order in one answer.  The first list that cannot be read ends the
// request with KVGui::GenericResp -1 and the database's own text; the lists
// built so far are dropped.  Nothing is written.
#include <cstdint>
#include <optional>
#include <string>

#include "Db/Cursor/MMS2GetLibListForEZTapeRotate.h"
#include "Db/Cursor/MMS2GetMagLibListForEzOperation.h"
#include "Db/Proc/MMS2GetStdAlnDrivesListForEZTapeRotate.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/msg/MessageClasses.h"

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetStdAlnDrivesForEZTapeRotate";

constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
constexpr unsigned long kMsgRequestNotRead = 0x23000452;

// The three reads take this input and read without locks.
constexpr int kReadInput = 2;
constexpr int kIsolation = 4;

constexpr int kMediumCanBeRotated = 0x4000000;
constexpr int64_t kBytesPerMegabyteUnit = 1024;

}  // namespace

// Whether the medium in a standalone drive can be rotated: -1 for a medium
// the system does not know, else the rules in order.
static int rotationState(const MMS2GetStdAlnDrivesListForEZTapeRotate_t& d) {
  if (d.o_MediaId == 0 && d.o_DriveOccupied == 1) return -1;
  if (d.o_MediaFlags != 1 || d.o_VolumeFlags == 0 || d.o_VolumeFlags == 2 || d.o_VolumeFlags == 4) return 1;
  if ((d.o_MediaAttributes & kMediumCanBeRotated) == 0) return 0;
  if (d.o_VolumeFlags == 1 || d.o_VolumeFlags == 7) return 0;
  return 1;
}

// Fills ANSWER's three lists; the database's text of the first read that
// fails, or nothing.
static std::optional<std::string> readRotationLists(EvDebug& log, KVGui::EZTapeRotateGetStandaloneDrivesResp& answer) {
  MMS2GetStdAlnDrivesListForEZTapeRotate drives(nullptr);
  drives.setIsolationType(kIsolation);
  drives.setValues(kReadInput);
  bool anyDrive = false;
  int libraryId = 0;
  int libraryAttribute = 0;
  int libraryTypeId = 0;
  int read = mm::request::eachRow(drives, [&](const MMS2GetStdAlnDrivesListForEZTapeRotate_t& d) {
    KVGui::EZTapeRotateStandaloneDrive drive;
    drive.setInt(1, d.o_DriveId);
    drive.setInt(10, d.o_MediaId);
    drive.setInt(11, rotationState(d));
    drive.setText(2, d.o_AliasName);
    drive.setText(6, d.o_BarCode);
    answer.list(4)->append(drive);
    anyDrive = true;
    libraryId = d.o_LibraryId;
    libraryAttribute = d.o_LibraryAttribute;
    libraryTypeId = d.o_LibraryTypeId;
  });
  if (anyDrive) {
    answer.setInt(1, libraryId);
    answer.setInt(2, libraryAttribute);
    answer.setInt(3, libraryTypeId);
  }
  if (read != mm::db::kNoData) {
    const std::string error = drives.getErrorStr(read);
    log.error("Error retrieving drive list, error = %s", error.c_str());
    return error;
  }

  MMS2GetLibListForEZTapeRotate libraries(nullptr);
  libraries.setIsolationType(kIsolation);
  libraries.setValues(kReadInput);
  read = mm::request::eachRow(libraries, [&](const MMS2GetLibListForEZTapeRotate_t& l) {
    KVGui::EZTapeRotateRegularLibrary library;
    library.setInt(1, l.o_libraryId);
    library.setInt(2, l.o_libraryAttribute);
    library.setInt(3, l.o_libraryTypeId);
    library.setInt(4, l.o_numSpares);
    library.setInt(5, l.o_numSpares >= l.o_DefSGlowWaterMark ? 1 : 0);
    library.setInt(6, l.o_numTotalSlots);
    library.setInt(7, l.o_DriveCount);
    library.setInt(8, l.o_numTapes);
    library.setInt(9, l.o_DefSGlowWaterMark);
    library.setText(10, l.o_libraryName);
    library.setText(14, l.o_description != nullptr ? l.o_description : "");
    answer.list(5)->append(library);
  });
  if (read != mm::db::kNoData) {
    const std::string error = libraries.getErrorStr(read);
    log.error("Error retrieving library list, error = %s", error.c_str());
    return error;
  }

  MMS2GetMagLibListForEzOperation disks(nullptr);
  disks.setIsolationType(kIsolation);
  disks.setValues(kReadInput);
  read = mm::request::eachRow(disks, [&](const MMS2GetMagLibListForEzOperation_t& m) {
    KVGui::EZTapeRotateMagneticLibrary disk;
    disk.setInt(1, m.o_libraryId);
    disk.setInt(6, m.o_isTavrido);
    disk.setInt(7, int64_t{m.o_totalCapacityMB} * kBytesPerMegabyteUnit);
    disk.setInt(8, int64_t{m.o_freeSpaceLeftMB} * kBytesPerMegabyteUnit);
    disk.setInt(9, int64_t{m.o_lowWaterMarkMB} * kBytesPerMegabyteUnit);
    disk.setText(2, m.o_mountPathName);
    answer.list(6)->append(disk);
  });
  if (read != mm::db::kNoData) {
    const std::string error = disks.getErrorStr(read);
    log.error("Error retrieving magnetic library list, error = %s", error.c_str());
    return error;
  }
  return std::nullopt;
}

long EvMediaMgr::onMsgGetStdAlnDrivesForEZTapeRotate(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  KVGui::EZTapeRotateGetStandaloneDrivesReq request;
  KVGui::EZTapeRotateGetStandaloneDrivesResp answer;
  KVGui::GenericResp failure;
  failure.setInt(1, 0);
  auto fail = [&](const std::string& why) {
    failure.setInt(1, -1);
    failure.setText(2, why);
  };

  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return from VLMessageBase::Initialize.", code);
    fail(MyLocalText(responder.text(kMsgFrameworkNotStarted)));
  } else if (const int unread = request.unserialize(text); unread != 0) {
    log.error("Error [%d] return from KVGui::EZTapeRotateGetStandaloneDrivesReq::unserialize.", unread);
    fail(MyLocalText(responder.text(kMsgRequestNotRead)));
  } else if (const std::optional<std::string> error = readRotationLists(log, answer)) {
    fail(*error);
  }

  if (failure.getInt(1) != 0)
    responder.answerSerialized(failure, text, true);
  else
    responder.answerSerialized(answer, text);
  return 1;
}
