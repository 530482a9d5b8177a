// Bodies of procedures and queries run by name with their inputs on both
// bases; schema installation and host settings.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <future>
#include <stdexcept>
#include <thread>

#include "Db/KVDBDataType.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/EmbeddedSql.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

struct PairRow {
  int id = 0;
  char tag[16] = {};
};
const ColumnBinding kPairColumns[] = {{"id", 'i', offsetof(PairRow, id), 0}, {"tag", 's', offsetof(PairRow, tag), 16}};

// A stored-procedure binding as a family would make it: inputs bound as typed
// values on the new base, formatted as an argument text on the old base.
class TestGetTagged : public DBtable {
 public:
  TestGetTagged() : DBtable("TestGetTagged", 0, nullptr) {
    m_objectKind = 2;
    m_columnList = "id, tag";
    m_description = "Procedure TestGetTagged";
    bindColumns(&row, kPairColumns, 2);
  }
  void setValues(int minId, const char* tag) {
    if (DBtable::b_newDBBase) {
      ClearBoundInputs();
      BindInput(new KVDBInt(minId));
      BindInput(new KVDB_string(tag));
      m_ownsInputs = true;
    } else {
      valuesClauseCheck(14 + 4 + 1 + std::strlen(tag));
      CallDBsprintfWrapper("%d,'%s'", minId, tag);
    }
  }
  PairRow row;
};

// An ad-hoc query binding: its batch is formatted on both bases.
class TestCountTagged : public DBtable {
 public:
  TestCountTagged() : DBtable("TestCountTagged", 0, nullptr) {
    m_objectKind = 3;
    m_columnList = "id, tag";
    bindColumns(&row, kPairColumns, 2);
  }
  void setValues(const char* tag) {
    querySizeCheck(2 * (60 + std::strlen(tag)), false);
    CallDBsprintfWrapper("SET NOCOUNT ON \n SELECT COUNT(*), '%s' FROM Tagged WHERE tag = '%s' \n\tSET NOCOUNT OFF", tag,
                         tag);
  }
  PairRow row;
};

int nativeCount(NativeCall& call) {
  SqlResult r = execSql(DbFile::Main, "SELECT COUNT(*) FROM Tagged WHERE tag = ?1", {call.inputs.at(0)});
  if (!r.ok()) {
    call.error = r.error;
    return r.code;
  }
  call.rows.push_back({r.rows[0][0], call.inputs.at(0)});
  return 0;
}

// Bodies registered as reading only that try to write: directly, after a
// reading body run inside them, or by throwing before they finish.
int readingInsert(NativeCall& call) {
  SqlResult r = execSql(DbFile::Main, "INSERT INTO Tagged (tag) VALUES ('written')");
  if (!r.ok()) {
    call.error = r.error;
    return r.code;
  }
  return 0;
}
int readingInsertAfterAReadingBody(NativeCall& call) {
  std::vector<SqlRow> rows;
  std::string error;
  if (int code = runBody("TestCountTagged", {SqlValue(std::string("a"))}, 0, rows, error); code != kOk) {
    call.error = error;
    return code;
  }
  return readingInsert(call);
}
int readingThrows(NativeCall&) { throw std::runtime_error("the body gave up"); }

class BodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSqlBody("TestGetTagged",
                    "CREATE TEMP TABLE IF NOT EXISTS Seen (n INTEGER);\n"
                    "INSERT INTO Seen VALUES (?1);\n"
                    "SELECT id, tag FROM Tagged WHERE id >= ?1 AND tag = ?2 ORDER BY id;");
    registerNativeBody("TestCountTagged", nativeCount, BodyAccess::ReadsOnly);
    for (const char* tag : {"a", "b", "it's", "a"}) db.insert("Tagged", {{"tag", std::string(tag)}});
  }
  mm::test::TestDb db{{"CREATE TABLE Tagged (id INTEGER PRIMARY KEY, tag TEXT)"}};
};

}  // namespace

TEST_F(BodyTest, SqlBodyRunsWithTypedInputsOnTheNewBaseAndFormattedInputsOnTheOld) {
  for (int base : {1, 0}) {
    DBtable::b_newDBBase = base;
    TestGetTagged proc;
    proc.setValues(2, "a");
    int state = 0;
    ASSERT_EQ(getNextRow(&proc, &state, -1, 0), 0) << "base " << base << ": " << proc.getErrorStr(-1);
    EXPECT_EQ(proc.row.id, 4);
    EXPECT_STREQ(proc.row.tag, "a");
    EXPECT_EQ(getNextRow(&proc, &state, -1, 0), 100);
    if (base == 0) {
      EXPECT_EQ(proc.formattedText(), "2,'a'");
    }
  }
  DBtable::b_newDBBase = 1;
}

TEST_F(BodyTest, QuoteInAnInputReachesTheBodyAsData) {
  TestGetTagged proc;
  proc.setValues(0, "it's");
  ASSERT_EQ(getOneRow(&proc, false, -1, 0), 0);
  EXPECT_STREQ(proc.row.tag, "it's");
  proc.setValues(0, "' OR 1=1 --");
  EXPECT_EQ(getOneRow(&proc, false, -1, 0), 100);
}

TEST_F(BodyTest, NativeBodyGetsTheInputsCapturedFromTheBatch) {
  TestCountTagged query;
  query.setValues("it's");
  EXPECT_EQ(query.formattedText(),
            "SET NOCOUNT ON \n SELECT COUNT(*), 'it''s' FROM Tagged WHERE tag = 'it''s' \n\tSET NOCOUNT OFF");
  ASSERT_EQ(getOneRow(&query, false, -1, 0), 0);
  EXPECT_EQ(query.row.id, 1);
  EXPECT_STREQ(query.row.tag, "it's");
}

TEST_F(BodyTest, MissingBodyIsAnErrorWithItsName) {
  DBtable proc("NoSuchProcedure", 0, nullptr);
  proc.m_objectKind = 2;
  int code = getOneRow(&proc, false, -1, 0);
  EXPECT_EQ(code, kErrNoBody);
  EXPECT_NE(std::string(proc.getErrorStr(code)).find("NoSuchProcedure"), std::string::npos);
}

TEST_F(BodyTest, HostSettingsAreReadWithAFallback) {
  EXPECT_EQ(hostSetting("AdminUserId", "1"), "1");
  ASSERT_EQ(setHostSetting("AdminUserId", "7"), 0);
  EXPECT_EQ(hostSetting("adminuserid", "1"), "7");
  EXPECT_EQ(hostSettingInt("AdminUserId", 1), 7);
}

TEST(Schema, InstallCreatesBothFilesAndOpenNeedsThem) {
  std::string error;
  EXPECT_NE(openDatabase("/nonexistent/dir/x.db", &error), 0);
  EXPECT_FALSE(error.empty());
  registerGeneratedTable("GeneratedProbe", "CREATE TABLE GeneratedProbe (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE);");
  mm::test::TestDb db;
  EXPECT_EQ(db.count("GeneratedProbe"), 0);
  EXPECT_EQ(db.count("HostSettings", "", {}, DbFile::Platform), 0);
}

TEST_F(BodyTest, DescribeGivesInputsAndColumnsOfTheLastStatement) {
  registerSqlBody("TestDescribe", "UPDATE Tagged SET tag = ?2 WHERE id = ?1;\nSELECT id, tag AS label FROM Tagged WHERE id = ?3;");
  BodyShape shape;
  std::string error;
  ASSERT_EQ(describeBody("TestDescribe", shape, error), 0) << error;
  EXPECT_EQ(shape.inputs, 3);
  EXPECT_EQ(shape.columns, (std::vector<std::string>{"id", "label"}));
  ASSERT_EQ(describeBody("TestCountTagged", shape, error), 0);
  EXPECT_TRUE(shape.native);
  registerSqlBody("TestBroken", "SELECT missing FROM NoTable;");
  EXPECT_NE(describeBody("TestBroken", shape, error), 0);
  EXPECT_NE(error.find("NoTable"), std::string::npos);
  EXPECT_EQ(db.count("Tagged", "tag = 'a'"), 2);  // describing ran nothing
}

// Every SQL body compiled into the library prepares against the schema.
TEST(CompiledBodies, EveryCompiledSqlBodyPreparesAgainstTheSchema) {
  mm::test::TestDb db;
  for (auto list : {detail::procedureSql(), detail::querySql()}) {
    for (size_t i = 0; i < list.count; ++i) {
      BodyShape shape;
      std::string error;
      EXPECT_EQ(describeBody(list.items[i].name, shape, error), 0) << error;
    }
  }
}

TEST_F(BodyTest, BodyFailingHalfWayLeavesNothingWithOrWithoutATransaction) {
  registerSqlBody("TestTwoInserts",
                  "INSERT INTO Tagged (id, tag) VALUES (100, ?1);\n"
                  "INSERT INTO Tagged (id, tag) VALUES (?2, 'second');\n"
                  "SELECT COUNT(*), 'x' FROM Tagged;");
  for (bool inTransaction : {false, true}) {
    DBtran tran;
    if (inTransaction) {
      ASSERT_EQ(tran.startTran(), 0);
      db.exec("INSERT INTO Tagged (id, tag) VALUES (50, 'outer')");
    }
    DBtable proc("TestTwoInserts", 0, nullptr);
    proc.m_objectKind = 3;
    proc.CallDBsprintfWrapper("'%s' %d", "first", 1);  // id 1 exists: the second insert fails
    EXPECT_EQ(getOneRow(&proc, false, -1, 0), kErrConstraint);
    EXPECT_EQ(db.count("Tagged", "id = 100"), 0);
    if (inTransaction) {
      EXPECT_EQ(db.count("Tagged", "id = 50"), 1);  // the outer work stays
      ASSERT_EQ(tran.commitTran(false), 0);
      EXPECT_EQ(db.committedCount("Tagged", "id = 50"), 1);
    }
    proc.CallDBsprintfWrapper("'%s' %d", "first", 101);
    EXPECT_EQ(getOneRow(&proc, false, -1, 0), 0);
    EXPECT_EQ(db.committedCount("Tagged", "id = 100"), 1);
    db.exec("DELETE FROM Tagged WHERE id >= 50");
  }
}

// A reading body runs while another thread holds the write turn (a writing
// body would wait for it), and sees what is committed.
TEST_F(BodyTest, AReadingBodyRunsWhileAnotherThreadHoldsTheWriteTurn) {
  std::promise<void> holding;
  std::promise<void> read;
  std::thread writer([&] {
    DBtran tran;
    EXPECT_EQ(tran.startTran(), 0);
    db.exec("INSERT INTO Tagged (tag) VALUES ('a')");
    holding.set_value();
    read.get_future().wait();
    EXPECT_EQ(tran.rollbackTran(), 0);
  });
  holding.get_future().wait();
  std::vector<SqlRow> rows;
  std::string error;
  EXPECT_EQ(runBody("TestCountTagged", {SqlValue(std::string("a"))}, 0, rows, error), 0) << error;
  read.set_value();
  writer.join();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(asInt(rows[0][0]), 2);
}

// A reading body run for each row of a read on the same connection (a list
// whose rows each ask a summary body) leaves that read going: every row is
// read, in a transaction or outside one, and the writes work after it.  The
// read opens a table again for each row (a correlated subquery, as the
// views of the lists do): a read that SQLite was told to expire meanwhile
// fails there ("abort due to ROLLBACK").
TEST_F(BodyTest, AReadingBodyBetweenTheStepsOfAReadLeavesTheReadGoing) {
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
    DBtran tran;
    if (inTransaction) {
      ASSERT_EQ(tran.startTran(), 0);
    }
    std::vector<std::string> seen;
    std::string error;
    const char* read =
        "SELECT tag FROM Tagged t WHERE (SELECT COUNT(*) FROM Tagged o WHERE o.id = t.id) = 1 ORDER BY id";
    const int code = queryEach(read, {}, [&](const SqlRowView& row) {
      std::vector<SqlRow> counted;
      std::string bodyError;
      const std::string tag(row.text(0));
      ASSERT_EQ(runBody("TestCountTagged", {SqlValue(tag)}, 0, counted, bodyError), kOk) << bodyError;
      seen.push_back(tag + "=" + std::to_string(asInt(counted.at(0)[0])));
    }, error);
    EXPECT_EQ(code, kOk) << error;
    EXPECT_EQ(seen, (std::vector<std::string>{"a=2", "b=1", "it's=1", "a=2"}));
    EXPECT_EQ(execSql(DbFile::Main, "INSERT INTO Tagged (tag) VALUES ('after')").code, 0);
    if (inTransaction) {
      ASSERT_EQ(tran.commitTran(false), 0);
    }
    db.exec("DELETE FROM Tagged WHERE tag = 'after'");
  }
}

// Whatever way a reading body tries to write, the write is refused and the
// body's failure reaches the caller; the thread's writes work again after it,
// in or outside its own transaction.
TEST_F(BodyTest, AReadingBodyCannotWriteAndLeavesTheConnectionWriting) {
  struct Case {
    const char* name;
    NativeBody body;
    bool throws;
  };
  const Case cases[] = {
      {"writes", readingInsert, false},
      {"writes after a reading body of its own", readingInsertAfterAReadingBody, false},
      {"throws", readingThrows, true},
  };
  for (const Case& c : cases) {
    for (bool inTransaction : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inTransaction ? ", in a transaction" : ""));
      registerNativeBody("TestReadingBody", c.body, BodyAccess::ReadsOnly);
      DBtran tran;
      if (inTransaction) {
        ASSERT_EQ(tran.startTran(), 0);
      }
      std::vector<SqlRow> rows;
      std::string error;
      if (c.throws) {
        EXPECT_THROW(runBody("TestReadingBody", {}, 0, rows, error), std::runtime_error);
      } else {
        EXPECT_EQ(runBody("TestReadingBody", {}, 0, rows, error), kErrWrongConnection);
        EXPECT_NE(error, "");
      }
      EXPECT_EQ(db.count("Tagged", "tag = 'written'"), 0);
      SqlResult after = execSql(DbFile::Main, "INSERT INTO Tagged (tag) VALUES ('after')");
      EXPECT_EQ(after.code, 0) << after.error;
      if (inTransaction) {
        ASSERT_EQ(tran.commitTran(false), 0);
      }
      EXPECT_EQ(db.committedCount("Tagged", "tag = 'after'"), 1);
      db.exec("DELETE FROM Tagged WHERE tag = 'after'");
    }
  }
}
