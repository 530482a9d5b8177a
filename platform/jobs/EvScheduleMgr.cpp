// EvScheduleMgr: a schedule held until an operation stores it.
#include "platform/jobs/EvScheduleMgr.h"

#include "platform/log/EvDebug.h"

EvScheduleMgr::EvScheduleMgr(int, DBtran* transaction) : m_transaction(transaction) {}

EvScheduleMgr* scheduleViewSetItem(MessageInfo*, int, ScheduleViewSetItem* item, EvScheduleMgr* manager,
                                   EvAlertEx&) {
  if (manager == nullptr) {
    EvDebug().Error("scheduleViewSetItem", "%s", "no schedule manager to hand the schedule to");
    return nullptr;
  }
  manager->setItem(*item);
  return manager;
}
