// Operation 15 of the library control request: change the properties of one
// library.  Every property has its own element (or bit); a property whose
// element did not come is left alone.  The run reads the library's row,
// applies the description and the two checks every library type goes
// through, then the path of the library type element (9, the tape types 1,
// 2, 4 and 5, or a disk library, 3), and ends with the closing audit, which
// writes the audit record of what the run changed since the last record.
//
// Rights: the library and every mount path, device, medium and spare group
// the run would change, and the labelling pattern it changes or removes,
// must lie in the request's scope; they are asked before the first change,
// so a refusal changes nothing.  Option bits 4 and 5 and extended bit 11
// need the library management right on the library changed besides, asked
// after the description at every run (a right granted for one library
// never passes for the library of a later run).
//
// Transactions: the run's changes are the request transaction.  Before
// each outside call of the run (a refresh notice, the library server, the
// pruning control) the record of what it changed so far is written and
// the alert lines held so far are sent, so the commit the call makes keeps
// those changes audited and alerted.  Since each such call lets other
// consoles in, a value a record or alert line shows as replaced is read in
// the turn that replaces it, not taken from the row read when the run
// began.  A setting that fails keeps the
// settings done before it (each one stands by itself): the closing audit
// writes their record, their alert lines are sent, and a named commit point
// keeps them (keepSettingsDone) before the failure is answered; a failure
// that leaves the request's writes unkeepable (a statement the database
// failed) undoes them all the same, and says so.  A run that makes no
// outside call and does not fail sends no alert of its own: its lines go
// with the request's one alert at the end.  The
// refresh notices and the pruning control only inform
// (platform/effects/CallRoles.h): they never fail the run.  A read
// the run depends on (a row it compares with, a name its record or alert
// shows) that fails fails the run.  While the request's schedule is open
// its transaction would take the changes back while the outside calls
// stayed: there the operation is refused before its first step (after the
// schedule was stored it runs).
//
// Ending: success runs the closing audit and the walk goes on; a failure
// keeps what the run did before it (above), answers and ends the request;
// the management right refused answers and ends it at once.
#include <cstring>
#include <optional>
#include <vector>

#include "gui_server/libraries/EvMediaMgr_LibraryControl_properties.h"
#include "gui_server/frame/RequestArithmetic.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/external/EvExternal.h"
#include "platform/mm/BarcodePatternItem.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mmdb/MMResourceDB.h"

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgPlaceholder = 0x23000373;
constexpr unsigned long kMsgStartRowNotRead = 0x230003b0;       // library id
constexpr unsigned long kMsgExtendedBitsNotSet = 0x230003b1;    // library id
constexpr unsigned long kMsgDescriptionNotSet = 0x230003b2;     // library id
constexpr unsigned long kMsgDescriptionChanged = 0x530001a6;
constexpr unsigned long kMsgReservationsUnknown = 0x48000011;
constexpr unsigned long kMsgReservationsExist = 0x2300040e;
constexpr unsigned long kMsgReservationChanged = 0x4200004c;    // alias
constexpr unsigned long kMsgExtendedBitsChanged = 0x4200004f;   // alias
constexpr unsigned long kMsgAliasChanged = 0x42000016;          // old alias, new alias
constexpr unsigned long kMsgSpareGroupChanged = 0x42000017;     // old name, new name
constexpr unsigned long kMsgLabellingNotAdded = 0x2300018e;     // pattern name, error
constexpr unsigned long kMsgLabellingNotRemoved = 0x2300018f;   // pattern name, error
constexpr unsigned long kMsgLabellingNotChanged = 0x23000190;   // pattern name, error
constexpr unsigned long kMsgOtherChangesStay = 0x2300076c;
constexpr unsigned long kMsgNotStored = 0x230001e3;  // the database did not keep the settings done
constexpr int kParamDescription = 0x55000201;
constexpr int kParamAlias = 0x55000011;
constexpr int kParamEnabled = 0x550000e9;
constexpr int kParamDisabled = 0x550000ea;
constexpr int kParamSpareGroup = 0x550000eb;
constexpr unsigned int kManagedOptionBits = 0x30;      // bits 4 and 5
constexpr unsigned int kManagedExtendedBits = 0x800;   // bit 11
constexpr unsigned int kScsiReserveBit = 0x1000000;    // option bit 24
constexpr unsigned int kReservationExtendedBit = 0x2;  // extended bit 1
constexpr unsigned int kTypeNineMask = 0x202ebfe;
constexpr long kConditionSwitched = 2002;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
constexpr int kFixedOverwriteSeconds = 43200;  // element 9251 asks for 12 hours

// The audit messages of the option bits and the extended bits that the
// closing audit compares: {cleared, set} for each bit, 0 for none.
constexpr int kOptionBitMessages[32][2] = {
    {0x550000f3, 0x550000f2}, {0x55000143, 0x55000142}, {0, 0},                   {0x550000f7, 0x550000f6},
    {0x550000fa, 0x550000fb}, {0x550000fd, 0x550000fc}, {0x550000ff, 0x550000fe}, {0x55000101, 0x55000100},
    {0x55000103, 0x55000102}, {0x550000f0, 0x550000ef}, {0x55000145, 0x55000144}, {0x55000147, 0x55000146},
    {0x55000149, 0x55000148}, {0x5500014b, 0x5500014a}, {0x5500014d, 0x5500014c}, {0x5500014f, 0x5500014e},
    {0x55000151, 0x55000150}, {0x55000153, 0x55000152}, {0x55000105, 0x55000104}, {0x55000155, 0x55000154},
    {0x55000157, 0x55000156}, {0x55000159, 0x55000158}, {0x5500015b, 0x5500015a}, {0x5500015d, 0x5500015c},
    {0x5500015f, 0x5500015e}, {0x550000f5, 0x550000f4}, {0x55000161, 0x55000160}, {0x55000163, 0x55000162},
    {0x55000165, 0x55000164}, {0x55000167, 0x55000166}, {0x55000169, 0x55000168}, {0x5500016b, 0x5500016a},
};
constexpr int kExtendedBitMessages[32][2] = {
    {0x5500016c, 0x5500016d}, {0x5500016f, 0x5500016e}, {0x55000171, 0x55000170}, {0x55000173, 0x55000172},
    {0x55000175, 0x55000174}, {0x55000177, 0x55000176}, {0x55000179, 0x55000178}, {0x5500017b, 0x5500017a},
    {0x5500017d, 0x5500017c}, {0x5500017f, 0x5500017e}, {0x55000181, 0x55000180}, {0x55000183, 0x55000182},
    {0x55000274, 0x55000273}, {0x55000276, 0x55000275}, {0x55000278, 0x55000277}, {0x5500027a, 0x55000279},
    {0x5500027c, 0x5500027b}, {0x5500027e, 0x5500027d}, {0x55000280, 0x5500027f}, {0, 0},
    {0, 0},                   {0, 0},                   {0x550004e7, 0x550004e6}, {0, 0},
    {0x55000588, 0x55000587}, {0x550005a6, 0x550005a7}, {0, 0},                   {0, 0},
    {0, 0},                   {0, 0},                   {0, 0},                   {0, 0},
};

// addBitmapAuditParams reads its table through a non-const pointer.
int (*messages(const int (&table)[32][2]))[2] { return const_cast<int (*)[2]>(table); }

// The name of library LIBRARYID's default spare group (its group of type
// 2), "" when it has none; a read that fails refuses the request's writes
// (the name shows in the record and the alert).
std::string defaultSpareGroupName(int libraryId) {
  const auto read = mm::db::execSql(mm::db::DbFile::Main,
                                    "SELECT SpareGroupName FROM MMSpareGroup WHERE LibraryId = :library AND "
                                    "SpareGroupType = 2 ORDER BY SpareGroupId LIMIT 1",
                                    {int64_t{libraryId}});
  if (read.code == mm::db::kOk) return mm::db::asText(read.rows[0][0]);
  if (read.code != mm::db::kNoData)
    mm::db::failWrites("a name could not be read: the default spare group of library [" + std::to_string(libraryId) +
                       "]: " + read.error);
  return "";
}

// The rows the thread's connection to the main file has changed since it
// was opened (SQLite's count, which only grows, undone changes included),
// or nothing when it cannot be read: two readings that differ tell that a
// run changed rows in between, kept by a call's commit or still held.
std::optional<int64_t> rowsChangedSoFar() {
  const mm::db::SqlResult read = mm::db::execSql(mm::db::DbFile::Main, "SELECT total_changes()");
  if (read.code != mm::db::kOk) return std::nullopt;
  return mm::db::asInt(read.rows[0][0]);
}

using Target = LibraryAccessScope::Target;

}  // namespace

Step Request::changeProperties() {
  if (Step step = outsideCallsAllowed("change library properties"); step != Step::Next) return step;
  properties_ = std::make_unique<PropertyRun>();
  PropertyRun& run = *properties_;
  run.library.setLibraryId(state_.libraryId());
  run.placeholder = text(kMsgPlaceholder).substr(0, 127);
  run.autoRefresh = EvExternal(0).isAutoRefreshSet() != 0;
  if (propertyScope() == Went::Over || propertyValues() == Went::Over) return Step::Answered;
  run.rowsChangedBefore = rowsChangedSoFar();
  Went went = commonProperties();
  if (went == Went::On) {
    switch (state_.word(kLibraryType)) {
      case 9: went = typeNineProperties(); break;
      case 1:
      case 2:
      case 4:
      case 5: went = tapeProperties(); break;
      case 3: went = magneticProperties(); break;
      default: break;
    }
  }
  if (went == Went::Over) return Step::Answered;
  if (went == Went::Failed) return keepSettingsDone(true);
  // The closing audit of a run whose settings all went through.
  switch (writeRunAudit()) {
    case Went::On: return Step::Next;
    case Went::Failed: return keepSettingsDone(false);
    case Went::Over: break;
  }
  return Step::Answered;
}

Step Request::keepSettingsDone(bool closingAuditToRun) {
  PropertyRun& run = *properties_;
  // The reply tells of the setting that failed; the closing audit's own
  // failure (a row it cannot read) changes nothing of it.
  const std::string failure = run.failure;
  if (closingAuditToRun) writeRunAudit();
  sendHeldAlert();
  const std::optional<int64_t> rowsChanged = rowsChangedSoFar();
  const bool changed = !rowsChanged || !run.rowsChangedBefore || *rowsChanged != *run.rowsChangedBefore;
  if (mm::request::commitPoint(responder_.log(), "the settings of a property change done before a failing one "
                                                 "stay, with their record and alert") != 0)
    return answer(kPropertiesCode, 0, text(kMsgNotStored));
  return answer(kPropertiesCode, 0, changed ? failure + " " + text(kMsgOtherChangesStay) : failure);
}

Went Request::propertyScope() {
  std::vector<std::pair<Target, int>> targets = {{Target::Library, state_.libraryId()}};
  if (libraryTypeIn({3})) {
    if (state_.given(kMountPath)) targets.push_back({Target::MountPath, state_.word(kMountPath)});
    if (state_.given(kMediaId) && state_.given(kMediaDescription))
      targets.push_back({Target::Media, state_.word(kMediaId)});
    if (state_.given(kDeviceName) && (state_.word(kDeviceRename) == 1 || state_.given(kDeviceEnabled)))
      targets.push_back({Target::Device, state_.word(kDeviceName)});
  }
  for (const auto& [kind, id] : targets)
    if (admitProperty(kind, id) != Step::Next) return Went::Over;
  // The default spare group set, and a labelling pattern that is removed
  // (selection flag 0) or changed (1), must be the library's own: a group of
  // the library, a pattern used by its spare groups alone (pattern id 0
  // creates a new one; another flag changes nothing).
  const long library = static_cast<unsigned int>(state_.libraryId());
  const auto notOwn = [&](Target kind, long id) {
    const mm::request::Refusal refused = state_.scope.checkWithin(kind, id, library, who());
    if (refused) refuse(kPropertiesCode, refused);
    return static_cast<bool>(refused);
  };
  if (libraryTypeIn({1, 2, 4, 5}) && state_.given(kSpareGroup) && notOwn(Target::SpareGroup, state_.word(kSpareGroup)))
    return Went::Over;
  const int pattern = state_.word(kBarcodePattern);
  const int selected = state_.word(kBarcodePattern, 2);
  if (libraryTypeIn({1, 2, 4, 5}) && state_.given(kBarcodePattern) && pattern != 0 && (selected == 0 || selected == 1) &&
      notOwn(Target::BarcodePattern, pattern))
    return Went::Over;
  return Went::On;
}

Went Request::propertyValues() {
  PropertyRun& run = *properties_;
  // Word INDEX of ELEMENT times FACTOR into OUT; false once refused.  A
  // time before zero is no time-out or interval: refused as a value that
  // does not fit (the setters would store it, the audit would show it as
  // a huge unsigned number).
  auto seconds = [&](unsigned int element, size_t index, int factor, int& out) {
    const int value = state_.word(element, index);
    const std::optional<int> product =
        value < 0 ? std::nullopt : mm::request::checkedProduct(value, factor);
    if (product) {
      out = *product;
      return true;
    }
    responder_.log().error("%s", logText(mm::request::kMsgValueDoesNotFit, static_cast<long long>(value),
                                         static_cast<unsigned long>(element), "seconds")
                                     .c_str());
    answer(kPropertiesCode, 0,
           text(mm::request::kMsgValueDoesNotFit, static_cast<long long>(value), static_cast<unsigned long>(element),
                "seconds"));
    return false;
  };
  const bool tape = libraryTypeIn({1, 2, 4, 5});
  if (tape || libraryTypeIn({3})) {
    if (state_.given(kMountTimeout) && !seconds(kMountTimeout, 0, kSecondsPerMinute, run.mountSeconds))
      return Went::Over;
    if (state_.given(kUnmountTimeout) && !seconds(kUnmountTimeout, 0, kSecondsPerMinute, run.unmountSeconds))
      return Went::Over;
  }
  if (!tape) return Went::On;
  if (state_.given(kDriveCleaning) && state_.word(kDriveCleaning) == 1 &&
      !seconds(kDriveCleaning, 1, kSecondsPerDay, run.driveCleanSeconds))
    return Went::Over;
  if (state_.given(kOverwriteStandAlone)) {
    if (state_.given(kFixedOverwritePeriod) && state_.word(kFixedOverwritePeriod) == 1) {
      run.overwriteSeconds = kFixedOverwriteSeconds;
    } else if (!seconds(kOverwriteStandAlone, 1, kSecondsPerHour, run.overwriteSeconds)) {
      return Went::Over;
    }
  }
  return Went::On;
}

Went Request::commonProperties() {
  PropertyRun& run = *properties_;
  const int libraryId = state_.libraryId();
  beginRunAudit();
  if (libraryDB_.getInfo(libraryId, run.start) != 0) return failMessage(kMsgStartRowNotRead, libraryId);
  run.oldOptionBits = static_cast<unsigned int>(run.start.LibraryAttribute);
  run.oldExtendedBits = static_cast<unsigned int>(run.start.ExtendedAttributes);

  if (state_.given(kLibraryDescription)) {
    const std::string description(state_.value(kLibraryDescription));
    KVMMDBLibInfo libInfo;
    if (libInfo.setDescription(libraryId, description.c_str(), nullptr) == -1)
      return failMessage(kMsgDescriptionNotSet, libraryId);
    run.audit->param(kParamDescription);
    alertLine(kMsgDescriptionChanged);
    state_.changeAudited = true;
  }

  const unsigned int optionBits = static_cast<unsigned int>(state_.word(kOptionBits));
  const unsigned int extendedBits = static_cast<unsigned int>(state_.word(kExtendedBits));
  const bool needsManagement = (state_.given(kOptionBits) && (optionBits & kManagedOptionBits) != 0) ||
                               (state_.given(kExtendedBits) && (extendedBits & kManagedExtendedBits) != 0);
  if (needsManagement) {
    if (const mm::request::Refusal refused =
            mgr_.libraryManageRefusal(who(), state_.word(kDomain), static_cast<unsigned int>(libraryId))) {
      responder_.log().error("User has no library management right to modify some properties of library [%d]",
                              libraryId);
      answer(kPropertiesCode, 0, refused.answerText(kMsgAccessRefused, who().locale));
      return Went::Over;
    }
  }

  const int current = run.library.getLibraryAttribute();
  if (current == -1 && run.library.GetErrorCode() != 0) return failObject(run.library);
  const bool reservationChange =
      (state_.given(kOptionBits) && ((optionBits ^ static_cast<unsigned int>(current)) & kScsiReserveBit) != 0) ||
      (state_.given(kExtendedBits) && ((extendedBits ^ run.oldExtendedBits) & kReservationExtendedBit) != 0);
  if (reservationChange) {
    MMDebug debug;
    MMResourceDB resources(debug);
    bool reserved = true;
    if (resources.isLibraryReserved(libraryId, reserved) != 0) {
      responder_.log().error("Could not get find out if there are any reservations for LibraryId %d", libraryId);
      return failProperty(text(kMsgReservationsUnknown));
    }
    if (reserved) {
      responder_.log().error(
          "Could not change scsi reservation options while reservations for the library still exist for LibraryId %d",
          libraryId);
      return failProperty(text(kMsgReservationsExist));
    }
    alertLine(kMsgReservationChanged, aliasName());
    state_.changeAudited = true;
  }
  return Went::On;
}

Went Request::typeNineProperties() {
  if (Went went = aliasStep(); went != Went::On) return went;
  return extendedBitsStep();
}

Went Request::aliasStep() {
  if (!state_.given(kAlias)) return Went::On;
  const std::string old = displayAlias();
  const std::string alias(state_.textAt(kAlias, 0));
  KVMMDBLibInfo libInfo;
  if (libInfo.setAliasName(state_.libraryId(), alias.c_str(), nullptr) != 0) return failDataObject(libInfo);
  alertLine(kMsgAliasChanged, old, alias);
  properties_->audit->param(kParamAlias, alias);
  state_.changeAudited = true;
  return Went::On;
}

Went Request::extendedBitsStep() {
  if (!state_.given(kExtendedBits)) return Went::On;
  const PropertyRun& run = *properties_;
  const unsigned int bits = static_cast<unsigned int>(state_.word(kExtendedBits));
  if (((run.oldExtendedBits ^ bits) & kTypeNineMask) == 0) return Went::On;
  KVMMDBLibInfo libInfo;
  if (libInfo.setLibExtendedAttributeByMask(state_.libraryId(), static_cast<int>(bits), kTypeNineMask, nullptr) != 0)
    return failMessage(kMsgExtendedBitsNotSet, state_.libraryId());
  if ((run.oldExtendedBits ^ bits) != kReservationExtendedBit) {
    alertLine(kMsgExtendedBitsChanged, aliasName());
    state_.changeAudited = true;
  }
  return Went::On;
}

Went Request::readPropertyRow(MMLibrary_t& row) {
  const int libraryId = state_.libraryId();
  if (libraryDB_.getInfo(libraryId, row) == 0) return Went::On;
  const int code = libraryDB_.getErrorCode();
  char reason[kTextSize];
  libraryDB_.getErrorStringForCode(code, reason, sizeof reason, 0);
  responder_.log().error("Could not get library properties for lib[%d] due to error[%d, %s]", libraryId, code, reason);
  return failProperty(reason);
}

Went Request::tapeProperties() {
  PropertyRun& run = *properties_;
  if (Went went = readPropertyRow(run.tape); went != Went::On) return went;

  if (state_.given(kEnabledState)) {
    const bool online = state_.word(kEnabledState) != 0;
    int message = 0;
    if (online && run.start.LibraryEnabled == 0) message = kParamEnabled;
    if (!online && run.start.LibraryEnabled >= 1) message = kParamDisabled;
    if ((online ? run.library.enableLibrary() : run.library.disableLibrary()) == -1) return failObject(run.library);
    if (message != 0) run.audit->param(message);
    if (Went went = refreshNotice(kEntityLibrary); went != Went::On) return went;
    alert_.setCondition(kConditionSwitched);
    state_.alertComment += std::string("Library switched ") + (online ? "online" : "offline") + ".\n";
    state_.changeAudited = true;
  }

  if (Went went = aliasStep(); went != Went::On) return went;

  if (state_.given(kSpareGroup)) {
    const std::string old = defaultSpareGroupName(state_.libraryId());
    if (run.library.changeDefaultSpareGroup(state_.word(kSpareGroup)) == -1) return failObject(run.library);
    const std::string now = defaultSpareGroupName(state_.libraryId());
    if (now != old) {
      alertLine(kMsgSpareGroupChanged, old, now);
      run.audit->param(kParamSpareGroup, old, now);
      state_.changeAudited = true;
    }
  }

  if (Went went = tapeConfiguration(); went != Went::On) return went;
  if (Went went = tapeOptions(); went != Went::On) return went;
  return labelling();
}

Went Request::labelling() {
  const int libraryId = state_.libraryId();
  if (state_.given(kBarcodePattern)) {
    barcodePatternItem item;
    const std::string_view bytes = state_.value(kBarcodePattern);
    std::memcpy(&item, bytes.data(), std::min(bytes.size(), sizeof item));
    std::string error;
    bool done = false;
    unsigned long message = kMsgLabellingNotAdded;
    if (item.patternId == 0) {
      done = mgr_.createStdAlnLabelling(libraryId, item, error);
    } else if (item.isSelected == 0) {
      message = kMsgLabellingNotRemoved;
      done = mgr_.removeBarCodePatternAndConditions(item.patternId, error, libraryId);
    } else if (item.isSelected == 1) {
      message = kMsgLabellingNotChanged;
      done = mgr_.updateBarCodePatternAndConditions(item, error);
    } else {
      error = "Unsupported action";
    }
    if (!done) {
      const std::string name(item.name, strnlen(item.name, sizeof item.name));
      return failProperty(text(message, name, error));
    }
  }
  if (state_.given(kPnpMinDiskSize)) {
    KVMMDBLibInfo libInfo;
    if (libInfo.setPNPMinDiskSize(libraryId, state_.word(kPnpMinDiskSize), nullptr) != 0)
      return failDataObject(libInfo);
  }
  return Went::On;
}

void Request::beginRunAudit() {
  PropertyRun& run = *properties_;
  run.audit.emplace(kEntityLibrary, 0, kAuditPropertyChange, who().user);
  run.audit->param(kParamLibraryName, libraryNameForRecord());
  run.mountPathEntity = false;
  run.mountPathHeader = false;
}

Went Request::writeRunAudit() {
  PropertyRun& run = *properties_;
  const int libraryId = state_.libraryId();
  if (state_.given(kOptionBits) || state_.given(kExtendedBits)) {
    MMLibrary_t row;
    if (Went went = readPropertyRow(row); went != Went::On) return went;
    const unsigned int options = static_cast<unsigned int>(row.LibraryAttribute);
    const unsigned int extended = static_cast<unsigned int>(row.ExtendedAttributes);
    if (state_.given(kOptionBits) && options != run.oldOptionBits)
      EvMediaMgr::addBitmapAuditParams(run.audit->record(), messages(kOptionBitMessages), run.oldOptionBits, options,
                                       0xffffffffu);
    if (state_.given(kExtendedBits) && extended != run.oldExtendedBits)
      EvMediaMgr::addBitmapAuditParams(run.audit->record(), messages(kExtendedBitMessages), run.oldExtendedBits,
                                       extended, 0xffffffffu);
    run.oldOptionBits = options;
    run.oldExtendedBits = extended;
  }
  if (run.mountPathEntity) {
    run.audit->entity(static_cast<KvEntities::EntityType>(kEntityMountPath), state_.word(kMountPath));
  } else {
    run.audit->entity(static_cast<KvEntities::EntityType>(kEntityLibrary), libraryId);
  }
  if (run.audit->params() > 1) {
    state_.changeAudited = true;
    run.audit->write();
  }
  beginRunAudit();
  return Went::On;
}

Went Request::beforeRunCall() {
  if (Went went = writeRunAudit(); went != Went::On) return went;
  sendHeldAlert();
  return Went::On;
}

Went Request::failProperty(const std::string& text) {
  properties_->failure = text;
  return Went::Failed;
}

Went Request::failObject(const KVMMbase& object, bool logged) {
  return failProperty(responder_.failureText(object, logged));
}

Went Request::failDataObject(const MMS2BaseError& object) { return failProperty(responder_.failureText(object)); }

std::string Request::aliasName() {
  MMLibrary_t row;
  if (const int code = libraryDB_.getInfo(state_.libraryId(), row); code != 0) {
    nameNotRead(code, "the alias of library [" + std::to_string(state_.libraryId()) + "]");
    return "";
  }
  return row.AliasName;
}

std::string Request::displayAlias() {
  const std::string alias = aliasName();
  return alias.empty() ? properties_->placeholder : alias;
}

Went Request::refreshNotice(int entityType) {
  if (!properties_->autoRefresh) return Went::On;
  if (Went went = beforeRunCall(); went != Went::On) return went;
  EvExternal external(0);
  std::vector<int> mediaAgents;
  external.getMAsforLibrary(state_.libraryId(), mediaAgents);
  // The notice only informs (platform/effects/CallRoles.h): the run goes on.
  external.sendAutoRefreshUpdateGUM(state_.libraryId(), static_cast<KvEntities::EntityType>(entityType),
                                    info_->browserSessionId, &mediaAgents);
  return Went::On;
}

void Request::mountPathHeader() {
  PropertyRun& run = *properties_;
  if (run.mountPathHeader) return;
  std::string name;
  if (const int code = EvExternal(0).getMountPathName(state_.word(kMountPath), name); code != 0)
    nameNotRead(code, "the name of mount path [" + std::to_string(state_.word(kMountPath)) + "]");
  run.audit->param(kParamMountPathHeader, name);
  run.mountPathHeader = true;
}

}  // namespace mm::librarycontrol
