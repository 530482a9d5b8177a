// The set request of the media manager parameters under the fault sweep:
// each main write path (thresholds of each kind, a configuration parameter
// with the multi-site guard, the three switch operations) run once per
// statement it executes, failing each in turn.  Each element applied is kept
// at a commit point of its own: a failed run leaves the rows and records of
// the last element kept (here, of the one element: nothing) and answers
// failure, stored thresholds that cannot be read included.  A failed read
// that the request goes on past by design (a type name it only shows) must
// leave exactly what the run without faults left, and answer success.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MMParametersFixture.h"
#include "platform/net/ElementRequestWriter.h"
#include "support/FaultSweep.h"
#include "support/TestSession.h"

namespace {

using mm::test::words;
using Element = std::pair<uint32_t, std::string>;

CBaseSecureSocket* session() { return &mm::test::testSession(); }

// The last plain reply: 1 success, 0 failure, -1 none.
int lastSuccess(const mm::test::SweepReply& reply) {
  if (reply.replies.empty()) return -1;
  const auto* success = reply.replies.back().find(mm::net::kPlainSuccessElement);
  return success ? success->i32() : -1;
}

// Sweeps the set request of ELEMENTS by the administrator.
void sweep(const std::vector<Element>& elements, const std::function<void(mm::test::TestDb&)>& extraRows = nullptr) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgSetMediaMgrParameters";
  request.userId = mm::test::kAdmin;
  request.binary = [elements](MessageInfo& info) {
    info.secureSocket = session();
    ElementRequestWriter writer(info, 9, 0);
    for (const Element& e : elements) writer.add(e.first, e.second.data(), e.second.size());
  };
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) { return !reply.returned || lastSuccess(reply) != 1; };
  // A run answered as a success is held by the sweep to the served run's
  // rows and records; its answer must be the one success reply.
  checks.absorbed = [](const mm::test::SweepReply& reply, const mm::test::Snapshot&, const mm::test::Snapshot&,
                       const mm::test::Snapshot&) { return lastSuccess(reply) == 1; };
  // A password is sealed anew in each run: compared by its presence only.
  checks.normalize = [](mm::test::Snapshot snapshot) {
    for (std::string& row : snapshot["MMSanSwitch"]) row = row.substr(0, row.rfind('|')) + "|(sealed)";
    return snapshot;
  };
  const mm::test::SweepFixture fixture{{}, [extraRows](mm::test::TestDb& db) {
                                         mm::test::addParameterFixture(db);
                                         if (extraRows) extraRows(db);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GT(count.statements, 0);
}

TEST(ParameterFaultSweep, MediaThresholds) {
  sweep({{0x1bd4, words({-1, 11, 3, 2, 300, -1, -1, 9, 4})}});
}

TEST(ParameterFaultSweep, DriveThresholds) {
  sweep({{0x1bd5, words({-1, 1, 2, 3, 4, -1, -1, 600, 6000, 90, 6})}});
}

TEST(ParameterFaultSweep, LibraryThresholds) {
  sweep({{0x20ab, words({11, 12, 15, 16, 3})}});
}

TEST(ParameterFaultSweep, ConfigurationParameters) {
  sweep({{0x23b1, words({21}) + "MMS2_CONFIG_MAX_THREAD_COUNT" + '\0'}});
  // The multi-site guard: two conflicting arrays keep the value at 1.
  sweep({{0x23b1, words({0}) + "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE" + '\0'}}, [](mm::test::TestDb& db) {
    db.insert("SMArrayConflicts", {{"ArrayId", 1}, {"ConflictArrayId", 2}});
    db.insert("SMArrayConflicts", {{"ArrayId", 3}, {"ConflictArrayId", 4}});
  });
}

// The aux-copy parameter set to 1 also asks the central server's client
// properties to stop queueing conflicting jobs: a call that nothing answers
// here, which is logged and fails nothing.  The change is kept with its
// record before the call; a call that cannot be recorded fails the request
// and leaves that change.
TEST(ParameterFaultSweep, AuxCopyParameter) {
  sweep({{0x23b1, words({1}) + "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA" + '\0'}});
}

TEST(ParameterFaultSweep, SwitchOperations) {
  auto op = [](int id, int code, const char* name) { return Element{0x22c8, words({id, code}) + name + '\0'}; };
  const Element password{0x22c7, session()->seal("pw")};
  sweep({{0x22c5, "root"}, op(-1, 1, "fabricB"), password});
  sweep({op(1, 8, "fabricA"), password});
  sweep({op(1, 4, "fabricA"), password});
  sweep({op(1, 2, "fabricA"), password});
}

}  // namespace
