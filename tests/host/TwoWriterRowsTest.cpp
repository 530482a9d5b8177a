// Requests that decide on a row another writer is changing: the other
// writer (a connection of its own, as another process would hold it) has
// begun its transaction and changed the row before the request starts, and
// commits once a connection of the request waits for the database's lock
// (SQLite's busy handler has slept, counted by the data layer), or when the
// request ended without waiting.  Each row runs mmhost's entry on a fresh
// demo database and checks the exit status, the row the request changed,
// and the audit record's old value: the request reads what it decides on
// (the stored value, the old value its record shows, the library its
// entity belongs to, and so the rights it needs) inside the transaction
// that writes, after the other writer's commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/LayerCounts.h"
#include "platform/log/LogSink.h"
#include "DatabaseFiles.h"
#include "DemoDatabase.h"

namespace {

using mm::test::host::column;

namespace fs = std::filesystem;

// mmhost ARGS run through its entry in this process: the exit status.
int mmhost(std::vector<std::string> args) {
  const mm::log::Capture quiet;
  return mm::test::host::runEntry(std::move(args)).status;
}

// The other writer: on a thread and connection of its own it begins a
// transaction that takes the write lock (BEGIN IMMEDIATE), makes CHANGE,
// and holds both until a connection of ours has waited for the lock, or
// until requestEnded().
class OtherWriter {
 public:
  OtherWriter(const std::string& db, const std::string& change) {
    const uint64_t waitsBefore = mm::db::busyWaits();
    thread_ = std::thread([this, db, change, waitsBefore] {
      sqlite3* conn = nullptr;
      sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
      sqlite3_busy_timeout(conn, 10000);
      char* message = nullptr;
      const int began = sqlite3_exec(conn, ("BEGIN IMMEDIATE; " + change).c_str(), nullptr, nullptr, &message);
      error_ = began == SQLITE_OK ? "" : std::string("the other writer's change failed: ") + (message ? message : "");
      sqlite3_free(message);
      holding_ = true;
      while (mm::db::busyWaits() == waitsBefore && !requestEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      waited_ = mm::db::busyWaits() != waitsBefore;
      if (began == SQLITE_OK && sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        error_ = std::string("the other writer's commit failed: ") + sqlite3_errmsg(conn);
      sqlite3_close(conn);
    });
    while (!holding_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OtherWriter() {
    if (thread_.joinable()) requestEnded();
  }

  // The request is done: the writer commits now if it has not yet.
  void requestEnded() {
    requestEnded_ = true;
    thread_.join();
  }
  const std::string& error() const { return error_; }
  // True when the request waited for the writer's lock.
  bool requestWaited() const { return waited_; }

 private:
  std::thread thread_;
  std::atomic<bool> holding_{false};
  std::atomic<bool> requestEnded_{false};
  std::atomic<bool> waited_{false};
  std::string error_;
};

struct Row {
  const char* name;
  std::string change;              // the other writer's
  std::vector<std::string> request;  // mmhost bin's arguments after the database and user
  int user;
  int status;                      // mmhost's exit status
  std::string finalQuery;          // the row the request decided on, afterwards
  std::string finalValue;
  // Each audit record (oldest first): its parameters' argument values,
  // parameters apart by " | " ("Maximum thread count,99,32": the name, the
  // old value and the new).
  std::vector<std::string> records;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

std::vector<Row> rows() {
  return {
      {"a parameter set to its old value after another writer changed it is set, its record naming the value it "
       "replaced",
       "UPDATE MMConfigs SET value = 99 WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'",
       {"onMsgSetMediaMgrParameters", "9137=is:32:MMS2_CONFIG_MAX_THREAD_COUNT"},
       1,
       0,
       "SELECT value FROM MMConfigs WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'",
       "32",
       {"Maximum thread count,99,32"}},
      {"a parameter set to a new value: the record's old value is the other writer's",
       "UPDATE MMConfigs SET value = 99 WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'",
       {"onMsgSetMediaMgrParameters", "9137=is:40:MMS2_CONFIG_MAX_THREAD_COUNT"},
       1,
       0,
       "SELECT value FROM MMConfigs WHERE name = 'MMS2_CONFIG_MAX_THREAD_COUNT'",
       "40",
       {"Maximum thread count,99,40"}},
      {"a library's mount time-out set back: the change and its record from the other writer's value",
       "UPDATE MMLibrary SET MountTimeoutSec = 600 WHERE LibraryId = 1",
       {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "8323=i:0", "4001=i:15"},
       2,
       0,
       "SELECT MountTimeoutSec FROM MMLibrary WHERE LibraryId = 1",
       "0",
       {"Tape library one | 10,0"}},  // in minutes
      {"a media agent's description set back: the change and its record from the other writer's text",
       "UPDATE APP_Client SET clientDescription = 'other' WHERE id = 1",
       {"onMsgMediaAgentControl", "4106=i:2", "4107=i:1", "2055=is:1:ma1", "8153=s:first media agent", "4001=i:15"},
       2,
       0,
       "SELECT clientDescription FROM APP_Client WHERE id = 1",
       "first media agent",
       {"other | first media agent"}},
      {"a spare group moved to a library its user holds no right on: refused, nothing of it changed",
       "UPDATE MMSpareGroup SET LibraryId = 3 WHERE SpareGroupId = 50",
       {"onMsgSpareMediaGroupControl", "4108=i:1", "4109=i:50", "4119=s:renamed-by-2", "4001=i:17"},
       2,
       1,
       "SELECT SpareGroupName || '/' || LibraryId FROM MMSpareGroup WHERE SpareGroupId = 50",
       "Default Scratch pool/3",
       {}},
      {"a medium moved to a library its user holds no right on: refused, nothing of it changed",
       "UPDATE MMMedia SET LibraryId = 3, SpareGroupId = 3 WHERE MediaId = 1",
       {"onMsgMediaControl", "4108=i:1", "4114=i:1", "8158=s:changed-by-2", "4001=i:15"},
       2,
       1,
       "SELECT IFNULL(Descript, '') || '/' || LibraryId FROM MMMedia WHERE MediaId = 1",
       "Weekly full backups/3",
       {}},
  };
}

class TwoWriterRows : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mm-two-writers-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    db_ = mm::test::host::makeDemoDatabase(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each audit record's parameters as Row::records shows them.
  std::vector<std::string> changeRecords() const {
    return column(db_ + ".platform",
                  "SELECT group_concat(arguments, ' | ') FROM ("
                  "  SELECT a.id AS id, (SELECT group_concat(json_extract(x.value, '$.value'), ',')"
                  "                      FROM json_each(p.value, '$.arguments') x) AS arguments"
                  "  FROM AuditTrail a, json_each(a.params) p ORDER BY a.id, p.key)"
                  " GROUP BY id ORDER BY id");
  }

  fs::path dir_;
  std::string db_;
};

TEST_P(TwoWriterRows, TheRequestDecidesOnWhatTheOtherWriterCommitted) {
  const Row& row = GetParam();
  std::vector<std::string> args = {"bin", "--db", db_, "--user", std::to_string(row.user)};
  args.insert(args.end(), row.request.begin(), row.request.end());
  OtherWriter other(db_, row.change);
  const int status = mmhost(args);
  other.requestEnded();
  ASSERT_EQ(other.error(), "");
  EXPECT_TRUE(other.requestWaited()) << "the request never waited for the other writer's lock";
  EXPECT_EQ(status, row.status);
  EXPECT_EQ(column(db_, row.finalQuery), std::vector<std::string>{row.finalValue});
  EXPECT_EQ(changeRecords(), row.records);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoWriterRows, ::testing::ValuesIn(rows()));

}  // namespace
