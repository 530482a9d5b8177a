// What the files of the global storage pools area
// (EvMediaMgr_GlobalStoragePools*.cpp) share: the three readers that fill
// the parts of a global storage pool's answer.  Each reads through its
// procedures on no transaction, logs its own failures and returns false on
// one; what it appended before a failure stays, and the caller drops the
// whole answer.  The ids are 32-bit ids carried in wider integers (the
// callers have checked that they fit); the locale is the request's.
//
// Thread-safety: reentrant; each call belongs to the request's thread.
#pragma once

#include <cstdint>
#include <optional>

class EvDebug;
class MessageList;
class VLMessageBase;
namespace EVGui {
class MMLibraryAndDevicePathInfo;
}
namespace mm::request {
class XmlViewFrame;
}

// Fills RECORD with one device path record (EVGui::MMDevicePathInfo, field
// 3) per device controller of storage pool POOLID's storage that user
// USERID may see, each with the drive pool limit of its media agent, and
// the library and mount path of the last row (fields 1 and 2; id 0 and ""
// without rows).  A controller's user name is sent without its proxy
// password.  False (logged under "SetLibraryDeviceInfo") when the device
// rows or a drive pool cannot be read.  LOCALE is not used.
bool SetLibraryDeviceInfo(EVGui::MMLibraryAndDevicePathInfo& record, uint64_t poolId, uint64_t userId,
                          uint64_t locale);

// Appends to LIBRARIES one EVGui::LibraryDetails per library of pool POOLID
// that user USERID may see, with the controller or mount path details of
// its type and its state texts in LOCALE.  False (logged under
// "SetLibraryListWithDetails") when the library rows cannot be read; a
// library's own controller or mount path rows that cannot be read leave its
// record with what was read.
bool SetLibraryListWithDetails(MessageList& libraries, uint64_t poolId, uint64_t userId, uint64_t locale);

// Appends to ENGINES one EVGui::DDBEngines per deduplication engine row of
// storage policy POOLID that user USERID may see (rows of other policies
// skipped); FLAG becomes false.  False (a debug line) when the rows cannot
// be read.  LOCALE is not used.
bool SetDDBEngines(MessageList& engines, bool& flag, uint64_t poolId, uint64_t userId, uint64_t locale);

namespace mm::globalpools {

// The pool id of a request's storage pool reference ENTITY (its field 0; 0
// without ENTITY), or nothing when it does not fit a 32-bit id: then one
// error line on LOG and the refusal 0x23000730 gathered in FRAME.
std::optional<int> requestedPoolId(const VLMessageBase* entity, EvDebug& log, mm::request::XmlViewFrame& frame);

}  // namespace mm::globalpools
