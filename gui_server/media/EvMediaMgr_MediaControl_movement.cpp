// Export (122) and recall (142) of media through media movement: one task
// of the media movement service for all the request's media, which the job
// service is then told to run.
//
// Rights, asked before the operation's container or locations are created:
// the right to manage media movement policies on the whole domain (policy
// 0, which only a grant on the domain answers) instead of the administer
// right on a library, the media movement right on the request's library
// (element 4108, else the last medium's), which the task and its audit
// record name as the media's source, and each listed medium stored in that
// library (a medium of another library, an id 0 or a medium without a row
// is refused), as library control's export through media movement asks;
// then the manage right on each export location named by id (destination,
// second location, and for a recall the location it takes the media from
// and the location each medium was exported to) or by the name a
// destination element hands the task where it names none by id, and, for a
// location or container the operation makes, the add right export location
// and container control ask (every location, else every library; every
// container; a container name pattern is containers the task makes).  The
// task names the destination element's location by its stored name when
// the element names it by id.
//
// The container and locations the request asks for are made once the right
// passed, in the request transaction with the task; the task and its audit
// record are committed before the job service, another host, is told to
// run it.  A schedule item given before the export goes with the task.
// While the request's schedule is open the task is written in its
// transaction and shares its fate, and the job service is not told: a
// rollback could not take that back.  These operations never count as
// submitted tasks, so a request whose only scheduled work is one of them
// ends rolled back with the failure of a request that scheduled nothing;
// after a scheduled export stored the schedule they run as unscheduled.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/ScheduleRecords.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::mediacontrol {
namespace {

constexpr unsigned long kMsgScheduleNotStored = 0x23000314;
constexpr unsigned long kMsgTaskNotAdded = 0x23000315;
constexpr int kEntityLibrary = 9;
constexpr int kAuditExport = 0x54000031;
constexpr int kAuditRecall = 0x54000032;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamBarcodes = 0x55000005;
constexpr unsigned int kExportCode = 122;
constexpr unsigned int kScheduleItem = 4060;
constexpr unsigned int kTimeZone = 2626;
constexpr unsigned int kTaskDescription = 2333;
constexpr unsigned int kDestination = 8464;
constexpr unsigned int kContainerCapacity = 8108;
constexpr unsigned int kMovementValue = 8497;
constexpr unsigned int kMovementSwitch = 8194;
constexpr unsigned int kRecallValue17 = 8590;
constexpr unsigned int kRecallValue18 = 9206;
constexpr unsigned int kRecallText = 9207;
constexpr unsigned int kRecallValue4 = 9246;
constexpr unsigned long kDefaultCapacity = 50;

unsigned long asUnsigned(int value) { return static_cast<unsigned long>(static_cast<unsigned int>(value)); }

// The first bytes of the kept element BYTES copied over RECORD.
template <class Record>
void copyInto(Record& record, const std::string& bytes) {
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
}

}  // namespace

Step Request::admitMovement() {
  EvSecurityCheck check(who().sequence);
  if (const mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(check, who(), state_.domainId, 0)) {
    responder_.log().debug("User has no right to export or recall media via haul mark");
    responder_.log().error("User [%d]: %s", who().user, refused.text().c_str());
    return answer(0, refused.text());
  }
  // The task and its audit record name the request's library as the
  // media's source: the media movement right on it, and every listed
  // medium stored in it.
  const long library = static_cast<unsigned int>(state_.libraryId);
  LibraryAccessScope movement;
  mm::request::Refusal refused = movement.admitMovement(check, who(), state_.domainId, library);
  for (auto id = state_.media.begin(); !refused && id != state_.media.end(); ++id)
    refused = movement.checkWithin(LibraryAccessScope::Target::Media, static_cast<long>(*id), library, who());
  if (refused) return answerRefusal(refused);
  // Where the media go, and for a recall where they are taken from: the
  // export locations named by id (a negative id names none and is refused,
  // never handed on wrapped), and what the operation makes, with the add
  // right export location and container control ask.
  mm::request::ExportLocations locations(check, who(), state_.domainId);
  const bool recall = state_.operationCode != kExportCode;
  for (int id : {state_.destinationLocationId, state_.secondLocationId, recall ? state_.recallLocationId : 0})
    if ((refused = locations.byId(id))) return answerRefusal(refused);
  // A recall takes each medium back from the location it was exported to,
  // whatever location the request names.
  if (recall)
    for (long long id : state_.media)
      if ((refused = exportedToRefusal(locations, id))) return answerRefusal(refused);
  if ((state_.createDestination || state_.createSecondLocation) && (refused = locations.toMake()))
    return answerRefusal(refused);
  // The task shows the location the destination element names by id by its
  // stored name; one naming no location by id hands its name to the task,
  // whose service finds the location by it (or makes it): the location of
  // that name, else the add right.
  state_.destinationName = state_.textAt(kDestination, 8);
  if (state_.word(kDestination) > 0) {
    if ((refused = locations.byId(state_.word(kDestination), state_.destinationName))) return answerRefusal(refused);
  } else if (state_.destinationLocationId == 0 && !state_.createDestination) {
    int named = 0;
    bool make = false;
    if ((refused = locations.byNameOrNew(state_.destinationName, named, make))) return answerRefusal(refused);
  }
  // A container name pattern is containers the task makes: the add right
  // of containers, as a container made here asks.
  if (state_.createContainer || !state_.containerPattern.empty())
    refused = EvMediaMgr::containerRefusal(check, who(), state_.domainId, 0);
  return answerRefusal(refused);
}

mm::request::Refusal Request::exportedToRefusal(mm::request::ExportLocations& locations, long long mediaId) {
  MMMedia_t row;
  if (const int read = mediaDB_.getInfo(static_cast<int>(mediaId), row); read != mm::db::kOk) {
    // A medium without a row was refused where it lies.
    if (read == mm::db::kNoData) return {};
    responder_.log().error("The export location of medium [%lld] could not be read", mediaId);
    return mm::request::Refusal::readFailure(who().locale);
  }
  return locations.byId(row.ExportLocationId);
}

Step Request::movementTask() {
  if (state_.media.empty()) return Step::Next;
  const bool exporting = state_.operationCode == kExportCode;
  const unsigned long user = static_cast<unsigned long>(who().user);
  if (Step step = admitContainer(); step != Step::Next) return step;
  if (Step step = created(); step != Step::Next) return step;
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId, exporting ? kAuditExport : kAuditRecall,
                                 who().user);
  EvMediaMovement movement(mmDebug_);
  if (exporting && state_.given(kScheduleItem)) {
    ScheduleViewSetItem item;
    copyInto(item, state_.values.at(kScheduleItem));
    TimeZoneItem zone;
    if (state_.given(kTimeZone)) copyInto(zone, state_.values.at(kTimeZone));
    std::string description = state_.textAt(kTaskDescription);
    if (!movement.setScheduleInfo(info_, &item, &zone, description.data())) {
      responder_.log().error("Could not Set Schedule for the Full Inventory.");
      return failWalk(text(kMsgScheduleNotStored));
    }
  }
  const std::vector<unsigned long> media(state_.media.begin(), state_.media.end());
  const std::string recallText = state_.textAt(kRecallText);
  const unsigned long capacity =
      state_.given(kContainerCapacity) ? asUnsigned(state_.word(kContainerCapacity)) : kDefaultCapacity;
  const long long taskId = movement.addTaskToDB(
      asUnsigned(state_.destinationLocationId), asUnsigned(state_.secondLocationId), media,
      exporting ? 0 : asUnsigned(state_.word(kRecallValue4)), 0, asUnsigned(state_.word(kMovementValue)),
      state_.word(kMovementSwitch) == 1 ? 1 : 0, who().sequence, user, asUnsigned(state_.containerId),
      state_.containerPattern.c_str(), capacity, state_.operationCode,
      asUnsigned(exporting ? state_.libraryId : state_.recallLocationId), state_.destinationName.c_str(),
      exporting ? 1 : 2,
      exporting ? 0 : asUnsigned(state_.word(kRecallValue17)), exporting ? 0 : asUnsigned(state_.word(kRecallValue18)),
      exporting ? nullptr : recallText.c_str());
  if (taskId < 1) {
    responder_.log().error("Could not add task");
    return failWalk(text(kMsgTaskNotAdded));
  }
  audit.param(kParamLibraryName, libraryName());
  if (!state_.barcodeList.empty()) audit.param(kParamBarcodes, state_.barcodeList);
  audit.write();
  if (scheduleOpen()) return Step::Next;
  if (Step step = callsOutside("run a task"); step != Step::Next) return step;
  return runStoredTask(taskId);
}

}  // namespace mm::mediacontrol
