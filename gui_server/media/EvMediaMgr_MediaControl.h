// What the files of the media control request share (this header is theirs
// alone): the request state and the request object whose members the walk,
// the steps before each operation and the operations are.
//
//   EvMediaMgr_MediaControl.cpp         registration, walk, elements, the steps
//                                       before each operation, codes, closing step
//   EvMediaMgr_MediaControl_schedule.cpp  the schedule item and the scheduled
//                                       export's task on the request's one schedule
//   EvMediaMgr_MediaControl_media.cpp   deletion, export and moves of media
//   EvMediaMgr_MediaControl_status.cpp  status and attribute operations
//   EvMediaMgr_MediaControl_jobs.cpp    the job state and recopy of the jobs on
//                                       media, bulk barcode renames
//   EvMediaMgr_MediaControl_tasks.cpp   identification, inventory and erase
//                                       tasks of a library (35, 74, 100, 101)
//   EvMediaMgr_MediaControl_mounts.cpp  mount and search, mount a volume (76, 114)
//   EvMediaMgr_MediaControl_movement.cpp  export and recall through media
//                                       movement (122, 142)
//   EvMediaMgr_MediaControl_refreshing.cpp  pick and unpick for refreshing
//                                       (163, 164)
//   EvMediaMgr_MediaControl_prefetch.cpp  prefetch on virtual tape libraries
//                                       (169) and EvMediaMgr::Prefetch
//
// Every value starts at zero, empty or false; an element's value is replaced
// by each occurrence unless its type accumulates.  A value whose element did
// not come reads as zero.
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestSchedule.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/mm/MediaIdRecords.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"

class KVMMbase;
class MMS2BaseError;

namespace mm::request {
class AuditRecord;
}

namespace mm::mediacontrol {

inline constexpr char kTag[] = "EvMediaMgr::onMsgMediaControl";

// Element types that more than one file names.
enum Element : unsigned int {
  kBarcode = 2251,
  kOperation = 4001,
  kMediaId = 4114,
  kDisplayAttributes = 8274,
  kPinTime = 9202,
};

// Element types and audit values of the deletion, export, move, status and
// job files (their files name them through `using namespace common`).
namespace common {
enum Element : unsigned int {
  kTimeZone = 2626,
  kTaskDescription = 2333,
  kLibraryId = 4108,
  kSpareGroup = 4109,
  kTargetSpareGroup = 4111,
  kExportLocation = 4118,
  kContainer = 8107,
  kRename = 8177,
  kTargetLibrary = 8272,
  kSlotList = 8320,
  kExportFlag = 8351,
  kErasableState = 9221,
  kBulkExport = 9678,
};
inline constexpr int kEntityLibrary = 9;
inline constexpr int kEntityMedia = 46;
inline constexpr int kEntityMountPath = 52;
inline constexpr int kParamLibraryName = 0x550000bf;
inline constexpr int kParamBarcodes = 0x55000005;
inline constexpr int kParamJobs = 0x55000003;
}  // namespace common

// Adds JOBIDS to AUDIT as parameters 0x55000003 of 50 ids each, joined with
// ", " (the last one with the rest).  (EvMediaMgr_MediaControl_jobs.cpp)
void addJobIdParameters(mm::request::AuditRecord& audit, const std::vector<int>& jobIds);

// What the steps read of each medium of the media list when they build the
// media records.
struct MediumFacts {
  bool read = false;  // the row was read
  int isInMediaGroup = 0;
  int mediaTypeId = 0;
};

// How a step ends: the walk goes on, the walk is over (the closing step
// answers), or the request was answered and is over.
enum class Step { Next, EndWalk, Answered };

// The request state: what the elements carried and what the steps before
// each operation made of it.
struct RequestState {
  unsigned int operationCode = 0;
  int domainId = 0;
  int libraryId = 0;
  bool libraryGiven = false;
  // Media ids and slot ids share one count: a slot element stores its slot
  // at the position of the count, a media id element its medium.
  std::vector<long long> media;
  std::vector<int> slots;
  std::vector<int> slotIds;  // the slot ids alone, in request order
  bool slotsGiven = false;
  long long lastMedium = 0;
  std::vector<std::string> barcodes;
  std::string barcodeList;  // ", "-joined
  bool barcodesGiven = false;
  std::string slotNames;    // ", "-joined
  std::string description;  // appended, no separator
  bool descriptionGiven = false;
  std::map<int, std::vector<std::string>> prefetch;  // library id (ascending, unique): its barcodes in order
  // Elements kept as received for the operations that read them.
  std::map<unsigned int, std::string> values;
  // Creations the container and location elements ask for before the next
  // operation.
  bool createContainer = false;
  bool createDestination = false;
  bool createSecondLocation = false;
  // What the container and location elements name.
  int containerId = 0;
  bool containerNamed = false;  // the container element named one by its id
  std::string containerPattern;
  // The name the task of 122 and 142 shows for the destination element:
  // the stored name of the location its id names, else its own name part
  // (admitMovement).
  std::string destinationName;
  int destinationLocationId = 0;
  int recallLocationId = 0;
  int secondLocationId = 0;
  // The name of the container element (the new container's, once made).
  std::string containerName;
  // The name of the target spare group of element 4111, read at once.
  std::string targetSpareGroupName;
  // A schedule item set up the request's schedule on the request
  // transaction.
  bool scheduled = false;
  // An operation submitted its work as a task (or scheduled it).
  bool taskSubmitted = false;
  // The jobs of the job-state changes (the platform fills it at each call).
  std::vector<int> jobIds;
  bool walkFailed = false;
  std::string failureText;

  // The 32-bit word INDEX of the kept element TYPE; 0 when it did not come.
  int word(unsigned int type, size_t index = 0) const;
  // The text of the kept element TYPE from byte OFFSET to its NUL; empty
  // when it did not come.
  std::string textAt(unsigned int type, size_t offset = 0) const;
  bool given(unsigned int type) const { return values.count(type) != 0; }
};

class Request {
 public:
  // JOBHANDLE is the host's, handed on unchanged to the job services.
  Request(EvMediaMgr& mgr, MessageInfo* info, long long jobHandle);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Walks the request and answers it; the handler's result.
  int run();

  // Operations (EvMediaMgr_MediaControl_media.cpp).
  Step deleteMedia();           // 2
  Step exportMedia();           // 5
  Step moveToSpareGroup();      // 18
  Step migrateSpares();         // 45
  Step exportAndDelete();       // 59
  Step moveBetweenLibraries();  // 145
  // Operations (EvMediaMgr_MediaControl_status.cpp).
  Step changeProperties();      // 15
  Step markStatus();            // 43, 66, 91, 147
  Step setErasableState();      // 73
  Step markScratch();           // 123
  Step preventReuseOrRecycle(); // 127, 130
  Step pinMedia();              // 140
  Step clearAttribute();        // 151
  // Operations (EvMediaMgr_MediaControl_jobs.cpp).
  Step modifyJobState();        // 102, 133
  Step renameBarcodes();        // 117
  Step recopyJobs();            // 144
  // Operations (EvMediaMgr_MediaControl_tasks.cpp).
  Step identifyNewMedia();
  Step inventoryTask();
  Step eraseTask();
  // Operations (EvMediaMgr_MediaControl_mounts.cpp).
  Step mountAndSearch();
  Step mountVolume();
  // Operations (EvMediaMgr_MediaControl_movement.cpp).
  Step movementTask();
  // The rights of an export or recall through media movement: Next, or the
  // refusal answered.
  Step admitMovement();
  // The manage right on the location medium MEDIAID was exported to, as its
  // row stores it now (none: nothing asked; a medium without a row: nothing
  // here, its library's question refuses it).
  mm::request::Refusal exportedToRefusal(mm::request::ExportLocations& locations, long long mediaId);
  // Operations (EvMediaMgr_MediaControl_refreshing.cpp).
  Step pickForRefreshing();
  // Operations (EvMediaMgr_MediaControl_prefetch.cpp).
  Step prefetchMedia();

 private:
  Step element(unsigned int type, const mm::request::ElementView& e);
  Step operationElement();
  Step scheduleItem(const mm::request::ElementView& e);
  Step destinationLocation(const mm::request::ElementView& e);
  // The steps before every operation: the library of the last medium, the
  // barcode list, the administer right.
  Step beforeOperation();
  // The container and export locations the elements asked for, made in the
  // request transaction once the operation passed its checks: by the
  // operations that use them (15, 122, 142) before their first change, by
  // every other one after its work.  Next, or the walk stopped with the
  // failure pending.
  Step created();
  Step createContainer();
  Step createLocation(mm::request::ExportLocations::Kind kind, int& id, const std::string& name);
  int closeWalk();
  // Stores the scheduled export's task with the schedule and its AUDIT
  // record and commits the request transaction: Next, or the walk stopped
  // (logged) with the task not submitted, or, once the schedule was
  // stored, the refusal answered.
  Step submitScheduledExport(mm::request::AuditRecord& audit);

  // The operation reply of the current code with STATUS and TEXT; the
  // request is over.
  Step answer(unsigned long status, const std::string& text);
  Step notAvailable(const char* name);
  Step failWalk(const std::string& text);
  // The check at the point of a change of medium MEDIAID: Next, or the
  // refusal answered.
  Step admitMedium(long long mediaId);
  // The check of every medium of the media list (ids 0 of slot positions
  // aside): Next, or the first refusal answered.
  Step admitMedia();
  // The barcode of MEDIAID (empty when it has no row, or cannot be read:
  // then the request's writes may not be kept, mm::db::failWrites); FACTS,
  // when given, gets what was read of it.
  std::string barcodeOf(long long mediaId, MediumFacts* facts = nullptr);
  // The media records of the media list in order, with barcodes (the
  // barcode list rebuilt from them; FACTS gets what was read of each) or
  // with the ids alone.
  std::vector<MediaIdInfo> mediaRecords(bool withBarcodes, std::vector<MediumFacts>* facts = nullptr);
  // Rebuilds the barcode list from the media list's barcodes.
  void rebuildBarcodeList();
  // The barcodes a record of the request's media shows when it is written:
  // as the request gives them, else as stored in this turn (the list
  // rebuilt; after an outside call another writer may have changed them).
  std::string recordedBarcodes();
  // The check at the point of a change of the entity KIND/ID: Next, or the
  // refusal answered.
  Step admit(LibraryAccessScope::Target kind, long id);
  // REFUSED answered (Next when empty).
  Step answerRefusal(const mm::request::Refusal& refused);
  // A container the container element named by its id, which the
  // operation puts media into: the user must manage it.  Next, or the
  // refusal answered.
  Step admitContainer();
  // The export location the export location text element names by its
  // stored name, which the operation sends media to, records them at or
  // hands to the library: the user must manage it (mm::request::
  // ExportLocations::byName; a text that names no stored location reaches
  // none and asks nothing).  Next, or the refusal answered.
  Step admitNamedLocation();
  // A spare group that the operation's media go into: one of the request's
  // library's own groups, in the scope.  Next, or the refusal answered.
  Step admitOwnGroup(long groupId);
  // The target of a move to another library: the administer right on
  // TARGETLIBRARY, and TARGETGROUP one of its spare groups: Next, or the
  // refusal answered.
  Step admitTarget(int targetLibrary, int targetGroup);
  // Asked by an operation that makes an outside call (WHAT), before its
  // first change: Next when the call may be made.  While the request's
  // schedule (or a transaction of the caller around the request) is open
  // the operation is answered as refused instead: the rollback of the
  // schedule could not undo the call.  The call itself commits what the
  // request wrote before it (RequestTran.h).
  Step callsOutside(const char* what);
  // The request's schedule is open: its transaction holds the changes, and
  // no outside call is made.
  bool scheduleOpen() const { return schedule_.isOpen(); }
  // A failed call of OBJECT: its failure text answered, the request over.
  Step failPlatform(const KVMMbase& object);
  Step failData(const MMS2BaseError& object);
  // A task that could not be added: logged, the walk stopped with the
  // failure pending.
  Step taskNotAdded();
  // Submits the inventory task of kind KIND of the request's library and
  // its last slot, and has it run (AUDIT written with it): Next, or the
  // walk stopped with the failure pending.
  Step inventory(int kind, mm::request::AuditRecord& audit);
  // Task TASKID (0: not added, the walk stopped with the failure pending)
  // with its AUDIT record run (runStoredTask); the task counts as
  // submitted.
  Step runTask(long long taskId, mm::request::AuditRecord& audit);
  // Commits the request's writes with stored task TASKID (a named commit
  // point: the job service runs only a stored task), then tells the job
  // service to run it now: Next, or the failed commit (or a notice that
  // was not sent) answered.
  // REQUIRES: callsOutside passed.
  Step runStoredTask(long long taskId);
  // The alias name of the request's library ("Unknown Library Id [N]"),
  // or of library LIBRARYID.
  std::string libraryName() const;
  std::string libraryName(long libraryId) const;

  const mm::request::Identity& who() const { return responder_.identity(); }
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return responder_.text(id, args...);
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  RequestState state_;
  LibraryAccessScope scope_;
  MMDebug mmDebug_;
  MMMediaDB mediaDB_{mmDebug_};
  long long jobHandle_;
  int result_ = 0;
  // The request's one schedule (scheduling only) and the item handed to it.
  mm::request::RequestSchedule schedule_;
  ScheduleViewSetItem scheduleItem_;
  EvAlertEx alert_;  // handed to the schedule service only
};

}  // namespace mm::mediacontrol
