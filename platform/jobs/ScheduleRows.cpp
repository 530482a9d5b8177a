// Rows of Schedules (see the header).
#include "platform/jobs/ScheduleRows.h"

#include <nlohmann/json.hpp>

#include "platform/mmdb/EngineBase.h"
#include "platform/text/JsonText.h"

namespace mm::jobs {

// Builds the stored form of a schedule. scheduleArguments packs the item's words, the time zone
// and the description into JSON text, and insertSchedule sets that text beside the plain columns
// in a statement it returns with its values, leaving the caller to run it.
std::string scheduleArguments(const ScheduleContent& content, long long taskId) {
  using nlohmann::json;
  json words = json::array();
  for (int32_t w : content.item.word) words.push_back(w);
  json arguments = {{"schedule", words},
                    {"timeZone",
                     {{"value1", content.zone.value1},
                      {"value2", content.zone.value2},
                      {"name", mm::mmdb::arrayText(content.zone.name)}}},
                    {"description", content.description}};
  if (taskId > 0) arguments["taskId"] = taskId;
  return mm::text::jsonText(arguments);
}

ScheduleStatement insertSchedule(int taskType, long long owner, int entityType, long long entityId,
                                 const ScheduleContent& content, long long now) {
  // ?1 is bound once and fills both kind and taskType. No task id is passed on, so the new row's
  // JSON has no taskId key.
  return {"INSERT INTO Schedules (kind, taskType, type, status, ownerUserId, entityType, entityId, state, "
          "arguments, description, time) VALUES (?1, ?1, ?2, 0, ?3, ?4, ?5, 0, ?6, ?7, ?8)",
          {int64_t{taskType}, int64_t{kScheduleType}, int64_t{owner}, int64_t{entityType}, int64_t{entityId},
           scheduleArguments(content), content.description, int64_t{now}}};
}

}  // namespace mm::jobs
