// The dependent storage policy of a storage pool's new deduplication store:
// a storage policy named after the pool's policy with one primary copy that
// writes to the pool's global deduplication store and takes its encryption.
// Everything is written in the caller's transaction (the policy, its copy,
// the creator's rights, the copy's retention rule, its deduplication and
// encryption settings, and the audit record, held until the commit), so a
// failure at any step leaves nothing once the caller rolls back.
#include <memory>
#include <string>

#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/policy/AMAgingRule.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/security/EvSecurityNew.h"

namespace {

constexpr const char* kTag = "EvMediaMgr::createArchiveGroupDependentGDSP";
constexpr unsigned long kMsgDependentSuffix = 0x42000085;
constexpr unsigned long kMsgBadPoolName = 0x230004e9;
constexpr unsigned long kMsgPolicyNotCreated = 0x230000b8;   // the policy's name
constexpr unsigned long kMsgCopyNotCreated = 0x23000150;     // the copy's name, the policy's name
constexpr unsigned long kMsgCopySettingsNotUpdated = 0x230001e3;
constexpr int kAuditDependentPolicy = 0x540001f1;
constexpr int kParamDependentPolicy = 0x55000579;  // the dependent policy's name, the pool policy's name
constexpr const char* kDescription = "Automatically created Storage Policy";
constexpr const char* kCopyName = "Primary";

// A message text with no argument, or with the copy's and the policy's names.
struct ResultText {
  // Compared for equality with the code createArchGroupCopy returns. Zero never reaches the table,
  // because it is searched only after a failure.
  int result;
  unsigned long messageId;
  // True hands the message two arguments, the copy's name and then the policy's; false hands it
  // none. The flag has to match the placeholders of the message text behind messageId.
  bool namesCopy;
};

// createArchGroupCopy's results; any other: kMsgCopyNotCreated with the names.
constexpr ResultText kCopyResults[] = {
    {2, 0x4100002f, false},  {7, 0x230000c0, true},   {10, 0x23000151, true},  {74, 0x2300051f, false},
    {83, 0x230004ff, true},  {84, 0x23000500, true},  {86, 0x2300051a, false}, {87, 0x2300051b, false},
    {109, 0x23000771, true}, {0x1000000a, 0x2300003d, false},
};

}  // namespace

// Runs as a chain in which each step needs the ids of the ones before: the policy, then its
// creator's rights, then the copy, then the copy's rule, primary role, deduplication and
// encryption. policyName and policyId are the pool's policy, not the new one. False comes with
// error filled; true leaves error untouched. Nothing is committed or rolled back here, so after
// false the caller must roll back tran to drop the steps already written.
bool EvMediaMgr::createArchiveGroupDependentGDSP(std::string policyName, int policyId, unsigned long locale,
                                                 unsigned long userId, DBtran& tran, std::string& error) {
  EvDebug log(kTag);
  auto text = [&](unsigned long id, auto... args) { return mm::request::locText(id, locale, args...); };
  // Sets the caller's error text and yields false, so that a failing step can end the method in
  // one return statement.
  auto fail = [&](const std::string& reason) {
    error = reason;
    return false;
  };

  MMDebug debug;
  MMConfigsDB configs(debug);
  int skip = 0;
  if (configs.getConfigParamValue("MMS2_CONFIG_DONOT_CREATE_DEPENDENT_SP_FOR_STORAGE_POOL", skip, nullptr) != 0) {
    log.debug("Config param to create dependent storage policy is not present in the database. Creating dependent "
              "storage policy.");
    // Discards whatever the failed read may have left in skip, so an unreadable setting means the
    // policy is created.
    skip = 0;
  }
  // Just the value 1 switches creation off; 0, 2 or any other value goes on to create the policy.
  if (skip == 1) {
    log.debug("Config param is set to not create dependent storage policy. Skipping dependent storage policy "
              "creation.");
    // Skipping counts as success, so the caller cannot tell from the result whether a policy was
    // created.
    return true;
  }
  if (policyName.empty()) {
    log.error("Invalid GDSP name [%s]", policyName.c_str());
    return fail(text(kMsgBadPoolName));
  }
  // The suffix is a message text in the request's locale, so the same pool can yield different
  // names in different locales. If the text were "X", the pool policy "Pool1" would give
  // "Pool1_X".
  const std::string name = policyName + "_" + text(kMsgDependentSuffix);

  ArchiveManagerCT manager(nullptr);
  CreateArchGroupArgs_t policyArgs;
  policyArgs.storagePolicyName = name;
  policyArgs.description = kDescription;
  policyArgs.Big64 = 1;
  policyArgs.Big72 = 100;
  policyArgs.Big80 = 1;
  policyArgs.flags = 0x24;
  // The starting flags 0x24 are 0x20 + 0x04, so this test holds and Big96 becomes 128.
  if (policyArgs.flags & 0x20) policyArgs.Big96 = 128;
  // Big72 is 100, so the first half of the test already holds and the flags end as 0x20024.
  // Changing Big72 to 1 would leave the bit out unless 0x100 were set.
  if (policyArgs.Big72 > 1 || (policyArgs.flags & 0x100)) policyArgs.flags |= 0x20000;
  // Without the caller's transaction here, a later failure could not take the policy back with the
  // rest.
  policyArgs.tran = &tran;
  CreateArchGroupRet_t policyRet;
  if (const int rc = manager.createArchGroup(&policyArgs, &policyRet)) {
    switch (rc) {
      case 4:
        log.error("Invalid Incremental Storage Policy");
        return fail(text(0x23000172));
      case 7:
        log.error("Auto dependent SP creation failed because duplicate SP Name used for the dependent ");
        return fail(text(0x2300021f, name));
      case 228:
        log.error("Invalid Log Storage Policy");
        return fail(text(0x23000f5e));
      default:
        log.error("Create Archive Group failed");
        return fail(text(kMsgPolicyNotCreated, name));
    }
  }
  // Filled by the successful call above; the rights, the copy and the primary copy setting all
  // refer to the policy by this id.
  const long long newPolicy = policyRet.storagePolicyId;

  {
    EvSecurityNew security(nullptr, static_cast<int>(locale));
    if (security.setStoragePolicyCreatorPermissions(userId, newPolicy, doMACheck(), &tran) != 0) {
      log.error("Failed to set creator permissions for storage policy [ID - %lu, Name - %s] to the user [%lu].",
                static_cast<unsigned long>(newPolicy), name.c_str(), userId);
      return fail(text(kMsgPolicyNotCreated, name));
    }
  }

  CreateArchGroupCopyArgs_t copyArgs;
  copyArgs.storagePolicyId = newPolicy;
  // Or-ed in, as are Big120 and Big128 below, so bits the argument structure starts with are kept.
  copyArgs.flags |= 0x20;
  copyArgs.Big16 = 0;
  copyArgs.Big24 = 0;
  copyArgs.Int40 = 10001;
  copyArgs.Int44 = 10001;
  copyArgs.copyName = kCopyName;
  copyArgs.Text80.clear();
  copyArgs.Int112 = 1;
  // Int40 is 10001, which gives 0. A value such as 10002 or 20000 would give 1, and 20001 would
  // give 0 again.
  copyArgs.Byte117 = (copyArgs.Int40 == 10001 || copyArgs.Int40 > 20000) ? 0 : 1;
  copyArgs.Big120 |= 0x4200;
  copyArgs.Big128 |= 0x88c0000;
  copyArgs.Big136 = 1;
  copyArgs.Int184 = 0;
  copyArgs.Int188 = 0;
  copyArgs.Int192 = 1;
  copyArgs.tran = &tran;
  CreateArchGroupCopyRet_t copyRet;
  if (const int rc = manager.createArchGroupCopy(&copyArgs, &copyRet, "", false)) {
    // A listed code picks its own message: 7 gives 0x230000c0 with both names, 74 gives 0x2300051f
    // with none. An unlisted code such as 5 falls out of the loop to the general message.
    for (const ResultText& r : kCopyResults) {
      if (r.result == rc) return fail(r.namesCopy ? text(r.messageId, kCopyName, name) : text(r.messageId));
    }
    return fail(text(kMsgCopyNotCreated, kCopyName, name));
  }
  const long long newCopy = copyRet.copyId;

  // The rule is tied to the new copy's id, so it can be built only once the copy exists, and in
  // the same transaction.
  auto rule = std::make_unique<AMAgingRule>(newCopy, &tran);
  rule->setCycles(2);
  rule->setDays(30);
  rule->setFlags(0);
  rule->setWeekStart(5);
  rule->setMonthStart(1);
  rule->setYearStart(0);
  // The result is kept in a variable because the rule object is released before it is tested.
  const int ruleResult = rule->createAgingRule();
  rule.reset();
  if (ruleResult != 0) {
    log.error("Failed to create aging rule for the dependent GDSP");
    return fail(text(kMsgCopyNotCreated, kCopyName, name));
  }

  // Creating the copy does not end its setup: this separate call makes it the policy's primary
  // copy, and needs both new ids.
  SetPrimaryCopyArgs_t primary;
  primary.storagePolicyId = newPolicy;
  primary.Big8 = 0;
  primary.copyId = newCopy;
  primary.tran = &tran;
  primary.userId = identity().user;
  if (const int rc = manager.setPrimaryCopy(&primary, nullptr)) {
    switch (rc) {
      case 11:
      case 151:
        log.error("Update Archive Group Copy failed");
        return fail(text(0x230000c9, kCopyName));
      case 26:
        log.error("Update Archive Group Copy failed due to running jobs");
        return fail(text(0x2300066b, kCopyName));
      case 141:
        log.error("Update Archive Group Copy failed because copy promotion for migrated policy is not allowed.");
        return fail(text(0x23000934));
      default:
        log.error("Update Archive Group default copy failed");
        return fail(text(0x230000c7, kCopyName));
    }
  }

  ArchCopyUseGlobalDedupe useDedup(&tran);
  useDedup.setValues(static_cast<int>(newCopy), policyId);
  int code = getOneRow(&useDedup, false, -1, 0);
  // The procedure's own value is read only when a row was fetched; otherwise 0 stands in for it in
  // the log. Either a failed fetch or a nonzero value fails the step.
  const int retVal = code == mm::db::kOk ? useDedup.getDataPtr()->o_retVal : 0;
  if (code != mm::db::kOk || retVal != 0) {
    log.error("Failed to set GDSP Policy [%d] for new copy [%lu] Err[%d, %d]", policyId,
              static_cast<unsigned long>(newCopy), code, retVal);
    return fail(text(kMsgCopySettingsNotUpdated));
  }

  ArchUpdateGlobalDependentEncryption encryption(&tran);
  encryption.setValues(static_cast<int>(newCopy), policyId);
  code = getOneRow(&encryption, false, -1, 0);
  // Folds the procedure's return code into code, so one test covers both a failed fetch and a
  // refusal by the procedure, and the log shows whichever occurred.
  if (code == mm::db::kOk) code = encryption.getDataPtr()->o_retcode;
  if (code != 0) {
    log.error("Error [%d] return from archUpdateGlobalDependentEncryption procedure for CopyId [%lu] HostArchGroupId "
              "[%d].",
              code, static_cast<unsigned long>(newCopy), policyId);
    return fail(text(kMsgCopySettingsNotUpdated));
  }

  // Written last, so a record is made only for a policy whose every setting succeeded. The entity
  // id is 0; the two names in the parameter tell which policies are meant.
  if (mm::request::AuditRecord(KvEntities::EntityType{}, 0, kAuditDependentPolicy, static_cast<int>(userId))
          .param(kParamDependentPolicy, name, policyName)
          .write() != 0)
    return fail(text(kMsgPolicyNotCreated, name));  // a change is never kept without its record
  log.debug("Created storage policy [%s] dependent of [%s]", name.c_str(), policyName.c_str());
  return true;
}
