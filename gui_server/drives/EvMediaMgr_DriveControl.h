// What the files of the drive control request share (this header is theirs
// alone): the request state, and the request object whose members the walk,
// the controller enabled element and the operations are.
//
//   EvMediaMgr_DriveControl.cpp         set-up, walk, operation codes, rights, end of the request
//   EvMediaMgr_DriveControl_state.cpp   the controller enabled element and the drive state
//                                       operations (12, 15, 38, 39, 81, 131)
//   EvMediaMgr_DriveControl_mounts.cpp  the mount and reservation operations (42, 53, 74, 116,
//                                       121, 125)
//
// Every value starts at zero or empty and every mark clear, except the
// library-and-drive-named mark, which starts set.  An element's value is
// replaced by each occurrence; the drive id element also appends to the
// drive list and the description element appends to the description.
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Db/Tbl/MMDrive.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/log/EvDebug.h"

namespace mm::drivecontrol {

inline constexpr char kTag[] = "EvMediaMgr::onMsgDriveControl";
// A failure's text: at most 1,024 characters and the NUL.
inline constexpr int kErrorTextSize = 1025;

// Element types that more than one file names.
enum Element : unsigned int {
  kRowEnd = 2052,
  kDriveEnabled = 2280,
  kOperation = 4001,
  kDomain = 4106,
  kMediaAgent = 4107,
  kLibraryId = 4108,
  kDriveId = 4115,
  kExportLocation = 4118,
  kDriveBroken = 8047,
  kControllerEnabled = 8133,
  kDescription = 8157,
  kDriveAlias = 8252,
  kDrivePool = 8261,
  kDriveController = 8365,
  kBarcode = 8398,
  kDriveAttributes = 9208,
};

// Operation codes that more than one file names.
inline constexpr unsigned int kPropertyChange = 15;

// Audit vocabulary (message ids) shared by the operations.
inline constexpr int kEntityLibrary = 9;
inline constexpr int kEntityDrive = 51;
inline constexpr int kAuditDriveChange = 0x54000155;
inline constexpr int kParamLibraryName = 0x550000bf;
inline constexpr int kParamDriveName = 0x550000be;
inline constexpr int kParamDriveAlias = 0x55000456;

// The values the walk gathered, the marks, and what operations leave for
// later ones.
struct RequestState {
  int domainId = 0;
  int mediaAgentId = 0;
  int libraryId = 0;
  std::vector<int> drives;  // every drive id element, in arrival order
  int currentDrive = 0;     // the last of them
  int drivePoolId = 0;
  int driveEnabled = 0;
  int driveBroken = 0;
  std::string alias;
  std::string description;
  int controllerId = 0;
  std::string controllerName;
  int controllerEnabled = 0;
  std::string exportLocation;
  std::string barcode;
  int attributes = 0;
  unsigned int operationCode = 0;

  // Given marks: once set they stay set.
  bool enabledGiven = false;
  bool brokenGiven = false;
  bool aliasGiven = false;
  bool descriptionGiven = false;
  bool exportLocationGiven = false;
  bool attributesGiven = false;
  // A drive controller element came and the controller enabled element has
  // not acted on it yet.
  bool controllerPending = false;
  // The request audit record holds no library and drive names yet: cleared
  // once the controller enabled element has named them.
  bool libraryAndDriveNamed = true;
  // An operation (unmount, release of reservations) filled the request
  // audit record: it is written at the end whatever it holds.
  bool auditPending = false;

  // The libraries whose rights check passed, asked at each drive changed.
  LibraryAccessScope scope;
};

// The failures of an operation over the drive list (reset, unmount),
// grouped by error code in the order each code first failed: the aliases
// of its drives joined by "," and the first platform text given for it.
class DriveFailures {
 public:
  void add(int code, const std::string& alias, const std::string& text);
  bool empty() const { return groups_.empty(); }
  // One error line "%s - %s" per code: its aliases, and the localized text
  // of the code, else the platform's own text.
  void log(EvMediaMgr& mgr, EvDebug& log) const;

 private:
  struct Group {
    int code;
    std::string names;
    std::string text;
  };
  std::vector<Group> groups_;
};

// Reads the row of drive DRIVEID into ROW: false when it cannot be read.
bool readDrive(int driveId, MMDrive_t& row);

// How a step ends: the walk goes on, or the request was answered and is
// over (a failure, or the label read's own reply).
enum class Step { Next, Answered };

class Request {
 public:
  Request(EvMediaMgr& mgr, MessageInfo* info);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Walks the request and answers it; the handler's result.
  bool run();

  // The controller enabled element when a controller change is pending
  // (EvMediaMgr_DriveControl_state.cpp).
  Step controllerEnabled();
  // Drive state operations (EvMediaMgr_DriveControl_state.cpp).
  Step resetDrives();
  Step changeProperties();
  Step resetCounters();
  Step resetCountersAudited();
  Step markFixed();
  Step makeAccessible();
  // Mount and reservation operations (EvMediaMgr_DriveControl_mounts.cpp).
  Step unmountDrives();
  Step cleanDrive();
  Step readLabel();
  Step stampMedium();
  Step releaseReservations();
  Step releaseScsi2Reservation();

 private:
  // Stores the element the walk stands on; runs what its arrival runs.
  Step element(unsigned int type, const mm::request::ElementView& data);
  Step operationElement(unsigned int code);
  // The end of the request: the request audit record when it qualifies,
  // then the success reply with the last operation code.
  void close();

  const mm::request::Identity& who() const { return responder_.identity(); }
  EvDebug& log() { return responder_.log(); }
  // The text of ID in the request's locale / in locale 0 (for the log).
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return responder_.text(id, args...);
  }
  template <class... A>
  static std::string logText(unsigned long id, const A&... args) {
    return mm::request::locText(id, 0, args...);
  }

  // Before an outside call of the operation under way: the request audit
  // record written when it qualifies and begun anew, so the commit of the
  // request transaction that the call makes keeps the changes made so far
  // with their record, whatever the call answers.
  void beforeOutsideCall();
  // After an operation whose result stays whatever the request does later
  // (a counter reset with its record, a drive marked fixed, a cleaning, a
  // SCSI-2 release, each with the record of its own): what the request did
  // so far is committed at a named commit point, the request audit record
  // first as before an outside call.  Next, or the failed commit answered
  // (the work since the last commit point is undone).
  Step keepDone(const char* reason);
  // The request audit record written when it qualifies: more than the two
  // names, or an unmount or release of reservations filled it.
  void writeRequestAudit();

  // Answers one operation reply with CODE, STATUS and TEXT; the request is
  // over.
  Step answer(unsigned long code, unsigned long status, const std::string& text);
  // A failure of the operation under way: status 0 with its code and TEXT.
  Step fail(const std::string& text) { return answer(state_.operationCode, 0, text); }
  // May the request change drive DRIVEID?  A drive without a row fails with
  // the drive object's text ("Invalid drive."); a drive outside the
  // libraries whose rights check passed is refused with the scope's text
  // (its refusal under CODE, wrapped in 0x4200000c when WRAPPED).
  Step admitDrive(int driveId, unsigned long code, bool wrapped);
  Step admitDrive(int driveId) { return admitDrive(driveId, state_.operationCode, false); }
  // May the operation under way act through the drive pool element's pool
  // (a reset puts each drive into it, a cleaning reaches the drive through
  // its controller there)?  The pool must lie in the libraries whose rights
  // check passed: one elsewhere, or an id that names no pool, is refused
  // with the scope's text under the operation's code.  Pool 0 (no drive
  // pool element) names none and asks nothing.
  Step admitPool();
  // May the stamp place its medium at the export location its text names?
  // The location of that name is read now and the user must manage it
  // (EvMediaMgr::exportLocationRefusal); a name no location has asks
  // nothing (setting it fails, making none).  Asked before the stamp's
  // call and again in the turn that sets the location.
  Step admitExportLocation();
  // A rights refusal REFUSED: logged and answered under CODE, its text as
  // is or wrapped in the text of 0x4200000c (a failure to read the rights,
  // or an entity said not to exist: never wrapped).
  Step refuse(unsigned long code, const mm::request::Refusal& refused, bool wrapped);

  // The request audit record (begun by the constructor and anew after each
  // writing).
  mm::request::AuditRecord& audit() { return *audit_; }

  // Names for audit records: the library of the request, a drive.
  std::string libraryName() const;
  static std::string driveName(int driveId);
  // Adds the alias and serial number of drive DRIVEID to the request audit
  // record, nothing for a drive without a row: Next, or the failed read
  // answered (a record must not leave out a drive it could not read).
  Step auditDriveNames(int driveId);

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  RequestState state_;
  // The request audit record (audit()), written at the end (close) and
  // before each outside call, with the changes it tells of.
  std::optional<mm::request::AuditRecord> audit_;
  bool result_ = false;  // the result of the reply that answered the request
};

}  // namespace mm::drivecontrol
