// Reading rows through a table, a procedure and a query family alike: the
// state word of getNextRow counts the rows read, a second setValues (or
// where clause) on the same object runs the statement again with the new
// inputs, and each fetch fills the row descriptor's value objects as well
// as the row struct.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Db/KVDBDataType.h"
#include "Db/Tbl/MMConfigs.h"
#include "platform/db/BodyRegistry.h"
#include "procs/TestFamilies.h"
#include "support/TestDb.h"

namespace {

// One family under test: SELECT(n) gives the object the inputs that select
// the rows 1..n; ROW reads the current row's number and name from the row
// struct; VALUES the same two from the row descriptor.
struct Reader {
  std::unique_ptr<DBtable> object;
  std::function<void(int n)> select;
  std::function<std::pair<int, std::string>()> row;
};

struct FamilyCase {
  const char* what;
  Reader (*make)();
  int nameColumn;  // where the name sits in the descriptor's values
};

Reader tableReader() {
  auto object = std::make_unique<MMConfigs>(nullptr);
  MMConfigs* p = object.get();
  return {std::move(object), [p](int n) { ASSERT_EQ(p->setWhere("nType = 9 AND value <= %d", n), 0); },
          [p] { return std::make_pair(p->getDataPtr()->value, std::string(p->getDataPtr()->name)); }};
}

Reader procedureReader() {
  auto object = std::make_unique<TestCountedRows>(nullptr);
  TestCountedRows* p = object.get();
  return {std::move(object), [p](int n) { p->setValues(n); },
          [p] { return std::make_pair(p->getDataPtr()->o_id, std::string(p->getDataPtr()->o_name)); }};
}

Reader queryReader() {
  auto object = std::make_unique<TestCountedQuery>(nullptr);
  TestCountedQuery* p = object.get();
  return {std::move(object), [p](int n) { p->setValues(n); },
          [p] { return std::make_pair(p->getDataPtr()->o_id, std::string(p->getDataPtr()->o_name)); }};
}

const FamilyCase kFamilies[] = {
    {"table", &tableReader, 0},
    {"procedure", &procedureReader, 1},
    {"query", &queryReader, 1},
};

class FetchRows : public mm::test::DbTest {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 4; ++i) {
      db.insert("MMConfigs", {{"name", "r" + std::to_string(i)}, {"value", i}, {"nType", 9}});
    }
    const char* rows =
        "WITH RECURSIVE n(x) AS (SELECT 1 WHERE ?1 >= 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) ";
    mm::db::registerSqlBody("TestCountedRows", std::string(rows) +
                                                   "SELECT x AS o_id, 'r' || x AS o_name, x * 1099511627776 AS o_big, "
                                                   "x / 4.0 AS o_ratio, '2021-03-0' || x || ' 10:20:30' AS o_when "
                                                   "FROM n ORDER BY x;");
    mm::db::registerSqlBody("TestCountedQuery", std::string(rows) + "SELECT x AS o_id, 'r' || x AS o_name FROM n ORDER BY x;");
  }

  // Reads every row with getNextRow from a state word that starts at START,
  // checking the count after each row; returns the numbers read.
  std::vector<int> readAll(Reader& r, const FamilyCase& c, int start, int& state) {
    std::vector<int> ids;
    state = start;
    int code;
    while ((code = getNextRow(r.object.get(), &state, -1, 0)) == 0) {
      auto [id, name] = r.row();
      ids.push_back(id);
      EXPECT_EQ(state, static_cast<int>(ids.size())) << c.what;
      EXPECT_EQ(name, "r" + std::to_string(id)) << c.what;
      // The descriptor holds the same row.
      const std::vector<KVDBDataTypeBase*> values = r.object->m_rowDescriptor->getData();
      EXPECT_FALSE(values[0]->isNull()) << c.what;
      EXPECT_FALSE(values[static_cast<size_t>(c.nameColumn)]->isNull()) << c.what;
      EXPECT_EQ(static_cast<KVDB_string*>(values[static_cast<size_t>(c.nameColumn)])->value(), name) << c.what;
      const int number = c.nameColumn == 0 ? static_cast<KVDBInt*>(values[1])->value()
                                           : static_cast<KVDBInt*>(values[0])->value();
      EXPECT_EQ(number, id) << c.what;
    }
    EXPECT_EQ(code, 100) << c.what << ": " << r.object->getErrorStr(code);
    return ids;
  }
};

TEST_F(FetchRows, StateWordCountsTheRowsAndASecondSelectionRunsAgain) {
  for (const FamilyCase& c : kFamilies) {
    Reader r = c.make();
    int state = 0;
    r.select(3);
    EXPECT_EQ(readAll(r, c, 0, state), (std::vector<int>{1, 2, 3})) << c.what;
    EXPECT_EQ(state, 3) << c.what;
    // After the end: still the end, the count kept.
    EXPECT_EQ(getNextRow(r.object.get(), &state, -1, 0), 100) << c.what;
    EXPECT_EQ(state, 3) << c.what;

    // New inputs on the same object, the caller's counter not reset: the
    // statement runs again and the count starts over.
    r.select(2);
    EXPECT_EQ(readAll(r, c, state, state), (std::vector<int>{1, 2})) << c.what;
    EXPECT_EQ(state, 2) << c.what;
    r.select(4);
    EXPECT_EQ(readAll(r, c, 0, state), (std::vector<int>{1, 2, 3, 4})) << c.what;
    r.select(0);
    EXPECT_EQ(readAll(r, c, 4, state), std::vector<int>{}) << c.what;
    EXPECT_EQ(state, 0) << c.what;
  }
}

TEST_F(FetchRows, NewSelectionMidWalkStartsTheNewRows) {
  for (const FamilyCase& c : kFamilies) {
    Reader r = c.make();
    int state = 0;
    r.select(4);
    ASSERT_EQ(getNextRow(r.object.get(), &state, -1, 0), 0) << c.what;
    ASSERT_EQ(getNextRow(r.object.get(), &state, -1, 0), 0) << c.what;
    EXPECT_EQ(r.row().first, 2) << c.what;
    r.select(1);
    EXPECT_EQ(readAll(r, c, state, state), (std::vector<int>{1})) << c.what;
  }
}

TEST_F(FetchRows, ProcedureDescriptorHoldsEveryKindOfColumn) {
  TestCountedRows p(nullptr);
  p.setValues(2);
  int state = 0;
  ASSERT_EQ(getNextRow(&p, &state, -1, 0), 0);
  ASSERT_EQ(getNextRow(&p, &state, -1, 0), 0);
  const std::vector<KVDBDataTypeBase*> values = p.m_rowDescriptor->getData();
  ASSERT_EQ(values.size(), 5u);
  for (const KVDBDataTypeBase* value : values) EXPECT_FALSE(value->isNull());
  EXPECT_EQ(static_cast<KVDBInt*>(values[0])->value(), 2);
  EXPECT_EQ(static_cast<KVDB_string*>(values[1])->value(), "r2");
  EXPECT_EQ(static_cast<KVDBInt64*>(values[2])->value(), 2 * 1099511627776LL);
  EXPECT_FLOAT_EQ(static_cast<KVDBFloat*>(values[3])->value(), 0.5f);
  const KVTIMESTAMP_STRUCT& when = static_cast<KVDB_datetime*>(values[4])->value();
  EXPECT_EQ(when.year, 2021);
  EXPECT_EQ(when.day, 2);
  EXPECT_EQ(when.second, 30);
  EXPECT_EQ(p.getDataPtr()->o_big, 2 * 1099511627776LL);
}

}  // namespace
