// CTMPolicy: HMPolicy rows with their rule link and copies.
#include "platform/movement/CTMPolicy.h"

#include <cstring>
#include <vector>

#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "platform/jobs/RunningJobs.h"
#include "platform/log/ErrorTrans.h"
#include "platform/movement/CTMLocation.h"
#include "platform/movement/MovementErrors.h"

using mm::db::SqlResult;
using mm::mmdb::arrayText;

namespace {

// Keeps a policy's main row, rule link and copy rows in step. Create and Update first run check on
// the fixed-size text fields, then share write, which looks up the policy, name, rule, container
// and copies before its first insert and takes location ids from CTMLocation. Delete settles
// running jobs through killRunningJobs before it opens the transaction that removes the rows. The
// two read methods, GetInfo and GetOfflineReason, stand apart from that path.
std::string policyWhat(int policyId) { return "policy [" + std::to_string(policyId) + "]"; }

}  // namespace

// Needs no database access, so Create and Update can refuse bad text before they enter call(). An
// empty container pattern passes, unlike an empty name.
int CTMPolicy::check(const char* tag, const tPolicyInfo& info) {
  // memchr has to come first: strlen on an array without a NUL would read past its end, and the ||
  // stops before that happens. A length equal to kMaxNameBytes is still accepted.
  if (memchr(info.policyName, '\0', sizeof info.policyName) == nullptr ||
      std::strlen(info.policyName) > kMaxNameBytes) {
    return fail(tag, mm::movement::kErrNameTooLong, "policy name longer than 512 bytes");
  }
  if (info.policyName[0] == '\0') return fail(tag, mm::movement::kErrEmptyName, "empty policy name");
  if (memchr(info.containerPattern, '\0', sizeof info.containerPattern) == nullptr) {
    return fail(tag, mm::movement::kErrNameTooLong, "container pattern longer than 1024 bytes");
  }
  return 0;
}

// Writes INFO as a new policy, or over the row of info.policyId.
int CTMPolicy::write(const char* tag, tPolicyInfo& info, bool isNew) {
  SqlResult r;
  const int64_t id = info.policyId;
  // An UPDATE that matches no row still succeeds in SQL, so a missing policy has to be caught by a
  // lookup of its own.
  if (!isNew) {
    if (!exec(tag, "SELECT 1 FROM HMPolicy WHERE PolicyId = ?1", {id}, r)) return getErrorCode();
    if (r.rows.empty()) return fail(tag, mm::movement::kErrInvalidArgument, policyWhat(info.policyId) + ": no such policy");
  }
  const std::string name(info.policyName);
  // The policy's own id is left out so that an update may keep its name. For a new policy 0 is
  // bound instead, so an id left over in info cannot hide a row that already has the name.
  if (!exec(tag, "SELECT PolicyId FROM HMPolicy WHERE PolicyName = ?1 AND PolicyId <> ?2", {name, isNew ? 0 : id}, r)) {
    return getErrorCode();
  }
  if (!r.rows.empty()) {
    return fail(tag, mm::movement::kErrPolicyNameInUse, "policy name '" + name + "' is used by another policy");
  }
  if (info.ruleId > 0) {
    if (!exec(tag, "SELECT 1 FROM HMRule WHERE RuleId = ?1", {int64_t{info.ruleId}}, r)) return getErrorCode();
    if (r.rows.empty()) {
      return fail(tag, mm::movement::kErrInvalidArgument, "rule [" + std::to_string(info.ruleId) + "]: no such rule");
    }
  }
  if (info.containerId > 0) {
    if (!exec(tag, "SELECT 1 FROM MMContainer WHERE ContainerId = ?1", {int64_t{info.containerId}}, r)) {
      return getErrorCode();
    }
    if (r.rows.empty()) {
      return fail(tag, mm::movement::kErrContainerNotFound,
                  "container [" + std::to_string(info.containerId) + "]: no such container");
    }
  }
  // Both ids must match the same row: copy 3 given with storage policy 5 is refused when it
  // belongs to storage policy 6. The loop ends before the first write, so one bad entry stops the
  // whole list.
  for (const tPolicyToCopy& c : info.copyList) {
    if (!exec(tag, "SELECT 1 FROM archGroupCopy WHERE id = ?1 AND archGroupId = ?2",
              {int64_t{c.copyId}, int64_t{c.archGroupId}}, r)) {
      return getErrorCode();
    }
    if (r.rows.empty()) {
      return fail(tag, mm::movement::kErrInvalidArgument,
                  "copy [" + std::to_string(c.copyId) + "] of storage policy [" + std::to_string(c.archGroupId) +
                      "]: no such copy");
    }
  }

  // A library destination wins over an export location given with it.
  CTMLocation locations(m_debug);
  int destinationId = 0;
  int inTransitId = 0;
  // With destLibraryId 5 and destExportLocationId 7 this gives kind 1 and value 5; with 0 and 7 it
  // gives kind 2 and value 7. When neither is above 0 the kind is none, the value is ignored and
  // destinationId becomes 0.
  const int kind = info.destLibraryId > 0                ? CTMLocation::kKindLibrary
                   : info.destExportLocationId > 0 ? CTMLocation::kKindExportLocation
                                                        : CTMLocation::kKindNone;
  const int value = kind == CTMLocation::kKindLibrary ? info.destLibraryId : info.destExportLocationId;
  if (locations.GetLocationId(destinationId, kind, value, nullptr, true) != 0 ||
      (info.inTransitLocationId > 0 &&
       locations.GetLocationId(inTransitId, CTMLocation::kKindExportLocation, info.inTransitLocationId, nullptr,
                               true) != 0)) {
    // The helper object holds its own error state, so code, text and database error are carried
    // over for callers that ask this object.
    return fail(tag, locations.getErrorCode(), locations.getErrorText(), locations.getDBError());
  }

  // The order matches ?1 to ?11 and serves both statements. The INSERT begins at ?2 and leaves the
  // id unused, which keeps the numbering alike; a new column needs the same position in the list
  // and in both statements.
  const std::vector<mm::db::SqlValue> values = {
      id, name, int64_t{info.policyFlag}, int64_t{destinationId}, int64_t{inTransitId}, info.description,
      int64_t{info.containerId}, arrayText(info.containerPattern), int64_t{info.containerCapacity},
      int64_t{info.delayTimeInMinutes}, int64_t{info.quitTimeInMinutes}};
  if (isNew) {
    if (!exec(tag,
              "INSERT INTO HMPolicy (PolicyName, Flag, DestinationId, InTransitId, Descript, ContainerId, "
              "ContainerPattern, ContainerCapacity, DelayTimeInMinutes, QuitTimeInMinutes) "
              "VALUES (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
              values, r)) {
      return getErrorCode();
    }
    info.policyId = static_cast<int>(r.lastInsertId);
  } else if (!exec(tag,
                   "UPDATE HMPolicy SET PolicyName = ?2, Flag = ?3, DestinationId = ?4, InTransitId = ?5, "
                   "Descript = ?6, ContainerId = ?7, ContainerPattern = ?8, ContainerCapacity = ?9, "
                   "DelayTimeInMinutes = ?10, QuitTimeInMinutes = ?11 WHERE PolicyId = ?1",
                   values)) {
    return getErrorCode();
  }

  // Taken from info again because the insert may just have set it; the id captured at the top
  // still holds the caller's earlier value for a new policy.
  const int64_t policyId = info.policyId;
  // Links are replaced rather than merged: the old ones go first, and a ruleId of 0 leaves the
  // policy without a rule. The chain stops at the first failing statement, so the error returned
  // belongs to that one.
  if (!exec(tag, "DELETE FROM HMPolicyToRule WHERE PolicyId = ?1", {policyId}) ||
      (info.ruleId > 0 &&
       !exec(tag, "INSERT INTO HMPolicyToRule (PolicyId, RuleId) VALUES (?1, ?2)", {policyId, int64_t{info.ruleId}})) ||
      !exec(tag, "DELETE FROM HMPolicyToCopy WHERE PolicyId = ?1", {policyId})) {
    return getErrorCode();
  }
  for (tPolicyToCopy& c : info.copyList) {
    // A copy listed twice is one association.
    if (!exec(tag, "INSERT OR IGNORE INTO HMPolicyToCopy (PolicyId, ArchGroupId, CopyId) VALUES (?1, ?2, ?3)",
              {policyId, int64_t{c.archGroupId}, int64_t{c.copyId}})) {
      return getErrorCode();
    }
    c.policyId = info.policyId;
  }
  return 0;
}

int CTMPolicy::Create(tPolicyInfo& info, DBtran* tran) {
  const char* tag = "CTMPolicy::Create";
  if (int code = check(tag, info); code != 0) return code;
  // write sets policyId in info and in its copy entries as it goes. The snapshot undoes all of
  // that on failure, so the caller never keeps the id of a policy that was not stored.
  const tPolicyInfo given = info;
  const int code = call(tag, tran, [&] { return write(tag, info, true); });
  if (code != 0) info = given;
  return code;
}

// INFO is taken by value, so the policy ids write puts into the copy list do not reach the caller.
int CTMPolicy::Update(tPolicyInfo info, DBtran* tran) {
  const char* tag = "CTMPolicy::Update";
  if (int code = check(tag, info); code != 0) return code;
  return call(tag, tran, [&] { return write(tag, info, false); });
}

// Returns 0 when no job runs, without contacting the job manager, or when the kill requests were
// taken. Any other outcome is an error that makes Delete stop while the policy's rows are still in
// place.
int CTMPolicy::killRunningJobs(const char* tag, int policyId, bool force) {
  std::vector<long long> jobs;
  std::string error;
  if (int code = mm::jobs::runningJobsOfArchGroup(mm::jobs::kJobTypeMediaMovement, policyId, jobs, error); code != 0) {
    return fail(tag, mm::movement::kErrDatabase, error, code);
  }
  if (jobs.empty()) return 0;
  const std::string what = policyWhat(policyId) + ": " + std::to_string(jobs.size()) + " media movement job(s) running";
  if (!force) return fail(tag, mm::movement::kErrJobsRunning, what);
  char host[1024] = {};
  KVPlatformInfo platform;
  KVJobCtrlGUIAPI control;
  if (!platform.getCentorServerHostName(host, sizeof host) || !control.init(host)) {
    return fail(tag, mm::movement::kErrJobsRunning, what + "; the job manager cannot be reached");
  }
  // The job manager is told whose jobs these are: the policy's movement jobs.
  control.setJobType(mm::jobs::kJobTypeMediaMovement);
  control.setArchGroupId(policyId);
  for (long long job : jobs) control.add(job);
  if (!control.kill(0) || !control.done()) {
    return fail(tag, mm::movement::kErrJobsRunning, what + "; the job manager did not kill them: " + control.lastError());
  }
  return 0;
}

int CTMPolicy::Delete(int policyId, unsigned long /*locale*/, bool force, DBtran* tran) {
  const char* tag = "CTMPolicy::Delete";
  const int64_t id = policyId;
  SqlResult r;
  // The policy is confirmed before the job check, so an unknown id never leads to a kill request.
  if (!exec(tag, "SELECT 1 FROM HMPolicy WHERE PolicyId = ?1", {id}, r)) return getErrorCode();
  if (r.rows.empty()) return fail(tag, mm::movement::kErrInvalidArgument, policyWhat(policyId) + ": no such policy");
  // The kills go out before the transaction: its rollback cannot bring a
  // killed job back (and platform/effects refuses them inside one).
  if (int code = killRunningJobs(tag, policyId, force); code != 0) return code;
  return call(tag, tran, [&]() -> int {
    const int64_t entity = kEntityPolicy;
    // Dependent rows go before the policy row. Tasks and Schedules are matched on type and id
    // together, because rows of other entities can carry the same number: policy 7 owns only those
    // with type 21 and id 7.
    if (!exec(tag, "DELETE FROM HMPolicyToCopy WHERE PolicyId = ?1", {id}) ||
        !exec(tag, "DELETE FROM HMPolicyToRule WHERE PolicyId = ?1", {id}) ||
        !exec(tag, "DELETE FROM Tasks WHERE entityType = ?1 AND entityId = ?2", {entity, id}) ||
        !exec(tag, "DELETE FROM Schedules WHERE entityType = ?1 AND entityId = ?2", {entity, id}) ||
        !exec(tag, "DELETE FROM HMPolicy WHERE PolicyId = ?1", {id})) {
      return getErrorCode();
    }
    return 0;
  });
}

int CTMPolicy::GetInfo(int policyId, HMPolicy_t& row, DBtran* tran) {
  HMPolicy table(tran);
  table.setWhere("PolicyId = %d", policyId);
  const int code = getOneRow(&table, false, -1, 0);
  // ROW is assigned only on success; on failure the caller's record stays as it was. No data is
  // reported as a bad id, anything else as a database error, and both keep the original code as
  // the database error.
  if (code == mm::db::kOk) {
    row = *table.getDataPtr();
    setDBError(mm::db::kOk);
    return 0;
  }
  if (code == mm::db::kNoData) {
    return fail("CTMPolicy::GetInfo", mm::movement::kErrInvalidArgument, policyWhat(policyId) + ": no such policy", code);
  }
  return fail("CTMPolicy::GetInfo", mm::movement::kErrDatabase, table.getErrorStr(code), code);
}

// TEXT is cleared first, so a failure also leaves it empty rather than holding an earlier reason.
// The return code is what tells reason 0 from a reason without a text.
int CTMPolicy::GetOfflineReason(int reason, std::string& text, unsigned long locale) {
  text.clear();
  setDBError(mm::db::kOk);
  if (reason == 0) return 0;
  // The reason is not itself a catalogue number: it is first mapped to a message id, and a result
  // of 0 means no mapping exists.
  const int messageId = ErrorTrans::getEvEventErrorCodeID(reason);
  if (messageId == 0) {
    return fail("CTMPolicy::GetOfflineReason", mm::movement::kErrInvalidArgument,
                "offline reason [" + std::to_string(reason) + "] has no text");
  }
  text = mm::log::locText(static_cast<unsigned long>(messageId), locale, {});
  return 0;
}
