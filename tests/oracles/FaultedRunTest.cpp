// The outside calls of a faulted run and the rows that record them: each
// call is paired with its own row of PlatformRequests, or with none when its
// record was not written, whatever the fault took from the calls before it.
// The whole-or-nothing oracle leaves out of its audit judgment the rows of
// the calls made before a database fault fired; a row paired with the wrong
// call would leave out the row of a call made after it (or judge one made
// before it).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/FaultedRun.h"
#include "oracles/OracleSuite.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RunTexts.h"
#include "platform/log/LogSink.h"

namespace mm::test {
namespace {

using mm::db::fault::FaultOn;
using mm::oracle::RowChange;

// A seed whose first call only informs and whose two calls after it act,
// one per medium.
constexpr const char* kRequest = "host_call/movement_action_two_media_of_library_1_by_a_policy_manager_moving_them";

struct Case {
  const char* what;
  RunFault fault;
  // Per call, in order: its name, and the target its row names ("" when it
  // has no row).
  std::vector<std::pair<std::string, std::string>> calls;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class FaultedRunCalls : public OracleSuite<Case> {};

TEST_P(FaultedRunCalls, EachCallIsPairedWithItsOwnRowOrNone) {
  const Case& c = GetParam();
  const std::vector<CorpusRequest>& all = corpusRequests();
  const auto request =
      std::find_if(all.begin(), all.end(), [](const CorpusRequest& r) { return r.name == kRequest; });
  ASSERT_NE(request, all.end());
  const FaultedRun run = runWithFault(*request, c.fault);
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.calls.size(), c.calls.size()) << run.run.out;
  for (size_t i = 0; i < c.calls.size(); ++i) {
    const SeenCall& call = run.calls[i];
    const auto& [name, target] = c.calls[i];
    SCOPED_TRACE("call " + std::to_string(i + 1) + " " + call.name);
    EXPECT_EQ(call.name, name);
    if (target.empty()) {
      EXPECT_EQ(call.row, 0);
      continue;
    }
    const auto row = std::find_if(run.changes.begin(), run.changes.end(), [&](const RowChange& change) {
      return isRecordedCall(change) && change.rowid == call.row;
    });
    ASSERT_NE(row, run.changes.end()) << "no recorded call has row " << call.row;
    EXPECT_EQ(mm::db::asText(*row->value("target")), target);
    EXPECT_EQ(mm::db::asText(*row->value("family")) + "." + mm::db::asText(*row->value("operation")), name);
  }
}

const std::string kInforms = "RemoteService.UpdateMediaMovement";
const std::string kActs = "RemoteService.RunActionCommand";

INSTANTIATE_TEST_SUITE_P(
    Runs, FaultedRunCalls,
    ::testing::Values(
        Case{"served", RunFault{}, {{kInforms, "MediaMovement"}, {kActs, "media:1"}, {kActs, "media:2"}}},
        // The first call's record is the run's first platform-file write: it
        // is lost, the call only informs and the request goes on.
        Case{"first record lost",
             RunFault{RunFault::Kind::Fail, FaultOn::PlatformWrite, 1},
             {{kInforms, ""}, {kActs, "media:1"}, {kActs, "media:2"}}},
        // A call whose answer throws writes no row; the request ends there.
        Case{"first call threw", RunFault{RunFault::Kind::Throw, FaultOn::Statement, 1}, {{kInforms, ""}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace mm::test
