// CTMPolicy: media movement policies: a row of HMPolicy, its rule link
// (HMPolicyToRule) and the storage policy copies it covers (HMPolicyToCopy).
//
//   Create(info, tran)  adds the policy: its destination and in-transit
//     locations are found or made through CTMLocation (destination: the
//     library destLibraryId when above 0, else the export location
//     destExportLocationId when above 0, else none; in-transit: the export
//     location inTransitLocationId when above 0, else none); the rule link
//     when ruleId is above 0; one copy row per copyList entry.  Sets
//     info.policyId and the policyId of every copyList entry.
//   Update(info, tran)  rewrites the row of info.policyId (its offline reason
//     stays), replaces its rule link and its copies the same way.
//   Delete(id, locale, force, tran)  refused with kErrJobsRunning (1031),
//     nothing changed, while media movement jobs of the policy run
//     (RunningJobs.h) and FORCE is false; with FORCE the job manager is first
//     asked to kill them (KVJobCtrlGUIAPI, one request per job), before the
//     removal's transaction starts, and a kill it does not take is
//     kErrJobsRunning too (so is a kill asked while the caller holds a
//     transaction: no outside call is made inside one).  Then removes the policy, its
//     rule link, its copies and its Tasks and Schedules rows (entity 21); its
//     rule, actions and history stay.
//   GetInfo(id, row, tran)  the HMPolicy row.
//   GetOfflineReason(reason, text, locale)  TEXT = the catalogue text of
//     media manager error REASON in LOCALE (empty for 0).
// Refused, nothing written: an empty name (kErrEmptyName); a name over 512
// bytes or a container pattern over 1,024 (kErrNameTooLong: never cut); a
// name another policy has, without regard to case (kErrPolicyNameInUse); an
// unknown policy, rule or copy (kErrInvalidArgument), container
// (kErrContainerNotFound), library or export location (CTMLocation).
// Results and transactions: EngineBase.h.
#pragma once

#include <string>

#include "Db/Tbl/HMPolicy.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/movement/MovementRecords.h"

class CTMPolicy : public EngineBase {
 public:
  explicit CTMPolicy(MMDebug& debug) : EngineBase(debug) {}

  int Create(tPolicyInfo& info, DBtran* tran);
  int Update(tPolicyInfo info, DBtran* tran);
  int Delete(int policyId, unsigned long locale, bool force, DBtran* tran);
  int GetInfo(int policyId, HMPolicy_t& row, DBtran* tran);
  int GetOfflineReason(int reason, std::string& text, unsigned long locale);

  // HMPolicy.PolicyName holds 512 bytes.
  static constexpr size_t kMaxNameBytes = 512;
  // Tasks.entityType and Schedules.entityType of a policy's rows.
  static constexpr int kEntityPolicy = 21;

 private:
  int check(const char* tag, const tPolicyInfo& info);
  int write(const char* tag, tPolicyInfo& info, bool isNew);
  int killRunningJobs(const char* tag, int policyId, bool force);
};
