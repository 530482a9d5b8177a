// GrantedRights.h: each granted question as a self-contained question of
// the ledger, with the refusal text its check would give.
#include "platform/security/GrantedRights.h"

#include <string>

#include "platform/db/RequestGrants.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/security/RightsQuery.h"
#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

namespace mm::security {
namespace {

std::string text(unsigned long messageId, unsigned long userId, unsigned long entityId) {
  char buffer[1024];
  // The fourth argument is the locale; these texts are made apart from any check, so they use 0
  // and not a request's locale.
  EvGetLocText(messageId, buffer, sizeof buffer, 0, userId, entityId);
  return buffer;
}

// A text naming the user alone.
std::string userText(unsigned long messageId, unsigned long userId) {
  char buffer[1024];
  EvGetLocText(messageId, buffer, sizeof buffer, 0, userId);
  return buffer;
}

// The refusal text of a withdrawn entity right, as the check of its kind
// words it.
unsigned long withdrawnEntityText(int right, int entityCode) {
  // A library right without a wording of its own falls through to the general text at the end, as
  // does any other pair not named here: media movement on a media agent gives kMsgNoRight.
  if (entityCode == kEntityLibrary) {
    if (right == kRightAdminister) return kMsgNoAdminLibrary;
    if (right == kRightManage) return kMsgNoManageLibrary;
    if (right == kRightMediaMovement) return kMsgNoMoveMedia;
  }
  if (entityCode == kEntityMediaAgent && right == kRightManage) return kMsgNoManageMediaAgent;
  if (entityCode == kEntityClient && right == kRightManage) return kMsgNoManageClient;
  return kMsgNoRight;
}

// The ledger's answer for ANSWER, a question asked again: the refusal TEXT
// for a no, the unreadable-rights text of USERID for an error.
mm::db::Regrant regrant(Answer answer, const std::string& refusal, unsigned long userId, std::string& why) {
  // WHY is left untouched when the right still holds; the two other outcomes set it. Keeping
  // Withdrawn apart from Unread lets a failed read be told from a right that is gone.
  if (answer == Answer::Yes) return mm::db::Regrant::Holds;
  if (answer == Answer::No) {
    why = refusal;
    return mm::db::Regrant::Withdrawn;
  }
  why = rightsUnreadableText(userId);
  return mm::db::Regrant::Unread;
}

}  // namespace

std::string entityRefusalText(int right, int entityCode, unsigned long userId, unsigned long entityId) {
  return text(withdrawnEntityText(right, entityCode), userId, entityId);
}

std::string rightsUnreadableText(unsigned long userId) { return userText(kMsgRightsUnreadable, userId); }

std::string capabilityRefusalText(int capability, unsigned long userId) {
  // The manage-storage text names the user alone; other capabilities use the general text, which
  // also takes an entity, given as 0.
  return capability == kCapabilityManageStorage ? userText(kMsgNoManageStorage, userId) : text(kMsgNoRight, userId, 0);
}

void rememberEntityRight(const EntityRightQuestion& q) {
  // The key holds every field of the question, so questions differing in any one of them stay
  // apart. User 7, right 10 on library 5 in domain 0 through groups gives "entity 7 10 2049 5 0
  // groups". The spaces matter: without them, user 1 with right 23 and user 12 with right 3 would
  // read alike.
  const std::string key = "entity " + std::to_string(q.userId) + " " + std::to_string(q.right) + " " +
                          std::to_string(q.entityCode) + " " + std::to_string(q.entityId) + " " +
                          std::to_string(q.domainId) + (q.throughGroups ? " groups" : "");
  // The question is captured by value because the callback may run after the caller's own copy is
  // gone. It opens a session of its own for the same reason: the session of the check that granted
  // the right may no longer exist.
  mm::db::rememberGrant(key, [q](std::string& why) {
    mm::db::ReadSession session;
    const Answer answer = session.status() == 0 ? entityRightHeld(session, q) : Answer::Error;
    return regrant(answer, entityRefusalText(q.right, q.entityCode, q.userId, q.entityId), q.userId, why);
  });
}

void rememberCapability(unsigned long userId, int capability, unsigned long domainId) {
  // The leading word keeps these keys apart from the entity keys, whose numbers could otherwise
  // coincide.
  const std::string key =
      "capability " + std::to_string(userId) + " " + std::to_string(capability) + " " + std::to_string(domainId);
  mm::db::rememberGrant(key, [userId, capability, domainId](std::string& why) {
    mm::db::ReadSession session;
    // A session that did not open counts as Error, so the ledger hears Unread and never Withdrawn.
    const Answer answer =
        session.status() == 0 ? holdsCapability(session, userId, capability, domainId) : Answer::Error;
    return regrant(answer, capabilityRefusalText(capability, userId), userId, why);
  });
}

void rememberAnyDomainRight(unsigned long userId, unsigned long domainId) {
  const std::string key = "any domain right " + std::to_string(userId) + " " + std::to_string(domainId);
  mm::db::rememberGrant(key, [userId, domainId](std::string& why) {
    mm::db::ReadSession session;
    const Answer answer = session.status() == 0 ? holdsAnyDomainRight(session, userId, domainId) : Answer::Error;
    // The right may be any at domain scope, so there is no entity to name and the general text
    // gets 0.
    return regrant(answer, text(kMsgNoRight, userId, 0), userId, why);
  });
}

// SQL must outlive the remembered question, since the callback keeps only the pointer: pass a
// string literal or other static text. It must take the user as ?1 and the id as ?2.
void rememberVisible(const char* sql, int64_t user, int64_t id) {
  // The query text is part of the key, so the same user and id seen through two views make two
  // separate entries.
  const std::string key = std::string("visible ") + sql + " " + std::to_string(user) + " " + std::to_string(id);
  mm::db::rememberGrant(key, [sql, user, id](std::string& why) {
    mm::db::ReadSession session;
    Answer answer = Answer::Error;
    if (session.status() == 0) {
      const mm::db::SqlResult r = session.exists(sql, {user, id});
      // Only kNoData means the pair is gone; every code other than it and kOk is a failed read.
      answer = r.code == mm::db::kOk ? Answer::Yes : r.code == mm::db::kNoData ? Answer::No : Answer::Error;
    }
    return regrant(answer, text(kMsgNoRight, static_cast<unsigned long>(user), static_cast<unsigned long>(id)),
                   static_cast<unsigned long>(user), why);
  });
}

}  // namespace mm::security
