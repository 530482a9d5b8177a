// Moving media to another library through the XML dispatcher: the libraries
// that can take listed media, and the move with its rights, audit record and
// failure answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaCopyFixture.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"

namespace {

using namespace mm::test::mediacopy;
using mm::test::TestDb;

// Every test here builds the fixture in a fresh database, serializes a request into a string and
// hands it to dispatchXml with a type code and a user. The dispatcher replaces that same string
// with the answer, so the text is read back afterwards as a response class. The
// compatible-libraries tests check one query at a time. The move is driven by a table: changeCases
// holds the requests with their expected outcome, and the parameterized test compares the answer,
// the library of all media and the audit records for each row.
constexpr unsigned long long kCompatible = 0x0d00089b;
constexpr unsigned long long kChange = 0x0d00089e;

std::string compatibleRequest(const std::vector<int64_t>& media) {
  EVGui::MMGetCompatibleLibrariesForMediaReq request;
  *request.numbers(2) = media;
  return xml(request);
}

// An empty comment leaves field 3 unset instead of sending an empty text. The ids are taken as
// 64-bit values so that a row can send one that does not fit in 32 bits.
std::string changeRequest(int64_t library, const std::vector<int64_t>& media, const std::string& comment) {
  EVGui::MMChangeLibraryForMediaReq request;
  request.setInt(1, library);
  *request.numbers(2) = media;
  if (!comment.empty()) request.setText(3, comment);
  return xml(request);
}

// "id alias" of each library of a compatible-libraries answer.
std::vector<std::string> librariesOf(const std::string& text) {
  EVGui::MMGetCompatibleLibrariesForMediaResp answer;
  // EXPECT is used because an ASSERT macro returns without a value and so cannot stand in a
  // function that returns a vector. An unreadable answer is recorded as a failure and the function
  // still returns.
  EXPECT_EQ(answer.unserialize(text), 0) << text;
  std::vector<std::string> out;
  // An answer without list field 1 gives an empty vector, the same as an answer with an empty
  // list.
  if (const MessageList* list = answer.findList(1))
    for (const VLMessageBase& library : *list) out.push_back(std::to_string(library.getInt(5)) + " " + library.getText(1));
  return out;
}

// Media 21 and 22 are of type 1 and sit in library 1, so library 2 is the one other tape library
// whose drive takes them. It is expected once although two media are listed. The viewer, who has
// no rights, gets the full answer: this query is not limited by rights.
TEST(MediaCopyLibraries, CompatibleLibrariesOfTheListedMedia) {
  TestDb db;
  addFixture(db);
  // A medium of a type no drive takes fits no library.
  db.insert("MMMedia", {{"MediaId", 40}, {"BarCode", std::string("X40")}, {"MediaTypeId", 2}, {"LibraryId", 1}});
  EvMediaMgr mgr;
  std::string text = compatibleRequest({21, 22});
  EXPECT_EQ(dispatchXml(mgr, kCompatible, kViewer, text), 0);
  EXPECT_EQ(librariesOf(text), std::vector<std::string>{"2 Tape library two"});

  // Medium 21 alone would fit library 2, but medium 40 fits nowhere. The empty result shows that a
  // library has to take all the listed media, not just one of them.
  text = compatibleRequest({21, 40});
  EXPECT_EQ(dispatchXml(mgr, kCompatible, kViewer, text), 0);
  EXPECT_TRUE(librariesOf(text).empty());
}

// The procedure refuses a text that is not its request: the answer is a
// generic error, never the request text handed back as if it were one.
TEST(MediaCopyLibraries, AFailedReadAnswersAGenericError) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  std::string text = "<EVGui_SomethingElse/>";
  // The dispatcher returns 0 even though the read failed; the failure shows only in the fields of
  // the answer.
  EXPECT_EQ(dispatchXml(mgr, kCompatible, kViewer, text), 0);
  EVGui::GenericResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  EXPECT_EQ(answer.getInt(1), -1);
  EXPECT_EQ(answer.getText(2), "The information could not be read from or written to the database.");
}

// One row of the move table: the user and request to send, then the expected answer code (field 1)
// and text (field 2), the library of all the fixture's media afterwards, and the audit records.
struct ChangeCase {
  const char* name;
  int user;
  std::string request;
  long long code;
  std::string text;
  std::vector<std::string> media;
  std::vector<std::string> audits;
};

MM_PRINTS_CASE_NAME(ChangeCase)

const std::string kRefused = "The user does not have the rights to perform this operation. ";

// The rows without a move expect kFixtureMedia, so a list with one bad id must leave the good one
// in place too: {21, 99} does not move 21. The id 4294967317 is 2^32 + 21 and would name medium 21
// if cut to 32 bits. Both rights rows name library 1, the source, although the viewer lacks the
// right on the target as well.
std::vector<ChangeCase> changeCases() {
  const std::vector<std::string> moved = {"21 2", "22 2", "31 2", "32 2", "33 2"};
  return {
      {"moves the media and audits it", kOperator, changeRequest(2, {21, 22}, "to the vault"), 0, "", moved,
       {"540000b4 0/0 550005d8[Tape library one] 550000c0[to the vault] 55000005[B21, B22]"}},
      {"a procedure error answers its code and text without audit", kOperator, changeRequest(1, {21}, ""), 4,
       "Medium [B21] is already in library [1]", kFixtureMedia, {}},
      {"an empty media list asks only the target's right and runs the procedure", kLibraryTwo,
       changeRequest(2, {}, ""), 4, "The request lists no media", kFixtureMedia, {}},
      {"an unknown medium is left to the procedure", kOperator, changeRequest(2, {21, 99}, ""), 69,
       "Unknown medium [99]", kFixtureMedia, {}},
      {"a text that is not the request is refused", kOperator, "<EVGui_MMChangeLibraryForMediaReq f1=\"x\"/>", 4,
       "The request could not be read.", kFixtureMedia, {}},
      {"an id that does not fit is refused", kOperator, changeRequest(2, {21, 4294967317LL}, ""), 4,
       "The request could not be read.", kFixtureMedia, {}},
      {"no right on the media's library", kLibraryTwo, changeRequest(2, {21}, ""), 311,
       kRefused + "User [2] does not have the right to manage library [1].", kFixtureMedia, {}},
      {"no right at all", kViewer, changeRequest(2, {21}, ""), 311,
       kRefused + "User [3] does not have the right to manage library [1].", kFixtureMedia, {}},
  };
}

class MediaCopyChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(MediaCopyChange, AnswersTheMove) {
  const ChangeCase& c = GetParam();
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  // The row is const and the dispatcher overwrites its text argument, so the request is copied
  // first.
  std::string text = c.request;
  // Refused moves also return 0 here; the outcome is in field 1 of the answer.
  EXPECT_EQ(dispatchXml(mgr, kChange, c.user, text), 0);
  EVGui::MMChangeLibraryForMediaResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  EXPECT_EQ(answer.getInt(1), c.code);
  EXPECT_EQ(answer.getText(2), c.text);
  EXPECT_EQ(mediaLibraries(db), c.media);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, MediaCopyChange, testing::ValuesIn(changeCases()), mm::test::CaseName());

}  // namespace
