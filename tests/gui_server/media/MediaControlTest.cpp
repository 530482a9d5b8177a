// The media control request, one table on the library control fixture
// (users 1: administers library 1, 2: library 2, 3: no right; media 21
// "B1" and 22 "B2" in library 1): the one answer of each request with the
// handler's result, the audit records it left and the media rows it
// changed.  Refused and failed
// requests change no medium and leave no audit record or alert.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "libraries/LibraryControlFixture.h"
#include "platform/security/SecurityRights.h"
#include "platform/text/KvTime.h"
#include "support/CaseNames.h"

namespace {

using mm::test::Element;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;

constexpr char kMediaHandler[] = "EvMediaMgr::onMsgMediaControl";
constexpr int kPinBit = 0x1000000;
// Manages every media movement policy and moves the media of library 1.
constexpr int kMover = 6;

struct Case {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::string reply;
  std::vector<std::string> audits = {};
  // MediaId:Attributes&pin:PinMediaExpireTime of media 21 and 22.
  std::string media = "21:0:0 22:0:0";
};

MM_PRINTS_CASE_NAME(Case)

const Element kMedium21 = i32(4114, 21);
const Element kMedium22 = i32(4114, 22);
const Element kPin = i32(8274, kPinBit);
const Element kPinTime = i32(9202, 1700000000);

std::string refusal(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to administer library [" +
         std::to_string(library) + "].";
}

std::string pinTimeText() {
  char text[256];
  return KvTime(1700000000, text, 0);
}

std::vector<Case> cases() {
  const std::string pinned = "21:" + std::to_string(kPinBit) + ":1700000000 22:" + std::to_string(kPinBit) +
                             ":1700000000";
  const std::string pinAudit = "54000095 46/21 550000c8[" + pinTimeText() + "] 55000005[B1, B2]";
  return {
      {"no operation element", kOperator, {}, "0 1"},
      {"pin two media, library from the last medium", kOperator, {kMedium21, kMedium22, kPin, kPinTime, op(140)},
       "140 1", {pinAudit}, pinned},
      // The record names a medium the operation changed: an element naming
      // medium 0 names none.
      {"pin after a medium element of 0: the record names the medium pinned", kOperator,
       {i32(4114, 0), kMedium22, kPin, kPinTime, op(140)}, "140 1",
       {"54000095 46/22 550000c8[" + pinTimeText() + "] 55000005[B2]"},
       "21:0:0 22:" + std::to_string(kPinBit) + ":1700000000"},
      {"unpin", kOperator, {i32(4108, 1), kMedium21, i32(8274, 0), op(140)}, "140 1",
       {"54000096 46/21 55000005[B1]"}},
      {"pin without media changes nothing", kOperator, {i32(4108, 1), kPin, op(140)}, "140 1"},
      {"no admin right, library from the medium", kViewer, {kMedium21, kPin, op(140)},
       "140 0 " + refusal(kViewer, 1)},
      {"right on library 2, medium of library 1", kDiskOperator, {i32(4108, 2), kMedium21, kPin, op(140)},
       "140 0 Medium [21] is not in library [2]: it is in library [1]."},
      {"right on library 1, one medium missing", kOperator, {i32(4108, 1), kMedium21, i32(4114, 99), kPin, op(140)},
       "140 0 User [1] does not have the required right on entity [99]."},
      {"code 1 unknown", kOperator, {i32(4108, 1), op(1)}, "1 0 Unknown library operation [1]."},
      {"code 165 unknown", kOperator, {i32(4108, 1), op(165)}, "165 0 Unknown library operation [165]."},
      {"code 170 unknown", kOperator, {i32(4108, 1), op(170)}, "170 0 Unknown library operation [170]."},
      {"code -1 unknown", kOperator, {i32(4108, 1), op(-1)}, "-1 0 Unknown library operation [4294967295]."},
      {"delete a medium", kOperator, {i32(4108, 1), kMedium21, op(2)}, "2 1",
       {"54000033 9/1 550000bf[Tape library one] 55000005[B1]"}, "22:0:0"},
      {"two operations, the first fails", kOperator, {i32(4108, 1), op(59), kMedium21, kPin, op(140)},
       "59 0 medium [0]: no such medium"},
      // A schedule item that does not schedule ends the walk: an operation
      // after it never runs, so the request answers a failure that says so
      // (it was never a scheduled request), and the operations before it
      // are undone with it.
      {"schedule item with value 0 ends the walk before an operation: failure, nothing stays", kOperator,
       {i32(4108, 1), kMedium21, kPin, kPinTime, op(140), {4060, words({0, 0})}, kMedium22, op(140)},
       "140 0 The schedule item does not schedule the request: the elements after it were not run."},
      {"schedule item with value 0 before the only operation: it is not run", kOperator,
       {i32(4108, 1), kMedium21, {4060, words({0, 0, 0, 0})}, op(2)},
       "0 0 The schedule item does not schedule the request: the elements after it were not run.", {}, "21:0:0 22:0:0"},
      {"schedule item with value 0 as the last element: the operations before it stand", kOperator,
       {i32(4108, 1), kMedium21, kPin, kPinTime, op(140), {4060, words({0, 0})}}, "140 1",
       {"54000095 46/21 550000c8[" + pinTimeText() + "] 55000005[B1]"},
       "21:" + std::to_string(kPinBit) + ":1700000000 22:0:0"},
      {"a schedule item and no task submitted: nothing is left", kOperator,
       {i32(4108, 1), {4060, words({0, 1})}, kMedium21, kPin, op(140)},
       "plain 0 The scheduled request was not completed: nothing was scheduled."},
      {"destination location without flags", kOperator, {i32(4108, 1), {8464, words({3, 0}) + "Vault" + '\0'}, op(140)},
       "0 0 The destination location of the export is not valid."},
      // A failure pending at the end of the walk: the handler returns the
      // result of the reply it sent, as for every operation reply.
      {"a location element without flags before a deletion deletes nothing", kOperator,
       {i32(4108, 1), kMedium21, {8464, words({0, 0}) + "Loc" + '\0'}, op(2)},
       "0 0 The destination location of the export is not valid."},
      // Ids are read whole: one past 32 bits is never cut to its first word.
      {"a medium id past 32 bits deletes nothing", kOperator,
       {i32(4108, 1), mm::test::i64(4114, (int64_t{1} << 32) + 21), op(2)},
       "0 0 The request names id [4294967317], which does not fit an id."},
      {"a domain id past 32 bits is not served as domain 2", kOperator,
       {mm::test::i64(4106, (int64_t{2} << 32) + 2), i32(4108, 1), kMedium21, kPin, op(140)},
       "0 0 The request names id [8589934594], which does not fit an id."},
      {"library -1 does not fit an id", kOperator, {i32(4108, -1), kMedium21, kPin, op(140)},
       "0 0 The request names id [-1], which does not fit an id."},
      // Values are read whole too: never stored as their first four bytes.
      {"pin attributes past 32 bits pin nothing", kOperator,
       {i32(4108, 1), kMedium21, mm::test::i64(8274, (int64_t{1} << 32) + kPinBit), kPinTime, op(140)},
       "0 0 The value [4311744512] of element 8274 does not fit its field."},
      {"a pin time past 32 bits pins nothing", kOperator,
       {i32(4108, 1), kMedium21, kPin, mm::test::i64(9202, (int64_t{1} << 32) + 1700000000), op(140)},
       "0 0 The value [5994967296] of element 9202 does not fit its field."},
      {"a pin time in eight bytes that fits pins", kOperator,
       {i32(4108, 1), kMedium21, kPin, mm::test::i64(9202, 1700000000), op(140)}, "140 1",
       {"54000095 46/21 550000c8[" + pinTimeText() + "] 55000005[B1]"},
       "21:" + std::to_string(kPinBit) + ":1700000000 22:0:0"},
      {"a slot -1 names no slot", kOperator, {i32(4108, 1), idText(8329, -1, "slot 3"), op(5)},
       "0 0 The request names id [-1], which does not fit an id."},
      {"new container created once the operation passed its checks", kOperator,
       {i32(4108, 1), idText(8107, 0, "Box 1"), kMedium21, kPin, kPinTime, op(140)}, "140 1",
       {"54000095 46/21 550000c8[" + pinTimeText() + "] 55000005[B1]", "5400002b 9/1 550000bb[Box 1]"},
       "21:" + std::to_string(kPinBit) + ":1700000000 22:0:0"},
      // Media put into a container named by its id change it: the manage
      // right on it, whatever right on the library.
      {"a property change into a container the user does not manage", kOperator,
       {i32(4108, 1), kMedium21, idText(8107, 5, "Box"), op(15)},
       "15 0 User [1] does not have the required right on entity [5]."},
      {"an export through media movement into a container the user does not manage", kMover,
       {i32(4108, 1), kMedium21, idText(8107, 5, "Box"), op(122)},
       "122 0 User [6] does not have the required right on entity [5]."},
      {"container name pattern creates nothing", kOperator,
       {i32(4108, 1), idText(8107, 0, "Box <DATE>"), kMedium21, kPin, kPinTime, op(140)}, "140 1",
       {"54000095 46/21 550000c8[" + pinTimeText() + "] 55000005[B1]"},
       "21:" + std::to_string(kPinBit) + ":1700000000 22:0:0"},
  };
}

std::string mediaState(TestDb& db) {
  std::string out;
  for (const auto& row : db.rows("SELECT MediaId, Attributes & 16777216, PinMediaExpireTime FROM MMMedia "
                                 "WHERE MediaId IN (21, 22) ORDER BY MediaId",
                                 {})) {
    if (!out.empty()) out += ' ';
    out += mm::db::asText(row[0]) + ":" + mm::db::asText(row[1]) + ":" + mm::db::asText(row[2]);
  }
  return out;
}

class MediaControlTest : public testing::TestWithParam<Case> {};

TEST_P(MediaControlTest, AnswersOnceAndChangesOnlyWhatItMay) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  db.exec("UPDATE MMMedia SET Attributes = 0, PinMediaExpireTime = 0");
  // Container 5, which no user of the table manages.
  db.insert("MMContainer", {{"ContainerId", 5}, {"ContainerName", std::string("Box")}});
  db.insert("SecUsers", {{"UserId", kMover}, {"UserName", std::string("mover")}});
  for (const auto& [right, code, entity] : {std::tuple{mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0},
                                            std::tuple{mm::security::kRightMediaMovement, mm::security::kEntityLibrary, 1}})
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", kMover},
                                  {"RightId", right},
                                  {"EntityCode", code},
                                  {"EntityId", entity},
                                  {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kMediaHandler, c.user, request(c.elements), nullptr, 77);
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(repliesOf(run), std::vector<std::string>{c.reply});
  // The result of the operation reply sent, whatever its status; 0 only
  // after the plain reply of a scheduled request that stored nothing.
  EXPECT_EQ(run.result, c.reply.rfind("plain", 0) == 0 ? 0 : 1) << "the handler's result";
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mediaState(db), c.media);
  EXPECT_EQ(db.rows("SELECT MediaId FROM MMMedia WHERE ContainerId <> 0", {}).size(), 0u) << "no medium in a container";
  EXPECT_EQ(db.rows("SELECT id FROM Tasks", {}).size(), 0u) << "no task";
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MediaControlTest, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
