// What the files of the media agent control request share: the element
// types, the request state the walk records, and the request object whose
// members the walk, the element actions and the operations are.  Other
// areas use only addCredentials and runCatalogMigration.
//
//   EvMediaMgr_MediaAgentControl.cpp             set-up, walk, operation codes, device operations,
//                                                end of the request, the rights at the point of change
//   EvMediaMgr_MediaAgentControl_elements.cpp    what each element records, and the elements that
//                                                check access or open credentials when met
//   EvMediaMgr_MediaAgentControl_actions.cpp     elements that change a setting when met
//   EvMediaMgr_MediaAgentControl_properties.cpp  set properties: attributes, data loss prevention,
//                                                description, staging cache path, reservations,
//                                                data interface
//   EvMediaMgr_MediaAgentControl_renames.cpp     the two client rename groups
//   EvMediaMgr_MediaAgentControl_document.cpp    the client property document and its registry keys
//   EvMediaMgr_MediaAgentControl_profile.cpp     the index cache profile step of operations 156, 162
//   EvMediaMgr_MediaAgentControl_online.cpp      online state and network retry settings
//   EvMediaMgr_MediaAgentControl_indexcache.cpp  index cache selection, path change, database update,
//                                                the directory tool runs of an older media agent
//   EvMediaMgr_MediaAgentControl_retention.cpp   retention, cleanup and free-space thresholds, and
//                                                the client properties of a new-configuration agent
//   EvMediaMgr_MediaAgentControl_migration.cpp   catalog migration of the index directories
//
// An operation element runs its operation on everything recorded before
// it; what comes after it is recorded for a later operation element.  The
// settings applied after every operation run in afterOperation(), in this
// order: online state, index cache selection and path, retention and
// thresholds, then either client properties and catalog migration (a media
// agent of the new index configuration) or the directory tool runs (an
// older one), last the network retry settings.  Operations 156 and 162 run
// their profile step (profileOperation) first.
//
// Every value starts at zero, empty or false; an element's value is
// replaced by each occurrence unless its type appends (8153, 9002).
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/SqlValue.h"
#include "platform/db/TurnStamp.h"
#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::effects {
class Command;
}
namespace Indexing {
class IdxDirectoryConfiguration;
}

namespace mm::mediaagentcontrol {

inline constexpr char kTag[] = "EvMediaMgr::onMsgMediaAgentControl";
// The key under which a failure's reply says what stays of an index cache
// profile set (frame/RequestPutBacks.h, sayWhatStaysOnFailure).
inline constexpr char kProfileStaysKey[] = "index cache profile";

enum Element : unsigned int {
  kRowEnd = 2052,
  kMediaAgentClient = 2055,   // {32-bit client id; client name}
  kDataInterface = 2374,      // {32-bit, unused; interface name}
  kOperation = 4001,
  kDomain = 4106,
  kMediaAgentId = 4107,
  kLibraryId = 4108,
  kPatchCachePath = 7164,
  kPatchCacheFlag = 7168,
  kOnline = 7460,
  kRemoteRenameName = 7915,   // rename records: {32-bit client id; name}
  kRemoteRenameHost = 7916,
  kRemoteRenameCentor = 7917,
  kRenameName = 7918,
  kRenameHost = 7919,
  kRenameCentor = 7920,
  kIndexCachePath = 8034,
  kUpdateCacheAgent = 8059,
  kAttributes = 8147,
  kScanInterval = 8148,
  kDescription = 8153,
  kRetentionDays = 8359,
  kCleanupPercent = 8360,
  kShareUser = 8445,
  kSharePassword = 8446,
  kIndexCacheServer = 8447,
  kPropertyXml = 9002,
  kIndexCache = 9097,          // {32-bit index cache id; name}
  kCopyOptions = 9101,
  kAccessPathStatus = 9107,    // two 32-bit words
  kMaxReservations = 9155,
  kFreeSpaceThreshold = 9156,
  kFreeSpaceWarning = 9161,
  kIgnored9427 = 9427,
  kAccessPathFlags = 9432,
  kStagingCachePath = 9495,    // {32-bit switch; path}
  kMaintenance = 9775,         // two 32-bit values
  kLogsCachePath = 9846,
  kLogsCache = 9847,
  kNetworkRetry = 15915,       // three 32-bit values
  kIgnored16701 = 16701,
};

// The operation reply statuses of this request.
enum Status : unsigned long {
  kFailed = 0,
  kSucceeded = 1,
  kSucceededWithText = 6,
  kNotValidated = 8,
  kIndexCacheAtTarget = 10,   // a question: use the index cache found at the target?
  kCopyPermission = 11,       // a question: may the indices be copied?
  kRemoteRenameFailed = 14,
  kNetworkRetryFailed = 14,
};

// The operation id that answers a client row that cannot be read.
inline constexpr unsigned long kClientRowOperationId = 9104;

// How a step ends: the walk goes on, or the request is over (answered or
// refused): no later element is walked and no final reply is sent.
enum class Step { Next, End };

// A client id and a name, as several elements carry them.
struct IdName {
  int id = 0;
  std::string name;
};

// What the walk recorded so far.
struct RequestState {
  unsigned int operationCode = 0;
  int domainId = 0;
  int mediaAgentId = 0;  // the media agent's client id
  int libraryId = 0;
  // The result of the last access check made while walking, and whether it
  // failed because the rights could not be read (nothing decided).
  bool lastCheck = false;
  bool lastCheckUnread = false;
  long long mediaAgentOsId = 0;
  // The media agent's operating system could not be read (a database
  // failure, or an id that names no operating system): nothing that
  // depends on it runs (the directory tool, the registry keys).
  bool mediaAgentOsUnread = false;
  IdName mediaAgentClient;          // 2055
  std::string hostName;             // the media agent's network host name (set properties)
  std::string clientRowHostName;    // of the media agent's client row, read at the operation
  std::string clientRowName;
  int clientRowReleaseId = 0;
  // The turn the client row's name was read in (clientNameAsStored).
  mm::db::TurnStamp clientRowNameIn;

  std::set<unsigned int> seen;      // the types of the elements met
  std::string dataInterface;        // 2374
  unsigned int attributes = 0;      // 8147
  unsigned int scanInterval = 0;    // 8148, seconds
  std::string description;          // every 8153, joined
  std::string propertyDocument;     // every 9002, joined
  IdName renames[3];                // records 1 to 3: name, host name, Centor host name
  unsigned int maxReservations = 0; // 9155
  int stagingSwitch = 0;            // 9495
  std::string stagingPath;

  // Recorded for the index cache steps.
  unsigned int online = 0;          // 7460
  std::string indexCachePath;       // 8034, one trailing '/' removed
  int retentionDays = 0;            // 8359
  int cleanupPercent = 0;           // 8360
  std::string shareUser;            // 8445, opened
  std::string sharePassword;        // 8446, the form prepared for storage
  unsigned int indexCacheServer = 0;  // 8447
  IdName indexCache;                // 9097
  int copyOptions = 0;              // 9101
  bool accessPathStatus = false;    // 9107: its second word is not 0
  int freeSpaceThreshold = 0;       // 9156, MB
  int freeSpaceWarning = 0;         // 9161, MB
  unsigned int accessPathFlags = 0; // 9432
  std::string logsCachePath;        // 9846
  int logsCache = 0;                // 9847
  int networkRetry[3] = {};         // 15915: switch, frequency, count
  bool networkRetryAllZero = false;

  // Set by the index cache steps: the index cache directory was copied on
  // an older media agent (the copy returned 0); the final reply then tells
  // the previous and the new path.
  bool indexDirectoryCopied = false;
  std::string previousIndexCachePath;
  std::string newIndexCachePath;

  bool given(unsigned int type) const { return seen.count(type) != 0; }
};

// The media agent's name and GUIDs that a catalog migration's task carries
// and its record names.
struct MigrationIdentity {
  std::string name;
  std::string clientGuid;
  std::string configurationGuid;
  bool operator==(const MigrationIdentity&) const = default;
};

// The media agent's index configuration and the working flags of the index
// cache steps.  Loaded once per request; with several operation elements the
// flags keep their values from the earlier run.
struct IndexCacheWork {
  bool loaded = false;
  // The turn the configuration was loaded (or found unchanged) in: a tool
  // run since let other writers in (configurationAsLoaded).
  mm::db::TurnStamp loadedIn;
  // As loaded, and the copies the steps edit.
  MMIndexPoolInfo loadedPool, pool;
  MMIndexCacheInfo loadedCache, cache;
  MMIndexAccessInfo loadedPath, path;
  // The pool and cache the edited copies were taken from, as read (the
  // loaded ones, or a profile's the media agent moves to): a value of the
  // edited copy that differs is a change of that cache or pool.
  MMIndexPoolInfo readPool;
  MMIndexCacheInfo readCache;
  // The access path's row as stored when loaded: what a catalog migration
  // that is not submitted puts back (accessPathRowAsStored).
  mm::db::SqlRow loadedRow;
  // Every access path of the loaded cache, with its client's name.
  std::vector<MMExtendedIndexAccessInfo> cachePaths;
  // The configuration as the request's database update left it stored (and,
  // for a media agent of the new index configuration, its index cache
  // directory property), read in the turn that wrote it: what the directory
  // tool's copy and the catalog migration act on after calls that let
  // other writers in (storedConfigurationHolds).
  bool stored = false;
  mm::db::TurnStamp storedIn;
  MMIndexPoolInfo storedPool;
  MMIndexCacheInfo storedCache;
  MMIndexAccessInfo storedPath;
  std::string storedDirectory;

  bool pathGiven = false;       // 8034 received and different from the edited directory
  bool cacheChanged = false;
  bool targetEmpty = false;     // no index cache at the target
  bool pathChanged = false;     // the access path is to be rewritten
  bool reuse = false;           // the target already holds this index cache
  bool copyIndices = true;
  bool copyDirectory = false;
  bool databaseUpdate = false;
  int foundCacheId = 0;
  int copyOptions = 0;          // the request's options, with those the steps add
};


// Appends the share credentials to a directory tool command when USER is
// not empty: USEROPTION and the user name as words, PASSWORDOPTION with the
// password (the prepared form) as the command's secret input, which travels
// after the words and is masked wherever it is shown.
void addCredentials(mm::effects::Command& command, const char* userOption, const char* passwordOption,
                    const std::string& user, const std::string& password);

// The stored row of access path ACCESSPATHID (the columns a catalog
// migration's put-back restores), read in the calling thread's turn into
// ROW; empty when it has none.  False, logged under LOG, when it cannot be
// read.
bool accessPathRowAsStored(EvDebug& log, int accessPathId, mm::db::SqlRow& row);

// The catalog migration of MEDIAAGENT's index directories that CONFIG
// describes (_migration.cpp), also run by the media agent settings
// request: the jobs running on the media agent stopped and marked not
// resumable (their ids into CONFIG's field 10), its index cache switched
// off, and the migration task submitted (its job into JOBID).  A job that
// cannot be stopped has those stopped before it woken again, in order; a
// task that cannot be submitted has every stopped job woken again and the
// index cache's switch and disabled reason read before put back.  True
// when the task was submitted; false after one error line: the fetch's,
// SUSPENDLOG (a format of the job id) or SUBMITLOG.  DECISIONHOLDS, when
// given, is asked after the jobs were stopped (outside calls, which let
// other writers in) and before the index cache is switched off: it reads
// again, in the turn that switches it off, what the caller decided the
// move on, and answers false when another writer changed it (having
// stopped the request, mm::db::stopRequest) or it could not be read
// (logged): the stopped jobs are woken again and the migration ends,
// false, with nothing more logged.  A request stopped meanwhile because a
// right it was granted was taken away (platform/db/RequestGrants.h) ends
// the same way at its switch-off.  STOPREFUSED, when given, receives the
// job manager's text when a job could not be stopped, or the refusal when
// WHO may not stop one (left as it is on every other way).  A job is found
// by the media agent's name and host name; a name another client answers
// to as well reaches that client's jobs too, so before any job is stopped
// WHO is asked the manage right on every other client a found job's names
// reach (EvMediaMgr::mediaAgentManageRefusal), unless WHO may manage the
// storage configuration: one refused, no job is stopped and nothing is
// changed.
// REQUIRES: no transaction open on the thread (outside calls).
bool runCatalogMigration(const mm::request::Identity& who, EvDebug& log, int mediaAgent,
                         Indexing::IdxDirectoryConfiguration& config, const char* suspendLog, const char* submitLog,
                         long long& jobId, const std::function<bool()>& decisionHolds = nullptr,
                         std::string* stopRefused = nullptr);

struct RenameGroup;  // the elements and failure form of a rename group (_renames.cpp)

// The staging cache setting of the media agent's regular index access path
// as the staging cache step found it (_properties.cpp).
struct StagingBefore {
  int accessPathId = 0;
  bool inUse = false;  // bit 0x1 of the access path's flags
  std::string path;
  std::string indexPath;  // the access path's own path, which names it in a reply
};

class Request {
 public:
  Request(EvMediaMgr& mgr, MessageInfo* info);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Walks the request and answers it; the handler's result.
  bool run();
  const RequestState& state() const { return m_state; }

 private:
  // ---- The walk (_elements.cpp) ----
  // Records ELEMENT of TYPE and runs what it does when met.
  Step element(unsigned int type, const mm::request::ElementView& element);
  Step mediaAgentIdElement(const mm::request::ElementView& element);
  Step libraryIdElement(const mm::request::ElementView& element);
  void onlineElement(const mm::request::ElementView& element);
  Step indexCachePathElement(const mm::request::ElementView& element);
  void shareCredential(unsigned int type, const mm::request::ElementView& element);

  // ---- Elements that change a setting when met (_actions.cpp) ----
  Step patchCachePath(const mm::request::ElementView& element);
  Step patchCacheFlag(const mm::request::ElementView& element);
  Step updateCacheAgent(const mm::request::ElementView& element);
  Step maintenance(const mm::request::ElementView& element);

  // ---- Operations (this file and the files of the same prefix) ----
  Step operationElement(const mm::request::ElementView& element);
  // The operations that run the settings after the operation, in order.
  Step propertiesOperation();
  Step renameOperation();
  Step detectDevices();
  Step scanDevices();
  // The index cache profile step of operations 156 and 162 (_profile.cpp),
  // and the settings applied after every operation (see the file head).
  Step profileOperation();
  Step afterOperation();

  // Online state and network retry settings (_online.cpp).
  Step setOnlineState();
  Step setNetworkRetry();

  // Index cache selection and path change (_indexcache.cpp).
  Step indexCacheSteps();
  // Loads the index configuration once: Next, or End with no reply (the
  // call's result false).
  Step loadIndexConfiguration();
  Step selectIndexCache();
  Step changeIndexCachePath();
  Step findCacheAtTarget();
  Step prepareChange();
  // After a tool run or job call (each commits the request's work and lets
  // other writers in): the media agent's configuration read again, Next when
  // it is still the one loaded, else End with the failure answered.
  Step configurationAsLoaded();
  // Right after the database update: the configuration as stored now read
  // into the work and stamped.  Next, or End answered (a read that failed).
  Step noteConfigurationStored();
  // After a call that let other writers in: the configuration read again,
  // true when it is still as the update stored it (also when nothing was
  // stored, or no turn ended since).  False when it could not be read
  // (logged), or when another writer changed it: the request is then
  // stopped (mm::db::stopRequest) with the location stored now, or the
  // configuration, as the reason.  Answers nothing.
  bool storedConfigurationHolds();
  // storedConfigurationHolds answered: Next, or End with the failure (the
  // frame answers a stopped request with its reason).
  Step configurationAsStored();
  Step changeDatabase();
  Step updateDatabase();
  Step tellOlderMediaAgent();
  // Whether jobs use the media agent's index cache: Next with RUNNING set,
  // or End (answered, or abandoned when the catalog server cannot be read).
  Step indexCacheJobs(bool& running);
  // The path change step of element 8034, the credentials and the sharing
  // switch of element 8447.
  Step shareOrUnshare();
  // Runs the directory tool on the client of element 2055, admitted first
  // (admitForOperation): Next with RESULT its result, -1 when it did not
  // run (also when the media agent's operating system could not be read,
  // or the request's record so far could not be written); End when the
  // client was refused (answered).
  Step moveDir(const mm::effects::Command& command, int& result);
  // Asks the directory tool on the client of element 2055, admitted first,
  // to rewrite its index cache location after its profile changed: the
  // call only informs, so its result is not looked at (a media agent whose
  // operating system could not be read is logged and not asked).  Before
  // the call the profile set so far is kept with the request's record so
  // far (a named commit point), and every later failure reply, the frame's
  // answer of a throw included, says STAYS.  End, answered, when the client
  // was refused, the record could not be written or the commit failed: the
  // call is then not made.
  Step overwriteIndexCacheLocation(const std::string& stays);
  // The entities the index cache steps change, admitted where a change is
  // made: the media agent of element 4107 and the client of 2055 (where
  // the directory tool runs, and whose name the path change records).
  Step admitIndexChange();
  // A change of an index cache or pool is a change for every media agent
  // whose access path is on it: each is admitted as the request's own media
  // agent is (admitForOperation), those on the cache CACHEID, or on any
  // cache of the pool POOLID.  Next, or End answered (a refusal, or access
  // paths that could not be read).
  Step admitCacheSharers(int cacheId);
  Step admitPoolSharers(int poolId);
  // The default index configuration made for a media agent that had none,
  // recorded with the request's changes: an outside call after it commits
  // it (loadIndexConfiguration then has a later failure's reply say it
  // stays).  Next, or End answered (the record could not be written).
  Step recordConfigurationMade();

  // Retention, cleanup and thresholds (_retention.cpp).
  Step editRetention();
  // The database steps: Next with CODE (non-zero: the update failed), or
  // End answered.
  Step storeRetention(int& code);
  Step clientPropertySettings();

  // The media agent's name (clientRowName) as stored now: read again when a
  // turn ended since it was read, since another writer may have renamed it
  // meanwhile; what the request records or hands on after that names it as
  // stored.  False, logged, when it cannot be read.
  bool clientNameAsStored();

  // Catalog migration (_migration.cpp).
  // The media agent's name and GUID, and with CONFIGURATIONGUID its index
  // configuration's GUID, as stored now (the name through
  // clientNameAsStored), into IDENTITY.  False, logged, when one cannot be
  // read.
  bool readMigrationIdentity(MigrationIdentity& identity, bool configurationGuid);
  // After the jobs' stops: IDENTITY, read in the turn READIN stamped, read
  // again once that turn ended.  True when it is still what is stored;
  // false when it cannot be read (logged) or another writer changed it
  // (the request is then stopped, mm::db::stopRequest).
  bool migrationIdentityHolds(const MigrationIdentity& identity, mm::db::TurnStamp& readIn, bool configurationGuid);
  Step migrateDirectories(mm::request::AuditRecord& audit);
  Step migrateLogsCache(mm::request::AuditRecord& audit);
  // Writes AUDIT (the changes before the migration) and the request's
  // audit record, then suspends the media agent's jobs into CONFIG's field
  // 10, asks DECISIONHOLDS (runCatalogMigration), switches its index cache
  // off and submits the task; End answered on a failure (what was written
  // since the last call undone, records too; a job the job manager would
  // not stop answered with its text).  The migration's own parameter is
  // added by the caller once the task was made.
  Step submitMigration(Indexing::IdxDirectoryConfiguration& config, mm::request::AuditRecord& audit,
                       const char* suspendLog, const char* submitLog, const std::function<bool()>& decisionHolds);

  // The end of the call without a reply: false.  The request's changes
  // since its last commit are undone.  A request that kept part of its work
  // at an outside call's commit (a put-back held, or work kept by design)
  // answers the failure instead, so that the reply names what stays.
  Step abandon();

  // Set properties (_properties.cpp).
  Step setProperties();
  Step setAttributes();
  Step setDataLossPrevention(unsigned int attributes);
  Step setDescription();
  Step setStagingCachePath();
  Step notifyMountService(const StagingBefore& before);
  // A failure of the staging cache step or of its notice, answered with
  // STATUS and REPLY: the directory tool's run commits the flags, the
  // notice's attach the path too, so what the request did since its last
  // commit is undone first and the access path read again; when its setting
  // is no longer BEFORE, the answer says what was stored, what was not, and
  // that the mount service was not told.
  Step stagingFailed(const StagingBefore& before, unsigned long status, std::string reply);
  // After an outside call of the staging cache step: when its commit kept
  // a setting other than BEFORE (INUSE with PATH), every later failure
  // reply of the request says what is stored, whatever answers it (a stop
  // on a busy database included, where the access path cannot be read
  // again).
  void stagingKept(const StagingBefore& before, bool inUse, const std::string& path);
  Step setMaxReservations();
  Step setDataInterface();

  // Renames (_renames.cpp).
  Step renames();
  Step renameFirstGroup();
  Step renameSecondGroup();
  // The start of a rename group: the client it renames (CLIENTID) admitted,
  // its new names not longer than their columns, its CURRENT names (name,
  // host name, Centor host name) read; End when the group was answered.
  Step openRenameGroup(const RenameGroup& group, int& clientId, std::string (&current)[3]);
  // The host name of the group renamed in the data interface pairs (when it
  // changed from OLDHOST) and in the proxy host properties (when its
  // element came).
  Step renameHostElsewhere(const RenameGroup& group, int clientId, const std::string& oldHost);

  // The client property document (_document.cpp): Next, or End answered
  // (a save or push that failed).
  Step applyPropertyDocument();

  // ---- Answers and the end of the request ----
  // Answers the operation reply of CODE with STATUS and TEXT; the request
  // is over.
  Step answer(unsigned long code, unsigned long status, const std::string& text);
  // A failure of the operation under way: status 0 with TEXT.
  Step fail(const std::string& text) { return answer(m_state.operationCode, kFailed, text); }
  // The plain reply of a refused access check; the request is over.
  Step refusePlain(const std::string& text);
  // A read or write the request cannot go past (a row, a record): LINE
  // logged, the operation under way answered as failed with the database's
  // text; the request is over and keeps nothing since its last commit.
  Step databaseFailed(const char* line);
  // A store of a setting of the media agent failed with CODE: a media agent
  // without a client row (none chosen yet is agent 0) is answered as not
  // found (0x23000727), any other failure as databaseFailed(LINE).
  Step storeFailed(int code, const char* line);
  // WHAT, a value a record of the request shows (a name, a value before
  // the change), could not be read: logged, and the request's writes are
  // refused (mm::db::failWrites), so no record tells a wrong value.
  void unreadForRecord(const char* what);
  // The end of the request: the audit record written when it holds a
  // parameter; the handler's result.
  bool endOfRequest();
  // The final reply after the walk.
  void finalReply();

  // ---- Rights at the point of change ----
  // A pass is asked once; each outside call commits the request's work and
  // lets other writers in, and the frame asks every right the request was
  // granted again when it takes the write turn back (a right taken away
  // meanwhile stops the request there: platform/db/RequestGrants.h).
  //
  // May the request change the media agent MEDIAAGENTID?  Yes when a media
  // agent guard of this request passed for it (or for 0, every media
  // agent); else the guard is asked now (its alert on a
  // refusal).
  mm::request::Refusal admitMediaAgent(int mediaAgentId);
  // May it change the client CLIENTID (rename it, save its registry)?  Yes
  // when it is a media agent whose guard passed; else the client guard.
  mm::request::Refusal admitClient(int clientId);
  // Whether the guard passed for MEDIAAGENTID in this request.
  bool passHolds(int mediaAgentId) const;
  // admitMediaAgent answered in the operation's form (status 0, the text):
  // Next or End.
  Step admitForOperation(int mediaAgentId);
  // The media agent guard run now on MEDIAAGENTID with the Domion id;
  // records a pass.
  mm::request::Refusal guardMediaAgent(int mediaAgentId);

  // Adds the media agent parameter (0x550000c3 with the host name text) to
  // the request's audit record once (once per record written).
  void addMediaAgentParam();
  // Before an outside call, which commits what the request wrote so far:
  // the request's audit record, when it holds parameters, is written now,
  // so no change is committed without its record; a change audited later
  // opens a record of its own.  False, logged, when it could not be
  // written (the call must not be made).  The request alert's text so far
  // is noted too (alertTextAtCall).
  bool writeAuditSoFar();

  // ---- The alert of what stayed ----
  // The request's alert tells of its changes and is sent once, when the
  // request ends served.  A request that fails after an outside call
  // committed some of them keeps those changes: it sends the alert with the
  // text of the changes that stayed (sendAlertOfWhatStayed), as a served
  // run would have sent it for them.
  //
  // Before an outside call: the text so far goes with the changes the
  // call's commit keeps (confirmed once that commit is known to have kept
  // them: the turn ended and no commit of the request failed).
  void alertTextAtCall();
  // The text noted at the last call confirmed as kept, when it is.
  void confirmAlertKept();
  // At the end of a failed request: the alert with the text of the
  // changes that stayed, written at once (the request's rollback does not
  // take it), when there is any.
  void sendAlertOfWhatStayed();

  const mm::request::Identity& who() const { return m_responder.identity(); }
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return m_responder.text(id, args...);
  }
  template <class... A>
  static std::string logText(unsigned long id, const A&... args) {
    return mm::request::locText(id, 0, args...);
  }

  EvMediaMgr& m_mgr;
  MessageInfo* m_info;
  mm::request::Responder m_responder;
  RequestState m_state;
  EvSecurityCheck m_check;
  EvAlertEx m_alert;
  // The alert text's length known kept with its changes, the length noted
  // at the last outside call and the turn it was noted in.
  size_t m_alertKept = 0;
  size_t m_alertAtCall = 0;
  mm::db::TurnStamp m_alertAtCallIn;
  mm::request::AuditRecord m_audit;
  bool m_auditHoldsMediaAgent = false;
  LibraryAccessScope m_libraries;
  // Media agents whose guard passed in this request (see passHolds).
  std::set<int> m_grantedMediaAgents;
  bool m_result = false;  // the result of the last operation reply sent
  IndexCacheWork m_index;
};

}  // namespace mm::mediaagentcontrol
