// The barcode patterns area through the host-call entry: the control
// request's table of cases (each element applied as met, the final reply,
// refusals and failures that end the walk), the writing functions that
// library control shares (removal by library, stand-alone labelling, an add
// on the caller's transaction), and the pattern list.
#include <gtest/gtest.h>

#include <ctime>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "BarcodePatternsFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"

namespace {

using namespace mm::test::barcodepatterns;
using mm::test::Element;
using mm::test::TestDb;

// An empty text clears its field, since strncpy pads with zeros. The last byte of each field is
// not written, so the record passed in must already end its fields with zero. The caller's own
// record stays as it was, because it is passed by value.
barcodePatternItem withTexts(barcodePatternItem i, const char* begins, const char* ends, const char* further) {
  std::strncpy(i.beginsWith, begins, sizeof i.beginsWith - 1);
  std::strncpy(i.endsWith, ends, sizeof i.endsWith - 1);
  std::strncpy(i.furtherText, further, sizeof i.furtherText - 1);
  return i;
}

// Sets beginsWith as well as the range, so wrapping a record from withTexts in this one replaces
// its begins-with text.
barcodePatternItem withRange(barcodePatternItem i, const char* from, const char* to, const char* begins) {
  std::strncpy(i.rangeFrom, from, sizeof i.rangeFrom - 1);
  std::strncpy(i.rangeTo, to, sizeof i.rangeTo - 1);
  std::strncpy(i.beginsWith, begins, sizeof i.beginsWith - 1);
  return i;
}

// Replies are compared as whole strings, so the bracketed number has to stay equal to kViewer.
const std::string kNoRight =
    "User [3] does not have the right to manage the storage configuration of the central server.";
// One character over the 128 that the refusal names. The expected reply repeats all 129, so the
// case also relies on the record's name field not cutting the name short.
const std::string kLongName(129, 'n');

// One request and everything it may leave behind. The four lists hold the full expected content of
// their tables, not just the differences, so an unwanted change to another pattern fails the case
// too.
struct Case {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::vector<std::string> replies;
  int reference;  // the pattern id of element 8487 in the reply (0: none)
  std::vector<std::string> patterns;
  std::vector<std::string> conditions;
  std::vector<std::string> links;
  std::vector<std::string> audits;
};

MM_PRINTS_CASE_NAME(Case)

std::vector<std::string> with(std::vector<std::string> rows, const std::vector<std::string>& more) {
  // The extra rows go to the end without sorting. That matches the ordered read-back only while
  // the new ids are the highest, as with "4 Labels" after "3 StandAloneMediaLabel_100".
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}
// Rows must match in full. A mistyped row removes nothing here and shows up later as a failed
// comparison.
std::vector<std::string> without(std::vector<std::string> rows, const std::vector<std::string>& gone) {
  for (const std::string& g : gone) std::erase(rows, g);
  return rows;
}

// Each reply string starts with an operation code and a status. A lone add answers 13 and carries
// a reference to the new pattern, while two adds, a change or a remove answer 1 without one. A
// failure answers 0 followed by its reason, under the code of the element that failed: in the walk
// of X, code 3 and Y the reply is for code 3, and X is gone again.
std::vector<Case> cases() {
  // The audit text an add must leave. A change shares its second number but not its first, so that
  // case spells its text out.
  const auto added = [](const char* name) { return "54000028 0/0 550000b9[" + std::string(name) + "]"; };
  const auto removed = [](const char* name) { return "54000029 0/0 550000ba[" + std::string(name) + "]"; };
  // 20 bytes of numbers (operation 1 at offset 16) and the name "AB": the
  // rest of the record reads as zero.
  const Element shortAdd = {8486, mm::test::words({0, 0, 0, 0, 1}) + "AB"};
  // New patterns get id 4 because the fixture holds 1 to 3. With bits 16 | 1 two conditions are
  // written, type 1 before type 16, whatever order the mask names them in. With 64 | 1 | 2 the
  // begins and ends texts "AB" and "YZ" are dropped and just "LBL2" is stored. A mask of 0 adds a
  // pattern without conditions.
  return {
      {"one add of bits 64, 1 and 2 writes the label condition alone", kAdmin,
       {element(withTexts(item(1, 0, 64 | 1 | 2, "Labels"), "AB", "YZ", "LBL2"))}, {"1 13"}, 4,
       with(kFixturePatterns, {"4 Labels"}), with(kFixtureConditions, {"4 64 LBL2|"}), kFixtureLinks,
       {added("Labels")}},
      {"one add of a range and a begins-with, in condition order", kAdmin,
       {element(withRange(item(1, 0, 16 | 1, "Offsite"), "A000", "A999", "A"))}, {"1 13"}, 4,
       with(kFixturePatterns, {"4 Offsite"}), with(kFixtureConditions, {"4 1 A|", "4 16 A000|A999"}), kFixtureLinks,
       {added("Offsite")}},
      {"two adds", kAdmin, {element(item(1, 0, 0, "X")), element(item(1, 0, 0, "Y"))}, {"1 1"}, 0,
       with(kFixturePatterns, {"4 X", "5 Y"}), kFixtureConditions, kFixtureLinks, {added("X"), added("Y")}},
      {"one change replaces name and conditions", kAdmin,
       {element(withRange(item(4, 2, 1, "Vault 2"), "", "", "VV"))}, {"4 1"}, 0,
       {"1 Cleaning", "2 Vault 2", "3 StandAloneMediaLabel_100"}, {"1 1 CLN|", "2 1 VV|", "3 64 LBL|"},
       kFixtureLinks, {"5400002a 0/0 550000b9[Vault 2]"}},
      {"plain remove of an unused pattern", kAdmin, {element(item(2, 2, 0, "Vault"))}, {"2 1"}, 0,
       without(kFixturePatterns, {"2 Vault"}), without(kFixtureConditions, {"2 16 V000|V999"}), kFixtureLinks,
       {removed("Vault")}},
      // A removal's record names the pattern by its stored name, never by
      // the element's text.
      {"remove of a pattern the element calls otherwise names the stored one", kAdmin,
       {element(item(2, 2, 0, "Fake name"))}, {"2 1"}, 0, without(kFixturePatterns, {"2 Vault"}),
       without(kFixtureConditions, {"2 16 V000|V999"}), kFixtureLinks, {removed("Vault")}},
      {"plain remove of a pattern in use is refused with status 12", kAdmin, {element(item(2, 1, 0, "Cleaning"))},
       {"2 12"}, 0, kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"remove with associations", kAdmin, {element(item(8, 1, 0, "Cleaning"))}, {"8 1"}, 0,
       without(kFixturePatterns, {"1 Cleaning"}), without(kFixtureConditions, {"1 1 CLN|"}), {"5:3"},
       {removed("Cleaning")}},
      // The failure undoes the elements applied before it.
      {"code 3 ends the walk, earlier elements undone", kAdmin,
       {element(item(1, 0, 0, "X")), element(item(3, 0, 0, "Z")), element(item(1, 0, 0, "Y"))},
       {"3 0 Unsupported operation type [3] specified."}, 0, kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"a failed change undoes the add before it", kAdmin,
       {element(item(1, 0, 1, "X")), element(item(4, 9, 1, "Gone"))},
       {"4 0 Unable to change barcode pattern [Gone]: barcode pattern [9]: no such barcode pattern"}, 0,
       kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"no pattern element: the row end is ignored", kAdmin, {{2052, mm::test::words({1})}}, {"0 1"}, 0,
       kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"a short element reads as zero past its end", kAdmin, {shortAdd}, {"1 13"}, 4,
       with(kFixturePatterns, {"4 AB"}), kFixtureConditions, kFixtureLinks, {added("AB")}},
      {"a name longer than a pattern row holds is refused", kAdmin, {element(item(1, 0, 1, kLongName))},
       {"1 0 Unable to add barcode pattern [" + kLongName +
        "]: The pattern name is longer than 128 characters."},
       0, kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"remove of an unknown pattern", kAdmin, {element(item(8, 9, 0, "Gone"))},
       {"8 0 Unable to remove barcode pattern [Gone]: barcode pattern [9]: no such barcode pattern"}, 0,
       kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"change of an unknown pattern", kAdmin, {element(item(4, 9, 1, "Gone"))},
       {"4 0 Unable to change barcode pattern [Gone]: barcode pattern [9]: no such barcode pattern"}, 0,
       kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
      {"a user without the right adds nothing", kViewer, {element(item(1, 0, 1, "X"))}, {"1 0 " + kNoRight}, 0,
       kFixturePatterns, kFixtureConditions, kFixtureLinks, {}},
  };
}

class BarcodePatternControl : public testing::TestWithParam<Case> {};

// Each case gets a fresh database, so ids start again at 4 and no case depends on another.
TEST_P(BarcodePatternControl, AppliesEachElementAsMet) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kControl, c.user, mm::test::request(c.elements));
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(mm::test::repliesOf(run), c.replies);
  // Must stay an ASSERT: the checks below index the first reply.
  ASSERT_EQ(run.replies.size(), 1u);
  const auto& elements = run.replies[0].elements;
  // The reference has to be the first element and exactly two numbers long, for example 4 and 0.
  // The comparison covers all its bytes, so a name following them, as in the pattern list, would
  // fail.
  if (c.reference != 0) {
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements[0].type, 8487u);
    EXPECT_EQ(elements[0].bytes, mm::test::words({c.reference, 0}));
  } else {
    // The element must be absent, not present with id 0.
    EXPECT_EQ(run.replies[0].find(8487), nullptr);
  }
  EXPECT_EQ(patternsOf(db), c.patterns);
  EXPECT_EQ(conditionsOf(db), c.conditions);
  EXPECT_EQ(linksOf(db), c.links);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  // Holds for the refused and failed cases too: they report through the reply alone.
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
}

// GoogleTest calls cases() when it is initialised from main, so the namespace-level strings and
// lists it copies are already built.
INSTANTIATE_TEST_SUITE_P(Requests, BarcodePatternControl, testing::ValuesIn(cases()), mm::test::CaseName());

TEST(BarcodePatterns, ChangeOfALabellingPatternTakesANewGeneratedName) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  // The generated name carries the time in seconds. Taking the clock on both sides of the call
  // lets the test pass when a second ticks over in between.
  const long long before = std::time(nullptr);
  const auto run = mm::test::callHost(mgr, kControl, kAdmin,
                                      mm::test::request({element(withTexts(item(4, 3, 64, "Mine"), "", "", "LBL9"))}));
  const long long after = std::time(nullptr);
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"4 1"});
  const auto rows = db.rows("SELECT PatternName FROM MMBarCodePatterns WHERE PatternId = 3");
  ASSERT_EQ(rows.size(), 1u);
  const std::string name = mm::db::asText(rows[0][0]);
  // Stops here if the prefix is wrong, since the number is read from just behind its 21
  // characters: "StandAloneMediaLabel_100" would give 100. That old value would then fail the
  // lower bound, so the name must really be new, and the element's "Mine" is not used.
  ASSERT_EQ(name.rfind("StandAloneMediaLabel_", 0), 0u) << name;
  const long long seconds = std::stoll(name.substr(21));
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  EXPECT_EQ(conditionsOf(db), (std::vector<std::string>{"1 1 CLN|", "2 16 V000|V999", "3 64 LBL9|"}));
}

// While another thread holds the write turn past the busy time-out, a
// plain remove cannot begin its transaction, so its first read (the rights
// it needs) fails: that is a failure with the read's reason, not the answer
// that a spare group still uses the pattern, and nothing changes.
TEST(BarcodePatterns, ARemoveWhoseTransactionCannotBeginFailsAtItsFirstRead) {
  TestDb db;
  addFixture(db);
  // Keeps the wait for the write turn short. The exact value does not decide the outcome, because
  // the holder keeps its turn until the call has returned.
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "200"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  // Two signals fix the order: the first says the holder has its transaction, the second lets it
  // end.
  std::promise<void> holding;
  std::promise<void> release;
  std::thread holder([&] {
    DBtran tran;
    // An ASSERT would leave the lambda before the signal below, and the main thread would wait for
    // it forever.
    EXPECT_EQ(tran.startTran(), 0);
    holding.set_value();
    release.get_future().wait();
    tran.rollbackTran();
  });
  holding.get_future().wait();
  EvMediaMgr mgr;
  const auto run = mm::test::callHost(mgr, kControl, kAdmin, mm::test::request({element(item(2, 2, 0, "Vault"))}));
  // Release comes before join, or both threads would wait on each other. No ASSERT may stand
  // between starting the thread and joining it: returning early would destroy a joinable
  // std::thread, which ends the process.
  release.set_value();
  holder.join();
  const std::vector<std::string> replies = mm::test::repliesOf(run);
  ASSERT_EQ(replies.size(), 1u);
  // Status 0 with a reason, where a pattern in use would give "2 12" and no text.
  EXPECT_EQ(replies[0], "2 0 The rights of user [1] could not be read.");
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(patternsOf(db), kFixturePatterns);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

TEST(BarcodePatterns, RemovalByLibraryDropsEveryAssociationOfItsDefaultGroup) {
  TestDb db;
  addFixture(db);
  // Group 7 belongs to library 2, so this association can only disappear along with pattern 3
  // itself, not through clearing library 1's default group.
  db.insert("MMSpareGroupToPatterns", {{"spareGroupId", 7}, {"PatternId", 3}});
  EvMediaMgr mgr;
  std::string error;
  ASSERT_TRUE(mgr.removeBarCodePatternAndConditions(3, error, 1)) << error;
  // Group 5 (library 1's default) lost pattern 1 too; the removed pattern's
  // own association with group 7 went with it; group 6 kept its own.
  EXPECT_EQ(linksOf(db), std::vector<std::string>{"6:1"});
  EXPECT_EQ(patternsOf(db), (std::vector<std::string>{"1 Cleaning", "2 Vault"}));
  // Pattern 1 loses its link to group 5 but keeps its row and its condition.
  EXPECT_EQ(conditionsOf(db), (std::vector<std::string>{"1 1 CLN|", "2 16 V000|V999"}));
}

TEST(BarcodePatterns, LabellingNeedsTheLibrarysDefaultSpareGroup) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  // The name, the code and the mask of 1 have no effect on what is stored: the condition below
  // comes out as type 64 with the label text.
  const barcodePatternItem label = withTexts(item(0, 0, 1, "ignored"), "", "", "LBL7");
  std::string error = "untouched";
  // Library 2 has just group 7, of type 1. The call returns false without setting the error, so a
  // caller cannot count on a text to explain it.
  EXPECT_FALSE(mgr.createStdAlnLabelling(2, label, error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(patternsOf(db), kFixturePatterns);
  EXPECT_EQ(linksOf(db), kFixtureLinks);

  ASSERT_TRUE(mgr.createStdAlnLabelling(1, label, error)) << error;
  const auto rows = db.rows("SELECT PatternName FROM MMBarCodePatterns WHERE PatternId = 4");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(mm::db::asText(rows[0][0]).rfind("StandAloneMediaLabel_", 0), 0u);
  EXPECT_EQ(conditionsOf(db), with(kFixtureConditions, {"4 64 LBL7|"}));
  // The new pattern is the only one of the default spare group.
  EXPECT_EQ(linksOf(db), (std::vector<std::string>{"5:4", "6:1"}));
}

TEST(BarcodePatterns, AnAddOnTheCallersTransactionIsTheCallersToEnd) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  int id = 0;
  std::string error;
  ASSERT_TRUE(mgr.addBarCodePatternAndConditions(item(1, 0, 1, "Mine"), id, error, &tran)) << error;
  // The id is handed out while the transaction is still open, so it is worth nothing if the caller
  // rolls back.
  EXPECT_EQ(id, 4);
  EXPECT_TRUE(tran.getState() & 4);  // neither committed nor rolled back
  // Still the fixture's three: the new row is not committed yet.
  EXPECT_EQ(db.committedCount("MMBarCodePatterns"), 3);
  ASSERT_EQ(tran.rollbackTran(), 0);
  EXPECT_EQ(patternsOf(db), kFixturePatterns);
  EXPECT_EQ(conditionsOf(db), kFixtureConditions);
}

TEST(BarcodePatterns, ListSendsOneReferencePerPatternAndNoRowEnd) {
  // The empty run skips the whole fixture, users included, and still expects one reply with result
  // 1 and no elements.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "no pattern" : "fixture");
    TestDb db;
    if (!empty) addFixture(db);
    EvMediaMgr mgr;
    // The viewer has no storage right and gets the full list all the same, unlike the control
    // request.
    const auto run = mm::test::callHost(mgr, kList, kViewer, [](MessageInfo&) {});
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_EQ(run.replies[0].replyType, 1141u);
    std::vector<std::string> got;
    // Every element is collected whatever its type, so a row end would show as an extra entry. The
    // id is read at byte 0, a second number at byte 4 and the name from byte 8 to the end, giving
    // "8487 2 0 Vault". A terminating zero after the name would break the match.
    for (const auto& e : run.replies[0].elements)
      got.push_back(std::to_string(e.type) + " " + std::to_string(e.i32(0)) + " " + std::to_string(e.i32(4)) + " " +
                    e.bytes.substr(8));
    const std::vector<std::string> expected =
        empty ? std::vector<std::string>{}
              : std::vector<std::string>{"8487 1 0 Cleaning", "8487 2 0 Vault", "8487 3 0 StandAloneMediaLabel_100"};
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
