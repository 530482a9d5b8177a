// A database of ours that an earlier build made, driven through mmhost's
// entry: the demo database made before schema versions were stored and
// before the tables of pending records (platform/db/SchemaVersion.h).
// `mmhost init` keeps it, its rows intact, and brings it forward; a writing
// request is served on it with its audit record and alert, whether init ran
// first or not, and no error is logged.  (The files that are refused:
// RefusedDatabaseTest.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/SchemaVersion.h"
#include "platform/log/LogSink.h"
#include "support/EarlierSchema.h"
#include "DatabaseFiles.h"
#include "DemoDatabase.h"

namespace {

using mm::test::host::column;
using mm::test::host::runEntry;

namespace fs = std::filesystem;

// User 2 administers library 1: describing it writes an audit record and
// sends the request's alert.
const std::vector<std::string> kDescribeLibrary = {"--user", "2", "onMsgLibraryControl", "4108=i:1",
                                                   "8154=s:Robot in the north vault", "4001=i:15"};

class EarlierDatabase : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mm-earlier-db-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    db_ = mm::test::host::makeDemoDatabase(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> users() const {
    return column(db_, "SELECT UserId || ':' || UserName FROM SecUsers ORDER BY UserId");
  }
  std::string count(const std::string& file, const std::string& table) const {
    return column(file, "SELECT count(*) FROM " + table).at(0);
  }
  mm::test::host::EntryRun describeLibrary() const {
    std::vector<std::string> args = {"bin", "--db", db_};
    args.insert(args.end(), kDescribeLibrary.begin(), kDescribeLibrary.end());
    return runEntry(args);
  }

  fs::path dir_;
  std::string db_;
};

// GetParam(): mmhost init runs before the request.
TEST_P(EarlierDatabase, IsKeptBroughtForwardAndServesAWriteWithItsRecords) {
  mm::test::makeUnversionedDatabase(db_, 0);
  const std::vector<std::string> usersBefore = users();
  const std::string auditBefore = count(db_ + ".platform", "AuditTrail");
  const std::string alertsBefore = count(db_ + ".platform", "Alerts");
  ASSERT_EQ(count(db_, "sqlite_schema WHERE name = 'PendingPlatformRecords'"), "0");

  const mm::log::Capture log;
  if (GetParam()) {
    const mm::test::host::EntryRun init = runEntry({"init", "--db", db_});
    EXPECT_EQ(init.status, 0) << init.output;
    EXPECT_NE(init.output.find("database " + db_ + " holds an earlier schema of ours; it is kept and brought to "
                               "schema version " + std::to_string(mm::db::kSchemaVersion)),
              std::string::npos)
        << init.output;
    EXPECT_EQ(users(), usersBefore);
    EXPECT_EQ(count(db_ + ".platform", "AuditTrail"), auditBefore);
  }
  const mm::test::host::EntryRun request = describeLibrary();
  EXPECT_EQ(request.status, 0) << request.output;
  EXPECT_EQ(column(db_, "SELECT Descript FROM MMLibrary WHERE LibraryId = 1"),
            (std::vector<std::string>{"Robot in the north vault"}));
  EXPECT_EQ(count(db_ + ".platform", "AuditTrail"), std::to_string(std::stoi(auditBefore) + 1));
  EXPECT_EQ(column(db_ + ".platform", "SELECT entityId FROM AuditTrail ORDER BY id DESC LIMIT 1"),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(count(db_ + ".platform", "Alerts"), std::to_string(std::stoi(alertsBefore) + 1));
  EXPECT_EQ(count(db_, "PendingPlatformRecords"), "0");
  EXPECT_EQ(users(), usersBefore);
  EXPECT_EQ(log.count(mm::log::Level::Error, ""), 0);
  for (const std::string& file : {db_, db_ + ".platform"})
    EXPECT_EQ(mm::test::storedSchemaVersion(file), mm::db::kSchemaVersion) << file;

  // A database of today's version: init keeps it as it is.
  const mm::test::host::EntryRun again = runEntry({"init", "--db", db_});
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("already holds the schema; it is kept"), std::string::npos) << again.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlierDatabase, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InitFirst" : "RequestFirst";
                         });

}  // namespace
