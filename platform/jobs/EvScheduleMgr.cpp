// EvScheduleMgr: a schedule row inserted when its id is first asked for,
// updated by SMupdate and completed with its task by commitScheduledEvent.
#include "platform/jobs/EvScheduleMgr.h"

#include <atomic>
#include <ctime>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

namespace {

std::atomic<mm::jobs::ScheduleService> g_standIn{nullptr};

}  // namespace

EvScheduleMgr::EvScheduleMgr(int, DBtran* transaction) : m_transaction(transaction) {}

long long EvScheduleMgr::getId() {
  if (m_id > 0) return m_id;
  const mm::jobs::ScheduleStatement insert =
      mm::jobs::insertSchedule(0, 0, 0, 0, m_content, static_cast<long long>(std::time(nullptr)));
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, insert.sql, insert.params);
  if (r.code != mm::db::kOk) {
    EvDebug().Error("EvScheduleMgr::getId", "the schedule could not be stored: %s", r.error.c_str());
    return 0;
  }
  m_id = r.lastInsertId;
  return m_id;
}

int EvScheduleMgr::SMupdate() {
  if (getId() == 0) return mm::db::kErrStatement;
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main, "UPDATE Schedules SET arguments = ?2, description = ?3 WHERE id = ?1",
      {int64_t{m_id}, mm::jobs::scheduleArguments(m_content, m_taskId), m_content.description});
  if (r.code == mm::db::kOk) return 0;
  const int code = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code;
  EvDebug().Error("EvScheduleMgr::SMupdate", "schedule [%lld] not updated: %s", m_id,
                  r.code == mm::db::kNoData ? "it has no row" : r.error.c_str());
  return code;
}

EvScheduleMgr* scheduleViewSetItem(MessageInfo* context, int second, ScheduleViewSetItem* item,
                                   EvScheduleMgr* manager, EvAlertEx& alert) {
  if (mm::jobs::ScheduleService standIn = g_standIn.load()) return standIn(context, second, item, manager, alert);
  if (manager == nullptr) {
    EvDebug().Error("scheduleViewSetItem", "%s", "no schedule manager to hand the schedule to");
    return nullptr;
  }
  manager->setItem(*item);
  return manager;
}

EvScheduleMgr* createScheduledEvent(EvScheduleMgr* manager, int, int, int, int, int, bool,
                                    ScheduleViewSetItem* record, int& code) {
  if (manager == nullptr || record == nullptr) {
    EvDebug().Error("createScheduledEvent", "%s", manager ? "no schedule record" : "no schedule manager");
    code = mm::db::kErrRefused;
    return nullptr;
  }
  record->word[1] = 1;
  manager->setItem(*record);
  code = 0;
  return manager;
}

int commitScheduledEvent(EvScheduleMgr* manager) {
  const char* tag = "commitScheduledEvent";
  if (manager == nullptr || manager->m_id <= 0 || manager->m_taskId <= 0) {
    EvDebug().Error(tag, "%s",
                    manager == nullptr       ? "no schedule manager"
                    : manager->m_id <= 0     ? "the schedule has no row"
                                             : "the schedule has no task");
    return 0;
  }
  // The task must exist: a schedule never names a task row that is not there.
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE Schedules SET kind = ?2, taskType = ?2, arguments = ?3, description = ?4,"
      " ownerUserId = (SELECT t.ownerUserId FROM Tasks t WHERE t.id = ?5)"
      " WHERE id = ?1 AND EXISTS (SELECT 1 FROM Tasks t WHERE t.id = ?5)",
      {int64_t{manager->m_id}, int64_t{manager->m_taskType},
       mm::jobs::scheduleArguments(manager->m_content, manager->m_taskId), manager->m_content.description,
       int64_t{manager->m_taskId}});
  if (r.code == mm::db::kOk) return 1;
  EvDebug().Error(tag, "schedule [%lld] with task [%lld] not stored: %s", manager->m_id, manager->m_taskId,
                  r.code == mm::db::kNoData ? "no such schedule or task" : r.error.c_str());
  return 0;
}

namespace mm::jobs {

ScheduleService setScheduleServiceForTest(ScheduleService service) { return g_standIn.exchange(service); }

}  // namespace mm::jobs
