// Database files that are not ours, not whole, newer, or that the process
// may not write, driven through mmhost's entry on the demo database: another
// program's pair that stores today's schema version, ours at today's version
// with a table or a view dropped or a table that lost a column, a main or platform file
// of a newer version, a main or platform file read-only to the process's
// user, a folder the process may not write.  `mmhost init` refuses each with
// the reason, and a writing request is refused at the open with the same
// reason (exit status 1 for both); a reading request is served from a
// database the process may not write (a read-only copy), read as it is, and
// refused with the reason from the others.  None of them writes either file
// or leaves anything beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/SchemaVersion.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/EarlierSchema.h"
#include "support/UnwritableFiles.h"
#include "DatabaseFiles.h"
#include "DemoDatabase.h"

namespace {

using mm::test::host::EntryRun;
using mm::test::host::readFile;
using mm::test::host::runEntry;

namespace fs = std::filesystem;

// Another program's database in WAL mode that stores today's version.
const std::string kForeign = "PRAGMA journal_mode = WAL; CREATE TABLE Customers (id INTEGER PRIMARY KEY); "
                             "PRAGMA user_version = " + std::to_string(mm::db::kSchemaVersion);

const std::string kNewer = "is a database of schema version " + std::to_string(mm::db::kSchemaVersion + 1) +
                           ", newer than this build knows (" + std::to_string(mm::db::kSchemaVersion) + ")";

struct Case {
  const char* name;
  std::function<void(const std::string& db)> make;  // turns the demo database DB into the case's
  bool platform;       // the refused file is the platform file, else the main file
  const char* verb;    // what init refuses to do to it
  std::string reason;  // what init and the open say of it, after the file
  bool readOnly;       // the process may not write the file (a reading request is served)
  mm::test::Unwritable what = mm::test::Unwritable::Files;  // readOnly: the file, or its folder
};
MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  return {
      {"another program's pair that stores today's version",
       [](const std::string& db) {
         for (const std::string& file : {db, db + ".platform"}) {
           fs::remove(file);
           mm::test::host::execute(file, kForeign);
         }
       },
       false, "overwrite", "is a database without our table APP_Application", false},
      {"ours at today's version with a table dropped",
       [](const std::string& db) { mm::test::host::execute(db, "DROP TABLE MMBarCodePatterns"); }, false,
       "overwrite", "is a database without our table MMBarCodePatterns", false},
      {"ours at today's version with a view dropped",
       [](const std::string& db) { mm::test::host::execute(db, "DROP VIEW HMLocationNames"); }, false, "overwrite",
       "is a database without our view HMLocationNames", false},
      {"ours at today's version with a table that lost a column",
       [](const std::string& db) {
         mm::test::host::execute(db, "PRAGMA legacy_alter_table = ON; ALTER TABLE MMLibrary DROP COLUMN Descript");
       },
       false, "overwrite", "is a database without our table MMLibrary's column Descript", false},
      {"a main file of a newer version",
       [](const std::string& db) { mm::test::storeSchemaVersion(db, mm::db::kSchemaVersion + 1); }, false, "change",
       kNewer, false},
      {"a platform file of a newer version",
       [](const std::string& db) { mm::test::storeSchemaVersion(db + ".platform", mm::db::kSchemaVersion + 1); },
       true, "change", kNewer, false},
      {"a main file read-only to the process", [](const std::string&) {}, false, "change",
       "cannot be written by this process", true},
      {"a platform file read-only to the process", [](const std::string&) {}, true, "change",
       "cannot be written by this process", true},
      {"a folder read-only to the process, its files writable", [](const std::string&) {}, false, "change",
       "is in a folder that cannot be written by this process", true, mm::test::Unwritable::Folder},
  };
}

// What the two runs answered, as a child process tells it.
constexpr char kBetween = '\x1f';

class RefusedDatabase : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mm-refused-db-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    db_ = mm::test::host::makeDemoDatabase(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every file of the folder and its bytes.
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) files[e.path().filename().string()] = readFile(e.path());
    return files;
  }

  fs::path dir_;
  std::string db_;
};

TEST_P(RefusedDatabase, RefusedToWriteReadAsItIsWhereUnwritableAndLeftAsItIs) {
  const Case& c = GetParam();
  c.make(db_);
  const std::string file = c.platform ? db_ + ".platform" : db_;
  const std::map<std::string, std::string> before = folder();

  // init with a setting to store, then user 2 describing library 1, which
  // he administers, then the same user reading its properties: the three
  // exit statuses in one, the outputs in TOLD.
  const auto run = [&](std::string& told) {
    const EntryRun init = runEntry({"init", "--db", db_, "--admin-user", "7"});
    const EntryRun request = runEntry({"bin", "--db", db_, "--user", "2", "onMsgLibraryControl", "4108=i:1",
                                       "8154=s:Robot in the north vault", "4001=i:15"});
    const EntryRun read =
        runEntry({"bin", "--db", db_, "--user", "2", "--lookup", "onMsgGetLibraryProperties", "0", "0", "1", "1"});
    told = init.output + kBetween + request.output + kBetween + read.output;
    return init.status * 16 + request.status * 4 + read.status;
  };
  std::string told;
  int statuses = -1;
  {
    const mm::log::Capture quiet;
    if (c.readOnly) {
      const mm::test::ChildOutcome child = mm::test::runWhereUnwritable({file}, {}, run, c.what);
      if (child.notMade) GTEST_SKIP() << child.told;
      statuses = child.status;
      told = child.told;
    } else {
      statuses = run(told);
    }
  }
  // The reading request is served from a file the process may not write,
  // refused with the others.
  EXPECT_EQ(statuses, 1 * 16 + 1 * 4 + (c.readOnly ? 0 : 1)) << told;
  const size_t between = told.find(kBetween);
  ASSERT_NE(between, std::string::npos) << told;
  const size_t beforeRead = told.find(kBetween, between + 1);
  ASSERT_NE(beforeRead, std::string::npos) << told;
  EXPECT_EQ(told.substr(0, between), "mmhost: refusing to " + std::string(c.verb) + " " + file + ": it " + c.reason + "\n");
  const std::string refusal = "mmhost: cannot open the database: " + file + " " + c.reason + ": it is left as it is\n";
  EXPECT_NE(told.substr(between + 1, beforeRead - between - 1).find(refusal), std::string::npos)
      << told.substr(between + 1);
  const std::string read = told.substr(beforeRead + 1);
  if (c.readOnly) {
    EXPECT_NE(read.find("onMsgGetLibraryProperties returned 1"), std::string::npos) << read;
  } else {
    EXPECT_NE(read.find(refusal), std::string::npos) << read;
  }
  // Both files as they were, and nothing made beside them.
  EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDatabase, ::testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
