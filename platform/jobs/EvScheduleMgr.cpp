// EvScheduleMgr: a schedule row inserted when its id is first asked for,
// updated by SMupdate and completed with its task by commitScheduledEvent.
#include "platform/jobs/EvScheduleMgr.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/db/SqlExec.h"
#include "platform/hostinfo/KVGlobalParam.h"
#include "platform/log/EvDebug.h"

namespace {

// Keeps one schedule in memory and moves it to its Schedules row in steps. The setters change
// memory alone; getId inserts the row and remembers its id, SMupdate rewrites it, and
// commitScheduledEvent ties it to a task. A request therefore sets the item, calls getId, stores
// its task, calls setTask and then commits, since the commit refuses a manager that lacks either
// id. The remaining functions read zones, descriptions and templates back, and mark schedules
// whose task row is gone.
std::atomic<mm::jobs::ScheduleService> g_standIn{nullptr};

// The length of the longest prefix of TEXT of at most MAX bytes that ends
// at a UTF-8 character boundary.
size_t utf8Prefix(const std::string& text, size_t max) {
  if (text.size() <= max) return text.size();
  // text[length] is the first byte left out. While it is a continuation byte (10xxxxxx), a cut
  // there would split a character, so the cut moves back. For the bytes 61 C3 A9 and max 2,
  // text[2] is A9, so length drops to 1 and just the 61 is kept.
  size_t length = max;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

// The transaction is kept for getSchedObject and transaction(); the statements in the methods
// below run through execSql, which is not handed it.
EvScheduleMgr::EvScheduleMgr(int, DBtran* transaction) : m_transaction(transaction) {}

// m_id doubles as the mark that the row was inserted. It stays 0 after a failed insert, which is
// what lets a later call try again.
long long EvScheduleMgr::getId() {
  if (m_id > 0) return m_id;
  // Stores the content as it stands at this moment; whatever is set afterwards reaches the row
  // through SMupdate or commitScheduledEvent.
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
  // A failed insert comes back as kErrStatement, whatever code the database gave; getId has
  // already logged the database's text.
  if (getId() == 0) return mm::db::kErrStatement;
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main, "UPDATE Schedules SET arguments = ?2, description = ?3 WHERE id = ?1",
      {int64_t{m_id}, mm::jobs::scheduleArguments(m_content, m_taskId), m_content.description});
  if (r.code == mm::db::kOk) return 0;
  // kNoData from this UPDATE means that no row has the id, which can happen although m_id is set,
  // for example after the insert was rolled back.
  const int code = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code;
  EvDebug().Error("EvScheduleMgr::SMupdate", "schedule [%lld] not updated: %s", m_id,
                  r.code == mm::db::kNoData ? "it has no row" : r.error.c_str());
  return code;
}

EvScheduleMgr* scheduleViewSetItem(MessageInfo* context, int second, ScheduleViewSetItem* item,
                                   EvScheduleMgr* manager, EvAlertEx& alert) {
  // The pointer is loaded once, so an exchange on another thread between the test and the call
  // cannot turn it null.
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
  // Marked before setItem copies the record; the other way round, the manager's item would miss
  // the mark.
  record->word[1] = 1;
  manager->setItem(*record);
  code = 0;
  return manager;
}

// Success is 1 here, while SMupdate returns 0 for it.
int commitScheduledEvent(EvScheduleMgr* manager) {
  const char* tag = "commitScheduledEvent";
  // Reads m_id directly instead of calling getId, so a schedule without a row is refused and not
  // inserted at this point.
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
  // The EXISTS test makes a missing task change no row, just as a missing schedule does, so both
  // arrive as kNoData. Without it, the owner subquery would yield NULL for a missing task.
  if (r.code == mm::db::kOk) return 1;
  EvDebug().Error(tag, "schedule [%lld] with task [%lld] not stored: %s", manager->m_id, manager->m_taskId,
                  r.code == mm::db::kNoData ? "no such schedule or task" : r.error.c_str());
  return 0;
}

// Built on first use; later calls return the same object, which lives as long as the manager.
Schedule* EvScheduleMgr::getSchedObject() {
  if (!m_schedule) m_schedule = std::make_unique<Schedule>(m_transaction);
  return m_schedule.get();
}

namespace {

// The TimeZoneItem of a schedule row's arguments ("timeZone"), or of a
// SchedTimeZone row.
void setZone(TimeZoneItem& zone, long long value1, long long value2, const std::string& name) {
  zone = TimeZoneItem{};
  zone.value1 = static_cast<int32_t>(value1);
  zone.value2 = static_cast<int32_t>(value2);
  std::memcpy(zone.name, name.data(), std::min(name.size(), sizeof zone.name));
}

}  // namespace

int EvScheduleMgr::getDomionTimeZoneItem(TimeZoneItem& zone) {
  zone = TimeZoneItem{};
  std::string name;
  // Any non-zero result counts as no zone named: the caller gets the zero zone and 0.
  if (KVGlobalParam::get(kDomionTimeZoneParameter, name) != 0) return 0;
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT TimeZoneID, TimeZoneStdName FROM SchedTimeZone WHERE TimeZoneStdName = ?1 ORDER BY TimeZoneID LIMIT 1",
      {name});
  // kNoData is let through, since a name without a row leaves the zero zone. When several rows
  // share the name, the lowest TimeZoneID wins: 4 before 9.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    EvDebug().Error("EvScheduleMgr::getDomionTimeZoneItem", "the time zone [%s] cannot be read: %s", name.c_str(),
                    r.error.c_str());
    return r.code;
  }
  if (!r.rows.empty()) setZone(zone, mm::db::asInt(r.rows[0][0]), 0, mm::db::asText(r.rows[0][1]));
  return 0;
}

int EvScheduleMgr::getTimeZoneItem(const Schedule_t& row, TimeZoneItem& zone) {
  zone = TimeZoneItem{};
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT arguments FROM Schedules WHERE id = ?1", {int64_t{row.word[0]}});
  // Here a missing row is returned as an error code, unlike in getDomionTimeZoneItem. Past this
  // line rows[0] exists.
  if (r.code != mm::db::kOk) return r.code;
  // The false turns parse exceptions off. Malformed text gives a discarded value, which is not an
  // object, so it ends as the zero zone with 0.
  const nlohmann::json arguments = nlohmann::json::parse(mm::db::asText(r.rows[0][0]), nullptr, false);
  if (!arguments.is_object() || !arguments.contains("timeZone") || !arguments["timeZone"].is_object()) return 0;
  const nlohmann::json& z = arguments["timeZone"];
  setZone(zone, z.value("value1", 0LL), z.value("value2", 0LL), z.value("name", std::string()));
  return 0;
}

int EvScheduleMgr::getDescription(const Schedule_t& row, char* text, size_t size) {
  // With size 0 there is no room for the NUL, and size - 1 below would wrap to the largest size_t.
  if (size == 0) return mm::db::kErrRefused;
  // Emptied before the read, so a failed read still leaves a terminated string.
  text[0] = '\0';
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT description FROM Schedules WHERE id = ?1", {int64_t{row.word[0]}});
  if (r.code != mm::db::kOk) return r.code;
  const std::string description = mm::db::asText(r.rows[0][0]);
  const size_t length = utf8Prefix(description, size - 1);
  std::memcpy(text, description.data(), length);
  text[length] = '\0';
  return 0;
}

int sanitizeSchedule(int, DBtran*) {
  // A schedule whose task row is gone runs nothing: it is marked deleted.
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE Schedules SET status = ?1 WHERE status <> ?1 AND json_valid(arguments) AND "
      "json_extract(arguments, '$.taskId') IS NOT NULL AND NOT EXISTS "
      "(SELECT 1 FROM Tasks t WHERE t.id = json_extract(Schedules.arguments, '$.taskId'))",
      {int64_t{mm::jobs::kScheduleDeleted}});
  // kNoData means that no schedule needed marking. Rows whose arguments are not valid JSON or hold
  // no taskId are outside the WHERE and keep their status.
  if (r.code == mm::db::kOk || r.code == mm::db::kNoData) return 0;
  EvDebug().Error("sanitizeSchedule", "the schedules could not be checked: %s", r.error.c_str());
  return r.code;
}

int schedTemplateItemfromId(int templateId, SchedTemplateItem* item, int& count, DBtran*) {
  count = 0;
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main, "SELECT id, kind, taskType, entityType, entityId, description FROM Schedules WHERE id = ?1",
      {int64_t{templateId}});
  // A missing template also returns 0, so callers must look at count before using item.
  if (r.code == mm::db::kNoData) return 0;
  if (r.code != mm::db::kOk) {
    EvDebug().Error("schedTemplateItemfromId", "template [%d] cannot be read: %s", templateId, r.error.c_str());
    return r.code;
  }
  *item = SchedTemplateItem{};
  // The words follow the SELECT's column order, from word[0] = id to word[4] = entityId;
  // reordering the columns would change the record.
  for (size_t i = 0; i < 5; ++i) item->word[i] = static_cast<int32_t>(mm::db::asInt(r.rows[0][i]));
  const std::string text = mm::db::asText(r.rows[0][5]);
  const size_t length = utf8Prefix(text, sizeof item->text - 1);
  std::memcpy(item->text, text.data(), length);
  count = 1;
  return 0;
}

namespace mm::jobs {

// Returns the previous function so that a test can put it back when it ends.
ScheduleService setScheduleServiceForTest(ScheduleService service) { return g_standIn.exchange(service); }

}  // namespace mm::jobs
