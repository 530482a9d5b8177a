// The XML requests turned into binary control requests: the elements each
// bridge writes (tables of requests, the built request walked back), its
// refusals, and whole requests through the XML dispatcher: the binary
// handler's replies on the caller's connection, its right, the text left
// as it came, and a share password that the media agent control request
// keeps in the prepared form of the one sent.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "IndexCacheControlFixture.h"
#include "gui_server/mediaagents/EvMediaMgr_IndexCacheControl.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/RecordingConnection.h"
#include "platform/security/KVPassword.h"
#include "support/CaseNames.h"
#include "support/RequestUser.h"
#include "support/TestSession.h"

namespace {

using mm::indexcachecontrol::ForwardedRequest;
using mm::test::TestDb;
using namespace mm::test::indexcachecontrol;

// Wider than 32 bits on purpose of the check in WritesTheElements: a bridge that narrowed the
// caller's sequence number on its way into the built request would lose the upper half and fail
// the comparison there.
constexpr long long kSequence = 0x0002000000000031LL;

// The caller's context: user 1 on the test session, browser session 0.
std::unique_ptr<MessageInfo> caller(int user = kAdmin) {
  // The session is borrowed from the test support, not owned by the message, and no connection is
  // set. Tests that expect replies must attach one first, as dispatch() does.
  auto info = std::make_unique<MessageInfo>();
  mm::test::setRequestUser(*info, user);
  info->header.sequenceNumber = kSequence;
  info->secureSocket = &mm::test::testSession();
  return info;
}

// The built request's elements as texts: "type:i" for a 4-byte element,
// "type:i;text" for an id and text, "type:a,b,c" for three integers, the
// text alone for 8034 and 9002, "type:sealed" for 8445 and 8446.
std::vector<std::string> elementsOf(const MessageInfo& request) {
  // The walk order is kept, so comparing the result with a case's list checks the order of the
  // elements as well as their values.
  std::vector<std::string> out;
  mm::request::ElementWalk walk(request);
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    const std::string type = std::to_string(walk.type()) + ":";
    switch (walk.type()) {
      case 8034:
      case 9002:
        out.push_back(type + std::string(e.text()));
        break;
      case 8445:
      case 8446:
        out.push_back(type + "sealed");
        break;
      // Three integers make 12 bytes, which the default branch would render as an id followed by
      // raw bytes of text, so this type needs its own branch.
      case 15915:
        out.push_back(type + std::to_string(e.word(0)) + "," + std::to_string(e.word(1)) + "," +
                      std::to_string(e.word(2)));
        break;
      default:
        // Size alone tells the two shapes apart. An id with an empty text still differs from a
        // bare integer by its semicolon: "9430:0;" against "8359:35".
        out.push_back(e.size() == 4 ? type + std::to_string(e.word(0))
                                    : type + std::to_string(e.word(0)) + ";" + std::string(e.text(4)));
    }
  }
  // A walk that stops early on a malformed element could still have collected a plausible list, so
  // the end of the walk is checked too.
  EXPECT_FALSE(walk.cutShort());
  return out;
}

// The attributes go into the XML exactly as given, here and in mediaAgentRequest(), so a caller
// must escape quotes, ampersands and angle brackets itself.
std::string catalogRequest(const std::string& attributes) {
  return "<KVGui_SetCatalogProfileReq " + attributes + "/>";
}
std::string mediaAgentRequest(const std::string& attributes) {
  return "<KVGui_SetMediaAgentIndexCacheReq " + attributes + "/>";
}

// Expected content of element 9002, compared byte for byte, so spacing and attribute order matter.
// The name is not escaped here, which limits this helper to names without XML special characters;
// the quoted name has its own test that parses the document instead.
std::string documentOf(const std::string& name, int clientId) {
  return "<?xml version='1.0' encoding='UTF-8'?><EVGui_GenericXMLClientProperty><registryTaskResp><client "
         "clientName=\"" +
         name + "\" _type_=\"3\" clientId=\"" + std::to_string(clientId) +
         "\" /></registryTaskResp></EVGui_GenericXMLClientProperty>";
}

struct BuildCase {
  const char* name;
  // Selects both the bridge function called and the message type expected, 172 for the catalog
  // request or 58 for the media agent one.
  bool catalog;  // else the media agent request
  std::string text;
  // The elements forwarded; empty when nothing is.
  std::vector<std::string> elements;
  // The refusal; empty when the request is forwarded or ignored.
  std::string refusal;
};

MM_PRINTS_CASE_NAME(BuildCase)

std::vector<BuildCase> buildCases() {
  // Creation fills in absent numbers and treats 0 as absent (f5="0" gives 8360:90) but keeps -2,
  // while modify and remove forward just the numbers given. The refused 4294967331 is 2^32 + 35,
  // which would pass as an ordinary 35 if cut to 32 bits. The 2,900-character path is itself below
  // the 2,992 named in its refusal; the other elements take the body past it. Only the exact
  // spelling "true" in f7 gives flag word 15 instead of 7.
  const std::string setMa1 = "f1=\"OPERATION_SET\" f2=\"ma1\"";
  return {
      {"CreateWithoutNumbersTakesTheDefaults",
       true,
       catalogRequest("f1=\"OPERATION_CREATE_FILESYSTEM_PROFILE\" f2=\"fs\""),
       {"9097:0;fs", "9430:0;", "8359:35", "8360:90", "9156:1", "9161:1024", "4001:159"},
       ""},
      {"CreateKeepsTheNumbersGiven",
       true,
       catalogRequest("f1=\"OPERATION_CREATE_CATSERVER_PROFILE\" f2=\"srv\" f3=\"ma1\" f4=\"7\" f5=\"0\" f6=\"-2\""),
       {"9097:0;srv", "9430:1;ma1", "8359:7", "8360:90", "9156:-2", "9161:1024", "4001:155"},
       ""},
      {"ModifyWithoutNumbersSendsTheNamesAndTheOperation",
       true,
       catalogRequest("f1=\"OPERATION_MODIFY_FILESYSTEM_PROFILE\" f2=\"shareProfile\""),
       {"9097:2;shareProfile", "9430:0;", "4001:160"},
       ""},
      {"RemoveNamesTheKnownCacheAndMediaAgent",
       true,
       catalogRequest("f1=\"OPERATION_REMOVE_CATSERVER_PROFILE\" f2=\"serverProfile\" f3=\"ma3\" f5=\"-1\""),
       {"9097:3;serverProfile", "9430:7;ma3", "8360:-1", "4001:157"},
       ""},
      {"ANumberPast32BitsIsRefused",
       true,
       catalogRequest("f1=\"OPERATION_MODIFY_CATSERVER_PROFILE\" f2=\"x\" f4=\"4294967331\""),
       {},
       mm::request::locText(0x23000744, 0, 4, 4294967331LL)},
      {"AnUnknownOperationSendsNothing", true, catalogRequest("f1=\"OPERATION_create_FILESYSTEM_PROFILE\""), {}, ""},
      {"NoOperationSendsNothing", true, catalogRequest("f2=\"x\""), {}, ""},
      {"ADocumentThatDoesNotReadSendsNothing", true, "<KVGui_SetCatalogProfileReq f1=", {}, ""},
      {"ASetWithoutCacheNameSendsIdMinusOne",
       false,
       mediaAgentRequest(setMa1 + " f5=\"user\""),
       {"4106:2", "4107:1", "2055:1;ma1.example.test", "8447:0", "9101:7", "9097:-1;", "9495:0;",
        "15915:1,30,40", "4001:15", "9002:" + documentOf("ma1", 1)},
       ""},
      {"AProfileSetWithCredentialsAndPaths",
       false,
       mediaAgentRequest("f1=\"OPERATION_SET_FILESYSTEM_PROFILE\" f2=\"ma1\" f3=\"shareProfile\" f4=\"//nas/idx\" "
                         "f5=\"svc\" f6=\"pw\" f7=\"true\" f8=\"/stage\""),
       {"4106:2", "4107:1", "2055:1;ma1.example.test", "8034://nas/idx", "8447:1", "8445:sealed", "8446:sealed",
        "9101:15", "9097:2;shareProfile", "9495:1;/stage", "15915:1,30,40", "4001:162",
        "9002:" + documentOf("ma1", 1)},
       ""},
      {"TrueSpelledOtherwiseGivesFlagWord7",
       false,
       mediaAgentRequest("f1=\"OPERATION_SET_CATSERVER_PROFILE\" f2=\"nobody\" f3=\"unknown\" f7=\"True\""),
       {"4106:2", "4107:0", "2055:0;", "8447:1", "9101:7", "9097:0;unknown", "9495:0;", "15915:1,30,40",
        "4001:156", "9002:" + documentOf("nobody", 0)},
       ""},
      {"APasswordWithoutUserNameSendsNeither",
       false,
       mediaAgentRequest(setMa1 + " f6=\"pw\""),
       {"4106:2", "4107:1", "2055:1;ma1.example.test", "8447:0", "9101:7", "9097:-1;", "9495:0;",
        "15915:1,30,40", "4001:15", "9002:" + documentOf("ma1", 1)},
       ""},
      {"ElementsPastTheForwardedBodyAreRefused",
       false,
       mediaAgentRequest(setMa1 + " f8=\"" + std::string(2900, 'p') + "\""),
       {},
       mm::request::locText(0x23000743, 0, 2992ul)},
      {"AnUnknownMediaAgentOperationSendsNothing", false, mediaAgentRequest("f1=\"OPERATION_GET\""), {}, ""},
  };
}

class IndexCacheBridgeBuild : public testing::TestWithParam<BuildCase> {};

// Each case ends in one of three ways, told apart by which of its fields are filled: a refusal
// text, neither text nor elements, or a list of elements. The bridges look up ids by name, so the
// fixture rows must exist before the build.
TEST_P(IndexCacheBridgeBuild, WritesTheElements) {
  const BuildCase& c = GetParam();
  TestDb db;
  addFixture(db);
  // Has to be in place before the bridge runs, since the ignored cases are recognised by the
  // message logged during the build.
  mm::log::Capture capture;
  const auto info = caller();
  const ForwardedRequest built = c.catalog ? mm::indexcachecontrol::catalogProfileRequest(*info, c.text)
                                           : mm::indexcachecontrol::mediaAgentIndexCacheRequest(*info, c.text);
  EXPECT_EQ(built.refusal, c.refusal);
  // Tested before the empty element list, because a refused case has no elements either and would
  // otherwise be taken for an ignored one.
  if (!c.refusal.empty()) {
    EXPECT_EQ(built.kind, ForwardedRequest::Kind::Refused);
    EXPECT_EQ(built.request, nullptr);
    return;
  }
  if (c.elements.empty()) {
    EXPECT_EQ(built.kind, ForwardedRequest::Kind::Ignored);
    EXPECT_TRUE(capture.contains("nothing is sent"));
    return;
  }
  // A fatal check, as the request is dereferenced next and is null when nothing was forwarded.
  ASSERT_EQ(built.kind, ForwardedRequest::Kind::Forward);
  const MessageInfo& request = *built.request;
  EXPECT_EQ(request.header.sequenceNumber, kSequence);
  EXPECT_EQ(request.header.messageType, c.catalog ? 172u : 58u);
  // The header's count is written separately from the elements themselves, so it is compared with
  // the expected list as well as the walked elements below.
  EXPECT_EQ(request.header.elementCount, c.elements.size());
  EXPECT_EQ(request.userId, kAdmin);
  EXPECT_EQ(request.secureSocket, info->secureSocket);
  EXPECT_EQ(elementsOf(request), c.elements);
}

// The cases are built when the tests are registered, before any test body runs, so buildCases()
// must not depend on a database or on the fixture.
INSTANTIATE_TEST_SUITE_P(Requests, IndexCacheBridgeBuild, testing::ValuesIn(buildCases()), mm::test::CaseName());

// The credentials open with the caller's session: the user name as sent,
// the password in its transfer form.
TEST(IndexCacheBridge, CredentialsAreSealedOnTheCallersSession) {
  TestDb db;
  addFixture(db);
  const auto info = caller();
  const ForwardedRequest built = mm::indexcachecontrol::mediaAgentIndexCacheRequest(
      *info, mediaAgentRequest("f1=\"OPERATION_SET\" f2=\"ma1\" f5=\"dom\\svc\" f6=\"p\xc3\xa9\""));
  ASSERT_EQ(built.kind, ForwardedRequest::Kind::Forward);
  // Both stay empty if their element is missing, so the comparisons after the walk also prove that
  // 8445 and 8446 were written.
  std::string user, password;
  mm::request::ElementWalk walk(*built.request);
  while (walk.next()) {
    const std::string_view bytes = walk.element().bytes();
    if (walk.type() == 8445) {
      ASSERT_TRUE(mm::test::testSession().open(bytes.data(), bytes.size(), user));
    }
    if (walk.type() == 8446) {
      ASSERT_TRUE(mm::test::testSession().open(bytes.data(), bytes.size(), password));
    }
  }
  EXPECT_EQ(user, "dom\\svc");
  // The explicit length 16 is needed because the text contains zero bytes. The first four bytes
  // hold 12, the size of what follows: three groups of four, one for each UTF-8 byte sent (p, C3,
  // A9), so the accented letter takes two groups.
  EXPECT_EQ(password, std::string("\0\0\0\x0c\0p\0\0\0\xc3\0\0\0\xa9\0\0", 16));

  // Without a session nothing can be sealed: refused, not sent in the clear.
  info->secureSocket = nullptr;
  const ForwardedRequest unsealed = mm::indexcachecontrol::mediaAgentIndexCacheRequest(
      *info, mediaAgentRequest("f1=\"OPERATION_SET\" f2=\"ma1\" f5=\"u\" f6=\"p\""));
  EXPECT_EQ(unsealed.kind, ForwardedRequest::Kind::Refused);
  EXPECT_EQ(unsealed.refusal, mm::request::locText(0x23000745, 0));
}

// A quote in the media agent name stays inside the attribute: the document
// reads back with the name intact and no attribute added.
TEST(IndexCacheBridge, TheClientDocumentKeepsANameWithQuotesInItsAttribute) {
  TestDb db;
  addFixture(db);
  // The same name twice: plain as it must read back, and with entities as it must travel in the
  // request. The bridge's parser removes the entities, so the bridge has to escape the name again
  // when it writes the document.
  const std::string name = "ma\" clientId=\"5\" x='<&>";
  std::string escaped = "ma&quot; clientId=&quot;5&quot; x=&apos;&lt;&amp;&gt;";
  const auto info = caller();
  const ForwardedRequest built = mm::indexcachecontrol::mediaAgentIndexCacheRequest(
      *info, mediaAgentRequest("f1=\"OPERATION_SET\" f2=\"" + escaped + "\""));
  ASSERT_EQ(built.kind, ForwardedRequest::Kind::Forward);
  std::string document;
  mm::request::ElementWalk walk(*built.request);
  while (walk.next()) {
    if (walk.type() == 9002) document = std::string(walk.element().text());
  }
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_buffer(document.data(), document.size(), pugi::parse_default, pugi::encoding_utf8));
  const pugi::xml_node client = parsed.child("EVGui_GenericXMLClientProperty").child("registryTaskResp").child("client");
  // A missing node or attribute reads as an empty string in pugixml, so a document of another
  // shape fails here without a crash.
  EXPECT_EQ(std::string(client.attribute("clientName").value()), name);
  // The name matches no media agent of the fixture, hence id 0. Written unescaped, the name would
  // close its attribute early and put its own clientId of 5 ahead of the real one.
  EXPECT_EQ(std::string(client.attribute("clientId").value()), "0");
  EXPECT_TRUE(client.attribute("x").empty());
}

// ---- Whole requests through the dispatcher ----

struct Dispatched {
  long result = 0;
  // The request text after the call. It is passed by reference and the dispatcher may overwrite
  // it, so tests compare it with what they sent.
  std::string text;
  std::vector<std::string> replies;
};

// Runs one XML request as the given user over a recording connection. The result, the text and the
// binary replies come back separately, since a forwarded request is answered on the connection
// while its text stays untouched.
Dispatched dispatch(EvMediaMgr& mgr, unsigned long long code, const std::string& text, int user = kAdmin) {
  mm::net::RecordingSocket socket;
  auto info = caller(user);
  info->connection = socket.socket;
  Dispatched out;
  out.text = text;
  {
    // The scope covers the call alone and is closed before the replies are collected.
    EvMediaMgr::RequestScope scope(mgr, *info);
    out.result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, code, out.text);
  }
  // Only a carrier for the recorded replies, so that repliesOf() can render them in the same text
  // form as the host call tests.
  mm::test::HostCallRun run;
  run.replies = socket.recorder->replies();
  out.replies = mm::test::repliesOf(run);
  return out;
}

TEST(IndexCacheBridgeDispatch, ACatalogProfileIsCreatedAndAnsweredOnTheCallersConnection) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  const std::string text = catalogRequest("f1=\"OPERATION_CREATE_FILESYSTEM_PROFILE\" f2=\"fs\" f4=\"12\"");
  const Dispatched d = dispatch(mgr, 0x01000bc8, text);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.text, text);
  // Operation code, then result: 159 is the code the bridge wrote in element 4001 for this
  // operation, and 1 is success.
  EXPECT_EQ(d.replies, std::vector<std::string>{"159 1"});
  // The fixture fills pools and caches 1 to 4, so the new rows get id 5. Of the numbers only
  // f4="12" was given; the cache row below shows the defaults 90, 1 and 1,024.
  EXPECT_EQ(column(db, "SELECT Description || '/' || AgeingDays FROM IdxPool WHERE IdxPoolId = 5"),
            std::vector<std::string>{"fs/12"});
  EXPECT_EQ(column(db, "SELECT AgeingDiskSpacePercent || '/' || MinFreeSpaceMB || '/' || FreeSpaceWarningMB "
                       "FROM IdxCache WHERE IdxCacheId = 5"),
            std::vector<std::string>{"90/1/1024"});
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{"5400011d 11/0 55000214[fs]"});
}

// The bridge forwards without regard to the user's right, so the refusal comes from the binary
// handler: a plain reply and an alert, with no row changed, no audit record and no outside call.
TEST(IndexCacheBridgeDispatch, TheForwardedRequestMeetsTheGuardOfItsHandler) {
  TestDb db;
  addFixture(db);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  const std::string text = catalogRequest("f1=\"OPERATION_REMOVE_FILESYSTEM_PROFILE\" f2=\"shareProfile\"");
  const Dispatched d = dispatch(mgr, 0x01000bc8, text, kViewer);
  EXPECT_EQ(d.text, text);
  EXPECT_EQ(d.replies, std::vector<std::string>{"plain 0 " + kStorageRefusal});
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{"2001/12/2: " + kStorageRefusal});
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
}

// Covers the three ways a request stops at the bridge. A refusal is answered on the connection, an
// unknown operation gets no answer, and an empty request is answered in the text. None may change
// a row or raise an alert, which the last two checks confirm for all the runs together.
TEST(IndexCacheBridgeDispatch, ARefusedOrIgnoredRequestReachesNoHandler) {
  TestDb db;
  addFixture(db);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const std::string big = mediaAgentRequest("f1=\"OPERATION_SET\" f2=\"ma1\" f4=\"" + std::string(3000, 'd') + "\"");
  Dispatched d = dispatch(mgr, 0x01000bca, big);
  EXPECT_EQ(d.text, big);
  // The reply carries operation 15 with result 0 although no handler ran. The figure 2,992 is the
  // same as for the 2,900-character path in buildCases(), so it does not follow the size of the
  // request.
  EXPECT_EQ(d.replies, std::vector<std::string>{"15 0 " + mm::request::locText(0x23000743, 0, 2992ul)});
  const std::string unknown = catalogRequest("f1=\"OPERATION_RENAME\" f2=\"cache1\"");
  d = dispatch(mgr, 0x01000bc8, unknown);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.text, unknown);
  EXPECT_TRUE(d.replies.empty());
  // An empty request, ignored as well, is answered with the failure response
  // rather than left with no answer at all.
  for (const unsigned long long code : {0x01000bc8ull, 0x01000bcaull}) {
    SCOPED_TRACE(code);
    d = dispatch(mgr, code, "");
    EXPECT_EQ(d.result, 0);
    KVGui::GenericResp failure;
    // Must succeed before the code is read; the text is printed on failure to show what came back
    // instead.
    ASSERT_EQ(failure.unserialize(d.text), 0) << d.text;
    EXPECT_EQ(failure.getInt(1), 157);
    EXPECT_TRUE(d.replies.empty());
  }
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
}

// The password the XML request carries reaches the media agent control
// request, which keeps it in the form prepared for storage.
TEST(IndexCacheBridgeDispatch, TheSharePasswordIsKeptInThePreparedFormOfTheOneSent) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  mm::net::RecordingSocket socket;
  auto info = caller();
  info->connection = socket.socket;
  // Unlike in dispatch(), the scope stays open to the end of the test, because the control request
  // is run directly and its state is read afterwards.
  EvMediaMgr::RequestScope scope(mgr, *info);
  const ForwardedRequest built = mm::indexcachecontrol::mediaAgentIndexCacheRequest(
      *info, mediaAgentRequest("f1=\"OPERATION_SET\" f2=\"ma1\" f5=\"svc\" f6=\"s3cr&quot;t\xc3\xa9\""));
  ASSERT_EQ(built.kind, ForwardedRequest::Kind::Forward);
  // Takes a bare pointer to the message that built owns, so built has to outlive the request.
  mm::mediaagentcontrol::Request request(mgr, built.request.get());
  request.run();
  const auto& state = request.state();
  EXPECT_EQ(state.shareUser, "svc");
  char clear[256];
  unsigned long size = sizeof clear;
  // The kept password is decrypted rather than compared in its stored form, so the test rests on
  // what it opens to and not on its encoding.
  ASSERT_TRUE(KVPassword().decrypt(state.sharePassword, clear, &size));
  // The entity has become a real quote and the two UTF-8 bytes are unchanged, so the password
  // passed through XML parsing, sealing, opening and preparation without loss.
  EXPECT_STREQ(clear, "s3cr\"t\xc3\xa9");
}

}  // namespace
