// Catalog migration, how a media agent of the new index configuration has
// its index cache directory moved (or its index logs cache moved or
// switched off): the jobs running on the media agent are suspended and
// marked not resumable, its index cache is switched off, and a catalog
// migration task carrying an index directory configuration is submitted to
// the task manager.  The changes are added to the client-property audit
// record of _retention.cpp.
//
// A failed suspension resumes the jobs this request suspended.  A failed
// submission would leave them suspended for good and the index cache off:
// the jobs are resumed and the enabled switch and disabled reason read
// before are put back, then the failure is answered.  The media agent
// settings request runs its index directory moves through the same
// procedure (runCatalogMigration).
//
// Job control and the task manager are outside calls; no transaction is
// open here.
#include <string>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "platform/clients/ClientProperties.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/CatalogMigrationTask.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/msg/MessageClasses.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kMsgToolNotRun = 0x2300023f;
constexpr unsigned long kMsgPropertiesNotSet = 0x230003c0;
constexpr int kParamDirectoryMoved = 0x550004e3;  // name, previous, new
constexpr char kFetchFailed[] = "Unable to fetch list of affected jobs. Abort catalog migration.";

// The fields of the index directory configuration.
enum Field : int {
  kNewDirectory = 1,
  kPreviousDirectory = 2,
  kMediaAgentName = 3,
  kClientGuid = 4,
  kConfigurationGuid = 5,
  kOperationField = 6,
  kSuspendedJobs = 10,
};
enum Operation : int { kCopy = 0, kReuse = 2, kPathChanged = 3, kLogsCacheOn = 4, kLogsCacheOff = 5 };

// Wakes the jobs in JOBS, in order, clearing their not-resumable mark.
void resume(KVJobCtrlGUIAPI& control, const std::vector<int64_t>& jobs) {
  for (int64_t job : jobs) control.ResetNonresumableFlagAndWakeup(job);
}

}  // namespace

bool runCatalogMigration(EvDebug& log, int mediaAgent, Indexing::IdxDirectoryConfiguration& config,
                         const char* suspendLog, const char* submitLog, long long& jobId) {
  std::vector<long long> running;
  if (!KVManageDBForJM::getRunningJobsForMa(mediaAgent, running)) {
    log.error("%s", kFetchFailed);
    return false;
  }
  char host[1024] = {};
  KVPlatformInfo().getCentorServerHostName(host, sizeof host);
  KVJobCtrlGUIAPI control;
  control.init(host);
  std::vector<int64_t>& suspended = *config.numbers(kSuspendedJobs);
  for (long long job : running) {
    if (control.stopAndSetNonResumeableFlag(job) != 1) {
      resume(control, suspended);
      log.error(suspendLog, static_cast<unsigned long long>(job));
      return false;
    }
    suspended.push_back(job);
  }

  ClientProperties properties(mediaAgent);
  int enabled = 0;
  int reason = 0;
  const bool enabledRead = properties.getIdxCacheEnabled(enabled) == 0;
  const bool reasonRead = properties.getIdxDisabledReason(reason) == 0;
  properties.setIdxCacheEnabled(0);
  properties.setIdxDisabledReason(1);

  std::string serialized;
  const int code = config.serialize(serialized);
  if (code != 0 || CreateCatalogMigrationTaskForJob(mediaAgent, serialized, jobId) != 0) {
    log.error("%s", submitLog);
    // Nothing will resume these jobs or switch the cache on again.
    resume(control, suspended);
    if (enabledRead) properties.setIdxCacheEnabled(enabled);
    if (reasonRead) properties.setIdxDisabledReason(reason);
    return false;
  }
  log.debug("CatalogMigration job launched with id [%lld]", jobId);
  return true;
}

Step Request::migrateDirectories(mm::request::AuditRecord& audit) {
  const IndexCacheWork& w = m_index;
  if (!w.loaded || !(w.copyDirectory || w.reuse || w.pathChanged)) return Step::Next;
  const int mediaAgent = m_state.mediaAgentId;
  ClientProperties properties(mediaAgent);
  std::string clientGuid, configurationGuid;
  properties.getGuid(clientGuid);
  properties.getIdxConfigurationGuid(configurationGuid);
  Indexing::IdxDirectoryConfiguration config;
  config.setText(kNewDirectory, w.path.path);
  config.setText(kPreviousDirectory, w.loadedPath.path);
  config.setText(kMediaAgentName, m_state.clientRowName);
  config.setInt(kOperationField, w.copyDirectory ? kCopy : w.reuse ? kReuse : kPathChanged);
  config.setText(kClientGuid, clientGuid);
  config.setText(kConfigurationGuid, configurationGuid);
  if (submitMigration(config, "Unable to suspend job %llu. Abort catalog migration.",
                      "Execution of CatalogMigration to perform a directory move failed.") == Step::End) {
    return Step::End;
  }
  const std::string previous = w.loadedPath.path;
  const std::string next = w.path.path;
  if (next != previous) {
    // The task moves the directory: a directory not stored would leave the
    // media agent's properties naming the old one, unseen.
    if (properties.setIdxCachePath(next) != 0) {
      m_responder.log().error("Failed to store the index cache directory [%s] of MA [%d]: %s", next.c_str(),
                              mediaAgent, properties.getErrorString());
      return fail(text(kMsgPropertiesNotSet));
    }
    audit.param(kParamDirectoryMoved, m_state.clientRowName, previous, next);
  }
  return Step::Next;
}

Step Request::migrateLogsCache(mm::request::AuditRecord& audit) {
  const RequestState& s = m_state;
  if (!s.given(kLogsCachePath) || !s.given(kLogsCache)) return Step::Next;
  ClientProperties properties(s.mediaAgentId);
  // Without a loaded configuration the media agent's current index cache
  // directory stands for the edited one.
  std::string indexDirectory;
  if (m_index.loaded) {
    indexDirectory = m_index.path.path;
  } else {
    properties.getIdxCachePath(indexDirectory);
  }
  if (s.logsCachePath == indexDirectory) return Step::Next;

  std::string current;
  bool on = false;
  properties.getIdxLogsCachePath(current);
  properties.getIdxLogsCacheStatus(on);
  Indexing::IdxDirectoryConfiguration config;
  if (!on && s.logsCache != 0) {
    config.setInt(kOperationField, kLogsCacheOn);
    config.setText(kNewDirectory, s.logsCachePath);
    config.setText(kPreviousDirectory, indexDirectory);
  } else if (on && s.logsCache != 0 && s.logsCachePath != current) {
    config.setInt(kOperationField, kLogsCacheOn);
    config.setText(kNewDirectory, s.logsCachePath);
    config.setText(kPreviousDirectory, current);
  } else if (on && s.logsCache == 0) {
    config.setInt(kOperationField, kLogsCacheOff);
    config.setText(kNewDirectory, indexDirectory);
    config.setText(kPreviousDirectory, current);
  } else {
    return Step::Next;
  }
  std::string clientGuid;
  properties.getGuid(clientGuid);
  config.setText(kMediaAgentName, s.clientRowName);
  config.setText(kClientGuid, clientGuid);
  if (submitMigration(config, "Unable to suspend job %llu. Abort logs cache migration.",
                      "Execution of CatalogMigration to perform a logs cache directory move failed.") == Step::End) {
    return Step::End;
  }
  if (current != s.logsCachePath) audit.param(kParamDirectoryMoved, s.clientRowName, current, s.logsCachePath);
  return Step::Next;
}

Step Request::submitMigration(Indexing::IdxDirectoryConfiguration& config, const char* suspendLog,
                              const char* submitLog) {
  long long jobId = -1;
  if (!runCatalogMigration(m_responder.log(), m_state.mediaAgentId, config, suspendLog, submitLog, jobId))
    return answer(m_state.operationCode, kNotValidated, text(kMsgToolNotRun));
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol
