// The scheduled library operations request: an element request whose
// operation elements (38, 50, 116, 146, 148) each become one library
// operation task of the task service (EvLibraryOperations), for the current
// drive or with one entry per drive of the request, run at once or, when
// the request carries a schedule item, activated as scheduled tasks.  The
// host hands it a job context value, passed unchanged to the tasks and the
// job manager.  Every text here is in locale 0, the refusal too.
//
// Right: the library guard at every operation element (the administer
// right on the library element's library, the alert on a refusal); every
// drive a task names must belong to a library the guard covered
// (LibraryAccessScope, Target::Drive), else the request is refused the same
// way; the export location text a task of 116 stores must name no stored
// location, or one the user manages (mm::request::ExportLocations), else it
// is refused with that refusal, no alert.
//
// Answers: a refusal, or a walk ended by a failure (an unsupported code, a
// refused schedule, a task not stored, a drive or a drive value missing),
// answers one operation reply of status 0 with the failure text; a
// scheduled request that stored no task answers the plain failure "Could
// not schedule Library Operations"; otherwise one operation reply of status
// 1 with the last operation code.  Tasks stored before a failure stay.
//
// Transaction: each library operation task is stored, with its schedule,
// by its platform class (EvLibraryOperations) in the request transaction,
// and a named commit point keeps it there and then: an entry stored before
// a later failure stays.  The job manager is told of it at once; a notice
// that does not reach it fails the request (the task stays stored, not
// run).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Db/Tbl/MMDriveController.h"
#include "Db/Tbl/MMVolume.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/jobs/EvLibraryOperations.h"
#include "platform/jobs/ScheduleRecords.h"
#include "platform/security/EvSecurityCheck.h"

MM_HOST_CALL_AREA(ScheduledLibraryOps) {
  MM_HOST_CALL(table, onMsgScheduledLibraryOperations, Writes);
}

namespace {

const char kTag[] = "EvMediaMgr::onMsgScheduledLibraryOperations";

enum Element : unsigned int {
  kTaskDescription = 2333,
  kTimeZone = 2626,
  kOperation = 4001,
  kScheduleItem = 4060,
  kDomain = 4106,
  kMediaAgent = 4107,
  kLibrary = 4108,
  kMedia = 4114,
  kDrive = 4115,
  kExportLocationText = 4118,
  kDrivePool = 8061,
  kValue8165 = 8165,
  kValue8166 = 8166,
  kValue8167 = 8167,
  kValue8168 = 8168,
  kValue8169 = 8169,
  kValue8170 = 8170,
  kMediaSide = 8221,
  kBarcodeText = 8398,
  kDriveValue = 9278,
  kValue9705 = 9705,
};

// The elements whose data is an id alone: read whole, never cut.
constexpr unsigned int kIdElements[] = {kDomain, kMediaAgent, kLibrary, kMedia, kDrive};
// The records whose first 32 bits are the id of the name after them.
constexpr unsigned int kLeadingIdElements[] = {kDrivePool, kMediaSide};
// The elements whose data is one 32-bit value alone.
constexpr unsigned int kValueElements[] = {kValue8165, kValue8166, kValue8167, kValue8168,
                                           kValue8169, kDriveValue, kValue9705};

enum Code : unsigned long { kControllers = 38, kExport = 50, kStamp = 116, kDriveValues5 = 146, kDriveValues6 = 148 };

constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;

constexpr unsigned long kMsgAccessRefused = 0x4200000c;   // the refusal
constexpr unsigned long kMsgScheduleRefused = 0x42000013;
constexpr unsigned long kMsgTaskNotAdded = 0x42000010;
constexpr unsigned long kMsgJobManagerNotReached = 0x23000030;
constexpr unsigned long kMsgNoDrive = 0x23000741;        // the operation code
constexpr unsigned long kMsgNoDriveValue = 0x23000742;   // the operation code, the drive
const char kNotScheduled[] = "Could not schedule Library Operations";

constexpr long kAlertId = 2001;
constexpr long kAlertCondition = 7;
constexpr int kRunNow = 4;
constexpr size_t kDescriptionMax = 1023;

// A value of an element and whether the request gave it.
struct Given {
  int value = 0;
  bool given = false;
  void set(int v) {
    value = v;
    given = true;
  }
};

// What the walk has gathered.
struct Gathered {
  int domainId = 0;
  int libraryId = 0;
  Given mediaAgent;
  Given media;
  Given mediaSide;
  Given exportLocationGiven;
  std::string exportLocation;
  std::string barcode;
  std::string description;
  int drivePoolId = 0;
  int values[5] = {};  // 8165 to 8169
  int value9705 = 0;
  std::vector<int> drives;
  std::vector<int> driveValues;
  bool scheduled = false;
  ScheduleViewSetItem scheduleItem;
  TimeZoneItem timeZone;
};

}  // namespace

// The drive controller of DRIVEID in DRIVEPOOLID or, without one, of the
// media agent CLIENTID; 0 when none is read or neither is given.
static int getDrvCtrlId(int driveId, int clientId, int drivePoolId) {
  MMDriveController controllers(nullptr);
  int code = 0;
  if (drivePoolId != 0) {
    code = controllers.setWhere("DriveId = %d AND DrivePoolId = %d", driveId, drivePoolId);
  } else if (clientId != 0) {
    code = controllers.setWhere("DriveId = %d AND ClientId = %d", driveId, clientId);
  } else {
    return 0;
  }
  if (code == 0) code = getOneRow(&controllers, false, -1, 0);
  return code == 0 ? controllers.getDataPtr()->DriveControllerId : 0;
}

// The volume of MEDIAID (of its side MEDIASIDEID when not 0); 0 when none
// is read.
static int getVolIdByMedId(int mediaId, int mediaSideId) {
  MMVolume volumes(nullptr);
  int code = mediaSideId != 0 ? volumes.setWhere("MediaId = %d AND MediaSideId = %d", mediaId, mediaSideId)
                              : volumes.setWhere("MediaId = %d", mediaId);
  if (code == 0) code = getOneRow(&volumes, false, -1, 0);
  return code == 0 ? volumes.getDataPtr()->VolumeId : 0;
}

namespace {

// One request: the walk, the operations and the one answer.
class ScheduledOperations {
 public:
  ScheduledOperations(EvMediaMgr& mgr, MessageInfo* info, long long jobContext)
      : mgr_(mgr), info_(info), jobContext_(jobContext), responder_(mgr, kTag) {
    alert_.setAlert(kAlertId);
    alert_.setCondition(kAlertCondition);
    alert_.setWhomId(responder_.identity().user, nullptr);
  }

  bool run() {
    mm::request::ElementWalk walk(*info_);
    unsigned long code = 0;
    std::optional<std::string> ended;  // the failure that ended the walk
    while (!ended && walk.next()) {
      const mm::request::ElementView e = walk.element();
      if (mm::request::idDoesNotFit(kIdElements, walk.type(), e)) {
        ended = mm::request::locText(mm::request::kMsgIdDoesNotFit, 0, e.idNamed());
        responder_.log().error("%s", ended->c_str());
        continue;
      }
      if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, walk.type(), e)) {
        ended = mm::request::locText(mm::request::kMsgIdDoesNotFit, 0, e.leadingIdNamed());
        responder_.log().error("%s", ended->c_str());
        continue;
      }
      // A value is taken whole or refused, never as its low half.
      if (mm::request::valueDoesNotFit(kValueElements, walk.type(), e)) {
        ended = mm::request::locText(mm::request::kMsgValueOfElementDoesNotFit, 0, e.valueNamed(),
                                     static_cast<unsigned long>(walk.type()));
        responder_.log().error("%s", ended->c_str());
        continue;
      }
      switch (walk.type()) {
        case kTaskDescription: {
          const std::string_view text = e.text();
          g_.description = std::string(text.substr(0, kDescriptionMax));
          break;
        }
        case kTimeZone:
          g_.timeZone = TimeZoneItem();
          std::memcpy(&g_.timeZone, e.data(), std::min(e.size(), sizeof g_.timeZone));
          g_.timeZone.name[sizeof g_.timeZone.name - 1] = '\0';
          responder_.log().debug("TIME_ZONE_ITEM [%d], [%d], [%s]", g_.timeZone.value1, g_.timeZone.value2,
                                 g_.timeZone.name);
          break;
        case kScheduleItem:
          g_.scheduleItem = ScheduleViewSetItem();
          std::memcpy(&g_.scheduleItem, e.data(), std::min(e.size(), sizeof g_.scheduleItem));
          g_.scheduled = true;
          break;
        case kDomain:
          g_.domainId = e.word(0);
          alert_.setDomionId(g_.domainId, nullptr);
          break;
        case kMediaAgent: g_.mediaAgent.set(e.word(0)); break;
        case kLibrary:
          g_.libraryId = e.word(0);
          alert_.setLibraryId(g_.libraryId, nullptr);
          break;
        case kMedia: g_.media.set(e.word(0)); break;
        case kDrive: g_.drives.push_back(e.word(0)); break;
        case kExportLocationText:
          g_.exportLocation = std::string(e.text());
          g_.exportLocationGiven.set(1);
          break;
        case kDrivePool: g_.drivePoolId = e.word(0); break;
        case kValue8165:
        case kValue8166:
        case kValue8167:
        case kValue8168:
        case kValue8169: g_.values[walk.type() - kValue8165] = e.word(0); break;
        case kValue8170: break;
        case kMediaSide: g_.mediaSide.set(e.word(0)); break;
        case kBarcodeText: g_.barcode = std::string(e.text()); break;
        case kDriveValue: g_.driveValues.push_back(e.word(0)); break;
        case kValue9705: g_.value9705 = e.word(0); break;
        case kOperation: {
          code = static_cast<unsigned int>(e.word(0));
          std::optional<std::string> refused = admit();
          if (refused) return responder_.answerOperation(code, kFailed, *refused);
          ended = operation(code);
          break;
        }
        default:
          responder_.logUnprocessed(walk.type());
          break;
      }
    }
    if (!ended && walk.cutShort()) ended = mm::request::locText(mm::request::kMsgWalkCutShort, 0);
    if (g_.scheduled && !taskCreated_) {
      responder_.answerPlain(false, kNotScheduled);
      return false;
    }
    if (ended) return responder_.answerOperation(code, kFailed, *ended);
    return responder_.answerOperation(code, kSucceeded, "");
  }

 private:
  // The library guard on the library element's library: the refusal text
  // (0x4200000c, locale 0) when it refuses.
  std::optional<std::string> admit() {
    const mm::request::Identity& who = responder_.identity();
    if (const mm::request::Refusal refused = scope_.guard(mgr_, who, alert_, g_.domainId, g_.libraryId)) {
      const std::string text = refused.answerText(kMsgAccessRefused, 0);
      responder_.log().error("%s", text.c_str());
      return text;
    }
    return std::nullopt;
  }

  // An entry of operation type TYPE for DRIVEID with what every entry
  // carries.
  LibraryOperationParams entry(int type, int driveId) const {
    LibraryOperationParams p;
    p.operationType = type;
    p.libraryId = g_.libraryId;
    p.driveId = driveId;
    p.driveControllerId = -1;
    p.volumeId = -1;
    p.value5 = -1;
    p.value6 = -1;
    p.value7 = -1;
    p.value8 = g_.values[3];
    p.jobContext = jobContext_;
    p.value17 = -1;
    return p;
  }

  // Runs operation CODE: nothing when the walk goes on, else the failure
  // that ends it (logged, locale 0).
  std::optional<std::string> operation(unsigned long code) {
    if (code != kControllers && code != kExport && code != kStamp && code != kDriveValues5 &&
        code != kDriveValues6) {
      char text[128];
      std::snprintf(text, sizeof text, "Unsupported operation type [%lu] specified.", code);
      responder_.log().error("%s", text);
      return std::string(text);
    }
    if (g_.scheduled) {
      if (!operations_.setScheduleInfo(info_, &g_.scheduleItem, &g_.timeZone, g_.description.data()))
        return logged(mm::request::locText(kMsgScheduleRefused, 0));
    }
    std::vector<LibraryOperationParams> entries;
    if (code == kExport || code == kStamp) {
      if (g_.drives.empty()) return logged(mm::request::locText(kMsgNoDrive, 0, code));
      LibraryOperationParams p = entry(code == kExport ? 1 : 4, g_.drives.back());
      if (code == kExport) {
        p.driveControllerId = getDrvCtrlId(p.driveId, 0, g_.drivePoolId);
        if (g_.media.given && g_.media.value != 0)
          p.volumeId = getVolIdByMedId(g_.media.value, g_.mediaSide.given ? g_.mediaSide.value : 0);
        p.value5 = g_.values[0];
        p.value6 = g_.values[1];
        p.value7 = g_.values[2];
        p.value17 = g_.values[4];
        p.mediaAgentId = g_.mediaAgent.value;
        p.value37 = g_.value9705;
      } else {
        p.barcode = g_.barcode;
        if (g_.exportLocationGiven.given) {
          // The task stores the location by its name: the user must manage
          // the location it names.
          const mm::request::Identity& who = responder_.identity();
          EvSecurityCheck check(who.sequence);
          int locationId = 0;
          if (const mm::request::Refusal refused =
                  mm::request::ExportLocations(check, who, g_.domainId).byName(g_.exportLocation, locationId))
            return logged(refused.answerText(kMsgAccessRefused, 0));
          p.exportLocation = g_.exportLocation;
        }
      }
      entries.push_back(p);
    } else {
      if (g_.drives.empty()) return logged(mm::request::locText(kMsgNoDrive, 0, code));
      for (size_t i = 0; i < g_.drives.size(); ++i) {
        LibraryOperationParams p = entry(code == kControllers ? 2 : code == kDriveValues5 ? 5 : 6, g_.drives[i]);
        if (code == kControllers) {
          if (g_.mediaAgent.given) p.driveControllerId = getDrvCtrlId(p.driveId, g_.mediaAgent.value, 0);
        } else {
          // Each drive takes the value of its place in the per-drive list.
          if (i >= g_.driveValues.size())
            return logged(mm::request::locText(kMsgNoDriveValue, 0, code, static_cast<long>(g_.drives[i])));
          p.driveValue = g_.driveValues[i];
        }
        entries.push_back(p);
      }
    }
    const mm::request::Identity& who = responder_.identity();
    for (const LibraryOperationParams& p : entries) {
      if (const mm::request::Refusal refused = scope_.check(LibraryAccessScope::Target::Drive, p.driveId, who))
        return logged(refused.answerText(kMsgAccessRefused, 0));
    }
    const unsigned long user = static_cast<unsigned long>(who.user);
    const long long taskId = entries.size() == 1 && (code == kExport || code == kStamp)
                                 ? operations_.addTaskToDB(&entries.front(), jobContext_, user)
                                 : operations_.addTaskToDB(entries, jobContext_, user);
    if (taskId <= 0) return logged(mm::request::locText(kMsgTaskNotAdded, 0));
    if (mm::request::commitPoint(responder_.log(), "each library operation task stored stays") != 0)
      return logged(mm::request::locText(kMsgTaskNotAdded, 0));
    taskCreated_ = true;
    EvJobMgr jobs;
    const int told = g_.scheduled ? jobs.convertAllTask(0, 0, user, jobContext_, false)
                                  : jobs.convertToTask(jobContext_, 0, 0, user, taskId, kRunNow);
    // Only a notice that could not be made fails; the job manager's answer
    // is not examined (EvJobMgr.h).
    if (told < 0) return logged(mm::request::locText(kMsgJobManagerNotReached, 0));
    return std::nullopt;
  }

  std::string logged(const std::string& text) {
    responder_.log().error("%s", text.c_str());
    return text;
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  long long jobContext_;
  mm::request::Responder responder_;
  EvAlertEx alert_;
  LibraryAccessScope scope_;
  EvLibraryOperations operations_;
  Gathered g_;
  bool taskCreated_ = false;
};

}  // namespace

int EvMediaMgr::onMsgScheduledLibraryOperations(MessageInfo* info, long long jobContext) {
  ScheduledOperations request(*this, info, jobContext);
  return request.run() ? 1 : 0;
}
