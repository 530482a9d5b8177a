// The domain migration area through the host's entries: the remote central
// server list, the migration information with its domain properties, the
// share with its audit record, the connectivity check, the export folder and
// the message exchange with a remote media manager service.  No remote
// server exists: the tests configure what platform/effects answers and read
// what was sent (PlatformRequests), in what order, and what came of it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DomainMigrationFixture.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/db/FaultHook.h"
#include "support/PlatformRecords.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::asInt;
using mm::db::asText;
using mm::db::DbFile;
using mm::effects::Family;
using mm::test::callXml;

using mm::test::answer;

// gtest builds a new fixture object for each test, so rows changed and answers configured by one
// test's members do not rest on mgr being shared; a test that loops over cases has to clear
// between rounds by itself.
class DomainMigration : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addDomainMigrationRows(db); }

  // One text per recorded request, in the order sent: family, operation and target, as in
  // "RemoteServer ShareClient ct2.example*ct2client". An empty vector therefore proves that
  // nothing was sent.
  std::vector<std::string> calls() { return mm::test::callTexts(db); }
  // k counts requests as calls() does. at() throws when there is no such request, so a missing
  // call fails the test instead of reading past the end.
  nlohmann::json arguments(size_t k) { return mm::test::callArguments(db).at(k); }
  // A missing row reads as "(none)", which keeps it apart from a property stored with an empty
  // value. Only the first row is looked at, so a duplicate would go unnoticed here.
  std::string property(int domain, int property) {
    const auto rows = db.rows("SELECT value FROM APP_DomionProp WHERE domionId = ?1 AND propertyTypeId = ?2",
                              {int64_t{domain}, int64_t{property}});
    return rows.empty() ? "(none)" : asText(rows[0][0]);
  }

  EvMediaMgr mgr;
};

// The default server has the form host*client. The domain is deliberately called "migrated" here:
// the expected log lines for domain 7 say "7:ydm7", so the name comes from the stored domain,
// while unknown domain 99 is logged as "99:migrated", with the name from the request. The texts go
// into the XML unescaped, so an argument must not hold quotes or ampersands.
std::string exportRequest(int type, const std::string& server = "ct2.example*ct2client", int domain = 7,
                          int client = 12) {
  return "<EVGui_GetYDMExportInfo exportMsgType=\"" + std::to_string(type) + "\" remoteCTName=\"" + server +
         "\"><client clientId=\"" + std::to_string(client) + "\" clientName=\"ma12\"/><domain domainId=\"" +
         std::to_string(domain) + "\" domainName=\"migrated\"/></EVGui_GetYDMExportInfo>";
}

// A list that cannot be read is answered as a failure, never as an empty
// or partial list.
TEST_F(DomainMigration, KnownRemoteCentralServersThatCannotBeReadAreAFailure) {
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 2);
  const auto call = callXml(mgr, "EvMediaMgr::getCtInfoFromVigilon", "<anything/>");
  EXPECT_EQ(call.result, 0);
  EXPECT_TRUE(mm::xmlfailure::isGenericError(call.text, nullptr, nullptr)) << call.text;
}

TEST_F(DomainMigration, ListsTheKnownRemoteCentralServers) {
  // The filled round has to come first, because the empty one deletes the rows and nothing puts
  // them back.
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    if (empty) db.exec("DELETE FROM YDMRemoteCentralServer");
    const auto call = callXml(mgr, "EvMediaMgr::getCtInfoFromVigilon", "<anything/>");
    // An empty list is still a success with 1; only the unreadable list of the test above answers
    // 0.
    EXPECT_EQ(call.result, 1);
    EVGui::GetDomionListResp list;
    ASSERT_EQ(list.unserialize(call.text), 0) << call.text;
    const MessageList* servers = list.findList(1);
    if (empty) {
      // A list field that is absent and one that is present without entries both count as empty.
      EXPECT_TRUE(!servers || servers->empty()) << call.text;
      continue;
    }
    ASSERT_NE(servers, nullptr);
    ASSERT_EQ(servers->size(), 2u);
    const VLMessageBase& first = servers->at(0);
    EXPECT_EQ(first.getText(1), "ct2client");
    EXPECT_EQ(first.getText(2), "ct2.example");
    EXPECT_EQ(first.getText(4), "Remote two");
    EXPECT_EQ(first.getInt(5), 7);
    // isSet is asked rather than the value, since an unset field could read like a default one.
    EXPECT_FALSE(first.isSet(3));
    EXPECT_EQ(servers->at(1).getText(1), "ct3client");
  }
  // Checked after both rounds: the list is answered from the local table without asking a remote
  // server.
  EXPECT_TRUE(calls().empty());
}

// What getYDMigrationInfo answers and keeps, by export type and by what the
// remote side answers.
struct InfoCase {
  // One row of the table below. The last member has a default, so only the cases that need a
  // failing store have to name it.
  const char* what;
  std::string request;
  const char* operation;  // the fetch configured to answer, null for none
  std::string remote;     // its document
  long long result;
  std::string answer;
  // When a property is kept its value must be the remote document itself, even where the answer is
  // a different text.
  int property;           // the property kept (0: none)
  const char* logged;     // a line the call logs, null for none
  bool storeFails = false;  // the property cannot be stored
};

TEST_F(DomainMigration, MigrationInformationByTypeAndRemoteAnswer) {
  // "lto7" differs in case from the media type "LTO7" and is still expected to match it, with id
  // 4. "AIT" has no counterpart in the expected answer, so a name without a match is dropped and
  // does not fail the request.
  const std::string questions = "<Questions><MediaType name=\"lto7\"/><MediaType name=\"AIT\"/></Questions>";
  // Each failing case expects an empty answer, except the unknown type 9, which leaves the request
  // text where it was. The results differ by cause: -1 when the remote side gives nothing or the
  // store fails, kErrRefused for questions that do not parse, 100 for the unknown domain. The
  // expected log texts may stop at "Error [" so that they do not depend on the code that follows.
  const InfoCase cases[] = {
      {"domain tree kept as 15", exportRequest(3), "getRemoteDomionTree", "<tree a=\"1\"/>", 0, "<tree a=\"1\"/>", 15,
       nullptr},
      {"client list kept as 32", exportRequest(5), "getRemoteDomionClients", "<clients/>", 0, "<clients/>", 32,
       nullptr},
      {"questions answered with this server's media types, kept as 16", exportRequest(1),
       "getRemoteDomionQuestionXML", questions, 0,
       "<YDMMediaTypes ctGUID=\"guid-7\"><MediaType id=\"4\" name=\"LTO7\"/></YDMMediaTypes>", 16, nullptr},
      {"questions that do not parse", exportRequest(1), "getRemoteDomionQuestionXML", "<Questions>",
       mm::db::kErrRefused, "", 0, "Error retrieving XML info for CT export. Error ["},
      {"no tree from the remote side", exportRequest(3), nullptr, "", -1, "", 0,
       ":EvMediaMgr_DomainMigration.cpp:"},
      {"no client list from the remote side", exportRequest(5), nullptr, "", -1, "", 0,
       "Failed to get clients list xml from remote CT [7:ydm7]."},
      {"no questions from the remote side", exportRequest(1), nullptr, "", -1, "", 0,
       "Failed to get questions xml from remote CT [7:ydm7]."},
      {"an unknown domain", exportRequest(3, "ct2.example", 99), "getRemoteDomionTree", "<tree/>", 100, "", 0,
       "Failed to get Centore info for Domion [99:migrated]. Error [100]"},
      {"another type leaves the text", exportRequest(9), "getRemoteDomionTree", "<tree/>", -1, exportRequest(9), 0,
       "Invalid message type [9] received."},
      {"a tree that cannot be kept is not answered", exportRequest(3), "getRemoteDomionTree", "<tree/>", -1, "", 0,
       "Failed to set xml in Centore database for Domion [7:ydm7]. Error [", true},
      {"questions whose document cannot be kept are not answered", exportRequest(1), "getRemoteDomionQuestionXML",
       questions, -1, "", 0, "Failed to set xml in Centore database for Domion [7:ydm7]. Error [", true},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without these three deletes a case could pass on what an earlier one left: "no tree from the
    // remote side" would get the tree configured for the first case, and a property kept before
    // would still be found.
    db.exec("DELETE FROM APP_DomionProp");
    db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    // The fetch is answered for target "7", the domain id as text, with code 0 for success.
    if (c.operation) answer(Family::RemoteServer, c.operation, "7", 0, c.remote);
    // The trigger fires on INSERT only. That is enough because the table was just emptied, so
    // storing the property cannot be an update of an existing row.
    if (c.storeFails)
      db.exec("CREATE TRIGGER refuseProperty BEFORE INSERT ON APP_DomionProp BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Created after the setup and anew for each case, so the counts below cover this one call.
    mm::log::Capture log;
    const auto call = callXml(mgr, "EvMediaMgr::getYDMigrationInfo", c.request);
    // Dropped before the next round: a second CREATE TRIGGER with the same name would fail, and
    // later inserts would still be refused.
    if (c.storeFails) db.exec("DROP TRIGGER refuseProperty");
    EXPECT_TRUE(call.returned);
    EXPECT_EQ(call.result, c.result);
    EXPECT_EQ(call.text, c.answer);
    // All three properties are read each time, so one kept under the wrong type is caught. For the
    // questions case 16 must hold the remote questions, not the media types answered, while 15 and
    // 32 read "(none)". With property 0 all three must be "(none)".
    for (int p : {15, 16, 32}) EXPECT_EQ(property(7, p), p == c.property ? c.remote : "(none)") << p;
    if (c.logged) {
      EXPECT_EQ(log.count(mm::log::Level::Error, c.logged), 1) << c.logged;
    }
  }
}

TEST_F(DomainMigration, TheQuestionFetchCarriesTheRequest) {
  answer(Family::RemoteServer, "getRemoteDomionQuestionXML", "7", 0, "<Questions/>");
  callXml(mgr, "EvMediaMgr::getYDMigrationInfo", exportRequest(1));
  EXPECT_EQ(calls(), std::vector<std::string>{"RemoteServer getRemoteDomionQuestionXML 7"});
  // The second argument is the complete request text, not just the domain id.
  EXPECT_EQ(arguments(0), nlohmann::json::array({"7", exportRequest(1)}));
  // Recorded with the requesting user, as every call a request makes.
  const auto rows = db.rows("SELECT userName FROM PlatformRequests", {}, DbFile::Platform);
  EXPECT_EQ(asText(rows.at(0)[0]), "admin");
}

// The remote code and the result are separate: a remote refusal with code 9 comes back as result
// 2, and only its text is passed on in field 3.
struct ShareCase {
  const char* what;
  std::string request;
  const char* operation;  // the share configured, null for none
  int remoteCode;
  std::string remoteText;
  long long result;
  // False on success: the reply then leaves field 2 unset instead of writing a 0 into it.
  bool fieldSet;             // field 2 of the answer
  std::string errorText;     // field 3
  std::vector<std::string> calls;
  bool audited;
};

TEST_F(DomainMigration, SharesWithAKnownServerAndAuditsOnlyASuccess) {
  // The refused servers have a share configured that would succeed, so their empty call list shows
  // that the check comes first. A server is known by its host, with or without the client part:
  // "ct2client" alone is refused although it belongs to a known server. The call itself is
  // addressed with the text of the request, client part included.
  const ShareCase cases[] = {
      {"media agent shared", exportRequest(2), "ShareMediaAgent", 0, "", 0, false, "",
       {"RemoteServer ShareMediaAgent ct2.example*ct2client"}, true},
      {"client shared", exportRequest(4), "ShareClient", 0, "", 0, false, "",
       {"RemoteServer ShareClient ct2.example*ct2client"}, true},
      {"refused by the remote side", exportRequest(2), "ShareMediaAgent", 9, "media agent offline", 2, true,
       "media agent offline", {"RemoteServer ShareMediaAgent ct2.example*ct2client"}, false},
      {"not reachable", exportRequest(4), nullptr, 0, "", 2, true, "not reachable",
       {"RemoteServer ShareClient ct2.example*ct2client"}, false},
      {"a host name alone", exportRequest(2, "CT3.example"), "ShareMediaAgent", 0, "", 0, false, "",
       {"RemoteServer ShareMediaAgent CT3.example"}, true},
      {"an unknown server is refused before any call", exportRequest(2, "evil.example*ct2client"),
       "ShareMediaAgent", 0, "", 2, true, "[evil.example*ct2client] is not a known remote central server", {}, false},
      {"a client name that is known is not a host", exportRequest(4, "ct2client"), "ShareClient", 0, "", 2, true,
       "[ct2client] is not a known remote central server", {}, false},
      {"an empty server", exportRequest(4, ""), "ShareClient", 0, "", 2, true,
       "[] is not a known remote central server", {}, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    db.exec("DELETE FROM AuditTrail", {}, DbFile::Platform);
    // The empty target lets the answer serve whichever server the case names. With no operation
    // configured the request is still recorded, but is answered "not reachable".
    if (c.operation) answer(Family::RemoteServer, c.operation, "", c.remoteCode, c.remoteText);
    const auto call = callXml(mgr, "EvMediaMgr::onMsgYDMExportHandle", c.request);
    EXPECT_EQ(call.result, c.result);
    MediaManager::MMMsgToRemoteCTResp reply;
    ASSERT_EQ(reply.unserialize(call.text), 0) << call.text;
    EXPECT_EQ(reply.isSet(2), c.fieldSet);
    // This holds for the success cases too, because an unset field 2 reads as 0. The check above
    // is what tells unset from a written 0.
    EXPECT_EQ(reply.getInt(2), c.result);
    EXPECT_EQ(reply.getText(3), c.errorText);
    EXPECT_EQ(calls(), c.calls);
    // Refused cases recorded no request, and arguments(0) would throw for them.
    if (!c.calls.empty()) {
      EXPECT_EQ(arguments(0), nlohmann::json::array({"12"}));
      EXPECT_EQ(asText(db.rows("SELECT userName FROM PlatformRequests", {}, DbFile::Platform).at(0)[0]), "admin");
    }
    const auto audits =
        db.rows("SELECT entityType, entityId, operationId, userId, params FROM AuditTrail", {}, DbFile::Platform);
    // ASSERT, not EXPECT, because the lines below index the first record.
    ASSERT_EQ(audits.size(), c.audited ? 1u : 0u);
    if (c.audited) {
      EXPECT_EQ(asInt(audits[0][0]), 11);
      // The entity is the client of the request, id 12, and the first message argument further
      // down is its name, "ma12".
      EXPECT_EQ(asInt(audits[0][1]), 12);
      EXPECT_EQ(asInt(audits[0][2]), 0x5400016d);
      EXPECT_EQ(asInt(audits[0][3]), 1);
      const auto params = nlohmann::json::parse(asText(audits[0][4]));
      ASSERT_EQ(params.size(), 1u);
      EXPECT_EQ(params[0]["messageId"], 0x550003c4);
      ASSERT_EQ(params[0]["arguments"].size(), 2u);
      EXPECT_EQ(params[0]["arguments"][0]["value"], "ma12");
      // The record names the host without the client part: "ct2.example*ct2client" becomes
      // "ct2.example". The one case with a bare host is recognised by "CT3" in its request and
      // keeps its text unchanged.
      EXPECT_EQ(params[0]["arguments"][1]["value"], c.request.find("CT3") != std::string::npos ? "CT3.example"
                                                                                                  : "ct2.example");
    }
  }
}

// Requests refused before anything leaves: a user without the right to
// manage the storage configuration (sharing and keeping a fetched document
// change it), and ids that do not fit 32 bits.  Each sends nothing, keeps
// no domain property and writes no audit record; only a refused guard
// raises its alert.
TEST_F(DomainMigration, RefusedRequestsSendKeepAndAuditNothing) {
  // The same sentence is expected in the share's answer and in the alert, so it has to change in
  // both together.
  const std::string refusal =
      "User [3] does not have the right to manage the storage configuration of the central server.";
  // 4294967298 - 4294967296 = 2, so an id cut to 32 bits would quietly become client 2.
  const std::string above32 = "<EVGui_GetYDMExportInfo exportMsgType=\"2\" remoteCTName=\"ct2.example*ct2client\">"
                              "<client clientId=\"4294967298\" clientName=\"cs\"/></EVGui_GetYDMExportInfo>";
  // 4294967303 - 4294967296 = 7, the domain whose fetches are configured below. A truncated id
  // would therefore show up as a sent request and a kept property.
  const std::string domainAbove32 = "<EVGui_GetYDMExportInfo exportMsgType=\"3\"><domain domainId=\"4294967303\" "
                                    "domainName=\"ydm7\"/></EVGui_GetYDMExportInfo>";
  const struct {
    const char* what;
    const char* handler;
    std::string request;
    int user;
    long long result;
    std::string answerError;  // the share's field 3; "-" for the information's empty answer
    bool alert;
  } cases[] = {
      {"share a media agent without the right", "EvMediaMgr::onMsgYDMExportHandle", exportRequest(2), 3, 2, refusal,
       true},
      {"share a client without the right", "EvMediaMgr::onMsgYDMExportHandle", exportRequest(4), 3, 2, refusal, true},
      {"fetch the domain tree without the right", "EvMediaMgr::getYDMigrationInfo", exportRequest(3), 3, -1, "-",
       true},
      {"fetch the questions without the right", "EvMediaMgr::getYDMigrationInfo", exportRequest(1), 3, -1, "-", true},
      {"fetch the client list without the right", "EvMediaMgr::getYDMigrationInfo", exportRequest(5), 3, -1, "-",
       true},
      {"client 2^32 + 2 is not client 2", "EvMediaMgr::onMsgYDMExportHandle", above32, 1, 2,
       "client id [4294967298] does not fit 32 bits", false},
      {"domain 2^32 + 7 is not domain 7", "EvMediaMgr::getYDMigrationInfo", domainAbove32, 1, -1, "-", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the alerts are cleared, since some cases raise one. Requests, properties and audit
    // records must stay empty through the whole loop, so anything left by an earlier case also
    // fails the later ones.
    db.exec("DELETE FROM Alerts", {}, DbFile::Platform);
    // Every share and fetch is set up to succeed, so an empty request list can only come from the
    // refusal and not from a remote side that does not answer.
    for (const char* operation : {"ShareMediaAgent", "ShareClient"}) answer(Family::RemoteServer, operation, "", 0, "");
    for (const char* operation : {"getRemoteDomionTree", "getRemoteDomionQuestionXML", "getRemoteDomionClients"})
      answer(Family::RemoteServer, operation, "7", 0, "<doc/>");
    const auto call = callXml(mgr, c.handler, c.request, c.user);
    EXPECT_TRUE(call.returned);
    EXPECT_EQ(call.result, c.result);
    // The two handlers refuse differently: the information handler empties the text, while the
    // share handler answers a document with the code and the reason.
    if (c.answerError == "-") {
      EXPECT_EQ(call.text, "");
    } else {
      MediaManager::MMMsgToRemoteCTResp reply;
      ASSERT_EQ(reply.unserialize(call.text), 0) << call.text;
      EXPECT_EQ(reply.getInt(2), c.result);
      EXPECT_EQ(reply.getText(3), c.answerError);
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(db.count("APP_DomionProp"), 0);
    EXPECT_EQ(db.count("AuditTrail", "", {}, DbFile::Platform), 0);
    const auto alerts = db.rows("SELECT condition, whomId, message FROM Alerts", {}, DbFile::Platform);
    ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (c.alert) {
      // The whole row is compared, with the refused user as whomId. The extra parentheses keep the
      // commas inside the braces from splitting the macro's arguments.
      EXPECT_EQ(alerts[0], (mm::db::SqlRow{int64_t{12}, int64_t{3}, refusal}));
    }
  }
}

TEST_F(DomainMigration, OtherExportTypesAreNotShared) {
  // This capture spans both calls of the test. They log different lines, so each is still expected
  // exactly once.
  mm::log::Capture log;
  const auto handled = callXml(mgr, "EvMediaMgr::onMsgYDMExportHandle", exportRequest(7));
  // The handler takes a type other than 2 and 4 as not its own: result 0 and the text untouched,
  // with only the log telling of it.
  EXPECT_EQ(handled.result, 0);
  EXPECT_EQ(handled.text, exportRequest(7));
  EXPECT_EQ(log.count(mm::log::Level::Error, "Unknown message request"), 1);

  EVGui::GetYDMExportInfo request;
  ASSERT_EQ(request.unserialize(exportRequest(7)), 0);
  std::string text;
  auto info = std::make_unique<MessageInfo>();
  // Called directly, the share step does not pass the type over: it returns 3 and builds a reply.
  // That reply carries the code but no reason, which is found in the log alone.
  EXPECT_EQ(mgr.pushMediaAgentToRemoteCT(info.get(), request, text), 3);
  MediaManager::MMMsgToRemoteCTResp reply;
  ASSERT_EQ(reply.unserialize(text), 0) << text;
  EXPECT_EQ(reply.getInt(2), 3);
  EXPECT_EQ(reply.getText(3), "");
  EXPECT_EQ(log.count(mm::log::Level::Error, "Invalid GetYDMExportInfo exportMsgType [7]"), 1);
  EXPECT_TRUE(calls().empty());
}

TEST_F(DomainMigration, ConnectivityOfTheServerOfAClient) {
  // Field 1 has three outcomes: "1" when the check was answered, unset when it was sent but not
  // answered, and "0" when no check could be sent because the client, its server or the request is
  // not usable. The target joins the server's host with the client's name, as in
  // "ct2.example*ma12".
  const struct {
    const char* what;
    std::string request;
    bool answered;  // the check is configured to answer
    const char* reachable;  // field 1 of the answer, "unset" when not set
    std::vector<std::string> calls;
  } cases[] = {
      {"answered", "<App_CheckHubDomionConnectivityReq domainId=\"1\" clientId=\"12\"/>", true, "1",
       {"RemoteServer CheckConnectivity ct2.example*ma12"}},
      {"not answered", "<App_CheckHubDomionConnectivityReq domainId=\"1\" clientId=\"12\"/>", false, "unset",
       {"RemoteServer CheckConnectivity ct2.example*ma12"}},
      {"a client of an unknown server", "<App_CheckHubDomionConnectivityReq domainId=\"1\" clientId=\"13\"/>", true,
       "0", {}},
      {"an unknown client", "<App_CheckHubDomionConnectivityReq domainId=\"1\" clientId=\"77\"/>", true, "0", {}},
      {"a request that does not read", "<App_CheckHubDomionConnectivityReq", true, "0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    if (c.answered) answer(Family::RemoteServer, "CheckConnectivity", "", 0, "");
    const auto call = callXml(mgr, "EvMediaMgr::onMsgCheckHubdomionConnectivity", c.request);
    // The result is 0 in each case, even for a request that does not read, so a caller has to look
    // at field 1 for the outcome.
    EXPECT_EQ(call.result, 0);
    App::CheckHubDomionConnectivityResp reply;
    ASSERT_EQ(reply.unserialize(call.text), 0) << call.text;
    // Reading the integer alone would show an unset field as 0 and merge two of the outcomes.
    EXPECT_EQ(reply.isSet(1) ? std::to_string(reply.getInt(1)) : "unset", c.reachable);
    EXPECT_EQ(calls(), c.calls);
  }
}

TEST_F(DomainMigration, ExportFolderOfAClient) {
  // A missing clientId counts as 0, the central server. Its folder lies below its job results
  // directory, while client 12 gets the bare "/YDMExport/". An id that is not a number fails the
  // whole request instead of falling back to 0.
  const struct {
    const char* what;
    std::string request;
    bool answered;
    std::string host;
    std::string folder;
  } cases[] = {
      {"client 0 is the central server's", "<EVGui_GetYDMRoboDumpDirReq clientId=\"0\"/>", true, "cs.local*cs",
       "/var/jobresults/YDMExport/"},
      {"no client named", "<EVGui_GetYDMRoboDumpDirReq/>", true, "cs.local*cs", "/var/jobresults/YDMExport/"},
      {"another client", "<EVGui_GetYDMRoboDumpDirReq clientId=\"12\"/>", true, "ct2.example*ma12", "/YDMExport/"},
      {"an unknown client", "<EVGui_GetYDMRoboDumpDirReq clientId=\"77\"/>", false, "", ""},
      {"a request that does not read", "<EVGui_GetYDMRoboDumpDirReq clientId=\"x\"/>", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mm::log::Capture log;
    const auto call = callXml(mgr, "EvMediaMgr::GetYDMRoboDumpinfo", c.request);
    // Here 1 is success and 0 failure, the reverse of getYDMigrationInfo, where 0 is success.
    EXPECT_EQ(call.result, c.answered ? 1 : 0);
    if (!c.answered) {
      // On failure the request stays in the text, so it must not be read as a response; hence the
      // continue below.
      EXPECT_EQ(call.text, c.request);
      EXPECT_EQ(log.count(mm::log::Level::Error, "EvMediaMgr::GetYDMRoboDumpinfo"), 1);
      continue;
    }
    EVGui::GetYDMRoboDumpDirResp reply;
    ASSERT_EQ(reply.unserialize(call.text), 0) << call.text;
    EXPECT_EQ(reply.getText(1), c.host);
    EXPECT_EQ(reply.getText(2), c.folder);
  }
  EXPECT_TRUE(calls().empty());
}

// The exchange with a remote media manager service, step by step.
struct RemoteCase {
  const char* what;
  std::string server;
  // An operation left out of this list is one the service does not answer, which is how the failed
  // attach is produced.
  std::vector<std::pair<const char*, std::pair<int, std::string>>> answers;  // operation, code and output
  int result;
  std::vector<std::string> calls;
  const char* logged;
};

TEST_F(DomainMigration, MessageToARemoteMediaManagerService) {
  const std::string reply = "<MediaManager_MMMsgToRemoteCTResp errorCode=\"4\" errorMessage=\"done\"/>";
  // The full order of an exchange. Disconnect follows once the attach has succeeded, also after a
  // failed send or receive, but not after a failed attach, where there is nothing to close. No
  // case configures an answer for Disconnect, and the exchange still succeeds, so its outcome does
  // not count.
  const std::vector<std::string> all = {"RemoteService Attach_RemoteService ct2.example",
                                        "RemoteService SendXMLMessage ct2.example",
                                        "RemoteService ReceiveXMLMessage ct2.example",
                                        "RemoteService Disconnect ct2.example"};
  // The error codes are logged in hex: 5 stays 5, ETIMEDOUT is 110 on Linux and shows as 6e, and
  // the -1 of an unanswered attach shows as sixteen f digits, a 64-bit value. Only ETIMEDOUT gives
  // "TimedOut [True]".
  const RemoteCase cases[] = {
      {"answered", "ct2.example*ct2client",
       {{"Attach_RemoteService", {0, ""}}, {"SendXMLMessage", {0, ""}}, {"ReceiveXMLMessage", {0, reply}}},
       0, all, nullptr},
      {"another message comes back", "ct2.example*ct2client",
       {{"Attach_RemoteService", {0, ""}},
        {"SendXMLMessage", {0, ""}},
        {"ReceiveXMLMessage", {0, "<EVGui_GenericResp errorCode=\"3\"/>"}}},
       1, all, "Unexpected message [234012199 - EVGui_GenericResp] received from remote ct [ct2.example*ct2client]."},
      {"the receive times out", "ct2.example*ct2client",
       {{"Attach_RemoteService", {0, ""}}, {"SendXMLMessage", {0, ""}}, {"ReceiveXMLMessage", {ETIMEDOUT, "late"}}},
       1, all,
       "Error: Receive response from remote ct [ct2.example*ct2client] failed, Error: 6e, Error String [late], "
       "TimedOut [True]."},
      {"the send fails", "ct2.example*ct2client",
       {{"Attach_RemoteService", {0, ""}}, {"SendXMLMessage", {5, "refused"}}}, 1,
       {all[0], all[1], all[3]},
       "Error: sending message to remote ct [ct2.example*ct2client] failed, Error: 5, Error String [refused], "
       "TimedOut [False]."},
      {"nothing answers the attach", "ct2.example*ct2client", {}, 1, {all[0]},
       "Error: Attach to remote ct [ct2.example*ct2client] failed, Error: ffffffffffffffff, Error String [not "
       "reachable], TimedOut [False]."},
      {"an unknown server", "other.example", {{"Attach_RemoteService", {0, ""}}}, 1, {},
       "Remote central server [other.example] refused"},
  };
  for (const RemoteCase& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    // Answers are keyed by operation, so their order in the table does not matter; the order of
    // the calls is checked separately.
    for (const auto& [operation, a] : c.answers) answer(Family::RemoteService, operation, "", a.first, a.second);
    MediaManager::MMMsgToRemoteCTReq request;
    request.setText(1, "<ask/>");
    MediaManager::MMMsgToRemoteCTResp response;
    std::string server = c.server;
    mm::log::Capture log;
    EXPECT_EQ(mgr.sendXMLStringMMMsgToRemoteCT(request, response, server), c.result);
    EXPECT_EQ(calls(), c.calls);
    if (c.logged) {
      EXPECT_EQ(log.count(mm::log::Level::Error, c.logged), 1) << c.logged;
    }
    if (c.result == 0) {
      // The remote error code 4 is handed over in the response while the exchange itself returns
      // 0: the result tells whether a reply arrived, not what it says.
      EXPECT_EQ(response.getInt(2), 4);
      EXPECT_EQ(response.getText(3), "done");
      std::string sent;
      // Serialized here with the same class, so the comparison covers the whole message as sent,
      // including how "<ask/>" is written inside it.
      ASSERT_EQ(request.serialize(sent), 0);
      // The indexes follow the call order: 0 attach, 1 send, 3 disconnect. The message is the last
      // argument of the send only.
      EXPECT_EQ(arguments(0), nlohmann::json::array({"MediaManager", "timeout=180"}));
      EXPECT_EQ(arguments(1), nlohmann::json::array({"MediaManager", "timeout=180", sent}));
      EXPECT_EQ(arguments(3), nlohmann::json::array({"MediaManager", "timeout=180"}));
    } else {
      // A reply of another type does not leak into the response: its errorCode "3" must not turn
      // up in field 2.
      EXPECT_FALSE(response.isSet(2));
    }
  }
}

}  // namespace
