// 1,000 rights questions, each as a handler asks one: a check built on the
// request (EvSecurityCheck, with its read session) and one question, "may
// this user manage this media agent?", against the same question's SQL on
// plain prepared statements, rebound per question: the media agent's row (the
// rights layer answers no for an entity this central server does not keep),
// then the right.
#include <benchmark/benchmark.h>

#include <string>

#include "db/BenchData.h"
#include "platform/security/EvSecurityCheck.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

constexpr int kQuestions = 1000;

// The question's SQL as the rights tables answer it: the user's own rows and
// those of the enabled groups the user belongs to, for an enabled user.
const char* const kRawQuestion =
    "SELECT 1 FROM SecEntityRights r WHERE r.RightId = ?1 AND r.EntityCode = ?2 AND r.DomainId = ?3"
    " AND (r.EntityId = ?4 OR r.EntityId = 0)"
    " AND EXISTS (SELECT 1 FROM SecUsers u WHERE u.UserId = ?5 AND u.Enabled = 1)"
    " AND ((r.PrincipalType = 1 AND r.PrincipalId = ?5)"
    "   OR (?6 = 1 AND r.PrincipalType = 2 AND r.PrincipalId IN"
    "       (SELECT m.GroupId FROM SecGroupMembers m JOIN SecUserGroups g ON g.GroupId = m.GroupId"
    "         WHERE m.UserId = ?5 AND g.Enabled = 1))) LIMIT 1";

// Yes answers, or -1 when a check could not read.
int askThroughChecks() {
  int yes = 0;
  for (int n = 0; n < kQuestions; ++n) {
    EvSecurityCheck check(0);
    if (check.getStatus() != 0) return -1;
    if (check.canManageMediaAgent(kRightsUser, 0, kRightsMediaAgent)) ++yes;
  }
  return yes;
}

// The media agent's row, as the rights layer looks for it.
const char* const kRawMediaAgent =
    "SELECT 1 FROM APP_Client WHERE id = ?1 UNION ALL SELECT 1 FROM MMHost WHERE ClientId = ?1 LIMIT 1";

int askRaw(sqlite3_stmt* agent, sqlite3_stmt* st) {
  int yes = 0;
  for (int n = 0; n < kQuestions; ++n) {
    sqlite3_bind_int(agent, 1, kRightsMediaAgent);
    const int kept = sqlite3_step(agent);
    sqlite3_reset(agent);
    if (kept != SQLITE_ROW) {
      if (kept != SQLITE_DONE) return -1;
      continue;
    }
    const int values[] = {10, 0x800, 2, kRightsMediaAgent, kRightsUser, 1};
    for (int k = 0; k < 6; ++k) sqlite3_bind_int(st, k + 1, values[k]);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) ++yes;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return -1;
  }
  return yes;
}

void RightsQuestions(benchmark::State& state) {
  const BenchDb& db = benchData();
  if (!db.error().empty() || askThroughChecks() != kQuestions) {
    failBeforeLoop(state, db.error().empty() ? "the rights questions failed" : db.error());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(askThroughChecks());
  state.SetItemsProcessed(state.iterations() * kQuestions);
}

void RightsQuestionsRaw(benchmark::State& state) {
  const BenchDb& db = benchData();
  RawConnection raw(db.path());
  sqlite3_stmt* agent = raw.prepare(kRawMediaAgent);
  sqlite3_stmt* st = raw.prepare(kRawQuestion);
  if (!db.error().empty() || agent == nullptr || st == nullptr || askRaw(agent, st) != kQuestions) {
    failBeforeLoop(state, db.error().empty() ? "the raw questions failed: " + raw.error() : db.error());
    sqlite3_finalize(agent);
    sqlite3_finalize(st);
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(askRaw(agent, st));
  sqlite3_finalize(agent);
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kQuestions);
}

const bool kRegistered = [] {
  registerCase("db/rights_questions/1000", RightsQuestions, RightsQuestionsRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->UseRealTime(); });
  return true;
}();

}  // namespace
}  // namespace mm::bench
