// The deletion of a media movement policy in XML: after the right to manage
// the policy, the running movement jobs are asked for; a plain deletion is
// refused while they run, a deletion that asks for it kills them first.
// The policy is then removed by the media movement engine (its call is whole
// by itself, a savepoint of the request transaction) and audited; a failure
// answered leaves nothing but what the kill of the jobs, an outside call,
// did.  The record names the policy by its stored name.
#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementXML.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/MovementErrors.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement::xml;

const char kTag[] = "EvMediaMgr::onMsgDeleteHMPolicy";

constexpr unsigned int kDelete = 2;
constexpr unsigned int kKillAndDelete = 44;

constexpr long long kNotDeleted = 14;
constexpr int kAuditPolicyDeleted = 0x54000097;

}  // namespace

long EvMediaMgr::onMsgDeleteHMPolicy(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  MMDebug debug(kTag);
  Api::DeleteHaulMarkPolicyReq request;
  GenericAnswer answer(false);
  // 0x23000474 is a message id itself, no media manager error code: its
  // text in the locale of the sequence number.
  auto jobsRunningText = [&] { return responder.text(mm::movement::kMsgJobsRunning); };

  [&] {
    if (const int unread = request.unserialize(text); unread != 0) {
      log.error("Error [%d] return from Api::DeleteHaulMarkPolicyReq::unserialize.", unread);
      answer.fail(kMsgRequestNotRead, responder.text(kMsgRequestNotRead));
      return;
    }
    const Header header = readHeader(request, who.locale);
    int user = 0;
    if (!requestUser(responder, header, user, answer)) return;
    const unsigned int operation = request.getInt(1) != 0 ? kKillAndDelete : kDelete;
    const VLMessageBase* entity = request.findObject(2);
    const int64_t asked = entity != nullptr ? entity->getInt(0) : 0;
    const std::optional<int> id = mm::request::toId32(asked);
    if (!id) {
      log.error("Policy id [%lld] of the request does not fit an id", static_cast<long long>(asked));
      answer.fail(mm::request::kMsgIdDoesNotFit,
                  mm::request::locText(mm::request::kMsgIdDoesNotFit, header.locale, static_cast<unsigned long>(asked)));
      return;
    }
    const int policyId = *id;
    if (const mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(
            check, who, static_cast<long>(check.getLocalDomionId()), static_cast<unsigned int>(policyId))) {
      log.debug("User [%d] has no rights to delete haul mark policy [%d]: %s", who.user, policyId,
                refused.text().c_str());
      log.error("%s", refused.text().c_str());
      answer.fail(kRefused, refused.text());
      return;
    }
    if (policyId <= 0) {
      answer.fail(kNotDeleted, jobsRunningText());
      return;
    }
    KVJobQuery jobs;
    bool running = false;
    if (!jobs.init(nullptr) || !jobs.areHaulMarkJobsRunningForArchGroup(policyId, running, false)) {
      const std::string failure = mm::request::locText(mm::movement::kMsgJobQueryFailed, header.locale);
      log.error("%s", failure.c_str());
      answer.fail(kNotDeleted, failure);
      return;
    }
    if (running) {
      if (operation == kKillAndDelete && killJobsByHmPolicyId(policyId, user)) {
        // The jobs are gone: the deletion goes on.
      } else {
        if (operation == kKillAndDelete)
          log.debug("Failed to kill the running haul mark export jobs for the policy: %d", policyId);
        const std::string failure = jobsRunningText();
        log.error("%s", failure.c_str());
        answer.fail(kNotDeleted, failure);
        return;
      }
    }
    CTMPolicy engine(debug);
    // The record names the policy by its stored name, read in the write
    // turn that deletes it, never by the name the request carried.
    std::string name;
    const bool named = mm::movement::storedPolicyName(engine, policyId, name);
    if (!named || engine.Delete(policyId, who.locale, operation == kKillAndDelete, nullptr) != 0) {
      if (engine.getErrorCode() == mm::movement::kErrJobsRunning) {
        answer.fail(kNotDeleted, jobsRunningText());
      } else {
        char failure[1024] = "";
        engine.getLastError(failure, sizeof failure);
        log.error("%s", failure);
        answer.fail(kNotDeleted, failure);
      }
      return;
    }
    mm::request::AuditRecord(mm::movement::kEntityPolicy, policyId, kAuditPolicyDeleted, user)
        .param(mm::movement::kParamPolicyName, name)
        .write();
  }();

  responder.answerSerialized(answer.message(), text, answer.failed(),
                             "Error [%d] return from Api::GenericResp::serialize.");
  return 0;
}
