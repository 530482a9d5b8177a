// The writing requests of the data interface pair area under the fault
// sweep: the binary pipeline set, the XML add, edit and delete, the
// pipeline configuration set and the firewall push.  A failed statement,
// commit or record fails the request and leaves no pipeline and no record
// of the change: the audit records, a name of an end read for them
// included, are written with the change or not at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DataInterfacePairsFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::pairs;
using mm::test::Element;
using mm::test::Snapshot;
using mm::test::SweepReply;

void storedPairs(mm::test::TestDb& db) {
  addRows(db);
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}, {1, 0, 0, kGroup, "10.0.0.1", "", 0},
                {1, 3, 0, 0, "10.0.0.1", "10.0.0.3", 0}});
}

TEST(DataInterfacePairsSweep, TheBinarySet) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgSetPipeline";
  request.userId = kAdmin;
  // Pair 1-2: status changed; pair 1-3: another interface; pair 1-group:
  // removed.
  request.binary = mm::test::request({end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 2, 0, 0, "10.0.0.2"),
                                      end(8336, 1, 0, 0, "10.0.0.9"), end(8337, 3, 0, 0, "10.0.0.3"),
                                      end(8336, 1, 0, 0, ""), end(8337, 0, 0, kGroup, ""), applyPairs()});
  mm::test::faultSweep({{}, storedPairs}, request);
}

void sweepChange(int operation, const std::vector<XmlPair>& pairs, bool fails = false) {
  SCOPED_TRACE(operation);
  mm::test::SweepRequest request;
  request.typeCode = 0x0da55482;
  request.userId = kAdmin;
  request.text = changeText(operation, pairs);
  mm::test::SweepChecks checks;
  checks.servedFails = fails;
  mm::test::faultSweep({{}, storedPairs}, request, checks);
}

TEST(DataInterfacePairsSweep, TheXmlChanges) {
  sweepChange(1, {{2, "a", 3, "b", 0, 1, 0}, {3, "c", 0, "d", 0, 0, kGroup}});
  sweepChange(3, {{1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}, {1, "10.0.0.9", 3, "10.0.0.3", 0, 0, 0}});
  sweepChange(2, {{1, "10.0.0.1", 0, "No Default Interface", 0, 0, kGroup}, {1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}});
}

// A client id past 32 bits in a later pair refuses the whole change.
TEST(DataInterfacePairsSweep, AnEditWithAClientPast32Bits) {
  sweepChange(3,
              {{1, "10.0.0.1", 2, "10.0.0.2", 0, 0, 0}, {1, "10.0.0.9", (int64_t{1} << 32) + 3, "10.0.0.3", 0, 0, 0}},
              true);
}

TEST(DataInterfacePairsSweep, TheConfigurationSet) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgSetPipelineConfiguration";
  request.userId = kAdmin;
  request.binary = mm::test::request({{4100, mm::test::words({2, 1, 13, 1, 1, 1, 0})}, mm::test::i32(4102, 3),
                                      {2052, ""}});
  mm::test::faultSweep(
      {{},
       [](mm::test::TestDb& db) {
         addRows(db);
         db.insert("APP_Application", {{"id", 40}, {"clientId", 1}, {"appTypeId", 13}, {"instance", 1},
                                       {"backupSet", 1}, {"appNumber", 1}});
       }},
      request);
}

TEST(DataInterfacePairsSweep, TheFirewallPush) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::pushFwConfig";
  request.userId = kOperator;
  request.binary = [](MessageInfo& info) { info.setParameterWord(1, 1); };
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& reply) { return !reply.returned || reply.result != 1; };
  // A failed read of the central server's right leaves the client right to
  // decide, and a failed read of the dummy or NAS flag counts as no: the
  // push goes on, as in the run without faults.
  checks.absorbed = [](const SweepReply& reply, const Snapshot&, const Snapshot& served, const Snapshot& after) {
    return reply.returned && reply.result == 1 && after == served;
  };
  mm::test::faultSweep({{},
                        [](mm::test::TestDb& db) {
                          addRows(db);
                          db.exec("UPDATE APP_Client SET releaseId = 16");
                          mm::test::answer(mm::effects::Family::FirewallPush, "pushFwCfg", "", 0);
                        }},
                       request, checks);
}

}  // namespace
