// What the files of the library control request share (this header is
// theirs alone): the request state, the declared table of its element types,
// and the request object whose members the walk, the element actions and the
// operations are.
//
//   EvMediaMgr_LibraryControl.cpp              set-up, walk, operation codes, end of the walk
//   EvMediaMgr_LibraryControl_elements.cpp     the element table and what elements store
//   EvMediaMgr_LibraryControl_actions.cpp      elements that act when the walk meets them
//   EvMediaMgr_LibraryControl_controllers.cpp  library controllers and library states
//   EvMediaMgr_LibraryControl_media.cpp        import, identification and export of media
//   EvMediaMgr_LibraryControl_jobs.cpp         inventory, erase, reset and migration
//   EvMediaMgr_LibraryControl_layout.cpp       mount paths, library removal, scratch pools
//   EvMediaMgr_LibraryControl_properties*.cpp  library properties (operation 15)
//
// Every value and mark starts at zero, empty or false; an element's value is
// replaced by each occurrence unless its type appends.  A value whose element
// did not come reads as zero.  The state holds what the operations built so
// far read; an operation that needs more reads its elements' values or adds
// its own field.
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <cstddef>
#include <map>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestSchedule.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/TurnStamp.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMMountPathDB.h"

class KVMMbase;
class MMS2BaseError;
class EvSecurityCheck;
class JobTaskStore;

namespace mm::librarycontrol {

inline constexpr char kTag[] = "EvMediaMgr::onMsgLibraryControl2";
inline constexpr unsigned long kCopySize = MessageInfo::kElementCapacity;  // an element's value at most
inline constexpr unsigned long kTextSize = 1024;  // name texts and the schedule item's refusal

// Element types that more than one file names.
enum Element : unsigned int {
  kLibraryElement = 2049,
  kTaskDescription = 2333,
  kTimeZone = 2626,
  kOperation = 4001,
  kScheduleItem = 4060,
  kDomain = 4106,
  kLibraryIdElement = 4108,
  kMediaId = 4114,
  kSpareGroup = 4109,
  kIdentifyCount = 4117,
  kExportLocationText = 4118,
  kDrivePool = 8061,
  kLibraryType = 8081,
  kMountPath = 8085,
  kContainer = 8107,
  kContainerCapacity = 8108,
  kLibraryController = 8215,
  kControllerEnable = 8349,
  kSwitchFirst = 8353,
  kSwitchSecond = 8354,
  kDeviceName = 8409,
  kDestinationLocation = 8464,
  kExportLocation = 8467,
  kPatternReference = 8487,
  kThresholdPercentage = 9152,
};

// Message ids of the texts the request answers and logs.
inline constexpr unsigned long kMsgAccessRefused = 0x4200000c;    // refusal text
inline constexpr unsigned long kMsgTransactionFailed = 0x4200000b;  // database text

// How a walk step ends: the walk goes on, the walk is over (the end of the
// walk answers), or the request was answered and is over.
enum class Step { Next, EndWalk, Answered };

// How an element's data becomes its value.
enum class Store : unsigned char {
  Skip,      // nothing is kept
  F4,        // a 32-bit value over a zeroed one (fewer bytes: zero high bytes; a wider number is refused)
  F8,        // the first 8 bytes over two zeroed 32-bit values
  Record,    // the data over a zeroed value of SIZE bytes, cut to SIZE - 1 so a NUL stays
  Fixed,     // the first SIZE bytes over a zeroed value of SIZE bytes
  Overlay,   // the data over the start of a value of kCopySize bytes, the rest kept
  Appended,  // the element's text appended to the value
};

// When an element sets its mark.
enum class Mark : unsigned char {
  None,
  Given,      // whenever it is met
  WhenOne,    // set when the first word is 1, cleared otherwise
  WhenIdSet,  // set when the first word is not 0 (never cleared)
};

class Request;
struct ElementRule;
struct PropertyRun;
enum class Went;
using Act = Step (Request::*)(const ElementRule& rule);

// One element type: how it is stored, where (SLOT: the value it writes, its
// own type or the type whose value it shares), its mark, whether its first
// word is also appended to the list of its type, and what it does at once
// after that (null: nothing).
struct ElementRule {
  unsigned int type;
  Store store;
  unsigned short size;
  unsigned int slot;
  Mark mark;
  bool listed;
  Act act;
};

// The rule of TYPE, or null for a type the request does not accept.
const ElementRule* findElementRule(unsigned int type);

// The request state: the operation, the scope (with the access marks), the
// element values, marks and lists, and what elements and operations leave
// for later steps.
struct RequestState {
  unsigned int operationCode = 0;
  LibraryAccessScope scope;
  bool scheduled = false;
  bool scheduleCommitted = false;
  bool scheduleTakenOver = false;
  bool changeAudited = false;
  std::string alertComment;
  bool walkFailed = false;
  std::string failureText;

  std::map<unsigned int, std::string> values;  // by slot
  std::set<unsigned int> marks;                // by type
  std::map<unsigned int, std::vector<long long>> lists;  // by type

  // Locations and container of the exports (destination and export
  // location elements, container element).
  int destinationLocationId = 0;
  int sourceLocationId = 0;
  bool createDestination = false;  // a new destination location of the element's name
  int exportLocationId = 0;
  bool createExportLocation = false;  // a new in-transit location of the element's name
  bool containerPattern = false;      // the container name is a name pattern (stays set)

  char libraryName[kTextSize] = {};
  // LIBRARYNAME was looked up (the library's alias as stored), not given by
  // the request's library element, in the turn LIBRARYNAMEIN stamped.
  bool libraryNameLookedUp = false;
  mm::db::TurnStamp libraryNameIn;
  // The schedule item handed to the schedule service, with what the service
  // changed in it: the copy that scheduling operations read (the stored
  // value of the item stays as received: the job copy).
  ScheduleViewSetItem scheduleCopy;

  bool given(unsigned int type) const { return marks.count(type) != 0; }
  // The 32-bit word INDEX of the value of SLOT; 0 when there is none.
  int word(unsigned int slot, size_t index = 0) const;
  // Sets that word, growing the value (with zeros) when it is shorter.
  void setWord(unsigned int slot, size_t index, int word);
  // The value of SLOT as bytes (empty when none).
  std::string_view value(unsigned int slot) const;
  // The NUL-terminated text at OFFSET of the value of SLOT, bounded by the value.
  std::string_view textAt(unsigned int slot, size_t offset) const;
  int libraryId() const { return word(kLibraryIdElement); }
};

// Sends the closing alert of a request whose operations left COMMENT: with
// CHANGEAUDITED, a line break, message 0x230003B5 (in LOCALEID) and a line
// break are appended first.  An empty comment sends nothing.
void sendClosingAlert(EvAlertEx& alert, std::string comment, bool changeAudited, unsigned long localeId);

class Request {
 public:
  // JOBCONTEXT: the host's value handed on unchanged to the job service.
  Request(EvMediaMgr& mgr, MessageInfo* info, long long jobContext);
  ~Request();
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Walks the request and answers it; the handler's result.
  int run();
  // What the walk gathered.
  const RequestState& state() const { return state_; }

  // Elements that do something besides storing their value.
  Step libraryElement(const ElementRule& rule);
  Step libraryIdElement(const ElementRule& rule);
  Step domainElement(const ElementRule& rule);
  Step mediaAgentElement(const ElementRule& rule);
  Step mediaTypeByName(const ElementRule& rule);
  Step timeZoneElement(const ElementRule& rule);
  Step destinationLocation(const ElementRule& rule);
  Step exportLocation(const ElementRule& rule);
  Step containerElement(const ElementRule& rule);
  Step operationElement(const ElementRule& rule);
  // Element actions (EvMediaMgr_LibraryControl_actions.cpp).
  Step scheduleItem(const ElementRule& rule);
  Step accessOnly(const ElementRule& rule);
  Step deviceController(const ElementRule& rule);
  Step maxDrivesToSwitch(const ElementRule& rule);
  Step renameDrivePool(const ElementRule& rule);
  Step capForAction(const ElementRule& rule);
  Step thresholdPercentage(const ElementRule& rule);
  Step thresholdVariation(const ElementRule& rule);
  Step chunkSize(const ElementRule& rule);
  // Operations (EvMediaMgr_LibraryControl_controllers.cpp).
  Step enableController();
  Step switchControl();
  Step resetController();
  Step markFixed();
  Step markExported();
  // Operations (EvMediaMgr_LibraryControl_media.cpp).
  Step importWithTexts();
  Step importMedia();
  Step importAndCountSlots(const std::string& first, const std::string& second);
  Step identifyMedia();
  Step exportMedia();
  Step exportThroughMovement();
  // Operations (EvMediaMgr_LibraryControl_jobs.cpp).
  Step inventory();
  Step erase();
  Step resetLibrary();
  Step migrateLibrary();
  // Operations (EvMediaMgr_LibraryControl_layout.cpp).
  Step addMountPath();
  Step removeMountPathOrLibrary();
  Step createScratchPool();
  // Operation 15 (EvMediaMgr_LibraryControl_properties*.cpp).
  Step changeProperties();

 private:
  // The steps of operation 15, each run only when its elements came.
  Went propertyScope();
  // The seconds the request's minutes, days and hours come to, computed
  // into the run before the first change: a value below zero or one that
  // does not fit its field is refused (answered, the request over) with
  // nothing changed.
  Went propertyValues();
  Went commonProperties();
  Went typeNineProperties();
  Went tapeProperties();
  Went tapeConfiguration();
  Went tapeOptions();
  Went labelling();
  Went magneticProperties();
  Went mountPathSettings();
  Went mountPathAttribute(const MMMountPath_t& old, const std::string& name);
  Went pruneAllMountPaths(bool on);
  Went magneticLibrarySettings();
  Went magneticDevice();
  Went hybridCloud();
  Went aliasStep();
  // Reads the library's row into ROW; a failure logged and answered.
  Went readPropertyRow(MMLibrary_t& row);
  Went extendedBitsStep();
  // Begins the run's audit record: the operation, the user and the library
  // name, the mount path marks cleared.
  void beginRunAudit();
  // Writes the run's audit record when it holds a change (the option and
  // extended bits compared with the row as it stands, the entity set) and
  // begins the next: before each outside call of the run, whose commit
  // keeps the changes so far, and at the end of the run.  A row that cannot
  // be read fails the run.
  Went writeRunAudit();
  // The end of a run whose setting failed (CLOSINGAUDITTORUN: the closing
  // audit was not run yet): the closing audit, the alert lines held, and a
  // named commit point, so the settings done before the failing one stay
  // with their record and alert; then the failure answered, saying that the
  // earlier changes stay when the run changed rows (or the commit's failure
  // when they could not be kept).
  Step keepSettingsDone(bool closingAuditToRun);
  // Right before an outside call of the run: its record so far written
  // (writeRunAudit) and the held alert sent (sendHeldAlert), both kept by
  // the call's commit.
  Went beforeRunCall();
  // Failures of operation 15: TEXT kept for the reply (keepSettingsDone); a
  // platform object's localized error; a data-access object's; message ID
  // (logged in locale 0).
  Went failProperty(const std::string& text);
  Went failObject(const KVMMbase& object, bool logged = true);
  Went failDataObject(const MMS2BaseError& object);
  template <class... A>
  Went failMessage(unsigned long id, const A&... args) {
    responder_.log().error("%s", logText(id, args...).c_str());
    return failProperty(text(id, args...));
  }
  // Appends message ID with ARGS (request's locale) to the alert comment.
  template <class... A>
  void alertLine(unsigned long id, const A&... args) {
    state_.alertComment += text(id, args...);
  }
  // The library's alias name, empty when it has none; or the placeholder.
  // A name that cannot be read fails the request's writes (it would show in
  // its alert and record).
  std::string aliasName();
  std::string displayAlias();
  // The refresh notice of the library's consoles about ENTITYTYPE, when
  // auto refresh is on: the record of the run so far written first (the
  // notice commits the changes).  The notice only informs: Went::On unless
  // the record could not be written.
  Went refreshNotice(int entityType);
  // Adds the mount path header to the audit record unless it is there.
  void mountPathHeader();


  // Stores ELEMENT, just read by RULE, as its value; sets its mark and list.
  void store(const ElementRule& rule, const mm::request::ElementView& element);
  // Runs the library guard on LIBRARYID (the scope keeps the result) without
  // its alert: a refusal of a right is held (guardRefusals_) until the
  // request ends, and its alert raised then (raiseGuardAlerts) unless the
  // export through media movement admitted that library by its own rights
  // meanwhile (admittedByOwnRights).  A right that could not be read raises
  // none.
  void runGuard(int libraryId);
  // Raises the alert of each guard refusal held, in the order they came,
  // and lets them go: at every end of the request, before the alert of the
  // refusal that ends it.  Not DECIDED (the request ends because rights
  // could not be read, or its work was lost to a failed write): let go
  // without an alert, for the export through media movement might have
  // admitted their libraries.
  void raiseGuardAlerts(bool decided = true);
  // The export through media movement admitted LIBRARYID by its own
  // rights: the guard's refusals of that library held so far raise no
  // alert.
  void admittedByOwnRights(int libraryId);
  // The end of the walk: the reply it calls for; the handler's result.
  int closeWalk();
  Step unknownOperation(unsigned int code);

  const mm::request::Identity& who() const { return responder_.identity(); }
  // The text of ID in the request's locale / in locale 0 (for the log).
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return responder_.text(id, args...);
  }
  template <class... A>
  static std::string logText(unsigned long id, const A&... args) {
    return mm::request::locText(id, 0, args...);
  }

  // Answers one operation reply with CODE, STATUS and TEXT (and EXTRAVALUE,
  // the count that statuses 2 and 4 carry); the request is over.
  Step answer(unsigned long code, unsigned long status, const std::string& text, int extraValue = 0);
  // A refusal: 0x4200000c with REFUSED's text, logged in locale 0 and
  // answered with CODE; a guard that could not read the rights (failed())
  // answers the database's failure text instead.  It ends the request: the
  // alerts of the library guards that refused before it are raised.
  Step refuse(unsigned long code, const mm::request::Refusal& refused);
  // A refusal of the request's own rights (122) that ends it: the held
  // guard alerts, then its own alert (REFUSED's, a copy of ALERT:
  // EvMediaMgr::raiseRefusalAlert), then answered as refuse answers.
  Step refuseWithAlert(unsigned long code, const mm::request::Refusal& refused, const EvAlertEx& alert);
  // The access check of an element action that changes nothing by itself:
  // Next when the last guard passed, else its refusal answered with code 15.
  Step accessChecked();
  // The check at the point of a change of the entity KIND/ID (the scope's,
  // the access marks included): Next, or the refusal answered with CODE
  // (15 for element actions, the operation's code for operations).
  Step admit(LibraryAccessScope::Target kind, long id, unsigned long code);
  Step admitProperty(LibraryAccessScope::Target kind, long id);
  Step admitOperation(LibraryAccessScope::Target kind, long id) { return admit(kind, id, state_.operationCode); }
  // A spare group that the operation's media go into: one of the request's
  // library's own groups, in the scope (another library's is refused even
  // when the scope covers that library too).
  Step admitOwnGroup(long groupId);
  // Failures of a platform object / a data-access object: the localized text
  // of its code (else its own text) answered with the operation code.
  Step failPlatform(const KVMMbase& object, bool logged);
  Step failData(const MMS2BaseError& object);
  // While the request's schedule is open nothing asks OPERATION of the
  // outside world: the rollback at its end could not take the change back.
  // Next when the schedule is not open; else the refusal recorded (the walk
  // ends).
  Step outsideCallsAllowed(const char* operation);
  // outsideCallsAllowed for an operation whose outside call follows at
  // once: when allowed, the held alert is sent first (sendHeldAlert).
  Step callsOutside(const char* operation);
  // Right before an outside call, whose commit keeps what the request
  // changed so far: the alert lines held for those changes are sent, held
  // with them, so a failure of the call, which ends the request, still
  // leaves them.  Each library's lines go out with that library as the
  // alert's subject; the lines that come after tell of the rest.  Nothing
  // held: nothing sent.
  void sendHeldAlert();
  // At the start of an operation: the lines it adds to the alert comment
  // tell of the subject the request alert has now (its library).
  void noteAlertSubject();
  // The lines the operation under way adds from now tell of library
  // LIBRARYID (an operation that acts on the library element's library, not
  // on the library id value's).
  void alertTellsOf(int libraryId);
  // An operation (CODE's NAME) that would use the request's schedule after
  // it was stored or handed over: the refusal answered; the request is over.
  Step refuseReleasedSchedule(const char* name);
  // True when the library type value is one of TYPES.
  bool libraryTypeIn(std::initializer_list<int> types) const;
  // The request's media ids and their barcodes joined by ", ".
  std::vector<long long> mediaIds() const;
  std::string barcodeList() const;
  // Creates the destination location the request asks for (kind 1):
  // Next, or its failure recorded (the walk ends).
  Step createDestinationLocation();
  // Sends an operation reply whose result is ID itself (a new object's id).
  Step answerNewId(int id);
  // A job takes the schedule of a scheduled request over: the schedule
  // handed over (its transaction rolled back while still open), the item
  // as received handed to JOB.  Next (also when not scheduled), or the
  // refusal recorded (the walk ends).
  Step replaceScheduleWithJob(JobTaskStore& job);
  // The job's task TASKID (below 1: not stored, recorded as the failure
  // that ends the walk) counts as the request's schedule, gets its audit
  // record (AUDITOPERATION on library LIBRARYID) and is handed to the job
  // manager; a job manager that does not take it is recorded as the
  // failure that ends the walk.
  Step handJobOver(long long taskId, int auditOperation, int libraryId);
  // Reads the row of the library id value into ROW: Next, or the failure
  // (logged) answered with the data-access text.
  Step readLibrary(MMLibrary_t& row);
  // The failed read of the library's row (libraryDB_'s last error), logged
  // and answered with the data-access text.
  Step failLibraryRead();
  // Next when the library of the library id value is ready (not broken,
  // enabled, in service); else status 3 answered with its alias name (a
  // library without a row is not ready).  A row that cannot be read fails.
  Step answerUnlessReady();
  // Records TEXT as the failure that ends the walk.
  Step failWalk(const std::string& text);
  // A read of a name that a record or alert shows which failed (CODE, 0 and
  // "no row" excepted, of WHAT): the request's writes may not be kept.
  static void nameNotRead(int code, const std::string& what);
  // The alias name of the library id value into BUFFER (kTextSize bytes).
  char* lookUpLibraryName(char* buffer) const {
    return EvMediaMgr::getLibraryName(static_cast<unsigned long>(static_cast<unsigned int>(state_.libraryId())),
                                      buffer);
  }
  // The same into the request's library name, stamped.
  void noteLibraryName() {
    lookUpLibraryName(state_.libraryName);
    state_.libraryNameLookedUp = true;
    state_.libraryNameIn.stamp();
  }
  // The library's name that a record names: the request's own (its library
  // element), or the alias looked up, looked up again when the request let
  // others in since (an outside call, a commit point: another writer may
  // have renamed the library meanwhile).
  const char* libraryNameForRecord() {
    if (state_.libraryNameLookedUp && !state_.libraryNameIn.current()) noteLibraryName();
    return state_.libraryName;
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  long long jobContext_;
  mm::request::Responder responder_;
  RequestState state_;
  EvAlertEx alert_;
  MMDebug mmDebug_;
  MMLibraryDB libraryDB_{mmDebug_};
  MMMountPathDB mountPathDB_{mmDebug_};
  // The request's one schedule: opened by the schedule item, stored by a
  // scheduled export or media movement task, handed over to a job.
  mm::request::RequestSchedule schedule_;
  int result_ = 0;  // the result of the reply that answered the request
  // Where in the held alert comment the lines of each subject begin, with
  // the request alert as it stood when they began (sendHeldAlert).
  std::vector<std::pair<size_t, EvAlertEx>> heldSubjects_;
  std::unique_ptr<PropertyRun> properties_;  // the run of operation 15 under way
  // The refusals of the library guards that refused a right, each with its
  // library and the request alert as it stood then: their alerts are raised
  // when the request ends, whether served or not (raiseGuardAlerts), except
  // those of a library the export through media movement then admitted by
  // its own rights.
  struct GuardRefusal {
    int libraryId;
    EvAlertEx alert;
    mm::request::Refusal refusal;
  };
  std::vector<GuardRefusal> guardRefusals_;
};

}  // namespace mm::librarycontrol
