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
// first, and a move made opens the next record with its parameter.  A job that cannot be stopped has the jobs stopped before
// it woken again, in order, and nothing is marked.  When the job cannot be
// made, nothing would ever resume the stopped jobs or switch the cache on
// again: what the request wrote since its last outside call (the marks, a
// job made in part) is undone, then the jobs are woken again.  A stored
// location or GUID that cannot be read fails the move before anything is
// stopped.
#include <string>
#include <vector>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentSettings.h"
#include "platform/clients/ClientProperties.h"
#include "platform/msg/MessageClasses.h"

namespace mm::mediaagentsettings {
namespace {

constexpr int kParamLocationMoved = 0x550004e3;  // name, old location, new location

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

// A client property read: 0 with its value, -1 when the media agent has no
// such property (the value then stays empty).  Anything else is a read
// that failed, and a move described from it could name the wrong location:
// the move fails instead.
bool readFailed(mm::request::Responder& responder, const char* what, int code) {
  if (code == 0 || code == -1) return false;
  responder.log().error("Unable to read the %s of the MediaAgent [%d]. Abort catalog migration.", what, code);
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
bool runMove(mm::request::Responder& responder, int mediaAgent, Indexing::IdxDirectoryConfiguration& config,
             long long& jobId) {
  return mm::mediaagentcontrol::runCatalogMigration(responder.log(), mediaAgent, config,
                                                    "Unable to suspend job %llu. Abort catalog migration.",
                                                    "Execution of CatalogMigration to perform a directory move failed.",
                                                    jobId);
}

}  // namespace

bool moveIndexCache(mm::request::Responder& responder, const MoveTarget& target, const std::string& wanted) {
  ClientProperties properties(target.mediaAgentId);
  std::string current;
  if (readFailed(responder, "index cache location", properties.getIdxCachePath(current))) return false;
  if (current == wanted) return true;  // exact: a change of letter case is a move
  std::string clientGuid, configurationGuid;
  if (readFailed(responder, "client GUID", properties.getGuid(clientGuid)) ||
      readFailed(responder, "index configuration GUID", properties.getIdxConfigurationGuid(configurationGuid)))
    return false;
  Indexing::IdxDirectoryConfiguration config;
  config.setText(kNewLocation, wanted);
  config.setText(kOldLocation, current);
  config.setText(kMediaAgentName, target.name);
  config.setInt(kOperation, kMoveIndexCache);
  config.setText(kClientGuid, clientGuid);
  config.setText(kConfigurationGuid, configurationGuid);
  long long jobId = -1;
  if (!writeAudit(responder, target) || !runMove(responder, target.mediaAgentId, config, jobId)) return false;
  target.jobIds->push_back(jobId);
  target.audit->param(kParamLocationMoved, target.name, current, wanted);
  return true;
}

bool changeLogsCache(mm::request::Responder& responder, const MoveTarget& target, bool wantedEnabled,
                     const std::string& wantedPath) {
  ClientProperties properties(target.mediaAgentId);
  bool enabled = false;
  std::string logsPath, indexPath;
  if (readFailed(responder, "index logs cache status", properties.getIdxLogsCacheStatus(enabled)) ||
      readFailed(responder, "index logs cache location", properties.getIdxLogsCachePath(logsPath)) ||
      readFailed(responder, "index cache location", properties.getIdxCachePath(indexPath)))
    return false;
  Indexing::IdxDirectoryConfiguration config;
  if (!enabled && wantedEnabled) {
    config.setInt(kOperation, kLogsCacheOn);
    config.setText(kNewLocation, wantedPath);
    config.setText(kOldLocation, indexPath);
  } else if (enabled && wantedEnabled && logsPath != wantedPath) {
    config.setInt(kOperation, kLogsCacheOn);
    config.setText(kNewLocation, wantedPath);
    config.setText(kOldLocation, logsPath);
  } else if (enabled && !wantedEnabled) {
    config.setInt(kOperation, kLogsCacheOff);
    config.setText(kNewLocation, indexPath);
    config.setText(kOldLocation, wantedPath);
  } else {
    return true;
  }
  std::string clientGuid;
  if (readFailed(responder, "client GUID", properties.getGuid(clientGuid))) return false;
  config.setText(kMediaAgentName, target.name);
  config.setText(kClientGuid, clientGuid);
  long long jobId = -1;
  if (!writeAudit(responder, target) || !runMove(responder, target.mediaAgentId, config, jobId)) return false;
  // Switching the cache off at its own location runs the job unreported.
  if (logsPath != wantedPath) {
    target.jobIds->push_back(jobId);
    target.audit->param(kParamLocationMoved, target.name, logsPath, wantedPath);
  }
  return true;
}

}  // namespace mm::mediaagentsettings
