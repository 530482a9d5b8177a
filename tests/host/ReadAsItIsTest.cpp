// The demo database read by a reading request of a process that may not
// write it (a child that takes an unprivileged user, support/UnwritableFiles.h),
// through mmhost's entry:
//   - a copy taken with its -wal and no -shm while its writer held a change
//     in the log, in a folder the reader may write or not: the change is
//     read, nothing is left beside the files, and the owner's next writing
//     request is served;
//   - a live database of another account (files 0644 in a folder 0755) whose
//     owner rewrites its pages during the read (VACUUM), with its connection
//     open or not: the list is read as it was committed, never cut short;
//   - a copy no account may write whose answers need outside calls (the host
//     interfaces, binary and XML, and the media prediction): each call is
//     made and answered, its record logged where its row cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/OwnerProcess.h"
#include "support/UnwritableFiles.h"
#include "DatabaseFiles.h"
#include "DemoDatabase.h"

namespace {

using mm::test::host::EntryRun;
using mm::test::host::execute;
using mm::test::host::readFile;
using mm::test::host::runEntry;

namespace fs = std::filesystem;

// A folder of the test's own, removed with what it holds.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "mm-read-as-it-is-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    ::chmod(path.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// Every file of FOLDER with its size and a hash of its bytes.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string bytes = readFile(e.path());
    files[e.path().filename().string()] =
        std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// The media agents' names that the media agent list printed.
std::vector<std::string> mediaAgents(const std::string& output) {
  static const std::regex name(R"re(\n  2048 \[\d+ bytes\] i32 \d+, text "([^"]*)")re");
  std::vector<std::string> names;
  for (std::sregex_iterator i(output.begin(), output.end(), name), end; i != end; ++i) names.push_back((*i)[1]);
  return names;
}

const std::vector<std::string> kMediaAgentList = {"bin", "--user", "1", "--lookup", "onMsgGetMediaAgents",
                                                  "0", "0", "0"};

EntryRun onDatabase(const std::string& db, std::vector<std::string> args) {
  args.insert(args.begin() + 1, {"--db", db});
  return runEntry(args);
}

// A copy of the demo database taken with its -wal, in which its writer
// held the media agents renamed, and no -shm.
class LogCopy : public testing::TestWithParam<mm::test::Unwritable> {};

TEST_P(LogCopy, IsReadThroughItsLogAndLeftAsItWas) {
  const Folder demo_;
  const std::string db_ = mm::test::host::makeDemoDatabase(demo_.path);
  Folder copy;
  const std::string db = (copy.path / "mm.db").string();
  {
    const mm::test::OwnerProcess writer(db_,
                                        "PRAGMA wal_autocheckpoint = 0; UPDATE APP_Client SET name = name || '-inlog'");
    ASSERT_TRUE(writer.ran());
    for (const char* file : {"mm.db", "mm.db-wal", "mm.db.platform"}) fs::copy_file(demo_.path / file, copy.path / file);
  }
  const std::map<std::string, std::string> before = listing(copy.path);
  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      {db, db + "-wal", db + ".platform"}, {},
      [&](std::string& told) {
        const mm::log::Capture quiet;
        const EntryRun read = onDatabase(db, kMediaAgentList);
        told = read.output;
        return read.status;
      },
      GetParam());
  if (child.notMade) GTEST_SKIP() << child.told;
  EXPECT_EQ(child.status, 0) << child.told;
  EXPECT_EQ(mediaAgents(child.told), (std::vector<std::string>{"ma1-inlog", "ma2-inlog"})) << child.told;
  EXPECT_EQ(listing(copy.path), before);

  // The owner's next writing request is served.
  ::chmod(copy.path.c_str(), 0755);
  const mm::log::Capture quiet;
  const EntryRun write = onDatabase(db, {"bin", "--user", "2", "onMsgLibraryControl", "4108=i:1",
                                         "8154=s:Robot in the north vault", "4001=i:15"});
  EXPECT_EQ(write.status, 0) << write.output;
}

INSTANTIATE_TEST_SUITE_P(Folders, LogCopy, testing::Values(mm::test::Unwritable::Files, mm::test::Unwritable::Folder),
                         [](const testing::TestParamInfo<mm::test::Unwritable>& info) {
                           return info.param == mm::test::Unwritable::Files ? "ReadOnlyFiles" : "ReadOnlyFolder";
                         });

// The owner's rewrite of the live database, made during the reader's
// request, and copied from its log into the file as its last connection's
// close would.
constexpr const char* kRewrite =
    "DELETE FROM MMConfigs; DELETE FROM APP_ClientProp; UPDATE APP_Client SET name = name || '-renamed'; VACUUM; "
    "PRAGMA wal_checkpoint(TRUNCATE)";

struct Live {
  const char* name;
  const char* first;  // what the owner's connection runs before the read
};
MM_PRINTS_CASE_NAME(Live)

class LiveDatabase : public testing::TestWithParam<Live> {};

TEST_P(LiveDatabase, RewrittenDuringTheReadIsReadAsCommitted) {
  const Folder demo_;
  const std::string db_ = mm::test::host::makeDemoDatabase(demo_.path);
  const mm::test::OwnerProcess owner(db_, GetParam().first);
  ASSERT_TRUE(owner.ran());
  for (const auto& e : fs::directory_iterator(demo_.path)) ::chmod(e.path().c_str(), 0644);
  ::chmod(demo_.path.c_str(), 0755);

  // At the request's third statement on the main file, once its read
  // began, the owner rewrites the file.
  struct RewriteAt {
    const mm::test::OwnerProcess* owner;
    int statements = 0;
    bool rewritten = false;
  } at{&owner};
  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      {db_, db_ + ".platform"}, {},
      [&](std::string& told) {
        const mm::log::Capture quiet;
        mm::db::fault::setStatementHook(
            [](void* context) {
              auto* at = static_cast<RewriteAt*>(context);
              if (++at->statements == 3) at->rewritten = at->owner->run(kRewrite);
            },
            &at);
        const EntryRun read = onDatabase(db_, kMediaAgentList);
        mm::db::fault::setStatementHook(nullptr, nullptr);
        told = read.output;
        return at.rewritten ? read.status : 99;
      },
      mm::test::Unwritable::Account);
  if (child.notMade) GTEST_SKIP() << child.told;
  // Read as committed before the rewrite, or after it where the request's
  // read began later: whole either way, never a list cut short or mixed.
  EXPECT_EQ(child.status, 0) << "99: not rewritten during the read; " << child.told;
  const std::vector<std::string> read = mediaAgents(child.told);
  EXPECT_TRUE(read == (std::vector<std::string>{"ma1", "ma2"}) ||
              read == (std::vector<std::string>{"ma1-renamed", "ma2-renamed"}))
      << child.told;
  EXPECT_EQ(mm::test::host::column(db_, "SELECT name FROM APP_Client WHERE id = 1"),
            std::vector<std::string>{"ma1-renamed"});
}

INSTANTIATE_TEST_SUITE_P(Owners, LiveDatabase,
                         testing::Values(Live{"its owner's connection open", "SELECT count(*) FROM sqlite_master"},
                                         Live{"its owner's connection not yet reading", ""}),
                         mm::test::CaseName());

// A copy no account may write (files 0444 in a folder 0555) whose answers
// need outside calls: each is made and answered, its record logged where
// its row cannot be written, and nothing is written into the files.
TEST(CallsOnACopy, AreMadeAndAnsweredTheirRecordsLogged) {
  const Folder demo_;
  const std::string db_ = mm::test::host::makeDemoDatabase(demo_.path);
  execute(db_ + ".platform",
          "INSERT OR REPLACE INTO PlatformAnswers (family, operation, target, code, output) VALUES "
          "('RemoteService', 'GetRemoteIPs', '', 0, '10.1.2.3'), "
          "('RemoteService', 'apiRawMediaPredictionV5_9', '', 0, '')");
  const std::string xml = (demo_.path / "interfaces.xml").string();
  {
    std::ofstream out(xml);
    out << R"(<EVGui_GetHostInterfacesReq><client clientId="2"/></EVGui_GetHostInterfacesReq>)";
  }
  const std::map<std::string, std::string> before = listing(demo_.path);
  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      {db_, db_ + ".platform"}, {},
      [&](std::string& told) {
        const mm::log::Capture log;
        const EntryRun binary = onDatabase(db_, {"bin", "--user", "1", "--lookup", "onMsgGetHostInterfaces", "0", "2"});
        const EntryRun request = onDatabase(db_, {"xml", "--user", "1", "0x0dba1686", xml});
        const EntryRun prediction = onDatabase(db_, {"bin", "--user", "1", "onMsgMediaPrediction", "2052=i:1"});
        told = binary.output + request.output + prediction.output;
        int failed = (binary.status | request.status | prediction.status) != 0 ? 1 : 0;
        if (binary.output.find(R"(8333 [12 bytes] i32 2, text "10.1.2.3")") == std::string::npos) failed |= 2;
        if (request.output.find(R"(<interfaces val="10.1.2.3"/>)") == std::string::npos) failed |= 4;
        if (!log.contains("Raw Media Prediction was done successfully.")) failed |= 8;
        if (log.count(mm::log::Level::Debug, "call not recorded in PlatformRequests (" + db_ +
                                                 ".platform cannot be written by this process), its record: "
                                                 "RemoteService") != 3)
          failed |= 16;
        return failed;
      },
      mm::test::Unwritable::Both);
  if (child.notMade) GTEST_SKIP() << child.told;
  EXPECT_EQ(child.status, 0) << "1: an exit status, 2: the binary answer, 4: the XML answer, 8: the prediction, "
                                "16: the records logged; "
                             << child.told;
  EXPECT_EQ(listing(demo_.path), before);
}

}  // namespace
