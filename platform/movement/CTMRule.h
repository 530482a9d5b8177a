// CTMRule: media movement rules: a row of HMRule (id, name) and its criteria,
// rows of HMRuleToSchema in the order of the rule's schemaList.
//
//   Create(rule, tran)   adds the rule and its criteria; sets rule.ruleId.
//   Update(rule, tran)   rewrites the name and replaces every criterion of
//                        rule.ruleId (refused when no such rule).
//   Delete(id, tran)     removes the rule and its criteria; refused
//                        (kErrRuleReferenced) while a policy uses it.
//   GetInfoById(id, rule, tran)  fills RULE (id, name, criteria in order).
// A name without a NUL in its 64 bytes is refused (kErrNameTooLong); an id
// that names no rule is kErrInvalidArgument.  A refused call writes nothing.
// Results and transactions: EngineBase.h.
#pragma once

#include "platform/mmdb/EngineBase.h"
#include "platform/movement/MovementRecords.h"

class CTMRule : public EngineBase {
 public:
  explicit CTMRule(MMDebug& debug) : EngineBase(debug) {}

  int Create(tRuleInfo& rule, DBtran* tran);
  int Update(tRuleInfo rule, DBtran* tran);
  int Delete(int ruleId, DBtran* tran);
  int GetInfoById(int ruleId, tRuleInfo& rule, DBtran* tran);

 private:
  bool checkName(const char* tag, const tRuleInfo& rule);
  bool ruleExists(const char* tag, int ruleId);
  bool writeCriteria(const char* tag, const tRuleInfo& rule);
};
