// Changing the media manager parameters: one element request whose
// elements are applied in body order, each applied element kept with its
// audit record at a commit point of its own (a later failure leaves the
// earlier ones; a failure undoes only its own element), the media and drive
// threshold changes described in one alert sent at the end.
//
// Rights: every change needs the right to manage the storage configuration
// of the central server.  Threshold and SAN switch changes pass the storage
// guard (its alert, and a plain failure reply on refusal); configuration
// parameters are checked once per request with canManageCentore.  A
// switch's password is only ever held sealed for storage; it is never
// logged, replied or recorded in the clear.
//
// Elements shorter than their record's fixed part, a walk cut short by an
// element that does not fit (0x23000707), a switch value longer than its
// field and a password that does not open are refused with a failure reply.
// Stored thresholds that cannot be read fail the request too: nothing is
// compared, stored or audited against values never seen.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Db/Proc/SMGetConflictingArrayInfo.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_typeNames.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/external/EvExternal.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMSanDataPath.h"
#include "platform/mm/KVMMconfig.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/XMLHandler.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kTag[] = "EvMediaMgr::onMsgSetMediaMgrParameters";

// Elements of the request.
constexpr unsigned int kMediaThresholdElement = 0x1bd4;
constexpr unsigned int kDriveThresholdElement = 0x1bd5;
constexpr unsigned int kLibraryThresholdElement = 0x20ab;
constexpr unsigned int kBarcodePatternElement = 0x2126;
constexpr unsigned int kSwitchFirstTextElement = 0x22c5;
constexpr unsigned int kSwitchSecondTextElement = 0x22c6;
constexpr unsigned int kSwitchPasswordElement = 0x22c7;
constexpr unsigned int kSwitchOperationElement = 0x22c8;
constexpr unsigned int kParameterElement = 0x23b1;

// Fixed parts of the records the elements carry.
constexpr unsigned int kMediaRecordSize = 36;
constexpr unsigned int kDriveRecordSize = 44;
constexpr unsigned int kLibraryRecordSize = 20;
constexpr unsigned int kSwitchRecordSize = 8;
constexpr unsigned int kParameterRecordSize = 4;

constexpr unsigned long kTextSize = 1024;
constexpr size_t kTypeNameSize = 80;

// Switch operation codes; a switch id of -1 with any code but delete adds.
constexpr int kSwitchDelete = 2;
constexpr int kSwitchUpdateWithPassword = 4;
constexpr int kSwitchUpdateKeepPassword = 8;
constexpr int kNewSwitch = -1;

// Message ids: audit operations, audit parameters, texts.
constexpr int kAuditMediaThresholds = 0x54000023;
constexpr int kAuditDriveThresholds = 0x54000024;
constexpr int kAuditLibraryThresholds = 0x54000025;
constexpr int kAuditSwitches = 0x54000026;
constexpr int kAuditParameter = 0x54000027;
constexpr int kParamMediaType = 0x550000a3;
constexpr int kParamDriveType = 0x550000a4;
constexpr int kParamLibraryType = 0x550000a5;
constexpr int kParamSwitchDeleted = 0x550000b5;
constexpr int kParamSwitchAdded = 0x550000b6;
constexpr int kParamSwitchUpdated = 0x550000b7;
constexpr int kParamParameter = 0x550000b8;
constexpr unsigned long kTextSoftErrorLine = 0x42000031;
constexpr unsigned long kTextThresholdsNotSet = 0x2300013f;
constexpr unsigned long kTextSwitchNotAdded = 0x230001fc;
constexpr unsigned long kTextSwitchNotDeleted = 0x230001fd;
constexpr unsigned long kTextSwitchNotUpdated = 0x230001fe;
constexpr unsigned long kTextConflictingArrays = 0x23001220;
constexpr unsigned long kTextNoPropertyInformation = 0x4000009e;
constexpr unsigned long kTextDatabaseFailure = 0x230001e3;

constexpr long kAlertId = 2001;
constexpr long kAlertCondition = 7;

const char kNotSetText[] = "TODO: localise - but could not set property";
const char kMultiSiteParameter[] = "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE";
const char kAuxCopyParameter[] = "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA";

using mm::request::AuditRecord;
using mm::request::ElementView;

// The 32-bit word at byte OFFSET of a record (OFFSET a multiple of 4).
int wordAt(const ElementView& record, size_t offset) { return record.word(offset / 4); }

// Copies TEXT into FIELD; false (FIELD untouched) when it does not fit.
template <size_t N>
bool fitInto(char (&field)[N], const std::string& text) {
  if (text.size() >= N) return false;
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
  return true;
}

// One changed threshold: its audit parameter and alert line, the old and
// new values as shown (drive usage in hours), and the new value to store in
// FIELD of the record.
struct Change {
  int auditParameter;
  const char* alertLine;  // null: the localized soft-error line; "": no line
  int oldShown;
  unsigned int newShown;
  int* field;
  int newValue;
};

// Adds to CHANGES the change of FIELD from OLDVALUE to NEWVALUE, shown as
// they are, when they differ.
void consider(std::vector<Change>& changes, int oldValue, int newValue, int parameter, const char* line,
              int* field) {
  if (oldValue != newValue)
    changes.push_back(Change{parameter, line, oldValue, static_cast<unsigned int>(newValue), field, newValue});
}

// Copies into STORED the first record of LIST whose type id (the member ID)
// is TYPEID; leaves STORED alone when there is none.
template <class Record>
void findStored(const Record* list, int count, int Record::*id, int typeId, Record& stored) {
  for (int i = 0; i < count; ++i) {
    if (list[i].*id == typeId) {
      stored = list[i];
      return;
    }
  }
}

// The switch operation record kept from element 0x22c8.
struct SwitchRecord {
  int switchId = 0;
  int code = 0;
  std::string name;
};

enum class Step { Next, End };

// One request: the state the elements share.
class ParameterChanges {
 public:
  ParameterChanges(EvMediaMgr& mgr, const MessageInfo* info)
      : mgr_(mgr), info_(info), responder_(mgr, kTag), check_(responder_.identity().sequence) {
    alert_.setAlert(kAlertId);
    alert_.setCondition(kAlertCondition);
    alert_.setDomionId(check_.getLocalDomionId(), nullptr);
    alert_.setWhomId(responder_.identity().user, nullptr);
  }
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  bool run();

 private:
  Step media(const ElementView& record);
  Step drive(const ElementView& record);
  Step library(const ElementView& record);
  Step keepSwitchRecord(const ElementView& record);
  Step switchOperation(const ElementView& password);
  Step parameter(const ElementView& record);
  Step keepApplied();
  bool multiSiteConflicts(const std::string& name, int& value);
  void queueConflictingAuxCopyJobs();
  std::string displayName(const std::string& name, MMConfigsDB& configs);

  // For each change: its parameter in AUDIT (old value signed, new
  // unsigned), its alert line, and the new value into its record field.
  void applyChanges(AuditRecord& audit, const char* typeName, const std::vector<Change>& changes);
  // Adds to AUDIT the parameter PARAMETER naming the type (looked up with
  // LOOKUP), passes the guard and applies CHANGES; false when the guard
  // refused.
  bool startChanges(AuditRecord& audit, char* (*lookup)(unsigned long, char*), int typeId, int parameter,
                    const std::vector<Change>& changes);
  // A record of OPERATION by the requesting user (no single entity).
  AuditRecord audit(int operation) const { return AuditRecord(0, 0, operation, responder_.identity().user); }
  // The storage guard: true when the user may go on; else its refusal was
  // answered with the plain failure reply.
  bool guard() {
    const mm::request::Refusal refused = mgr_.storageRefusal(check_, responder_.identity(), alert_, kTag, 0);
    if (refused) responder_.answerPlain(false, refused.text());
    return !refused;
  }
  // Sends the plain failure reply with TEXT and ends the request.
  Step refuse(const std::string& text) {
    responder_.answerPlain(false, text);
    return Step::End;
  }
  Step refuseShort(unsigned int type, size_t length, unsigned int needed);
  Step thresholdsNotSet(const char* line);
  Step switchFailure(const char* line, unsigned long textId, const std::string& reason);
  void appendAlertLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  EvDebug& log() { return responder_.log(); }

  EvMediaMgr& mgr_;
  const MessageInfo* info_;
  mm::request::Responder responder_;
  EvSecurityCheck check_;
  EvAlertEx alert_;
  char typeName_[kTypeNameSize] = {};
  std::string switchFirstText_;
  std::string switchSecondText_;
  SwitchRecord switchRecord_;
  bool parameterRightsGranted_ = false;
};

bool ParameterChanges::run() {
  mm::request::ElementWalk walk(*info_);
  while (walk.next()) {
    const ElementView element = walk.element();
    Step step = Step::Next;
    switch (walk.type()) {
      case kMediaThresholdElement: step = media(element); break;
      case kDriveThresholdElement: step = drive(element); break;
      case kLibraryThresholdElement: step = library(element); break;
      case kBarcodePatternElement: break;
      case kSwitchFirstTextElement: switchFirstText_ = element.text(); break;
      case kSwitchSecondTextElement: switchSecondText_ = element.text(); break;
      case kSwitchOperationElement: step = keepSwitchRecord(element); break;
      case kSwitchPasswordElement: step = switchOperation(element); break;
      case kParameterElement: step = parameter(element); break;
      default: log().error("Received unknown item [%d]", static_cast<int>(walk.type())); break;
    }
    if (step == Step::Next) step = keepApplied();
    if (step == Step::End) return false;
  }
  if (walk.cutShort()) {
    log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    refuse(responder_.text(mm::request::kMsgWalkCutShort));
    return false;
  }
  if (!alert_.getMsgString().empty()) alert_.sendAlert(0, 0, 0);
  responder_.answerPlain(true, "");
  return true;
}

// Each element applied stays whatever a later element does: its change and
// its audit record are committed before the next element is read.  A commit
// that fails undoes this element alone and ends the request.
Step ParameterChanges::keepApplied() {
  if (mm::request::commitPoint(log(), "each parameter element applied stays") == 0) return Step::Next;
  return refuse(responder_.text(kTextDatabaseFailure));
}

Step ParameterChanges::refuseShort(unsigned int type, size_t length, unsigned int needed) {
  log().error("Element [%u] holds [%zu] bytes; its record needs [%u]", type, length, needed);
  char text[kTextSize];
  std::snprintf(text, sizeof text, "Element [%u] is shorter than its record (%u bytes).", type, needed);
  return refuse(text);
}

void ParameterChanges::appendAlertLine(const char* format, ...) {
  char line[kTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  const std::string before = alert_.getMsgString();
  alert_.fmtMsgString("%s%s", before.c_str(), line);
}

bool ParameterChanges::startChanges(AuditRecord& audit, char* (*lookup)(unsigned long, char*), int typeId,
                                    int parameter, const std::vector<Change>& changes) {
  // Zeroed for each name: the drive type name writes only its first 16 bytes.
  std::memset(typeName_, 0, sizeof typeName_);
  // A type without a row shows its fallback name; a name that could not be
  // read is no name at all: the request fails before anything changes.
  if (lookup(static_cast<unsigned long>(typeId), typeName_) == nullptr) {
    log().error("The name of type [%d] could not be read", typeId);
    refuse(responder_.text(kTextDatabaseFailure));
    return false;
  }
  audit.param(parameter, typeName_);
  if (!guard()) return false;
  applyChanges(audit, typeName_, changes);
  return true;
}

void ParameterChanges::applyChanges(AuditRecord& audit, const char* typeName, const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    audit.param(c.auditParameter, c.oldShown, c.newShown);
    if (c.alertLine == nullptr) {
      appendAlertLine("%s", responder_.text(kTextSoftErrorLine, typeName, c.oldShown, static_cast<int>(c.newShown))
                                .c_str());
    } else if (c.alertLine[0] != '\0') {
      appendAlertLine(c.alertLine, typeName, c.oldShown, static_cast<int>(c.newShown));
    }
    *c.field = c.newValue;
  }
}

Step ParameterChanges::thresholdsNotSet(const char* line) {
  log().error("%s", line);
  return refuse(responder_.text(kTextThresholdsNotSet));
}

Step ParameterChanges::media(const ElementView& data) {
  if (!data.fits(kMediaRecordSize)) return refuseShort(kMediaThresholdElement, data.size(), kMediaRecordSize);
  const int typeId = wordAt(data, 32);
  const int soft = wordAt(data, 4), years = wordAt(data, 8), hard = wordAt(data, 12), reuses = wordAt(data, 16),
            sessions = wordAt(data, 28);
  KVMMconfig config(1);
  MediaThresholds* list = nullptr;
  int count = 0;
  // A type without a stored record compares with zeros: a changed value
  // then reaches the store, which fails for the missing type.
  MediaThresholds stored;
  if (config.getMediaThresholds(&list, count) == -1) {
    log().error("Unable to get media thresholds");
    if (!guard()) return Step::End;
    return refuse(responder_.text(kTextThresholdsNotSet));
  }
  findStored(list, count, &MediaThresholds::mediaTypeId, typeId, stored);
  KVMMconfig::deleteMediaThresholds(list);
  MediaThresholds record = stored;
  std::vector<Change> changes;
  consider(changes, stored.softErrors, soft, 0x550000a6, nullptr, &record.softErrors);
  consider(changes, stored.hardErrors, hard, 0x550000a7,
           "Media Expiration for media type[%s]: Changed hard error threshold from [%d] to [%d].\n",
           &record.hardErrors);
  consider(changes, stored.reuses, reuses, 0x550000a8,
           "Media Expiration for media type[%s]: Changed reuse threshold from [%d] to [%d].\n", &record.reuses);
  consider(changes, stored.years, years, 0x550000a9,
           "Media Expiration for media type[%s]: Changed time threshold from [%d] to [%d] years.\n", &record.years);
  consider(changes, stored.readWriteSessions, sessions, 0x550005ea,
           "Media Expiration for media type[%s]: Changed No. of Read, Write Sessions threshold from [%d] to "
           "[%d].\n",
           &record.readWriteSessions);
  if (changes.empty()) return Step::Next;
  AuditRecord changed = audit(kAuditMediaThresholds);
  if (!startChanges(changed, &getMMS2MediaTypeName, typeId, kParamMediaType, changes)) return Step::End;

  record.mediaTypeId = typeId;
  if (config.setMediaThresholds(record) != 0) return thresholdsNotSet("Unable to set media thresholds");
  changed.write();
  return Step::Next;
}

Step ParameterChanges::drive(const ElementView& data) {
  if (!data.fits(kDriveRecordSize)) return refuseShort(kDriveThresholdElement, data.size(), kDriveRecordSize);
  const int typeId = wordAt(data, 40);
  KVMMconfig config(1);
  DriveThresholds* list = nullptr;
  int count = 0;
  // Without a stored record for the type the values compare with zeros and
  // a cleaning duration of -1.
  DriveThresholds stored;
  stored.cleaningDuration = -1;
  if (config.getDriveThresholds(&list, count) == -1) {
    if (!guard()) return Step::End;
    log().error("Unable to get drive threshold for set");
    return refuse(responder_.text(kTextThresholdsNotSet));
  }
  findStored(list, count, &DriveThresholds::driveTypeId, typeId, stored);
  KVMMconfig::deleteDriveThresholds(list);

  DriveThresholds record = stored;
  std::vector<Change> changes;
  // Usage is stored in minutes and shown in whole hours: the stored value
  // divided as a signed number, the element's as an unsigned one.
  auto usage = [&](int oldMinutes, int newMinutes, int parameter, const char* line, int* field) {
    if (oldMinutes != newMinutes)
      changes.push_back(Change{parameter, line, oldMinutes / 60, static_cast<unsigned int>(newMinutes) / 60u, field,
                               newMinutes});
  };
  usage(stored.minutesSinceClean, wordAt(data, 28), 0x550000aa,
        "Drive Maintenance for drive type[%s]: Changed number of hour used since last cleaned threshold from [%d] "
        "to [%d].\n",
        &record.minutesSinceClean);
  usage(stored.minutesLifetime, wordAt(data, 32), 0x550000ab,
        "Drive Maintenance for drive type[%s]: Changed number of lifetime hours used threshold from [%d] to "
        "[%d].\n",
        &record.minutesLifetime);
  consider(changes, stored.hardErrorsLifetime, wordAt(data, 16), 0x550000ac,
           "Drive Maintenance for drive type[%s]: Changed number of lifetime hard errors threshold from [%d] to "
           "[%d].\n",
           &record.hardErrorsLifetime);
  consider(changes, stored.hardErrorsSinceClean, wordAt(data, 12), 0x550000ae,
           "Drive Cleaning for drive type[%s]: Changed number of hard errors since last cleaned threshold from [%d] "
           "to [%d].\n",
           &record.hardErrorsSinceClean);
  consider(changes, stored.softErrorsLifetime, wordAt(data, 8), 0x550000ad,
           "Drive Maintenance for drive type[%s]: Changed number of lifetime soft errors threshold from [%d] to "
           "[%d].\n",
           &record.softErrorsLifetime);
  // The soft errors since cleaning share the hard errors' audit parameter.
  consider(changes, stored.softErrorsSinceClean, wordAt(data, 4), 0x550000ae,
           "Drive Cleaning for drive type[%s]: Changed number of soft errors since last cleaned threshold from [%d] "
           "to [%d].\n",
           &record.softErrorsSinceClean);
  consider(changes, stored.cleaningDuration, wordAt(data, 36), 0x550000b0,
           "Drive Cleaning for drive type[%s]: Changed cleaning drive duration threshold from [%d] to [%d].\n",
           &record.cleaningDuration);
  if (changes.empty()) return Step::Next;
  AuditRecord changed = audit(kAuditDriveThresholds);
  if (!startChanges(changed, &getMMS2DriveTypeName, typeId, kParamDriveType, changes)) return Step::End;

  record.driveTypeId = typeId;
  if (config.setDriveThresholds(record) != 0) return thresholdsNotSet("Unable to set drive thresholds");
  changed.write();
  return Step::Next;
}

Step ParameterChanges::library(const ElementView& data) {
  if (!data.fits(kLibraryRecordSize)) return refuseShort(kLibraryThresholdElement, data.size(), kLibraryRecordSize);
  const int typeId = wordAt(data, 16);
  KVMMconfig config(1);
  LibraryThresholds* list = nullptr;
  int count = 0;
  if (config.getLibraryThresholds(&list, count) == -1) {
    if (!guard()) return Step::End;
    log().error("Unable to get library threshold for set");
    return refuse(responder_.text(kTextThresholdsNotSet));
  }
  // No stored record for the type: nothing differs.
  LibraryThresholds record;
  std::vector<Change> changes;
  for (int i = 0; i < count; ++i) {
    if (list[i].libraryTypeId != typeId) continue;
    record = list[i];
    consider(changes, list[i].softErrorsSinceFix, wordAt(data, 0), 0x550000b4, "", &record.softErrorsSinceFix);
    consider(changes, list[i].softErrorsLifetime, wordAt(data, 4), 0x550000b2, "", &record.softErrorsLifetime);
    consider(changes, list[i].hardErrorsSinceFix, wordAt(data, 8), 0x550000b3, "", &record.hardErrorsSinceFix);
    consider(changes, list[i].hardErrorsLifetime, wordAt(data, 12), 0x550000b1, "", &record.hardErrorsLifetime);
    break;
  }
  KVMMconfig::deleteLibraryThresholds(list);
  if (changes.empty()) return Step::Next;
  AuditRecord changed = audit(kAuditLibraryThresholds);
  if (!startChanges(changed, &getLibraryTypeName, typeId, kParamLibraryType, changes)) return Step::End;
  if (config.setLibraryThresholds(record) != 0) return thresholdsNotSet("Unable to set library thresholds");
  changed.write();
  return Step::Next;
}

Step ParameterChanges::switchFailure(const char* line, unsigned long textId, const std::string& reason) {
  log().error("%s", line);
  return refuse(responder_.text(textId, switchRecord_.name, reason));
}

Step ParameterChanges::keepSwitchRecord(const ElementView& data) {
  if (!data.fits(kSwitchRecordSize)) return refuseShort(kSwitchOperationElement, data.size(), kSwitchRecordSize);
  switchRecord_ = SwitchRecord{data.word(0), data.word(1), std::string(data.text(8))};
  return Step::Next;
}

Step ParameterChanges::switchOperation(const ElementView& sealed) {
  const SwitchRecord& op = switchRecord_;
  const bool remove = op.code == kSwitchDelete;
  const bool add = !remove && op.switchId == kNewSwitch;
  const char* failureLine = remove ? "Unable to delete the switch from the list."
                            : add  ? "Unable to add the switch to the list."
                                   : "Unable to update the switch in the list.";
  const unsigned long failureText = remove ? kTextSwitchNotDeleted : add ? kTextSwitchNotAdded : kTextSwitchNotUpdated;

  // A switch's credentials are the storage configuration's: the same guard.
  if (!guard()) return Step::End;

  char password[MessageInfo::kElementCapacity];
  unsigned long size = sizeof password;
  std::string reason;
  if (EvExternal(0).decryptAndPrepForStorage(info_, sealed.data(), static_cast<unsigned long>(sealed.size()),
                                             EvExternal::kModePassword, reason, nullptr, &size, password) != 1) {
    log().error("failed to decrypt password");
    return switchFailure(failureLine, failureText, "failed to decrypt password");
  }

  KVMMSanDataPath san(1);
  int result = 0;
  int auditParameter = 0;
  MMSanSwitchInfo info;
  const bool fits = fitInto(info.switchName, op.name) && fitInto(info.firstText, switchFirstText_) &&
                    fitInto(info.secondText, switchSecondText_) && fitInto(info.password, password);
  if (remove) {
    if (op.switchId == kNewSwitch) return Step::Next;
    result = san.deleteSanSwitchProxy(op.switchId);
    auditParameter = kParamSwitchDeleted;
  } else if (!fits) {
    log().error("A value of the switch does not fit its field");
    return switchFailure(failureLine, failureText, "a value is longer than the switch list holds");
  } else if (add) {
    info.switchId = kNewSwitch;
    result = san.addSanSwitchProxy(info);
    auditParameter = kParamSwitchAdded;
  } else if (op.code == kSwitchUpdateKeepPassword) {
    MMSanSwitchInfo stored;
    result = san.getSwitchInfo(op.switchId, stored);
    if (result == 0) {
      std::memcpy(stored.switchName, info.switchName, sizeof stored.switchName);
      std::memcpy(stored.firstText, info.firstText, sizeof stored.firstText);
      std::memcpy(stored.secondText, info.secondText, sizeof stored.secondText);
      result = san.updateSwitchInfo(op.switchId, stored);
    }
    auditParameter = kParamSwitchUpdated;
  } else if (op.code == kSwitchUpdateWithPassword) {
    info.switchId = op.switchId;
    result = san.updateSwitchInfo(op.switchId, info);
    auditParameter = kParamSwitchUpdated;
  } else {
    return Step::Next;
  }
  if (result != 0) {
    int code = 0;
    char errorText[kTextSize] = "";
    san.GetLastError(code, errorText, sizeof errorText);
    mgr_.getLocalizedErrorString(code, errorText, sizeof errorText);
    return switchFailure(failureLine, failureText, errorText);
  }
  audit(kAuditSwitches).param(auditParameter).write();
  return Step::Next;
}

// The multi-site guard, for NAME going from 1 to 0: each conflicting pair
// of storage arrays puts VALUE back to 1 and sends a failure reply, and the
// request goes on.  False when the conflicts cannot be read: the caller
// then fails the set, so the guard never fails open.
bool ParameterChanges::multiSiteConflicts(const std::string& name, int& value) {
  SMGetConflictingArrayInfo conflicts(nullptr);
  const int code = mm::request::eachRow(conflicts, [&](const SMGetConflictingArrayInfo_t&) {
    value = 1;
    log().error("Unable to set property %s to %d", name.c_str(), value);
    responder_.answerPlain(false, responder_.text(kTextConflictingArrays, "MultiSite - Conflicting Array Information"));
  });
  if (code == mm::db::kNoData) return true;
  log().error("Unable to read the conflicting arrays: %s", conflicts.getErrorStr(code));
  return false;
}

// Sets "QueueConflictingAuxCopyJobs" of the central server to 0 through its
// client-property service.  The request only informs
// (platform/effects/CallRoles.h): what the service answers, or what became
// of a request it did not take, is logged and fails nothing.
void ParameterChanges::queueConflictingAuxCopyJobs() {
  App::RegistryKeyInfo key;
  key.setText(1, "QueueConflictingAuxCopyJobs");
  key.setText(2, "INTEGER");
  key.setText(3, "0");
  key.setText(4, "CentorDB.OxGlobalParam");
  key.setInt(5, 0);
  key.setInt(6, 1);
  key.setInt(7, 0);
  App::ClientProps props;
  KvEntities::GenericEntity entity;
  entity.setInt(17, 2);
  App::SetClientPropertiesRequest request;
  MessageList* keys = props.list(128);
  VLMessageBase* associations = request.object(1);
  MessageList* entities = associations != nullptr ? associations->list(1) : nullptr;
  VLMessageBase* client = request.object(2);
  std::string text;
  if (keys == nullptr || entities == nullptr || client == nullptr || keys->append(key) != 0 ||
      entities->append(entity) != 0 || client->setObject(3, props) != 0 || request.serialize(text) != 0) {
    log().error("Failed to serialize xml request to change additional Settings QueueConflictingAuxCopyJobs");
    return;
  }
  std::string error;
  const long result = XMLHandler::handleXMLReq(1, responder_.identity().sequence, text, error, "", 0);
  if (!error.empty()) {
    log().error("Failed to send xml request to change additional Settings QueueConflictingAuxCopyJobs. Error[%ld,%s].",
                result, error.c_str());
    return;
  }
  App::SetClientPropertiesResponse response;
  if (response.unserialize(text) != 0) return;
  const MessageList* answers = response.findList(1);
  if (answers == nullptr || answers->empty() || !answers->at(0).isSet(3) || answers->at(0).getInt(6) != 0) return;
  log().error("Additional Settings QueueConflictingAuxCopyJobs set to [%s]", key.getText(3).c_str());
}

std::string ParameterChanges::displayName(const std::string& name, MMConfigsDB& configs) {
  int nameId = -1;
  int descriptionId = -1;
  if (KVMMDBbase::getConfigPropertyNameAndDescriptionEvEventCodes(name.c_str(), nameId, descriptionId) == 0)
    return responder_.text(static_cast<unsigned long>(nameId));
  MMConfigs_t row;
  const int code = configs.getValue(name.c_str(), row, nullptr);
  if (code == mm::db::kOk) {
    const char* shown = row.fallBackValueName[0] != '\0' ? row.fallBackValueName : row.name;
    return std::string(shown, strnlen(shown, kTextSize));
  }
  log().error("Unable to get config property %s due to error[%d] dberr[%d]", name.c_str(), configs.getErrorCode(),
              configs.getDBError());
  // A row that is there but cannot be read: the record would name the
  // parameter wrongly, so the change is not kept with it.
  if (code != mm::db::kNoData) mm::db::failWrites("the name of parameter " + name + " could not be read");
  return responder_.text(kTextNoPropertyInformation);
}

Step ParameterChanges::parameter(const ElementView& data) {
  if (!data.fits(kParameterRecordSize)) return refuseShort(kParameterElement, data.size(), kParameterRecordSize);
  int value = data.word(0);
  const std::string name(data.text(4));
  MMDebug debug(kTag);
  MMConfigsDB configs(debug);
  int stored = -1;
  // A stored value that cannot be read fails the set: the multi-site guard
  // must not be passed on a value it never saw.  An unknown name reads as
  // -1 and fails at the store.
  const int read = configs.getConfigParamValue(name.c_str(), stored, nullptr);
  if (read != mm::db::kOk && read != mm::db::kNoData) {
    log().error("Unable to set property %s to %d", name.c_str(), value);
    return refuse(kNotSetText);
  }
  if (value == stored) return Step::Next;

  // Asked once; the frame asks it again after an outside call (the aux
  // copy setting of an earlier element), which let other writers in.
  if (!parameterRightsGranted_) {
    if (!check_.canManageCentore(static_cast<unsigned long>(responder_.identity().user), 0))
      return refuse(check_.getResponseString());
    parameterRightsGranted_ = true;
  }
  // Parameter names compare without regard to case, as the table does.
  if (strcasecmp(name.c_str(), kMultiSiteParameter) == 0 && stored == 1 && value == 0 &&
      !multiSiteConflicts(name, value))
    return refuse(kNotSetText);
  if (configs.setConfigParamToValue(name.c_str(), value, nullptr) != 0) {
    log().error("Unable to set property %s to %d", name.c_str(), value);
    return refuse(kNotSetText);
  }
  audit(kAuditParameter)
      .param(kParamParameter, displayName(name, configs), stored, static_cast<unsigned int>(value))
      .write();
  if (strcasecmp(name.c_str(), kAuxCopyParameter) == 0 && value == 1) {
    // The change is kept with its record before the central server is
    // asked: the additional setting never fails the request, and a call
    // made for a change that was then undone would be told nothing of it.
    if (keepApplied() == Step::End) return Step::End;
    queueConflictingAuxCopyJobs();
  }
  return Step::Next;
}

}  // namespace

bool EvMediaMgr::onMsgSetMediaMgrParameters(const MessageInfo* info) {
  ParameterChanges changes(*this, info);
  return changes.run();
}
