// The customer identifier control request: the identifiers by which an
// off-site vault service knows the customer, created (16), changed (3) and
// deleted (2) through CTMIronMountaisCustomerId, each change audited on
// entity 21 (media movement policy) id 0.  A deletion's record names the
// identifier the row stored, read by the statement that deletes it, never
// the text the element carried.
//
// Rights: the right to manage media movement policies in general (policy 0,
// asked at domain scope), at each operation element before anything is
// changed.  Texts longer than their 1,023-character fields are refused.
//
// Each operation done is kept with its record at a named commit point
// (keepDone): a failure answered leaves the request's earlier operations
// in place and undoes only what the failing one began.
//
// A domain element (4106) other than this central server's is refused at
// the operation element, before anything is asked or changed: every entity
// kept here is this server's (Responder::foreignDomainRefusal).
#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/movement/CTMIronMountaisCustomerId.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

const char kTag[] = "EvMediaMgr::onMsgHaulMarkCustomerIDControl";

constexpr unsigned int kCreate = 16;
constexpr unsigned int kUpdate = 3;
constexpr unsigned int kDelete = 2;

constexpr int kAuditCreated = 0x540000a9;
constexpr int kAuditUpdated = 0x540000aa;
constexpr int kAuditDeleted = 0x540000ab;
constexpr int kParamCustomerId = 0x55000141;

constexpr size_t kTextChars = 1023;

}  // namespace

bool EvMediaMgr::onMsgHaulMarkCustomerIDControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  MMDebug debug(kTag);
  CTMIronMountaisCustomerId store(debug);
  mm::request::ElementWalk walk(*info);
  bool identifierSeen = false;
  int id = 0;
  std::string identifier;
  std::string description;
  unsigned int code = 0;
  long long domainId = 0;  // none named: this central server's
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    switch (walk.type()) {
      case kRowEnd:
        break;
      case kDomainId:
        domainId = static_cast<long>(e.idNamed());  // read whole, as given
        break;
      case kCustomerId:
        if (e.text(4).size() > kTextChars) return answerTooLong(responder, code, kTextChars);
        id = e.word(0);
        identifier = std::string(e.text(4));
        identifierSeen = true;
        break;
      case kCustomerDescription:
        if (e.text().size() > kTextChars) return answerTooLong(responder, code, kTextChars);
        description = std::string(e.text());
        break;
      case kOperation: {
        if (!identifierSeen) return responder.answerOperation(code, kFailed, responder.text(kMsgMissingElement));
        code = static_cast<unsigned int>(e.word(0));
        if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domainId))
          return responder.answerOperation(code, kFailed, *refused);
        if (const mm::request::Refusal refused =
                EvMediaMgr::movementPolicyRefusal(check, who, static_cast<long>(check.getLocalDomionId()), 0)) {
          responder.log().error("%s", refused.text().c_str());
          return responder.answerOperation(code, kFailed, refused.text());
        }
        int result = 0;
        unsigned long failure = 0;
        int audit = 0;
        // What the record names: the element's identifier, or for a
        // deletion the one the row stored (the element's text is only what
        // the request carried).
        std::string recorded = identifier;
        switch (code) {
          case kCreate: {
            int newId = 0;
            result = store.CreateCustomerId(identifier.c_str(), description.c_str(), newId, nullptr);
            failure = kMsgCustomerCreate;
            audit = kAuditCreated;
            break;
          }
          case kUpdate:
            result = store.UpdateCustomerId(id, identifier.c_str(), description.c_str(), nullptr);
            failure = kMsgCustomerUpdate;
            audit = kAuditUpdated;
            break;
          case kDelete:
            result = store.DeleteCustomerId(id, nullptr, &recorded);
            failure = kMsgCustomerDelete;
            audit = kAuditDeleted;
            break;
          default:
            return answerUnknownOperation(responder, code);
        }
        if (result != 0) return responder.answerOperation(code, kFailed, responder.loggedText(failure, identifier));
        mm::request::AuditRecord(kEntityPolicy, 0, audit, who.user).param(kParamCustomerId, recorded).write();
        if (const std::optional<bool> answered = keepDone(responder, code)) return *answered;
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
