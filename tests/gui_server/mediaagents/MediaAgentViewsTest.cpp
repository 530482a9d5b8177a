// The media agent views: one media agent by name (0x0de2a2ad), the lists of
// media agents (0x0d834cbd, 0x0dd76ef7, 0x0df27945 and the Robo list) and the
// storage policy copies of a media agent (0x1e01fa09), on the database of
// MediaAgentViewsFixture.h; the procedures of the lists are replaced by
// bodies that give the rows a case needs, or echo their inputs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaAgentViewsFixture.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"

namespace {

using mm::request::locText;
using mm::test::ScopedBody;

// Requests built as typed messages go in as text, mostly through the fixture's dispatch by request
// id, and the answer text is parsed back into a reply type or, for a refusal, into a code and
// text. The methods called directly are the data path list, whose bool result is under test, and
// the Robo list. Database rows and replacement procedure bodies must be in place before the call,
// and the bodies sit in named variables so that they are still alive when it runs. Many bodies
// return their own parameters as columns, so the answer shows which user and id reached the
// procedure.
constexpr unsigned long long kInfo = 0x0de2a2ad;
constexpr unsigned long long kMountPathList = 0x0d834cbd;
constexpr unsigned long long kLibraryList = 0x0dd76ef7;
constexpr unsigned long long kDataPathList = 0x0df27945;
constexpr unsigned long long kPolicies = 0x1e01fa09;

// The low 32 bits of this value are 11, the id of the known media agent. Code that cut the id down
// to 32 bits would find that agent and answer normally, so a refusal shows that the full width was
// checked.
constexpr long long kTooWide = (1LL << 32) + 11;

// Rows of a media agent list body (the columns of MMMediaAgentListView):
// one per value of X in VALUES, in their order (no ORDER BY, which would
// read every row before the first), the third failing as it is read when
// BREAKTHIRD (abs of the smallest integer).
std::string listBody(const std::string& values, bool breakThird = false) {
  // For n = 3 the expression is -9223372036854775805 - 3 = -9223372036854775808, whose absolute
  // value does not fit in 64 bits, so the error comes only when that row is evaluated, after rows
  // 1 and 2 could already be read.
  const std::string id = breakThird ? "CASE WHEN n = 3 THEN abs(-9223372036854775805 - n) ELSE x END" : "x";
  // The sixth column is fixed at 1, so only the enabled value decides the status: (2, 12, 0)
  // becomes client 12, name ma12, Offline.
  return "WITH r(n, x, enabled) AS (VALUES " + values + ") SELECT " + id +
         ", 'ma' || x, 'net', 'os' || x, 'hw' || x, 1, enabled, 'MA ' || x FROM r";
}

// Helpers that turn one call into something a case can compare. The request builders fill the one
// field a view reads its key from, and the readers flatten the reply, so most tests need no
// message handling of their own.
class MediaAgentViews : public mm::test::MediaAgentViewsTest {
 protected:
  std::string infoOf(const std::string& name) {
    EVGui::GetMediaAgentInfoWCReq request;
    request.setText(2, name);
    return dispatch(kInfo, request);
  }
  EVGui::MediaAgentInfoWC record(const std::string& name) {
    const auto reply = read<EVGui::GetMediaAgentInfoWCResp>(infoOf(name));
    EVGui::MediaAgentInfoWC out;
    // Only the base part is assigned, because the reply hands out its objects as the base type.
    // With no object in the reply the record stays as constructed, and the caller's field checks
    // fail instead of a null pointer being read.
    if (const VLMessageBase* found = reply.findObject(1)) static_cast<VLMessageBase&>(out) = *found;
    return out;
  }
  // "id name status" of each record of a media agent list answer.
  static std::vector<std::string> records(const std::string& text) {
    std::vector<std::string> out;
    const auto reply = read<EVGui::GetMediaAgentListWCResp>(text);
    // A reply without the list gives an empty vector, so a comparison with expected records fails
    // cleanly when the view answered something else.
    if (const MessageList* list = reply.findList(1))
      for (const VLMessageBase& r : *list) out.push_back(std::to_string(r.getInt(1)) + " " + r.getText(2) + " " +
                                                        r.getText(6));
    return out;
  }
  std::string libraryList(const KvEntities::LibraryEntity& library, int user = kAdmin) {
    EVGui::GetMediaAgentListForLibraryReq request;
    request.setObject(3, library);
    return dispatch(kLibraryList, request, user);
  }
  // Calls the data path list directly, for its result.
  bool dataPathList(std::string& text) {
    // The text goes in as the request and comes back as the reply, since dispatch returns only the
    // text and would lose the bool. The info is declared before the scope that refers to it, so it
    // is destroyed after it.
    auto info = std::make_unique<MessageInfo>();
    mm::test::setRequestUser(*info, kAdmin);
    EvMediaMgr::RequestScope scope(mgr, *info);
    return mgr.onMsgGetDatapathMediaAgents(info.get(), text);
  }
};

TEST_F(MediaAgentViews, InformationOfAKnownMediaAgent) {
  const EVGui::MediaAgentInfoWC ma = record("MA11");  // names compare without regard to case
  EXPECT_EQ(ma.getInt(1), kMediaAgent);
  // The stored spelling comes back, not the "MA11" that was asked for.
  EXPECT_EQ(ma.getText(2), "ma11");
  EXPECT_EQ(ma.getText(4), "Linux");
  EXPECT_EQ(ma.getText(5), "64");  // "Linux:-x86:-64": the middle part goes nowhere
  EXPECT_EQ(ma.getText(6), "Ready");
  EXPECT_EQ(ma.getText(7), "first agent");
  EXPECT_FALSE(ma.isSet(8));
}

TEST_F(MediaAgentViews, SystemTextSplitsAtTheFirstAndLastSeparator) {
  struct Case {
    const char* text;
    const char* system;
    const char* hardware;
  };
  // The separator is the pair ":-". In "a:-b:-c:-d" the first one ends "a" and the last one starts
  // "d", so "b" and "c" are dropped. With a single separator the first and last are the same, and
  // with none the whole text is the system and the hardware is empty.
  const Case cases[] = {{"Linux:-x86:-64", "Linux", "64"}, {"Windows:-x64", "Windows", "x64"},
                        {"AIX", "AIX", ""},                {"", "", ""},
                        {":-", "", ""},                    {"a:-b:-c:-d", "a", "d"}};
  for (const Case& c : cases) {
    const auto parts = mm::mediaagentviews::splitSystemText(c.text);
    EXPECT_EQ(parts.system, c.system) << c.text;
    EXPECT_EQ(parts.hardware, c.hardware) << c.text;
  }
  // A client without a system operating system row: both empty, no failure.
  db.exec("UPDATE APP_Client SET simOperatingSystemId = 99 WHERE id = 11");
  // The record must still be found, so a missing operating system row may empty the two texts but
  // must not drop the media agent from the answer.
  const EVGui::MediaAgentInfoWC ma = record("ma11");
  EXPECT_EQ(ma.getInt(1), kMediaAgent);
  EXPECT_EQ(ma.getText(4), "");
  EXPECT_EQ(ma.getText(5), "");
}

TEST_F(MediaAgentViews, StatusTextNeedsEnabledAndSoftStateBothAtLeastOne) {
  struct Case {
    int enabled, softState;
    const char* status;
  };
  // The pair 2/3 rules out a test for exactly 1, and -1/5 rules out a test for merely non-zero:
  // both values have to be 1 or more.
  const Case cases[] = {{1, 1, "Ready"}, {2, 3, "Ready"}, {0, 1, "Offline"}, {1, 0, "Offline"}, {-1, 5, "Offline"}};
  for (const Case& c : cases) {
    db.exec("UPDATE MMHost SET MMHostEnabled = ?1, MMHostSoftState = ?2 WHERE ClientId = 11",
            {int64_t{c.enabled}, int64_t{c.softState}});
    EXPECT_EQ(record("ma11").getText(6), c.status) << c.enabled << "/" << c.softState;
  }
}

TEST_F(MediaAgentViews, InformationFailuresAnswerTheGenericResponse) {
  struct Case {
    const char* name;
    std::string text;  // the request text
    unsigned long message;
    const char* logged;
  };
  // The cases stop at three different points: the name look-up, the host row of a client that was
  // found, and the parsing of the request, here a tag that is never closed. The caller gets code
  // -1 and the message text in each, while the log line is matched by its own wording.
  const Case cases[] = {
      {"unknown name", mm::test::xml([] { EVGui::GetMediaAgentInfoWCReq r; r.setText(2, "nobody"); return r; }()),
       0x230001e3, "Error fetching media agent info. Error ["},
      {"client without a host row",
       mm::test::xml([] { EVGui::GetMediaAgentInfoWCReq r; r.setText(2, "client13"); return r; }()), 0x230008b0,
       "Failed to get info for media agent [client13] from MMHost table"},
      {"unreadable request", "<EVGui_GetMediaAgentInfoWCReq", 0x23000452,
       "return from EVGui::GetMediaAgentInfoWCReq::unserialize."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture has to exist before the dispatch, or the line logged during it would be missed.
    mm::log::Capture capture;
    // A copy is needed because the call overwrites the request text with the answer, and the case
    // itself is const.
    std::string text = c.text;
    mm::test::dispatchXml(mgr, kInfo, kAdmin, text);
    EXPECT_EQ(failure(text), std::make_pair(-1LL, locText(c.message, 0)));
    EXPECT_TRUE(capture.contains(c.logged));
  }
}

// The list is of the request's own user, whatever user the object served
// before.
TEST_F(MediaAgentViews, MountPathListRowsInTheProcedureOrderForTheRequestingUser) {
  // The body echoes its user input as the name of a row.
  ScopedBody body("MMGetMAListForSharingMountPath",
                  "WITH r(n, x, enabled) AS (VALUES (1, 12, 0), (2, 11, 1)) SELECT x, 'user' || ?1, 'net', 'os', "
                  "'hw', 1, enabled, 'mp' || ?2 FROM r ORDER BY n");
  EVGui::GetMediaAgentListWCReq request;
  request.setInt(2, 101);
  const std::string text = dispatch(kMountPathList, request, kOperator);
  const std::string user = "user" + std::to_string(kOperator);
  // Client 12 comes before 11, so the rows were not sorted again by id. The second column carries
  // the user, and enabled 0 or 1 gives Offline or Ready.
  EXPECT_EQ(records(text), (std::vector<std::string>{"12 " + user + " Offline", "11 " + user + " Ready"}));
  const auto reply = read<EVGui::GetMediaAgentListWCResp>(text);
  const VLMessageBase& first = reply.findList(1)->at(0);
  EXPECT_EQ(first.getText(4), "os");
  EXPECT_EQ(first.getText(5), "hw");
  EXPECT_FALSE(first.isSet(7));
  ASSERT_NE(first.findObject(8), nullptr);
  EXPECT_EQ(first.findObject(8)->getInt(0), 12);
  // The 101 of the request's field 2 arrives as the procedure's second parameter and returns in
  // the last column, which lands in field 6 of the nested entity.
  EXPECT_EQ(first.findObject(8)->getText(6), "mp101");
  const std::string other = "user" + std::to_string(kViewer);
  // The same manager object serves a second user here, so a user remembered from the first request
  // would show up in these names.
  EXPECT_EQ(records(dispatch(kMountPathList, request, kViewer)),
            (std::vector<std::string>{"12 " + other + " Offline", "11 " + other + " Ready"}));
}

TEST_F(MediaAgentViews, RecordListsThatFailPartWaySendNoRecord) {
  const ScopedBody mountPaths("MMGetMAListForSharingMountPath", listBody("(1, 11, 1), (2, 12, 1), (3, 13, 1)", true));
  const ScopedBody libraries("MMGetMAListForLibrary", listBody("(1, 11, 1), (2, 12, 1), (3, 13, 1)", true));
  // The library must exist, because an unknown one is refused with a different message before the
  // list matters, and the failing third row would never be reached.
  db.insert("MMLibrary", {{"LibraryId", 5}, {"LibraryName", std::string("L5")}, {"AliasName", std::string("Lib5")}});
  EVGui::GetMediaAgentListWCReq mountPath;
  mountPath.setInt(2, 101);
  KvEntities::LibraryEntity library;
  library.setInt(0, 5);
  for (const std::string& text : {dispatch(kMountPathList, mountPath), libraryList(library)})
    EXPECT_EQ(failure(text), std::make_pair(-1LL, locText(0x230001e3, 0)));

  // The same lists without the failure: every row.
  const ScopedBody whole("MMGetMAListForLibrary", listBody("(1, 11, 1), (2, 12, 0)"));
  // The body set last is the one that runs, although the failing one for the same procedure is
  // still in scope.
  EXPECT_EQ(records(libraryList(library)), (std::vector<std::string>{"11 ma11 Ready", "12 ma12 Offline"}));
}

TEST_F(MediaAgentViews, LibraryByIdAboveZeroElseByName) {
  // The two names differ on purpose: the look-ups below use "Lib5", so it is the alias that has to
  // match, not LibraryName.
  db.insert("MMLibrary", {{"LibraryId", 5}, {"LibraryName", std::string("L5")}, {"AliasName", std::string("Lib5")}});
  // The body answers the library id and the user it was given.
  const ScopedBody body("MMGetMAListForLibrary",
                        "SELECT ?2, 'user' || ?1, '', '', '', 1, 1, '' WHERE ?2 > 0");
  struct Case {
    const char* name;
    bool setId;
    long long id;
    const char* library;
    std::vector<std::string> records;  // empty: refused with MESSAGE
    unsigned long message;
  };
  // The first column echoes the library id, so "5" in the by-name cases proves that the name was
  // resolved before the procedure ran. An id above zero settles the matter: 99 is refused although
  // "Lib5" would match. The wide id has 5 in its low 32 bits, so cutting it down would wrongly
  // find the library.
  const Case cases[] = {
      {"by id", true, 5, "", {"5 user2 Ready"}, 0},
      {"id 0: by name, any case", true, 0, "LIB5", {"5 user2 Ready"}, 0},
      {"negative id: by name", true, -3, "Lib5", {"5 user2 Ready"}, 0},
      {"no id: by name", false, 0, "Lib5", {"5 user2 Ready"}, 0},
      {"unknown id", true, 99, "Lib5", {}, 0x230008b1},
      {"unknown name", false, 0, "none", {}, 0x230008b1},
      {"id past 32 bits", true, (1LL << 32) + 5, "Lib5", {}, mm::request::kMsgIdDoesNotFit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KvEntities::LibraryEntity library;
    // Leaving the field out is a different request from sending 0, and both must lead to the
    // look-up by name.
    if (c.setId) library.setInt(0, c.id);
    library.setText(1, c.library);
    const std::string text = libraryList(library, kOperator);
    if (c.message == 0) {
      EXPECT_EQ(records(text), c.records);
    } else if (c.message == mm::request::kMsgIdDoesNotFit) {
      // This message has the refused id in its text, in full width, so it needs an extra argument
      // that the other refusals do not take.
      EXPECT_EQ(failure(text), std::make_pair(-1LL, locText(c.message, 0, static_cast<unsigned long>(c.id))));
    } else {
      EXPECT_EQ(failure(text), std::make_pair(-1LL, locText(c.message, 0)));
    }
  }
}

TEST_F(MediaAgentViews, DataPathListKeepsItsRowsAndNeverAnswersAGenericResponse) {
  // The body answers the entity id it was given as the first row's client.
  const ScopedBody body("MMGetDataPathMediaAgentList",
                        "WITH r(n) AS (VALUES (1), (2), (3)) SELECT CASE WHEN n = 3 THEN abs(-9223372036854775805 - n) "
                        "WHEN n = 1 THEN ?1 ELSE 10 + n END, 'c' || n, 'h' || n FROM r");
  struct Case {
    const char* name;
    bool entity;
    long long id;
    std::vector<long long> clients;
  };
  // Row 1 echoes the entity id, row 2 gives 10 + 2 = 12 and row 3 fails, hence {7, 12}. Unlike the
  // record lists, the rows read before the failure stay in the answer.
  const Case cases[] = {{"entity 7", true, 7, {7, 12}},
                        {"no entity: id 0", false, 0, {0, 12}},
                        {"id past 32 bits: refused", true, kTooWide, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EVGui::GetDataPathMAReq request;
    if (c.entity) request.object(1)->setInt(0, c.id);
    std::string text = mm::test::xml(request);
    // False is expected in all three cases, for the first two because the third row fails and for
    // the last because the id is refused. The text still has to parse as the normal reply type,
    // which is how callers get a usable list next to a failed result.
    EXPECT_FALSE(dataPathList(text));
    const auto reply = read<EVGui::GetDataPathMAResp>(text);
    std::vector<long long> clients;
    if (const MessageList* list = reply.findList(1))
      for (const VLMessageBase& r : *list) clients.push_back(r.getInt(0));
    EXPECT_EQ(clients, c.clients);
  }
  const ScopedBody whole("MMGetDataPathMediaAgentList", "SELECT ?1, 'ma11', 'ma11.example.test'");
  EVGui::GetDataPathMAReq request;
  request.object(1)->setInt(0, 11);
  std::string text = mm::test::xml(request);
  EXPECT_TRUE(dataPathList(text));
  const auto reply = read<EVGui::GetDataPathMAResp>(text);
  ASSERT_NE(reply.findList(1), nullptr);
  const VLMessageBase& client = reply.findList(1)->at(0);
  EXPECT_EQ(client.getText(1), "ma11");
  EXPECT_EQ(client.getText(2), "ma11.example.test");
}

TEST_F(MediaAgentViews, RoboListSkipsARepeatOfTheRowBeforeAndAFirstClientZero) {
  // Rows of the media agent list: client ids 0, 5, 5, 7, 5, for the user
  // the body was given (3), none for another.
  const ScopedBody body("MMS2GetMediaAgentList",
                        "WITH r(n, x) AS (VALUES (1, 0), (2, 5), (3, 5), (4, 7), (5, 5)) SELECT x, 'ma' || x, "
                        "'MA ' || x, 'net' || x, 0, 0, 0, 0, 0, '', '', '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, "
                        "0, 0 FROM r WHERE ?1 = 3 ORDER BY n");
  // The body has rows only for user 3, so any entry at all shows that the caller's id was passed
  // on.
  const mm::test::HostCallRun run = call("EvMediaMgr::getMediaAgentsForRobo", EVGui::GetMAListForRoboReq(), kViewer);
  const auto reply = read<EVGui::GetMAListForRoboResp>(run.text);
  std::vector<std::string> entries;
  for (const VLMessageBase& e : *reply.findList(1))
    entries.push_back(std::to_string(e.getInt(1)) + " " + e.getText(2) + " " + e.getText(3) + " " + e.getText(6));
  // Of 0, 5, 5, 7, 5 the leading 0 and the second 5 are dropped. The last 5 stays because the
  // comparison is with the row just before it, 7, and not with everything already sent; only
  // adjacent repeats are removed.
  EXPECT_EQ(entries, (std::vector<std::string>{"5 ma5 net5 MA 5", "7 ma7 net7 MA 7", "5 ma5 net5 MA 5"}));

  // An unreadable request is answered with the empty list.
  const std::string unreadable = "<not a request";
  const auto empty = mm::test::callHost(mgr, "EvMediaMgr::getMediaAgentsForRobo", kViewer, [](MessageInfo&) {},
                                        nullptr, 0, &unreadable);
  // The body above is still in place and would give rows to this user, so the absent list shows
  // that an unparsed request does not reach the caller as a normal answer.
  EXPECT_EQ(read<EVGui::GetMAListForRoboResp>(empty.text).findList(1), nullptr);
}

TEST_F(MediaAgentViews, StoragePoliciesOfAMediaAgentWithTheirFlags) {
  const ScopedBody body("MMS2GetAGCsAssociatedWithMA",
                        "WITH r(n, d, p, nas, dd) AS (VALUES (1, 2, -1, 0, 1), (2, 0, 1, 7, -4)) SELECT 100 + n, "
                        "'SP' || n, 10 + n, d, 'copy' || n, p, nas, dd FROM r WHERE ?1 = 11 ORDER BY n");
  App::GetStoragePoliciesForMediaAgentReq request;
  request.object(1)->setInt(0, kMediaAgent);
  request.object(1)->setText(1, "ma11");
  const auto reply = read<App::GetStoragePoliciesForMediaAgentResp>(dispatch(kPolicies, request));
  ASSERT_NE(reply.findObject(1), nullptr);
  EXPECT_EQ(reply.findObject(1)->getInt(1), 0);
  // The check on isSet shows that the 0 was really sent as a status.
  EXPECT_TRUE(reply.findObject(1)->isSet(1));
  std::vector<std::string> entries;
  for (const VLMessageBase& e : *reply.findList(2)) {
    const VLMessageBase* copy = e.findObject(2);
    entries.push_back(e.findObject(1)->getText(1) + " " + std::to_string(copy->getInt(1)) + " " + copy->getText(2) +
                      " " + std::to_string(copy->getInt(4)) + " " + copy->getText(5) + " " +
                      std::to_string(e.getInt(3)) + std::to_string(e.getInt(4)) + std::to_string(e.getInt(5)) +
                      std::to_string(e.getInt(6)));
  }
  // The last four digits are the flags. Values 2, -1, 0, 1 come out as 1001 and 0, 1, 7, -4 as
  // 0110, so 2 and 7 are reduced to 1 and negative values count as 0.
  EXPECT_EQ(entries, (std::vector<std::string>{"ma11 11 copy1 101 SP1 1001", "ma11 12 copy2 102 SP2 0110"}));

  // A media agent that serves no copy: the status at 0 and no entry.
  request.object(1)->setInt(0, kDisabledMediaAgent);
  // The body has rows for client 11 only, so this agent gets none. That is a success with the list
  // left out, not a failure.
  const auto none = read<App::GetStoragePoliciesForMediaAgentResp>(dispatch(kPolicies, request));
  EXPECT_EQ(none.findObject(1)->getInt(1), 0);
  EXPECT_EQ(none.findList(2), nullptr);
}

TEST_F(MediaAgentViews, StoragePoliciesFailures) {
  struct Case {
    const char* name;
    long long id;
    bool broken;
    long long code;
    std::string text;
  };
  // An unknown agent and a missing one give the same code and text, while a refused id and a
  // failing procedure use -1, so a caller can tell a missing row from the rest by the code alone.
  const Case cases[] = {
      // The data-access code of the missing row (100), never 0 nor -1.
      {"unknown media agent", 99, false, 100, locText(0x2300025f, 0)},
      {"no media agent named: id 0", 0, false, 100, locText(0x2300025f, 0)},
      {"id past 32 bits", kTooWide, false, -1,
       locText(mm::request::kMsgIdDoesNotFit, 0, static_cast<unsigned long>(kTooWide))},
      {"procedure fails", kMediaAgent, true, -1, locText(0x230001e3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer lets one case install the failing body and the others run without it, and it
    // keeps the body alive until the end of the iteration, past the dispatch.
    std::unique_ptr<ScopedBody> broken;
    if (c.broken) broken = std::make_unique<ScopedBody>("MMS2GetAGCsAssociatedWithMA", ScopedBody::kBroken);
    App::GetStoragePoliciesForMediaAgentReq request;
    // For id 0 the entity is left out of the request altogether, so the case covers an absent
    // object and not an explicit 0.
    if (c.id != 0) request.object(1)->setInt(0, c.id);
    EXPECT_EQ(failure(dispatch(kPolicies, request)), std::make_pair(c.code, c.text));
  }
}

}  // namespace
