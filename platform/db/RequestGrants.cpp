// The ledger of RequestGrants.h on the thread's state: what a writing
// request was granted, where the units of its placement questions lay at
// the end of its last turn, and why it was stopped.  The questions are
// asked again where the request's transaction begins (RequestTran.cpp,
// openRequestTranIfDue) and before an outside call that acts
// (beforeOutsideCall); where the units lie is read where a turn of the
// request commits (endRequestTran).
#include "platform/db/RequestGrants.h"

#include <algorithm>

#include "platform/db/Engine.h"
#include "platform/db/RequestTran.h"
#include "platform/log/LogSink.h"

namespace mm::db {
namespace detail {

// A placement question and where its unit lies for the request: KEPT, as
// found or as the end of the request's last turn left it (or as a later
// turn found it, every new place's right asked); READ, at the end of the
// turn about to commit, until that commit stood.
struct Placement {
  PlacementQuestion question;
  Places kept;
  Places read;
  bool readDone = false;
};

}  // namespace detail

namespace {

// PLACES in order, each once, so two readings compare as sets.
void normalize(Places& places) {
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
}

// The placement question P asked again: unchanged holds; nowhere any more
// is a removal (another writer's: the request's own were kept at the end
// of its turn); elsewhere, the right there is asked.
Regrant askPlacement(detail::Placement& p, std::string& why) {
  Places now;
  if (p.question.where(now, why) != Regrant::Holds) return Regrant::Unread;
  normalize(now);
  if (now == p.kept) return Regrant::Holds;
  if (now.empty() && !p.kept.empty()) {
    why = p.question.removed;
    return Regrant::Removed;
  }
  if (const Regrant answer = p.question.rightThere(p.kept, now, why); answer != Regrant::Holds) return answer;
  p.kept = std::move(now);
  return Regrant::Holds;
}

void remember(const std::string& key, GrantQuestion question, std::shared_ptr<detail::Placement> placement) {
  detail::ThreadState* ts = detail::threadStateIfAlive();
  if (ts == nullptr || ts->requestScopes == 0 || ts->requestAccess != RequestAccess::Writes || ts->notAGrant > 0 ||
      ts->askingGrantsAgain)
    return;
  for (const detail::ThreadState::Grant& grant : ts->grants)
    if (grant.key == key) return;
  if (ts->grants.empty()) ts->grantsHeldAt = ts->requestTranEnds;
  ts->grants.push_back({key, std::move(question), std::move(placement)});
}

}  // namespace

namespace detail {

void readWhereUnitsLie(ThreadState& ts) {
  if (!ts.grantWithdrawn.empty()) return;
  const bool asking = ts.askingGrantsAgain;
  ts.askingGrantsAgain = true;  // a read remembers nothing
  for (ThreadState::Grant& grant : ts.grants) {
    if (!grant.placement) continue;
    Placement& p = *grant.placement;
    std::string ignored;
    p.read.clear();
    p.readDone = p.question.where(p.read, ignored) == Regrant::Holds;
    if (p.readDone) normalize(p.read);
  }
  ts.askingGrantsAgain = asking;
}

GrantQuestion questionForWorkers(const ThreadState::Grant& grant) {
  if (!grant.placement) return grant.ask;
  // Several workers may ask at once: each asks where the unit lies against
  // a copy of where the request last left it, and keeps nothing.
  return [p = *grant.placement](std::string& why) mutable { return askPlacement(p, why); };
}

void keepWhereUnitsLie(ThreadState& ts, bool committed) {
  for (ThreadState::Grant& grant : ts.grants) {
    if (!grant.placement) continue;
    Placement& p = *grant.placement;
    if (committed && p.readDone) p.kept = std::move(p.read);
    p.read.clear();
    p.readDone = false;
  }
}

}  // namespace detail

void rememberGrant(const std::string& key, GrantQuestion question) { remember(key, std::move(question), nullptr); }

std::function<Regrant(const Places&, const Places&, std::string&)> eachNewPlace(
    std::function<Regrant(int64_t, std::string&)> rightOn) {
  return [rightOn = std::move(rightOn)](const Places& before, const Places& now, std::string& why) {
    for (int64_t place : now) {
      if (std::binary_search(before.begin(), before.end(), place)) continue;
      if (const Regrant answer = rightOn(place, why); answer != Regrant::Holds) return answer;
    }
    return Regrant::Holds;
  };
}

void rememberPlacement(const std::string& key, Places places, PlacementQuestion question) {
  auto placement = std::make_shared<detail::Placement>();
  normalize(places);
  placement->question = std::move(question);
  placement->kept = std::move(places);
  GrantQuestion ask = [placement](std::string& why) { return askPlacement(*placement, why); };
  remember(key, std::move(ask), std::move(placement));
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
  return ts != nullptr && !ts->grantWithdrawn.empty() && ts->grantStop == Regrant::Unread;
}

bool stoppedAsFailure() {
  const detail::ThreadState* ts = detail::threadStateIfAlive();
  return ts != nullptr && !ts->grantWithdrawn.empty() &&
         (ts->grantStop == Regrant::Unread || ts->grantStop == Regrant::Removed);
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
