// The drive control request: one element request that names drives, the
// library and domain they belong to and the values to apply, and runs an
// operation at each operation element with the values received so far.  It
// ends with exactly one answer: the first failure (status 0), the label
// read's own reply (status 6), or after the last element one success reply
// carrying the last operation code (0 without an operation element).  An
// id element (domain, media agent, library, drive, drive pool) is read
// whole: one whose number does not fit a 32-bit id is answered as a
// failure (0x23000730) before it is stored, never cut to its first word.
//
// Rights: every operation needs the administer right on the request's
// library (canAdminLibraryMA; the domain as received, its guard refusing a
// domain other than this central server's), asked at the operation
// element; the controller enabled element asks it too.  Without a library
// id element the library is the current drive's.  A refusal raises no
// alert.  Every library whose check passed joins the request's scope, and
// each drive the request changes is asked of it right before its platform
// call or row write (admitDrive): a drive of another library is refused
// before anything reaches it, a drive without a row fails with the drive
// object's "Invalid drive.".  So is the drive pool a reset or a cleaning
// acts through (admitPool), and the export location a stamp places its
// medium at is asked as its own right (managing that location).  After an outside call the scope asks the
// library's right again (the call let other writers in), so an operation
// over several drives asks it before each drive's call.
//
// Transaction: the request's changes, with their audit records, are the
// frame's request transaction, committed when the request is answered as a
// success and before each outside call (a reset, unmount, cleaning, label
// read, stamp or SCSI-2 release asks the drive hardware): there the request
// audit record is written first when it qualifies and begun anew, so the
// changes made so far stay, audited, whatever the call answers.  The
// operations that write a record of their own (counter reset with audit,
// mark fixed, cleaning, SCSI-2 release) keep their result and record
// whatever the request does later: each ends at a named commit point
// (keepDone), so a later failure leaves them, and what came before them,
// in place.  A failure undoes everything since the last of these points:
// earlier operations of the request and a property change failing
// part-way included.  The records that tell of the request's own failure
// (a failed cleaning's event, a failed SCSI-2 release's record) are
// written at once and stay.
//
// This file holds the set-up, the walk, the table of operation codes, the
// rights and the end of the request; the operations are in the files of the
// same prefix (EvMediaMgr_DriveControl.h).
#include "gui_server/drives/EvMediaMgr_DriveControl.h"

#include <algorithm>
#include <iterator>

#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestOperations.h"
#include "platform/db/DbResult.h"
#include "platform/mm/KVMMbase.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "platform/mmdb/MMDriveDB.h"
#include "platform/mmdb/MMMasterPoolDB.h"
#include "platform/msg/MessageNames.h"

MM_HOST_CALL_AREA(DriveControl) {
  MM_HOST_CALL(table, onMsgDriveControl, Writes);
}

bool EvMediaMgr::onMsgDriveControl(MessageInfo* info) {
  mm::drivecontrol::Request request(*this, info);
  return request.run();
}

namespace mm::drivecontrol {
namespace {

constexpr unsigned long kMsgUnknownElement = 0x42000009;    // element type, its name
constexpr unsigned long kMsgUnknownOperation = 0x4200000a;  // the code
constexpr unsigned long kMsgAccessRefused = 0x4200000c;     // the refusal
constexpr unsigned long kMsgNotStored = 0x230001e3;         // a commit point that failed
constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;

// The elements whose data is an id alone.
constexpr unsigned int kIdElements[] = {kDomain, kMediaAgent, kLibraryId, kDriveId, kDrivePool};
// The record whose first 32 bits are the id of the name after it.
constexpr unsigned int kLeadingIdElements[] = {kDriveController};
// The elements whose data is one 32-bit value alone (the enabled and broken
// elements are a first word whose further bytes the layout ignores).
constexpr unsigned int kValueElements[] = {kControllerEnabled, kDriveAttributes};

struct Operation {
  unsigned int code;
  Step (Request::*body)();  // null: accepted, nothing done
};

using R = Request;

// Every code the request knows, ascending; any other code is refused.
constexpr Operation kOperations[] = {
    {8, nullptr},
    {9, nullptr},
    {12, &R::resetDrives},
    {kPropertyChange, &R::changeProperties},
    {38, &R::resetCounters},
    {39, &R::resetCountersAudited},
    {42, &R::unmountDrives},
    {53, &R::cleanDrive},
    {74, &R::readLabel},
    {81, &R::markFixed},
    {116, &R::stampMedium},
    {121, &R::releaseReservations},
    {125, &R::releaseScsi2Reservation},
    {131, &R::makeAccessible},
};

static_assert(mm::request::operationsInCodeOrder(kOperations), "operations must be in ascending code order");

const Operation* findOperation(unsigned int code) { return mm::request::findOperation(kOperations, code); }

}  // namespace

Request::Request(EvMediaMgr& mgr, MessageInfo* info)
    : mgr_(mgr),
      info_(info),
      responder_(mgr, kTag) {
  audit_.emplace(KvEntities::EntityType{}, 0, kAuditDriveChange, who().user);
}

bool Request::run() {
  mm::request::ElementWalk walk(*info_);
  while (walk.next()) {
    if (element(walk.type(), walk.element()) == Step::Answered) return result_;
  }
  // A walk cut short by an element that does not fit must not answer
  // success for operations it never reached.
  if (walk.cutShort()) {
    log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    fail(text(mm::request::kMsgWalkCutShort));
    return result_;
  }
  close();
  return result_;
}

Step Request::element(unsigned int type, const mm::request::ElementView& data) {
  // An id is read whole, never cut to its first word.
  if (mm::request::idDoesNotFit(kIdElements, type, data))
    return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit, data.idNamed()));
  if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, data))
    return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit, data.leadingIdNamed()));
  // A value is taken whole or refused, never as its low half.
  if (mm::request::valueDoesNotFit(kValueElements, type, data))
    return fail(responder_.loggedText(mm::request::kMsgValueOfElementDoesNotFit, data.valueNamed(),
                                      static_cast<unsigned long>(type)));
  switch (type) {
    case kDomain: state_.domainId = data.word(0); break;
    case kMediaAgent: state_.mediaAgentId = data.word(0); break;
    case kLibraryId: state_.libraryId = data.word(0); break;
    case kDriveId:
      state_.currentDrive = data.word(0);
      state_.drives.push_back(state_.currentDrive);
      break;
    case kDrivePool: state_.drivePoolId = data.word(0); break;
    case kDriveEnabled:
      state_.driveEnabled = data.word(0);
      state_.enabledGiven = true;
      break;
    case kDriveBroken:
      state_.driveBroken = data.word(0);
      state_.brokenGiven = true;
      break;
    case kDriveAlias:
      state_.alias = data.text(0);
      state_.aliasGiven = true;
      break;
    case kDescription:
      state_.description.append(data.text(0));
      state_.descriptionGiven = true;
      break;
    case kDriveController:
      state_.controllerId = data.word(0);
      state_.controllerName = data.text(4);
      state_.controllerPending = true;
      break;
    case kControllerEnabled:
      state_.controllerEnabled = data.word(0);
      if (state_.controllerPending) return controllerEnabled();
      break;
    case kExportLocation:
      state_.exportLocation = data.text(0);
      state_.exportLocationGiven = true;
      break;
    case kBarcode: state_.barcode = data.text(0); break;
    case kDriveAttributes:
      state_.attributes = data.word(0);
      state_.attributesGiven = true;
      break;
    case kOperation: return operationElement(static_cast<unsigned int>(data.word(0)));
    case kRowEnd: break;
    default:
      log().debug("%s", logText(kMsgUnknownElement, static_cast<unsigned long>(type),
                                getMessageName(static_cast<int>(type)))
                            .c_str());
      break;
  }
  return Step::Next;
}

Step Request::operationElement(unsigned int code) {
  state_.operationCode = code;
  // Without a library id element the library is the current drive's.
  if (state_.libraryId == 0 && state_.currentDrive != 0) {
    MMDebug debug(kTag);
    MMDriveDB drives(debug);
    MMDrive_t drive;
    if (drives.getInfo(state_.currentDrive, drive) != 0) return fail(responder_.failureText(drives));
    MMMasterPoolDB pools(debug);
    MMMasterPool_t pool;
    if (pools.getInfo(drive.MasterPoolId, pool) != 0) return fail(responder_.failureText(pools));
    state_.libraryId = pool.LibraryId;
  }
  if (const mm::request::Refusal refused = state_.scope.admit(mgr_, who(), state_.domainId, state_.libraryId))
    return refuse(code, refused, false);
  const Operation* operation = findOperation(code);
  if (operation == nullptr) {
    log().error("%s", logText(kMsgUnknownOperation, static_cast<unsigned long>(code)).c_str());
    return fail(text(kMsgUnknownOperation, static_cast<unsigned long>(code)));
  }
  if (operation->body == nullptr) return Step::Next;
  return (this->*operation->body)();
}

void Request::close() {
  writeRequestAudit();
  answer(state_.operationCode, kSucceeded, "");
}

void Request::writeRequestAudit() {
  if (audit().params() > 2 || state_.auditPending) audit().write();
}

void Request::beforeOutsideCall() {
  writeRequestAudit();
  audit_.emplace(KvEntities::EntityType{}, 0, kAuditDriveChange, who().user);
  state_.libraryAndDriveNamed = true;
  state_.auditPending = false;
}

Step Request::keepDone(const char* reason) {
  beforeOutsideCall();
  if (mm::request::commitPoint(log(), reason) != 0) return fail(text(kMsgNotStored));
  return Step::Next;
}

Step Request::answer(unsigned long code, unsigned long status, const std::string& text) {
  result_ = responder_.answerOperation(code, status, text);
  return Step::Answered;
}

Step Request::admitDrive(int driveId, unsigned long code, bool wrapped) {
  KVMMdriveInfo drive(driveId, 1);
  if (drive.getDriveAliasName() == nullptr) return answer(code, kFailed, responder_.failureText(drive));
  if (const mm::request::Refusal refused = state_.scope.check(LibraryAccessScope::Target::Drive, driveId, who()))
    return refuse(code, refused, wrapped);
  return Step::Next;
}

Step Request::admitPool() {
  if (state_.drivePoolId == 0) return Step::Next;
  if (const mm::request::Refusal refused =
          state_.scope.check(LibraryAccessScope::Target::DrivePool, state_.drivePoolId, who()))
    return refuse(state_.operationCode, refused, false);
  return Step::Next;
}

Step Request::refuse(unsigned long code, const mm::request::Refusal& refused, bool wrapped) {
  if (!wrapped || !refused.deniesRight()) {
    log().error("%s", refused.text().c_str());
    return answer(code, kFailed, refused.text());
  }
  log().error("%s", logText(kMsgAccessRefused, refused.text()).c_str());
  return answer(code, kFailed, text(kMsgAccessRefused, refused.text()));
}

void DriveFailures::add(int code, const std::string& alias, const std::string& text) {
  auto it = std::find_if(groups_.begin(), groups_.end(), [code](const Group& g) { return g.code == code; });
  if (it == groups_.end()) {
    groups_.push_back({code, alias, text});
  } else {
    it->names.append(",").append(alias);
  }
}

void DriveFailures::log(EvMediaMgr& mgr, EvDebug& log) const {
  for (const Group& g : groups_) {
    char text[kErrorTextSize];
    mm::log::copyTextCut(g.text, text, sizeof text);
    mgr.getLocalizedErrorString(g.code, text, sizeof text);
    log.error("%s - %s", g.names.c_str(), text);
  }
}

bool readDrive(int driveId, MMDrive_t& row) {
  MMDebug debug(kTag);
  MMDriveDB drives(debug);
  return drives.getInfo(driveId, row) == 0;
}

Step Request::auditDriveNames(int driveId) {
  MMDebug debug(kTag);
  MMDriveDB drives(debug);
  MMDrive_t row;
  const int code = drives.getInfo(driveId, row);
  if (code == mm::db::kNoData) return Step::Next;
  if (code != 0) return fail(responder_.failureText(drives));
  audit().param(kParamDriveAlias, row.AliasName).param(kParamDriveName, row.SerialNumber);
  return Step::Next;
}

std::string Request::libraryName() const {
  char name[EvMediaMgr::kLibraryNameSize];
  return EvMediaMgr::getLibraryName(static_cast<unsigned long>(static_cast<unsigned int>(state_.libraryId)), name);
}

std::string Request::driveName(int driveId) {
  char name[EvMediaMgr::kDriveNameSize];
  return EvMediaMgr::getDriveName(static_cast<unsigned long>(static_cast<unsigned int>(driveId)), name);
}

}  // namespace mm::drivecontrol
