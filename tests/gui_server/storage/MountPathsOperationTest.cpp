// The two requests that act on one mount path, on the disk library of
// MountPathsFixture.h (library 1, mount paths 101 to 103, and mount path 5)
// and a second library 2 with mount path 201: the space refresh of the
// operation request and its answers, the extended properties document and
// its sealed password, the rights both need (the administer right on each
// library of the mount path), ids that do not fit, and both writing paths
// under the fault sweep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostCallFixture.h"
#include "MountPathsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "platform/security/pstring.h"
#include "support/CaseNames.h"
#include "support/FaultSweep.h"
#include "support/PlatformRecords.h"

namespace {

using mm::effects::Family;

// The two handler names also steer RefusedLeavingNothing, which compares them by content to pick
// the request it builds and the answer it expects.
constexpr char kOperation[] = "EvMediaMgr::onMsgDoMountpathOperation";
constexpr char kProps[] = "EvMediaMgr::onMsgSetMountPathExPropsReq";
// The name under which an answer to the refresh is registered, and the middle part of the recorded
// call: "RemoteService sendKVMAMagneticUpdatesForMountPath 101".
constexpr char kRefresh[] = "sendKVMAMagneticUpdatesForMountPath";

// Users: 1 administers library 1, 2 administers library 2, 3 has no right.
enum User : int { kOperator = 1, kLibraryTwo = 2, kViewer = 3 };

// 2^32 + 5 is 4294967301, whose low 32 bits are 5. Mount path 5 exists and belongs to library 1,
// so a handler that cut the id would find a row the operator may administer, and the refusal
// expected for this id would not come.
constexpr long long kTooBig = (1LL << 32) + 5;

// Shared by the fixture, by the tests that open a database of their own and by the fault sweeps,
// so a row added here shows up in all of them. It adds to the rows of addMountPathsFixture, whose
// ids must not be used again.
void addRows(mm::test::TestDb& db) {
  using namespace mm::security;
  mm::test::addMountPathsFixture(db);
  for (auto [id, name] : {std::pair{kOperator, "operator"}, {kLibraryTwo, "library two"}, {kViewer, "viewer"}})
    db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  // The viewer has a user row but no entry here, so a refusal of that user comes from the absent
  // right and not from an unknown user.
  for (auto [user, library] : {std::pair{kOperator, 1}, {kLibraryTwo, 2}})
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", user},
                                  {"RightId", kRightAdminister},
                                  {"EntityCode", kEntityLibrary},
                                  {"EntityId", library},
                                  {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("MMLibrary", {{"LibraryId", 2}, {"LibraryName", std::string("lib2")}, {"AliasName", std::string("Disk Two")},
                          {"LibraryTypeId", 3}, {"LibraryEnabled", 1}, {"LibrarySoftState", 1}});
  // Mount path 5 of library 1: what an id cut to 32 bits would name.
  for (auto [id, library] : {std::pair{5, 1}, {201, 2}})
    db.insert("MMMountPath", {{"MountPathId", id}, {"MountPathName", "/mnt/mp" + std::to_string(id)},
                              {"LibraryId", library}, {"MountPathTypeId", 3}, {"IsEnabled", 1}});
}

// libraryId is only what the request claims. It may differ from the library the mount path's row
// names, which the rights cases use: mount path 101 sent with library 2.
std::string operationRequest(long long operation, long long mountPathId, long long libraryId = 1) {
  EVGui::MountPathOperationReq request;
  request.setInt(1, operation);
  KvEntities::MountPathEntity mountPath;
  mountPath.setInt(0, mountPathId);
  request.setObject(2, mountPath);
  KvEntities::LibraryEntity library;
  library.setInt(0, libraryId);
  request.setObject(3, library);
  return mm::test::xml(request);
}

// volume and user come back as VDiskVol and User in the stored document. password is a pointer so
// that two requests can be told apart: null leaves the field out, while a pointer to an empty
// string sends an empty password.
std::string propsRequest(long long mountPathId, const std::string& volume, const std::string& user,
                         const std::string* password, long long libraryId = 1) {
  MediaManager::SetMountPathExtendedPropsReq request;
  KvEntities::LibraryEntity library;
  library.setInt(0, libraryId);
  library.setText(1, "Disk Lib");
  request.setObject(1, library);
  KvEntities::MountPathEntity mountPath;
  mountPath.setInt(0, mountPathId);
  mountPath.setText(1, "/mnt/mp" + std::to_string(mountPathId));
  request.setObject(2, mountPath);
  MediaManager::VirtualDiskInfo disk;
  disk.setText(1, volume);
  request.setObject(3, disk);
  KvUsers::UserCredentials credentials;
  credentials.setText(1, user);
  if (password) credentials.setPassword(2, *password);
  request.setObject(4, credentials);
  return mm::test::xml(request);
}

// The code and text of a generic response.
std::pair<long long, std::string> answerOf(const std::string& text) {
  // EXPECT and not ASSERT, since ASSERT needs a function that returns void. An unreadable text
  // therefore marks the test as failed, and the fields are still read and returned.
  EVGui::GenericResp answer;
  EXPECT_EQ(answer.unserialize(text), 0) << text;
  return {answer.getInt(1), answer.getText(2)};
}

// For the tests that make one or more calls on the same rows: the database is filled once for each
// test, and the calls of a test share one manager, so a later call sees what an earlier one
// stored.
class MountPathsOperation : public mm::test::DbTest {
 protected:
  void SetUp() override { addRows(db); }

  mm::test::HostCallRun call(const char* handler, int user, const std::string& text) {
    return mm::test::callHost(mgr, handler, user, [](MessageInfo&) {}, nullptr, 0, &text);
  }
  // The stored extended properties of MOUNTPATHID ("" when none).
  std::vector<std::string> stored(int mountPathId) {
    // One element for each matching row. No row gives an empty vector, and a second row written
    // beside the first instead of replacing it would show as two elements.
    std::vector<std::string> out;
    for (const auto& row : db.rows("SELECT stringVal FROM MMEntityProp WHERE EntityType = 17 AND EntityId = ?1 AND"
                                   " propertyName = 'MountPathExtendedProps' AND DomionId = 2",
                                   {mountPathId}))
      out.push_back(mm::db::asText(row[0]));
    return out;
  }

  EvMediaMgr mgr;
};

// Each case opens its own database and manager, so the list of recorded calls compared at the end
// holds only what that case caused.
TEST(MountPathsOperationRefresh, AnswersWithTheMediaAgentsResult) {
  struct Case {
    const char* name;
    long long operation;
    int answerCode;  // -100: nothing answers
    long long code;
    unsigned long textId;  // 0: empty text
    std::vector<std::string> calls;
  };
  const std::string refresh = std::string("RemoteService ") + kRefresh + " 101";
  // The media agent's code goes through unchanged: 7 comes back both as the result and as the code
  // in the answer. With no answer the code is -1 under the same text id. The call is expected in
  // the record in all three refresh cases, since it is made whether or not something answers.
  const Case cases[] = {
      {"refresh answered", 1, 0, 0, 0, {refresh}},
      {"refresh unanswered", 1, -100, -1, 0x23001215, {refresh}},
      {"refresh failed with code 7", 1, 7, 7, 0x23001215, {refresh}},
      {"operation 0 does nothing", 0, 0, 0, 0, {}},
      {"operation 2 does nothing", 2, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addRows(db);
    // Operations 0 and 2 get an answer registered too, though they should not ask for one. Their
    // success thus says little by itself; the empty call list is what shows that no refresh went
    // out.
    if (c.answerCode != -100) mm::test::answer(Family::RemoteService, kRefresh, "101", c.answerCode);
    EvMediaMgr mgr;
    const std::string request = operationRequest(c.operation, 101);
    const mm::test::HostCallRun run =
        mm::test::callHost(mgr, kOperation, kOperator, [](MessageInfo&) {}, nullptr, 0, &request);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.result, c.code);
    const auto [code, text] = answerOf(run.text);
    EXPECT_EQ(code, c.code);
    // A text id of 0 stands for an empty text and is not looked up.
    EXPECT_EQ(text, c.textId ? mm::request::locText(c.textId, 0) : std::string());
    EXPECT_EQ(mm::test::callTexts(db), c.calls);
  }
}

// The value "x" stands where operationRequest writes a number, so reading the request fails. The
// caller still gets a generic response it can read, and no refresh is sent.
TEST_F(MountPathsOperation, UnreadableRequestAnswersMinusOne) {
  const mm::test::HostCallRun run = call(kOperation, kOperator, "<EVGui_MountPathOperationReq f1=\"x\"/>");
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(answerOf(run.text), std::make_pair(-1LL, mm::request::locText(0x23000452, 0)));
  EXPECT_TRUE(mm::test::callTexts(db).empty());
}

TEST_F(MountPathsOperation, ExtendedPropertiesHoldTheThreeMembersAndASealedPassword) {
  const std::string empty;
  // The empty password is sent as a set field here; the null pointer at the end of the test leaves
  // the field out. Both must store the same document.
  ASSERT_TRUE(call(kProps, kOperator, propsRequest(101, "V", "U", &empty)).result);
  EXPECT_EQ(stored(101), std::vector<std::string>{R"({"Pwd":"","User":"U","VDiskVol":"V"})"});

  // Stored again with a password: the one row replaced, the password sealed
  // (never in the clear, not in the returned text, not in a log line).
  const std::string password = "Zq9-hidden-77";
  // The capture starts after the first call, so the log checks below speak of the call with the
  // real password only.
  mm::log::Capture log;
  std::string text = propsRequest(101, "V2", "U2", &password);
  const mm::test::HostCallRun run = call(kProps, kOperator, text);
  EXPECT_EQ(run.result, 1);
  const std::vector<std::string> rows = stored(101);
  // ASSERT, because rows[0] is read next and would be out of range if nothing were stored. A size
  // of 2 would mean that the second call added a row instead of replacing the first one.
  ASSERT_EQ(rows.size(), 1u);
  const nlohmann::json document = nlohmann::json::parse(rows[0]);
  EXPECT_EQ(document["User"], "U2");
  EXPECT_EQ(document["VDiskVol"], "V2");
  const std::string sealed = document["Pwd"];
  // Fails for an empty value as well as for one of spaces only: in both cases find_first_not_of
  // finds nothing. Without this a password that was dropped would pass the next check, which only
  // looks for the clear text.
  EXPECT_NE(sealed.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(sealed.find(password), std::string::npos);
  // The sealed value must also open again to the same password, so a value that merely hides it is
  // not enough.
  EXPECT_EQ(pstring(sealed).getPlainPassword(), password);
  EXPECT_EQ(run.text.find(password), std::string::npos);
  EXPECT_FALSE(log.contains(password));
  // Shows that the capture did receive the log line with the document. Without it the check above
  // would also pass on an empty log.
  EXPECT_TRUE(log.contains("JSON: "));
  // A request without a password stores an empty one.
  ASSERT_TRUE(call(kProps, kOperator, propsRequest(102, "V", "U", nullptr)).result);
  EXPECT_EQ(stored(102), std::vector<std::string>{R"({"Pwd":"","User":"U","VDiskVol":"V"})"});
}

// The limit from both sides: 2047 characters are stored, 2048 are refused with 0. The refused
// request goes to mount path 102, so the row just stored for 101 cannot be mistaken for a
// shortened name.
TEST_F(MountPathsOperation, OverlongUserNameIsRefusedNotCut) {
  const std::string password = "pw";
  EXPECT_EQ(call(kProps, kOperator, propsRequest(101, "V", std::string(2047, 'u'), &password)).result, 1);
  EXPECT_EQ(call(kProps, kOperator, propsRequest(102, "V", std::string(2048, 'u'), &password)).result, 0);
  EXPECT_TRUE(stored(102).empty());
}

// Every refusal leaves no property row, audit record or recorded call; only
// the guard's refusal alert tells of the attempt.
struct RightsCase {
  const char* name;
  const char* handler;
  int user;
  long long mountPathId;
  // The library the request names, not necessarily the one that owns the mount path.
  long long libraryId;
};

MM_PRINTS_CASE_NAME(RightsCase)

class MountPathsOperationRights : public testing::TestWithParam<RightsCase> {};

TEST_P(MountPathsOperationRights, RefusedLeavingNothing) {
  const RightsCase& c = GetParam();
  mm::test::TestDb db;
  addRows(db);
  mm::test::answer(Family::RemoteService, kRefresh, "", 0);
  // Taken after the rows are added and before the call, so the comparison at the end covers only
  // what the request committed.
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  const std::string password = "pw";
  // The names are turned into strings first, as comparing two const char* would compare addresses.
  const std::string text = std::string(c.handler) == kOperation
                               ? operationRequest(1, c.mountPathId, c.libraryId)
                               : propsRequest(c.mountPathId, "V", "U", &password, c.libraryId);
  const mm::test::HostCallRun run = mm::test::callHost(mgr, c.handler, c.user, [](MessageInfo&) {}, nullptr, 0, &text);
  ASSERT_TRUE(run.returned);
  if (std::string(c.handler) == kOperation) {
    // An unanswered refresh gives -1 as well, so this value alone does not prove a refusal. The
    // empty call list further down does, since a refresh is recorded even when nothing answers it.
    EXPECT_EQ(run.result, -1);
    const auto [code, why] = answerOf(run.text);
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(why.empty());
  } else {
    EXPECT_EQ(run.result, 0);
  }
  EXPECT_EQ(db.count("MMEntityProp"), 0);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  EXPECT_EQ(db.committedRows(), before);
}

// The cases where the user holds the named library are the subtle ones: user 2 administers library
// 2 and names it, but mount path 101 belongs to library 1, so a check of the named library alone
// would let the request through. The id 999 has no row and hence no library to check a right on.
INSTANTIATE_TEST_SUITE_P(
    Requests, MountPathsOperationRights,
    testing::Values(RightsCase{"operation without a library right", kOperation, kViewer, 101, 1},
                    RightsCase{"props without a library right", kProps, kViewer, 101, 1},
                    RightsCase{"operation names a library the user holds", kOperation, kLibraryTwo, 101, 2},
                    RightsCase{"props name a library the user holds", kProps, kLibraryTwo, 101, 2},
                    RightsCase{"operation on an id past 32 bits", kOperation, kOperator, kTooBig, 1},
                    RightsCase{"props on an id past 32 bits", kProps, kOperator, kTooBig, 1},
                    RightsCase{"props naming a library id past 32 bits", kProps, kOperator, 101, kTooBig},
                    RightsCase{"operation on a mount path without a row", kOperation, kOperator, 999, 1}),
    mm::test::CaseName());

TEST(MountPathsOperationFaultSweep, Refresh) {
  mm::test::SweepRequest request;
  request.hostCall = kOperation;
  request.text = operationRequest(1, 101);
  mm::test::SweepChecks checks;
  // A failure must be told the same way twice: a result other than 0, and that same number as the
  // code in the text.
  checks.failed = [](const mm::test::SweepReply& reply) {
    return reply.result != 0 && answerOf(reply.text).first == reply.result;
  };
  // The answer 0 is registered for each database the sweep fills. Without it the refresh would end
  // with -1 even when no fault is set.
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addRows(db);
                                         mm::test::answer(Family::RemoteService, kRefresh, "101", 0);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  // Keeps the sweep from passing because it met no write that it could make fail.
  EXPECT_GE(count.platformWrites, 1);
}

TEST(MountPathsOperationFaultSweep, ExtendedProperties) {
  mm::test::SweepRequest request;
  request.hostCall = kProps;
  const std::string password = "pw";
  request.text = propsRequest(101, "V", "U", &password);
  mm::test::SweepChecks checks;
  // The handler fails with 0; a change that cannot be committed is answered
  // by the frame with a generic response of failure in the text.
  checks.failed = [](const mm::test::SweepReply& reply) {
    EVGui::GenericResp answer;
    return reply.result == 0 || (answer.unserialize(reply.text) == 0 && answer.getInt(1) != 0);
  };
  // A failed name conversion is no failure of the request.
  checks.absorbed = [](const mm::test::SweepReply& reply, const mm::test::Snapshot&,
                       const mm::test::Snapshot& served, const mm::test::Snapshot& after) {
    return reply.result == 1 && mm::test::mainRows(after) == mm::test::mainRows(served);
  };
  // The sealed password differs in each run.
  checks.normalize = [](mm::test::Snapshot snapshot) {
    // Each row is cut where "Pwd" begins, and a row without it stays whole, as find then returns
    // npos. Pwd is the first key of the document, so User and VDiskVol are cut off too and the
    // sweep does not compare them; their values are checked in the test of the extended
    // properties.
    for (auto& [table, rows] : snapshot)
      if (table == "MMEntityProp")
        for (std::string& row : rows) row = row.substr(0, row.find("Pwd"));
    return snapshot;
  };
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) { addRows(db); }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GE(count.statements, 2);
}

}  // namespace
