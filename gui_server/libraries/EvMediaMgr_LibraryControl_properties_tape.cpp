// Operation 15 on a tape library (types 1, 2, 4 and 5), after the enabled
// state, alias and default spare group: the configuration string with its
// five switches, the timeouts and cache mount period, the stand-alone media
// settings and drive cleaning (tapeConfiguration); then the option bits one
// setter each, read retry, the extended bits, the test-unit-ready interval
// and the VMS slots (tapeOptions).
//
// The configuration string of a library of sub-type 3 belongs to its
// library server (asked through platform/effects, after the record of what
// the run changed so far is written) when the host's registry says so;
// otherwise it is not stored, though its switches are audited.
// The current settings are read once; when they cannot be read the group
// that stores them fails before storing anything, so the library's other
// configuration parameters are never lost to an empty string.
#include <algorithm>
#include <string>

#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "Db/Proc/MMS2GetTopAndBottomSlots.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl_properties.h"
#include "platform/db/DbResult.h"
#include "platform/external/EvExternal.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/EvEvent.h"
#include "platform/mm/KVLSClientAPI.h"
#include "platform/mm/KVMCConfig.h"
#include "platform/mm/KVMMDBLibInfo.h"

namespace mm::librarycontrol {
namespace {

// Message ids; the trailing notes give the arguments in the order alertLine, failMessage or
// logText receives them, so a reordered call would put values in the wrong places of the text.
constexpr unsigned long kMsgSettingsNotRead = 0x230003b0;  // library id
constexpr unsigned long kMsgServerNotAsked = 0x230003b1;   // library id
constexpr unsigned long kMsgMountTimeout = 0x4200001c;     // current, new (minutes)
constexpr unsigned long kMsgUnmountTimeout = 0x4200001d;   // current, new (minutes)
constexpr unsigned long kMsgAppendableOn = 0x42000037;     // days, alias
constexpr unsigned long kMsgAppendableOff = 0x42000038;    // alias
constexpr unsigned long kMsgDriveCleaning = 0x42000050;    // alias
constexpr unsigned long kMsgOverwriteStandAlone = 0x23000227;
constexpr unsigned long kEventOverwriteStandAlone = 0x23000223;
constexpr unsigned long kMsgBitSet = 0x42000045;      // word, alias
constexpr unsigned long kMsgBitCleared = 0x42000046;  // word, alias
constexpr unsigned long kMsgSlotsNotRead = 0x230001e3;
constexpr int kParamCacheMount = 0x55000509;
constexpr int kParamMountTimeout = 0x550000ec;
constexpr int kParamUnmountTimeout = 0x550000ed;
constexpr int kParamAppendableSame = 0x55000526;
constexpr int kParamAppendable = 0x55000528;
constexpr int kParamDriveCleaning = 0x55000530;
constexpr int kParamOverwriteStandAlone = 0x5500010a;
constexpr int kParamReadRetryAttempts = 0x55000529;
constexpr int kParamReadRetryInterval = 0x5500052a;
constexpr int kAuditLibraryState = 0x540001d3;
constexpr int kParamTurInterval = 0x550005d1;
constexpr int kParamVmsOff = 0x5500052c;
constexpr int kParamVmsNew = 0x5500052b;
constexpr int kParamVmsChanged = 0x5500052d;
constexpr long kConditionOverwrite = 2060;
constexpr int kSecondsPerDay = 86400;
// Decides in both methods where settings go: tapeConfiguration takes the library server branch for
// this sub-type, and tapeOptions leaves its interval step out for it.
constexpr int kLibraryServerSubType = 3;

// A configuration switch: its element, how its state is read and written
// in the string, and its audit parameters (on, off).
struct Switch {
  // Index into the request state; given() tells whether the request carries the switch and word()
  // gives its value, where any non-zero value means on.
  unsigned int element;
  // The const bool& overload reads and the non-const one with a string writes. CfgStr_IsPrevIES
  // has both under one name, and the pointer type here picks the right one.
  void (KVMCConfig::*read)(bool&) const;
  // The result lands in the string passed in, so several switches can be applied one after another
  // to the same text.
  void (KVMCConfig::*write)(bool, std::string&);
  int paramOn;
  int paramOff;
};

// The position in this table is also the index into before[] in tapeConfiguration, so both loops
// there must walk it in the same order.
constexpr Switch kSwitches[] = {
    {kPrevIES, &KVMCConfig::CfgStr_IsPrevIES, &KVMCConfig::CfgStr_IsPrevIES, 0x5500050a, 0x5500050b},
    {kPeriodicMailboxCheck, &KVMCConfig::CfgStr_IsPeriodicMBCheck, &KVMCConfig::CfgStr_DisablePeriodicMBCheck,
     0x5500050c, 0x5500050d},
    {kAutoImportDisabled, &KVMCConfig::CfgStr_IsDisableAutoImport, &KVMCConfig::CfgStr_DisableAutoImport, 0x5500050e,
     0x5500050f},
    {kDoorOpenOnStartup, &KVMCConfig::CfgStr_IsDoorOpenOnStartupSet, &KVMCConfig::CfgStr_EnableDoorOpenOnStartup,
     0x55000512, 0x55000513},
    {kMailboxRemoval, &KVMCConfig::CfgStr_IsOpenMB, &KVMCConfig::CfgStr_EnableAllowMediumRemovalFromMailbox,
     0x55000510, 0x55000511},
};

// How an option bit's change is told in the alert comment.
enum class Told : unsigned char {
  Nothing,       // not at all
  MarkOnly,      // the change-audited mark alone
  Alias,         // SET / CLEARED with the alias name
  Word,          // the word SET, with 0x42000045 / 0x42000046
  AutoClean,     // SET when set and 8313 is non-zero, else CLEARED
  AutoDiscover,  // SET when set and 8326 is non-zero, else CLEARED
};

// The setters that take more than the bit's state.
enum class Setter : unsigned char { Plain, AutoDiscover, ReadRetry };

struct OptionBit {
  // Tested against the request's whole option word; a mask may appear twice, as 0x1000 does, and
  // then both setters receive the same state.
  unsigned int mask;
  // Null where the setter needs more than a bool. A Plain entry must have it filled, because
  // tapeOptions calls through it without a check.
  int (KVMMlibInfo::*set)(bool);
  Setter setter;
  Told told;
  // For Told::Word this is the id of the word put into kMsgBitSet or kMsgBitCleared; for the other
  // kinds that tell something in the alert it is the message itself.
  unsigned long setText;
  // Read only for Told::Alias, Told::AutoClean and Told::AutoDiscover; the other kinds leave it 0.
  unsigned long clearText;
};

using L = KVMMlibInfo;

// In the order they are applied; bit 12 feeds two setters.
constexpr OptionBit kOptionSetters[] = {
    {0x2000000, &L::setDriveNeedsCleaningOnCRC, Setter::Plain, Told::Word, 0x4200004b, 0},
    {0x1, &L::setLibraryAutoClean, Setter::Plain, Told::AutoClean, 0x42000018, 0x42000019},
    {0x8, nullptr, Setter::AutoDiscover, Told::AutoDiscover, 0x4200001a, 0x4200001b},
    {0x10, &L::setLibraryIgnoreReadOMLError, Setter::Plain, Told::Alias, 0x42000039, 0x4200003a},
    {0x20, &L::setLibraryOverWriteWrongDomion, Setter::Plain, Told::Alias, 0x4200003b, 0x4200003c},
    {0x40, &L::setLibraryAutoStuckTapeRecovery, Setter::Plain, Told::MarkOnly, 0, 0},
    {0x80, &L::setLibraryMarkExportMediaFull, Setter::Plain, Told::Alias, 0x4200003d, 0x4200003e},
    {0x100, &L::setLibraryMarkStuckMediaFull, Setter::Plain, Told::Alias, 0x4200003f, 0x42000040},
    {0x20000, &L::setCheckDriveSerialNumber, Setter::Plain, Told::Word, 0x42000048, 0},
    {0x40000, &L::setMarkMediaAppendable, Setter::Plain, Told::Alias, 0x42000035, 0x42000036},
    {0x10000, &L::setCheckForCleaningMediaLoaded, Setter::Plain, Told::Word, 0x42000049, 0},
    {0x80000, &L::setCheckTapeAlerts, Setter::Plain, Told::Word, 0x4200004a, 0},
    {0x400, &L::setLibraryMarkDriveOfflineOnExceedThresholds, Setter::Plain, Told::Word, 0x42000047, 0},
    {0x2000, &L::setLibraryDriveNeedsCleanOnExeedingThreshold, Setter::Plain, Told::Word, 0x4200004d, 0},
    {0x800, &L::setLibraryUseDriveWhenNeedsCleaning, Setter::Plain, Told::Word, 0x4200004e, 0},
    {0x1000, &L::setLibraryUnMountOnUnloadFailure, Setter::Plain, Told::Nothing, 0, 0},
    {0x8000, &L::setUseExportableMedia, Setter::Plain, Told::Nothing, 0, 0},
    {0x1000, &L::setCheckCleaningMediaLoaded, Setter::Plain, Told::Nothing, 0, 0},
    {0x200000, &L::setShowPopupOnGui, Setter::Plain, Told::Nothing, 0, 0},
    {0x1000000, &L::setUseScsiReserve, Setter::Plain, Told::Nothing, 0, 0},
    {0x20000000, &L::setAutoCreateStoragePolicy, Setter::Plain, Told::Nothing, 0, 0},
    {0x40000000, nullptr, Setter::ReadRetry, Told::Nothing, 0, 0},
    {0x80000000u, &L::setAutoAddDatapath, Setter::Plain, Told::Nothing, 0, 0},
};

// Catches a row added or dropped by accident. It checks the number only, so a changed order still
// compiles.
static_assert(std::size(kOptionSetters) == 23, "23 option setters run, in this order");

// Anything but 1 gives "down", 0 included, so callers must rule out direction 0 first, as the VMS
// step does for both the old and the new direction.
const char* directionWord(int direction) { return direction == 1 ? "up" : "down"; }

}  // namespace

// Applies each group only if the request gives one of its elements, and returns at the first
// failure, so later groups are then not reached. Old values are taken before the matching setter
// runs, because the audit needs them next to the new ones.
Went Request::tapeConfiguration() {
  PropertyRun& run = *properties_;
  const int libraryId = state_.libraryId();
  // Units differ: the two mount timeouts are held in minutes, the cache mount period and the drive
  // cleaning interval in seconds. All stay 0 if the read fails, which is why the groups that use
  // them check readCode first.
  int currentMount = 0;
  int currentUnmount = 0;
  int currentCacheMount = 0;
  int currentDriveClean = 0;
  std::string stored;
  MMS2GetNonMagLibInfo query(nullptr);
  query.setIsolationType(4);
  query.setValues(libraryId);
  // The code is kept rather than acted on here, so a request that touches only settings not
  // compared with this row can still go through when the read fails.
  const int readCode = getOneRow(&query, false, -1, 0);
  if (readCode == mm::db::kOk) {
    const auto& row = *query.getDataPtr();
    // Whole minutes, rounded down: 330 seconds becomes 5, so a request for 5 minutes is then not
    // reported as a change.
    currentMount = row.o_mountTimeoutSec / 60;
    currentUnmount = row.o_unmountTimeoutSec / 60;
    currentCacheMount = row.o_cacheMountPeriodInSec;
    currentDriveClean = row.o_DriveCleanInterval;
    stored = row.o_ConfigParams;
  }

  // One given element is enough to run the whole group. A request with only a timeout therefore
  // also passes the configuration string on, unchanged.
  const bool group = std::any_of(std::begin(kSwitches), std::end(kSwitches),
                                 [&](const Switch& s) { return state_.given(s.element); }) ||
                     state_.given(kMountTimeout) || state_.given(kUnmountTimeout) || state_.given(kCacheMount);
  // The settings as they stand decide what is stored and told: the groups
  // that read them fail when they cannot be read.
  if ((group || state_.given(kDriveCleaning)) && readCode != mm::db::kOk) {
    responder_.log().error("The current settings of library [%d] could not be read: %s", libraryId,
                            query.getErrorStr(readCode));
    return failMessage(kMsgSettingsNotRead, libraryId);
  }
  if (group) {
    KVMCConfig config;
    config.SetConfigParm(KVMCConfig::kConfigurationString, stored);
    // The edited copy; stored stays as read so the two can be compared afterwards to see whether
    // anything changed.
    std::string configuration = stored;
    // Filled only for switches the request gives. The others stay false, which does no harm
    // because the audit loop tests given() before it trusts the entry.
    bool before[std::size(kSwitches)] = {};
    for (size_t i = 0; i < std::size(kSwitches); ++i) {
      const Switch& s = kSwitches[i];
      // A switch that is not given keeps whatever the stored string says. For a given one the old
      // state is read before its own write.
      if (!state_.given(s.element)) continue;
      (config.*s.read)(before[i]);
      (config.*s.write)(state_.word(s.element) != 0, configuration);
    }

    if (run.start.LibrarySubType != kLibraryServerSubType) {
      if (run.library.setConfigParam(configuration.c_str()) == -1) return failObject(run.library);
    } else {
      unsigned long fetch = 0;
      KVPlatformInfo platformInfo;
      if (platformInfo.getNumber("MediaManager", "fetchConfigForLibServer", &fetch)) {
        KVMMDBLibInfo libInfo;
        APP_Client_t server;
        int number = 0;
        // Supplies both the host name and the server's number, which the two client calls below
        // need together; without them the change cannot be delivered, so the request fails with
        // the library object's own error text.
        if (libInfo.getLibraryServerHostInfoForLibrary(run.start.LibraryId, server, number) == -1) {
          const int code = libInfo.getErrorCode();
          char reason[kTextSize];
          libInfo.getErrorStringForCode(code, reason, sizeof reason, 0);
          responder_.log().error("Failed to get libCtl and libraryHostname for lib[%d] due to error[%d, %s]",
                                  libraryId, code, reason);
          return failProperty(reason);
        }
        const std::string host = server.name;
        // The library server is asked from outside: what the run changed so
        // far is committed by the call, with its record and alert.
        if (Went went = beforeRunCall(); went != Went::On) return went;
        KVLSClientAPI client;
        std::string current;
        int interval = 0;
        // The update below takes the configuration and the interval together, so the server's
        // present interval is fetched first; otherwise a request without one would overwrite it
        // with 0.
        if (client.getLibraryConfigParams(number, current, interval, host) == -1) {
          responder_.log().error("Could not get library configparams on LibraryServer[%d, %s] due to error[%d]", number,
                                  host.c_str(), -1);
          return failProperty(logText(kMsgServerNotAsked, libraryId));
        }
        // A requested interval replaces the fetched one. It is sent here because tapeOptions does
        // not store the interval for this sub-type.
        if (state_.given(kTurInterval)) interval = state_.word(kTurInterval);
        if (client.updateLibraryConfigParams(number, configuration, interval, host) == -1) {
          responder_.log().error("Could not update library configparams on LibraryServer[%d, %s] due to error[%d]",
                                  number, host.c_str(), -1);
          return failProperty(logText(kMsgServerNotAsked, libraryId));
        }
      }
    }

    // Reached for both kinds of library. An unchanged string skips the switch audit altogether.
    if (configuration != stored) {
      for (size_t i = 0; i < std::size(kSwitches); ++i) {
        const Switch& s = kSwitches[i];
        const bool on = state_.word(s.element) != 0;
        // Only a real change of state is recorded: a switch stored as off and requested as on adds
        // paramOn, while one already on adds nothing.
        if (state_.given(s.element) && on != before[i]) run.audit->param(on ? s.paramOn : s.paramOff);
      }
    }

    // The element's first value is the on/off choice and its second the period in seconds. Only 1
    // counts as on; a missing element gives false, and the setter below runs with that whenever
    // the group does.
    const bool cacheMount = state_.given(kCacheMount) && state_.word(kCacheMount) == 1;
    if (run.library.setEjectStandAloneMedia(cacheMount) == -1) return failObject(run.library);
    // In seconds, unlike the request's timeouts, which are in minutes. Both go to the library in
    // one call, so both must be filled in the run even if the request gives only one.
    const int mountSeconds = run.mountSeconds;
    const int unmountSeconds = run.unmountSeconds;
    if (cacheMount) {
      if (run.library.changeMountUnmountTimeouts(mountSeconds, unmountSeconds, state_.word(kCacheMount, 1)) == -1)
        return failObject(run.library);
    } else if (state_.given(kMountTimeout) || state_.given(kUnmountTimeout)) {
      // The stored cache mount period is passed back so that changing a timeout alone leaves it as
      // it was.
      if (run.library.changeMountUnmountTimeouts(mountSeconds, unmountSeconds, currentCacheMount) == -1)
        return failObject(run.library);
    }
    // Compared in seconds but recorded in minutes: a change from 600 to 900 is written as 10 and
    // 15.
    if (state_.given(kCacheMount) && currentCacheMount != state_.word(kCacheMount, 1))
      run.audit->param(kParamCacheMount, currentCacheMount / 60,
                      static_cast<unsigned int>(state_.word(kCacheMount, 1) / 60));
    // Both sides are minutes here. The old value was read at the top, so it is still the one from
    // before the setter ran.
    if (state_.given(kMountTimeout) && state_.word(kMountTimeout) != currentMount) {
      alertLine(kMsgMountTimeout, currentMount, state_.word(kMountTimeout));
      run.audit->param(kParamMountTimeout, currentMount, static_cast<unsigned int>(state_.word(kMountTimeout)));
    }
    if (state_.given(kUnmountTimeout) && state_.word(kUnmountTimeout) != currentUnmount) {
      alertLine(kMsgUnmountTimeout, currentUnmount, state_.word(kUnmountTimeout));
      run.audit->param(kParamUnmountTimeout, currentUnmount, static_cast<unsigned int>(state_.word(kUnmountTimeout)));
    }
    // Set whenever the group ran, even if no value differed; drive cleaning below sets it only for
    // a real change.
    state_.changeAudited = true;
  }

  if (state_.given(kStandAloneCheck)) {
    const bool on = state_.word(kStandAloneCheck) != 0;
    // The second value is passed only when the check is on; switching it off always sends 0,
    // whatever the request holds there.
    if (run.library.setLibraryCheckStdAlnMedia(on, on ? state_.word(kStandAloneCheck, 1) : 0) == -1)
      return failObject(run.library);
  }

  if (state_.given(kMediaAppendable)) {
    const bool on = state_.word(kMediaAppendable) == 1;
    const int period = state_.word(kMediaAppendable, 1);
    // Must come before the setter, since the audit below compares the new period with the one this
    // row still holds.
    if (Went went = readPropertyRow(run.tape); went != Went::On) return went;
    if (run.library.setLibraryMediaAppendable(on, on ? period : 0) == -1) return failObject(run.library);
    if (on) {
      alertLine(kMsgAppendableOn, period / kSecondsPerDay, aliasName());
      // Equality is tested in seconds and the record is in days. From 604800 to 2592000 it shows 7
      // and 30; two periods that differ by less than a day can show the same number twice.
      if (run.tape.UseWithinDaysInSec == period) {
        run.audit->param(kParamAppendableSame, static_cast<unsigned int>(period / kSecondsPerDay));
      } else {
        run.audit->param(kParamAppendable, static_cast<long>(run.tape.UseWithinDaysInSec / kSecondsPerDay),
                        static_cast<unsigned int>(period / kSecondsPerDay));
      }
    } else {
      // Switching off is told in the alert and marked as changed, but adds no audit parameter.
      alertLine(kMsgAppendableOff, aliasName());
    }
    state_.changeAudited = true;
  }

  if (state_.given(kDriveCleaning)) {
    const int seconds = run.driveCleanSeconds;
    if (run.library.setLibraryDriveCleanDriveInterval(seconds) == -1) return failObject(run.library);
    // The old interval comes from the row read at the start, so it is not affected by the setter
    // just called. Alert, audit and mark follow only if the seconds differ.
    if (currentDriveClean != seconds) {
      run.audit->param(kParamDriveCleaning, currentDriveClean / kSecondsPerDay,
                      static_cast<unsigned int>(seconds / kSecondsPerDay));
      alertLine(kMsgDriveCleaning, aliasName());
      state_.changeAudited = true;
    }
  }

  if (state_.given(kOverwriteStandAlone)) {
    const bool on = state_.word(kOverwriteStandAlone) == 1;
    // No old value is compared in this step: each request that gives the element writes the event,
    // the alert line and the audit parameter, for off as well as on.
    if (run.library.setLibraryOverWriteStdAlnMedia(on, run.overwriteSeconds) == -1) return failObject(run.library);
    EvEvent event(kTag);
    event.setLocaleId(who().sequence);
    if (on) {
      char login[kTextSize];
      if (const int code = EvExternal(0).getUserLogin(who().user, login); code != 0)
        nameNotRead(code, "the login of user [" + std::to_string(who().user) + "]");
      // Goes in ahead of the library name, and only when switching on, so the event has two
      // arguments for on and one for off.
      event << login;
    }
    const std::string libraryName(state_.textAt(kLibraryElement, 4));
    event << libraryName.c_str();
    event.CriticalEvent(static_cast<int>(kEventOverwriteStandAlone), 0, 256);
    alert_.setCondition(kConditionOverwrite);
    alertLine(kMsgOverwriteStandAlone);
    run.audit->param(kParamOverwriteStandAlone);
    state_.changeAudited = true;
  }
  return Went::On;
}

// Works through the option bits, the extended bits, the test interval and the VMS slots in that
// order and stops at the first failure. The interval writes its own audit record; read retry and
// VMS add to the run's.
Went Request::tapeOptions() {
  PropertyRun& run = *properties_;
  const int libraryId = state_.libraryId();
  if (state_.given(kOptionBits)) {
    // Read before any setter runs, so the read retry case can compare with the values being
    // replaced.
    MMLibrary_t bitsRow;
    if (Went went = readPropertyRow(bitsRow); went != Went::On) return went;
    // Unsigned so that the top bit, 0x80000000, can be masked like the others.
    const unsigned int bits = static_cast<unsigned int>(state_.word(kOptionBits));
    // The word states every option, not just the changed ones: each setter runs, and a bit that is
    // missing switches its option off. With 0x9, auto clean and auto discover get true and all
    // others false.
    for (const OptionBit& option : kOptionSetters) {
      const bool on = (bits & option.mask) != 0;
      int result = 0;
      switch (option.setter) {
        case Setter::Plain: result = (run.library.*option.set)(on); break;
        case Setter::AutoDiscover:
          result = run.library.setLibraryAutoDiscover(on, on ? state_.word(kAutoDiscoverValue) : 0);
          break;
        case Setter::ReadRetry: {
          // First value the interval in seconds, second the number of attempts. Without the
          // element both go to the setter as 0, and nothing is audited.
          const int interval = state_.given(kReadRetry) ? state_.word(kReadRetry) : 0;
          const int attempts = state_.given(kReadRetry) ? state_.word(kReadRetry, 1) : 0;
          result = run.library.setLibraryReadRetry(on, interval, attempts);
          // Audits by value, not by bit: new attempts or a new interval are recorded even if the
          // bit stays as it was. The interval is shown in minutes, so 300 becomes 5.
          if (result != -1 && state_.given(kReadRetry)) {
            if (bitsRow.ReadRetryAttempts != attempts)
              run.audit->param(kParamReadRetryAttempts, bitsRow.ReadRetryAttempts, attempts);
            if (bitsRow.ReadRetryIntervalInSec != interval)
              run.audit->param(kParamReadRetryInterval, static_cast<long>(bitsRow.ReadRetryIntervalInSec / 60),
                              interval / 60);
          }
          break;
        }
      }
      // Ends the loop, so the setters further down the table do not run, while those above it
      // already have.
      if (result == -1) return failObject(run.library);
      // The exclusive or leaves only the bits that differ: old 0x9 and new 0x1 give 0x8, so only
      // auto discover is told. This comes after the setter, which runs either way.
      if (((run.oldOptionBits ^ bits) & option.mask) == 0) continue;
      switch (option.told) {
        case Told::Nothing: break;
        case Told::MarkOnly: state_.changeAudited = true; break;
        case Told::Alias:
          alertLine(on ? option.setText : option.clearText, aliasName());
          state_.changeAudited = true;
          break;
        case Told::Word:
          // The state picks the message and setText supplies the word inside it, so one word id
          // serves both set and cleared.
          alertLine(on ? kMsgBitSet : kMsgBitCleared, text(option.setText), aliasName());
          state_.changeAudited = true;
          break;
        case Told::AutoClean:
          // The setter got the bit alone; the wording also needs the separate value, so a set bit
          // with a zero value is told as cleared.
          alertLine(on && state_.word(kAutoCleanText) != 0 ? option.setText : option.clearText, aliasName());
          state_.changeAudited = true;
          break;
        case Told::AutoDiscover:
          alertLine(on && state_.word(kAutoDiscoverText) != 0 ? option.setText : option.clearText, aliasName());
          state_.changeAudited = true;
          break;
      }
    }
  }

  // Not tied to the option bits being given, so it is reached by every request that got this far.
  if (Went went = extendedBitsStep(); went != Went::On) return went;

  if (state_.given(kTurInterval) && run.start.LibrarySubType != kLibraryServerSubType) {
    const int interval = state_.word(kTurInterval);
    // The interval replaced, as stored in the turn that replaces it.
    MMLibrary_t stored;
    // Needed before the setter, as afterwards the old interval could no longer be put in the
    // record.
    if (Went went = readPropertyRow(stored); went != Went::On) return went;
    if (run.library.setTURIntervalInSec(interval) == -1) return failObject(run.library);
    // A separate record, written at once and not through the run's audit. It is written even if
    // the old and new intervals are equal; both are in seconds.
    mm::request::AuditRecord(KvEntities::EntityType{}, 0, kAuditLibraryState, who().user)
        .param(kParamLibraryName, aliasName())
        .param(kParamTurInterval, stored.TURIntervalInSec, static_cast<unsigned int>(interval))
        .write();
  }

  if (state_.given(kVmsSlots)) {
    MMS2GetTopAndBottomSlots slots(nullptr);
    slots.setIsolationType(4);
    slots.setValues(libraryId);
    if (const int code = getOneRow(&slots, true, -1, 0); code != mm::db::kOk) {
      responder_.log().debug("Error retrieving the Top and Bottom Slots for library %u, error = %s",
                              static_cast<unsigned int>(libraryId), slots.getErrorStr(code));
      return failProperty(text(kMsgSlotsNotRead));
    }
    // The base for turning element addresses into slot numbers that start at 1: with a top of
    // 1001, address 1030 is slot 1030 - 1001 + 1 = 30.
    const int top = slots.getDataPtr()->o_ElementAddress;
    const int direction = state_.word(kVmsSlots);
    const int start = state_.word(kVmsSlots, 1);
    // Refreshed before the change, because the old direction and start address decide below which
    // audit parameter is used.
    if (Went went = readPropertyRow(run.tape); went != Went::On) return went;
    KVMMDBLibInfo libInfo;
    // Direction 0 switches the slots off, and the start address is then sent as 0 whatever the
    // request holds.
    if (libInfo.setVMSForLib(libraryId, direction != 0 ? start : 0, direction, nullptr) == -1)
      return failDataObject(libInfo);
    if (direction == 0) {
      run.audit->param(kParamVmsOff);
    } else if (run.tape.VMSDirection == 0) {
      // No direction was stored before, so there is no old range to show and only the new start
      // and direction are recorded.
      run.audit->param(kParamVmsNew, start - top + 1, directionWord(direction));
    } else {
      // Old and new start are both counted from the present top slot, then the two directions
      // follow: with a top of 1001, moving from 1011 to 1030 records 11 and 30.
      run.audit->param(kParamVmsChanged, run.tape.StartVMSElementAddress - top + 1, start - top + 1,
                      directionWord(run.tape.VMSDirection), directionWord(direction));
    }
  }
  return Went::On;
}

}  // namespace mm::librarycontrol
