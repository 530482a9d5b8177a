// Scheduling in the media control request, on the request's one schedule
// (RequestSchedule.h): the schedule item opens it, and the scheduled export
// fills its admin task with the request to replay and submits it; the
// closing step (or a failure reply) ends a schedule that stored nothing.
//
// While the schedule is open the operations' changes share its transaction
// and no outside call is made: an operation that would make one is refused
// before its call (callsOutside).  Once the export stored the schedule, a
// second scheduled export is refused, naming it, and the other operations
// run as in a request that was never scheduled.
#include <algorithm>
#include <cstring>

#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"

namespace mm::mediacontrol {

using namespace common;

namespace {

constexpr unsigned long kMsgNotScheduled = 0x23000319;
constexpr int kScheduledWord = 1;       // the item's second word: schedule the request
constexpr long kExportTaskType = 5775;  // admin task: media export
constexpr unsigned int kExportCode = 5;

using Schedule = mm::request::RequestSchedule;

}  // namespace

Step Request::scheduleItem(const mm::request::ElementView& e) {
  if (e.word(1) != kScheduledWord) return Step::EndWalk;
  switch (schedule_.open()) {
    case Schedule::Opening::Opened: break;
    case Schedule::Opening::NoMemory:
      responder_.log().error("%s", "Memory Allocation Error");
      return failWalk(text(kMsgNotScheduled));
    case Schedule::Opening::NotStarted:
      responder_.log().error("Could not start transaction. Export media not scheduled. Error[%s]",
                             schedule_.error().c_str());
      return failWalk(text(kMsgNotScheduled));
    case Schedule::Opening::Again:
      responder_.log().error("%s", mm::request::locText(mm::request::kMsgScheduleAgain, 0).c_str());
      return failWalk(text(mm::request::kMsgScheduleAgain));
  }
  // The time zone counts only when its element came before the item.
  TimeZoneItem zone;
  const std::string& zoneBytes = state_.values[kTimeZone];
  std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  schedule_.manager().setTimeZoneData(zone);
  const std::string_view item = e.bytes();
  std::memcpy(&scheduleItem_, item.data(), std::min(item.size(), sizeof scheduleItem_));
  if (!schedule_.takeItem(info_, &scheduleItem_, alert_)) return failWalk(text(kMsgNotScheduled));
  state_.scheduled = true;
  return Step::Next;
}

Step Request::submitScheduledExport(mm::request::AuditRecord& audit) {
  if (schedule_.released()) {
    const std::string refusal = schedule_.refusal(who(), kExportCode, "export media");
    responder_.log().error("%s", refusal.c_str());
    return answer(0, refusal);
  }
  // Held by the schedule's transaction: written with the schedule or not at
  // all.
  if (!state_.barcodeList.empty()) audit.paramRead(kParamBarcodes, [this] { return recordedBarcodes(); });
  audit.write();
  EvAdminTask& task = schedule_.task();
  for (long long id : state_.media) task.addParameter(kMediaId, id);
  const std::string location = state_.textAt(kExportLocation);
  if (!location.empty()) task.addParameter(kExportLocation, location.c_str());
  task.addParameter(kLibraryId, state_.libraryId);
  task.addParameter(kExportFlag, state_.word(kExportFlag) == 1 ? 1 : 0);
  task.addParameter(kOperation, static_cast<int>(kExportCode));
  TimeZoneItem zone;
  const std::string& zoneBytes = state_.values[kTimeZone];
  std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  schedule_.manager().setTimeZoneData(zone);
  schedule_.manager().setTaskDescription(state_.textAt(kTaskDescription).c_str());
  switch (schedule_.submit(who(), kExportTaskType)) {
    case Schedule::Submitted::Done:
      state_.taskSubmitted = true;
      return Step::Next;
    case Schedule::Submitted::TaskNotAdded:
      responder_.log().error("%s", "Could not add task");
      return Step::EndWalk;
    case Schedule::Submitted::ScheduleNotStored:
      responder_.log().error("%s", "Could not commit schedule");
      return Step::EndWalk;
    case Schedule::Submitted::NotCommitted:
      responder_.log().error("Error committing transaction[%s]. Media Export not scheduled", schedule_.error().c_str());
      return Step::EndWalk;
  }
  return Step::EndWalk;
}

}  // namespace mm::mediacontrol
