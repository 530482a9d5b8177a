// Row descriptors: the KVDBRowBase members, the generated descriptors'
// answers (serial column, key condition, key values, foreign keys, column
// names) and the one-time registration of a descriptor class.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "Db/KVDBDataType.h"
#include "Db/KVDBRowBase.h"
#include "Db/KVSimpleDBSem.h"
#include "Db/Tbl/APP_ClientGroup.h"
#include "Db/Tbl/MMConfigs.h"
#include "Db/Tbl/MMDataPath.h"
#include "bindings/SampleFamilies.h"

namespace {

// The least concrete descriptor, to reach the base's own members.
class BareRow : public KVDBRowBase {
 public:
  // -1 stands for no serial column, the same answer MMConfigs_t2 gives below.
  int getSerialColNum() override { return -1; }
  std::string getTableName() override { return "Bare"; }
  std::string getPrimaryWhere() override { return ""; }
  std::vector<KVDBDataTypeBase*> getPrimaryData() override { return {}; }
  void setTableName(std::string) override {}
  // Gives one name for every index. The base's getColumnName takes its answer from this override,
  // which is how BaseAnswers comes to see "only".
  const char* getColumnName_t2(const int&) const override { return "only"; }
  void pushColumnName(const char*) override {}
  // Passes ownership to the base, whose destructor deletes the values, so each one must come from
  // new and be held only once.
  void hold(KVDBDataTypeBase* value) { m_columnValues.push_back(value); }
};

TEST(KVDBRowBase, BaseAnswers) {
  BareRow row, other;
  EXPECT_EQ(row.getHeaderType(), -1);
  EXPECT_EQ(row.getStructDef(), "");
  EXPECT_EQ(row.searchForeignKey("MMLibrary"), 0);
  EXPECT_EQ(&(row = other), &row);
  EXPECT_EQ(row.getColumnName(0), "only");
}

TEST(KVDBRowBase, DestructionSkipsNullValuesAndDeletesTheRest) {
  auto* row = new BareRow;
  row->hold(new KVDBInt);
  row->hold(nullptr);
  row->hold(new KVDB_string("kept until the row goes"));
  // A null entry still counts as a column in getData, so callers have to expect null pointers in
  // it.
  EXPECT_EQ(row->getData().size(), 3u);
  delete row;  // the sanitizer build proves nothing leaks and nothing is freed twice
}

TEST(KVDBRowBase, FillForTimeTurnsEveryTimeLetterIntoB) {
  struct Case {
    const char* schema;
    const char* expected;
  };
  // Only the letter x becomes b; sizes such as the 511 in s511 and the other letters stay. The
  // second case has x at the start and at the end, and both change.
  const Case cases[] = {
      {"i|i|s511|x|", "i|i|s511|b|"},
      {"x|s|x|", "b|s|b|"},
      {"i|s1025|u|", "i|s1025|u|"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KVDBRowBase::fillForTime(c.schema), c.expected) << c.schema;
}

TEST(KVSimpleDBSem, ReleaseGivesBackOneWhateverItsArgument) {
  // Starts with nothing to take, so the waiter blocks until the release below. If that gave
  // nothing back, join would never return.
  KVSimpleDBSem sem(0);
  std::atomic<int> passed{0};
  std::thread waiter([&] {
    sem.wait();
    ++passed;
  });
  sem.release(5);
  waiter.join();
  EXPECT_EQ(passed.load(), 1);
}

TEST(RowDescriptor, ValuesAreNullNotUpdatedAndOfTheColumnsKind) {
  KindSample_t2 row;
  const std::vector<KVDBDataTypeBase*> values = row.getData();
  // One kind number per column, in the order of the structure text checked below: s and u columns
  // give 6, i gives 1, b gives 4, f gives 2 and t gives 5.
  const int expected[] = {6, 1, 4, 4, 2, 5, 6, 6, 6, 6, 1};
  // Stops the test on a different length, since the loop indexes expected by the position in
  // values.
  ASSERT_EQ(values.size(), std::size(expected));
  for (std::size_t k = 0; k < values.size(); ++k) {
    ASSERT_NE(values[k], nullptr);
    EXPECT_EQ(values[k]->getDataType(), expected[k]) << k;
    EXPECT_TRUE(values[k]->isNull()) << k;
    EXPECT_EQ(values[k]->getUpdated(), NotUpdated) << k;
  }
  EXPECT_EQ(row.getStructDef(), "s9|i|b|b|f|t|s8|u9|s|u|i|");
  EXPECT_EQ(row.getTableName(), "KindSample");
  EXPECT_EQ(row.getHeaderType(), 1);
}

TEST(RowDescriptor, SerialColumnNumber) {
  // The number counts from 0 and is an index into the column names: 5 is DataPathId, as a later
  // test checks.
  EXPECT_EQ(MMDataPath_t2().getSerialColNum(), 5);
  EXPECT_EQ(APP_ClientGroup_t2().getSerialColNum(), 0);
  EXPECT_EQ(MMConfigs_t2().getSerialColNum(), -1);
  EXPECT_EQ(KindSample_t2().getSerialColNum(), 10);
}

TEST(RowDescriptor, PrimaryWhereHasNoBlankBeforeAnd) {
  // The missing blank is part of the expected text. The placeholders stand in the order in which
  // getPrimaryData returns the key values, code and then part.
  EXPECT_EQ(KindSample_t2().getPrimaryWhere(), "code = ?AND part = ?");
  EXPECT_EQ(MMConfigs_t2().getPrimaryWhere(), "name = ?");
  EXPECT_EQ(APP_ClientGroup_t2().getPrimaryWhere(), "");
}

TEST(RowDescriptor, PrimaryDataIsTheKeyColumnsValues) {
  KindSample_t2 row;
  const std::vector<KVDBDataTypeBase*> keys = row.getPrimaryData();
  const std::vector<KVDBDataTypeBase*> values = row.getData();
  ASSERT_EQ(keys.size(), 2u);
  // Compares pointers: the key list refers to the row's own value objects and not to copies, so a
  // value set through one is seen through the other.
  EXPECT_EQ(keys[0], values[0]);  // code
  EXPECT_EQ(keys[1], values[1]);  // part
  EXPECT_TRUE(APP_ClientGroup_t2().getPrimaryData().empty());
}

TEST(RowDescriptor, LaterForeignKeyToOneTableReplacesTheEarlier) {
  KindSample_t2 row;
  // Each table name has a single entry, which may hold several column pairs, as MMCode does with
  // code and label.
  const KVDBForeignKeyMap expected = {
      {"MMPart", {{"big", "BigId"}}},
      {"MMClock", {{"stamp", "StampId"}}},
      {"MMCode", {{"code", "CodeName"}, {"label", "LabelName"}}},
  };
  EXPECT_EQ(row.getForeignKeyMap(), expected);
  EXPECT_TRUE(MMConfigs_t2().getForeignKeyMap().empty());
}

TEST(RowDescriptor, ColumnNamesRegisteredOnceAndOutOfRangeIsEmpty) {
  MMDataPath_t2 first;
  MMDataPath_t2 second;
  // Two descriptors exist by now, yet the static list holds 12 names; registering once per object
  // would have made 24.
  EXPECT_EQ(MMDataPath_t2::m_staticColumnVec.size(), 12u);
  // The names are shared by the class, but each descriptor has its own value objects.
  EXPECT_NE(first.getData()[0], second.getData()[0]);
  EXPECT_STREQ(first.getColumnName_t2(5), "DataPathId");
  EXPECT_EQ(first.getColumnName(11), "UseHardwareEncryption");
  // 12 is the first index past the last column, 11, and -1 the last one before the first.
  for (int index : {-1, 12, 1 << 30}) {
    EXPECT_STREQ(first.getColumnName_t2(index), "") << index;
    EXPECT_EQ(first.getColumnName(index), "") << index;
  }
}

TEST(RowDescriptor, RacingThreadsRegisterTheClassOnce) {
  // The race needs a class that is not registered yet, so no other test in this process may
  // construct a RaceSample_t2 earlier.
  ASSERT_FALSE(RaceSample_t2::s_isInitialized.load());
  constexpr int kThreads = 16;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> seen{0};
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&] {
      // Holds every thread until all 16 have arrived, so the constructors run as close together as
      // possible.
      start.arrive_and_wait();
      RaceSample_t2 row;
      // Checks that each thread sees the complete registration as soon as its own constructor
      // returns, whichever thread did the work.
      if (row.getStructDef() == "i|s|b|" && row.getColumnName(2) == "c") ++seen;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(seen.load(), kThreads);
  EXPECT_EQ(RaceSample_t2::m_staticColumnVec, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(RaceSample_t2::m_name, "RaceSample");
  // The registration lock was given back.
  KVDBRowBase::s_semColumnVec->wait();
  // Gives back what the wait above took; otherwise the next descriptor class to register would
  // block.
  KVDBRowBase::s_semColumnVec->release(1);
}

}  // namespace
