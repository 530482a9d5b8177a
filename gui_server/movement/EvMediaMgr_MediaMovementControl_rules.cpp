// Media movement rules: the rule of a policy built from the rule and source
// elements of a policy request (performRuleControlFromPolicy), the rule
// control request (onMsgTmRuleControl), the audit of a changed media status
// criterion (AuditMediaStatus) and the schema id of a criterion type.
//
// The two builders take the criteria of a rule element in different orders
// and under different conditions (the table below); the criteria of a rule
// control request gather over the whole request.  A criterion type without
// a schema row gets schema id 0; a failed read of the schemas fails the
// rule, which is then not stored.
//
// Rights: the rule control request needs the right to manage media
// movement policies in general (policy 0, at domain scope), asked before
// anything is read, and a create or change, at its operation element, the
// right on what the rule it stores takes media from
// (EvMediaMgr::ruleSourcesRefusal: the general right does not answer for
// a library or export location); it writes no audit record.
//
// A domain element (4106) other than this central server's is refused at
// the operation element, before anything is asked or changed: every entity
// kept here is this server's (Responder::foreignDomainRefusal).
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Db/Tbl/HMPolicyToRule.h"
#include "Db/Tbl/HMRuleSchema.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/movement/CTMRule.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

const char kRuleControlTag[] = "EvMediaMgr::onMsgTmRuleControl";
const char kFromPolicyTag[] = "EvMediaMgr::performRuleControlFromPolicy";

constexpr int kCreate = 1;
constexpr int kDelete = 2;
constexpr int kChange = 3;

constexpr int kCriterionMediaStatus = 1;
constexpr int kCriterionSource = 2;

// When a criterion of the rule element is taken.
enum class Taken {
  Always,           // both builders
  NonZero,          // both builders, when its value is not 0
  NonZeroWhenUnset, // the policy builder also needs field 13 negative
  WhenUnset,        // the policy builder: field 13 negative; the control request: always
};

struct Criterion {
  int type;
  int tmRuleItem::*value;
  bool flagged;  // carries the item's criteria flag
  Taken taken;
};

constexpr Criterion kCriterion32 = {32, &tmRuleItem::value32, false, Taken::Always};

// The policy builder's order after criterion 32; the control request puts
// criterion 32 after the first six.
constexpr Criterion kCriteria[] = {
    {16, &tmRuleItem::value16, false, Taken::NonZero},
    {512, &tmRuleItem::value512, false, Taken::NonZeroWhenUnset},
    {1024, &tmRuleItem::value1024, false, Taken::NonZeroWhenUnset},
    {1, &tmRuleItem::mediaStatusMask, false, Taken::NonZeroWhenUnset},
    {8, &tmRuleItem::value8, true, Taken::NonZeroWhenUnset},
    {4, &tmRuleItem::value4, true, Taken::NonZeroWhenUnset},
    {64, &tmRuleItem::value64, true, Taken::WhenUnset},
    {128, &tmRuleItem::value128, true, Taken::WhenUnset},
    {256, &tmRuleItem::value256, true, Taken::WhenUnset},
    {2048, &tmRuleItem::value2048, true, Taken::WhenUnset},
    {4096, &tmRuleItem::value4096, true, Taken::WhenUnset},
    {8192, &tmRuleItem::value8192, true, Taken::WhenUnset},
};
constexpr size_t kCriterion32AtInControl = 6;

// The criteria of a rule being built; a schema id that could not be read
// (a database error, not a type without a schema) fails the build, so that
// no criterion is stored with a schema id it does not have.
struct CriteriaBuilder {
  std::list<tRuleToSchema> list;
  bool readFailed = false;

  void add(int type, int value, int flag) {
    tRuleToSchema c{};  // every field zero
    int read = 0;
    c.schemaId = getRuleSchemaIdByType(static_cast<unsigned long>(type), read);
    if (read != 0 && read != 100) readFailed = true;
    c.schemaType = type;
    c.param = value;
    c.flag = flag;
    list.push_back(c);
  }
  void add(const Criterion& c, const tmRuleItem& item) {
    add(c.type, item.*c.value, c.flagged ? item.criteriaFlag : 0);
  }
};

// The text of a failed read of the criterion schemas: the media manager
// text of a database error, logged.
std::string schemaReadFailure(EvMediaMgr& mgr, mm::request::Responder& responder) {
  responder.log().error("%s", "The criterion schemas (HMRuleSchema) could not be read.");
  char text[1024] = "";
  mgr.getLocalizedErrorString(EngineBase::kErrDatabase, text, sizeof text);
  return text;
}

// The rule record of ITEM: its id and name.
tRuleInfo ruleOf(const tmRuleItem& item) {
  tRuleInfo rule;
  rule.ruleId = item.ruleId;
  std::memcpy(rule.ruleName, item.ruleName, sizeof rule.ruleName);
  rule.ruleName[sizeof rule.ruleName - 1] = '\0';
  return rule;
}

// The audited bits of the media status mask and their message ids.
struct StatusBit {
  int bit;
  int message;
};
constexpr StatusBit kStatusBits[] = {
    {0x1, 0x550003da},     {0x2, 0x550003db},     {0x4, 0x550003dc},     {0x8, 0x550003dd},
    {0x10, 0x550003de},    {0x20, 0x550003df},    {0x40, 0x550003e0},    {0x80, 0x550003e1},
    {0x100, 0x550003e2},   {0x200, 0x550003e3},   {0x400, 0x550003e4},   {0x800, 0x550003e5},
    {0x1000, 0x550003e6},  {0x10000, 0x550003e7}, {0x20000, 0x550003e8}, {0x40000, 0x550003e9},
    {0x80000, 0x550003ea}, {0x100000, 0x550003eb},
};
constexpr int kAuditMediaStatus = 0x5400016f;
constexpr unsigned int kArgSet = 0x550003d8;      // the bit is set now
constexpr unsigned int kArgCleared = 0x550003d9;  // the bit was set

}  // namespace

int mm::movement::sourceKind(unsigned int flags, bool controlRequest) {
  if (flags & 0x1) return (flags & 0x10) ? 1 : (flags & 0x20) ? 4 : 0;
  if (flags & 0x20) {
    if (flags & 0x10) return 0;
    return controlRequest ? ((flags & 0x2) ? 2 : 0) : 4;
  }
  return (flags & 0x2) ? 2 : 0;
}

int getRuleSchemaIdByType(unsigned long type, int& read) {
  HMRuleSchema schema(nullptr);
  read = schema.setWhere("Type = %d", static_cast<int>(type));
  if (read == 0) read = getOneRow(&schema, false, -1, 0);
  return read == 0 ? schema.getDataPtr()->SchemaId : 0;
}

void AuditMediaStatus(int userId, int oldMask, int newMask, int policyId) {
  EvDebug("AuditMediaStatus").debug("AuditMediaStatus: Start to audit");
  mm::request::AuditRecord audit(kEntityPolicy, policyId, kAuditMediaStatus, userId);
  for (const StatusBit& b : kStatusBits)
    if ((oldMask & b.bit) != (newMask & b.bit)) audit.param(b.message, (oldMask & b.bit) ? kArgCleared : kArgSet);
  // Written also when no audited bit changed: the record tells of the change.
  audit.writeEvenWithoutParameters();
}

long EvMediaMgr::performRuleControlFromPolicy(const tmRuleItem* item, std::list<tmSourceItem> sources,
                                              int operation, std::string& error) {
  mm::request::Responder responder(*this, kFromPolicyTag);
  if (operation == kDelete) return 0;
  if (operation != kCreate && operation != kChange) {
    error = mm::request::locText(kMsgUnknownOperation, 0, operation);
    responder.log().error("%s", error.c_str());
    error = responder.text(kMsgUnknownOperation, operation);
    return 0;
  }
  tRuleInfo rule = ruleOf(*item);
  const bool unset = item->value32 < 0;
  CriteriaBuilder criteria;
  criteria.add(kCriterion32, *item);
  for (const Criterion& c : kCriteria) {
    const int value = item->*c.value;
    const bool taken = c.taken == Taken::NonZero            ? value != 0
                       : c.taken == Taken::NonZeroWhenUnset ? unset && value != 0
                                                            : unset;
    if (taken) criteria.add(c, *item);
  }
  for (const tmSourceItem& s : sources) criteria.add(kCriterionSource, s.locationId, sourceKind(s.locationFlags, false));
  if (criteria.readFailed) {
    error = schemaReadFailure(*this, responder);
    return 0;
  }
  rule.schemaList = criteria.list;

  MMDebug debug(kFromPolicyTag);
  CTMRule engine(debug);
  if (operation == kCreate) {
    if (engine.Create(rule, nullptr) != 0) {
      error = responder.failureText(engine);
      return 0;
    }
    return rule.ruleId;
  }
  tRuleInfo stored;
  if (engine.GetInfoById(rule.ruleId, stored, nullptr) != 0 || engine.Update(rule, nullptr) != 0) {
    error = responder.failureText(engine);
    return 0;
  }
  HMPolicyToRule link(nullptr);
  int policyId = 0;
  int read = link.setWhere("RuleId = %d", rule.ruleId);
  if (read == 0) read = getOneRow(&link, false, -1, 0);
  if (read == 0) {
    policyId = link.getDataPtr()->PolicyId;
  } else {
    responder.log().error("unable to get policyId for the ruleId [%d] from the centor database.", rule.ruleId);
    // The records of the change name the policy: one that could not be
    // read (not a rule without a policy) may not be kept.
    if (read != mm::db::kNoData) mm::db::failWrites("the policy of a changed rule could not be read");
  }
  for (const tRuleToSchema& c : stored.schemaList)
    if (c.schemaType == kCriterionMediaStatus && c.param != item->mediaStatusMask)
      AuditMediaStatus(responder.identity().user, c.param, item->mediaStatusMask, policyId);
  return rule.ruleId;
}

bool EvMediaMgr::onMsgTmRuleControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kRuleControlTag);
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  if (const mm::request::Refusal refused =
          movementPolicyRefusal(check, who, static_cast<long>(check.getLocalDomionId()), 0)) {
    responder.log().error("%s", refused.text().c_str());
    return responder.answerOperation(0, kFailed, refused.text());
  }
  MMDebug debug(kRuleControlTag);
  CTMRule engine(debug);
  tRuleInfo rule;
  CriteriaBuilder criteria;
  std::vector<int> ruleIds;
  bool ruleSeen = false;
  bool sourceSeen = false;
  unsigned int code = 0;
  long long domainId = 0;  // none named: this central server's
  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    switch (walk.type()) {
      case kRowEnd:
        break;
      case kDomainId:
        domainId = static_cast<long>(e.idNamed());  // read whole, as given
        break;
      case kSource: {
        const tmSourceItem source = sourceOf(e);
        criteria.add(kCriterionSource, source.locationId, sourceKind(source.locationFlags, true));
        sourceSeen = true;
        break;
      }
      case kRule: {
        tmRuleItem item;
        if (!tmRuleItem::fromElement(e.data(), e.size(), item)) return answerTooLong(responder, code, kRuleNameChars);
        ruleIds.push_back(item.ruleId);
        const tRuleInfo named = ruleOf(item);
        rule.ruleId = named.ruleId;
        std::memcpy(rule.ruleName, named.ruleName, sizeof rule.ruleName);
        for (size_t i = 0; i < std::size(kCriteria); ++i) {
          if (i == kCriterion32AtInControl) criteria.add(kCriterion32, item);
          const Criterion& c = kCriteria[i];
          const bool onlyNonZero = c.taken == Taken::NonZero || c.taken == Taken::NonZeroWhenUnset;
          if (!onlyNonZero || item.*c.value != 0) criteria.add(c, item);
        }
        ruleSeen = true;
        break;
      }
      case kOperation: {
        if (!ruleSeen) return responder.answerOperation(code, kFailed, responder.text(kMsgMissingElement));
        code = static_cast<unsigned int>(e.word(0));
        if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domainId))
          return responder.answerOperation(code, kFailed, *refused);
        if (criteria.readFailed) return responder.answerOperation(code, kFailed, schemaReadFailure(*this, responder));
        if (code == kCreate && !sourceSeen)
          return responder.answerOperation(code, kFailed, responder.text(kMsgMissingElement));
        if (code == kCreate || code == kChange) {
          if (const mm::request::Refusal refused = ruleSourcesRefusal(
                  check, who, static_cast<long>(check.getLocalDomionId()), criteria.list)) {
            responder.log().error("%s", refused.text().c_str());
            return responder.answerOperation(code, kFailed, refused.text());
          }
        }
        int result = 0;
        switch (code) {
          case kCreate:
            rule.schemaList = criteria.list;
            result = engine.Create(rule, nullptr);
            break;
          case kDelete:
            for (int id : ruleIds)
              if ((result = engine.Delete(id, nullptr)) != 0) break;
            break;
          case kChange:
            rule.schemaList = criteria.list;
            result = engine.Update(rule, nullptr);
            break;
          default:
            return answerUnknownOperation(responder, code);
        }
        if (result != 0) return responder.answerOperation(code, kFailed, responder.failureText(engine));
        break;
      }
      default:
        responder.logUnprocessed(walk.type());
        break;
    }
  }
  if (walk.cutShort()) return answerCutShort(responder, code, walk);
  return responder.answerOperation(code, kSucceeded, "");
}
