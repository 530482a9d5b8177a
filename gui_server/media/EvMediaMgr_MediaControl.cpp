// The media control request: one element request that gathers parameter
// elements and runs an operation on media at each operation element with
// the values gathered so far.  It answers exactly once: the first failure
// (the request ends there), or at the end of the walk one operation reply
// with the last operation code (result 0 with the text of a failure left
// pending, else result 1).  The handler returns the result of that
// operation reply (1 when it was sent, whatever its status), 0 only after
// the plain reply of a scheduled request that stored nothing.
//
// An element whose data is an id (domain, media agent, library, spare
// group, target spare group, medium, target library) is read whole: one
// that does not fit a 32-bit id stops the walk with the failure pending
// (kMsgIdDoesNotFit), as an element that does not fit the request does.
// The ids before a name or a second value ({id; name}: slots, drives,
// containers, locations, prefetch libraries) are their element's first
// four bytes by layout.
//
// Rights: before every operation but the two media movement ones the user
// needs the administer right on the request's library (the library of the
// last medium named when no library came); a refusal answers the refusal
// text and raises no alert.  The media movement ones ask their own rights
// (EvMediaMgr_MediaControl_movement.cpp) at the same point, before the
// container or locations they ask for are created.  The library whose
// right passed joins the request's scope, and each medium is checked
// against that scope right before it is changed (LibraryAccessScope, target
// Media): a medium of another library, or one that does not exist, is
// refused there and nothing is changed.  Media put into a container that
// the container element names by its id (a property change, an export or
// recall through media movement) change it: the manage right on that
// container is asked before anything of the operation is made.  Export
// locations go through their one place (mm::request::ExportLocations): the
// location the export location text names, which an export (5) sends media
// to or a property change (15) records them at, needs the manage right on
// it; a location the elements ask to make needs the add right, asked before
// the operation's work, and is recorded when made.
//
// Transaction: the request's changes, with their audit records, are the
// one request transaction the frame holds (RequestTran.h): committed when
// the closing step answers success, rolled back by a failure or refusal
// reply, so a failure undoes the earlier operations of the request too.
// Before an outside call (the library hardware, the job service, ssh) it is
// committed, so the changes made so far stay, audited, whatever the call
// answers; a later failure undoes only what came after.  The container and
// export locations that the elements ask for are made once the operation
// passed its own checks (Request::created), so a refused or failed
// operation leaves none.
//
// A schedule item (second word 1) opens the request's one schedule
// (RequestSchedule.h): until the scheduled export commits it, every change
// the operations make shares its transaction (the request transaction is
// not opened meanwhile), and the closing step rolls it back (so does a
// failure reply); no outside call runs while it is open.  After the commit
// a second scheduled export is refused and the other operations run as
// unscheduled, each in the request transaction.
#include "gui_server/media/EvMediaMgr_MediaControl.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestOperations.h"
#include "platform/external/EvExternal.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/MMContainerInfo.h"
#include "platform/mm/MediaIdRecords.h"
#include "platform/mmdb/MMS2BaseError.h"
#include "platform/movement/KVMMContainer.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/msg/MessageNames.h"

MM_HOST_CALL_AREA(MediaControl) {
  MM_HOST_CALL(table, onMsgMediaControl, Writes);
}

int EvMediaMgr::onMsgMediaControl(MessageInfo* info, long long jobHandle) {
  mm::mediacontrol::Request request(*this, info, jobHandle);
  return request.run();
}

namespace mm::mediacontrol {
namespace {

constexpr unsigned long kMsgUnknownOperation = 0x23000318;  // the code
constexpr unsigned long kMsgInvalidDestination = 0x23000327;
constexpr unsigned long kMsgNotAvailable = 0x23000706;  // the code, the operation's name
constexpr unsigned long kMsgNotInSchedule = 0x2300070b;  // the code, what it calls
constexpr unsigned long kMsgTaskNotAdded = 0x42000010;
constexpr unsigned long kMsgNotScheduled = 0x23000319;
constexpr int kAuditContainerAdded = 0x5400002b;
constexpr int kParamContainerName = 0x550000bb;
constexpr int kNewContainerCapacity = 50;
constexpr int kEntityLibrary = 9;
constexpr long kRunNow = 4;
constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;

// Element types kept as received, with the most bytes kept (0: the whole
// copy).  32-bit values keep at most 4 bytes: one that a wider number does
// not fit is refused, never kept as its low half.
struct Kept {
  unsigned int type;
  unsigned short size;
};
constexpr Kept kKept[] = {
    {2058, 0},  {2225, 0},  {2240, 0}, {2333, 1023}, {2626, 0},  {4060, 84}, {4107, 4}, {4109, 4},
    {4111, 4},  {4118, 0},  {8061, 0}, {8107, 0},    {8108, 4},  {8177, 0},  {8194, 4}, {8221, 0},
    {8272, 4},  {8320, 0},  {8351, 4}, {8464, 0},    {8467, 0},  {8497, 4},  {8590, 4}, {9202, 4},
    {9206, 4},  {9207, 0},  {9221, 4}, {9246, 4},    {9678, 0},  {kDisplayAttributes, 4},
};

// The elements whose data is an id alone: domain, media agent, library,
// spare group, target spare group, medium, target library.
constexpr unsigned int kIdElements[] = {4106, 4107, common::kLibraryId, common::kSpareGroup, common::kTargetSpareGroup,
                                        kMediaId, common::kTargetLibrary};
// The records whose first 32 bits are the id of the name or barcode after
// them: slot, prefetch library, drive, drive pool.
constexpr unsigned int kLeadingIdElements[] = {8329, 9563, 2240, 8061};

const Kept* findKept(unsigned int type) {
  for (const Kept& k : kKept)
    if (k.type == type) return &k;
  return nullptr;
}

// What an operation code does: its body, or not built yet.
struct Operation {
  unsigned int code;
  const char* name;
  Step (Request::*body)();
};

using R = Request;

// Every code the request knows, ascending; any other code is unknown.
constexpr Operation kOperations[] = {
    {2, "delete media", &R::deleteMedia},
    {5, "export media", &R::exportMedia},
    {15, "change media properties", &R::changeProperties},
    {18, "move media to a spare media group", &R::moveToSpareGroup},
    {35, "identify new media in slots", &R::identifyNewMedia},
    {43, "mark media full", &R::markStatus},
    {45, "migrate spare media to another library", &R::migrateSpares},
    {59, "export and delete a medium", &R::exportAndDelete},
    {66, "mark media with status 4", &R::markStatus},
    {73, "set the erasable state of media sides", &R::setErasableState},
    {74, "submit a blind media inventory", &R::inventoryTask},
    {76, "mount and search a blind medium", &R::mountAndSearch},
    {91, "mark media appendable", &R::markStatus},
    {100, "erase media", &R::eraseTask},
    {101, "erase media", &R::eraseTask},
    {102, "modify the job state of media", &R::modifyJobState},
    {114, "mount a volume in a drive", &R::mountVolume},
    {117, "rename barcodes", &R::renameBarcodes},
    {122, "export media through media movement", &R::movementTask},
    {123, "mark barcodes as scratch", &R::markScratch},
    {127, "prevent media reuse", &R::preventReuseOrRecycle},
    {130, "recycle media into a spare media group", &R::preventReuseOrRecycle},
    {133, "modify the job state of media", &R::modifyJobState},
    {140, "pin or unpin media", &R::pinMedia},
    {142, "recall media through media movement", &R::movementTask},
    {144, "recopy the jobs of media", &R::recopyJobs},
    {145, "move media between libraries", &R::moveBetweenLibraries},
    {147, "mark media with status 5", &R::markStatus},
    {151, "clear a media attribute", &R::clearAttribute},
    {163, "pick media for refreshing", &R::pickForRefreshing},
    {164, "unpick media for refreshing", &R::pickForRefreshing},
    {169, "prefetch media", &R::prefetchMedia},
};

static_assert(mm::request::operationsInCodeOrder(kOperations), "operations must be in ascending code order");

const Operation* findOperation(unsigned int code) { return mm::request::findOperation(kOperations, code); }

// The two media movement codes ask their own right instead of the
// administer right on the library.
bool asksOwnRight(unsigned int code) { return code == 122 || code == 142; }

// A container name holding one of these is a name pattern, not a new container.
bool isNamePattern(std::string_view name) {
  for (const char* token : {"<DOMIONNUMBER>", "<DATE>", "<TIME>", "<DAY>", "<DESTINATION>", "<NUMBERSTART>"})
    if (name.find(token) != std::string_view::npos) return true;
  return false;
}

void appendJoined(std::string& list, std::string_view item) {
  if (!list.empty()) list += ", ";
  list += item;
}

}  // namespace

int RequestState::word(unsigned int type, size_t index) const {
  const auto it = values.find(type);
  if (it == values.end()) return 0;
  return mm::request::ElementView(it->second.data(), it->second.size(), type).word(index);
}

std::string RequestState::textAt(unsigned int type, size_t offset) const {
  const auto it = values.find(type);
  if (it == values.end()) return {};
  return std::string(mm::request::ElementView(it->second.data(), it->second.size(), type).text(offset));
}

Request::Request(EvMediaMgr& mgr, MessageInfo* info, long long jobHandle)
    : mgr_(mgr), info_(info), responder_(mgr, kTag), jobHandle_(jobHandle) {}

int Request::run() {
  mm::request::ElementWalk walk(*info_);
  Step step = Step::Next;
  while (step == Step::Next && walk.next()) step = element(walk.type(), walk.element());
  if (step == Step::Answered) {
    schedule_.end(kTag);
    return result_;
  }
  if (step == Step::Next && walk.cutShort()) {
    responder_.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    failWalk(text(mm::request::kMsgWalkCutShort));
  } else if (step == Step::EndWalk && !state_.walkFailed && (walk.next() || walk.cutShort())) {
    // The walk ended before elements it never read (a schedule item that
    // does not schedule): their operations did not run, so the request
    // does not answer success, and says why.
    responder_.log().error("The walk ended before element [%u]: the elements from there on were not run", walk.type());
    failWalk(text(mm::request::kMsgItemDoesNotSchedule));
  }
  return closeWalk();
}

Step Request::element(unsigned int type, const mm::request::ElementView& e) {
  // An id is read whole: one that does not fit is never cut to its first
  // word (the walk stops with the failure pending); past this point word(0)
  // is the id.
  if (mm::request::idDoesNotFit(kIdElements, type, e))
    return failWalk(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
  if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, e))
    return failWalk(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
  if (const Kept* kept = findKept(type); kept != nullptr && kept->size == 4 && !e.value())
    return failWalk(responder_.loggedText(mm::request::kMsgValueOfElementDoesNotFit, e.valueNamed(),
                                          static_cast<unsigned long>(type)));
  switch (type) {
    case kOperation:
      state_.operationCode = static_cast<unsigned int>(e.word(0));
      return operationElement();
    case 4106: state_.domainId = e.word(0); return Step::Next;
    case 4108:
      state_.libraryId = e.word(0);
      state_.libraryGiven = true;
      return Step::Next;
    case kMediaId:
      state_.media.push_back(e.word(0));
      state_.slots.push_back(0);
      state_.lastMedium = e.word(0);
      return Step::Next;
    case 8329: {
      const std::string_view name = e.text(4);
      state_.slots.push_back(e.word(0));
      state_.slotIds.push_back(e.word(0));
      state_.slotsGiven = true;
      if (!state_.media.empty()) state_.slotNames += ", ";
      state_.media.push_back(0);
      state_.slotNames += name;
      return Step::Next;
    }
    case kBarcode:
      state_.barcodes.emplace_back(e.text());
      appendJoined(state_.barcodeList, e.text());
      state_.barcodesGiven = true;
      return Step::Next;
    case 9563: state_.prefetch[e.word(0)].emplace_back(e.text(4)); return Step::Next;
    case 8158:
      state_.description += e.text();
      state_.descriptionGiven = true;
      return Step::Next;
    case 2052: return Step::Next;
    default: break;
  }
  const Kept* kept = findKept(type);
  if (kept == nullptr) {
    responder_.log().debug("Has received an unprocessed element type [%d-%s]", static_cast<int>(type),
                           getMessageName(static_cast<int>(type)).c_str());
    return Step::Next;
  }
  std::string value(e.bytes());
  if (kept->size != 0 && value.size() > kept->size) value.resize(kept->size);
  state_.values[type] = std::move(value);
  switch (type) {
    case 2626: {
      std::string zone(e.text(8).substr(0, 128));
      responder_.log().debug("TIME_ZONE_ITEM [%d], [%d], [%s]", e.word(0), e.word(1), zone.c_str());
      return Step::Next;
    }
    case 4060: return scheduleItem(e);
    case common::kTargetSpareGroup: {
      char name[1024];
      EvExternal names(0);
      // The name is shown by the move's audit record only: one that could
      // not be read would misname the group there.
      if (const int code = names.getSpareGroupName(e.word(0), name, sizeof name);
          code != mm::db::kOk && code != mm::db::kNoData)
        mm::db::failWrites("the name of spare group [" + std::to_string(e.word(0)) + "] could not be read");
      state_.targetSpareGroupName = name;
      return Step::Next;
    }
    case 8107: {
      const int id = std::max(e.word(0), 0);
      const std::string_view name = e.text(4);
      const bool pattern = id == 0 && !name.empty() && isNamePattern(name);
      state_.containerId = id;
      state_.containerNamed = id > 0;
      state_.containerName = name;
      state_.containerPattern = pattern ? std::string(name) : std::string();
      state_.createContainer = id == 0 && !name.empty() && !pattern;
      return Step::Next;
    }
    case 8464: return destinationLocation(e);
    case 8320: state_.slotsGiven = true; return Step::Next;
    case 8467:
      state_.createSecondLocation = e.word(0) == 0 && !e.text(8).empty();
      state_.secondLocationId = e.word(0);
      return Step::Next;
    default: return Step::Next;
  }
}

Step Request::destinationLocation(const mm::request::ElementView& e) {
  const int id = e.word(0);
  const int flags = e.word(1);
  const bool destination = (flags & 0x2) != 0;
  const bool recall = (flags & 0x1) != 0;
  if (!destination && !recall) return failWalk(text(kMsgInvalidDestination));
  if (id != 0) {
    if (destination) {
      state_.destinationLocationId = id;
    } else {
      state_.recallLocationId = id;
    }
  } else if (recall) {
    state_.recallLocationId = 0;
  }
  state_.createDestination = id == 0 && !recall && !e.text(8).empty();
  return Step::Next;
}

Step Request::operationElement() {
  const Step ready = beforeOperation();
  if (ready != Step::Next) return ready;
  const Operation* operation = findOperation(state_.operationCode);
  if (operation == nullptr) {
    const unsigned long code = state_.operationCode;
    responder_.log().error("%s", mm::request::locText(kMsgUnknownOperation, 0, code).c_str());
    return answer(kFailed, text(kMsgUnknownOperation, code));
  }
  if (operation->body == nullptr) return notAvailable(operation->name);
  const Step step = (this->*operation->body)();
  return step == Step::Next ? created() : step;
}

Step Request::beforeOperation() {
  if (state_.libraryId == 0 && state_.lastMedium != 0) {
    LibIdInfo library;
    KVMMmedInfo medium(static_cast<int>(state_.lastMedium), 1);
    if (medium.getLibForMedia(static_cast<int>(state_.lastMedium), library) == 0) state_.libraryId = library.LibraryId;
    state_.libraryGiven = true;
  }
  if (!state_.barcodesGiven && !state_.media.empty()) rebuildBarcodeList();
  if (!asksOwnRight(state_.operationCode)) {
    const mm::request::Refusal refused = scope_.admit(mgr_, who(), state_.domainId, state_.libraryId);
    if (refused) {
      responder_.log().error("%s", refused.text().c_str());
      return answer(kFailed, refused.text());
    }
    // An export location the elements ask for is made after the operation:
    // the add right, asked before its work.
    if (state_.createDestination || state_.createSecondLocation) {
      EvSecurityCheck check(who().sequence);
      if (Step step = answerRefusal(mm::request::ExportLocations(check, who(), state_.domainId).toMake());
          step != Step::Next)
        return step;
    }
  } else if (!state_.media.empty() || state_.createContainer || state_.createDestination ||
             state_.createSecondLocation) {
    // Asked before anything of the operation is created.
    if (Step step = admitMovement(); step != Step::Next) return step;
  }
  return Step::Next;
}

Step Request::created() {
  if (!state_.createContainer && !state_.createDestination && !state_.createSecondLocation) return Step::Next;
  if (state_.createContainer)
    if (Step step = createContainer(); step != Step::Next) return step;
  if (state_.createDestination)
    if (Step step = createLocation(mm::request::ExportLocations::Kind::Destination, state_.destinationLocationId,
                                   state_.textAt(8464, 8));
        step != Step::Next)
      return step;
  if (state_.createSecondLocation)
    if (Step step = createLocation(mm::request::ExportLocations::Kind::InTransit, state_.secondLocationId,
                                   state_.textAt(8467, 8));
        step != Step::Next)
      return step;
  return Step::Next;
}

Step Request::createContainer() {
  MMContainerInfo info;
  mm::log::copyTextCut(state_.containerName, info.containerName, sizeof info.containerName);
  info.capacity = kNewContainerCapacity;
  KVMMContainer containers(1);
  if (containers.addContainer(info) != 0) return failWalk(responder_.failureText(containers));
  state_.createContainer = false;
  state_.containerId = info.containerId;
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId, kAuditContainerAdded, who().user)
      .param(kParamContainerName, state_.containerName)
      .write();
  return Step::Next;
}

Step Request::createLocation(mm::request::ExportLocations::Kind kind, int& id, const std::string& name) {
  EvSecurityCheck check(who().sequence);
  mm::request::ExportLocations locations(check, who(), state_.domainId);
  std::string failure;
  if (locations.make(responder_, name, kind, id, failure) != 0) return failWalk(failure);
  (kind == mm::request::ExportLocations::Kind::Destination ? state_.createDestination : state_.createSecondLocation) =
      false;
  return Step::Next;
}

int Request::closeWalk() {
  const bool notScheduled = state_.scheduled && !state_.taskSubmitted;
  if (notScheduled) responder_.answerPlain(false, text(kMsgNotScheduled));
  // Also a set-up that failed after the transaction began leaves nothing.
  schedule_.end(kTag);
  if (notScheduled) return 0;
  // The result of the operation reply: true when it was sent, whatever
  // it reports.  The frame commits the request's changes after a success
  // (a failed commit turns it into a failure reply).
  answer(state_.walkFailed ? kFailed : kSucceeded, state_.walkFailed ? state_.failureText : std::string());
  return result_;
}

Step Request::answer(unsigned long status, const std::string& text) {
  result_ = responder_.answerOperation(state_.operationCode, status, text) ? 1 : 0;
  return Step::Answered;
}

Step Request::notAvailable(const char* name) {
  const unsigned long code = state_.operationCode;
  responder_.log().error("%s", mm::request::locText(kMsgNotAvailable, 0, code, name).c_str());
  return answer(kFailed, text(kMsgNotAvailable, code, name));
}

Step Request::failWalk(const std::string& text) {
  state_.failureText = text;
  state_.walkFailed = true;
  return Step::EndWalk;
}

Step Request::admitMedium(long long mediaId) {
  return admit(LibraryAccessScope::Target::Media, static_cast<long>(mediaId));
}

Step Request::admitMedia() {
  for (long long id : state_.media)
    if (id != 0)
      if (Step step = admitMedium(id); step != Step::Next) return step;
  return Step::Next;
}

std::string Request::barcodeOf(long long mediaId, MediumFacts* facts) {
  MMMedia_t row;
  if (const int code = mediaDB_.getInfo(static_cast<int>(mediaId), row); code != mm::db::kOk) {
    // A medium without a row has no barcode to show; a read that failed
    // would leave the audit records misnaming the media, so the request's
    // writes may not be kept.
    if (code != mm::db::kNoData)
      mm::db::failWrites("the barcode of medium [" + std::to_string(mediaId) + "] could not be read");
    return {};
  }
  if (facts != nullptr) *facts = MediumFacts{true, row.IsInMediaGroup, row.MediaTypeId};
  return row.BarCode;
}

std::vector<MediaIdInfo> Request::mediaRecords(bool withBarcodes, std::vector<MediumFacts>* facts) {
  std::vector<MediaIdInfo> records(state_.media.size());
  if (withBarcodes) state_.barcodeList.clear();
  if (facts != nullptr) facts->assign(state_.media.size(), MediumFacts{});
  for (size_t i = 0; i < state_.media.size(); ++i) {
    // Every id fits 32 bits: its element was read whole (Request::element).
    records[i].MediaId = static_cast<int>(state_.media[i]);
    if (!withBarcodes) continue;
    const std::string barcode = barcodeOf(state_.media[i], facts != nullptr ? &(*facts)[i] : nullptr);
    mm::log::copyTextCut(barcode, records[i].BarCode, sizeof records[i].BarCode);
    appendJoined(state_.barcodeList, barcode);
  }
  return records;
}

void Request::rebuildBarcodeList() {
  state_.barcodeList.clear();
  for (long long id : state_.media) appendJoined(state_.barcodeList, barcodeOf(id));
}

std::string Request::recordedBarcodes() {
  if (!state_.barcodesGiven && !state_.media.empty()) rebuildBarcodeList();
  return state_.barcodeList;
}

Step Request::admit(LibraryAccessScope::Target kind, long id) { return answerRefusal(scope_.check(kind, id, who())); }

Step Request::answerRefusal(const mm::request::Refusal& refused) {
  if (!refused) return Step::Next;
  responder_.log().error("%s", refused.text().c_str());
  return answer(kFailed, refused.text());
}

Step Request::admitContainer() {
  if (!state_.containerNamed) return Step::Next;
  EvSecurityCheck check(who().sequence);
  return answerRefusal(EvMediaMgr::containerRefusal(check, who(), state_.domainId, state_.containerId));
}

Step Request::admitNamedLocation() {
  if (!state_.given(common::kExportLocation)) return Step::Next;
  EvSecurityCheck check(who().sequence);
  int id = 0;
  return answerRefusal(
      mm::request::ExportLocations(check, who(), state_.domainId).byName(state_.textAt(common::kExportLocation), id));
}

Step Request::admitOwnGroup(long groupId) {
  return answerRefusal(scope_.checkWithin(LibraryAccessScope::Target::SpareGroup, groupId,
                                          static_cast<unsigned int>(state_.libraryId), who()));
}

Step Request::admitTarget(int targetLibrary, int targetGroup) {
  LibraryAccessScope target;
  const long library = static_cast<unsigned int>(targetLibrary);
  if (Step step = answerRefusal(target.admit(mgr_, who(), state_.domainId, library)); step != Step::Next) return step;
  return answerRefusal(target.checkWithin(LibraryAccessScope::Target::SpareGroup, targetGroup, library, who()));
}

Step Request::callsOutside(const char* what) {
  // A transaction of the caller's around the request holds the call too.
  if (!scheduleOpen() && mm::db::transactionsAboveRequest() == 0) return Step::Next;
  const unsigned long code = state_.operationCode;
  responder_.log().error("%s", mm::request::locText(kMsgNotInSchedule, 0, code, what).c_str());
  return answer(kFailed, text(kMsgNotInSchedule, code, what));
}

Step Request::failPlatform(const KVMMbase& object) { return answer(kFailed, responder_.failureText(object)); }

Step Request::failData(const MMS2BaseError& object) { return answer(kFailed, responder_.failureText(object)); }

Step Request::taskNotAdded() {
  responder_.log().error("Could not add task");
  return failWalk(text(kMsgTaskNotAdded));
}

Step Request::runTask(long long taskId, mm::request::AuditRecord& audit) {
  if (taskId < 1) return taskNotAdded();
  audit.write();
  if (Step step = runStoredTask(taskId); step != Step::Next) return step;
  state_.taskSubmitted = true;
  return Step::Next;
}

Step Request::runStoredTask(long long taskId) {
  // The commit's answer is read, so that no task is run (and no success
  // answered) for a row that did not stay.
  if (mm::request::commitPoint(responder_.log(), "the job service runs only a stored task") != 0)
    return answer(kFailed, text(kMsgTaskNotAdded));
  // What the job service answers is its own; a notice that was never
  // sent (it could not be recorded) leaves the stored task unrun.
  EvJobMgr jobs;
  if (jobs.convertToTask(jobHandle_, state_.domainId, 0, static_cast<unsigned long>(who().user), taskId, kRunNow) <
      0) {
    responder_.log().error("The job service was not told to run task [%lld]", taskId);
    return answer(kFailed, text(kMsgTaskNotAdded));
  }
  return Step::Next;
}

std::string Request::libraryName() const { return libraryName(state_.libraryId); }

std::string Request::libraryName(long libraryId) const {
  char name[EvMediaMgr::kLibraryNameSize];
  return EvMediaMgr::getLibraryName(static_cast<unsigned long>(static_cast<unsigned int>(libraryId)), name);
}

}  // namespace mm::mediacontrol
