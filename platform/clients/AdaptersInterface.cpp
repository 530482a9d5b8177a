// AdaptersInterfaceDB: a client's platform row read through the APP_Platform
// binding.
#include "platform/clients/AdaptersInterface.h"

#include "Db/Tbl/APP_Platform.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"

// Reads one client's platform row from the database and hands back its install folder and time.
// The where clause picks the row by client and platform type, getOneRow fetches it, and both
// outputs are assigned only on kOk. kNoData is returned without a log entry, as an expected
// answer; other failures are logged and then returned.
int AdaptersInterfaceDB::getPlatformInfo(int clientId, int platformType, std::string& folder, long long& time,
                                         void*) {
  APP_Platform platform(nullptr);
  platform.setIsolationType(4);
  int code = platform.setWhere("clientId = %d AND platformType = %d", clientId, platformType);
  if (code == mm::db::kOk) code = getOneRow(&platform, false, -1, 0);
  if (code == mm::db::kOk) {
    folder = platform.getDataPtr()->install_dir;
    time = platform.getDataPtr()->refTime;
  } else if (code != mm::db::kNoData) {
    EvDebug().Error("AdaptersInterfaceDB::getPlatformInfo", "platform [%d] of client [%d]: %s", platformType,
                    clientId, platform.getErrorStr(code));
  }
  return code;
}
