// The details of one media movement policy in XML: the policy's row
// (MMS2GettmPolicyDetails) as an Api::HaulMarkPolicy with its destination,
// in-transit location and rule (setTmRuleDetails, from the rule's criteria
// rows).  Reads only, after the right to manage the policy.
#include <optional>
#include <string>

#include "Db/Proc/MMS2GetTMRuleToSchema.h"
#include "Db/Proc/MMS2GettmPolicyDetails.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementXML.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement::xml;

// The library type of a shelf library.
constexpr int kShelfLibraryType = 8;

// Destination kinds of Api::DestinationLocation.
constexpr int kKindLibrary = 1;
constexpr int kKindExportLocation = 2;
constexpr int kKindShelf = 3;

// Criterion types of the rule rows, and where each goes.
constexpr int kCriterionMediaStatus = 1;
constexpr int kCriterionSource = 2;
constexpr int kCriterionAge = 4;
constexpr int kCriterionValue = 16;
constexpr int kCriterionFlag = 256;
// The numbers run against the kinds: creation stores kind 2 as criterion 1024 and kind 3 as
// criterion 512, so 512 reads back as kind 3 and 1024 as kind 2.
constexpr int kCriterionValue512 = 512;
constexpr int kCriterionValue1024 = 1024;

// Every media status of the type 1 parameter.
constexpr int kAllStatuses = 0x20000;
// Together 0x187. A parameter holding all five bits counts the same as one holding kAllStatuses.
constexpr int kEachStatus = 0x1 | 0x2 | 0x4 | 0x100 | 0x80;

void setEntity(VLMessageBase* entity, int id, const char* name) {
  entity->setInt(0, id);
  entity->setText(1, name);
}

// The media status part and the criteria's field 2 from the type 1
// parameter PARAM.
void setMediaStatuses(VLMessageBase* criteria, int param) {
  VLMessageBase* states = criteria->object(1);
  // The mask is compared for equality, because a plain bit test would take a single status for all
  // of them. Field 1 is set only in this branch. For example 0x7 & 0x187 gives 0x7, not 0x187, so
  // the other branch sets fields 6, 5 and 4 to 1 and fields 3 and 2 to 0.
  if ((param & kAllStatuses) || (param & kEachStatus) == kEachStatus) {
    for (int field : {1, 6, 5, 4, 3, 2}) states->setInt(field, 1);
  } else {
    states->setInt(6, (param & 0x1) ? 1 : 0);
    states->setInt(5, (param & 0x2) ? 1 : 0);
    states->setInt(4, (param & 0x4) ? 1 : 0);
    states->setInt(3, (param & 0x100) ? 1 : 0);
    states->setInt(2, (param & 0x80) ? 1 : 0);
  }
  // The first matching bit wins. With none of the three, field 2 is not written; creation asks
  // isSet(2) before it reads this field. The pairs mirror creation's switch: 1 is 0x10, 3 is
  // 0x80000, 2 is 0x100000.
  if (param & 0x10)
    criteria->setInt(2, 1);
  else if (param & 0x80000)
    criteria->setInt(2, 3);
  else if (param & 0x100000)
    criteria->setInt(2, 2);
}

// The criteria hold one value criterion, so a later row of type 16, 512 or 1024 replaces the kind
// and value an earlier one left.
void setValueCriterion(VLMessageBase* criteria, int kind, int value) {
  VLMessageBase* criterion = criteria->object(4);
  criterion->setInt(1, kind);
  criterion->setInt(2, value);
}

}  // namespace

// Fills the rule part of the caller's policy, one criterion per row, and leaves the pointer itself
// unchanged. The first argument is not used, and the result is true even when the rows could not
// be read.
bool EvMediaMgr::setTmRuleDetails(unsigned long, unsigned long ruleId, Api::HaulMarkPolicy*& policy) {
  EvDebug log("EvMediaMgr::setTmRuleDetails");
  MMS2GetTMRuleToSchema rows(nullptr);
  rows.setIsolationType(4);
  rows.setValues(static_cast<int>(ruleId));
  const int read = mm::request::eachRow(rows, [&](const MMS2GetTMRuleToSchema_t& row) {
    VLMessageBase* rule = policy->object(3);
    switch (row.o_SchemaType) {
      case kCriterionMediaStatus:
        setMediaStatuses(rule->object(4), row.o_Param);
        break;
      case kCriterionSource:
        // Export locations and shelves of the rule are no source libraries.
        if (row.o_Flag & 0x1) {
          KvEntities::LibraryEntity library;
          setEntity(&library, row.o_Param, row.o_LocationName);
          // Source rows add up in the list, one library each, while the other criteria overwrite
          // their field.
          rule->list(1)->append(library);
        }
        break;
      case kCriterionAge:
        // One of the bits in 0x46 is enough for the parameter to count; creation sets all three
        // together with a positive value. Flag 0x4 with parameter 30 gives 30, flag 0 with
        // parameter 30 gives 0.
        rule->object(4)->setInt(7, (row.o_Flag & 0x46) ? row.o_Param : 0);
        break;
      case kCriterionValue:
        setValueCriterion(rule->object(4), 1, row.o_Param);
        break;
      case kCriterionFlag:
        rule->object(4)->setInt(6, row.o_Param != 0 ? 1 : 0);
        break;
      case kCriterionValue512:
        setValueCriterion(rule->object(4), 3, row.o_Param);
        break;
      case kCriterionValue1024:
        setValueCriterion(rule->object(4), 2, row.o_Param);
        break;
      default:
        break;
    }
  });
  // 100 is the normal end of the rows. After another code the policy keeps the criteria already
  // filled in, and only the debug log tells.
  if (read != 100) log.debug("Error retrieving the rules, error = %s", rows.getErrorStr(read));
  return true;
}

// The text carries the request in and the reply out. Each branch only settles the answer, and all
// of them meet at the one reply at the end; the return value is 0 on failure too.
long EvMediaMgr::getHMPolicyDetailsXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::getHMPolicyDetailsXML");
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  Api::GetHaulMarkPolicyReq request;
  Api::GetHaulMarkPolicyResp reply;
  GenericAnswer answer(false);
  if (const int unread = request.unserialize(text); unread != 0) {
    log.error("Error [%d] return from Api::GetHaulMarkPolicyReq::unserialize.", unread);
    answer.fail(kMsgRequestNotRead, responder.text(kMsgRequestNotRead));
  } else {
    // The header's user is not used: the details are read for the user the
    // request runs for.
    const Header header = readHeader(request, who.locale);
    const VLMessageBase* entity = request.findObject(1);
    const int64_t asked = entity != nullptr ? entity->getInt(0) : 0;
    // Narrowed before the rights are asked, so that the policy checked is the policy read: cut to
    // 32 bits, 4294967297 would become policy 1. A request without the entity asks for id 0.
    const std::optional<int> policyId = mm::request::toId32(asked);
    if (!policyId) {
      log.error("Policy id [%lld] of the request does not fit an id", static_cast<long long>(asked));
      answer.fail(mm::request::kMsgIdDoesNotFit,
                  mm::request::locText(mm::request::kMsgIdDoesNotFit, header.locale, static_cast<unsigned long>(asked)));
    } else if (const mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(
                   check, who, static_cast<long>(check.getLocalDomionId()), static_cast<unsigned int>(*policyId))) {
      log.debug("User [%d] has no rights to access policy [%d]: %s", who.user, *policyId, refused.text().c_str());
      log.error("%s", refused.text().c_str());
      answer.fail(kRefused, refused.text());
    } else {
      MMS2GettmPolicyDetails details(nullptr);
      details.setIsolationType(4);
      details.setValues(*policyId);
      if (const int read = getOneRow(&details, false, -1, 0); read != 0) {
        log.debug("Error retrieving Haul mark Policy details for the policy %d, error = %d", *policyId, read);
        // The code is the same as for a missing right; only the text tells the two apart.
        answer.fail(kRefused, mm::request::locText(kMsgPolicyNotRead, header.locale));
      } else {
        const MMS2GettmPolicyDetails_t& row = *details.getDataPtr();
        Api::HaulMarkPolicy policy;
        setEntity(policy.object(1), row.o_PolicyId, row.o_PolicyName);
        policy.setText(9, row.o_PolicyDescript);
        // The same bits creation writes. Its bit 0x2, for an in-transit location, is not read
        // here: that part comes from the location columns below.
        policy.setInt(6, (row.o_PolicyFlag & 0x1) ? 1 : 0);
        policy.setInt(7, (row.o_PolicyFlag & 0x10) ? 1 : 0);
        if (row.o_DestinationId > 0) {
          VLMessageBase* destination = policy.object(5);
          // Either bit means a library, and this test comes before the export location's. The row
          // does not tell a shelf from another library, so the library type is looked up.
          if (row.o_DestType & (0x1 | 0x4)) {
            const bool shelf = getLibType(static_cast<unsigned long>(row.o_DestinationId)) == kShelfLibraryType;
            destination->setInt(1, shelf ? kKindShelf : kKindLibrary);
            // The entity's field goes with the kind: 2 for a library, 3 for an export location, 4
            // for a shelf.
            setEntity(destination->object(shelf ? 4 : 2), row.o_DestinationId, row.o_DestLocName);
          } else if ((row.o_DestType & 0x2) && (row.o_DestExpLocType & 0x1)) {
            destination->setInt(1, kKindExportLocation);
            setEntity(destination->object(3), row.o_DestinationId, row.o_DestLocName);
          }
        }
        if (row.o_InTransitId > 0 && (row.o_IntransitType & 0x2))
          setEntity(policy.object(4), row.o_InTransitId, row.o_TransitLocName);
        // The callee takes a reference to a pointer, which needs a named pointer and cannot bind
        // to &policy directly.
        Api::HaulMarkPolicy* filled = &policy;
        // The result is not looked at: a policy whose criteria could not be read is still
        // answered.
        setTmRuleDetails(2, static_cast<unsigned long>(static_cast<unsigned int>(row.o_RuleId)), filled);
        reply.list(1)->append(policy);
      }
    }
  }
  // Set after every branch, so a failure also travels inside the details reply, with no policy in
  // list 1.
  reply.setObject(2, answer.message());
  responder.answerSerialized(reply, text, answer.failed(),
                             "Error [%d] return from Api::GetHaulMarkPolicyResp::serialize.");
  return 0;
}
