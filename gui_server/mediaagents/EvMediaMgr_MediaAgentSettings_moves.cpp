// The index directory moves of the media agent settings request: a new
// index cache location, and a change of the index logs cache.  Neither
// moves data here: the move is described in an index directory
// configuration, the jobs running on the media agent are stopped and
// marked not resumable, the media agent's index cache is marked disabled,
// and a catalog migration job carries the move out.
//
// The move procedure is the media agent control's (runCatalogMigration).
// Job control is an outside call that commits what the request wrote
// before it: the request's audit record of what changed so far is written
// first, and a move made opens the next record with its parameter.  A job
// that cannot be stopped has the jobs stopped before it woken again, in
// order, and nothing is marked.  When the job cannot be made, nothing would
// ever resume the stopped jobs or switch the cache on again: what the
// request wrote since its last outside call (the marks, a job made in part)
// is undone, then the jobs are woken again.  A stored location or GUID that
// cannot be read fails the move before anything is stopped.
//
// The job calls let other writers in: the stored values a move was decided
// on (the media agent's name, the locations, the logs cache's state, the
// GUIDs the job carries) are read again in the turn that marks the cache.
// When another writer changed
// them meanwhile, the move no longer rests on what is stored: the request
// stops there as a refusal (mm::db::stopRequest), its stopped jobs woken
// again and nothing marked, and what that writer stored is left as it is.
// The move's record names the values read in the turn that marks.
#include <functional>
#include <string>
#include <vector>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentSettings.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/TurnStamp.h"
#include "platform/msg/MessageClasses.h"

namespace mm::mediaagentsettings {
namespace {

constexpr int kParamLocationMoved = 0x550004e3;  // name, old location, new location
// Why a move stops when another writer changed what it was decided on:
// the media agent's name, the location decided from and the one stored
// now; the media agent's name.
constexpr unsigned long kMsgLocationChanged = 0x230007c1;
constexpr unsigned long kMsgSettingsChanged = 0x230007c2;

// The fields of the index directory configuration.
enum Field : int {
  kNewLocation = 1,
  kOldLocation = 2,
  kMediaAgentName = 3,
  kClientGuid = 4,
  kConfigurationGuid = 5,
  kOperation = 6,
};
enum Operation : int { kMoveIndexCache = 0, kLogsCacheOn = 4, kLogsCacheOff = 5 };

// Logs that the read of WHAT (SHOWN: its code, or the media agent) failed
// and the migration ends; true.  A read refused because the request was
// stopped meanwhile says nothing of the property: the stop tells why.
bool saidReadFailed(mm::request::Responder& responder, const char* what, int shown) {
  if (mm::db::rightsWithdrawn().empty())
    responder.log().error("Unable to read the %s of the MediaAgent [%d]. Abort catalog migration.", what, shown);
  return true;
}

// A client property read: 0 with its value, -1 when the media agent has no
// such property (the value then stays empty).  Anything else is a read
// that failed, and a move described from it could name the wrong location:
// the move fails instead.
bool readFailed(mm::request::Responder& responder, const char* what, int code) {
  if (code == 0 || code == -1) return false;
  return saidReadFailed(responder, what, code);
}

// The media agent's stored name, which its move's job and record carry.
bool readName(mm::request::Responder& responder, int mediaAgent, std::string& name) {
  if (KVClient(mediaAgent).getName(name, nullptr) == 0) return false;
  return saidReadFailed(responder, "name", mediaAgent);
}

// The stored values an index cache move is decided on and sends.
struct CacheMoveBasis {
  std::string name, location, clientGuid, configurationGuid;
  bool operator==(const CacheMoveBasis&) const = default;
};
bool readBasis(mm::request::Responder& responder, int mediaAgent, ClientProperties& properties,
               CacheMoveBasis& basis) {
  return !readName(responder, mediaAgent, basis.name) &&
         !readFailed(responder, "index cache location", properties.getIdxCachePath(basis.location)) &&
         !readFailed(responder, "client GUID", properties.getGuid(basis.clientGuid)) &&
         !readFailed(responder, "index configuration GUID",
                     properties.getIdxConfigurationGuid(basis.configurationGuid));
}

// The stored values a logs cache change is decided on and sends.
struct LogsMoveBasis {
  bool enabled = false;
  std::string name, logsPath, indexPath, clientGuid;
  bool operator==(const LogsMoveBasis&) const = default;
};
bool readBasis(mm::request::Responder& responder, int mediaAgent, ClientProperties& properties,
               LogsMoveBasis& basis) {
  return !readName(responder, mediaAgent, basis.name) &&
         !readFailed(responder, "index logs cache status", properties.getIdxLogsCacheStatus(basis.enabled)) &&
         !readFailed(responder, "index logs cache location", properties.getIdxLogsCachePath(basis.logsPath)) &&
         !readFailed(responder, "index cache location", properties.getIdxCachePath(basis.indexPath)) &&
         !readFailed(responder, "client GUID", properties.getGuid(basis.clientGuid));
}

// Whether BASIS, read in the turn READIN stamped, is still what is stored:
// read again once that turn ended.  A change stops the request, with
// CHANGED's text (of the values stored now) as the reason; a read that
// fails ends the move too.  False either way.
template <class Basis>
bool basisHolds(mm::request::Responder& responder, int mediaAgent, ClientProperties& properties, const Basis& basis,
                mm::db::TurnStamp& readIn, const std::function<std::string(const Basis&)>& changed) {
  if (readIn.current()) return true;
  Basis stored;
  if (!readBasis(responder, mediaAgent, properties, stored)) return false;
  if (!(stored == basis)) {
    const std::string why = changed(stored);
    responder.log().error("%s", why.c_str());
    mm::db::stopRequest(why);
    return false;
  }
  readIn.stamp();
  return true;
}

// The request's audit record of TARGET written, when it tells of a change
// (more than the media agent's name), and the next one opened by the name:
// false, logged, when it could not be written.
bool writeAudit(mm::request::Responder& responder, const MoveTarget& target) {
  if (target.audit->params() <= 1) return true;
  if (target.audit->write() != 0) {
    responder.log().error("The audit record of MediaAgent [%d] could not be written. Abort catalog migration.",
                          target.mediaAgentId);
    return false;
  }
  target.audit->param(kParamMediaAgentName, target.name);
  return true;
}

// The move procedure, the new job's id into JOBID; false, logged, when it
// failed (what it did undone).
// DECISIONHOLDS is asked once the jobs are stopped (runCatalogMigration).
bool runMove(mm::request::Responder& responder, int mediaAgent, Indexing::IdxDirectoryConfiguration& config,
             long long& jobId, const std::function<bool()>& decisionHolds) {
  return mm::mediaagentcontrol::runCatalogMigration(responder.identity(), responder.log(), mediaAgent, config,
                                                    "Unable to suspend job %llu. Abort catalog migration.",
                                                    "Execution of CatalogMigration to perform a directory move failed.",
                                                    jobId, decisionHolds);
}

}  // namespace

bool moveIndexCache(mm::request::Responder& responder, const MoveTarget& target, const std::string& wanted) {
  ClientProperties properties(target.mediaAgentId);
  CacheMoveBasis basis;
  if (readFailed(responder, "index cache location", properties.getIdxCachePath(basis.location))) return false;
  if (basis.location == wanted) return true;  // exact: a change of letter case is a move
  if (!readBasis(responder, target.mediaAgentId, properties, basis)) return false;
  mm::db::TurnStamp readIn;
  readIn.stamp();
  Indexing::IdxDirectoryConfiguration config;
  config.setText(kNewLocation, wanted);
  config.setText(kOldLocation, basis.location);
  config.setText(kMediaAgentName, basis.name);
  config.setInt(kOperation, kMoveIndexCache);
  config.setText(kClientGuid, basis.clientGuid);
  config.setText(kConfigurationGuid, basis.configurationGuid);
  const auto decisionHolds = [&] {
    return basisHolds<CacheMoveBasis>(responder, target.mediaAgentId, properties, basis, readIn,
                                      [&](const CacheMoveBasis& stored) {
                                        return stored.location != basis.location
                                                   ? responder.text(kMsgLocationChanged, basis.name, basis.location,
                                                                    stored.location)
                                                   : responder.text(kMsgSettingsChanged, basis.name);
                                      });
  };
  long long jobId = -1;
  if (!writeAudit(responder, target) || !runMove(responder, target.mediaAgentId, config, jobId, decisionHolds))
    return false;
  target.jobIds->push_back(jobId);
  target.audit->param(kParamLocationMoved, basis.name, basis.location, wanted);
  return true;
}

bool changeLogsCache(mm::request::Responder& responder, const MoveTarget& target, bool wantedEnabled,
                     const std::string& wantedPath) {
  ClientProperties properties(target.mediaAgentId);
  LogsMoveBasis basis;
  if (readFailed(responder, "index logs cache status", properties.getIdxLogsCacheStatus(basis.enabled)) ||
      readFailed(responder, "index logs cache location", properties.getIdxLogsCachePath(basis.logsPath)) ||
      readFailed(responder, "index cache location", properties.getIdxCachePath(basis.indexPath)))
    return false;
  Indexing::IdxDirectoryConfiguration config;
  if (!basis.enabled && wantedEnabled) {
    config.setInt(kOperation, kLogsCacheOn);
    config.setText(kNewLocation, wantedPath);
    config.setText(kOldLocation, basis.indexPath);
  } else if (basis.enabled && wantedEnabled && basis.logsPath != wantedPath) {
    config.setInt(kOperation, kLogsCacheOn);
    config.setText(kNewLocation, wantedPath);
    config.setText(kOldLocation, basis.logsPath);
  } else if (basis.enabled && !wantedEnabled) {
    config.setInt(kOperation, kLogsCacheOff);
    config.setText(kNewLocation, basis.indexPath);
    config.setText(kOldLocation, wantedPath);
  } else {
    return true;
  }
  if (readFailed(responder, "client GUID", properties.getGuid(basis.clientGuid)) ||
      readName(responder, target.mediaAgentId, basis.name))
    return false;
  mm::db::TurnStamp readIn;
  readIn.stamp();
  config.setText(kMediaAgentName, basis.name);
  config.setText(kClientGuid, basis.clientGuid);
  const auto decisionHolds = [&] {
    return basisHolds<LogsMoveBasis>(responder, target.mediaAgentId, properties, basis, readIn,
                                     [&](const LogsMoveBasis&) { return responder.text(kMsgSettingsChanged, basis.name); });
  };
  long long jobId = -1;
  if (!writeAudit(responder, target) || !runMove(responder, target.mediaAgentId, config, jobId, decisionHolds))
    return false;
  // Switching the cache off at its own location runs the job unreported.
  if (basis.logsPath != wantedPath) {
    target.jobIds->push_back(jobId);
    target.audit->param(kParamLocationMoved, basis.name, basis.logsPath, wantedPath);
  }
  return true;
}

}  // namespace mm::mediaagentsettings
