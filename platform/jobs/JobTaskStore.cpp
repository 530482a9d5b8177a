// JobTaskStore: Tasks and Schedules rows of the job classes.
#include "platform/jobs/JobTaskStore.h"

#include <atomic>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/jobs/ScheduleRows.h"
#include "platform/net/MessageInfo.h"
#include "platform/text/JsonText.h"

namespace {

// Atomic because a test may replace the check while another thread is inside setScheduleInfo.
std::atomic<mm::jobs::JobScheduleCheck> g_scheduleCheck{nullptr};

}  // namespace

namespace mm::jobs {

// Handing back the old check lets a test restore it when done.
JobScheduleCheck setJobScheduleCheckForTest(JobScheduleCheck check) { return g_scheduleCheck.exchange(check); }

}  // namespace mm::jobs

bool JobTaskStore::setScheduleInfo(const MessageInfo* request, ScheduleViewSetItem* schedule, TimeZoneItem* timeZone,
                                   char* description) {
  // Dropping the kept schedule first means that a refused item also discards an earlier one, so
  // the next task cannot pick up a stale schedule.
  m_schedule.reset();
  if (schedule == nullptr) return false;
  // The pointer is loaded once into a local, so the check tested for null is the one called even
  // if it is replaced meanwhile.
  if (const mm::jobs::JobScheduleCheck check = g_scheduleCheck.load(); check != nullptr && !check(*schedule))
    return false;
  mm::jobs::ScheduleContent content;
  content.item = *schedule;
  if (timeZone != nullptr) content.zone = *timeZone;
  content.description = description != nullptr ? description : "";
  m_schedule = content;
  m_owner = request != nullptr ? request->userId : 0;
  return true;
}

long long JobTaskStore::addJobTask(const char* tag, int entityType, int entityId, unsigned long userId,
                                   const std::string& arguments, const std::function<int()>& before) {
  long long taskId = 0;
  const int code = call(tag, nullptr, [&]() -> int {
    // Running this first lets a refusal end the call before either row is written.
    if (before)
      if (const int refused = before(); refused != 0) return refused;
    mm::db::SqlResult r;
    const int64_t now = std::time(nullptr);
    // The parser throws on malformed text, and the string key set below needs a JSON object.
    nlohmann::json taskArguments = nlohmann::json::parse(arguments);
    // The schedule goes in before the task because the task's arguments carry its id, for example
    // "scheduleId": 7. That id must be read from r before the next statement reuses it.
    if (m_schedule) {
      const mm::jobs::ScheduleStatement insert =
          mm::jobs::insertSchedule(m_taskKind, m_owner, entityType, entityId, *m_schedule, now);
      if (!exec(tag, insert.sql, insert.params, r)) return getErrorCode();
      taskArguments["scheduleId"] = r.lastInsertId;
    }
    if (!exec(tag,
              "INSERT INTO Tasks (kind, ownerUserId, entityType, entityId, state, arguments, time) "
              "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6)",
              {int64_t{m_taskKind}, static_cast<int64_t>(userId), int64_t{entityType}, int64_t{entityId},
               mm::text::jsonText(taskArguments), now},
              r)) {
      return getErrorCode();
    }
    taskId = r.lastInsertId;
    return 0;
  });
  // The schedule is used up even when the call failed, so a retry has to set it again.
  m_schedule.reset();
  return code == 0 ? taskId : 0;
}
