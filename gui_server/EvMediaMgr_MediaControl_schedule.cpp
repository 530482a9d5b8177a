// Scheduling in the media control request: the schedule item sets up a
// schedule and its admin task on the request transaction, which it starts;
// the scheduled export stores the task with the schedule and commits; every
// other end of the request rolls the transaction back, so that no schedule
// or task row remains of a request that scheduled nothing.
//
// While the transaction is open the operations' changes share it and no
// outside call is made: an operation that would make one is refused before
// its call (callsOutside).
#include <algorithm>
#include <cstring>
#include <new>

#include "gui_server/EvMediaMgr_MediaControl.h"
#include "gui_server/RequestScheduledExport.h"

namespace mm::mediacontrol {

using namespace common;

namespace {

constexpr unsigned long kMsgNotScheduled = 0x23000319;
constexpr int kScheduledWord = 1;     // the item's second word: schedule the request
constexpr long kExportTaskType = 5775;  // admin task: media export
constexpr long kScheduleTaskKind = 4;
constexpr unsigned int kExportCode = 5;

}  // namespace

Step Request::scheduleItem(const mm::request::ElementView& e) {
  if (e.word(1) != kScheduledWord) return Step::EndWalk;
  scheduleMgr_.reset(new (std::nothrow) EvScheduleMgr(0, &tran_));
  scheduleTask_.reset(new (std::nothrow) EvSchedAdminTask(0, false, &tran_));
  if (!scheduleMgr_ || !scheduleTask_) {
    responder_.log().error("%s", "Memory Allocation Error");
    return failWalk(text(kMsgNotScheduled));
  }
  if (const int code = tran_.startTran(); code != 0) {
    responder_.log().error("Could not start transaction. Export media not scheduled. Error[%s]",
                           tran_.getErrorStr(code));
    return failWalk(text(kMsgNotScheduled));
  }
  // The time zone counts only when its element came before the item.
  TimeZoneItem zone;
  const std::string& zoneBytes = state_.values[kTimeZone];
  std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  scheduleMgr_->setTimeZoneData(zone);
  const std::string_view item = e.bytes();
  std::memcpy(&scheduleItem_, item.data(), std::min(item.size(), sizeof scheduleItem_));
  schedule_ = scheduleViewSetItem(info_, 0, &scheduleItem_, scheduleMgr_.get(), alert_);
  if (schedule_ == nullptr) return failWalk(text(kMsgNotScheduled));
  state_.scheduled = true;
  return Step::Next;
}

Step Request::submitScheduledExport() {
  for (long long id : state_.media) scheduleTask_->addParameter(kMediaId, id);
  const std::string location = state_.textAt(kExportLocation);
  if (!location.empty()) scheduleTask_->addParameter(kExportLocation, location.c_str());
  scheduleTask_->addParameter(kLibraryId, state_.libraryId);
  scheduleTask_->addParameter(kExportFlag, state_.word(kExportFlag) == 1 ? 1 : 0);
  scheduleTask_->addParameter(kOperation, static_cast<int>(kExportCode));
  const long long taskId =
      scheduleTask_->addTask(who().sequence, static_cast<long>(schedule_->getId()), who().user, kExportTaskType, 0, 0);
  if (taskId == 0) {
    responder_.log().error("%s", "Could not add task");
    return Step::EndWalk;
  }
  TimeZoneItem zone;
  const std::string& zoneBytes = state_.values[kTimeZone];
  std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  schedule_->setTimeZoneData(zone);
  schedule_->setTaskDescription(state_.textAt(kTaskDescription).c_str());
  schedule_->setTask(kScheduleTaskKind, taskId);
  if (!mm::request::commitScheduledExport(responder_.log(), schedule_, tran_)) return Step::EndWalk;
  schedule_ = nullptr;
  scheduleMgr_.reset();
  scheduleTask_.reset();
  state_.taskSubmitted = true;
  return Step::Next;
}

void Request::endSchedule() {
  if (tran_.getState() & 0x4) {
    if (const int code = tran_.rollbackTran(); code != 0)
      responder_.log().error("Problems rolling back transaction. Some data may need to be cleaned up. Error[%s]",
                             tran_.getErrorStr(code));
  }
  schedule_ = nullptr;
  scheduleMgr_.reset();
  scheduleTask_.reset();
}

}  // namespace mm::mediacontrol
