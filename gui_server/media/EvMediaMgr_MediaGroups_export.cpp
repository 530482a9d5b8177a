// The media export views: the media that fit export criteria (or, when the
// request carries a schedule, a scheduled media export: admin task 5775
// with the criteria as its parameters, stored with its schedule in one
// transaction: the request's one schedule, RequestSchedule.h), and the
// media that export jobs left.
//
// Rights: the search and the job list only read.  The scheduled export
// needs the administer right on each library its task names (the 2049
// elements after the schedule item, which alone become task parameters);
// a task that names none exports the media of every library, so it needs
// the right on the whole local domain, whatever a 2049 before the schedule
// item named; and the manage right on each export location its task names
// by text (mm::request::ExportLocations; a text naming no stored location
// asks nothing).  Asked before the task is added; a refusal answers the
// plain failure reply with the refusal text and stores nothing.
//
// The criteria request's failures answer the plain failure reply 0x23000319
// and raise alert 1001 (condition 1007) with the failure's own text; the
// schedule's transaction is rolled back, so no schedule or task row stays.
// A negative storage policy id (the first word of its {id; name} element),
// or an export option that does not fit 32 bits, is refused with its own
// text, before anything is kept.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestSchedule.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/jobs/EvScheduleMgr.h"
#include "platform/jobs/ScheduleRecords.h"
#include "platform/jobs/evschedAlertDescribe.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/mediaExport.h"
#include "platform/security/EvSecurityCheck.h"

namespace el = mm::request::elements;

namespace {

const char kCriteriaTag[] = "EvMediaMgr::onMsgGetMediaList";
const char kJobsTag[] = "EvMediaMgr::onMsgGetMediaListForExportJob";

constexpr unsigned long kCriteriaReply = 5771;
constexpr unsigned long kJobsReply = 8254;

enum Element : unsigned int {
  kLibraryElement = 2049,
  kStoragePolicy = 7746,
  kCopyPair = 7747,
  kCopyParameter = 7346,
  kValue5773 = 5773,
  kValue5774 = 5774,
  kValue7343 = 7343,
  kValue7344 = 7344,
  kValue7704 = 7704,
  kExportLocation = 4118,
  kExportOption = 8351,
  kTaskDescription = 2333,
  kTimeZone = 2626,
  kScheduleItem = 4060,
  kRowEnd = 2052,
  kMedium = 2250,
  kUniqueId = 8217,
  kLocation = 2254,
  kDisplayAttributes = 8274,
  kFurtherText = 4151,
  kMediaLibrary = 8262,
};

constexpr long kAlertId = 1001;
constexpr long kFailureCondition = 1007;
constexpr long kExportTaskType = 5775;
constexpr size_t kScheduleItemBytes = 84;
constexpr size_t kTaskDescriptionLimit = 1023;
constexpr long long kLocalDomain = 2;

constexpr unsigned long kMsgNotScheduled = 0x23000319;
constexpr unsigned long kMsgNoMemory = 0x2300003d;
constexpr unsigned long kMsgTransaction = 0x23000041;
constexpr unsigned long kMsgScheduleItem = 0x23000048;
constexpr unsigned long kMsgNoRowEnd = 0x2300031a;
constexpr unsigned long kMsgSearchFailed = 0x2300031c;
constexpr unsigned long kMsgNoMatch = 0x2300031b;
constexpr unsigned long kMsgNoJobMedia = 0x2300031d;
constexpr unsigned long kMsgNotAvailable = 0x230002f6;

// The job id text of the export job list lies this far into the request's
// parameter words (after the first two words, in the body).
constexpr size_t kJobTextOffset = 272;
constexpr size_t kJobIdDigits = 9;

// The criteria request under way.
class CriteriaRequest {
 public:
  CriteriaRequest(EvMediaMgr& mgr, MessageInfo* info)
      : mgr_(mgr), info_(info), responder_(mgr, kCriteriaTag), who_(responder_.identity()) {
    EvScheduleMgr domain(0, nullptr);
    alert_.setDomionId(static_cast<long>(domain.getDomionId()), nullptr);
    alert_.setWhomId(who_.user, nullptr);
    alert_.setAlert(kAlertId);
    criteria_.clear();
  }

  bool run() {
    mm::request::ElementWalk walk(*info_);
    while (walk.next()) {
      const mm::request::ElementView e = walk.element();
      // The storage policy element is {id; name}, as the views give it: its
      // first 32-bit word is the id (refused when negative), the rest is
      // not looked at.  The export option is taken whole or refused, never
      // as its low half.
      if (walk.type() == kStoragePolicy && !e.leadingId())
        return refuse(responder_.text(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
      if (walk.type() == kExportOption && !e.value())
        return refuse(responder_.text(mm::request::kMsgValueOfElementDoesNotFit, e.valueNamed(),
                                      static_cast<unsigned long>(walk.type())));
      switch (walk.type()) {
        case kLibraryElement:
          criteria_.library = e.word64(0);
          if (scheduled()) {
            task().addParameter(kLibraryElement, static_cast<unsigned long>(criteria_.library));
            taskLibraries_.push_back(criteria_.library);
          }
          break;
        case kStoragePolicy:
          if (scheduled()) task().addParameter(kStoragePolicy, static_cast<unsigned int>(e.word(0)));
          else criteria_.storagePolicies.push_back(static_cast<unsigned int>(e.word(0)));
          break;
        case kCopyPair:
          if (scheduled()) {
            task().addParameter(kCopyParameter, static_cast<unsigned int>(e.word(1)));
          } else {
            criteria_.values7747First.push_back(static_cast<unsigned int>(e.word(0)));
            criteria_.values7747Second.push_back(static_cast<unsigned int>(e.word(1)));
          }
          break;
        case kValue5773:
        case kValue5774:
        case kValue7343:
        case kValue7344:
          value(walk.type()) = e.word64(0);
          if (scheduled()) task().addParameter(static_cast<int>(walk.type()), static_cast<unsigned long>(e.word64(0)));
          break;
        case kValue7704:
          criteria_.value7704 = e.word64(0);
          if (scheduled()) task().addParameter(kValue7704, static_cast<long long>(e.word64(0)));
          break;
        case kExportLocation:
          if (scheduled()) {
            task().addParameter(kExportLocation, std::string(e.text(0)).c_str());
            taskLocations_.emplace_back(e.text(0));
          }
          break;
        case kExportOption:
          if (scheduled()) task().addParameter(kExportOption, e.word(0) == 1 ? 1 : 0);
          break;
        case kTaskDescription:
          description_ = std::string(e.text(0)).substr(0, kTaskDescriptionLimit);
          if (scheduled()) {
            schedule_.manager().setTaskDescription(description_.c_str());
            schedule_.manager().SMupdate();
          }
          break;
        case kTimeZone: {
          zone_ = TimeZoneItem();
          zone_.value1 = e.word(0);
          zone_.value2 = e.word(1);
          const std::string_view name = e.text(8);
          name.copy(zone_.name, std::min(name.size(), sizeof zone_.name));
          responder_.log().debug("TIME_ZONE_ITEM [%d], [%d], [%.*s]", zone_.value1, zone_.value2,
                                 static_cast<int>(std::min(name.size(), sizeof zone_.name)), zone_.name);
          break;
        }
        case kScheduleItem:
          if (!scheduleItem(e)) return false;
          break;
        case kRowEnd:
          return scheduled() ? commitSchedule() : listMedia();
        default:
          responder_.log().debug("Unknown type [%d]", static_cast<int>(walk.type()));
          break;
      }
    }
    if (walk.cutShort()) return fail(mm::request::kMsgWalkCutShort);
    return fail(kMsgNoRowEnd);
  }

 private:
  int64_t& value(unsigned int type) {
    switch (type) {
      case kValue5773: return criteria_.value5773;
      case kValue5774: return criteria_.value5774;
      case kValue7343: return criteria_.value7343;
      default: return criteria_.value7344;
    }
  }

  // A request is scheduled from its schedule item on, until its row end.
  bool scheduled() const { return schedule_.isOpen(); }
  EvAdminTask& task() { return schedule_.task(); }

  bool scheduleItem(const mm::request::ElementView& e) {
    ScheduleViewSetItem item;
    std::memcpy(&item, e.data(), std::min({e.size(), kScheduleItemBytes, sizeof item}));
    if (e.word(1) != 1) return fail(kMsgScheduleItem);
    using Opening = mm::request::RequestSchedule::Opening;
    switch (schedule_.open()) {
      case Opening::Opened: break;
      case Opening::NoMemory:
        responder_.log().error("%s", "Memory Allocation Error");
        return fail(kMsgNoMemory);
      case Opening::NotStarted:
        responder_.log().error("Could not start transaction. Export media not scheduled. Error[%s]",
                               schedule_.error().c_str());
        return fail(kMsgTransaction);
      case Opening::Again: return fail(kMsgScheduleItem);
    }
    schedule_.manager().setTimeZoneData(zone_);
    schedule_.manager().setTaskDescription(description_.c_str());
    if (!schedule_.takeItem(info_, &item, alert_)) return fail(kMsgScheduleItem);
    return true;
  }

  bool commitSchedule() {
    // Library 0: the whole domain, for a task that names no library.
    std::vector<long long> libraries = taskLibraries_;
    if (libraries.empty()) libraries.push_back(0);
    for (const long long library : libraries) {
      if (const mm::request::Refusal refused = mgr_.libraryAdminRefusal(who_, kLocalDomain, library)) {
        responder_.log().error("%s", refused.text().c_str());
        rollBack();
        responder_.answerPlain(false, refused.text());
        return false;
      }
    }
    // The task stores each export location by its name: the user must
    // manage the location each names.
    EvSecurityCheck check(who_.sequence);
    mm::request::ExportLocations locations(check, who_, kLocalDomain);
    for (const std::string& name : taskLocations_) {
      int locationId = 0;
      if (const mm::request::Refusal refused = locations.byName(name, locationId)) {
        responder_.log().error("%s", refused.text().c_str());
        rollBack();
        responder_.answerPlain(false, refused.text());
        return false;
      }
    }
    // The alert names the schedule, whose row is stored first: one that
    // cannot be stored fails the request.
    if (evschedAlertDescribe(&schedule_.manager(), alert_) != 0) {
      responder_.log().error("%s", "Could not commit schedule");
      return fail(kMsgTransaction);
    }
    using Submitted = mm::request::RequestSchedule::Submitted;
    switch (schedule_.submit(who_, kExportTaskType)) {
      case Submitted::Done: break;
      case Submitted::TaskNotAdded:
        responder_.log().error("%s", "Could not add task");
        return fail(kMsgTransaction);
      case Submitted::ScheduleNotStored:
        responder_.log().error("%s", "Could not commit schedule");
        return fail(kMsgTransaction);
      case Submitted::NotCommitted:
        responder_.log().error("Error committing transaction[%s]. Media Export not scheduled",
                               schedule_.error().c_str());
        return fail(kMsgTransaction);
    }
    if (!alert_.getMsgString().empty()) alert_.sendAlert(0, 0, 0);
    responder_.answerPlain(true, "");
    return true;
  }

  bool listMedia() {
    responder_.log().debug("%s", "start to get a list of media matching the criteria");
    std::list<exportMediaInfoForGUI*> media;
    mediaExport service;
    if (service.getMediaList(&criteria_, &media) != 1) {
      responder_.answerPlain(false, responder_.text(kMsgSearchFailed));
      return false;
    }
    if (media.empty()) {
      responder_.answerPlain(false, responder_.text(kMsgNoMatch));
      return false;
    }
    mgr_.begin(kCriteriaReply, who_.sequence, &info_->connection, true);
    addMediaRecords(mgr_, media, false, who_.locale);
    mgr_.end(0);
    mediaExport::freeList(media);
    return true;
  }

  bool fail(unsigned long messageId) {
    responder_.answerPlain(false, responder_.text(kMsgNotScheduled));
    alert_.setCondition(kFailureCondition);
    alert_.fmtMsgString("\n\n%s\n\n", responder_.text(messageId).c_str());
    rollBack();
    // The alert tells of the failure: it stands whatever was rolled back.
    alert_.sendAlertAtOnce();
    return false;
  }

  // The refusal of an element before anything of the request is kept: TEXT
  // answered, the schedule opened so far rolled back.
  bool refuse(const std::string& text) {
    responder_.log().error("%s", text.c_str());
    responder_.answerPlain(false, text);
    rollBack();
    return false;
  }

  void rollBack() { schedule_.end(kCriteriaTag); }

 public:
  // The records of MEDIA in the order given: 2250, 8217, 2254, 8274, (4151
  // with FURTHER), 8262, row end 1.
  static void addMediaRecords(EvMediaMgr& reply, const std::list<exportMediaInfoForGUI*>& media, bool further,
                              unsigned long locale) {
    for (const exportMediaInfoForGUI* m : media) {
      const int mediaId = static_cast<int>(m->mediaId);
      el::addIdText(reply, kMedium, mediaId, m->barcode);
      el::addText(reply, kUniqueId, m->uniqueId);
      el::addTwoIdsText(reply, kLocation, 0, 0, m->location);
      el::addInt(reply, kDisplayAttributes, static_cast<int32_t>(static_cast<uint32_t>(m->displayAttributes)));
      if (further) el::addText(reply, kFurtherText, m->furtherText);
      LibIdInfo library;
      KVMMmedInfo medium(1);
      if (medium.getLibForMedia(mediaId, library) == 0) {
        el::addIdText(reply, kMediaLibrary, library.LibraryId, library.LibraryName);
      } else {
        EvDebug(kCriteriaTag).debug("Error retrieving the library Info for the Media %lu",
                                    static_cast<unsigned long>(static_cast<uint32_t>(mediaId)));
        el::addIdText(reply, kMediaLibrary, 0, mm::request::locText(kMsgNotAvailable, locale));
      }
      el::addInt(reply, kRowEnd, 1);
    }
  }

 private:
  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  const mm::request::Identity& who_;
  EvAlertEx alert_;
  mediaExportArgs_t criteria_;
  // The libraries the scheduled task names, in the order given.
  std::vector<long long> taskLibraries_;
  // The export location texts the task stores.
  std::vector<std::string> taskLocations_;
  std::string description_;
  TimeZoneItem zone_;
  mm::request::RequestSchedule schedule_;
};

}  // namespace

bool EvMediaMgr::onMsgGetMediaList(MessageInfo* info) {
  CriteriaRequest request(*this, info);
  return request.run();
}

bool EvMediaMgr::onMsgGetMediaListForExportJob(MessageInfo* info) {
  mm::request::Responder responder(*this, kJobsTag);
  const mm::request::Identity& who = responder.identity();
  // The job id text: ids joined by commas, its last character dropped.
  const mm::request::ElementView body(info->body, sizeof info->body);
  std::string jobs(body.text(kJobTextOffset - 8));
  if (!jobs.empty()) jobs.pop_back();
  std::list<exportMediaInfoForGUI*> found;
  std::list<exportMediaInfoForGUI*> media;
  mediaExport service;
  size_t start = 0;
  while (start <= jobs.size()) {
    const size_t comma = std::min(jobs.find(',', start), jobs.size());
    std::string digits = jobs.substr(start, comma - start).substr(0, kJobIdDigits);
    start = comma + 1;
    if (digits.empty()) continue;
    const int64_t jobId = std::strtoll(digits.c_str(), nullptr, 10);
    if (!service.getMediaListByJobId(jobId, &found)) {
      mediaExport::freeList(found);
      mediaExport::freeList(media);
      responder.answerPlain(false, responder.text(kMsgSearchFailed));
      return false;
    }
    // Each job's last record is not listed.
    if (found.size() > 1) {
      auto last = std::prev(found.end());
      media.splice(media.end(), found, found.begin(), last);
    }
    mediaExport::freeList(found);
  }
  if (media.empty()) {
    responder.answerPlain(false, responder.text(kMsgNoJobMedia));
    return false;
  }
  begin(kJobsReply, who.sequence, &info->connection, true);
  CriteriaRequest::addMediaRecords(*this, media, true, who.locale);
  end(0);
  mediaExport::freeList(media);
  return true;
}
