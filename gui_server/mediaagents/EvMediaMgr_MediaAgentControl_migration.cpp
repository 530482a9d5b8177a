// Catalog migration, how a media agent of the new index configuration has
// its index cache directory moved (or its index logs cache moved or
// switched off): the jobs running on the media agent are suspended and
// marked not resumable, its index cache is switched off, and a catalog
// migration task carrying an index directory configuration is submitted to
// the task manager.  The task carries the media agent's name and GUIDs,
// read again after the jobs' stops as the configuration it moves is: a
// change meanwhile stops the request (its jobs woken again), so no task
// and no record of the move name a media agent that is no longer so
// stored.  The changes before the migration are in the
// client-property audit record of _retention.cpp, which is written with the
// request's record before the jobs are suspended: the suspension commits
// what the request wrote so far, never without its record.  The migration's
// own parameter (the directory moved) is added once its task was made, in
// the turn that stores the new directory, so a migration not submitted
// leaves no record of a move.
//
// The running jobs are read once, and each job's state again right before
// its stop (each stop lets other writers in): a job stopped or ended by
// another request meanwhile is neither stopped nor woken by this one.  A
// failed suspension resumes the jobs this request suspended.  A failed
// switch-off or submission would leave them suspended for good and the
// index cache off: what the request wrote since its last outside call (the
// switch, a task stored in part) is undone first, so the calls that resume
// the jobs commit none of it, then the failure is answered.  The media agent
// settings request runs its index directory moves through the same
// procedure (runCatalogMigration).
//
// The first job stop commits the access path as the index cache steps
// stored it (the new directory): right before the stops the request hands
// the frame its put-back (frame/RequestPutBacks.h), released once the task
// that moves the directory was made.  A migration that is not submitted
// (a job that could not be suspended, a stop, a task that could not be
// made) has its access path put back at the directory it had, with a record
// of the put-back, or, when it cannot be, a record and a reply naming the
// directory that stays.
//
// Job control is an outside call: each commits what the request wrote
// before it and lets other writers in.  The frame asks the request's
// rights again when it takes the write turn back (a right taken away
// meanwhile stops the request there, its stopped jobs woken again by the
// failure below); a caller whose move rests on stored values it read
// before the calls has them read again (decisionHolds).  No transaction of
// the request's own is open here.
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/clients/ClientProperties.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/db/RequestGrants.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/CatalogMigrationTask.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/jobs/MediaAgentJobs.h"
#include "platform/jobs/RunningJobs.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr unsigned long kMsgToolNotRun = 0x2300023f;
constexpr unsigned long kMsgPropertiesNotSet = 0x230003c0;
// "The index settings of MediaAgent [%s] that the move was decided on were
// changed by another request meanwhile."
constexpr unsigned long kMsgSettingsChanged = 0x230007c2;
// "A job running on the MediaAgent could not be suspended: %s" (the job
// manager's text)
constexpr unsigned long kMsgJobNotSuspended = 0x230007b7;
constexpr int kParamDirectoryMoved = 0x550004e3;  // name, previous, new
// The put-back's words (own texts): the media agent's index cache path (its
// name), put back at or staying at a directory.
constexpr unsigned long kMsgIndexCachePathOf = 0x230007f8;
constexpr unsigned long kMsgBackAt = 0x230007e4;
constexpr unsigned long kMsgStaysAt = 0x230007e6;
constexpr int kMediaAgentEntity = 11;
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

// True when a client property read of code CODE failed: neither read (0)
// nor missing (-1, the value then stays empty).
bool unreadable(int code) { return code != 0 && code != -1; }

// The columns of an index cache access path (its key aside) that the index
// cache steps may have written before a migration: its put-back restores
// each of them the request changed, so the row ends as it stood.
constexpr const char* kAccessPathColumns[] = {
    "IdxCacheId",  "ClientId",       "Path",           "Username",       "Password",
    "Enabled",     "SoftState",      "OfflineReason",  "Priority",       "LocalIndexTimeStamp",
    "ActualDaysIndexRetain",         "Flags",          "AgeingNoOfDays", "AgeingPercentDiskspace",
    "DiskFreeThresholdMB",           "DiskFreeWarningThreshholdMB",      "TotalCapacityMB",
    "FreeDiskSpaceMB", "DiskUsageMB", "DiskUsageLastChecked",            "StagingCachePath",
    "VolumeGUID"};
constexpr size_t kPathColumn = 2;

// The query of the columns above of one access path (?1).
std::string accessPathQuery() {
  std::string sql = "SELECT ";
  for (const char* column : kAccessPathColumns) sql += std::string(sql.size() > 7 ? ", " : "") + column;
  return sql + " FROM IdxAccessPath WHERE IdxAccessPathId = ?1";
}

// What a put-back of an access path writes back: each changed column's
// value before the request and the value the request wrote.
struct AccessPathBack {
  int64_t accessPathId = 0;
  std::vector<size_t> columns;  // indexes into kAccessPathColumns
  std::vector<mm::db::SqlValue> before;
  std::vector<mm::db::SqlValue> written;

  // Writes back each column that still holds what the request wrote (one
  // another writer changed since stays); an access path another writer
  // moved to another directory since is that writer's, and nothing of it
  // is written back.  0, or the error code with ERROR.
  int write(std::string& error) const {
    const mm::db::SqlResult now = mm::db::execSql(mm::db::DbFile::Main, accessPathQuery(), {accessPathId});
    if (!now.ok()) {
      error = now.error;
      return now.code;
    }
    if (now.rows.empty()) return 0;
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i] == kPathColumn && !(now.rows[0][kPathColumn] == written[i])) return 0;
    std::string set;
    std::vector<mm::db::SqlValue> values = {accessPathId};
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!(now.rows[0][columns[i]] == written[i])) continue;
      set += (set.empty() ? "" : ", ") + std::string(kAccessPathColumns[columns[i]]) + " = ?" +
             std::to_string(values.size() + 1);
      values.push_back(before[i]);
    }
    if (set.empty()) return 0;
    const mm::db::SqlResult put =
        mm::db::execSql(mm::db::DbFile::Main, "UPDATE IdxAccessPath SET " + set + " WHERE IdxAccessPathId = ?1", values);
    error = put.error;
    return put.code;
  }
};

// Hands the frame the put-back of access path ACCESSPATHID of the media
// agent CLIENTID (named MEDIAAGENTNAME), whose changes the request's next
// outside call keeps: each column the request changed since it was loaded
// (LOADED, its row then) goes back to that value.  An access path the
// request made or removed (the media agent moved to another index cache)
// is no such change: nothing is held for it.  Texts in the locale of
// RESPONDER's request.  False (logged) when the row cannot be read; BACK
// then holds nothing.
bool holdAccessPathPutBack(mm::request::Responder& responder, int clientId, int accessPathId,
                           const mm::db::SqlRow& loaded, const std::string& mediaAgentName,
                           mm::request::PutBack& back) {
  mm::db::SqlRow now;
  if (!accessPathRowAsStored(responder.log(), accessPathId, now)) return false;
  if (loaded.size() != std::size(kAccessPathColumns) || now.size() != loaded.size()) return true;
  AccessPathBack put;
  put.accessPathId = accessPathId;
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (loaded[i] == now[i]) continue;
    put.columns.push_back(i);
    put.before.push_back(loaded[i]);
    put.written.push_back(now[i]);
  }
  if (put.columns.empty()) return true;
  back = mm::request::holdPutBack(
      responder.identity(), {kMediaAgentEntity, clientId, responder.text(kMsgIndexCachePathOf, mediaAgentName)},
      responder.text(kMsgBackAt, mm::db::asText(loaded[kPathColumn])),
      responder.text(kMsgStaysAt, mm::db::asText(now[kPathColumn])),
      [put](std::string& error) { return put.write(error); });
  return true;
}

// Wakes the jobs in JOBS, in order, clearing their not-resumable mark.
void resume(KVJobCtrlGUIAPI& control, const std::vector<int64_t>& jobs) {
  for (int64_t job : jobs) control.ResetNonresumableFlagAndWakeup(job);
}

// Whether WHO may stop each of the jobs RUNNING found on MEDIAAGENT: a job
// carries media agent names, and a name that another client answers to as
// well (the media agent's host name another client's name, say) cannot
// tell on which of them the job runs, so WHO must manage every other
// client a job's names reach (or the storage configuration's right, which
// covers every job).  Asked before any job is stopped: a migration
// that may not stop every job stops none.  False, logged, with REFUSAL the
// first refusal, or empty when the clients could not be read (answered as
// the fetch of the jobs is).
bool mayStopJobs(const mm::request::Identity& who, int mediaAgent, const std::vector<long long>& running,
                 EvDebug& log, std::string& refusal) {
  std::set<long long> reached;
  for (long long job : running) {
    std::vector<long long> clients;
    std::string error;
    if (mm::jobs::clientsOfRunningJob(job, mediaAgent, clients, error) != 0) {
      log.error("The clients job [%lld] runs on could not be read: %s", job, error.c_str());
      log.error("%s", kFetchFailed);
      return false;
    }
    for (long long client : clients) {
      if (reached.insert(client).second) log.debug("Job [%lld] also answers to client [%lld].", job, client);
    }
  }
  if (reached.empty()) return true;
  // The storage configuration's right covers every job, as it covers the
  // job control of every other request.
  EvSecurityCheck check(who.sequence);
  const long domain = static_cast<long>(check.getLocalDomionId());
  if (check.canManageCentore(static_cast<unsigned long>(who.user), static_cast<unsigned long>(domain))) return true;
  for (long long client : reached) {
    if (const mm::request::Refusal refused = EvMediaMgr::mediaAgentManageRefusal(check, who, domain, client)) {
      refusal = refused.text();
      log.error("A job of the catalog migration also answers to client [%lld]: %s", client, refusal.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

bool accessPathRowAsStored(EvDebug& log, int accessPathId, mm::db::SqlRow& row) {
  const mm::db::SqlResult read = mm::db::execSql(mm::db::DbFile::Main, accessPathQuery(), {int64_t{accessPathId}});
  if (!read.ok()) {
    log.error("The access path [%d] of the MediaAgent could not be read: %s", accessPathId, read.error.c_str());
    return false;
  }
  row = read.rows.empty() ? mm::db::SqlRow{} : read.rows[0];
  return true;
}

bool runCatalogMigration(const mm::request::Identity& who, EvDebug& log, int mediaAgent,
                         Indexing::IdxDirectoryConfiguration& config, const char* suspendLog, const char* submitLog,
                         long long& jobId, const std::function<bool()>& decisionHolds, std::string* stopRefused) {
  std::vector<long long> running;
  if (!KVManageDBForJM::getRunningJobsForMa(mediaAgent, running)) {
    log.error("%s", kFetchFailed);
    return false;
  }
  if (std::string refusal; !mayStopJobs(who, mediaAgent, running, log, refusal)) {
    if (stopRefused != nullptr && !refusal.empty()) *stopRefused = refusal;
    return false;
  }
  char host[1024] = {};
  KVPlatformInfo().getCentorServerHostName(host, sizeof host);
  KVJobCtrlGUIAPI control;
  control.init(host);
  std::vector<int64_t>& suspended = *config.numbers(kSuspendedJobs);
  for (long long job : running) {
    // A request stopped at an earlier job's stop (a right withdrawn, the
    // database busy) stops no more jobs: it wakes those it stopped.
    if (!mm::db::rightsWithdrawn().empty()) {
      resume(control, suspended);
      return false;
    }
    // Each stop lets other writers in: a job another request stopped, or
    // that ended, since the list was read is neither stopped nor woken.
    const mm::db::SqlResult still = mm::db::execSql(
        mm::db::DbFile::Main, "SELECT 1 FROM JMJobInfo WHERE jobId = ?1 AND state NOT IN (?2, ?3) LIMIT 1",
        {int64_t{job}, int64_t{mm::jobs::kJobStateKilled}, int64_t{mm::jobs::kJobStateCompleted}});
    if (still.code == mm::db::kNoData) {
      log.debug("Job [%lld] is no longer running: not suspended for the catalog migration.", job);
      continue;
    }
    if (still.code != mm::db::kOk) {
      resume(control, suspended);
      log.error("The state of job [%lld] could not be read: %s", job, still.error.c_str());
      log.error(suspendLog, static_cast<unsigned long long>(job));
      return false;
    }
    if (control.stopAndSetNonResumeableFlag(job) != 1) {
      const std::string refusal = control.lastError();
      resume(control, suspended);
      log.error(suspendLog, static_cast<unsigned long long>(job));
      if (stopRefused != nullptr) *stopRefused = refusal;
      return false;
    }
    suspended.push_back(job);
  }
  if (decisionHolds && !decisionHolds()) {
    resume(control, suspended);
    return false;
  }

  ClientProperties properties(mediaAgent);
  std::string serialized;
  if (properties.setIdxCacheEnabled(0) != 0 || properties.setIdxDisabledReason(1) != 0 ||
      config.serialize(serialized) != 0 || CreateCatalogMigrationTaskForJob(mediaAgent, serialized, jobId) != 0) {
    // A request stopped meanwhile (platform/db/RequestGrants.h) submitted
    // nothing for that reason, which its answer tells.
    if (mm::db::rightsWithdrawn().empty()) log.error("%s", submitLog);
    // Nothing will resume these jobs or switch the cache on again: the
    // switch and any part of the task are undone before the jobs are woken.
    mm::request::undoToCommitPoint(log, "a catalog migration that was not submitted leaves its media agent as it was");
    resume(control, suspended);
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
  MigrationIdentity identity;
  if (!readMigrationIdentity(identity, true)) {
    return databaseFailed("The name or GUIDs of the media agent could not be read. Abort catalog migration.");
  }
  mm::db::TurnStamp identityIn;
  identityIn.stamp();
  Indexing::IdxDirectoryConfiguration config;
  config.setText(kNewDirectory, w.path.path);
  config.setText(kPreviousDirectory, w.loadedPath.path);
  config.setText(kMediaAgentName, identity.name);
  config.setInt(kOperationField, w.copyDirectory ? kCopy : w.reuse ? kReuse : kPathChanged);
  config.setText(kClientGuid, identity.clientGuid);
  config.setText(kConfigurationGuid, identity.configurationGuid);
  const std::string previous = w.loadedPath.path;
  const std::string next = w.path.path;
  // The jobs' stops let other writers in: the configuration the task is
  // built from, and the media agent's name and GUIDs it carries, are read
  // again before the index cache is switched off.
  const auto decisionHolds = [&] {
    return storedConfigurationHolds() && migrationIdentityHolds(identity, identityIn, true);
  };
  // The job stops keep the access path as stored: put back unless the
  // migration is submitted.
  mm::request::PutBack pathBack;
  if (!holdAccessPathPutBack(m_responder, m_state.mediaAgentClient.id, w.loadedPath.accessPathId, w.loadedRow,
                             identity.name, pathBack)) {
    return databaseFailed("The access path could not be read before the catalog migration. Abort catalog migration.");
  }
  if (submitMigration(config, audit, "Unable to suspend job %llu. Abort catalog migration.",
                      "Execution of CatalogMigration to perform a directory move failed.",
                      decisionHolds) == Step::End) {
    return Step::End;
  }
  pathBack.release();
  if (next != previous) {
    // The task moves the directory: a directory not stored would leave the
    // media agent's properties naming the old one, unseen.
    if (properties.setIdxCachePath(next) != 0) {
      m_responder.log().error("Failed to store the index cache directory [%s] of MA [%d]: %s", next.c_str(),
                              mediaAgent, properties.getErrorString());
      return fail(text(kMsgPropertiesNotSet));
    }
    // Recorded in the turn that stores it, once the task that moves it was
    // made: a migration not submitted leaves no record of a move.
    audit.param(kParamDirectoryMoved, identity.name, previous, next);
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
  } else if (unreadable(properties.getIdxCachePath(indexDirectory))) {
    return databaseFailed("The index cache directory of the media agent could not be read. Abort logs cache migration.");
  }
  if (s.logsCachePath == indexDirectory) return Step::Next;

  std::string current;
  bool on = false;
  if (unreadable(properties.getIdxLogsCachePath(current)) || unreadable(properties.getIdxLogsCacheStatus(on))) {
    return databaseFailed("The index logs cache of the media agent could not be read. Abort logs cache migration.");
  }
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
  MigrationIdentity identity;
  if (!readMigrationIdentity(identity, false)) {
    return databaseFailed("The name or GUID of the media agent could not be read. Abort logs cache migration.");
  }
  mm::db::TurnStamp identityIn;
  identityIn.stamp();
  config.setText(kMediaAgentName, identity.name);
  config.setText(kClientGuid, identity.clientGuid);
  // The jobs' stops let other writers in: the logs cache the task is built
  // from, and the media agent's name and GUID it carries, are read again
  // before the index cache is switched off.
  const auto logsCacheHolds = [&] {
    if (!migrationIdentityHolds(identity, identityIn, false)) return false;
    std::string storedPath;
    bool storedOn = false;
    if (unreadable(properties.getIdxLogsCachePath(storedPath)) ||
        unreadable(properties.getIdxLogsCacheStatus(storedOn))) {
      m_responder.log().error("The index logs cache of MediaAgent [%d] could not be read again.", s.mediaAgentId);
      return false;
    }
    if (storedPath == current && storedOn == on) return true;
    mm::db::stopRequest(text(kMsgSettingsChanged, identity.name));
    return false;
  };
  if (submitMigration(config, audit, "Unable to suspend job %llu. Abort logs cache migration.",
                      "Execution of CatalogMigration to perform a logs cache directory move failed.",
                      logsCacheHolds) == Step::End) {
    return Step::End;
  }
  // Recorded once the task that moves it was made.
  if (current != s.logsCachePath) audit.param(kParamDirectoryMoved, identity.name, current, s.logsCachePath);
  return Step::Next;
}

bool Request::readMigrationIdentity(MigrationIdentity& identity, bool configurationGuid) {
  ClientProperties properties(m_state.mediaAgentId);
  if (!clientNameAsStored() || unreadable(properties.getGuid(identity.clientGuid)) ||
      (configurationGuid && unreadable(properties.getIdxConfigurationGuid(identity.configurationGuid)))) {
    m_responder.log().error("The name or GUIDs of MediaAgent [%d] could not be read for its catalog migration.",
                            m_state.mediaAgentId);
    return false;
  }
  identity.name = m_state.clientRowName;
  return true;
}

bool Request::migrationIdentityHolds(const MigrationIdentity& identity, mm::db::TurnStamp& readIn,
                                     bool configurationGuid) {
  if (readIn.current()) return true;
  MigrationIdentity stored;
  if (!readMigrationIdentity(stored, configurationGuid)) return false;
  if (!(stored == identity)) {
    // The task would carry a name or GUID that is no longer the media
    // agent's.
    m_responder.log().error("The name or GUIDs of MediaAgent [%d] were changed by another request meanwhile.",
                            m_state.mediaAgentId);
    mm::db::stopRequest(text(kMsgSettingsChanged, identity.name));
    return false;
  }
  readIn.stamp();
  return true;
}

Step Request::submitMigration(Indexing::IdxDirectoryConfiguration& config, mm::request::AuditRecord& audit,
                              const char* suspendLog, const char* submitLog,
                              const std::function<bool()>& decisionHolds) {
  if ((audit.params() > 0 && audit.write() != 0) || !writeAuditSoFar()) {
    return databaseFailed("The audit records of the catalog migration could not be written.");
  }
  long long jobId = -1;
  std::string stopRefused;
  if (!runCatalogMigration(who(), m_responder.log(), m_state.mediaAgentId, config, suspendLog, submitLog, jobId,
                           decisionHolds, &stopRefused)) {
    // The job manager's refusal to stop a job is answered with its own
    // text: no directory tool was run.
    if (!stopRefused.empty()) return answer(m_state.operationCode, kNotValidated, text(kMsgJobNotSuspended, stopRefused));
    return answer(m_state.operationCode, kNotValidated, text(kMsgToolNotRun));
  }
  return Step::Next;
}

}  // namespace mm::mediaagentcontrol
