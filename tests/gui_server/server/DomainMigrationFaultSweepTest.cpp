// The domain migration under the fault sweep: the migration information of
// each type (a domain read, the answer to the questions, the kept domain
// property) and the share (the known servers read before any call leaves),
// run once per statement they execute, failing each in turn.  A failed read
// or a failed store of the property fails the request with an empty answer
// and nothing kept; a failed read of the known servers refuses the share and
// shares nothing; a share whose audit record cannot be kept is answered as
// failed by the frame (the share, an outside call, was made).
#include <gtest/gtest.h>

#include <string>

#include "DomainMigrationFixture.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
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

void sweepInformation(int type, const char* operation, const std::string& remote) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::getYDMigrationInfo";
  request.text = exportRequest(type);
  const mm::test::SweepFixture fixture{{}, [&](mm::test::TestDb& db) {
                                         mm::test::addDomainMigrationRows(db);
                                         mm::test::answer(Family::RemoteServer, operation, "7", 0, remote);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request);
  EXPECT_GE(count.statements, 2);
}

TEST(DomainMigrationFaultSweep, DomainTree) {
  sweepInformation(3, "getRemoteDomionTree", "<tree/>");
}

TEST(DomainMigrationFaultSweep, ClientList) {
  sweepInformation(5, "getRemoteDomionClients", "<clients/>");
}

TEST(DomainMigrationFaultSweep, Questions) {
  sweepInformation(1, "getRemoteDomionQuestionXML", "<Q><MediaType name=\"LTO7\"/></Q>");
}

TEST(DomainMigrationFaultSweep, ShareRefusedWhenTheKnownServersCannotBeRead) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgYDMExportHandle";
  request.text = exportRequest(2);
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    // The frame's failure answer: the share's record could not be kept.
    if (mm::xmlfailure::isGenericError(reply.text, nullptr, nullptr)) return true;
    MediaManager::MMMsgToRemoteCTResp answer;
    // A share refused before it was made (its request stopped) shared nothing.
    const auto shares = mm::db::execSql(
        mm::db::DbFile::Platform,
        "SELECT count(*) FROM PlatformRequests WHERE operation = 'ShareMediaAgent' AND result <> 'refused'");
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
