// EvMediaMovement: Tasks and Schedules rows of media movement tasks.
#include "platform/movement/EvMediaMovement.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/jobs/ScheduleRows.h"
#include "platform/movement/MovementErrors.h"
#include "platform/net/MessageInfo.h"

using mm::db::SqlResult;
using nlohmann::json;

namespace {

std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string textOf(const char* text) { return text == nullptr ? "" : text; }

}  // namespace

bool EvMediaMovement::setScheduleInfo(const MessageInfo* request, ScheduleViewSetItem* schedule,
                                      TimeZoneItem* timeZone, char* description) {
  if (schedule == nullptr) return false;
  Schedule kept;
  kept.item = *schedule;
  if (timeZone != nullptr) kept.timeZone = *timeZone;
  kept.description = textOf(description);
  kept.userId = request != nullptr ? request->userId : 0;
  m_schedule = kept;
  return true;
}

long long EvMediaMovement::addTask(const char* tag, int entityType, int entityId, unsigned long userId,
                                   std::string arguments) {
  long long taskId = 0;
  const int code = call(tag, nullptr, [&]() -> int {
    SqlResult r;
    if (entityType == kEntityPolicy) {
      if (!exec(tag, "SELECT 1 FROM HMPolicy WHERE PolicyId = ?1", {int64_t{entityId}}, r)) return getErrorCode();
      if (r.rows.empty()) {
        return fail(tag, mm::movement::kErrInvalidArgument, "policy [" + std::to_string(entityId) + "]: no such policy");
      }
    }
    const int64_t now = std::time(nullptr);
    json taskArguments = json::parse(arguments);
    if (m_schedule) {
      const Schedule& s = *m_schedule;
      const mm::jobs::ScheduleStatement insert = mm::jobs::insertSchedule(
          kTaskKind, s.userId, entityType, entityId, {s.item, s.timeZone, s.description}, now);
      if (!exec(tag, insert.sql, insert.params, r)) return getErrorCode();
      taskArguments["scheduleId"] = r.lastInsertId;
    }
    if (!exec(tag,
              "INSERT INTO Tasks (kind, ownerUserId, entityType, entityId, state, arguments, time) "
              "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6)",
              {int64_t{kTaskKind}, static_cast<int64_t>(userId), int64_t{entityType}, int64_t{entityId},
               dump(taskArguments), now},
              r)) {
      return getErrorCode();
    }
    taskId = r.lastInsertId;
    return 0;
  });
  m_schedule.reset();
  return code == 0 ? taskId : 0;
}

long long EvMediaMovement::addTaskToDB(int policyId, int value2, int value3, long long sequenceNumber,
                                       unsigned long userId) {
  const json arguments = {{"policyId", policyId},
                          {"value2", value2},
                          {"value3", value3},
                          {"sequenceNumber", sequenceNumber},
                          {"userId", userId}};
  return addTask("EvMediaMovement::addTaskToDB", kEntityPolicy, policyId, userId, dump(arguments));
}

long long EvMediaMovement::addTaskToDB(unsigned long destinationLocationId, unsigned long exportLocationId,
                                       const std::vector<unsigned long>& mediaIds, unsigned long value4,
                                       unsigned long value5, unsigned long value6, unsigned long exportFlag,
                                       long long sequenceNumber, unsigned long userId, unsigned long containerId,
                                       const char* containerPattern, unsigned long containerCapacity,
                                       unsigned long operation, unsigned long sourceLocationId,
                                       const char* destinationName, unsigned long value16, unsigned long value17,
                                       unsigned long value18, const char* text19) {
  const json arguments = {{"destinationLocationId", destinationLocationId},
                          {"exportLocationId", exportLocationId},
                          {"mediaIds", mediaIds},
                          {"value4", value4},
                          {"value5", value5},
                          {"value6", value6},
                          {"exportFlag", exportFlag},
                          {"sequenceNumber", sequenceNumber},
                          {"userId", userId},
                          {"containerId", containerId},
                          {"containerPattern", textOf(containerPattern)},
                          {"containerCapacity", containerCapacity},
                          {"operation", operation},
                          {"sourceLocationId", sourceLocationId},
                          {"destinationName", textOf(destinationName)},
                          {"value16", value16},
                          {"value17", value17},
                          {"value18", value18},
                          {"text19", text19 == nullptr ? json(nullptr) : json(text19)}};
  return addTask("EvMediaMovement::addTaskToDB", 0, 0, userId, dump(arguments));
}
