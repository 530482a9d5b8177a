// evschedAlertDescribe: the alert text of a stored schedule.
#include "platform/jobs/evschedAlertDescribe.h"

#include "platform/audit/EvAlertEx.h"
#include "platform/jobs/EvScheduleMgr.h"

// Words the creation message from the manager's row id and description, and leaves the alert
// untouched whenever it returns -1.
int evschedAlertDescribe(EvScheduleMgr* manager, EvAlertEx& alert) {
  if (manager == nullptr) return -1;
  const long long id = manager->getId();
  if (id == 0) return -1;
  if (manager->description().empty()) {
    alert.fmtMsgString("Schedule [%lld] was created", id);
  } else {
    alert.fmtMsgString("Schedule [%lld] was created: %s", id, manager->description().c_str());
  }
  return 0;
}
