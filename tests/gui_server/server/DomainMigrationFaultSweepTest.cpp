// The domain migration under the fault sweep: the migration information of
// each type (a domain read, the answer to the questions, the kept domain
// property) and the share (the known servers read before any call leaves),
// run once per statement they execute, failing each in turn.  A failed read
// fails the request with an empty answer; a failed store of the property is
// logged and the fetched document still answered, with nothing kept; a
// failed read of the known servers refuses the share and shares nothing.
#include <gtest/gtest.h>

#include <string>

#include "DomainMigrationFixture.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/FaultSweep.h"
#include "support/PlatformRecords.h"

namespace {

using mm::effects::Family;

std::string exportRequest(int type) {
  return "<EVGui_GetYDMExportInfo exportMsgType=\"" + std::to_string(type) +
         "\" remoteCTName=\"ct2.example*ct2client\"><client clientId=\"12\" clientName=\"ma12\"/>"
         "<domain domainId=\"7\" domainName=\"migrated\"/></EVGui_GetYDMExportInfo>";
}

void sweepInformation(int type, const char* operation, const std::string& remote, const std::string& answer) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::getYDMigrationInfo";
  request.text = exportRequest(type);
  mm::log::Capture log;
  mm::test::SweepChecks checks;
  checks.absorbed = [&](const mm::test::SweepReply& reply, const mm::test::Snapshot& before,
                        const mm::test::Snapshot& served, const mm::test::Snapshot& after) {
    const bool logged = log.contains("Failed to set xml in Centore database for Domion [7:ydm7]. Error [");
    log.clear();
    // Nothing kept; the fetch was made as in the served run.
    return logged && reply.result == 0 && reply.text == answer &&
           mm::test::mainRows(after) == mm::test::mainRows(before) &&
           mm::test::records(after) == mm::test::records(served);
  };
  const mm::test::SweepFixture fixture{{}, [&](mm::test::TestDb& db) {
                                         mm::test::addDomainMigrationRows(db);
                                         mm::test::answer(Family::RemoteServer, operation, "7", 0, remote);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GE(count.statements, 2);
}

TEST(DomainMigrationFaultSweep, DomainTree) {
  sweepInformation(3, "getRemoteDomionTree", "<tree/>", "<tree/>");
}

TEST(DomainMigrationFaultSweep, ClientList) {
  sweepInformation(5, "getRemoteDomionClients", "<clients/>", "<clients/>");
}

TEST(DomainMigrationFaultSweep, Questions) {
  sweepInformation(1, "getRemoteDomionQuestionXML", "<Q><MediaType name=\"LTO7\"/></Q>",
                   "<YDMMediaTypes ctGUID=\"guid-7\"><MediaType id=\"4\" name=\"LTO7\"/></YDMMediaTypes>");
}

TEST(DomainMigrationFaultSweep, ShareRefusedWhenTheKnownServersCannotBeRead) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgYDMExportHandle";
  request.text = exportRequest(2);
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    MediaManager::MMMsgToRemoteCTResp answer;
    const auto shares = mm::db::execSql(mm::db::DbFile::Platform,
                                        "SELECT count(*) FROM PlatformRequests WHERE operation = 'ShareMediaAgent'");
    const bool sharedNothing = shares.ok() && mm::db::asInt(shares.rows.at(0)[0]) == 0;
    return answer.unserialize(reply.text) == 0 && answer.getInt(2) == 2 && reply.result == 2 && sharedNothing;
  };
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         mm::test::addDomainMigrationRows(db);
                                         mm::test::answer(Family::RemoteServer, "ShareMediaAgent", "", 0);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GE(count.statements, 1);
}

}  // namespace
