// DBtable over a small test table: reads into a row struct by column position,
// writes, counts, errors, and request text kept out of SQL.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>

#include "Db/KVTimestamp.h"
#include "support/TestDb.h"
#include "Db/KVDBDataType.h"
#include "Db/KVDBRowBase.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/LogError.h"
#include "platform/log/LogSink.h"

using namespace mm::db;

namespace {

struct Row {
  int id = 0;
  char name[8] = {};
  long long size = 0;
  float ratio = 0;
  char* note = nullptr;
  DB_DATETIME when;
  ~Row() { delete[] note; }
};

const ColumnBinding kColumns[] = {
    {"id", 'i', offsetof(Row, id), 0},       {"name", 's', offsetof(Row, name), 8},
    {"size", 'b', offsetof(Row, size), 0},   {"ratio", 'f', offsetof(Row, ratio), 0},
    {"note", 's', offsetof(Row, note), 0},   {"whenAt", 't', offsetof(Row, when), 0},
};

// A table binding as a family would make it.
class Thing : public DBtable {
 public:
  explicit Thing(DBtran* tran = nullptr) : DBtable("Thing", 0, tran) {
    m_objectKind = 1;
    m_columnList = "id, name, size, ratio, note, whenAt";
    m_serialColumnName = "id";
    m_serialField = &row.id;
    m_description = "Table Thing";
    bindColumns(&row, kColumns, 6);
    setExtIndicatorArray(indicators);
    setOrderBy("id");
  }
  Row row;
  int64_t indicators[6] = {};
};

const std::vector<std::string> kDdl = {
    "CREATE TABLE Thing (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE, size INTEGER, "
    "ratio REAL, note TEXT, whenAt TEXT)"};

class DbTableTest : public ::testing::Test {
 protected:
  mm::test::TestDb db{kDdl};
  void addThing(const std::string& name, long long size, const SqlValue& note = nullptr) {
    db.insert("Thing", {{"name", name}, {"size", int64_t{size}}, {"ratio", 0.5}, {"note", note},
                        {"whenAt", std::string("2024-02-03 04:05:06.789")}});
  }
};

}  // namespace

TEST_F(DbTableTest, GetNextRowGivesEachRowThenHundred) {
  addThing("a", 1);
  addThing("b", 1LL << 40, std::string("a note"));
  Thing t;
  int state = 0;
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_EQ(t.row.id, 1);
  EXPECT_STREQ(t.row.name, "a");
  EXPECT_EQ(t.row.note, nullptr);
  EXPECT_EQ(t.indicators[4], -1);
  EXPECT_FLOAT_EQ(t.row.ratio, 0.5f);
  EXPECT_EQ(t.row.when.year, 2024);
  EXPECT_EQ(t.row.when.second, 6);
  EXPECT_EQ(t.row.when.fraction, 789000000u);
  EXPECT_STREQ(t.row.when.text, "2024-02-03 04:05:06.789");
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_EQ(t.row.size, 1LL << 40);
  ASSERT_NE(t.row.note, nullptr);
  EXPECT_STREQ(t.row.note, "a note");
  EXPECT_EQ(t.indicators[4], 6);
  EXPECT_EQ(getNextRow(&t, &state, -1, 0), 100);
  EXPECT_EQ(getNextRow(&t, &state, -1, 0), 100);
}

TEST_F(DbTableTest, GetOneRowGivesTheRowOrHundred) {
  addThing("a", 1);
  addThing("b", 2);
  Thing t;
  t.setWhere("name = '%s'", "B");
  ASSERT_EQ(getOneRow(&t, false, -1, 0), 0);
  EXPECT_EQ(t.row.size, 2);
  t.setWhere("size = %d", 99);
  EXPECT_EQ(getOneRow(&t, false, -1, 0), 100);
}

// One object read again and again by key, its SELECT changed between reads
// (new values, another order, another where text): each read runs its own
// text, never the statement the last one left.
TEST_F(DbTableTest, RepeatedOneRowReadsFollowTheirChangedSelect) {
  addThing("a", 1);
  addThing("b", 2);
  addThing("c", 3);
  Thing t;
  struct Step {
    const char* order;
    const char* where;
    long long value;
    long long size;  // of the row read
  };
  const Step steps[] = {
      {"id", "size > %lld", 0, 1},       {"id", "size > %lld", 1, 2},   {"id DESC", "size > %lld", 1, 3},
      {"id DESC", "size < %lld", 3, 2},  {"id", "size < %lld", 3, 1},    {"id", "size > %lld", 2, 3},
  };
  for (const Step& step : steps) {
    t.setOrderBy(step.order);
    t.setWhere(step.where, step.value);
    ASSERT_EQ(getOneRow(&t, false, -1, 0), 0) << step.order << " " << step.where << " " << step.value;
    EXPECT_EQ(t.row.size, step.size) << step.order << " " << step.where << " " << step.value;
  }
}

TEST_F(DbTableTest, FixedTextIsCutToWidthLessOneWithNul) {
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {{"1234567", "1234567"}, {"12345678", "1234567"}, {"123456789abc", "1234567"},
               {"12345\xC3\xA9xyz", "12345\xC3\xA9"}, {"123456\xC3\xA9", "123456"},
               {"1234567\x93xyz", "1234567"}, {"12345\x93\x94\x95xyz", "12345\x93\x94"}};
  for (const Case& c : cases) {
    db.exec("DELETE FROM Thing");
    addThing(c.stored, 1);
    Thing t;
    std::memset(t.row.name, 'X', sizeof t.row.name);
    ASSERT_EQ(getOneRow(&t, false, -1, 0), 0);
    EXPECT_STREQ(t.row.name, c.read) << c.stored;
  }
}

TEST_F(DbTableTest, HeapTextIsReplacedAndNullClearsIt) {
  addThing("a", 1, std::string("first"));
  addThing("b", 2);
  addThing("c", 3, std::string("third"));
  Thing t;
  int state = 0;
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_STREQ(t.row.note, "first");
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_EQ(t.row.note, nullptr);
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_STREQ(t.row.note, "third");
}

// A heap text is written over the one before when it fits, else replaced:
// every row reads its own text whatever the lengths before it (the
// sanitizer build sees any write past a text's allocation).
TEST_F(DbTableTest, HeapTextFollowsEveryLengthOfItsRows) {
  const std::vector<std::string> notes = {"a longer first text", "short", "", "a text longer than every one before it",
                                          "a text longer than every one before it", "x"};
  for (size_t i = 0; i < notes.size(); ++i) addThing("n", static_cast<long long>(i), notes[i]);
  Thing t;
  int state = 0;
  for (const std::string& note : notes) {
    ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
    ASSERT_NE(t.row.note, nullptr);
    EXPECT_EQ(note, t.row.note);
  }
  EXPECT_EQ(getNextRow(&t, &state, -1, 0), 100);
}

TEST_F(DbTableTest, BrokenStatementGivesAnErrorCodeWithText) {
  Thing t;
  t.setWhere("nosuchcolumn = %d", 1);
  mm::log::Capture capture;
  int code = getOneRow(&t, false, -1, 0);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, 100);
  std::string text = t.getErrorStr(code);
  EXPECT_NE(text.find("Thing"), std::string::npos) << text;
  EXPECT_NE(text.find("nosuchcolumn"), std::string::npos) << text;
  EXPECT_EQ(capture.count(mm::log::Level::Error, "nosuchcolumn"), 1);
}

TEST_F(DbTableTest, RefusedWhereClauseMakesTheReadFail) {
  addThing("a", 1);
  Thing t;
  EXPECT_EQ(t.setWhere("name = %s", "a"), kErrRefused);
  EXPECT_EQ(getOneRow(&t, false, -1, 0), kErrRefused);
}

// The order-by and column list go into the SELECT as they are: names and
// expressions over the row's columns run, anything that could read more is
// refused before any SQL runs.
TEST_F(DbTableTest, OrderByAndColumnListOfNamesOnlyRunOthersAreRefused) {
  addThing("a", 1);
  const struct {
    const char* orderBy;
    const char* columns;
    bool runs;
  } cases[] = {
      {"id", nullptr, true},
      {"size DESC, name ASC", nullptr, true},
      {"(size & 4) = 4, id", nullptr, true},
      {"Selected_id", "id AS Selected_id, name, size, ratio, note, whenAt", true},
      {"fromage DESC", "id AS fromage, name, size, ratio, note, whenAt", true},
      {"select", nullptr, false},
      {"id, (SELECT 1)", nullptr, false},
      {"id FROM Thing", nullptr, false},
      {"id; DELETE FROM Thing", nullptr, false},
      {"id -- x", nullptr, false},
      {"id", "id, name, size, ratio, note, whenAt", true},
      {"id", "id, name, size, ratio, note, (SELECT 1)", false},
      {"id", "id, name, size, ratio, note, whenAt; DELETE FROM Thing", false},
  };
  for (const auto& c : cases) {
    Thing t;
    if (c.columns) t.m_columnList = c.columns;
    t.setOrderBy(c.orderBy);
    const int code = getOneRow(&t, false, -1, 0);
    if (c.runs) {
      EXPECT_EQ(code, 0) << c.orderBy;
    } else {
      EXPECT_NE(code, 0) << c.orderBy;
    }
  }
  EXPECT_EQ(db.count("Thing"), 1);
}

// Objects over a family's own column list share the SELECTs their thread
// built: each object's read, whatever the reads before it (other tables of the
// same columns, other clauses, orders and limits, more shapes than the thread
// keeps), runs its own text; a shape refused is refused every time.
TEST_F(DbTableTest, FamilyColumnReadsShareTheThreadsSelectsByShape) {
  addThing("a", 1);
  addThing("b", 2);
  addThing("c", 3);
  db.exec("CREATE TABLE OtherThing (id INTEGER PRIMARY KEY, name TEXT, size INTEGER, ratio REAL, note TEXT, "
          "whenAt TEXT)");
  db.exec("INSERT INTO OtherThing (id, name, size, ratio) VALUES (1, 'x', 10, 0), (2, 'y', 20, 0), (3, 'z', 30, 0)");
  static const char* const kFamilyList = "id, name, size, ratio, note, whenAt";
  struct Step {
    const char* table;
    const char* order;
    const char* where;  // null: none
    long long value;
    int top;
    bool list;  // read with getNextRow, else getOneRow
    std::vector<long long> sizes;  // of the rows read; empty: the read is refused
  };
  const Step steps[] = {
      {"Thing", "id", "size > %lld", 0, 0, false, {1}},
      {"OtherThing", "id", "size > %lld", 0, 0, false, {10}},
      {"Thing", "id", "size > %lld", 1, 0, false, {2}},
      {"Thing", "id", "size > %lld", 1, 0, true, {2, 3}},
      {"Thing", "id", "size > %lld", 1, 1, true, {2}},
      {"Thing", "id DESC", "size > %lld", 1, 0, true, {3, 2}},
      {"OtherThing", "id DESC", "size > %lld", 1, 0, true, {30, 20, 10}},
      {"OtherThing", "id DESC", "size < %lld", 25, 0, false, {20}},
      {"Thing", "id", nullptr, 0, 0, true, {1, 2, 3}},
      {"Thing", "id", nullptr, 0, 2, true, {1, 2}},
      {"OtherThing", "id", nullptr, 0, 0, false, {10}},
      {"Thing", "size", "name = '%s'", 0, 0, false, {}},  // a text for a number: refused
      {"Thing;", "id", nullptr, 0, 0, false, {}},
      {"Thing", "id, (SELECT 1)", nullptr, 0, 0, false, {}},
      {"Thing", "id", "size > %lld", 0, 0, false, {1}},
      {"OtherThing", "id", "size > %lld", 15, 0, true, {20, 30}},
      {"Thing;", "id", nullptr, 0, 0, false, {}},
      {"Thing", "id DESC", "size > %lld", 0, 0, false, {3}},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Step& step : steps) {
      const std::string trace = std::string(step.table) + " " + step.order + " " + (step.where ? step.where : "") +
                                " " + std::to_string(step.value) + " top " + std::to_string(step.top) +
                                (step.list ? " list" : " one");
      SCOPED_TRACE(trace);
      Row row;
      DBtable t(step.table, 0, nullptr);
      t.m_columnList = kFamilyList;
      t.m_namesOnlyColumnList = kFamilyList;
      t.bindColumns(&row, kColumns, 6);
      t.setOrderBy(step.order);
      t.setTop(step.top);
      if (step.where && step.sizes.empty()) {
        EXPECT_EQ(t.setWhere(step.where, step.value), kErrRefused);
      } else if (step.where) {
        ASSERT_EQ(t.setWhere(step.where, step.value), 0);
      }
      mm::log::Capture capture;
      std::vector<long long> sizes;
      int code = 0;
      if (step.list) {
        int state = 0;
        while ((code = getNextRow(&t, &state, -1, 0)) == 0) sizes.push_back(row.size);
      } else if ((code = getOneRow(&t, false, -1, 0)) == 0) {
        sizes.push_back(row.size);
      }
      EXPECT_EQ(sizes, step.sizes);
      EXPECT_EQ(code, step.sizes.empty() ? kErrRefused : step.list ? 100 : 0);
    }
  }
}

TEST_F(DbTableTest, RowInsertWritesTheRowAndReturnsTheIdentity) {
  addThing("a", 1);
  Thing t;
  std::strcpy(t.row.name, "new");
  t.row.size = 77;
  t.row.note = new char[4];
  std::strcpy(t.row.note, "n'x");
  t.row.when.year = 2024;
  t.row.when.month = 2;
  t.row.when.day = 3;
  t.row.when.second = 6;
  t.row.when.fraction = 789000000u;
  ASSERT_EQ(t.rowInsert(true), 0);
  EXPECT_EQ(t.row.id, 2);
  auto rows = db.rows("SELECT name, size, note, whenAt FROM Thing WHERE id = 2");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], SqlValue(std::string("new")));
  EXPECT_EQ(rows[0][1], SqlValue(int64_t{77}));
  EXPECT_EQ(rows[0][2], SqlValue(std::string("n'x")));
  EXPECT_EQ(rows[0][3], SqlValue(std::string("2024-02-03 00:00:06.789")));
}

TEST_F(DbTableTest, RowUpdateChangesMatchingRowsAndReportsNoRowChanged) {
  addThing("a", 1);
  addThing("b", 2);
  Thing t;
  t.setWhere("name = '%s'", "a");
  ASSERT_EQ(t.rowUpdate("size = %d, note = '%s'", 10, "x"), 0);
  EXPECT_EQ(db.count("Thing", "size = 10 AND note = 'x'"), 1);
  EXPECT_EQ(db.count("Thing", "name = 'b' AND size = 2"), 1);
  t.setWhere("name = '%s'", "zzz");
  mm::log::Capture capture;
  EXPECT_EQ(t.rowUpdate("size = %d, note = '%s'", 11, "s3cret-value"), kErrNoRowChanged);
  // The failure is logged with the SET list as written: its values never reach the log.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "SET size = %d, note = '%s'"), 1);
  EXPECT_FALSE(capture.contains("s3cret-value"));
  // The statement is logged, never kept in the error text that callers answer with.
  EXPECT_STREQ(t.getErrorStr(kErrNoRowChanged), "Thing: no row changed");
}

// Updates of one thread share their texts by table, SET list and where
// clause: each runs its own, whatever ran before it (more texts than the
// thread keeps, the same clauses over another table, no where clause).
TEST_F(DbTableTest, UpdatesOfOneThreadEachRunTheirOwnText) {
  addThing("a", 1);
  addThing("b", 2);
  db.exec("CREATE TABLE OtherThing (id INTEGER PRIMARY KEY, name TEXT, size INTEGER, ratio REAL, note TEXT, "
          "whenAt TEXT)");
  db.exec("INSERT INTO OtherThing (id, name, size) VALUES (1, 'a', 1), (2, 'b', 2)");
  struct Step {
    const char* table;
    const char* set;
    long long value;  // the SET list's argument, unless it takes TEXT
    const char* text;
    const char* where;  // by name; null: every row
    const char* name;
    int code;
    const char* thingRows;  // "size,size" after the step, by id
    const char* otherRows;
  };
  const Step steps[] = {
      {"Thing", "size = %lld", 5, nullptr, "name = '%s'", "a", 0, "5,2", "1,2"},
      {"OtherThing", "size = %lld", 6, nullptr, "name = '%s'", "a", 0, "5,2", "6,2"},
      {"Thing", "size = %lld", 7, nullptr, "name = '%s'", "b", 0, "5,7", "6,2"},
      {"Thing", "size = size + %lld", 1, nullptr, "name = '%s'", "b", 0, "5,8", "6,2"},
      {"OtherThing", "size = %lld", 9, nullptr, nullptr, nullptr, 0, "5,8", "9,9"},
      {"Thing", "size = %lld", 3, nullptr, nullptr, nullptr, 0, "3,3", "9,9"},
      {"Thing", "note = '%s'", 0, "n", "name = '%s'", "a", 0, "3,3", "9,9"},
      {"Thing", "size = %lld", 4, nullptr, "name = '%s'", "zzz", kErrNoRowChanged, "3,3", "9,9"},
      {"OtherThing", "size = %lld", 1, nullptr, "name = '%s'", "b", 0, "3,3", "9,1"},
      {"Thing", "size = %lld", 2, nullptr, "name = '%s'", "a", 0, "2,3", "9,1"},
      {"OtherThing", "size = size + %lld", 10, nullptr, "name = '%s'", "b", 0, "2,3", "9,11"},
      {"Thing", "size = %lld", 0, nullptr, nullptr, nullptr, 0, "0,0", "9,11"},
  };
  auto sizes = [&](const char* table) {
    std::string out;
    for (const auto& row : db.rows(std::string("SELECT size FROM ") + table + " ORDER BY id")) {
      out += (out.empty() ? "" : ",") + std::to_string(asInt(row[0]));
    }
    return out;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.table) + " SET " + step.set + " " + std::to_string(step.value) + " WHERE " +
                 (step.where ? step.name : "-"));
    Row row;
    DBtable t(step.table, 0, nullptr);
    t.m_columnList = "id, name, size, ratio, note, whenAt";
    t.bindColumns(&row, kColumns, 6);
    if (step.where) {
      ASSERT_EQ(t.setWhere(step.where, step.name), 0);
    }
    mm::log::Capture capture;
    const int code = step.text ? t.rowUpdate(step.set, step.text) : t.rowUpdate(step.set, step.value);
    EXPECT_EQ(code, step.code);
    EXPECT_EQ(sizes("Thing"), step.thingRows);
    EXPECT_EQ(sizes("OtherThing"), step.otherRows);
  }
  EXPECT_EQ(db.count("Thing", "name = 'a' AND note = 'n'"), 1);
}

// Objects made one after another on a thread (the reads of successive
// requests) take over the where clauses and indicator storage the ones before
// left: each reads, updates, refuses and logs by its own values alone.
TEST_F(DbTableTest, ObjectsOfOneThreadReadByTheirOwnClauseValues) {
  addThing("a", 1);
  addThing("it's", 2);
  addThing("c", 3);
  struct Step {
    const char* where;
    const char* text;  // the clause's argument when it takes a text, else VALUE
    long long value;
    bool update;  // SET size = size, else a one-row read
    int code;
    long long size;  // of the row read
    const char* logged;  // in the one error line logged, or null: none
  };
  const Step steps[] = {
      {"name = '%s'", "a", 0, false, 0, 1, nullptr},
      {"name = '%s'", "it's", 0, false, 0, 2, nullptr},
      {"size = %lld", nullptr, 3, false, 0, 3, nullptr},
      {"name = '%s'", "zzz", 0, false, 100, 0, nullptr},
      {"name = '%s'", "c", 0, false, 0, 3, nullptr},
      {"name = '%s'", "o'k", 0, true, kErrNoRowChanged, 0, "WHERE name = 'o''k'"},
      {"size = %lld", nullptr, 1, false, 0, 1, nullptr},
      {"size = %lld", "1", 0, false, kErrRefused, 0, "a text given"},
      {"size = %lld", nullptr, 2, true, 0, 0, nullptr},
      {"size = %lld", nullptr, 9, true, kErrNoRowChanged, 0, "WHERE size = 9"},
      {"name = '%s'", "it's", 0, false, 0, 2, nullptr},
      {"size > %lld AND name <> '%s'", "a", 1, false, 0, 2, nullptr},
      {"size = %lld", nullptr, 3, false, 0, 3, nullptr},
  };
  for (int round = 0; round < 3; ++round) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.where) + " " + (step.text ? step.text : std::to_string(step.value)));
      mm::log::Capture capture;
      {
        Thing t;
        const bool both = std::strstr(step.where, "%lld") && std::strstr(step.where, "%s");
        int code = both        ? t.setWhere(step.where, step.value, step.text)
                   : step.text ? t.setWhere(step.where, step.text)
                               : t.setWhere(step.where, step.value);
        if (code == 0) code = step.update ? t.rowUpdate("size = size") : getOneRow(&t, false, -1, 0);
        EXPECT_EQ(code, step.code);
        if (code == 0 && !step.update) {
          EXPECT_EQ(t.row.size, step.size);
        }
      }
      const auto lines = capture.lines();
      if (step.logged == nullptr) {
        EXPECT_TRUE(lines.empty());
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(step.logged), std::string::npos) << lines[0].text;
      }
    }
  }
}

TEST_F(DbTableTest, GetRowsInTableCountsMatchingRows) {
  addThing("a", 1);
  addThing("b", 1);
  addThing("c", 2);
  Thing t;
  t.setWhere("size = %d", 1);
  int count = -1;
  ASSERT_EQ(t.getRowsInTable(&count, true), 0);
  EXPECT_EQ(count, 2);
  t.resetClauses();
  ASSERT_EQ(t.getRowsInTable(&count, true), 0);
  EXPECT_EQ(count, 3);
}

TEST_F(DbTableTest, TextArgumentsNeverChangeWhatTheStatementDoes) {
  addThing("a", 1);
  addThing("it's", 2);
  addThing("%s", 3);
  struct Case {
    const char* value;
    int matches;
  } cases[] = {{"'", 0}, {"' OR 1=1 --", 0}, {"%s", 1}, {"it's", 1}, {"a' OR 'a'='a", 0}};
  for (const Case& c : cases) {
    Thing t;
    t.setWhere("name = '%s'", c.value);
    int count = -1;
    ASSERT_EQ(t.getRowsInTable(&count, true), 0) << c.value;
    EXPECT_EQ(count, c.matches) << c.value;
    int code = t.rowUpdate("note = '%s'", c.value);
    EXPECT_EQ(code, c.matches ? 0 : kErrNoRowChanged) << c.value;
    EXPECT_EQ(db.count("Thing", "note IS NOT NULL"), c.matches) << c.value;
    if (c.matches) {
      EXPECT_EQ(db.count("Thing", "note = ?1 AND name = ?1", {std::string(c.value)}), 1);
    }
    db.exec("UPDATE Thing SET note = NULL");
  }
  EXPECT_EQ(db.count("Thing"), 3);
}

TEST_F(DbTableTest, IndicatorArrayIsUsedOnlyOnTheNewBase) {
  addThing("a", 1);
  DBtable::b_newDBBase = 0;
  {
    Thing t;
    EXPECT_EQ(t.connObject()->indicators(), nullptr);
    t.indicators[0] = 123;
    ASSERT_EQ(getOneRow(&t, false, -1, 0), 0);
    EXPECT_EQ(t.indicators[0], 123);
    EXPECT_STREQ(t.row.name, "a");
  }
  DBtable::b_newDBBase = 1;
}

TEST_F(DbTableTest, NewBaseFetchAlsoFillsTheRowValues) {
  addThing("first", 5, std::string("n"));
  addThing("second", 6);
  Thing t;
  KVDBInt id;
  KVDB_string name;
  KVDBInt64 size;
  KVDBFloat ratio;
  KVDB_string note;
  KVDB_datetime when;
  t.setRowValues({&id, &name, &size, &ratio, &note, &when});
  int state = 0;
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(id.value(), 1);
  EXPECT_EQ(name.value(), "first");
  EXPECT_EQ(size.value(), 5);
  EXPECT_FLOAT_EQ(ratio.value(), 0.5f);
  EXPECT_EQ(note.value(), "n");
  EXPECT_EQ(when.value().year, 2024);
  ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
  EXPECT_TRUE(note.isNull());
  EXPECT_EQ(note.value(), "");
  EXPECT_EQ(name.value(), "second");
}

// A row descriptor over Thing's columns, as a family would make one.
class ThingValues : public KVDBRowBase {
 public:
  ThingValues() {
    m_columnValues = {new KVDBInt, new KVDB_string, new KVDBInt64, new KVDBFloat, new KVDB_string, new KVDB_datetime};
  }
  int getSerialColNum() override { return 0; }
  std::string getTableName() override { return "Thing"; }
  std::string getPrimaryWhere() override { return "id = ?"; }
  std::vector<KVDBDataTypeBase*> getPrimaryData() override {
    valuesRead();
    return {m_columnValues[0]};
  }
  void setTableName(std::string) override {}
  const char* getColumnName_t2(const int&) const override { return ""; }
  void pushColumnName(const char*) override {}
};

// Each value's null state, and the text form of a value that is not null
// (what a null value holds besides is left from earlier rows).
std::vector<std::pair<bool, std::string>> described(const std::vector<KVDBDataTypeBase*>& values) {
  std::vector<std::pair<bool, std::string>> out;
  for (const KVDBDataTypeBase* v : values) out.emplace_back(v->isNull(), v->isNull() ? "" : v->toString(0));
  return out;
}

// A descriptor whose values are filled only when read must hold what values
// filled at every fetch hold, whichever row it is first read at and however
// the fields cut or render the column.
TEST_F(DbTableTest, DescriptorFilledWhenReadHoldsTheRowLastRead) {
  db.exec("INSERT INTO Thing (name, size, ratio, note, whenAt) VALUES "
          "('short', 5, 0.5, 'n', '2024-02-03 04:05:06.789'), "  // every column fits
          "('longer than its field', NULL, NULL, NULL, NULL), "  // a cut name, NULLs
          "('fits', 3, 1.5, 'a longer note', '2024-02-03 04:05:06'), "  // whole again; room for the next note
          "(12345678901, '77', 2, CAST(X'610062' AS TEXT), '2021-1-2'), "  // numbers as texts, a NUL in a heap text
          "(NULL, 1099511627776, -1.25, '', 'not a time'), "
          "('caf\xC3\xA9\xC3\xA9\xC3\xA9', 0, 0, 'last', '1999-12-31 23:59:59')");
  const int rows = 6;
  auto eagerValues = [] {
    return std::vector<KVDBDataTypeBase*>{new KVDBInt, new KVDB_string, new KVDBInt64, new KVDBFloat, new KVDB_string,
                                          new KVDB_datetime};
  };
  // The descriptor a binding's slot makes at its first look is fed as if it
  // had been fed since the binding was built.
  const RowDescriptorSlot::Maker makeValues = [] { return static_cast<KVDBRowBase*>(new ThingValues); };
  for (int firstRead = 0; firstRead <= rows; ++firstRead) {
    SCOPED_TRACE("descriptor first read after row " + std::to_string(firstRead));
    Thing lazy, eager, made;
    ThingValues descriptor;
    lazy.feedRowDescriptor(&descriptor);
    made.m_rowDescriptor.setMaker(makeValues);
    std::vector<KVDBDataTypeBase*> reference = eagerValues();
    eager.setRowValues(reference);
    int lazyState = 0, eagerState = 0, madeState = 0;
    std::vector<KVDBDataTypeBase*> held, madeHeld;
    for (int row = 1; row <= rows + 1; ++row) {
      const int code = getNextRow(&lazy, &lazyState, -1, 0);
      ASSERT_EQ(code, getNextRow(&eager, &eagerState, -1, 0));
      ASSERT_EQ(code, getNextRow(&made, &madeState, -1, 0));
      ASSERT_EQ(code, row <= rows ? 0 : 100);
      if (row == firstRead) {
        held = descriptor.getData();
        EXPECT_TRUE(made.m_rowDescriptor.pending()) << "reads alone made the descriptor";
        madeHeld = made.m_rowDescriptor->getData();
      }
      // Values taken earlier follow every later fetch.
      if (!held.empty()) {
        EXPECT_EQ(described(held), described(reference)) << "row " << row;
        EXPECT_EQ(described(madeHeld), described(reference)) << "made descriptor, row " << row;
      }
    }
    if (firstRead == 0) {
      EXPECT_EQ(described(descriptor.getData()), described(reference));
      EXPECT_EQ(described(made.m_rowDescriptor->getData()), described(reference));
    }
    for (KVDBDataTypeBase* v : reference) delete v;
  }
  // Values handed to the binding before the first look replace the feed:
  // the descriptor made afterwards holds nothing read.
  {
    Thing t;
    t.m_rowDescriptor.setMaker(makeValues);
    std::vector<KVDBDataTypeBase*> reference = eagerValues();
    t.setRowValues(reference);
    int state = 0;
    ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
    EXPECT_FALSE(reference[1]->isNull());
    for (const KVDBDataTypeBase* v : t.m_rowDescriptor->getData()) EXPECT_TRUE(v->isNull());
    for (KVDBDataTypeBase* v : reference) delete v;
  }
  // A keyed read, the descriptor read through its key values.
  for (int id = 1; id <= rows; ++id) {
    Thing lazy, eager;
    ThingValues descriptor;
    lazy.feedRowDescriptor(&descriptor);
    std::vector<KVDBDataTypeBase*> reference = eagerValues();
    eager.setRowValues(reference);
    for (Thing* t : {&lazy, &eager}) {
      ASSERT_EQ(t->setWhere("id = %d", id), 0);
      ASSERT_EQ(getOneRow(t, false, -1, 0), 0);
    }
    const std::vector<KVDBDataTypeBase*> key = descriptor.getPrimaryData();
    EXPECT_EQ(static_cast<KVDBInt*>(key[0])->value(), id);
    EXPECT_EQ(described(descriptor.getData()), described(reference)) << "id " << id;
    for (KVDBDataTypeBase* v : reference) delete v;
  }
}

// A descriptor and the tables that fed it may end in any order; a descriptor
// handed to another table follows that table alone, whatever the first one
// reads or however it ends.
TEST_F(DbTableTest, DescriptorAndItsTablesEndInAnyOrder) {
  addThing("one", 1);
  addThing("two", 2);
  addThing("three", 3);
  const auto nameIn = [](ThingValues& d) { return static_cast<KVDB_string*>(d.getData()[1])->value(); };
  for (const bool read : {false, true}) {
    SCOPED_TRACE(read ? "descriptor read before it ended" : "descriptor never read");
    Thing t;
    int state = 0;
    {
      ThingValues descriptor;
      t.feedRowDescriptor(&descriptor);
      ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
      if (read) {
        EXPECT_EQ(nameIn(descriptor), "one");
      }
    }
    ASSERT_EQ(getNextRow(&t, &state, -1, 0), 0);
    EXPECT_STREQ(t.row.name, "two");
    ASSERT_EQ(t.setWhere("id = %d", 3), 0);
    ASSERT_EQ(getOneRow(&t, false, -1, 0), 0);
    EXPECT_STREQ(t.row.name, "three");
  }
  ThingValues descriptor;
  auto first = std::make_unique<Thing>();
  Thing second;
  first->feedRowDescriptor(&descriptor);
  int state = 0;
  ASSERT_EQ(getNextRow(first.get(), &state, -1, 0), 0);
  EXPECT_EQ(nameIn(descriptor), "one");
  second.feedRowDescriptor(&descriptor);
  ASSERT_EQ(second.setWhere("id = %d", 3), 0);
  ASSERT_EQ(getOneRow(&second, false, -1, 0), 0);
  ASSERT_EQ(getNextRow(first.get(), &state, -1, 0), 0);
  EXPECT_EQ(nameIn(descriptor), "three");
  first.reset();
  ASSERT_EQ(second.setWhere("id = %d", 1), 0);
  ASSERT_EQ(getOneRow(&second, false, -1, 0), 0);
  EXPECT_EQ(nameIn(descriptor), "one");
}

TEST_F(DbTableTest, SizeHintIsNeverACut) {
  Thing t;
  t.querySizeCheck(4, false);
  std::string longText(500, 'x');
  ASSERT_EQ(t.CallDBsprintfWrapper("name = '%s'", longText.c_str()), 0);
  EXPECT_EQ(t.formattedText(), "name = '" + longText + "'");
}

TEST_F(DbTableTest, ObjectStateShowsItsTransactionOpen) {
  DBtran tran;
  Thing t(&tran);
  EXPECT_EQ(t.getState() & 4, 0);
  ASSERT_EQ(tran.startTran(), 0);
  EXPECT_EQ(t.getState() & 4, 4);
  ASSERT_EQ(tran.rollbackTran(), 0);
  EXPECT_EQ(t.getState() & 4, 0);
  EXPECT_STREQ(t.getTableName(), "Thing");
}

TEST(DbCriticalSection, IsRecursiveAndExcludesOtherThreads) {
  DBtable::DBCriticalSection.Lock();
  DBtable::DBCriticalSection.Lock();
  EXPECT_TRUE(DBtable::DBCriticalSection.heldByThisThread());
  bool otherGotIt = false;
  std::thread other([&] {
    DBtable::DBCriticalSection.Lock();
    otherGotIt = true;
    DBtable::DBCriticalSection.Unlock();
  });
  DBtable::DBCriticalSection.Unlock();
  EXPECT_FALSE(otherGotIt);
  DBtable::DBCriticalSection.Unlock();
  other.join();
  EXPECT_TRUE(otherGotIt);
}

TEST(LogError, WritesOneFormattedErrorLine) {
  mm::log::Capture capture;
  log_error("include/Db/Tbl/MMLibrary", 42, "MMLibrary Constructor [0x%08x], caught an exception", 0xabcu);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, mm::log::Level::Error);
  EXPECT_EQ(capture.lines()[0].text,
            "include/Db/Tbl/MMLibrary:42 MMLibrary Constructor [0x00000abc], caught an exception");
}
