// Native body of the procedure AppGetFSAppTypeByClientId: the application type
// of the file system agent a client can have, decided by the type of its
// operating system (simOperatingSystem.OSType).  Its result code carries the
// answer where no row can: 4 says the client's operating system allows no
// file system agent, which a SQL body could only say as a row.
#include <cstdint>

#include "platform/db/NativeBody.h"

namespace {

constexpr int64_t kWindowsOs = 1;
constexpr int64_t kUnixOs = 2;
constexpr int64_t kWindowsFileSystem = 33;
constexpr int64_t kUnixFileSystem = 29;
// The result code of a client whose operating system has no file system agent.
constexpr int kNoFileSystemAgent = 4;

}  // namespace

// One row and 0 for a client of a Windows or Unix operating system; 4 for any
// other client, one of an unknown operating system included; 100 for an
// unknown client.  Inputs 2 to 4 take no part.
MM_NATIVE_READ_BODY(AppGetFSAppTypeByClientId) {
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main,
                                        "SELECT COALESCE(os.OSType, 0) FROM APP_Client c "
                                        "LEFT JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId "
                                        "WHERE c.id = ?1",
                                        {call.inputs.at(0)});
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return mm::db::kNoData;
  const int64_t osType = mm::db::asInt(r.rows[0][0]);
  if (osType != kWindowsOs && osType != kUnixOs) {
    call.error = "the client's operating system allows no file system agent";
    return kNoFileSystemAgent;
  }
  call.rows.push_back({osType == kWindowsOs ? kWindowsFileSystem : kUnixFileSystem});
  return mm::db::kOk;
}
