// The helpers of the policy control request: policies by name and id, the
// enabled check, the clone, the kill of a policy's running movement jobs,
// the resolution of the storage policy copies a policy covers, and the
// rights on what a rule takes media from (the sources a request names, the
// stored rules of a policy).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Db/Proc/MMS2CloneHaulMarkPolicy.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyUpdateList.h"
#include "Db/Tbl/HMLocation.h"
#include "Db/Tbl/HMPolicy.h"
#include "Db/Tbl/HMPolicyToRule.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/hostinfo/KVGlobalParam.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "platform/jobs/RunningJobs.h"
#include "platform/log/EvDebug.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/CTMRule.h"
#include "platform/movement/MovementErrors.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

const char kPolicyTag[] = "onMsgTmPolicyControl";

// The job control settings of a kill of a policy's movement jobs.
constexpr int kScreenerType = 1;
constexpr int kMovementJobType = 14;

// The user whose rights the copy resolution honours when the check is not
// enforced (1: every copy).
constexpr int kEveryCopyUser = 1;

// The criterion type of a rule's source.
constexpr int kCriterionSource = 2;

// The HMLocation type of an export location.
constexpr int kLocationTypeExport = 2;

// The storage policy of an association of every copy.
constexpr int kEveryStoragePolicy = -1;
// The right that asks whether a user may see a copy.
constexpr int kRightSee = 0;

}  // namespace

int getPolicyIdByName(const char* name) {
  HMPolicy policy(nullptr);
  if (policy.setWhere("PolicyName = N'%s'", name) != 0) return 0;
  if (getOneRow(&policy, false, -1, 0) != 0) return 0;
  return policy.getDataPtr()->PolicyId;
}

bool EvMediaMgr::isPolicyEnabled(unsigned long policyId, bool& enabled) {
  const std::optional<int> id = mm::request::unsignedToId32(policyId);
  MMDebug debug("EvMediaMgr::isPolicyEnabled");
  HMPolicy_t row;
  if (!id || CTMPolicy(debug).GetInfo(*id, row, nullptr) != 0) return false;
  enabled = (row.Flag & 0x1) != 0;
  return true;
}

// The name is shown by records and texts: a read that fails (not a policy
// that is missing) refuses the request's writes, as every name look-up
// does.
bool EvMediaMgr::getPolicyNameById(unsigned long policyId, char* name) {
  const std::optional<int> id = mm::request::unsignedToId32(policyId);
  MMDebug debug("EvMediaMgr::getPolicyNameById");
  HMPolicy_t row;
  if (!id) return false;
  if (const int code = CTMPolicy(debug).GetInfo(*id, row, nullptr); code != 0) {
    if (code == mm::movement::kErrDatabase) mm::db::failWrites("the name of a media movement policy could not be read");
    return false;
  }
  const size_t length = strnlen(row.PolicyName, CTMPolicy::kMaxNameBytes);
  std::memcpy(name, row.PolicyName, length);
  name[length] = '\0';
  return true;
}

int EvMediaMgr::cloneTMPolicy(unsigned long sourceId, char* newName, unsigned long& newId, char*& error) {
  EvDebug log("EvMediaMgr::cloneTMPolicy");
  MMS2CloneHaulMarkPolicy clone(nullptr);
  clone.setValues(static_cast<int>(sourceId), newName);
  const int read = getOneRow(&clone, false, -1, 0);
  if (read == 100) return 0;
  if (read != 0) {
    const char* text = clone.getErrorStr(read);
    log.debug("Error declaring/executing the cursor CloneHaulMarkPolicy for the \t\t\tsource Policy  %lu, error = %s",
              sourceId, text);
    std::snprintf(error, 1024, "%s", text);
    return read;
  }
  const MMS2CloneHaulMarkPolicy_t& row = *clone.getDataPtr();
  if (row.errorCode != 0) {
    newId = 0;
    std::snprintf(error, 1024, "%s", row.errorString);
    log.debug("Error creating a cloned policy for the source policy %lu, error = %s", sourceId, error);
    return row.errorCode;
  }
  newId = static_cast<unsigned long>(row.newPolicyId);
  return 0;
}

bool EvMediaMgr::killJobsByHmPolicyId(int policyId, int userId) {
  EvDebug log("EvMediaMgr::killJobsByHmPolicyId");
  char host[1024] = "";
  if (!KVPlatformInfo().getCentorServerHostName(host, sizeof host)) {
    log.debug("Failed to get the CT host name. Error Code: %d", errno);
    return false;
  }
  KVJobCtrlGUIAPI jobs;
  if (!jobs.init(host)) {
    log.debug("%s", "Failed to contact JobManager");
    return false;
  }
  jobs.setUserId(static_cast<unsigned long>(userId));
  jobs.setScreenerType(kScreenerType);
  jobs.setJobType(kMovementJobType);
  jobs.setArchGroupId(policyId);
  std::vector<long long> running;
  std::string error;
  if (mm::jobs::runningJobsOfArchGroup(kMovementJobType, policyId, running, error) != 0) {
    log.debug("Failed to read the jobs for Haul Mark Policy: %d: %s", policyId, error.c_str());
    return false;
  }
  for (const long long job : running) {
    // Each kill lets other writers in: a job that ended since the list was
    // read is not killed (the job manager would refuse it, and the jobs
    // after it would be left running).
    const mm::db::SqlResult still = mm::db::execSql(
        mm::db::DbFile::Main, "SELECT 1 FROM JMJobInfo WHERE jobId = ?1 AND state NOT IN (?2, ?3) LIMIT 1",
        {int64_t{job}, int64_t{mm::jobs::kJobStateKilled}, int64_t{mm::jobs::kJobStateCompleted}});
    if (still.code == mm::db::kNoData) continue;
    if (still.code != mm::db::kOk || !jobs.kill(job)) {
      log.debug("Failed to kill the jobs for Haul Mark Policy: %d", policyId);
      return false;
    }
  }
  if (jobs.done()) return true;
  log.debug("Failed to kill the jobs for Haul Mark Policy: %d", policyId);
  return false;
}

namespace mm::movement {

bool storedPolicyName(CTMPolicy& engine, int policyId, std::string& name) {
  HMPolicy_t row;
  if (engine.GetInfo(policyId, row, nullptr) != 0) return false;
  name.assign(row.PolicyName, strnlen(row.PolicyName, CTMPolicy::kMaxNameBytes));
  return true;
}

mm::request::Refusal sourcesRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                    const std::list<tmSourceItem>& sources) {
  std::list<tRuleToSchema> criteria;
  for (const tmSourceItem& source : sources) {
    tRuleToSchema c;
    c.schemaType = kCriterionSource;
    c.param = source.locationId;
    c.flag = sourceKind(source.locationFlags, false);
    criteria.push_back(c);
  }
  return EvMediaMgr::ruleSourcesRefusal(check, who, static_cast<long>(check.getLocalDomionId()), criteria);
}

int policyRuleIds(int policyId, std::vector<int>& ruleIds, const char* tag) {
  HMPolicyToRule links(nullptr);
  int read = links.setWhere("PolicyId = %d", policyId);
  if (read == mm::db::kOk)
    read = mm::request::eachRow(links, [&](const HMPolicyToRule_t& row) { ruleIds.push_back(row.RuleId); });
  if (read != mm::db::kNoData) {
    EvDebug(tag).error("The rules of policy [%d] could not be read: %s", policyId, links.getErrorStr(read));
    return read;
  }
  std::sort(ruleIds.begin(), ruleIds.end());
  return read;
}

bool storedCriteria(int ruleId, std::list<tRuleToSchema>& criteria, const char* tag) {
  MMDebug debug(tag);
  CTMRule rules(debug);
  tRuleInfo rule;
  if (rules.GetInfoById(ruleId, rule, nullptr) == 0) {
    criteria.splice(criteria.end(), rule.schemaList);
    return true;
  }
  // A rule without a row takes no media.
  if (rules.getErrorCode() == kErrInvalidArgument) return true;
  EvDebug(tag).error("The criteria of rule [%d] could not be read: %s", ruleId, rules.getErrorText());
  return false;
}

mm::request::Refusal policyRulesRefusal(EvSecurityCheck& check, const mm::request::Identity& who, int policyId) {
  std::vector<int> ruleIds;
  std::list<tRuleToSchema> criteria;
  bool read = policyRuleIds(policyId, ruleIds, kPolicyTag) == mm::db::kNoData;
  for (size_t i = 0; read && i < ruleIds.size(); ++i) read = storedCriteria(ruleIds[i], criteria, kPolicyTag);
  if (!read) return mm::request::Refusal::because(mm::request::locText(kMsgDatabaseFailure, who.locale));
  return EvMediaMgr::ruleSourcesRefusal(check, who, static_cast<long>(check.getLocalDomionId()), criteria);
}

mm::request::Refusal recordPlacesRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                         const tPolicyInfo& policy) {
  EvMediaMgr::MovementPlaces places;
  // A library destination wins over an export location given with it.
  if (policy.destLibraryId > 0)
    places.library = policy.destLibraryId;
  else
    places.destinationLocation = policy.destExportLocationId;
  places.inTransitLocation = policy.inTransitLocationId;
  places.container = policy.containerId;
  return EvMediaMgr::placesRefusal(check, who, static_cast<long>(check.getLocalDomionId()), places);
}

mm::request::Refusal policyPlacesRefusal(EvSecurityCheck& check, const mm::request::Identity& who, int policyId) {
  MMDebug debug(kPolicyTag);
  HMPolicy_t stored;
  CTMPolicy policies(debug);
  if (policies.GetInfo(policyId, stored, nullptr) != 0) {
    if (policies.getErrorCode() != kErrDatabase) return {};
    return mm::request::Refusal::because(mm::request::locText(kMsgDatabaseFailure, who.locale));
  }
  EvMediaMgr::MovementPlaces places;
  places.container = stored.ContainerId;
  // An HMLocation row names an export location (type 2) or a library (a
  // shelf library's too) by its value; the engine stores an in-transit
  // place as an export location only.
  bool read = true;
  auto placeOf = [&](int locationId, bool inTransit) {
    if (locationId <= 0) return;
    HMLocation location(nullptr);
    int code = location.setWhere("LocationId = %d", locationId);
    if (code == mm::db::kOk) code = getOneRow(&location, false, -1, 0);
    if (code == mm::db::kNoData) return;
    if (code != mm::db::kOk) {
      EvDebug(kPolicyTag).error("Location [%d] of policy [%d] could not be read: %s", locationId, policyId,
                                location.getErrorStr(code));
      read = false;
      return;
    }
    const HMLocation_t& row = *location.getDataPtr();
    if (row.Type == kLocationTypeExport)
      (inTransit ? places.inTransitLocation : places.destinationLocation) = row.Value;
    else if (!inTransit)
      places.library = row.Value;
  };
  placeOf(stored.DestinationId, false);
  placeOf(stored.InTransitId, true);
  if (!read) return mm::request::Refusal::because(mm::request::locText(kMsgDatabaseFailure, who.locale));
  return EvMediaMgr::placesRefusal(check, who, static_cast<long>(check.getLocalDomionId()), places);
}

mm::request::Refusal associationsRefusal(const mm::request::Identity& who, const PolicyRequest& r) {
  for (const PolicyRequest::Association& a : r.associations) {
    if (a.archGroupId == kEveryStoragePolicy) continue;
    if (mm::request::Refusal refused = EvMediaMgr::copyRightRefusal(who, kRightSee, a.copyId)) return refused;
  }
  return {};
}

bool resolveCopies(PolicyRequest& r, const mm::request::Identity& who, bool defaultEveryStoragePolicy,
                   std::string& failure) {
  EvDebug log(kPolicyTag);
  int user = kEveryCopyUser;
  std::string enforce;
  if (KVGlobalParam::get("nEnforceHaulMarkPermissionCheck", enforce) == 0 && enforce == "true") {
    log.debugLvl(4, "Enforcing HM permission check for user [%d]", who.user);
    user = who.user;
  }
  MediaManager::HMPolicyToCopyList list;
  MessageList* entries = list.list(1);
  auto addEntry = [&](int policy, const int* storagePolicy, const int* copy) {
    MediaManager::HMPolicyToCopy entry;
    entry.setInt(1, policy);
    if (storagePolicy) entry.setInt(2, *storagePolicy);
    if (copy) entry.setInt(3, *copy);
    entries->append(entry);
  };
  for (const PolicyRequest::Association& a : r.associations) addEntry(a.policyId, &a.archGroupId, &a.copyId);
  if (r.associations.empty()) {
    const int every = kEveryStoragePolicy;
    addEntry(r.policy.policyId, defaultEveryStoragePolicy ? &every : nullptr, nullptr);
  }
  std::string text;
  if (const int code = list.serialize(text); code != 0) {
    log.error("Error [%d] return from MediaManager::HMPolicyToCopyList::serialize.", code);
    return false;
  }
  MMS2GetTmPolicyToCopyUpdateList copies(nullptr);
  copies.setIsolationType(4);
  copies.setValues(user, text.c_str());
  std::list<tPolicyToCopy> rows;
  const int read = mm::request::eachRow(copies, [&](const MMS2GetTmPolicyToCopyUpdateList_t& row) {
    rows.push_back({row.o_policyId, row.o_archGroupId, row.o_copyId});
  });
  if (read != 100) {
    // A policy must not be stored without the copies it covers.
    log.error("The storage policy copies of the policy could not be read: %s", copies.getErrorStr(read));
    failure = copies.getErrorStr(read);
    return false;
  }
  // The default entry and an entry of every storage policy stand for the
  // copies the user may name: each copy an association of his would be
  // refused (associationsRefusal, the same question) is left out, so only a
  // user who sees every storage policy links every copy.
  for (auto row = rows.begin(); row != rows.end();) {
    const mm::request::Refusal refused = EvMediaMgr::copyRightRefusal(who, kRightSee, row->copyId);
    if (refused.failed()) {
      failure = refused.text();
      return false;
    }
    if (!refused) {
      ++row;
      continue;
    }
    log.debug("Copy [%d] of storage policy [%d] is not linked: %s", row->copyId, row->archGroupId,
              refused.text().c_str());
    row = rows.erase(row);
  }
  r.resolvedCopies.splice(r.resolvedCopies.end(), rows);
  if (!r.resolvedCopies.empty()) r.policy.copyList = r.resolvedCopies;
  return true;
}

}  // namespace mm::movement
