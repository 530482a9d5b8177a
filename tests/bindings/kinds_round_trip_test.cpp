// One declared family with every column kind, written and read back
// through its binding object on both database bases: widths honoured,
// identity assigned by the database, keys unique, names compared without
// regard to case, and updates through a SET list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Db/KVDBRowBase.h"
#include "support/TestDb.h"
#include "bindings/RowValues.h"
#include "bindings/SampleFamilies.h"
#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"

namespace {

// gtest builds a new fixture object for each test, so db is constructed first, then SetUp stores
// the parameter in the static DBtable::b_newDBBase, then the body runs. The flag is shared by the
// whole process. TearDown therefore puts 1 back, so that a test running later does not inherit 0
// from the old base.
class KindSampleTable : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { DBtable::b_newDBBase = GetParam(); }
  void TearDown() override { DBtable::b_newDBBase = 1; }

  // The DDL is taken from the same family declaration the binding object uses, so the table and
  // the fields compared below cannot drift apart.
  mm::test::TestDb db{{KindSample::family().texts().ddl}};
};

TEST_P(KindSampleTable, EveryKindRoundTrips) {
  KindSample writer(nullptr);
  // These two checks show that the switch took effect: with parameter 1 there are a row descriptor
  // and indicators, with 0 both pointers are null.
  EXPECT_EQ(writer.m_rowDescriptor != nullptr, GetParam() == 1);
  EXPECT_EQ(writer.connObject()->indicators() != nullptr, GetParam() == 1);
  long long serial[3] = {0, 0, 0};
  // Seed 2 goes in first, so insertion order is the opposite of key order and the ordered read
  // below proves something. The serial array is indexed by seed and slot 0 stays unused.
  for (int seed : {2, 1}) {
    mm::test::fillRow(KindSample::family(), writer.getDataPtr(), seed);
    ASSERT_EQ(writer.rowInsert(), 0) << writer.getErrorStr(-1);
    // The insert writes the number the database assigned back into the row buffer, and it has to
    // be saved before the next fillRow reuses that buffer.
    serial[seed] = writer.getDataPtr()->serial;
  }
  EXPECT_GT(serial[2], 0);
  EXPECT_GT(serial[1], serial[2]);

  // Ordered by the key (code, part), not by insertion.
  KindSample all(nullptr);
  // The walk keeps its place in state, which starts at 0 and must be passed unchanged from call to
  // call.
  int state = 0;
  for (int seed : {1, 2}) {
    ASSERT_EQ(getNextRow(&all, &state, -1, 0), 0);
    // The serial is handed in separately because it comes from the database and cannot be derived
    // from the seed. An empty string means no difference.
    EXPECT_EQ(mm::test::rowDifference(KindSample::family(), all.getDataPtr(), seed, serial[seed]),
              "");
  }
  EXPECT_EQ(getNextRow(&all, &state, -1, 0), 100);

  for (int seed : {1, 2}) {
    KindSample reader(nullptr);
    ASSERT_EQ(mm::test::whereRow(KindSample::family(), reader, seed, serial[seed]), 0);
    ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
    EXPECT_EQ(mm::test::rowDifference(KindSample::family(), reader.getDataPtr(), seed, serial[seed]),
              "");
  }
}

TEST_P(KindSampleTable, FixedTextsAreCutToTheirWidthHeapTextsAreNot) {
  const std::string longText(40, 'w');
  // Plain SQL puts 40 characters into all four columns, so any cutting seen below happens while
  // the binding reads.
  db.exec(
      "INSERT INTO kindSample (code, part, label, nlabel, note, nnote) "
      "VALUES ('long', 1, ?1, ?1, ?1, ?1)",
      {longText});
  KindSample reader(nullptr);
  ASSERT_EQ(reader.setWhere("code = '%s'", "long"), 0);
  ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
  const KindSample_t& row = *reader.getDataPtr();
  EXPECT_EQ(std::string(row.label), longText.substr(0, 7));   // s8: 7 characters
  EXPECT_EQ(std::string(row.nlabel), longText.substr(0, 8));  // u9: 8 characters
  EXPECT_EQ(std::string(row.note), longText);
  EXPECT_EQ(std::string(row.nnote), longText);
}

TEST_P(KindSampleTable, KeyColumnsStayUniqueAndCompareWithoutCase) {
  KindSample writer(nullptr);
  mm::test::fillRow(KindSample::family(), writer.getDataPtr(), 1);
  ASSERT_EQ(writer.rowInsert(), 0);
  // The buffer still holds the same code and part, so the second insert repeats the key and must
  // report a constraint error.
  EXPECT_EQ(writer.rowInsert(), mm::db::kErrConstraint);

  KindSample reader(nullptr);
  ASSERT_EQ(reader.setWhere("code = '%s' AND part = %d", "R1C0", 1001), 0);
  EXPECT_EQ(getOneRow(&reader, false, -1, 0), 0);
}

TEST_P(KindSampleTable, RowUpdateWithASetList) {
  KindSample writer(nullptr);
  mm::test::fillRow(KindSample::family(), writer.getDataPtr(), 1);
  ASSERT_EQ(writer.rowInsert(), 0);

  KindSample updater(nullptr);
  ASSERT_EQ(updater.setWhere("code = '%s'", "r1c0"), 0);
  // 1LL << 50 does not fit in 32 bits, hence %lld. The apostrophe in it's must arrive as data
  // although the format puts the value between quotes.
  ASSERT_EQ(updater.rowUpdate("big = %lld, label = '%s'", 1LL << 50, "it's"), 0);
  ASSERT_EQ(updater.setWhere("code = '%s'", "nothing"), 0);
  // An update that matches no row is reported as an error code of its own, not as 0.
  EXPECT_EQ(updater.rowUpdate("big = %lld", 1LL), mm::db::kErrNoRowChanged);

  KindSample reader(nullptr);
  ASSERT_EQ(reader.setWhere("code = '%s'", "r1c0"), 0);
  ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
  EXPECT_EQ(reader.getDataPtr()->big, 1LL << 50);
  EXPECT_STREQ(reader.getDataPtr()->label, "it's");
  // A column left out of the SET list keeps its value.
  EXPECT_EQ(reader.getDataPtr()->part, 1001);
}

INSTANTIATE_TEST_SUITE_P(Bases, KindSampleTable, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("NewBase") : std::string("OldBase");
                         });

}  // namespace
