// commitScheduledExport (RequestScheduledExport.h), shared by the media
// control and the spare group control, whose scheduled exports end alike.
#include "gui_server/RequestScheduledExport.h"

#include "platform/db/DBtran.h"
#include "platform/jobs/EvScheduleMgr.h"
#include "platform/log/EvDebug.h"

namespace mm::request {

bool commitScheduledExport(EvDebug& log, EvScheduleMgr* schedule, DBtran& tran) {
  if (!commitScheduledEvent(schedule)) {
    log.error("%s", "Could not commit schedule");
    return false;
  }
  if (const int code = tran.commitTran(false); code != 0) {
    log.error("Error committing transaction[%s]. Media Export not scheduled", tran.getErrorStr(code));
    return false;
  }
  return true;
}

}  // namespace mm::request
