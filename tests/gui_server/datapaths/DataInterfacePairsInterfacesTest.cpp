// The network interfaces of hosts (replies 8332, 8021, 1065 and the XML
// request 0x0dba1686), the pipeline configuration of an application (reply
// 1064 and the set request) and the firewall configuration push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataInterfacePairsFixture.h"
#include "platform/effects/Family.h"
#include "platform/log/LogSink.h"

namespace {

using namespace mm::test::pairs;
using mm::effects::Family;
using mm::test::Element;
using mm::test::TestDb;

// Drives host handlers of an EvMediaMgr through callHost and dispatchXml against a seeded test
// database, and compares replies, outside calls and log texts with literal values. The constructor
// seeds the rows before a test body runs; lookup sends numbered parameter words, elements sends
// typed elements, and hostXml with hostAnswer make the round trip in XML. Tests change rows and
// register host answers between calls, so the steps inside one test build on each other and their
// order matters. elementsOf flattens replies into texts, so one vector comparison covers type,
// number, text and order together.
class HostInterfaces : public ::testing::Test {
 protected:
  HostInterfaces() { addRows(db); }
  // Words are numbered from 1 in list order, so {0, 1} sets word 1 to 0 and word 2 to 1. The
  // captured initializer_list is a view of the caller's array, not a copy, so the lambda must run
  // before lookup returns.
  mm::test::HostCallRun lookup(const char* handler, std::initializer_list<unsigned> words, int user = kAdmin) {
    return mm::test::callHost(mgr, handler, user, [words](MessageInfo& info) {
      size_t n = 1;
      for (unsigned w : words) info.setParameterWord(n++, w);
    });
  }
  mm::test::HostCallRun elements(const char* handler, const std::vector<Element>& e, int user = kAdmin) {
    return mm::test::callHost(mgr, handler, user, mm::test::request(e));
  }
  // All addresses of a client go into one property row as a single comma-separated string.
  void record(int client, const std::string& addresses) {
    db.insert("ClientProperty", {{"clientId", client}, {"name", std::string("IPAddresses")}, {"value", addresses}});
  }
  // Adds a row instead of updating one, so it suits one call per database. The value is stored as
  // text.
  void switchOff(int value) {
    db.insert("Registry", {{"Section", std::string("Centore")}, {"Name", std::string("nDisableDbIpFetch")},
                           {"Value", std::to_string(value)}});
  }
  // The ordinal follows the vector's order and starts at 0 again with each call; the tests expect
  // the addresses back in that order.
  void hostAddresses(const std::string& host, const std::vector<std::string>& addresses) {
    int n = 0;
    for (const auto& a : addresses) db.insert("HostAddresses", {{"hostName", host}, {"address", a}, {"ordinal", n++}});
  }
  // A negative client skips the client entity altogether, while 0 would still be written as an id.
  // A headerUser of 0 leaves the header without a user.
  std::string hostXml(int client, int headerUser = 0) {
    EVGui::GetHostInterfacesReq request;
    if (headerUser) request.object(0)->object(1)->setInt(0, headerUser);
    if (client >= 0) request.object(1)->setInt(0, client);
    return mm::test::xml(request);
  }
  // The XML answer as "addresses | code | text" (code "-" when not set).
  std::string hostAnswer(const std::string& request, int user = kAdmin) {
    // dispatchXml replaces the text it is given with the answer, so the request is copied first.
    std::string text = request;
    mm::test::dispatchXml(mgr, 0x0dba1686, user, text);
    EVGui::GetHostInterfacesResp reply;
    // unserialize gives 0 on success. Otherwise the raw text is returned, so the failing
    // comparison shows what came back.
    if (reply.unserialize(text) != 0) return "unreadable: " + text;
    std::string out;
    if (const auto* texts = reply.findTexts(1))
      for (const auto& t : *texts) out += t + " ";
    out += "|";
    if (const VLMessageBase* error = reply.findObject(2)) {
      out += " " + (error->isSet(1) ? std::to_string(error->getInt(1)) : std::string("-")) + " | " + error->getText(2);
    }
    return out;
  }
  // Declared before the manager, so the database is built first and destroyed last.
  TestDb db;
  EvMediaMgr mgr;
};

// A reply's elements as "TYPE number:text".
std::vector<std::string> elementsOf(const mm::test::HostCallRun& run, unsigned replyType) {
  std::vector<std::string> out;
  for (const auto& reply : run.replies) {
    // A wrong reply type is reported but does not stop the loop, so the caller's comparison still
    // shows the elements.
    EXPECT_EQ(reply.replyType, replyType);
    // An element without text ends in the colon, as in "2051 1:".
    for (const auto& e : reply.elements) out.push_back(std::to_string(e.type) + " " + std::to_string(e.i32()) + ":" + e.text(4));
  }
  return out;
}

TEST_F(HostInterfaces, RecordedAddressesOrTheLiveHost) {
  const char* handler = "EvMediaMgr::onMsgGetHostInterfaces";
  record(1, "10.0.0.1, 192.168.7.1");
  // Recorded addresses and the switch 0: the host is not asked.
  auto run = lookup(handler, {0, 1});
  // The string is split at the comma and the blank after it is dropped. Both elements carry number
  // 1, so it is not a running index.
  EXPECT_EQ(elementsOf(run, 8332), (std::vector<std::string>{"8333 1:10.0.0.1", "8333 1:192.168.7.1"}));
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  // No recorded address: the live host, not reachable here: an empty reply.
  run = lookup(handler, {0, 2});
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(elementsOf(run, 8332), std::vector<std::string>{});
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RemoteService GetRemoteIPs ma2.example.test*ma2"});
  // In this binary request an unreachable host is not marked as a failure; the XML request answers
  // the same state with code 1.
  EXPECT_FALSE(run.failureMarked);
  // The switch on: the recorded addresses are never read.
  switchOff(1);
  mm::test::answer(Family::RemoteService, "GetRemoteIPs", "ma1.example.test*ma1", 0, "10.9.0.1\n10.9.0.2");
  run = lookup(handler, {0, 1});
  EXPECT_EQ(elementsOf(run, 8332), (std::vector<std::string>{"8333 1:10.9.0.1", "8333 1:10.9.0.2"}));
  // A service name that cannot be read is no name: the host is not asked,
  // and the empty reply is answered as the failure it is.
  db.exec("ALTER TABLE APP_Client RENAME TO APP_ClientAway");
  mm::log::Capture capture;
  run = lookup(handler, {0, 1});
  EXPECT_EQ(elementsOf(run, 8332), std::vector<std::string>{});
  EXPECT_TRUE(run.failureMarked);
  EXPECT_TRUE(capture.contains("The service name of client [1] could not be read"));
  // The call list grows through the whole test: one call for client 2, one for client 1 with the
  // switch on, and none from the last lookup.
  EXPECT_EQ(mm::test::callTexts(db).size(), 2u);
}

TEST_F(HostInterfaces, TheXmlRequestAndItsFailures) {
  record(1, "10.0.0.1");
  EXPECT_EQ(hostAnswer(hostXml(1)), "10.0.0.1 |");
  EXPECT_EQ(hostAnswer(hostXml(1, kOperator), kOperator), "10.0.0.1 |");
  // A refused right: the text and no code.
  EXPECT_EQ(hostAnswer(hostXml(3), kOperator), "| - | User [2] does not have the right to manage client [3].");
  // A client this domain does not keep: no right on the whole domain covers
  // it, and a user who would see it is told it does not exist.
  EXPECT_EQ(hostAnswer(hostXml(9)), "| - | Client [9] does not exist.");
  // The right is judged before existence is reported, so the operator's answer does not tell him
  // whether client 9 exists.
  EXPECT_EQ(hostAnswer(hostXml(9, kOperator), kOperator),
            "| - | User [2] does not have the right to manage client [9].");
  // No client entity: client 0.
  EXPECT_EQ(hostAnswer(hostXml(-1)), "| 1 | Client [0] is not a valid client.");
  // No answer is registered for client 2 yet, so its host counts as unreachable. The registration
  // at the end turns the same request into an empty success, so this check has to come first.
  EXPECT_EQ(hostAnswer(hostXml(2)), "| 1 | Client [2] is unreachable or its services are down.");
  EXPECT_EQ(hostAnswer("<EVGui_GetHostInterfacesReq"), "| 1 | The request could not be read.");
  EXPECT_EQ(hostAnswer(hostXml(1, kOperator)), "| 1 | The request names user [2], not the user [1] it runs for.");
  // The live host answers with no address: a valid empty answer.
  mm::test::answer(Family::RemoteService, "GetRemoteIPs", "ma2.example.test*ma2", 0, "");
  EXPECT_EQ(hostAnswer(hostXml(2)), "|");
}

TEST_F(HostInterfaces, AHostNameWithAQuoteIsNotSent) {
  // The C++ escape leaves a host name with a double quote in its middle. Client 2 has no recorded
  // address, so the lookup has to turn to the live host.
  db.exec("UPDATE APP_Client SET net_hostname = 'ma2\"; x' WHERE id = 2");
  const auto run = lookup("EvMediaMgr::onMsgGetHostInterfaces", {0, 2});
  EXPECT_EQ(elementsOf(run, 8332), std::vector<std::string>{});
  // The empty reply looks the same as that of an unreachable host; the empty call list is what
  // shows that the name was stopped before a call.
  EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
}

TEST_F(HostInterfaces, MediaAgentAddressesAreNumberedFromOne) {
  const char* handler = "EvMediaMgr::onMsgGetMediaAgentInterfaces";
  // A host name without address rows gives one 2051 element with number 4 and a text, not an empty
  // reply. On success 2051 carries number 1 and no text, and the addresses follow it.
  EXPECT_EQ(elementsOf(lookup(handler, {0, 1}), 8021),
            std::vector<std::string>{"2051 4:The host name of the MediaAgent could not be resolved to an address."});
  hostAddresses("ma1.example.test", {"10.0.0.1", "10.0.1.1"});
  EXPECT_EQ(elementsOf(lookup(handler, {0, 1}), 8021),
            (std::vector<std::string>{"2051 1:", "2371 1:10.0.0.1", "2371 2:10.0.1.1"}));
}

// An application (client 1, type 13, instance 1, backup set 1, subclient
// 1) whose data go to storage policy 5 and index to INDEXPOLICY, copy 6 of
// policy 5 written by ma2, copy 8 of policy 9 written by client3.
void addApplication(TestDb& db, int indexPolicy) {
  // The index policy is the value that varies between tests: 5 equals the data policy, while 0 and
  // 9 differ from it.
  db.insert("APP_Application", {{"id", 40}, {"clientId", 1}, {"appTypeId", 13}, {"instance", 1}, {"backupSet", 1},
                                {"appNumber", 1}, {"dataArchGrpID", 5}, {"logArchGrpID", indexPolicy}});
  db.insert("archGroup", {{"id", 5}, {"name", std::string("SP5")}});
  db.insert("archGroup", {{"id", 9}, {"name", std::string("SP9")}});
  db.insert("archGroupCopy", {{"id", 6}, {"archGroupId", 5}, {"copy", 1}, {"name", std::string("Primary")}});
  db.insert("archGroupCopy", {{"id", 8}, {"archGroupId", 9}, {"copy", 1}, {"name", std::string("Primary")}});
  // These rows tie a copy to its media agent. A copy id without one, such as 77, yields no media
  // agent addresses.
  db.insert("MMDataPath", {{"DataPathId", 1}, {"CopyId", 6}, {"HostClientId", 2}, {"Flag", 1}});
  db.insert("MMDataPath", {{"DataPathId", 2}, {"CopyId", 8}, {"HostClientId", 3}, {"Flag", 1}});
}

TEST_F(HostInterfaces, ClientAndMediaAgentOfACopy) {
  // The last word is the copy. The first two lookups send the same words, so the application row
  // added between them is what changes the result from 0 to 1.
  const char* handler = "EvMediaMgr::onMsgGetClientMediaAgentInterfaces";
  hostAddresses("ma1.example.test", {"10.0.0.1"});
  hostAddresses("ma2.example.test", {"10.0.0.2", "10.0.1.2"});
  // No such application: the client's addresses, result 0.
  auto run = lookup(handler, {2, 1, 13, 1, 1, 1, 5, 6});
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(elementsOf(run, 1065), std::vector<std::string>{"2370 1:10.0.0.1"});
  addApplication(db, 5);
  run = lookup(handler, {2, 1, 13, 1, 1, 1, 5, 6});
  EXPECT_EQ(run.result, 1);
  // Both addresses of ma2 carry number 2, the client id of the media agent, whereas reply 8021
  // counts its addresses upwards.
  EXPECT_EQ(elementsOf(run, 1065),
            (std::vector<std::string>{"2370 1:10.0.0.1", "2371 2:10.0.0.2", "2371 2:10.0.1.2"}));
  // A copy without a data path: the client's addresses only.
  run = lookup(handler, {2, 1, 13, 1, 1, 1, 5, 77});
  // The result stays 1 when the media agent is missing; a missing application is what gives 0.
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(elementsOf(run, 1065), std::vector<std::string>{"2370 1:10.0.0.1"});
}

TEST_F(HostInterfaces, ConfiguredPairsOrTheDefaults) {
  const char* handler = "EvMediaMgr::onMsgGetPipelineConfiguration";
  // These two properties supply the default interface names of the source (client 1) and of the
  // media agent (client 2).
  db.insert("ClientProperty", {{"clientId", 1}, {"name", std::string("DataPipeInterface")},
                               {"value", std::string("ma1.data")}});
  db.insert("ClientProperty", {{"clientId", 2}, {"name", std::string("DataPipeInterface")},
                               {"value", std::string("ma2.data")}});
  // No application: an empty reply, result 0.
  auto run = lookup(handler, {2, 1, 13, 1, 1, 1, 6});
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(elementsOf(run, 1064), std::vector<std::string>{});
  // The defaults are not stored pairs, so their elements carry 0 where a stored pair shows its
  // pipeline id, and 2381 is -1 while no value is configured.
  const std::vector<std::string> onePair = {"2380 0:", "2381 -1:", "2370 0:ma1.data", "2371 0:ma2.data"};
  struct Case {
    const char* name;
    // Written to logArchGrpID before the call, which asks for copy 6 of policy 5. With 5 the index
    // shares the data pair; 0 differs and matches copy 6, so ma2 comes a second time; 9 differs
    // but does not own copy 6, so no second pair is found.
    int indexPolicy;
    std::vector<std::string> elements;
  };
  const std::vector<Case> cases = {
      {"index and data on one policy: one default pair", 5, onePair},
      // Policy 0 names any policy: copy 6's media agent again.
      {"the index on another policy: a second pair", 0,
       {"2380 0:", "2381 -1:", "2370 0:ma1.data", "2371 0:ma2.data", "2370 0:ma1.data", "2371 0:ma2.data"}},
      {"the index policy has no media agent on the copy: the first pair only", 9, onePair},
  };
  addApplication(db, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("UPDATE APP_Application SET logArchGrpID = ?1 WHERE id = 40", {int64_t{c.indexPolicy}});
    run = lookup(handler, {2, 1, 13, 1, 1, 1, 6});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(elementsOf(run, 1064), c.elements);
  }
  // A media agent without a default interface.
  db.exec("DELETE FROM ClientProperty WHERE clientId = 2");
  run = lookup(handler, {2, 1, 13, 1, 1, 1, 6});
  EXPECT_EQ(elementsOf(run, 1064), (std::vector<std::string>{"2380 0:", "2381 -1:", "2370 0:ma1.data",
                                                             "2371 0:No Default Interface"}));
  // Configured pairs and value.
  db.insert("archPipelineConfig", {{"appId", 40}, {"configValue", 3}});
  // A stored pair replaces the defaults altogether: client 1 still has its ma1.data property, yet
  // that name no longer appears.
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  run = lookup(handler, {2, 1, 13, 1, 1, 1, 6});
  // The id is read back instead of assumed; the table holds this one pair, so the first row is the
  // right one.
  const std::string id = mm::db::asText(db.rows("SELECT pipelineId FROM archPipeline")[0][0]);
  EXPECT_EQ(elementsOf(run, 1064), (std::vector<std::string>{"2380 0:", "2381 3:", "2370 " + id + ":10.0.0.1",
                                                             "2371 " + id + ":10.0.0.2"}));
}

// The fixed words match the row of addApplication, so application(2, 1) finds it and
// application(2, 3) does not, as that row belongs to client 1.
Element application(int domain, int client) {
  return {4100, mm::test::words({domain, client, 13, 1, 1, 1, 0})};
}

TEST_F(HostInterfaces, TheConfigurationSetRequest) {
  const char* handler = "EvMediaMgr::onMsgSetPipelineConfiguration";
  addApplication(db, 5);
  // Reads the table afresh at each call and lists all rows, so a duplicate configuration row would
  // show up as a second entry.
  auto configs = [&] {
    std::vector<std::string> out;
    for (const auto& r : db.rows("SELECT appId, configValue FROM archPipelineConfig"))
      out.push_back(mm::db::asText(r[0]) + "=" + mm::db::asText(r[1]));
    return out;
  };
  // Two 2052: checked, created and answered twice.
  auto run = elements(handler, {application(2, 1), mm::test::i32(4102, 3), {2052, ""}, mm::test::i32(4102, 4),
                                {2052, ""}});
  EXPECT_EQ(mm::test::repliesOf(run), (std::vector<std::string>{"plain 1 ", "plain 1 "}));
  // Each 2052 uses the 4102 value sent before it, first 3 and then 4. One entry remains, so the
  // second change replaced the first row's value instead of adding a row.
  EXPECT_EQ(configs(), std::vector<std::string>{"40=4"});
  // 4165 alone creates nothing.
  run = elements(handler, {application(2, 1), mm::test::i32(4165, 9), {2052, ""}});
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
  EXPECT_EQ(configs(), std::vector<std::string>{"40=4"});
  struct Case {
    const char* name;
    std::vector<Element> request;
    int user;
    std::string reply;
  };
  // Elements take effect in the order sent, so a 2052 ahead of its 4100 has no application to act
  // on. The cases carry the value 7, which would show as "40=7" if a refused request were written.
  const std::vector<Case> refused = {
      {"the viewer", {application(2, 1), mm::test::i32(4102, 7), {2052, ""}}, kViewer,
       "plain 0 User [3] does not have the right to manage the storage configuration of the central server."},
      {"the operator", {application(2, 1), mm::test::i32(4102, 7), {2052, ""}}, kOperator,
       "plain 0 User [2] does not have the right to manage the storage configuration of the central server."},
      {"2052 before 4100", {mm::test::i32(4102, 7), {2052, ""}, application(2, 1)}, kAdmin,
       "plain 0 The request names no application before it asks for the change."},
      {"no such application", {application(2, 3), mm::test::i32(4102, 7), {2052, ""}}, kAdmin,
       "plain 0 The application of the request (domain 2, client 3, type 13, instance 1, backup set 1, subclient 1) "
       "was not found."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    run = elements(handler, c.request, c.user);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{c.reply});
    EXPECT_EQ(configs(), std::vector<std::string>{"40=4"});
  }
}

// Result 1 covers both a push made and a client skipped, and calls tells the two apart. Result 0
// is also expected to mark the failure and leave a log text.
struct PushCase {
  const char* name;
  int client;
  int release;
  const char* property;  // set to 1, or null
  int answerCode;        // -1: nothing answers
  long long result;
  std::vector<std::string> calls;
};

TEST_F(HostInterfaces, TheFirewallPush) {
  const std::vector<PushCase> cases = {
      {"release 13: skipped", 1, 13, nullptr, -1, 1, {}},
      {"a NAS client: skipped", 1, 14, "IsNASClient", -1, 1, {}},
      {"a dummy client: skipped", 1, 14, "IsDummyClient", -1, 1, {}},
      {"release 14, not reached", 1, 14, nullptr, -1, 0, {"FirewallPush pushFwCfg ma1"}},
      {"release 14, pushed", 1, 14, nullptr, 0, 1, {"FirewallPush pushFwCfg ma1"}},
      {"no such client", 9, 14, nullptr, -1, 0, {}},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A database per case keeps the properties and recorded calls of one case out of the next.
    TestDb fresh;
    addRows(fresh);
    // Sets the release of all existing clients. Client 9 has no row, so it stays without a release
    // and fails before a call is made.
    fresh.exec("UPDATE APP_Client SET releaseId = ?1", {int64_t{c.release}});
    if (c.property)
      fresh.insert("ClientProperty", {{"clientId", c.client}, {"name", std::string(c.property)}, {"value", std::string("1")}});
    if (c.answerCode >= 0) mm::test::answer(Family::FirewallPush, "pushFwCfg", "", c.answerCode);
    EvMediaMgr m;
    // Has to exist before the call, since the text checked below is logged while the handler runs.
    mm::log::Capture capture;
    const auto run = mm::test::callHost(m, "EvMediaMgr::pushFwConfig", kAdmin, [&](MessageInfo& info) {
      info.setParameterWord(1, static_cast<unsigned>(c.client));
    });
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.failureMarked, c.result == 0);  // a push not made is told to the host
    // The handler sends no reply of its own here, so the outcome shows in the result, the failure
    // mark and the log.
    EXPECT_EQ(run.replies.size(), 0u);
    EXPECT_EQ(mm::test::callTexts(fresh), c.calls);
    if (c.result == 0) {
      // The expected text stops after the colon, so the reason that follows it is left open.
      EXPECT_TRUE(capture.contains(c.client == 9 ? "Couldn't derive release ID for client [9]"
                                                 : "Failed to push firewall config to client [1]: "));
    }
  }
}

}  // namespace
