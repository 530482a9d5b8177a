// KVMMlcpInfo: library controller operations through platform/effects, and
// the enabled state they leave in MMLibraryController.
#include "platform/mm/KVMMlcpInfo.h"

#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"

// Turns each controller operation into a hardware request whose ids travel as text. Switching and
// resetting end there. Enabling or disabling goes on to the database, but only after the request
// returned 0, so a failed request leaves the controller's row as it was.
KVMMlcpInfo::KVMMlcpInfo(int) {}

int KVMMlcpInfo::setLcpEnabled(int enabled, int libraryControllerId) {
  // Any non-zero value, such as 7 or -1, becomes 1, so the hardware and the row are given the same
  // state.
  const int state = enabled != 0 ? 1 : 0;
  const std::string id = std::to_string(libraryControllerId);
  if (requestLibraryHardware("setLcpEnabled", id, {id, std::to_string(state)}) != 0) return -1;
  const auto result = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMLibraryController SET LibraryControllerEnabled = :state WHERE LibraryControllerId = :id",
      {static_cast<int64_t>(state), static_cast<int64_t>(libraryControllerId)});
  if (result.code == mm::db::kOk) return 0;
  if (result.code == mm::db::kNoData) {
    setLastError(mm::db::kErrNoRowChanged, "library controller [" + id + "]: no row changed");
  } else {
    setLastError(result.code, result.error);
  }
  return -1;
}

int KVMMlcpInfo::switchControl(int fromId, int toId) {
  // The controller that gives up control is the request's target.
  return requestLibraryHardware("switchControl", std::to_string(fromId),
                                {std::to_string(fromId), std::to_string(toId)});
}

int KVMMlcpInfo::resetController(int libraryControllerId) {
  const std::string id = std::to_string(libraryControllerId);
  return requestLibraryHardware("resetController", id, {id});
}
