// The ledger of RequestGrants.h on the thread's state: what a writing
// request was granted, and why it was stopped.  The questions are asked
// again where the request's transaction begins (RequestTran.cpp,
// openRequestTranIfDue) and before an outside call that acts
// (beforeOutsideCall).
#include "platform/db/RequestGrants.h"

#include "platform/db/Engine.h"
#include "platform/db/RequestTran.h"
#include "platform/log/LogSink.h"

namespace mm::db {

void rememberGrant(const std::string& key, GrantQuestion question) {
  detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr || ts->requestScopes == 0 || ts->requestAccess != RequestAccess::Writes || ts->notAGrant > 0 ||
      ts->askingGrantsAgain)
    return;
  for (const detail::ThreadState::Grant& grant : ts->grants)
    if (grant.key == key) return;
  if (ts->grants.empty()) ts->grantsHeldAt = ts->requestTranEnds;
  ts->grants.push_back({key, std::move(question)});
}

NotAGrant::NotAGrant() { ++detail::threadState().notAGrant; }

NotAGrant::~NotAGrant() { --detail::threadState().notAGrant; }

const std::string& rightsWithdrawn() {
  static const std::string none;
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr ? ts->grantWithdrawn : none;
}

bool rightsUnread() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && !ts->grantWithdrawn.empty() && ts->grantUnread;
}

void stopRequest(const std::string& why) {
  detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr || ts->requestScopes == 0 || ts->requestAccess != RequestAccess::Writes ||
      !ts->grantWithdrawn.empty())
    return;
  // What the turn open holds was decided on the value that changed: undone
  // first.  (A handler calls this, never a body, so the rollback may run.)
  std::string ignored;
  if (requestTranOpen() && undoToCommitPoint(ignored) != kOk)
    mm::log::write(mm::log::Level::Error, "mm::db::RequestGrants", "the turn of a stopped request did not end: " + ignored);
  detail::stopForWithdrawnGrant(*ts, Regrant::Withdrawn, why, ignored);
}

size_t grantsRemembered() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr ? ts->grants.size() : 0;
}

}  // namespace mm::db
