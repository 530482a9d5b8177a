// The media movement policy, location, rule link, rule schema, action and
// history bindings read rows with the where clauses their callers use, on
// both database bases: a policy by name, a location by id, every rule link
// and the link of one rule, a rule schema by type, the policy of an action,
// the first history row of an action and one by id, and date-time columns
// written and read through SQLite.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Db/Tbl/HMAction.h"
#include "Db/Tbl/HMHistory.h"
#include "Db/Tbl/HMLocation.h"
#include "Db/Tbl/HMPolicy.h"
#include "Db/Tbl/HMPolicyToRule.h"
#include "Db/Tbl/HMRuleSchema.h"
#include "Db/Tbl/MMExportLocation.h"
#include "Db/Tbl/MMMedia.h"
#include "Db/TableFamilyDesc.h"
#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlValue.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;

// An int64_t is used whatever the size of the number, so ids and 64-bit times are bound alike.
SqlValue num(long long value) { return SqlValue(int64_t{value}); }
// Taking a std::string lets the tests pass built values, such as 300 repeated characters, as well
// as literals.
SqlValue text(const std::string& value) { return SqlValue(value); }

// Binding objects are created inside the test bodies, after SetUp has stored the parameter in the
// static flag they depend on. TearDown sets the flag to 1 again, which the descriptor test at the
// end of this file relies on because it does not use this fixture.
class MediaMovementTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { DBtable::b_newDBBase = GetParam(); }
  void TearDown() override { DBtable::b_newDBBase = 1; }

  mm::test::TestDb db;
};

// The policy id of the policy named NAME, 0 when there is none.
int policyIdByName(const char* name) {
  HMPolicy policy(nullptr);
  // The N prefix marks a Unicode literal in SQL Server syntax, which SQLite's own grammar does not
  // have, yet the clause must work here. EXPECT is used because the ASSERT macros return without a
  // value and so cannot stand in a function returning int.
  EXPECT_EQ(policy.setWhere("PolicyName = N'%s'", name), 0);
  const int code = getOneRow(&policy, false, -1, 0);
  // Both a found row and no row are valid answers. Any other code fails the test with the error
  // text, and the helper then still returns 0.
  EXPECT_TRUE(code == 0 || code == 100) << policy.getErrorStr(code);
  return code == 0 ? policy.getDataPtr()->PolicyId : 0;
}

TEST_P(MediaMovementTables, PolicyByNameAndItsLocations) {
  db.insert("HMLocation", {{"LocationId", num(1)}, {"Type", num(2)}, {"Value", num(40)}});
  db.insert("HMLocation", {{"LocationId", num(2)}, {"Type", num(1)}, {"Value", num(3)}});
  // The policy refers to the two locations by id, 1 as destination and 2 as transit. The container
  // pattern holds a %d that must be kept as plain text, and its number is too large for 32 bits.
  db.insert("HMPolicy", {{"PolicyId", num(6)},
                         {"PolicyName", text("Weekly vault")},
                         {"Flag", num(0x3)},
                         {"DestinationId", num(1)},
                         {"InTransitId", num(2)},
                         {"Descript", text("to the vault every Friday")},
                         {"ContainerPattern", text("BOX-%d")},
                         {"ContainerPatternNumber", num(1LL << 33)},
                         {"QuitTimeInMinutes", num(90)}});
  // This name holds an apostrophe and two-byte UTF-8 letters, both of which must survive being
  // formatted into a where clause.
  db.insert("HMPolicy", {{"PolicyId", num(7)}, {"PolicyName", text("Bob's \xc3\xa9t\xc3\xa9")}});

  struct Case {
    const char* name;
    int policyId;
  };
  // Upper case finds the same policy, while the prefix Weekly finds none, so the comparison
  // ignores case but needs the whole name. In the last case the quotes belong to the name. If they
  // ended the literal, the clause would read N'x' OR 'a'='a' and match existing rows, giving an id
  // other than 0.
  for (const Case& c : {Case{"Weekly vault", 6}, Case{"WEEKLY VAULT", 6},
                        Case{"Bob's \xc3\xa9t\xc3\xa9", 7}, Case{"Weekly", 0},
                        Case{"x' OR 'a'='a", 0}}) {
    EXPECT_EQ(policyIdByName(c.name), c.policyId) << c.name;
  }

  HMPolicy policy(nullptr);
  ASSERT_EQ(policy.setWhere("PolicyId = %d", 6), 0);
  ASSERT_EQ(getOneRow(&policy, false, -1, 0), 0);
  const HMPolicy_t& row = *policy.getDataPtr();
  EXPECT_STREQ(row.Descript, "to the vault every Friday");
  EXPECT_STREQ(row.ContainerPattern, "BOX-%d");
  EXPECT_EQ(row.ContainerPatternNumber, 1LL << 33);
  EXPECT_EQ(row.QuitTimeInMinutes, 90);

  // A braced range needs elements of one type, so the literals must have the same type as the
  // row's id fields. Location 1 must give type 2 and value 40, location 2 type 1 and value 3.
  for (const auto& [locationId, type, value] : {std::tuple{row.DestinationId, 2, 40},
                                                std::tuple{row.InTransitId, 1, 3}}) {
    HMLocation location(nullptr);
    ASSERT_EQ(location.setWhere("LocationId = %d", locationId), 0);
    ASSERT_EQ(getOneRow(&location, false, -1, 0), 0);
    EXPECT_EQ(location.getDataPtr()->Type, type);
    EXPECT_EQ(location.getDataPtr()->Value, value);
  }
}

TEST_P(MediaMovementTables, RuleLinksInKeyOrderAndTheLinkOfOneRule) {
  // The pair 5, 9 is written first but sorts last, so the read below cannot pass by returning
  // insertion order.
  for (const auto& [policy, rule] : {std::pair{5, 9}, std::pair{2, 4}, std::pair{5, 1}}) {
    db.insert("HMPolicyToRule", {{"PolicyId", num(policy)}, {"RuleId", num(rule)}});
  }

  HMPolicyToRule all(nullptr);
  std::vector<std::pair<int, int>> links;
  int state = 0;
  while (getNextRow(&all, &state, -1, 0) == 0) {
    links.emplace_back(all.getDataPtr()->PolicyId, all.getDataPtr()->RuleId);
  }
  // The order is by PolicyId and then by RuleId within a policy, which puts 5, 1 before 5, 9.
  EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{2, 4}, {5, 1}, {5, 9}}));

  HMPolicyToRule ofRule(nullptr);
  // The clause names the second key column alone, so the link is found without knowing its policy.
  ASSERT_EQ(ofRule.setWhere("RuleId = %d", 9), 0);
  ASSERT_EQ(getOneRow(&ofRule, false, -1, 0), 0);
  EXPECT_EQ(ofRule.getDataPtr()->PolicyId, 5);

  // The pair is the key: a second link of the same policy and rule is refused.
  HMPolicyToRule writer(nullptr);
  // The fields are set directly in the object's row buffer, which is what rowInsert sends. The
  // pair 2, 4 is already stored by the loop above.
  writer.getDataPtr()->PolicyId = 2;
  writer.getDataPtr()->RuleId = 4;
  EXPECT_EQ(writer.rowInsert(), mm::db::kErrConstraint);
}

TEST_P(MediaMovementTables, RuleSchemaByType) {
  db.insert("HMRuleSchema", {{"SchemaId", num(3)}, {"Type", num(1)}, {"Descript", text("media status")}});
  db.insert("HMRuleSchema", {{"SchemaId", num(4)}, {"Type", num(2)}, {"Descript", text("source")}});

  struct Case {
    int type;
    int code;
    int schemaId;
  };
  // Each case needs a new object. A read without a match leaves the buffer alone, so a reused
  // object would still hold SchemaId 3 when type 7 is looked up, not the expected 0.
  for (const Case& c : {Case{2, 0, 4}, Case{1, 0, 3}, Case{7, 100, 0}}) {
    HMRuleSchema schema(nullptr);
    ASSERT_EQ(schema.setWhere("Type = %d", c.type), 0);
    EXPECT_EQ(getOneRow(&schema, false, -1, 0), c.code) << "type " << c.type;
    EXPECT_EQ(schema.getDataPtr()->SchemaId, c.schemaId) << "type " << c.type;
  }
}

TEST_P(MediaMovementTables, PolicyOfAnAction) {
  db.insert("HMAction", {{"ActionId", num(30)},
                         {"PolicyId", num(6)},
                         {"StartTime", text("2026-03-04 05:06:07")},
                         {"RecallReason", text("audit")}});

  HMAction action(nullptr);
  // The column was written as ActionId and is queried as actionId, which works because SQL column
  // names ignore case.
  ASSERT_EQ(action.setWhere("actionId = %d", 30), 0);
  ASSERT_EQ(getOneRow(&action, false, -1, 0), 0);
  const HMAction_t& row = *action.getDataPtr();
  EXPECT_EQ(row.PolicyId, 6);
  // The stored text is split into separate numeric fields. The digits 3 to 7 are all different, so
  // two swapped fields would be noticed.
  EXPECT_EQ(row.StartTime.year, 2026);
  EXPECT_EQ(row.StartTime.month, 3);
  EXPECT_EQ(row.StartTime.day, 4);
  EXPECT_EQ(row.StartTime.hour, 5);
  EXPECT_EQ(row.StartTime.minute, 6);
  EXPECT_EQ(row.StartTime.second, 7);
  EXPECT_STREQ(row.RecallReason, "audit");

  HMAction missing(nullptr);
  ASSERT_EQ(missing.setWhere("actionId = %d", 31), 0);
  EXPECT_EQ(getOneRow(&missing, false, -1, 0), 100);
  // A new object starts with zeroed numbers, and the failed read does not change that.
  EXPECT_EQ(missing.getDataPtr()->PolicyId, 0);
}

// A date-time field written through the binding is stored as the text
// SQLite compares and sorts, and comes back field for field.
TEST_P(MediaMovementTables, DateTimeWrittenThroughTheBindingRoundTrips) {
  HMHistory writer(nullptr);
  // Since row refers to the writer's own buffer, the assignments below are what gets inserted, and
  // the id assigned by the database can be read through it afterwards.
  HMHistory_t& row = *writer.getDataPtr();
  row.ActionId = 30;
  row.StartTime.year = 2026;
  row.StartTime.month = 12;
  row.StartTime.day = 31;
  row.StartTime.hour = 23;
  row.StartTime.minute = 59;
  row.StartTime.second = 58;
  row.DueBackTime = 1LL << 41;
  ASSERT_EQ(writer.rowInsert(), 0) << writer.getErrorStr(-1);
  // HistoryId was not set above, so a positive value shows that the insert wrote the generated id
  // back.
  ASSERT_GT(row.HistoryId, 0);

  // The row is fetched with plain SQL, not through the binding. A mistake made the same way in
  // writing and reading would otherwise cancel out and go unnoticed.
  const auto stored = db.rows("SELECT StartTime, EndTime FROM HMHistory WHERE HistoryId = ?1",
                              {num(row.HistoryId)});
  ASSERT_EQ(stored.size(), 1u);
  // Year first and zero-padded parts make the order of the text equal to the order in time.
  EXPECT_EQ(mm::db::asText(stored[0][0]), "2026-12-31 23:59:58");
  EXPECT_TRUE(mm::db::isNull(stored[0][1]));  // a cleared field is stored as NULL

  HMHistory reader(nullptr);
  ASSERT_EQ(reader.setWhere("historyId = %d", row.HistoryId), 0);
  ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
  const HMHistory_t& read = *reader.getDataPtr();
  EXPECT_EQ(read.StartTime.year, 2026);
  EXPECT_EQ(read.StartTime.month, 12);
  EXPECT_EQ(read.StartTime.day, 31);
  EXPECT_EQ(read.StartTime.hour, 23);
  EXPECT_EQ(read.StartTime.minute, 59);
  EXPECT_EQ(read.StartTime.second, 58);
  const DB_DATETIME cleared;
  // The comparison stops at the offset of text, so it covers the members in front of it. The text
  // is checked by its first character alone, since bytes behind the terminator carry no meaning.
  EXPECT_EQ(std::memcmp(&read.EndTime, &cleared, offsetof(DB_DATETIME, text)), 0);
  EXPECT_EQ(read.EndTime.text[0], '\0');
  EXPECT_EQ(read.DueBackTime, 1LL << 41);
}

TEST_P(MediaMovementTables, HistoryOfAnActionAndOneRowById) {
  // Written out of id order; rows of an action come by HistoryId.
  for (const auto& [history, action, barcode] :
       {std::tuple{14, 30, "C14"}, std::tuple{11, 30, "C11"}, std::tuple{12, 31, "C12"},
        std::tuple{13, 30, "C13"}}) {
    // PolicyId is the action id minus 24, so action 30 gives policy 6 and action 31 gives policy
    // 7. The user name of 300 characters is longer than its field, which keeps 255.
    db.insert("HMHistory", {{"HistoryId", num(history)},
                            {"ActionId", num(action)},
                            {"PolicyId", num(action - 24)},
                            {"BarCode", text(barcode)},
                            {"StartTime", text("2026-01-02 03:04:05")},
                            {"UserName", text(std::string(300, 'u'))}});
  }

  HMHistory first(nullptr);
  // The limit has to apply after the ordering. Row 14 was written first, so cutting to one row
  // before sorting could return 14, not 11.
  first.setTop(1);
  ASSERT_EQ(first.setWhere("actionId = %d", 30), 0);
  ASSERT_EQ(getOneRow(&first, false, -1, 0), 0);
  EXPECT_EQ(first.getDataPtr()->HistoryId, 11);
  EXPECT_EQ(first.getDataPtr()->PolicyId, 6);
  EXPECT_EQ(std::string(first.getDataPtr()->UserName), std::string(255, 'u'));

  HMHistory ofAction(nullptr);
  ASSERT_EQ(ofAction.setWhere("actionId = %d", 30), 0);
  std::string barcodes;
  int state = 0;
  while (getNextRow(&ofAction, &state, -1, 0) == 0) {
    // The separator is empty for the first barcode and a comma from then on. C12 must be absent
    // because it belongs to action 31.
    barcodes += std::string(barcodes.empty() ? "" : ",") + ofAction.getDataPtr()->BarCode;
  }
  EXPECT_EQ(barcodes, "C11,C13,C14");

  HMHistory byId(nullptr);
  byId.setTop(1);
  ASSERT_EQ(byId.setWhere("historyId = %d", 12), 0);
  ASSERT_EQ(getOneRow(&byId, false, -1, 0), 0);
  EXPECT_EQ(byId.getDataPtr()->ActionId, 31);
  EXPECT_EQ(byId.getDataPtr()->PolicyId, 7);
  EXPECT_STREQ(byId.getDataPtr()->BarCode, "C12");
  EXPECT_EQ(byId.getDataPtr()->StartTime.day, 2);

  HMHistory none(nullptr);
  none.setTop(1);
  ASSERT_EQ(none.setWhere("historyId = %d", 15), 0);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
  // BarCode is empty text in a new object, not a null pointer, so it can be read as a string even
  // after a miss.
  EXPECT_STREQ(none.getDataPtr()->BarCode, "");
}

INSTANTIATE_TEST_SUITE_P(Bases, MediaMovementTables, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("NewBase") : std::string("OldBase");
                         });

// However many objects are built, the class-wide column list is set up once.
template <typename Table, typename Descriptor>
void expectColumnsRegisteredOnce() {
  // If every constructor added its columns again, the static list would hold at least four times
  // kColumnCount after these three objects and the one below.
  for (int k = 0; k < 3; ++k) Table table(nullptr);
  Table table(nullptr);
  // The descriptor exists only with the new base, so this needs b_newDBBase to be 1. When the
  // assertion fails it leaves this helper but not the calling test, so the remaining tables are
  // still checked.
  ASSERT_NE(table.m_rowDescriptor, nullptr);
  EXPECT_EQ(Descriptor::m_staticColumnVec.size(), static_cast<size_t>(Table::kColumnCount))
      << Descriptor::m_name;
  // The key columns are counted separately, because they are kept in a list of their own and could
  // be registered twice too.
  EXPECT_EQ(table.m_rowDescriptor->getPrimaryData().size(),
            static_cast<size_t>(Table::family().keyCount));
}

// A plain TEST is enough, since objects are built here but no rows are read or written. The first
// template argument is the binding class, the second the descriptor class that owns the static
// column list.
TEST(MediaAndMovementDescriptors, ColumnsRegisteredOncePerProcess) {
  expectColumnsRegisteredOnce<HMPolicy, HMPolicy_t2>();
  expectColumnsRegisteredOnce<HMPolicyToRule, HMPolicyToRule_t2>();
  expectColumnsRegisteredOnce<HMAction, HMAction_t2>();
  expectColumnsRegisteredOnce<HMHistory, HMHistory_t2>();
  expectColumnsRegisteredOnce<MMMedia, MMMedia_t2>();
  expectColumnsRegisteredOnce<MMExportLocation, MMExportLocation_t2>();
}

}  // namespace
