// Tape-to-tape copies through the host-call entry: the libraries with spare
// media, the compatible spare media by spare group with the online media
// agents, and the validation of the last listed copy.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MediaCopyFixture.h"
#include "support/CaseNames.h"

namespace {

using namespace mm::test::mediacopy;
using mm::test::TestDb;

// The requests go through callXml, which returns the handler's result and its output text. The two
// listing handlers report failure with result 0 and leave the request text as the output, while
// the validation handler returns result 1 and puts its verdict into a generic answer. Small
// builders make the requests, mediaAnswer flattens a nested answer into comparable lines, and a
// table drives the validation of copies.
constexpr char kLibraries[] = "EvMediaMgr::onMsgGetLibraryListForTape2TapeCopy";
constexpr char kMedia[] = "EvMediaMgr::onMsgGetCompatibleMediaListForTape2TapeCopy";
constexpr char kValidation[] = "EvMediaMgr::onMsgDoTape2TapeCopyValidation";

// Only the id (field 0) is filled in. The same entity serves as a listed medium and as either side
// of a copy pair.
KvEntities::MediaEntity medium(int64_t id) {
  KvEntities::MediaEntity m;
  m.setInt(0, id);
  return m;
}

// Both listing requests keep their media in list field 1 and the target library in field 3, so one
// template builds either. A target of 0 leaves field 3 unset, as the library listing needs no
// target.
template <class Request>
std::string mediaRequest(const std::vector<int64_t>& ids, int64_t target = 0) {
  Request request;
  for (int64_t id : ids) request.list(1)->append(medium(id));
  if (target != 0) request.setInt(3, target);
  return xml(request);
}

// The ids 0 and -3 add nothing to the answer, while 21 and 22 each add library 2, which is why it
// is expected twice: duplicates are not merged. For the viewer the call still succeeds with result
// 1, but the list is empty.
TEST(MediaCopyTape, LibrariesWithSpareMediaAreListedOncePerMedium) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  const std::string request = mediaRequest<EVGui::MMGetLibraryListForTapeCopyReq>({21, 0, -3, 22});
  for (const auto& [user, expected] :
       {std::pair{int{kOperator}, std::vector<std::string>{"2 Tape library two", "2 Tape library two"}},
        std::pair{int{kViewer}, std::vector<std::string>{}}}) {
    const auto run = callXml(mgr, kLibraries, user, request);
    EXPECT_EQ(run.result, 1);
    EVGui::MMGetLibraryListForTapeCopyResp answer;
    ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
    std::vector<std::string> got;
    if (const MessageList* list = answer.findList(1))
      for (const VLMessageBase& library : *list) got.push_back(std::to_string(library.getInt(0)) + " " + library.getText(1));
    EXPECT_EQ(got, expected) << "user " << user;
  }
  // A request of another class fails with result 0, and the caller gets its own text back
  // unchanged.
  const auto unread = callXml(mgr, kLibraries, kOperator, "<EVGui_Other/>");
  EXPECT_EQ(unread.result, 0);
  EXPECT_EQ(unread.text, "<EVGui_Other/>");
}

// "group name: media..." per entry, then "agents: ..." of a compatible media answer.
std::vector<std::string> mediaAnswer(const std::string& text) {
  EVGui::MMGetMediaForTapeCopyResp answer;
  EXPECT_EQ(answer.unserialize(text), 0) << text;
  std::vector<std::string> out;
  if (const MessageList* groups = answer.findList(1)) {
    for (const VLMessageBase& group : *groups) {
      // Builds a line such as "5 Scratch two: 31/S31 33/S33" from the group's id and name and then
      // the id and barcode of its spares.
      std::string line = std::to_string(group.findObject(1)->getInt(0)) + " " + group.findObject(1)->getText(1) + ":";
      for (const VLMessageBase& m : *group.findList(2)) line += " " + std::to_string(m.getInt(0)) + "/" + m.getText(1);
      out.push_back(line);
    }
  }
  // The agents line is added even when the answer lists no agents, so it is the last element in
  // every case.
  std::string agents = "agents:";
  if (const MessageList* list = answer.findList(2))
    for (const VLMessageBase& a : *list) agents += " " + std::to_string(a.getInt(0)) + "/" + a.getText(1);
  out.push_back(agents);
  return out;
}

// The id -5 is skipped without failing the request. Agent 11 is expected once although it controls
// both drives, and agent 12 is left out because its host row marks it offline.
TEST(MediaCopyTape, CompatibleMediaOneEntryPerSpareGroupAndOnlineAgentsOnly) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  const auto run =
      callXml(mgr, kMedia, kOperator, mediaRequest<EVGui::MMGetMediaForTapeCopyReq>({21, -5, 22}, 2));
  EXPECT_EQ(run.result, 1);
  // Both listed media fit the same spares: each group once, each spare once.
  EXPECT_EQ(mediaAnswer(run.text), (std::vector<std::string>{"5 Scratch two: 31/S31 33/S33",
                                                             "6 Vault scratch: 32/S32", "agents: 11/ma11"}));
}

// An offline agent is merely omitted, but an agent without a host row fails the whole request,
// even for medium 21, which is otherwise readable. Failure means result 0 and the request text
// handed back.
TEST(MediaCopyTape, CompatibleMediaFailWhenAHostOrTheFirstMediumCannotBeRead) {
  TestDb db;
  addFixture(db);
  // Media agent 13 controls both drives but has no host row.
  db.insert("APP_Client", {{"id", 13}, {"name", std::string("ma13")}});
  for (int drive : {1, 2})
    db.insert("MMDriveController", {{"DriveControllerId", 130 + drive}, {"ClientId", 13}, {"DriveId", drive}});
  EvMediaMgr mgr;
  for (const std::vector<int64_t>& media : {std::vector<int64_t>{21}, std::vector<int64_t>{99, 21}}) {
    const std::string request = mediaRequest<EVGui::MMGetMediaForTapeCopyReq>(media, 2);
    const auto run = callXml(mgr, kMedia, kOperator, request);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.text, request);
  }
}

// Each copy is a pair of the assigned medium and the spare medium, in the order they are sent. The
// code and text are those of the generic answer.
struct ValidationCase {
  const char* name;
  std::vector<std::pair<int64_t, int64_t>> copies;
  int64_t mediaAgent;
  long long code;
  std::string text;
};

MM_PRINTS_CASE_NAME(ValidationCase)

std::vector<ValidationCase> validationCases() {
  // The first two rows hold the same pairs in opposite order. Copying 21 onto itself is invalid,
  // yet it passes when 21 to 31 comes last and fails with 4 when it is last itself. An empty list
  // gives the same answer as an unknown spare. The id 4294967327 is 2^32 + 31 and would pass as
  // spare 31 if it were cut to 32 bits.
  return {
      {"the last copy passes", {{21, 21}, {21, 31}}, 11, 0, ""},
      {"only the last copy counts", {{21, 31}, {21, 21}}, 11, 4, "Invalid argument."},
      {"a media agent that controls neither library", {{21, 31}}, 99, 36, "Source or destination cannot access."},
      {"an unknown spare medium", {{21, 99}}, 11, -1, "Failure to fetch information from Centore Database."},
      {"no copy listed", {}, 11, -1, "Failure to fetch information from Centore Database."},
      {"an id that does not fit", {{21, 4294967327LL}}, 11, -1, "The request could not be read."},
  };
}

class MediaCopyValidation : public testing::TestWithParam<ValidationCase> {};

TEST_P(MediaCopyValidation, AnswersTheLastCopy) {
  const ValidationCase& c = GetParam();
  TestDb db;
  addFixture(db);
  EVGui::MMStartTape2TapeCopyValidation request;
  // The pairs must be appended in table order, because the verdict depends on which one is last.
  for (const auto& [assigned, spare] : c.copies) {
    KvEntities::Tape2TapeCopyEntity copy;
    copy.setObject(0, medium(assigned));
    copy.setObject(1, medium(spare));
    request.list(1)->append(copy);
  }
  request.object(3)->setInt(0, c.mediaAgent);
  EvMediaMgr mgr;
  const auto run = callXml(mgr, kValidation, kOperator, xml(request));
  // Result 1 is expected for rejected copies too; the verdict is in field 1 of the answer.
  EXPECT_EQ(run.result, 1);
  EVGui::GenericResp answer;
  ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
  EXPECT_EQ(answer.getInt(1), c.code);
  EXPECT_EQ(answer.getText(2), c.text);
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaCopyValidation, testing::ValuesIn(validationCases()), mm::test::CaseName());

// Unlike the listing handlers, this one does not hand an unreadable text back: it returns result 1
// with a generic answer that carries -1.
TEST(MediaCopyTape, AValidationRequestThatDoesNotReadIsAnswered) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  const auto run = callXml(mgr, kValidation, kOperator, "not xml");
  EXPECT_EQ(run.result, 1);
  EVGui::GenericResp answer;
  ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
  EXPECT_EQ(answer.getInt(1), -1);
  EXPECT_EQ(answer.getText(2), "The request could not be read.");
}

}  // namespace
