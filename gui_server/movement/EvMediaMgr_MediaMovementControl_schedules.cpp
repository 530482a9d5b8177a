// The schedule view of media movement policies: the time zone of the
// Domion and every visible schedule, streamed into a reply the caller has
// begun, and the adapter through which the host calls it.
#include <cstddef>
#include <cstring>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/utilities/utilitiesScheduleView.h"
#include "platform/db/DBtran.h"
#include "platform/jobs/EvScheduleMgr.h"
#include "platform/jobs/Schedule.h"
#include "platform/log/EvDebug.h"
#include "platform/net/MessageInfo.h"

namespace {

const char kTag[] = "EvMediaMgr::onGetScheduleViewForPolicy";

constexpr unsigned long kDomionTimeZone = 2627;
constexpr unsigned long kScheduleTimeZone = 2626;
constexpr unsigned long kScheduleView = 2332;
constexpr unsigned long kScheduleTemplate = 3809;
constexpr unsigned long kRowEnd = 2052;

// Schedules of these types are listed; those running tasks of this type
// are not.
constexpr int kTypesAbove = 0;
constexpr int kHiddenTaskType = 8;
constexpr int32_t kHiddenFlags = 0x1 | 0x80;
// Template ids up to this one are the schedule service's own.
constexpr int32_t kLastBuiltInTemplate = 10;

// The view item and the template item of a row share one element buffer,
// whose first word ends the row.
constexpr size_t kSharedSize = MessageInfo::kElementCapacity;
constexpr size_t kViewHead = 92;
constexpr size_t kDescriptionMax = 4012;
constexpr size_t kTemplateHead = 80;

// A time zone element: its two numbers, then its name without a NUL.
void addZone(EvMediaMgr& mgr, unsigned long type, const TimeZoneItem& zone) {
  char element[sizeof zone];
  std::memcpy(element, &zone.value1, 4);
  std::memcpy(element + 4, &zone.value2, 4);
  const size_t length = strnlen(zone.name, sizeof zone.name);
  std::memcpy(element + 8, zone.name, length);
  mgr.add(type, element, 8 + length);
}

}  // namespace

namespace mm::movement {

long onGetScheduleViewForPolicyCall(EvMediaMgr& mgr, MessageInfo* info) {
  mgr.begin(info->header.messageType, info->header.sequenceNumber, &info->connection, true);
  // Word 1 (where an element request keeps its type) is handed on as the
  // policy, as the host's callers pass it; the view does not narrow by it.
  const bool streamed = mgr.onGetScheduleViewForPolicy(info->parameterWord(1));
  mgr.end(0);
  return streamed ? 1 : 0;
}

}  // namespace mm::movement

bool EvMediaMgr::onGetScheduleViewForPolicy(unsigned long) {
  EvDebug log(kTag);
  DBtran transaction(false);
  EvScheduleMgr manager(0, &transaction);
  Schedule& schedules = *manager.getSchedObject();
  sanitizeSchedule(0, &transaction);
  schedules.setWhere("id > 0 AND type > %d AND taskType <> %d", kTypesAbove, kHiddenTaskType);
  if (const int code = schedules.openCursor(); code != 0) {
    log.error("Schedule::openCursor() failed error [%d/%s].", code, schedules.getErrorStr(code));
    return false;
  }
  TimeZoneItem zone;
  manager.getDomionTimeZoneItem(zone);
  addZone(*this, kDomionTimeZone, zone);
  while (schedules.fetch() == 0) {
    Schedule_t* row = schedules.getDataPtr();
    if (row->word[Schedule::kWordStatus] == mm::jobs::kScheduleDeleted ||
        (row->word[Schedule::kWordFlags] & kHiddenFlags) != 0)
      continue;
    zone = TimeZoneItem{};
    manager.getTimeZoneItem(*row, zone);
    addZone(*this, kScheduleTimeZone, zone);
    alignas(ScheduleViewItem) char shared[kSharedSize] = {};
    ScheduleViewItem* view = reinterpret_cast<ScheduleViewItem*>(shared);
    schedViewItemFromDbData(view, row);
    manager.getDescription(*row, shared + offsetof(ScheduleViewItem, description), kDescriptionMax);
    add(kScheduleView, shared, kViewHead + strnlen(shared + offsetof(ScheduleViewItem, description), kDescriptionMax));
    const int32_t templateId = row->word[Schedule::kWordTemplateId];
    if (templateId > kLastBuiltInTemplate) {
      std::memset(shared, 0, sizeof shared);
      int count = 0;
      schedTemplateItemfromId(templateId, reinterpret_cast<SchedTemplateItem*>(shared), count, nullptr);
      add(kScheduleTemplate, shared, kTemplateHead + strnlen(shared + kTemplateHead, kSharedSize - kTemplateHead));
    }
    int32_t first = 0;
    std::memcpy(&first, shared, 4);
    add(kRowEnd, &first, 4);
  }
  return true;
}
