// The settings of one media agent (0x1e2fe3c8): each setting the request
// gives is compared with the stored one and written only where it differs
// (ransomware protection whenever it is given), then the index cache and
// logs cache moves run (_moves.cpp), and one audit record lists what
// changed.
//
// Every write of the settings (host row, delayed end of maintenance,
// ransomware procedure, reservations, description, retention days) runs in
// the request transaction, so a failure leaves no change at all.  The
// clearing of a delayed end of maintenance when maintenance is switched
// off is the one write whose failure is only logged.  The moves
// stop jobs and start a catalog migration job: the job calls are outside
// calls that commit what the request wrote before them, so the audit record
// (with the move it is about to make) is written before them.  A failed move
// answers the failure; what a job call committed stays, with its record.
//
// The media agent is the one of the request's id: its records and moves
// name it by its stored name (a name that cannot be read fails the request
// before anything changes), never by the name the request carries.
#include <strings.h>

#include <optional>
#include <string>

#include "Db/Proc/MMEnableRansomwareOnMA.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentSettings.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/db/DbResult.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::mediaagentsettings;

namespace {

const char kTag[] = "EvMediaMgr::onMsgSetMediaAgentInfoXML";

constexpr unsigned long kLocalDomion = 2;
constexpr int kEntityMediaAgent = 11;
constexpr int kAuditOperation = 0x5400007a;

// The delayed end of maintenance: entity type and action of MMEntityAction.
constexpr int kActionEntityType = 10;
constexpr int kActionEndMaintenance = 16;
constexpr char kMaintenanceAudit[] = "MediaAgent Maintenance";

constexpr int kMaintenanceBit = 0x10;
constexpr int kAttributeBit = 0x20;

// Texts of the failures.
constexpr unsigned long kMsgNoManageRight = 0x23000756;
constexpr unsigned long kMsgHostNotRead = 0x230003c1;
constexpr unsigned long kMsgNotRead = 0x230001e3;
constexpr unsigned long kMsgNotOnline = 0x230003bf;
constexpr unsigned long kMsgNotOffline = 0x230003be;
constexpr unsigned long kMsgAttributeNotSet = 0x230003c0;
constexpr unsigned long kMsgReservationsNotSet = 0x23000345;
constexpr unsigned long kMsgDescriptionNotSet = 0x23000344;
constexpr unsigned long kMsgRetentionNotSet = 0x42000028;  // current, wanted days

// Audit parameters.
constexpr int kParamOnline = 0x550001a7;
constexpr int kParamOffline = 0x550001a8;
constexpr int kParamMaintenanceOn = 0x5500033f;
constexpr int kParamMaintenanceOff = 0x55000340;
constexpr int kParamDelayTime = 0x550003ed;
constexpr int kParamDelayZone = 0x550003f2;
constexpr int kParamAttributeSet = 0x55000374;
constexpr int kParamAttributeCleared = 0x55000375;
constexpr int kParamRansomwareOn = 0x550005a3;
constexpr int kParamRansomwareOff = 0x550005a2;
constexpr int kParamReservations = 0x550004fb;
constexpr int kParamOldDescription = 0x550001cb;
constexpr int kParamNewDescription = 0x550001cc;
constexpr int kParamRetention = 0x550004e1;

// Fields of App::MediaAgentProperties.
enum Field : int {
  kOnline = 1,
  kMaintenance = 4,
  kRetentionDays = 6,
  kReservations = 7,
  kAttribute20 = 8,
  kIndexCachePath = 10,
  kDelayGiven = 23,
  kDelayTime = 24,
  kRansomware = 27,
  kLogsCache = 28,
};

// One settings request under way: the steps before the commit, each false
// (the failure gathered in the status) when the request must end.
class SettingsChange {
 public:
  SettingsChange(mm::request::Responder& responder, App::GenericResp& status, int mediaAgent, const std::string& name,
                 const VLMessageBase& info, const VLMessageBase& settings, const MMHost_t& host,
                 mm::request::AuditRecord& audit)
      : r_(responder), status_(status), id_(mediaAgent), name_(name), info_(info), s_(settings), host_(host),
        audit_(audit), debug_(kTag), hosts_(debug_) {}

  bool onlineState();
  bool attributes();
  bool ransomware();
  bool reservations();
  bool description();
  bool retentionDays();

 private:
  template <class... A>
  bool fail(unsigned long id, const A&... args) {
    failWith(status_, r_, id, args...);
    return false;
  }
  bool failWithoutText() {
    status_.setInt(1, -1);
    status_.clearField(2);
    return false;
  }
  bool delayedEnd();

  mm::request::Responder& r_;
  App::GenericResp& status_;
  int id_;
  const std::string& name_;
  const VLMessageBase& info_;
  const VLMessageBase& s_;
  const MMHost_t& host_;
  mm::request::AuditRecord& audit_;
  MMDebug debug_;
  MMHostDB hosts_;
};

bool SettingsChange::onlineState() {
  if (!s_.isSet(kOnline)) return true;
  const bool wanted = s_.getInt(kOnline) != 0;
  if (wanted == (host_.MMHostEnabled != 0)) return true;
  const int written = wanted ? hosts_.setEnabled(id_) : hosts_.setDisabled(id_);
  if (written != 0) {
    r_.log().error("Failed to put media agent %s", wanted ? "online" : "offline");
    return fail(wanted ? kMsgNotOnline : kMsgNotOffline);
  }
  audit_.param(wanted ? kParamOnline : kParamOffline);
  return true;
}

// The delayed end of maintenance of fields 23 and 24, stored with its
// before and after texts audited where they differ.
bool SettingsChange::delayedEnd() {
  if (!s_.isSet(kDelayGiven) || !s_.isSet(kDelayTime)) return true;
  const VLMessageBase* when = s_.findObject(kDelayTime);
  const std::optional<int> time = mm::request::toId32(when->getInt(0));
  const std::optional<int> zone = mm::request::toId32(when->getInt(2));
  std::string timeBefore, zoneBefore, timeAfter, zoneAfter;
  MMEntityActionDB actions(debug_);
  if (!time || !zone ||
      actions.setOrUpdateEnableTime(id_, kActionEntityType, kActionEndMaintenance, *zone, *time, timeBefore,
                                    zoneBefore, timeAfter, zoneAfter) != 0) {
    r_.log().error("Failed to set Enable after delay");
    return failWithoutText();
  }
  // The values before and after go where every other change of these
  // parameters puts them: the record's old and new values.
  if (timeBefore != timeAfter) audit_.paramChange(kParamDelayTime, timeBefore, timeAfter, std::string(kMaintenanceAudit));
  if (zoneBefore != zoneAfter) audit_.paramChange(kParamDelayZone, zoneBefore, zoneAfter, std::string(kMaintenanceAudit));
  return true;
}

bool SettingsChange::attributes() {
  if (!s_.isSet(kMaintenance) && !s_.isSet(kAttribute20)) return true;
  int mask = host_.Attribute;
  bool changed = false;
  if (s_.isSet(kMaintenance)) {
    if (s_.getInt(kMaintenance) != 0) {
      if ((mask & kMaintenanceBit) == 0) {
        mask |= kMaintenanceBit;
        changed = true;
        audit_.param(kParamMaintenanceOn);
      }
      if (!delayedEnd()) return false;
    } else {
      if ((mask & kMaintenanceBit) != 0) {
        mask &= ~kMaintenanceBit;
        changed = true;
        audit_.param(kParamMaintenanceOff);
      }
      // Maintenance off ends any delayed end of it.  A clearing that fails
      // is only logged: the request goes on (a database failure under it
      // still fails the request through its transaction).
      std::string timeBefore, zoneBefore, timeAfter, zoneAfter;
      MMEntityActionDB actions(debug_);
      if (actions.setOrUpdateEnableTime(id_, kActionEntityType, kActionEndMaintenance, 0, 0, timeBefore, zoneBefore,
                                        timeAfter, zoneAfter) != 0) {
        r_.log().error("Failed to clear Enable after a delay");
      }
    }
  }
  if (s_.isSet(kAttribute20)) {
    const bool wanted = s_.getInt(kAttribute20) != 0;
    if (wanted && (mask & kAttributeBit) == 0) {
      mask |= kAttributeBit;
      changed = true;
      audit_.param(kParamAttributeSet);
    } else if (!wanted && (mask & kAttributeBit) != 0) {
      mask &= ~kAttributeBit;
      changed = true;
      audit_.param(kParamAttributeCleared);
    }
  }
  if (changed && hosts_.setMediaAgentAttribute(id_, mask) != 0) {
    r_.log().error("Failed to set the attributes [0x%x] of MediaAgent [%d]", mask, id_);
    return fail(kMsgAttributeNotSet);
  }
  return true;
}

bool SettingsChange::ransomware() {
  if (!s_.isSet(kRansomware)) return true;
  const bool on = s_.getInt(kRansomware) != 0;
  MMEnableRansomwareOnMA procedure(nullptr);
  procedure.setValues(id_, on ? 1 : 0, 1);
  const int ran = getOneRow(&procedure, false, -1, 0);
  if (ran != mm::db::kOk && ran != mm::db::kNoData) return failWithoutText();
  audit_.param(on ? kParamRansomwareOn : kParamRansomwareOff);
  return true;
}

bool SettingsChange::reservations() {
  if (!s_.isSet(kReservations)) return true;
  const int wanted = static_cast<int>(s_.getInt(kReservations));  // used as 32 bits
  if (wanted == host_.MaxReservations) return true;
  if (hosts_.setMaxReservations(id_, wanted) != 0) {
    r_.log().error("Failed to set status. Unable to edit MediaAgent properties for MediaAgentId ID[%d].", id_);
    return fail(kMsgReservationsNotSet);
  }
  audit_.param(kParamReservations, host_.MaxReservations, wanted);
  return true;
}

bool SettingsChange::description() {
  if (!info_.isSet(4)) return true;
  const std::string wanted = info_.getText(4);
  KVClient client(id_);
  std::string stored;
  if (client.lookup(nullptr) != 0 || client.getClientDescription(stored, nullptr) != 0) {
    r_.log().error("Failed to set description. Unable to edit MediaAgent properties for MediaAgentId ID[%d].", id_);
    return fail(kMsgDescriptionNotSet);
  }
  if (strcasecmp(stored.c_str(), wanted.c_str()) == 0) return true;
  client.setClientDescription(wanted.c_str());
  if (client.update(nullptr) != 0) {
    r_.log().error("Failed to set description. Unable to edit MediaAgent properties for MediaAgentId ID[%d].", id_);
    return fail(kMsgDescriptionNotSet);
  }
  audit_.param(kParamOldDescription, stored).param(kParamNewDescription, wanted);
  return true;
}

bool SettingsChange::retentionDays() {
  if (!s_.isSet(kRetentionDays)) return true;
  const int wanted = static_cast<int>(s_.getInt(kRetentionDays));  // used as 32 bits
  ClientProperties properties(id_);
  int current = 0;
  // A retention the media agent does not have yet is 0.
  if (const int read = properties.getIdxAgeDays(current); read != 0 && read != -1) {
    r_.log().error("Failed to read the index cache retention days of MA ID [%d] with error [%d]", id_, read);
    return fail(kMsgNotRead);
  }
  if (wanted == current) return true;
  if (const int written = properties.setIdxAgeDays(wanted); written != 0) {
    r_.log().error("Failed to update index cache retention days for MA ID [%d] with error [%d]", id_, written);
    return fail(kMsgRetentionNotSet, current, wanted);
  }
  audit_.param(kParamRetention, name_, static_cast<unsigned long>(current), static_cast<unsigned long>(wanted));
  return true;
}

}  // namespace

long EvMediaMgr::onMsgSetMediaAgentInfoXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  App::SetMediaAgentPropertiesReq request;
  App::SetMediaAgentPropertiesResp reply;
  App::GenericResp status;
  status.setInt(1, 0);

  auto finish = [&]() {
    reply.setObject(2, status);
    responder.answerSerialized(reply, text, status.getInt(1) != 0,
                               "Error [%d] return from App::SetMediaAgentPropertiesResp::serialize.");
    return 0L;
  };

  if (const unsigned long unread =
          readRequest(responder, request, text, "Error [%d] return from App::SetMediaAgentPropertiesReq::unserialize.")) {
    failWith(status, responder, unread);
    return finish();
  }
  App::MediaAgentInfo info;
  if (const VLMessageBase* given = request.findObject(1)) static_cast<VLMessageBase&>(info) = *given;
  App::MediaAgentProperties settings;
  if (const VLMessageBase* given = info.findObject(10)) static_cast<VLMessageBase&>(settings) = *given;
  const VLMessageBase* named = info.findObject(1);
  const int64_t requested = named != nullptr ? named->getInt(0) : 0;
  const std::optional<int> mediaAgent = mm::request::toId32(requested);
  if (!mediaAgent) {
    log.error("MediaAgent id [%lld] of the request does not fit an id", static_cast<long long>(requested));
    failWith(status, responder, mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
    return finish();
  }
  const int id = *mediaAgent;
  {
    EvSecurityCheck check(who.sequence);
    if (!check.canManageMediaAgent(static_cast<unsigned long>(who.user), kLocalDomion,
                                   static_cast<unsigned long>(id))) {
      log.error("User unauthorized to make changes. Unable to edit MediaAgent properties for MediaAgentId ID[%d].", id);
      failWith(status, responder, kMsgNoManageRight);
      return finish();
    }
  }
  MMDebug debug(kTag);
  MMHostDB hosts(debug);
  MMHost_t host;
  if (hosts.getInfoByClientId(id, host) != 0) {
    log.error("Failed to get the MediaAgent attributes");
    failWith(status, responder, kMsgHostNotRead);
    return finish();
  }
  // The records and the moves name the media agent changed (by its id) by
  // its stored name: the name the request carries beside the id is only
  // the console's label, and may name another media agent.
  std::string name;
  if (KVClient(id).getName(name, nullptr) != 0) {
    log.error("Failed to read the name of MediaAgent [%d]. Unable to edit MediaAgent properties.", id);
    failWith(status, responder, kMsgNotRead);
    return finish();
  }
  mm::request::AuditRecord audit(kEntityMediaAgent, id, kAuditOperation, who.user);
  audit.param(kParamMediaAgentName, name);

  SettingsChange change(responder, status, id, name, info, settings, host, audit);
  if (!change.onlineState() || !change.attributes() || !change.ransomware() || !change.reservations() ||
      !change.description() || !change.retentionDays()) {
    return finish();
  }

  // The moves; the first failure ends them.
  const MoveTarget target{id, name, reply.numbers(3), &audit};
  bool moved = true;
  if (settings.isSet(kIndexCachePath)) {
    const VLMessageBase* path = settings.findObject(kIndexCachePath);
    moved = moveIndexCache(responder, target, path->getText(1));
  }
  if (moved && settings.isSet(kLogsCache)) {
    const VLMessageBase* logs = settings.findObject(kLogsCache);
    const VLMessageBase* path = logs->findObject(3);
    moved = changeLogsCache(responder, target, logs->getInt(2) != 0, path != nullptr ? path->getText(1) : "");
  }
  if (!moved) {
    failWith(status, responder, kMsgMoveFailed);
    return finish();
  }
  // The name alone tells of no change.
  if (audit.params() > 1 && audit.write() != 0) {
    log.error("The audit record of the settings of MediaAgent [%d] could not be written", id);
    failWith(status, responder, kMsgNotRead);
  }
  return finish();
}
