// Native bodies: every one that a body folder opens with MM_NATIVE_BODY or
// MM_NATIVE_READ_BODY is in that folder's generated list and registered from
// it with the access its opening says, and a native body runs
// whole or not at all (kept on 0 and 100, undone on any other code, which
// reaches the caller unchanged), with or without the thread's transaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "Db/TableFamilyDesc.h"
#include "platform/bodies/PlatformBodies.h"
#include "platform/db/DBtran.h"
#include "platform/db/EmbeddedSql.h"
#include "platform/db/FaultHook.h"
#include "procs/TestFamilies.h"
#include "procs/native/TestBodies.h"
#include "support/TestDb.h"

namespace {

using namespace mm::db;
using mm::db::fault::FaultOn;

// The names that lines "MM_NATIVE_BODY(name)" and "MM_NATIVE_READ_BODY(name)"
// open in FOLDER/*.cpp, with the access each says.
std::map<std::string, BodyAccess> bodiesInFolder(const std::string& folder) {
  std::map<std::string, BodyAccess> names;
  const std::filesystem::path dir = std::filesystem::path(MM_SOURCE_DIR) / folder;
  if (!std::filesystem::exists(dir)) return names;
  const std::regex opening("^MM_NATIVE_(READ_)?BODY\\(([A-Za-z0-9_]+)\\)");
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (std::regex_search(line, match, opening)) {
        names[match[2]] = match[1].matched ? BodyAccess::ReadsOnly : BodyAccess::Writes;
      }
    }
  }
  return names;
}

TEST(NativeBodies, EveryGeneratedListNamesEachBodyOfItsFolderAndRegisteredIt) {
  std::set<std::string> sqlBodies;
  for (auto list : {detail::procedureSql(), detail::querySql()}) {
    for (size_t i = 0; i < list.count; ++i) sqlBodies.insert(list.items[i].name);
  }
  for (NativeBodyList list : {dataLayerNativeBodies(), mm::bodies::platformNativeBodies(),
                              mm::test::procsNativeBodies()}) {
    std::map<std::string, BodyAccess> listed;
    for (size_t i = 0; i < list.count; ++i) {
      const NativeBodyEntry& entry = list.items[i];
      listed[entry.name] = entry.access;
      Body body;
      ASSERT_TRUE(findBody(entry.name, body)) << list.folder << ": " << entry.name;
      EXPECT_EQ(body.native, entry.body) << list.folder << ": " << entry.name;
      EXPECT_EQ(body.access, entry.access) << list.folder << ": " << entry.name;
      EXPECT_EQ(sqlBodies.count(entry.name), 0u) << entry.name << " has a SQL body and a native one";
    }
    EXPECT_EQ(listed, bodiesInFolder(list.folder)) << list.folder;
  }
  EXPECT_EQ(std::string(mm::test::procsNativeBodies().folder), "tests/procs/native");
  EXPECT_EQ(mm::test::procsNativeBodies().count, 1u);
}

TEST(NativeBodies, TheTestBodyPassesTheBodyCheckAsNative) {
  mm::test::TestDb db;
  BodyShape shape;
  std::string error;
  ASSERT_EQ(describeBody(TestNativeWrite::family().objectName, shape, error), 0) << error;
  EXPECT_TRUE(shape.native);
}

struct WrapCase {
  const char* what;
  int code;          // what the body returns
  int expect;        // what getOneRow gives
  bool kept;         // the body's two rows stay
};

const WrapCase kWrapCases[] = {
    {"success", 0, 0, true},
    {"no more rows", 100, 0, true},
    {"a result code of the body's own", 4, 4, false},
    {"a layer error code", kErrConstraint, kErrConstraint, false},
};

class NativeWrap : public mm::test::DbTest {
 protected:
  int64_t bodyRows(int tag) { return db.count("MMConfigs", "name LIKE ?1", {"native-" + std::to_string(tag) + "-%"}); }
};

TEST_F(NativeWrap, KeptOnZeroAndHundredUndoneOtherwiseWithOrWithoutATransaction) {
  int tag = 0;
  for (bool inTransaction : {false, true}) {
    for (const WrapCase& c : kWrapCases) {
      ++tag;
      const std::string what = std::string(c.what) + (inTransaction ? " in a transaction" : " alone");
      DBtran outer;
      if (inTransaction) {
        ASSERT_EQ(outer.startTran(), 0);
        db.exec("INSERT INTO MMConfigs (name) VALUES (?1)", {"outer-" + std::to_string(tag)});
      }
      TestNativeWrite body(nullptr);
      body.setValues(tag, c.code);
      const int code = getOneRow(&body, false, -1, 0);
      EXPECT_EQ(code, c.expect) << what << ": " << body.getErrorStr(code);
      if (c.code == 0 || c.code == 100) {
        EXPECT_EQ(body.getDataPtr()->o_count, 2) << what;
      } else {
        EXPECT_NE(std::string(body.getErrorStr(code)).find("asked to fail with"), std::string::npos) << what;
      }
      EXPECT_EQ(bodyRows(tag), c.kept ? 2 : 0) << what;
      if (inTransaction) {
        // The body's savepoint left the outer transaction's own row and its state alone.
        EXPECT_EQ(db.count("MMConfigs", "name = ?1", {"outer-" + std::to_string(tag)}), 1) << what;
        EXPECT_EQ(db.committedCount("MMConfigs", "name LIKE 'native-" + std::to_string(tag) + "-%'"), 0) << what;
        ASSERT_EQ(outer.commitTran(), 0) << what;
      }
      EXPECT_EQ(db.committedCount("MMConfigs", "name LIKE 'native-" + std::to_string(tag) + "-%'"), c.kept ? 2 : 0)
          << what;
    }
  }
}

TEST_F(NativeWrap, AFailedStatementOrCommitInsideTheBodyUndoesItsFirstWrite) {
  for (FaultOn on : {FaultOn::Statement, FaultOn::Commit}) {
    const int tag = on == FaultOn::Statement ? 1 : 2;
    TestNativeWrite body(nullptr);
    body.setValues(tag, 0);
    // The second statement is the body's second insert; the one commit is the body's own.
    fault::failNth(on, on == FaultOn::Statement ? 2 : 1);
    EXPECT_EQ(getOneRow(&body, false, -1, 0), kErrInjected);
    fault::clearFaults();
    EXPECT_EQ(bodyRows(tag), 0);
  }
}

TEST_F(NativeWrap, RolledBackWithTheOuterTransaction) {
  DBtran outer;
  ASSERT_EQ(outer.startTran(), 0);
  TestNativeWrite body(&outer);
  body.setValues(7, 0);
  ASSERT_EQ(getOneRow(&body, false, -1, 0), 0);
  EXPECT_EQ(bodyRows(7), 2);
  ASSERT_EQ(outer.rollbackTran(), 0);
  EXPECT_EQ(bodyRows(7), 0);
}

}  // namespace
