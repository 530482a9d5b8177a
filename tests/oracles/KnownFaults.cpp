// The faults the oracles' newest judgements find today (KnownFaults.h).
#include "oracles/KnownFaults.h"

#include <regex>
#include <string>

namespace mm::test {
namespace {

constexpr std::string_view kTurnLock = kTurnLockJudgement;
constexpr std::string_view kValueReadBefore = kValueReadBeforeJudgement;

// A fault the issue does not list, found by the runs with the write lock held
// at a turn's begin (reported to the lead).
constexpr std::string_view kPutBackTries =
    "not listed: a put-back the frame holds is tried in two turns that follow each other at once, so a write lock "
    "held past the busy time-out across both leaves its unit as the request left it (a moved partition, a store "
    "left in maintenance without the put-back's record), where a try after the lock was let go would have made it";

// A writer's value replaced after a place, found by the value changer's
// moves of every column a run read.  Looked at: the request asks to set the
// library's mount timeout, and does so; run alone on the writer's state (the
// library marked broken) it stops earlier, at the import's readiness check,
// which it passed before the place.  The judgement compares whole runs, so
// it cannot tell the property step apart from the import before it.
constexpr std::string_view kLibraryStateLost =
    "not listed: a library property set after a place replaces another writer's value there, where the request "
    "run alone on that writer's state stops at an earlier operation's check it passed before the place";

const std::vector<KnownFault> kRows = {
    // Values read before a place.
    {"onMsgLibraryControl", kValueReadBefore, R"(MMLibrary#1\.MountTimeoutSec)", kLibraryStateLost},
    // The runs with the write lock held at a turn's begin.
    {"0x0dd827c5", kTurnLock, R"((partition \[\d+\]|store \[\d+\]) ends neither as before the request nor as the run that did its work left it, named by the reply as staying)",
     kPutBackTries},
    {"0x0dd827c5", kTurnLock, R"(changes without the audit record the audit map asks for:\s+IdxSIDBStoreState#\d+ \(inserted\))",
     kPutBackTries},
};

}  // namespace

const std::vector<KnownFault>& knownFaults() { return kRows; }

const KnownFault* knownFault(std::string_view handler, std::string_view judgement, std::string_view problem) {
  for (const KnownFault& row : knownFaults()) {
    if (row.handler != handler || row.judgement != judgement) continue;
    const std::regex holds{std::string(row.holds)};
    if (std::regex_search(problem.begin(), problem.end(), holds)) return &row;
  }
  return nullptr;
}

}  // namespace mm::test
