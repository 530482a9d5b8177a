// The spare media group control request: the elements name a library, a
// group and new values; each operation element runs one operation on them
// (delete, identify new media into the group, export media at once or as a
// scheduled task, change the group's properties, rename, move media to
// another group, import media), after the user's right on the library.
//
// Rights: the administer right on the library, or for a library stored as a
// shelf library (type 8; the request's library type element does not
// decide) media movement on it, asked at each operation element through a
// LibraryAccessScope that then covers that library alone; a refusal raises
// the condition-12 alert at once and answers status 0.  Each group the
// operation changes, the target of a move, each medium exported and the
// library of an identification or import must lie in that library:
// otherwise the operation is refused the same way (a right on library A
// never changes a group of library B).  The barcode patterns a property
// change links to the group must be used by no spare group of another
// library.
//
// What stays after a failure: each operation that succeeded (rename,
// delete, move, an immediate export, a property change) is kept with its
// audit records at a named commit point (keepOperation) before the next
// element is read, so a later operation that fails or is refused leaves it
// in place and answers its own failure alone; a property change whose step
// fails keeps the steps before it with its record (_properties.cpp).  Only
// the operations run while the schedule is open share its transaction: they
// stay once the export stores it, and a failure before that undoes them
// with the schedule.  A commit that fails answers 0x230001e3 and undoes the
// operation that succeeded last, the earlier ones staying.  Those commit
// points (and an operation's call) let other writers in: the library name
// and group rows the elements named are read again before the next
// operation (readNamedAgain), so it decides on and records them as stored
// then, an earlier operation's own change (a rename) included.
//
// The schedule: a schedule item of value 1 (or an export to a library
// without a barcode reader) opens the request's one schedule
// (RequestSchedule.h): a schedule manager and an admin task on its
// transaction; the export adds its task and commits.  While it is open
// nothing is asked of the library hardware: identify, import and an
// immediate export are refused before their call (plain reply 0x23000319,
// rolled back, no schedule or task row).  Changes of the other operations
// share the transaction; audit records and alerts go with it.  Once the
// export stored the schedule, a second export is refused, naming it, and
// the other operations run as in an unscheduled request.  A schedule item
// of another value, or a second one, ends the walk: when elements follow it
// the request is answered as a failure that says their operations were not
// run (an item of value 0 that ends a request with nothing after it is
// answered as the walk stood).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "gui_server/media/EvMediaMgr_MediaGroups.h"
#include "gui_server/media/EvMediaMgr_MediaGroups_control.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/KVMMspareGroup.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMSpareGroupDB.h"

namespace mm::mediagroups {

namespace {

const char kTag[] = "EvMediaMgr::onMsgSpareMediaGroupControl";

enum ControlElement : unsigned int {
  kDomain = 4106,
  kMediaAgent = 4107,
  kLibraryIdElement = 4108,
  kGroupId = 4109,
  kTargetGroup = 4111,
  kKept1 = 4112,
  kKept2 = 4113,
  kMediaId = 4114,
  kNewLowWaterMark = 4116,
  kMediaCount = 4117,
  kNewName = 4119,
  kMediaTypeElement = 2225,
  kExportOption = 8351,
  kPatternReference = 8487,
  kNewHighWaterMark = 8159,
  kNewAttributes = 8160,
  kNewDefaultMediaType = 8179,
  kLibraryType = 8081,
  kTaskDescription = 2333,
  kTimeZone = 2626,
  kScheduleItem = 4060,
  kRowEndElement = 2052,
  kOperation = 4001,
};

// The elements whose data is an id alone.
constexpr unsigned int kIdElements[] = {kDomain, kMediaAgent, kLibraryIdElement, kGroupId, kTargetGroup, kMediaId};
// The barcode pattern reference {pattern id; selected; name}, as the pattern
// list gives it: its first 32-bit word is the pattern id, the rest is not
// looked at.
constexpr unsigned int kLeadingIdElements[] = {kPatternReference};
// The elements whose data is one 32-bit value alone (water marks, a count,
// a switch, attribute bits).
constexpr unsigned int kValueElements[] = {kNewLowWaterMark, kMediaCount, kExportOption, kNewHighWaterMark,
                                           kNewAttributes};

enum Code : unsigned int {
  kDelete = 2,
  kIdentify = 4,
  kExport = 5,
  kProperties = 15,
  kRename = 17,
  kMove = 18,
  kNothing = 19,
  kImport = 40,
};

constexpr int kShelfLibrary = 8;
constexpr int kRefusalCondition = 12;
constexpr long kAlertId = 2001;
constexpr long kChangeCondition = 7;

constexpr int kEntityLibrary = 9;
constexpr int kEntityMediaGroup = 67;
constexpr int kAuditRename = 0x540000ae;
constexpr int kAuditDelete = 0x54000072;
constexpr int kAuditMove = 0x540000ad;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamGroupName = 0x550000c1;
constexpr int kParamTargetName = 0x550000c2;
constexpr int kParamNewName = 0x55000011;
constexpr int kParamMediaCount = 0x55000188;

constexpr unsigned long kMsgGroupDeleted = 0x4200002a;
constexpr unsigned long kMsgExportNotScheduled = 0x4200002e;
constexpr unsigned long kMsgIdentifyStarted = 0x23000029;
constexpr unsigned long kMsgNotScheduled = 0x23000319;
// The database could not be read, or did not keep the operation.
constexpr unsigned long kMsgDatabase = 0x230001e3;

constexpr int kScheduledWord = 1;       // the schedule item's second word: schedule
constexpr long kExportTaskType = 5775;  // admin task: media export
constexpr size_t kScheduleItemBytes = 84;
constexpr size_t kTaskDescriptionLimit = 1023;

constexpr unsigned long kStatusIdentifyStarted = 2;
constexpr unsigned long kStatusImported = 4;

}  // namespace

SpareGroupControl::SpareGroupControl(EvMediaMgr& mgr, MessageInfo* info)
    : mgr_(mgr), info_(info), responder_(mgr, kTag), who_(responder_.identity()), check_(who_.sequence) {
  alert_.setAlert(kAlertId);
  alert_.setCondition(kChangeCondition);
  alert_.setWhomId(who_.user, nullptr);
}

bool SpareGroupControl::run() {
  mm::request::ElementWalk walk(*info_);
  while (walk.next()) {
    const Step step = element(walk.type(), walk.element());
    if (step == Step::Answered) {
      schedule_.end(kTag);
      return result_;
    }
    if (step == Step::EndWalk) {
      // A schedule item ended the walk before elements it never read:
      // their operations were not run, so the request is no success.
      if (walkEndedBy_ == ItemEnd::None || !(walk.next() || walk.cutShort())) walkEndedBy_ = ItemEnd::None;
      return endStep();
    }
  }
  if (walk.cutShort()) {
    schedule_.end(kTag);
    answer(0, responder_.text(mm::request::kMsgWalkCutShort));
    return result_;
  }
  return endStep();
}

Step SpareGroupControl::element(unsigned int type, const mm::request::ElementView& e) {
  // An id is read whole, never cut to its first word.
  if (mm::request::idDoesNotFit(kIdElements, type, e))
    return failText(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
  if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, e))
    return failText(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
  // A value is taken whole or refused, never as its low half.
  if (mm::request::valueDoesNotFit(kValueElements, type, e))
    return failText(responder_.loggedText(mm::request::kMsgValueOfElementDoesNotFit, e.valueNamed(),
                                          static_cast<unsigned long>(type)));
  switch (type) {
    case kDomain:
      domainId_ = e.word(0);
      alert_.setDomionId(domainId_, nullptr);
      return Step::Next;
    case kMediaAgent:
      alert_.setMediaAgentId(e.word(0), nullptr);
      return Step::Next;
    case kLibraryIdElement: {
      libraryId_ = e.word(0);
      alert_.setLibraryId(libraryId_, nullptr);
      readLibraryName();
      return Step::Next;
    }
    case kGroupId:
      groupId_ = e.word(0);
      readGroup(groupId_, group_, groupIn_);
      return Step::Next;
    case kTargetGroup:
      targetId_ = e.word(0);
      readGroup(targetId_, target_, targetIn_);
      return Step::Next;
    case kKept1:
    case kKept2:
    case kRowEndElement:
      return Step::Next;
    case kMediaId:
      media_.push_back(e.word(0));
      return Step::Next;
    case kNewLowWaterMark:
      lowWaterGiven_ = true;
      lowWater_ = e.word(0);
      return Step::Next;
    case kMediaCount:
      mediaCount_ = e.word(0);
      return Step::Next;
    case kNewName:
      nameGiven_ = true;
      newName_ = std::string(e.text(0));
      return Step::Next;
    case kMediaTypeElement:
      identifyMediaType_ = std::string(e.text(4));
      return Step::Next;
    case kExportOption:
      exportOption_ = e.word(0) == 1;
      return Step::Next;
    case kPatternReference:
      patterns_.push_back(e.word(0));
      return Step::Next;
    case kNewHighWaterMark:
      highWaterGiven_ = true;
      highWater_ = e.word(0);
      return Step::Next;
    case kNewAttributes:
      attributesGiven_ = true;
      attributes_ = e.word(0);
      return Step::Next;
    case kNewDefaultMediaType: {
      mediaTypeGiven_ = true;
      defaultMediaType_ = e.word(0);
      if (defaultMediaType_ == 0) {
        const std::string name(e.text(4));
        defaultMediaType_ = KVMMDBbase::convertMedTypeString(name.c_str());
      }
      return Step::Next;
    }
    case kLibraryType:  // the library's stored type decides, never this element
      return Step::Next;
    case kTaskDescription:
      taskDescription_ = std::string(e.text(0)).substr(0, kTaskDescriptionLimit);
      return Step::Next;
    case kTimeZone: {
      timeZone_ = TimeZoneItem();
      timeZone_.value1 = e.word(0);
      timeZone_.value2 = e.word(1);
      const std::string_view name = e.text(8);
      name.copy(timeZone_.name, std::min(name.size(), sizeof timeZone_.name));
      responder_.log().debug("TIME_ZONE_ITEM [%d], [%d], [%.*s]", timeZone_.value1, timeZone_.value2,
                             static_cast<int>(std::min(name.size(), sizeof timeZone_.name)), timeZone_.name);
      return Step::Next;
    }
    case kScheduleItem:
      return scheduleItem(e);
    case kOperation:
      return operation(static_cast<unsigned int>(e.word(0)));
    default:
      responder_.logUnprocessed(type);
      return Step::Next;
  }
}

void SpareGroupControl::readGroup(int groupId, MMSpareGroup_t& row, mm::db::TurnStamp& readIn) {
  MMDebug debug;
  MMSpareGroupDB groups(debug);
  row = MMSpareGroup_t();
  if (const int read = groups.getInfo(groupId, row, nullptr); read != mm::db::kOk && read != mm::db::kNoData)
    mm::db::failWrites("spare group [" + std::to_string(groupId) + "] could not be read");
  readIn.stamp();
}

void SpareGroupControl::readLibraryName() {
  char name[EvMediaMgr::kLibraryNameSize];
  libraryName_ = EvMediaMgr::getLibraryName(static_cast<unsigned int>(libraryId_), name);
  libraryNameIn_.stamp();
}

void SpareGroupControl::readNamedAgain() {
  // Only what an element named was read: the others stay as the walk left
  // them (an empty name, a zeroed row).
  if (libraryId_ != 0 && !libraryNameIn_.current()) readLibraryName();
  if (groupId_ != 0 && !groupIn_.current()) readGroup(groupId_, group_, groupIn_);
  if (targetId_ != 0 && !targetIn_.current()) readGroup(targetId_, target_, targetIn_);
}

Step SpareGroupControl::operation(unsigned int code) {
  code_ = code;
  const bool known = code == kDelete || code == kIdentify || code == kExport || code == kProperties ||
                     code == kRename || code == kMove || code == kNothing || code == kImport;
  if (!known) {
    const std::string text = "Unsupported operation type [" + std::to_string(code) + "] specified.";
    responder_.log().error("%s", text.c_str());
    return answer(0, text);
  }
  if (Step step = admit(code); step != Step::Next) return step;
  readNamedAgain();
  Step step = Step::Next;
  switch (code) {
    case kDelete:
      step = remove();
      break;
    case kIdentify:
      return identify();
    case kExport:
      step = exportMedia();
      break;
    case kProperties:
      step = changeProperties();
      break;
    case kRename:
      step = rename();
      break;
    case kMove:
      step = move();
      break;
    case kImport:
      return import();
    default:
      return Step::Next;  // 19: nothing
  }
  return step == Step::Next ? keepOperation() : step;
}

Step SpareGroupControl::keepOperation() {
  // Inside the open schedule its transaction holds the operation: a commit
  // here would store the schedule's half-made rows (and is refused).
  if (schedule_.isOpen()) return Step::Next;
  if (mm::request::commitPoint(responder_.log(), "an operation that succeeded keeps its effect and records") == 0)
    return Step::Next;
  return answer(0, responder_.text(kMsgDatabase));
}

Step SpareGroupControl::admit(unsigned int code) {
  using Target = LibraryAccessScope::Target;
  // The right follows the library's stored type, never the request's type
  // element: media movement on a shelf library, else the administer right.
  // The scope then covers that library alone.
  MMDebug debug;
  MMLibraryDB libraries(debug);
  MMLibrary_t row;
  // A row that cannot be read decides no right: the request fails there
  // (the database's own text logged).
  const int read = libraries.getInfo(libraryId_, row);
  if (read != mm::db::kOk && read != mm::db::kNoData) {
    responder_.log().error("Library [%d] could not be read: %s", libraryId_,
                           mm::request::lastErrorText(libraries).c_str());
    return answer(0, responder_.text(kMsgDatabase));
  }
  const bool shelf = read == mm::db::kOk && row.LibraryTypeId == kShelfLibrary;
  LibraryAccessScope scope;
  const long library = static_cast<unsigned int>(libraryId_);
  mm::request::Refusal refused = shelf ? scope.admitShelf(check_, who_, domainId_, library)
                                       : scope.admit(mgr_, who_, domainId_, library);
  if (refused) return refuse(refused);
  // Each entity the operation changes must lie in that library.
  std::vector<std::pair<Target, long>> changed;
  if (code == kDelete || code == kProperties || code == kRename || code == kMove || (code == kIdentify && groupId_ != 0))
    changed.push_back({Target::SpareGroup, groupId_});
  if (code == kMove) changed.push_back({Target::SpareGroup, targetId_});
  if (code == kIdentify || code == kImport) changed.push_back({Target::Library, libraryId_});
  if (code == kExport)
    for (int medium : media_) changed.push_back({Target::Media, medium});
  for (const auto& [kind, id] : changed)
    if ((refused = scope.checkWithin(kind, id, library, who_))) return refuse(refused);
  // Each barcode pattern the property change links to the group is used by
  // no other library's spare group (one that no group uses yet may be
  // linked): a link would leave that library's administrator unable to
  // change the pattern.
  if (code == kProperties)
    for (int pattern : patterns_)
      if ((refused = scope.checkWithinOrFree(Target::BarcodePattern, pattern, library, who_)))
        return refuse(refused);
  return Step::Next;
}

Step SpareGroupControl::refuse(const mm::request::Refusal& refused) {
  const std::string& refusal = refused.text();
  responder_.log().error("%s", refusal.c_str());
  // Rights that could not be read, or an entity with no row, refuse no
  // right: the failure is answered with no refusal alert.
  if (!refused.deniesRight()) return answer(0, refusal);
  alert_.setCondition(kRefusalCondition);
  alert_.fmtMsgString("%s", refusal.c_str());
  alert_.sendAlertAtOnce();
  return answer(0, refusal);
}

Step SpareGroupControl::answer(unsigned long status, const std::string& text, int extraValue) {
  result_ = responder_.answerOperation(code_, status, text, extraValue);
  return Step::Answered;
}

Step SpareGroupControl::failPlatform(const KVMMbase& object) { return answer(0, responder_.failureText(object)); }

Step SpareGroupControl::failText(const std::string& text) { return answer(0, text); }

Step SpareGroupControl::refusedInsideSchedule(const char* what) {
  responder_.log().error("%s is refused while a schedule is being set up: it would change the library now", what);
  schedule_.end(kTag);
  responder_.answerPlain(false, responder_.text(kMsgNotScheduled));
  result_ = false;
  return Step::Answered;
}

Step SpareGroupControl::rename() {
  if (const std::optional<std::string> refused = mm::request::nameRefusal(newName_, who_.locale)) {
    responder_.log().error("The new name of spare group [%d] is refused: %s", groupId_, refused->c_str());
    return failText(*refused);
  }
  KVMMspareGroup group(groupId_, 1);
  if (group.renameSpareGroup(newName_.c_str()) == -1) return failPlatform(group);
  mm::request::AuditRecord(kEntityMediaGroup, groupId_, kAuditRename, who_.user)
      .param(kParamLibraryName, libraryName_)
      .param(kParamGroupName, std::string(group_.SpareGroupName))
      .param(kParamNewName, newName_)
      .write();
  return Step::Next;
}

Step SpareGroupControl::remove() {
  KVMMspareGroup group(groupId_, 1);
  const char* current = group.getName();
  const std::string name = current != nullptr ? current : "Unknown";
  const int groupLibrary = group.getLibID();
  if (group.deleteSpareGroup(groupId_, false) == -1) return failPlatform(group);
  const std::string deleted = mm::request::locText(kMsgGroupDeleted, 0, name);
  responder_.log().error("%s", deleted.c_str());
  alert_.fmtMsgString("%s", deleted.c_str());
  mm::request::AuditRecord(kEntityLibrary, groupLibrary, kAuditDelete, who_.user).param(kParamGroupName, name).write();
  return Step::Next;
}

Step SpareGroupControl::move() {
  KVMMspareGroup group(groupId_, 1);
  if (group.moveBetweenSpares(targetId_, mediaCount_) == -1) return failPlatform(group);
  mm::request::AuditRecord audit(kEntityMediaGroup, groupId_, kAuditMove, who_.user);
  audit.param(kParamLibraryName, libraryName_)
      .param(kParamGroupName, std::string(group_.SpareGroupName))
      .param(kParamTargetName, std::string(target_.SpareGroupName));
  if (mediaCount_ != 0) audit.param(kParamMediaCount, static_cast<unsigned int>(mediaCount_));
  audit.write();
  return Step::Next;
}

Step SpareGroupControl::identify() {
  if (schedule_.isOpen()) return refusedInsideSchedule("Identifying new media");
  KVMMlibInfo library(1);
  library.setLibraryId(libraryId_);
  IdentifyMediaActions actions = kIdentifyNothing;
  int count = 0;
  if (library.identifyNewMedia(KVMMDBbase::convertMedTypeString(identifyMediaType_.c_str()), actions, groupId_,
                               count) == -1)
    return failPlatform(library);
  if (actions == kIdentifyFound) {
    result_ = false;
    return Step::Answered;  // the identification answers by itself
  }
  return answer(kStatusIdentifyStarted, responder_.text(kMsgIdentifyStarted));
}

Step SpareGroupControl::import() {
  if (schedule_.isOpen()) return refusedInsideSchedule("Importing media");
  KVMMlibInfo library(1);
  library.setLibraryId(libraryId_);
  if (library.importMedia(nullptr, nullptr) == -1) return failPlatform(library);
  return answer(kStatusImported, "", library.getNumFreeSlots());
}

Step SpareGroupControl::exportMedia() {
  // An export scheduled earlier in the request stored its schedule: there
  // is none left for this one.
  if (schedule_.released()) {
    const std::string refusal = schedule_.refusal(who_, code_, "export media");
    responder_.log().error("%s", refusal.c_str());
    return answer(0, refusal);
  }
  if (!schedule_.isOpen()) {
    MMS2GetNonMagLibInfo libraryRow(nullptr);
    libraryRow.setIsolationType(4);
    libraryRow.setValues(libraryId_);
    const int read = getOneRow(&libraryRow, false, -1, 0);
    if (read != mm::db::kOk) {
      responder_.log().debug("Error retrieving Library info for Library %u, error = %s",
                             static_cast<unsigned int>(libraryId_), libraryRow.getErrorStr(read));
      return endFailed();
    }
    if (libraryRow.getDataPtr()->o_barcodeReader == 0) {
      if (Step step = openExportSchedule(); step != Step::Next) return step;
    } else {
      if (media_.empty()) return Step::Next;
      std::vector<MediaIdInfo> records(media_.size());
      for (size_t i = 0; i < media_.size(); ++i) records[i].MediaId = media_[i];
      KVMMmedInfo exporter(1);
      if (exporter.exportMediaBulk(records.data(), static_cast<int>(records.size()), nullptr, -1, true, 0,
                                   nullptr) != 0)
        return failPlatform(exporter);
      return Step::Next;
    }
  }
  return submitExport();
}

Step SpareGroupControl::scheduleItem(const mm::request::ElementView& e) {
  scheduleItem_ = ScheduleViewSetItem();
  std::memcpy(&scheduleItem_, e.data(), std::min({e.size(), kScheduleItemBytes, sizeof scheduleItem_}));
  if (e.word(1) != kScheduledWord) {
    walkEndedBy_ = ItemEnd::NotScheduling;
    return Step::EndWalk;
  }
  if (schedule_.state() != mm::request::RequestSchedule::State::NotScheduled) {
    responder_.log().error("%s", "A second schedule item: the walk ends");
    walkEndedBy_ = ItemEnd::Again;
    return Step::EndWalk;
  }
  if (Step step = startSchedule(); step != Step::Next) return step;
  schedule_.manager().setTimeZoneData(timeZone_);
  if (!schedule_.takeItem(info_, &scheduleItem_, alert_)) return endFailed();
  scheduled_ = true;
  return Step::Next;
}

Step SpareGroupControl::startSchedule() {
  using Opening = mm::request::RequestSchedule::Opening;
  switch (schedule_.open()) {
    case Opening::Opened: return Step::Next;
    case Opening::NoMemory: responder_.log().error("%s", "Memory Allocation Error"); break;
    case Opening::NotStarted:
      responder_.log().error("Could not start transaction. Export media not scheduled. Error[%s]",
                             schedule_.error().c_str());
      break;
    case Opening::Again: responder_.log().error("%s", "The request's schedule was opened before"); break;
  }
  return endFailed();
}

Step SpareGroupControl::openExportSchedule() {
  if (Step step = startSchedule(); step != Step::Next) return step;
  if (!schedule_.createEvent()) {
    responder_.log().error("%s", mm::request::locText(kMsgExportNotScheduled, 0).c_str());
    return endFailed();
  }
  scheduled_ = true;
  return Step::Next;
}

Step SpareGroupControl::submitExport() {
  EvAdminTask& task = schedule_.task();
  for (int medium : media_) task.addParameter(kMediaId, static_cast<unsigned int>(medium));
  task.addParameter(kExportOption, exportOption_ ? 1 : 0);
  schedule_.manager().setTimeZoneData(timeZone_);
  schedule_.manager().setTaskDescription(taskDescription_.c_str());
  using Submitted = mm::request::RequestSchedule::Submitted;
  switch (schedule_.submit(who_, kExportTaskType)) {
    case Submitted::Done: return Step::Next;
    case Submitted::TaskNotAdded: responder_.log().error("%s", "Could not add task"); break;
    case Submitted::ScheduleNotStored: responder_.log().error("%s", "Could not commit schedule"); break;
    case Submitted::NotCommitted:
      responder_.log().error("Error committing transaction[%s]. Media Export not scheduled", schedule_.error().c_str());
      break;
  }
  return Step::EndWalk;
}

Step SpareGroupControl::endFailed() {
  failedWithoutSchedule_ = !scheduled_ || schedule_.committed();
  return Step::EndWalk;
}

bool SpareGroupControl::endStep() {
  const bool notStored = scheduled_ && !schedule_.committed();
  if (notStored) responder_.answerPlain(false, "Could not schedule Media Export");
  schedule_.end(kTag);
  if (notStored) return false;
  // A walk that a schedule or export failure ended while no schedule was
  // open scheduled and exported nothing: never answered as a success.
  if (failedWithoutSchedule_) {
    answer(0, responder_.text(kMsgNotScheduled));
    return result_;
  }
  if (walkEndedBy_ != ItemEnd::None) {
    answer(0, walkEndedBy_ == ItemEnd::Again ? responder_.loggedText(mm::request::kMsgScheduleAgain)
                                             : responder_.loggedText(mm::request::kMsgItemDoesNotSchedule));
    return result_;
  }
  if (!alert_.getMsgString().empty()) {
    alert_.setComment(alert_.getMsgString());
    alert_.sendAlert(0, 0, 0);
  }
  answer(1, "");
  return result_;
}

}  // namespace mm::mediagroups

bool EvMediaMgr::onMsgSpareMediaGroupControl(MessageInfo* info) {
  mm::mediagroups::SpareGroupControl control(*this, info);
  return control.run();
}
