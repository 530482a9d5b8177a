// Entity name lookups and small library helpers that handlers of every area
// call for audit records, log lines and replies, and the type names of the
// media manager parameter handlers: each reads one row of one
// table through its binding, on no transaction of its own (so inside the
// thread's open transaction when there is one), and hands back one value or
// a fixed fallback text.  A read that fails (not a row that is missing)
// refuses the request's writes (mm::db::failWrites), so no record is kept
// that names something by the fallback; the type name lookups also answer
// it (null), so that their callers tell it from a type without a row.  The binding objects live on the
// stack, so they are destroyed when an exception passes through.
#include <cstdio>
#include <cstring>

#include "Db/Tbl/ArchGroupCopy.h"
#include "Db/Tbl/MMDrive.h"
#include "Db/Tbl/MMDriveType.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMLibraryType.h"
#include "Db/Tbl/MMMasterPool.h"
#include "Db/Tbl/MMMedia.h"
#include "Db/Tbl/MMMediaType.h"
#include "Db/Tbl/MMVolume.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_typeNames.h"
#include "platform/audit/EvGuiAudit.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMMasterDrivePool.h"

namespace {

// Reads the one row of BINDING that WHERE (with the 32-bit ID) selects.  A
// row that is not there gives the caller's fallback text; a read that fails
// gives it too, but then the request's writes may not be kept: a record made
// with the fallback would misname what it records.
template <class Binding>
int readRowById(Binding& binding, const char* where, unsigned long id) {
  int code = binding.setWhere(where, static_cast<int>(id));
  if (code == mm::db::kOk) code = getOneRow(&binding, false, -1, 0);
  if (code != mm::db::kOk && code != mm::db::kNoData)
    mm::db::failWrites(std::string("a name could not be read: ") + binding.getErrorStr(code));
  return code;
}

// The type name fields fit the type name buffer whole.
static_assert(sizeof(MMLibraryType_t::LibraryTypeName) <= kTypeNameBufferSize);
static_assert(sizeof(MMMediaType_t::MediaTypeName) <= kTypeNameBufferSize);
static_assert(sizeof(MMDriveType_t::DriveTypeName) == 17);

// BUFFER when CODE is a row or no row (the fallback written), null when the
// read failed.
char* typeNameResult(int code, char* buffer) {
  return code == mm::db::kOk || code == mm::db::kNoData ? buffer : nullptr;
}

}  // namespace

char* EvMediaMgr::getMediaBarcode(unsigned long mediaId, char* buffer) {
  MMMedia media(nullptr);
  if (readRowById(media, "MediaId = %d", mediaId) == mm::db::kOk) {
    std::memcpy(buffer, media.getDataPtr()->BarCode, sizeof media.getDataPtr()->BarCode);
  } else {
    std::snprintf(buffer, kMediaBarcodeSize, "Unknown Media Id [%lu]", mediaId);
  }
  return buffer;
}

long EvMediaMgr::getLibIDFromMediaID(unsigned long mediaId) {
  MMMedia media(nullptr);
  return readRowById(media, "MediaId = %d", mediaId) == mm::db::kOk ? media.getDataPtr()->LibraryId : 0;
}

char* EvMediaMgr::getDriveName(unsigned long driveId, char* buffer, unsigned long size) {
  if (buffer == nullptr || size == 0) return buffer;
  MMDrive drive(nullptr);
  if (readRowById(drive, "DriveId = %d", driveId) == mm::db::kOk) {
    mm::log::copyTextCut(drive.getDataPtr()->AliasName, buffer, size);
  } else {
    std::snprintf(buffer, size, "Unknown Drive Id [%lu]", driveId);
  }
  return buffer;
}

char* EvMediaMgr::getLibraryName(unsigned long libraryId, char* buffer) {
  MMLibrary library(nullptr);
  if (readRowById(library, "LibraryId = %d", libraryId) == mm::db::kOk) {
    std::memcpy(buffer, library.getDataPtr()->AliasName, sizeof library.getDataPtr()->AliasName);
  } else {
    std::snprintf(buffer, kLibraryNameSize, "Unknown Library Id [%lu]", libraryId);
  }
  return buffer;
}

bool EvMediaMgr::getVolIdByMediaSideName(const char* sideName, int& volumeId) {
  MMVolume volume(nullptr);
  int code = volume.setWhere("MediaSideId = (select MediaSideId from MMMediaSide where SideName = '%s')",
                             sideName != nullptr ? sideName : "");
  if (code == mm::db::kOk) code = getOneRow(&volume, false, -1, 0);
  if (code != mm::db::kOk) return false;
  volumeId = volume.getDataPtr()->VolumeId;
  return true;
}

bool EvMediaMgr::addBitmapAuditParams(EvGuiAudit& audit, int (*messages)[2], unsigned int oldValue,
                                      unsigned int newValue, unsigned int mask) {
  const unsigned int changed = (oldValue ^ newValue) & mask;
  for (int i = 0; i < 32; ++i) {
    const unsigned int bit = 1u << i;
    if ((changed & bit) == 0) continue;
    const int id = messages[i][(newValue & bit) != 0 ? 1 : 0];
    if (id == 0) continue;
    EvMessageContainer container;
    container.SetMessageID(id, true);
    audit.addGUIAuditParam(container, 0, 0, nullptr, nullptr);
  }
  return true;
}

bool EvMediaMgr::setMaxSwitchForLibrary(unsigned long libraryId, unsigned long maxSwitch) {
  MMMasterPool pool(nullptr);
  if (readRowById(pool, "LibraryId = %d", libraryId) != mm::db::kOk) return false;
  KVMMMasterDrivePool masterPool(pool.getDataPtr()->MasterPoolId, 1);
  return masterPool.setMaxSwitchForMasterDrivePool(static_cast<int>(maxSwitch)) == 0;
}

long EvMediaMgr::getArchGroupCopyInfo(unsigned long archGroupId, const char* copyName) {
  const char* name = copyName != nullptr ? copyName : "";
  ArchGroupCopy copy(nullptr);
  copy.setIsolationType(4);
  int code = copy.setWhere("archGroupId = %d AND name = '%s'", static_cast<int>(archGroupId), name);
  if (code == mm::db::kOk) code = getOneRow(&copy, false, -1, 0);
  if (code != mm::db::kOk) {
    EvDebug().Debug("EvMediaMgr::getArchGroupCopyInfo", "Error fetching row for copy [%s]: [%s]", name,
                    copy.getErrorStr(code));
    return 0;
  }
  return copy.getDataPtr()->id;
}

char* getLibraryTypeName(unsigned long libraryTypeId, char* buffer) {
  MMLibraryType type(nullptr);
  const int code = readRowById(type, "LibraryTypeId = %d", libraryTypeId);
  if (code == mm::db::kOk) {
    std::memcpy(buffer, type.getDataPtr()->LibraryTypeName, sizeof type.getDataPtr()->LibraryTypeName);
  } else {
    std::snprintf(buffer, kTypeNameBufferSize, "Unknown Library Type [%lu]", libraryTypeId);
  }
  return typeNameResult(code, buffer);
}

char* getMMS2MediaTypeName(unsigned long mediaTypeId, char* buffer) {
  MMMediaType type(nullptr);
  const int code = readRowById(type, "MediaTypeId = %d", mediaTypeId);
  if (code == mm::db::kOk) {
    std::memcpy(buffer, type.getDataPtr()->MediaTypeName, sizeof type.getDataPtr()->MediaTypeName);
  } else {
    std::snprintf(buffer, kTypeNameBufferSize, "Unknown Media Type [%lu]", mediaTypeId);
  }
  return typeNameResult(code, buffer);
}

char* getMMS2DriveTypeName(unsigned long driveTypeId, char* buffer) {
  MMDriveType type(nullptr);
  const int code = readRowById(type, "DriveTypeId = %d", driveTypeId);
  if (code == mm::db::kOk) {
    // Bytes 0 to 15 as a bounded copy writes them; byte 16 keeps the caller's NUL.
    const char* name = type.getDataPtr()->DriveTypeName;
    const size_t length = strnlen(name, 16);
    std::memcpy(buffer, name, length);
    std::memset(buffer + length, 0, 16 - length);
  } else {
    std::snprintf(buffer, kTypeNameBufferSize, "Unknown Drive Type [%lu]", driveTypeId);
  }
  return typeNameResult(code, buffer);
}
