// Operations 40, 4, 35, 5 and 122 of the library control request: import
// media (with or without import texts), identify new media into a spare
// group, export media now or as a scheduled task, and export media through
// a media movement task.
//
// The export through media movement asks its own rights, at every
// operation element that runs it, before anything is made: what media
// control's export asks (the right on media movement policies of the whole
// domain, then media movement on the library, not the administer right of
// the request's scope; each listed medium must lie in that library), the
// manage right on a container and on the destination, in-transit and source
// export locations named by id, and for a location or container it makes the
// add right export location and container control ask (every location, else
// every library; every container; a container name pattern is containers
// the task makes).  A refusal of these raises the request's refusal alert;
// the library guard's refusal of the library it admits raises none.  The
// task names the destination element's location by its stored name when
// the element names it by id.  The
// immediate and scheduled export ask the manage right on the location its
// export location text names, and a destination it makes the add right.
// Every export location is asked, and made (recorded as export location
// control records it), through mm::request::ExportLocations.
//
// Imports, identifications and the immediate export ask the library
// hardware (platform/effects); each call lets other writers in, so the
// library's readiness is read again after each before the next asks it to
// act (a library broken or disabled meanwhile is answered as not ready).
// While the request's schedule is open (its
// transaction the end of the walk may roll back) nothing asks it to change
// anything: the operation is refused before its call.  The scheduled
// export stores its task with the schedule and commits them
// (RequestSchedule::submit); a second one finds the schedule released and
// is refused.  The media movement task stores a schedule of its own: while
// the request's schedule is open it joins that transaction, which is
// committed as soon as the task is stored, so the end of the walk does not
// roll back a task it reports as scheduled; otherwise the task, its
// locations, container and record are committed when the job manager is
// told of it.  The export through media movement decides first whether it
// exports anything (the library's type, media listed): when it does not,
// it creates nothing.  A job manager that does not take the task fails the
// request; the task stays stored.
#include <cstring>
#include <vector>

#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mmdb/MMSpareGroupDB.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/movement/KVMMContainer.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kStatusCount = 2;     // new media found: element 4117
constexpr unsigned long kStatusNotReady = 3;  // the library is not ready
constexpr unsigned long kStatusImported = 4;  // element 8049: the free slots
constexpr unsigned long kStatusNoneFound = 5;
constexpr unsigned long kMsgMediaFound = 0x23000029;
constexpr unsigned long kMsgNotReady = 0x230000ef;   // alias name
constexpr unsigned long kMsgNoNewMedia = 0x23000128;
constexpr unsigned long kMsgTaskNotAdded = 0x42000010;
constexpr unsigned long kMsgEventNotCommitted = 0x4200000f;
constexpr unsigned long kMsgCommitFailed = 0x4200000e;  // database text
constexpr unsigned long kMsgScheduleNotStored = 0x23000314;
constexpr unsigned long kMsgMovementTaskNotAdded = 0x23000315;
constexpr unsigned long kMsgJobManagerNotReached = 0x23000030;
constexpr int kAuditLibraryState = 0x540001d3;
constexpr int kAuditExport = 0x5400002f;
constexpr int kAuditMovementExport = 0x54000030;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamBarcodes = 0x55000005;
constexpr int kParamIdentifiedInto = 0x55000503;
constexpr int kParamIdentifiedIntoScratch = 0x55000504;
constexpr int kEntityLibrary = 9;
constexpr int kImportText1 = 9678;
constexpr int kImportText2 = 9679;
constexpr int kMediaType = 2225;
constexpr int kExportFlag = 8351;
constexpr int kMovementValue = 8497;
constexpr int kMovementSwitch = 8194;
constexpr long kExportTaskType = 5775;
constexpr unsigned int kPropertyCode = 15;
constexpr unsigned long kDefaultCapacity = 50;
constexpr int kNewContainerCapacity = 50;

using Target = LibraryAccessScope::Target;

// A text value as the platform takes it: null when empty.
const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The library of ROW is ready: not broken, enabled and in service.
bool ready(const MMLibrary_t& row) {
  return row.LibraryBroken == 0 && row.LibraryEnabled != 0 && row.LibrarySoftState > 0;
}

}  // namespace

std::vector<long long> Request::mediaIds() const {
  const auto it = state_.lists.find(kMediaId);
  return it == state_.lists.end() ? std::vector<long long>() : it->second;
}

std::string Request::barcodeList() const {
  std::string list;
  for (long long id : mediaIds()) {
    char barcode[kTextSize];
    EvMediaMgr::getMediaBarcode(static_cast<unsigned long>(static_cast<unsigned int>(id)), barcode);
    if (!list.empty()) list += ", ";
    list += barcode;
  }
  return list;
}

Step Request::answerUnlessReady() {
  MMLibrary_t row{};
  const int read = libraryDB_.getInfo(state_.libraryId(), row, nullptr);
  if (read != 0 && read != mm::db::kNoData) return failLibraryRead();
  if (read == 0 && ready(row)) return Step::Next;
  return answer(state_.operationCode, kStatusNotReady, text(kMsgNotReady, row.AliasName));
}

Step Request::createDestinationLocation() {
  if (!state_.createDestination) return Step::Next;
  EvSecurityCheck check(who().sequence);
  mm::request::ExportLocations locations(check, who(), state_.word(kDomain));
  if (const mm::request::Refusal refused = locations.toMake()) return refuse(state_.operationCode, refused);
  int id = 0;
  std::string failure;
  if (locations.make(responder_, std::string(state_.textAt(kDestinationLocation, 8)),
                     mm::request::ExportLocations::Kind::Destination, id, failure) != 0)
    return failWalk(failure);
  // Made once: a later export of the request goes to the same location.
  state_.createDestination = false;
  state_.destinationLocationId = id;
  return Step::Next;
}

// Imports with the request's two import texts and answers with the free
// slots.
Step Request::importWithTexts() {
  if (!libraryTypeIn({1, 2, 4, 5})) return Step::Next;
  return importAndCountSlots(std::string(state_.textAt(kImportText1, 0)),
                             std::string(state_.textAt(kImportText2, 0)));
}

// Imports with FIRST and SECOND (each null when empty) and answers with the
// free slots.
Step Request::importAndCountSlots(const std::string& first, const std::string& second) {
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  if (Step step = callsOutside("import media"); step != Step::Next) return step;
  KVMMlibInfo library(1);
  library.setLibraryId(state_.libraryId());
  if (library.importMedia(orNull(first), orNull(second)) == -1) return failPlatform(library, true);
  return answer(state_.operationCode, kStatusImported, "", library.getNumFreeSlots());
}

Step Request::importMedia() {
  // Libraries of types 4 and 5 only import, whatever import texts came.
  if (libraryTypeIn({4, 5})) return importAndCountSlots("", "");
  if (!libraryTypeIn({1, 2})) return Step::Next;
  const int spareGroup = state_.word(kSpareGroup);
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  if (spareGroup != 0)
    if (Step step = admitOwnGroup(spareGroup); step != Step::Next) return step;
  if (Step step = callsOutside("import media"); step != Step::Next) return step;
  KVMMlibInfo library(1);
  library.setLibraryId(state_.libraryId());
  int count = 0;
  if (library.importMedia(nullptr, nullptr) == -1) return failPlatform(library, true);
  if (Step step = answerUnlessReady(); step != Step::Next) return step;
  IdentifyMediaActions action = kIdentifyNothing;
  if (library.identifyNewMedia(0, action, -1, count) != 0) return failPlatform(library, true);
  if (count == 0) return answer(state_.operationCode, kStatusNoneFound, text(kMsgNoNewMedia));
  // The count let other writers in: the library is read again, and one
  // that is no longer ready identifies nothing.
  if (Step step = answerUnlessReady(); step != Step::Next) return step;
  const std::string typeName(state_.textAt(kMediaType, 4));
  if (library.identifyNewMedia(KVMMDBbase::convertMedTypeString(typeName.c_str()), action, spareGroup, count) != 0)
    return failPlatform(library, true);
  return Step::Next;
}

Step Request::identifyMedia() {
  if (!libraryTypeIn({1, 2})) return Step::Next;
  const int spareGroup = state_.word(kSpareGroup);
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  // The group of the identified media, asked before the library is.
  if (state_.given(kIdentifyCount) && spareGroup != 0)
    if (Step step = admitOwnGroup(spareGroup); step != Step::Next) return step;
  KVMMlibInfo library(1);
  library.setLibraryId(state_.libraryId());
  int count = 0;
  if (Step step = answerUnlessReady(); step != Step::Next) return step;
  IdentifyMediaActions action = kIdentifyNothing;
  if (!state_.given(kIdentifyCount)) {
    // Only asks how many new media there are; the answer ends the request.
    if (library.identifyNewMedia(0, action, -1, count) != 0) return failPlatform(library, true);
    if (count >= 1 && action == kIdentifyFound)
      return answer(state_.operationCode, kStatusCount, text(kMsgMediaFound), count);
    return answer(state_.operationCode, kStatusNoneFound, text(kMsgNoNewMedia));
  }
  count = state_.word(kIdentifyCount);
  if (Step step = callsOutside("identify media"); step != Step::Next) return step;
  const std::string typeName(state_.textAt(kMediaType, 4));
  if (library.identifyNewMedia(KVMMDBbase::convertMedTypeString(typeName.c_str()), action, spareGroup, count) != 0)
    return failPlatform(library, true);
  MMLibrary_t libraryRow;
  if (Step step = readLibrary(libraryRow); step != Step::Next) return step;
  MMSpareGroup_t group;
  MMSpareGroupDB groups(mmDebug_);
  if (groups.getInfo(spareGroup, group, nullptr) != 0) {
    char failure[kTextSize];
    groups.getErrorStringForCode(groups.getErrorCode(), failure, sizeof failure, 0);
    responder_.log().error("Could not get spare group properties for sg[%d] due to error[%d, %s]", spareGroup,
                            groups.getErrorCode(), failure);
    return answer(state_.operationCode, 0, failure);
  }
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId(), kAuditLibraryState, who().user);
  audit.param(kParamLibraryName, libraryRow.AliasName);
  if (group.SpareGroupType & 0x02) {
    audit.param(kParamIdentifiedIntoScratch);
  } else if (group.SpareGroupType & 0x20) {
    audit.param(kParamIdentifiedInto);
  } else {
    audit.param(kParamLibraryName, libraryRow.AliasName);
  }
  audit.write();
  return Step::Next;
}

Step Request::exportMedia() {
  if (Step step = createDestinationLocation(); step != Step::Next) return step;
  if (!libraryTypeIn({1, 2, 4, 5})) return Step::Next;
  const std::vector<long long> media = mediaIds();
  if (media.empty()) return Step::Next;
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  for (long long id : media)
    if (Step step = admitOperation(Target::Media, static_cast<int>(id)); step != Step::Next) return step;
  const std::string location(state_.textAt(kExportLocationText, 0));
  // The location the export location text names, which the library is told
  // to export to (or the scheduled task stores): the user must manage it.
  {
    EvSecurityCheck check(who().sequence);
    int locationId = 0;
    if (const mm::request::Refusal refused =
            mm::request::ExportLocations(check, who(), state_.word(kDomain)).byName(location, locationId))
      return refuse(state_.operationCode, refused);
  }
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId(), kAuditExport, who().user);
  if (!state_.scheduled) {
    std::vector<MediaIdInfo> records(media.size());
    for (size_t i = 0; i < media.size(); ++i) records[i].MediaId = static_cast<int>(media[i]);
    KVMMmedInfo exporter(1);
    if (exporter.exportMediaBulk(records.data(), static_cast<int>(records.size()), location.c_str(), -1, true, 0,
                                 nullptr) != 0)
      return failPlatform(exporter, true);
    audit.param(kParamLibraryName, libraryNameForRecord()).param(kParamBarcodes, barcodeList()).write();
  } else {
    // An earlier export stored the request's schedule, or an inventory or
    // erase took it over: there is none left for this one.
    if (schedule_.released()) return refuseReleasedSchedule("export media");
    // Held by the schedule's transaction: written with the schedule or not
    // at all.
    audit.param(kParamLibraryName, libraryNameForRecord()).param(kParamBarcodes, barcodeList()).write();
    EvAdminTask& task = schedule_.task();
    for (long long id : media) task.addParameter(kMediaId, static_cast<unsigned long>(static_cast<unsigned int>(id)));
    if (!location.empty()) task.addParameter(kExportLocationText, location.c_str());
    task.addParameter(kLibraryIdElement, static_cast<unsigned int>(state_.libraryId()));
    task.addParameter(kExportFlag, state_.given(kExportFlag) ? 1 : 0);
    task.addParameter(kOperation, 5);
    TimeZoneItem zone;
    const std::string_view zoneBytes = state_.value(kTimeZone);
    if (!zoneBytes.empty()) std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
    schedule_.manager().setTimeZoneData(zone);
    const std::string description(state_.textAt(kTaskDescription, 0));
    schedule_.manager().setTaskDescription(description.c_str());
    using Submitted = mm::request::RequestSchedule::Submitted;
    switch (schedule_.submit(who(), kExportTaskType)) {
      case Submitted::Done: break;
      case Submitted::TaskNotAdded:
        responder_.log().error("%s", logText(kMsgTaskNotAdded).c_str());
        return failWalk(text(kMsgTaskNotAdded));
      case Submitted::ScheduleNotStored:
        responder_.log().error("%s", logText(kMsgEventNotCommitted).c_str());
        return failWalk(text(kMsgEventNotCommitted));
      case Submitted::NotCommitted:
        responder_.log().error("%s", logText(kMsgCommitFailed, schedule_.error()).c_str());
        return failWalk(text(kMsgCommitFailed, schedule_.error()));
    }
    state_.scheduleCommitted = true;
  }
  return Step::Next;
}

Step Request::exportThroughMovement() {
  const int libraryId = state_.libraryId();
  // The media movement right on the library, asked at every export (the
  // library of a later export may be another), and each listed medium must
  // be one of that library's.  The export asks its own rights, not the
  // library guard's: a refusal that ends it raises its own alert.
  EvSecurityCheck check(who().sequence);
  LibraryAccessScope library;
  const long domainId = state_.word(kDomain);
  // What media control's export through media movement asks first: the
  // right on media movement policies of the whole domain.
  mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(check, who(), domainId, 0);
  if (!refused) refused = library.admitMovement(check, who(), domainId, static_cast<unsigned int>(libraryId));
  if (refused) {
    responder_.log().debug("User has no right to export media from library [%d] via haul mark", libraryId);
    raiseGuardAlerts(!refused.failed());
    EvMediaMgr::raiseRefusalAlert(alert_, who(), refused);
    return answer(kPropertyCode, 0, refused.answerText(kMsgAccessRefused, who().locale));
  }
  // Admitted by its own rights: the library guard's refusal of this library
  // tells of no attempt the request was refused.
  admittedByOwnRights(libraryId);
  for (long long id : mediaIds())
    if ((refused =
             library.checkWithin(Target::Media, static_cast<long>(id), static_cast<unsigned int>(libraryId), who())))
      return refuseWithAlert(state_.operationCode, refused, alert_);
  // Media exported into a container named by its id change it: the user
  // must manage it (an id that names no container is refused so too).
  if (state_.given(kContainer) && state_.word(kContainer) != 0 &&
      (refused = EvMediaMgr::containerRefusal(check, who(), domainId,
                                              static_cast<unsigned int>(state_.word(kContainer)))))
    return refuseWithAlert(state_.operationCode, refused, alert_);
  // Where the media go and come from: the destination, in-transit and
  // source locations named by id (a negative id names none and is refused,
  // never handed on wrapped), and what the export makes, with the add right
  // export location and container control ask, all through the one place of
  // export locations.  A container name pattern is containers the task
  // makes: the add right of containers too.  The task shows the destination
  // element's location by its stored name when the element names it by id.
  mm::request::ExportLocations locations(check, who(), domainId);
  const bool newContainer =
      state_.given(kContainer) && state_.word(kContainer) == 0 && state_.textAt(kContainer, 4).empty();
  const std::string pattern = state_.containerPattern ? std::string(state_.textAt(kContainer, 4)) : "";
  for (int id : {state_.destinationLocationId, state_.exportLocationId, state_.sourceLocationId})
    if ((refused = locations.byId(id))) return refuseWithAlert(state_.operationCode, refused, alert_);
  std::string destinationName(state_.textAt(kDestinationLocation, 8));
  if (state_.word(kDestinationLocation) > 0 &&
      (refused = locations.byId(state_.word(kDestinationLocation), destinationName)))
    return refuseWithAlert(state_.operationCode, refused, alert_);
  if (((state_.createExportLocation || state_.createDestination) && (refused = locations.toMake())) ||
      ((newContainer || !pattern.empty()) && (refused = EvMediaMgr::containerRefusal(check, who(), domainId, 0))))
    return refuseWithAlert(state_.operationCode, refused, alert_);
  // Whether anything is exported is decided before anything is made: a
  // library that exports no media, or no media listed, creates no location
  // and no container.
  if (!libraryTypeIn({1, 2, 4, 5})) return Step::Next;
  const std::vector<long long> media = mediaIds();
  if (media.empty()) {
    // Nothing to export: the request ends without a reply.
    result_ = 0;
    return Step::Answered;
  }
  if (state_.createExportLocation) {
    int id = 0;
    std::string failure;
    if (locations.make(responder_, std::string(state_.textAt(kExportLocation, 8)),
                       mm::request::ExportLocations::Kind::InTransit, id, failure) != 0)
      return failWalk(failure);
    state_.createExportLocation = false;
    state_.exportLocationId = id;
  }
  if (Step step = createDestinationLocation(); step != Step::Next) return step;
  if (newContainer) {
    MMContainerInfo container;
    container.capacity = kNewContainerCapacity;
    KVMMContainer containers(1);
    if (containers.addContainer(container) != 0) return failWalk(responder_.failureText(containers));
    state_.setWord(kContainer, 0, container.containerId);
  }
  EvMediaMovement movement(mmDebug_);
  std::string description(state_.textAt(kTaskDescription, 0));
  if (state_.scheduled) {
    TimeZoneItem zone;
    const std::string_view zoneBytes = state_.value(kTimeZone);
    if (!zoneBytes.empty()) std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
    if (!movement.setScheduleInfo(info_, &state_.scheduleCopy, &zone, description.data())) {
      responder_.log().error("%s", logText(kMsgScheduleNotStored).c_str());
      return failWalk(text(kMsgScheduleNotStored));
    }
  }
  const std::vector<unsigned long> ids(media.begin(), media.end());
  const long long taskId = movement.addTaskToDB(
      static_cast<unsigned long>(state_.destinationLocationId), static_cast<unsigned long>(state_.exportLocationId),
      ids, 0, 0, static_cast<unsigned long>(state_.word(kMovementValue)), state_.word(kMovementSwitch) == 1 ? 1 : 0,
      who().sequence, static_cast<unsigned long>(who().user),
      state_.given(kContainer) ? static_cast<unsigned long>(state_.word(kContainer)) : 0, pattern.c_str(),
      state_.given(kContainerCapacity) ? static_cast<unsigned long>(state_.word(kContainerCapacity)) : kDefaultCapacity,
      state_.operationCode, static_cast<unsigned long>(state_.sourceLocationId), destinationName.c_str(), 1, 0, 0,
      nullptr);
  if (taskId < 1) {
    responder_.log().error("%s", logText(kMsgMovementTaskNotAdded).c_str());
    return failWalk(text(kMsgMovementTaskNotAdded));
  }
  // The record goes with the task: the commit before the job manager is
  // told (or the schedule's) keeps both.
  mm::request::AuditRecord(kEntityLibrary, libraryId, kAuditMovementExport, who().user)
      .param(kParamLibraryName, libraryNameForRecord())
      .param(kParamBarcodes, barcodeList())
      .write();
  // While the request's schedule is open the task was stored in its
  // transaction: its commit stores the schedule (with the record), before
  // the request counts as scheduled, so the end of the walk cannot roll
  // back a task it reports as stored.  After an earlier operation stored
  // it, the task went with this operation's own changes.
  if (schedule_.isOpen() && !schedule_.commitHeld()) {
    responder_.log().error("%s", logText(kMsgCommitFailed, schedule_.error()).c_str());
    return failWalk(text(kMsgCommitFailed, schedule_.error()));
  }
  if (state_.scheduled) state_.scheduleCommitted = true;
  EvJobMgr jobs;
  const int told =
      state_.scheduled
          ? jobs.convertAllTask(state_.word(kDomain), 0, static_cast<unsigned long>(who().user), who().sequence, false)
          : jobs.convertToTask(who().sequence, state_.word(kDomain), 0, static_cast<unsigned long>(who().user), taskId,
                               4);
  if (told < 0) {
    // The notice could not be made: the task stays stored (the commit
    // before the call kept it) and is not run.  The job manager's answer
    // to a notice that was made is not examined (EvJobMgr.h).
    responder_.log().error("%s", logText(kMsgJobManagerNotReached).c_str());
    return failWalk(text(kMsgJobManagerNotReached));
  }
  return Step::Next;
}

}  // namespace mm::librarycontrol
