// CTMRule: HMRule and HMRuleToSchema rows of one rule.
#include "platform/movement/CTMRule.h"

#include <cstring>

#include "platform/movement/MovementErrors.h"

using mm::db::SqlResult;

// Stores a rule as one named row plus an ordered list of criteria rows. Create and Update test the
// name before entering call(), since a name array without a NUL would be read past its end when
// turned into a string; an empty name passes. Both then hand the list to writeCriteria, which
// needs rule.ruleId to be set already. Update and Delete confirm the rule through ruleExists
// inside the call.
bool CTMRule::checkName(const char* tag, const tRuleInfo& rule) {
  if (memchr(rule.ruleName, '\0', sizeof rule.ruleName) != nullptr) return true;
  fail(tag, mm::movement::kErrNameTooLong, "rule name longer than 63 characters");
  return false;
}

// A false result leaves the reason in the object's error state, which is why callers return
// getErrorCode() straight away.
bool CTMRule::ruleExists(const char* tag, int ruleId) {
  return found(tag, "SELECT 1 FROM HMRule WHERE RuleId = ?1", {int64_t{ruleId}}, mm::movement::kErrInvalidArgument,
               "rule [" + std::to_string(ruleId) + "]");
}

// Rows are inserted in list order, and GetInfoById reads them back by EntryId to restore it. An
// empty list writes nothing and succeeds, giving a rule without criteria.
bool CTMRule::writeCriteria(const char* tag, const tRuleInfo& rule) {
  for (const tRuleToSchema& c : rule.schemaList) {
    if (!exec(tag,
              "INSERT INTO HMRuleToSchema (RuleId, SchemaId, SchemaType, Param, Flag) VALUES (?1, ?2, ?3, ?4, ?5)",
              {int64_t{rule.ruleId}, int64_t{c.schemaId}, int64_t{c.schemaType}, int64_t{c.param}, int64_t{c.flag}})) {
      return false;
    }
  }
  return true;
}

int CTMRule::Create(tRuleInfo& rule, DBtran* tran) {
  const char* tag = "CTMRule::Create";
  if (!checkName(tag, rule)) return getErrorCode();
  const int given = rule.ruleId;
  const int code = call(tag, tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, "INSERT INTO HMRule (RuleName) VALUES (?1)", {std::string(rule.ruleName)}, r)) return getErrorCode();
    // Has to be set before writeCriteria, which stores it as the RuleId of the criteria. If a
    // later step fails, the caller's earlier id is put back below.
    rule.ruleId = static_cast<int>(r.lastInsertId);
    return writeCriteria(tag, rule) ? 0 : getErrorCode();
  });
  if (code != 0) rule.ruleId = given;
  return code;
}

int CTMRule::Update(tRuleInfo rule, DBtran* tran) {
  const char* tag = "CTMRule::Update";
  if (!checkName(tag, rule)) return getErrorCode();
  return call(tag, tran, [&]() -> int {
    if (!ruleExists(tag, rule.ruleId)) return getErrorCode();
    const int64_t id = rule.ruleId;
    // The whole criteria set is replaced: a rule with three criteria updated with a list of one
    // ends with one.
    if (!exec(tag, "UPDATE HMRule SET RuleName = ?2 WHERE RuleId = ?1", {id, std::string(rule.ruleName)}) ||
        !exec(tag, "DELETE FROM HMRuleToSchema WHERE RuleId = ?1", {id}) || !writeCriteria(tag, rule)) {
      return getErrorCode();
    }
    return 0;
  });
}

int CTMRule::Delete(int ruleId, DBtran* tran) {
  const char* tag = "CTMRule::Delete";
  return call(tag, tran, [&]() -> int {
    if (!ruleExists(tag, ruleId)) return getErrorCode();
    SqlResult r;
    if (!exec(tag, "SELECT MIN(PolicyId) FROM HMPolicyToRule WHERE RuleId = ?1", {int64_t{ruleId}}, r)) {
      return getErrorCode();
    }
    // MIN returns a single row in any case, NULL when no policy links to the rule. Otherwise it
    // names the lowest such policy for the message.
    if (!mm::db::isNull(r.rows[0][0])) {
      return fail(tag, mm::movement::kErrRuleReferenced,
                  "rule [" + std::to_string(ruleId) + "] is the rule of policy [" +
                      std::to_string(mm::db::asInt(r.rows[0][0])) + "]");
    }
    if (!exec(tag, "DELETE FROM HMRuleToSchema WHERE RuleId = ?1", {int64_t{ruleId}}) ||
        !exec(tag, "DELETE FROM HMRule WHERE RuleId = ?1", {int64_t{ruleId}})) {
      return getErrorCode();
    }
    return 0;
  });
}

int CTMRule::GetInfoById(int ruleId, tRuleInfo& rule, DBtran* tran) {
  const char* tag = "CTMRule::GetInfoById";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, "SELECT RuleName FROM HMRule WHERE RuleId = ?1", {int64_t{ruleId}}, r)) return getErrorCode();
    if (r.rows.empty()) {
      return fail(tag, mm::movement::kErrInvalidArgument, "rule [" + std::to_string(ruleId) + "]: no such rule");
    }
    // Built in a local and assigned at the end, so a failure in the second query leaves the
    // caller's rule untouched. The name is copied out before r is used again.
    tRuleInfo read;
    read.ruleId = ruleId;
    mm::log::copyTextCut(mm::db::asText(r.rows[0][0]), read.ruleName, sizeof read.ruleName);
    if (!exec(tag,
              "SELECT SchemaId, SchemaType, Param, Flag FROM HMRuleToSchema WHERE RuleId = ?1 ORDER BY EntryId",
              {int64_t{ruleId}}, r)) {
      return getErrorCode();
    }
    for (const auto& row : r.rows) {
      tRuleToSchema c;
      c.schemaId = static_cast<int>(mm::db::asInt(row[0]));
      c.schemaType = static_cast<int>(mm::db::asInt(row[1]));
      c.param = static_cast<int>(mm::db::asInt(row[2]));
      c.flag = static_cast<int>(mm::db::asInt(row[3]));
      read.schemaList.push_back(c);
    }
    rule = read;
    return 0;
  });
}
