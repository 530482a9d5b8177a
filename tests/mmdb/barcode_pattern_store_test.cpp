// The barcode pattern store: KVMMDBBarCodePatterns (patterns, conditions,
// the set of patterns of a spare group) and MMSpareGroupToPatternsDB (the
// associations), each writing on the transaction it is given, and refusing
// a change that finds no row instead of reporting it done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/mm/KVMMDBBarCodePatterns.h"
#include "platform/mmdb/MMSpareGroupToPatternsDB.h"
#include "support/TestDb.h"

namespace {

using mm::test::DbTest;

// Tests both barcode pattern classes on a small starting set: one library, spare groups 5 and 6,
// patterns 1 to 3, and the associations 5:1, 5:2 and 6:1. Changes go through the classes, while db
// and links() read the tables directly to see what really happened. A test that passes a DBtran
// starts it, hands it to each write and then ends it itself, except where an unopened one is the
// point.
class BarcodePatternStore : public DbTest {
 protected:
  void SetUp() override {
    db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", std::string("TapeLib1")}});
    for (int group : {5, 6})
      db.insert("MMSpareGroup", {{"SpareGroupId", group}, {"LibraryId", 1}, {"SpareGroupType", 2}});
    for (int pattern : {1, 2, 3})
      db.insert("MMBarCodePatterns", {{"PatternId", pattern}, {"PatternName", "P" + std::to_string(pattern)}});
    link(5, 1);
    link(5, 2);
    link(6, 1);
  }
  // Inserts straight into the table, so the starting associations don't depend on the classes
  // under test.
  void link(int group, int pattern) {
    db.insert("MMSpareGroupToPatterns", {{"spareGroupId", group}, {"PatternId", pattern}});
  }
  // "group:pattern" of every association, in order.
  std::vector<std::string> links() {
    std::vector<std::string> out;
    // Ordered by the numeric columns, which lets the tests compare the whole list and catch extra
    // or lost associations at once.
    for (const auto& row :
         db.rows("SELECT spareGroupId, PatternId FROM MMSpareGroupToPatterns ORDER BY spareGroupId, PatternId"))
      out.push_back(mm::db::asText(row[0]) + ":" + mm::db::asText(row[1]));
    return out;
  }
  MMDebug debug;
};

TEST_F(BarcodePatternStore, WritesShareTheGivenTransaction) {
  KVMMDBBarCodePatterns patterns;
  // The rolled back pass comes first because it must leave the rows of SetUp untouched for the
  // second. In the other order the committed pattern would break the count of 3.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "committed" : "rolled back");
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    MMBarCodePatterns_t row;
    std::snprintf(row.name, sizeof row.name, "Vault");
    row.flag = 3;
    int id = 0;
    ASSERT_EQ(patterns.addPattern(row, id, &tran), 0);
    MMBarCodePatternConditions_t condition;
    // The id comes from addPattern on the same transaction, before any commit, so the condition
    // has to be checked against a row that is still uncommitted.
    condition.patternId = id;
    condition.conditionType = 16;
    std::snprintf(condition.value, sizeof condition.value, "V000");
    std::snprintf(condition.secondValue, sizeof condition.secondValue, "V999");
    ASSERT_EQ(patterns.addPatternCondition(condition, &tran), 0);
    // The new pattern is named twice but must be linked once. The call replaces the set: 5:1 and
    // 5:2 go, 5:3 and the new pattern come, and group 6 keeps 6:1.
    ASSERT_EQ(patterns.reassociatePatterns({id, 3, id}, 5, &tran), 0);
    if (keep) {
      ASSERT_EQ(tran.commitTran(), 0);
      EXPECT_EQ(db.count("MMBarCodePatterns", "PatternName = 'Vault' AND Flag = 3 AND PatternId = ?1", {int64_t{id}}),
                1);
      EXPECT_EQ(db.count("MMBarCodePatternConditions",
                         "PatternId = ?1 AND Pattern = 'V000' AND SecondPattern = 'V999' AND patternType = 16",
                         {int64_t{id}}),
                1);
      EXPECT_EQ(links(), (std::vector<std::string>{"5:3", "5:" + std::to_string(id), "6:1"}));
    } else {
      ASSERT_EQ(tran.rollbackTran(), 0);
      // One rollback takes back the pattern, its condition and the new set together, which holds
      // only if all three calls wrote on this transaction.
      EXPECT_EQ(db.count("MMBarCodePatterns"), 3);
      EXPECT_EQ(db.count("MMBarCodePatternConditions"), 0);
      EXPECT_EQ(links(), (std::vector<std::string>{"5:1", "5:2", "6:1"}));
    }
  }
}

TEST_F(BarcodePatternStore, ChangesThatFindNoRowFailAndChangeNothing) {
  KVMMDBBarCodePatterns patterns;
  MMBarCodePatterns_t unknown;
  // No pattern has this id, so the change, the removal and the added condition below must each be
  // refused.
  unknown.patternId = 9;
  EXPECT_EQ(patterns.changePattern(unknown, nullptr), mm::db::kErrNoRowChanged);
  EXPECT_EQ(patterns.removePattern(9, nullptr), mm::db::kErrNoRowChanged);
  // Read after both refusals, so this is the text that stands once removePattern has failed.
  EXPECT_NE(std::string(patterns.getErrorText()).find("no such barcode pattern"), std::string::npos);
  MMBarCodePatternConditions_t orphan;
  orphan.patternId = 9;
  orphan.conditionType = 1;
  EXPECT_EQ(patterns.addPatternCondition(orphan, nullptr), mm::db::kErrNoRowChanged);
  EXPECT_EQ(db.count("MMBarCodePatternConditions"), 0);

  // A set naming an unknown pattern or spare group is refused; the caller's
  // rollback then keeps the group's set as it was.
  for (const auto& [ids, group] : {std::pair{std::vector<int>{3, 9}, 5}, std::pair{std::vector<int>{3}, 7}}) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(patterns.reassociatePatterns(ids, group, &tran), mm::db::kErrNoRowChanged);
    ASSERT_EQ(tran.rollbackTran(), 0);
  }
  EXPECT_EQ(links(), (std::vector<std::string>{"5:1", "5:2", "6:1"}));
  EXPECT_EQ(patterns.removeAllPatternConditions(9, nullptr), 0);  // nothing to delete is no failure
}

TEST_F(BarcodePatternStore, ATransactionGivenButNotOpenIsRefused) {
  // startTran is left out on purpose. A null transaction is accepted elsewhere in these tests, but
  // one that is given and not open gives kErrMisuse, and the tables stay as they were.
  DBtran never;
  KVMMDBBarCodePatterns patterns;
  MMBarCodePatterns_t row;
  int id = 0;
  EXPECT_EQ(patterns.addPattern(row, id, &never), mm::db::kErrMisuse);
  MMSpareGroupToPatternsDB associations(debug);
  EXPECT_EQ(associations.deleteByPatternId(1, &never), mm::db::kErrMisuse);
  EXPECT_EQ(db.count("MMBarCodePatterns"), 3);
  EXPECT_EQ(links().size(), 3u);
}

TEST_F(BarcodePatternStore, AssociationsListedAndDeletedByGroupOrPattern) {
  MMSpareGroupToPatternsDB associations(debug);
  MMSpareGroupToPatterns_t* list = nullptr;
  int count = 0;
  ASSERT_EQ(associations.getSpareGroups(1, list, count, nullptr), 0);
  // Pattern 1 is linked to groups 5 and 6, so the list has one entry for each of them.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::vector<int>({list[0].spareGroupId, list[1].spareGroupId}), std::vector<int>({5, 6}));
  // The list has to be released before the same pointer is used for the next read; the call also
  // resets it to null.
  MMSpareGroupToPatternsDB::DeleteList(list, "", count);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(associations.getSpareGroups(3, list, count, nullptr), 0);
  // Pattern 3 exists but has no association. That is an empty success, and the count of 2 from the
  // read before is overwritten.
  EXPECT_EQ(count, 0);

  ASSERT_EQ(associations.deleteBySpareGroupId(5, nullptr), 0);
  // Group 5 loses both 5:1 and 5:2, while pattern 1 stays linked to group 6 until it is deleted by
  // pattern below.
  EXPECT_EQ(links(), std::vector<std::string>{"6:1"});
  ASSERT_EQ(associations.deleteByPatternId(1, nullptr), 0);
  EXPECT_TRUE(links().empty());
  EXPECT_EQ(associations.deleteByPatternId(1, nullptr), 0);  // none left is no failure
}

}  // namespace
