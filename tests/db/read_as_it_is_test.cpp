// A database the process may not write, opened by a process that only reads
// (a child that takes an unprivileged user, support/UnwritableFiles.h): what
// is committed there is read, the log's last commits included, in the way
// its files and writers allow (ReadAsItIs.h), and nothing is left beside
// it: no -wal or -shm of the reader's, which would keep its owner from
// writing it (or make the copy unreadable where the reader may not write
// the folder); its private copy is removed at the close.  A file someone
// may write is never read as unchanging.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbResult.h"
#include "platform/db/ReadAsItIs.h"
#include "platform/db/SqlExec.h"
#include "support/CaseNames.h"
#include "support/OwnerProcess.h"
#include "support/TestDb.h"
#include "support/UnwritableFiles.h"

namespace {

using namespace mm::db;
namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file of FOLDER with its size and a hash of its bytes.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string bytes = bytesOf(entry.path());
    files[entry.path().filename().string()] =
        std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// A folder of the test's own, removed with what it holds.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "mm-as-it-is-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    ::chmod(path.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// A connection of another program to FILE (the owner's), closed at the end.
struct OwnerConnection {
  explicit OwnerConnection(const std::string& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  ~OwnerConnection() { sqlite3_close_v2(db); }
  void run(const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
  }
  sqlite3* db = nullptr;
};

// How the owner last wrote the main file.
enum class Writer {
  Gone,           // its connection closed: no log beside the file
  CopiedWithLog,  // the files were copied while its change stood in the log: a -wal, no -shm
  Live,           // its connection stays open with its change in the log: a -wal and a -shm of its own
};

struct Case {
  const char* name;
  Writer writer;
  mm::test::Unwritable what;  // what the reader may not write
  AsItIs way;                 // how the reader reads the main file
};
MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  using mm::test::Unwritable;
  return {
      {"a copy with its log, read-only files in a folder the reader may write", Writer::CopiedWithLog,
       Unwritable::Files, AsItIs::Copied},
      {"a copy with its log in a folder the reader may not write", Writer::CopiedWithLog, Unwritable::Folder,
       AsItIs::Copied},
      {"a copy with its log, files and folder without a write bit", Writer::CopiedWithLog, Unwritable::Both,
       AsItIs::Copied},
      {"a copy without a log, files and folder without a write bit", Writer::Gone, Unwritable::Both,
       AsItIs::Unchanging},
      {"read-only files in a folder the reader may write", Writer::Gone, Unwritable::Files, AsItIs::Copied},
      {"another account's database, its writer gone", Writer::Gone, Unwritable::Account, AsItIs::Copied},
      {"another account's database, its writer live", Writer::Live, Unwritable::Account, AsItIs::Shared},
  };
}

class ReadAsItIs : public testing::TestWithParam<Case> {};

TEST_P(ReadAsItIs, ReadsWhatIsCommittedAndLeavesTheFolderAsItWas) {
  const Case& c = GetParam();
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string db = (folder.path / "mm.db").string();
  {
    mm::test::TestDb made;
    made.exec("INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
    closeDatabase();
    OwnerConnection writer(made.path());
    if (c.writer == Writer::CopiedWithLog) {
      writer.run("PRAGMA wal_autocheckpoint = 0; UPDATE SecUsers SET UserName = 'in the log' WHERE UserId = 2");
      fs::copy_file(made.path() + "-wal", db + "-wal");
    }
    fs::copy_file(made.path(), db);
    fs::copy_file(made.path() + ".platform", db + ".platform");
  }
  std::unique_ptr<mm::test::OwnerProcess> live;
  if (c.writer == Writer::Live) {
    live = std::make_unique<mm::test::OwnerProcess>(
        db, "PRAGMA wal_autocheckpoint = 0; UPDATE SecUsers SET UserName = 'in the log' WHERE UserId = 2");
    ASSERT_TRUE(live->ran());
  }
  std::vector<std::string> files = {db, db + ".platform"};
  if (fs::exists(db + "-wal")) files.push_back(db + "-wal");
  if (c.what == mm::test::Unwritable::Account) {
    for (const auto& entry : fs::directory_iterator(folder.path)) ::chmod(entry.path().c_str(), 0644);
    ::chmod(folder.path.c_str(), 0755);
  }
  const std::string expected = c.writer == Writer::Gone ? "operator" : "in the log";
  const std::map<std::string, std::string> before = listing(folder.path);

  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      files, {},
      [&](std::string& told) {
        if (openDatabase(db, &told, RequestAccess::Reads) != kOk) return 1;
        int failed = 0;
        fs::path copy;
        if (const std::shared_ptr<const FileReadAsItIs> file = fileReadAsItIs(db, 0, &told); file != nullptr) {
          failed |= file->way == c.way ? 0 : 2;
          told += std::string("read ") + asItIsName(file->way);
          if (file->copy) copy = fs::path(file->copy->path()).parent_path();
        }
        const SqlResult read = execSql(DbFile::Main, "SELECT UserName FROM SecUsers WHERE UserId = 2");
        if (read.code != kOk || read.rows.size() != 1 || asText(read.rows[0][0]) != expected) {
          told += "; read: " + (read.rows.empty() ? read.error : asText(read.rows[0][0]));
          failed |= 4;
        }
        closeDatabase();
        if (!copy.empty() && fs::exists(copy)) failed |= 8;
        return failed;
      },
      c.what);
  if (child.notMade) GTEST_SKIP() << child.told;
  EXPECT_EQ(child.status, 0) << "1: the open, 2: its way, 4: the read, 8: the copy left; " << child.told;
  // Nothing made beside the files or written into them.
  EXPECT_EQ(listing(folder.path), before);
  live.reset();

  // The owner's next write is served, on what the log held.
  std::string error;
  ASSERT_EQ(openDatabase(db, &error), kOk) << error;
  EXPECT_EQ(execSql(DbFile::Main, "UPDATE SecUsers SET UserName = 'written' WHERE UserId = 2 AND UserName = ?1",
                    {expected})
                .changes,
            1);
  closeDatabase();
}

INSTANTIATE_TEST_SUITE_P(Files, ReadAsItIs, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
