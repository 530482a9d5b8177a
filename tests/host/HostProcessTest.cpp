// mmhost as a process: init, XML requests through the dispatcher and to a
// direct handler, binary requests, and the exit status of each outcome.
// mmhost_testcalls is mmhost with handlers of the tests registered
// (tests/host/program/).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/effects/ChildProcess.h"
#include "support/AreaSources.h"
#include "DatabaseFiles.h"

namespace {

using mm::test::host::column;
using mm::test::host::execute;
using mm::test::host::readFile;

namespace fs = std::filesystem;

const std::string kHost = std::string(MM_BINARY_DIR) + "/host/mmhost";
const std::string kTestHost = std::string(MM_BINARY_DIR) + "/tests/mmhost_testcalls";

// SecUsers with every column of ours, user 2 among its rows, whose name
// column is computed by a call the host refuses (its host_setting takes one
// argument): the open finds the table whole, a read of a name fails.
const std::string kUnreadableNames =
    "DROP TABLE SecUsers; CREATE TABLE SecUsers (UserId INTEGER PRIMARY KEY, "
    "UserName TEXT GENERATED ALWAYS AS (host_setting(UserId, 'name')) VIRTUAL, Enabled INTEGER NOT NULL DEFAULT 1); "
    "INSERT INTO SecUsers (UserId) VALUES (2)";

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

Outcome runHost(const std::string& program, std::vector<std::string> args, const std::string& input = "") {
  mm::effects::ChildSpec spec;
  spec.argv = {program};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.input = input;
  spec.timeout = std::chrono::seconds(60);
  const mm::effects::ChildResult r = mm::effects::runChild(spec);
  EXPECT_TRUE(r.started) << program;
  EXPECT_TRUE(r.exited) << program << " ended by signal " << r.signal << "\n" << r.output;
  return {r.exited ? r.exitCode : -1, r.output};
}

bool has(const Outcome& r, const std::string& text) { return r.output.find(text) != std::string::npos; }




class HostProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mmhost-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    db_ = (dir_ / "mm.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void init(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"init", "--db", db_};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome r = runHost(kHost, args);
    ASSERT_EQ(r.status, 0) << r.output;
  }

  // Every file of the folder and its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) files[e.path().filename()] = readFile(e.path());
    return files;
  }

  std::vector<std::string> request(const std::string& extra) const {
    return {"--db", db_, "--user", "2", extra};
  }

  fs::path dir_;
  std::string db_;
};

TEST_F(HostProcess, InitCreatesBothFilesAndStoresSettings) {
  init({"--admin-user", "1", "--run-commands", "0", "--key-file", (dir_ / "k.key").string()});
  ASSERT_TRUE(fs::exists(db_ + ".platform"));
  EXPECT_EQ(column(db_ + ".platform", "SELECT name || '=' || value FROM HostSettings ORDER BY name"),
            (std::vector<std::string>{"AdminUserId=1", "EffectsRunCommands=0",
                                      "EncryptionKeyFile=" + (dir_ / "k.key").string()}));
  EXPECT_EQ(column(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'SecUsers'"),
            (std::vector<std::string>{"1"}));

  // A second init keeps the database and its rows, and updates a setting.
  execute(db_, "INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  const Outcome again = runHost(kHost, {"init", "--db", db_, "--admin-user", "3"});
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_TRUE(has(again, "already holds the schema")) << again.output;
  EXPECT_EQ(column(db_, "SELECT UserName FROM SecUsers"), (std::vector<std::string>{"operator"}));
  EXPECT_EQ(column(db_ + ".platform", "SELECT value FROM HostSettings WHERE name = 'AdminUserId'"),
            (std::vector<std::string>{"3"}));
  // Without settings too, the files it found are all that is left.
  EXPECT_EQ(runHost(kHost, {"init", "--db", db_}).status, 0);
  std::vector<std::string> files;
  for (const auto& [name, bytes] : snapshot()) files.push_back(name);
  EXPECT_EQ(files, (std::vector<std::string>{"mm.db", "mm.db.platform"}));
}

TEST_F(HostProcess, InitTakesAnEmptyFile) {
  std::ofstream(db_).close();
  init();
  EXPECT_EQ(column(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'Registry'"),
            (std::vector<std::string>{"1"}));
}

TEST_F(HostProcess, InitRefusesFilesThatAreNotOurs) {
  struct Case {
    const char* what;
    std::string main, platform;  // contents written first; "" writes nothing
  } cases[] = {
      {"a text file", "not a database\n", ""},
      {"a text platform file", "", "notes\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    if (!c.main.empty()) std::ofstream(db_) << c.main;
    if (!c.platform.empty()) std::ofstream(db_ + ".platform") << c.platform;
    const auto before = snapshot();
    const Outcome r = runHost(kHost, {"init", "--db", db_});
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.output;
    EXPECT_TRUE(has(r, "refusing")) << r.output;
    EXPECT_EQ(snapshot(), before) << c.what;
  }

  // Another program's database, and half of ours.
  fs::remove_all(dir_);
  fs::create_directory(dir_);
  execute(db_, "CREATE TABLE Customers (id INTEGER)");
  Outcome r = runHost(kHost, {"init", "--db", db_});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(column(db_, "SELECT count(*) FROM sqlite_master"), (std::vector<std::string>{"1"}));

  fs::remove_all(dir_);
  fs::create_directory(dir_);
  init();
  fs::remove(db_ + ".platform");
  r = runHost(kHost, {"init", "--db", db_});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_FALSE(fs::exists(db_ + ".platform"));
}

TEST_F(HostProcess, XmlRefusedAndUnknownCodesEchoTheRequestAndFail) {
  init();
  const std::string request = "<EVGui_SIDBStoreControlReq f1=\"1\"/>";
  const std::string file = (dir_ / "req.xml").string();
  std::ofstream(file) << request;

  Outcome refused = runHost(kHost, {"xml", "--db", db_, "--user", "1", "0x0d0003f5", file});
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_TRUE(has(refused, request)) << refused.output;
  EXPECT_TRUE(has(refused, "Unsupported XML request [SIDBStoreControlReq], please use ParallelDedupConfigReq"))
      << refused.output;
  EXPECT_TRUE(has(refused, "0x0d0003f5 is not handled")) << refused.output;

  Outcome unknown = runHost(kHost, {"xml", "--db", db_, "--user", "1", "0x0d7fffff", "-"}, request);
  EXPECT_EQ(unknown.status, 1) << unknown.output;
  EXPECT_TRUE(has(unknown, request)) << unknown.output;
  EXPECT_TRUE(has(unknown, "0x0d7fffff is not handled")) << unknown.output;
}

// A request carried out as a binary request keeps its text and answers on
// the connection: handled, and failed only when that answer is a failure.
TEST_F(HostProcess, XmlBridgedRequestsAnswerWithTheirBinaryReplies) {
  init({"--admin-user", "1"});
  const std::string create =
      "<KVGui_SetCatalogProfileReq f1=\"OPERATION_CREATE_FILESYSTEM_PROFILE\" f2=\"host profile\"/>";
  Outcome done = runHost(kHost, {"xml", "--db", db_, "--user", "1", "0x01000bc8", "-"}, create);
  EXPECT_EQ(done.status, 0) << done.output;
  EXPECT_TRUE(has(done, create)) << done.output;
  EXPECT_TRUE(has(done, "binary replies on the request's connection")) << done.output;

  Outcome taken = runHost(kHost, {"xml", "--db", db_, "--user", "1", "0x01000bc8", "-"}, create);
  EXPECT_EQ(taken.status, 1) << taken.output;
  EXPECT_TRUE(has(taken, "answered with a refusal or failure")) << taken.output;
}

TEST_F(HostProcess, XmlCommandLineErrorsExitTwo) {
  init();
  const auto before = snapshot();
  const std::vector<std::vector<std::string>> cases = {
      {"xml", "--db", db_, "--user", "1", "0xZZ"},
      {"xml", "--db", db_, "--user", "1", "0x100000000"},
      {"xml", "--db", db_, "--user", "1", "noSuchHandler"},
      {"xml", "--db", db_, "--user", "1", "test::echoElements"},  // a binary handler
      {"xml", "--db", db_, "--user", "1", "0x1", (dir_ / "missing.xml").string()},
      {"xml", "--db", db_, "--user", "1", "0x1", dir_.string()},  // a folder
  };
  for (const auto& args : cases) {
    const Outcome r = runHost(kTestHost, args, "<x/>");
    EXPECT_EQ(r.status, 2) << args[5] << "\n" << r.output;
    if (args.size() > 6) {
      EXPECT_TRUE(has(r, "is not a readable file")) << r.output;
    }
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(HostProcess, XmlDirectHandlerOutcomes) {
  init();
  execute(db_, "INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  struct Case {
    const char* request;
    int status;
    const char* shown;
  } cases[] = {
      {"<ask/>", 0, "<EVGui_IdName id=\"2\" name=\"operator\"/>"},
      {"<fail/>", 1, "failed: error 5: refused by the test"},
      {"<keep/>", 1, "left the request text unchanged"},
      {"<empty/>", 1, "left no response"},
  };
  for (const Case& c : cases) {
    const Outcome r = runHost(kTestHost, {"xml", "--db", db_, "--user", "2", "test::answerXml"}, c.request);
    EXPECT_EQ(r.status, c.status) << c.request << "\n" << r.output;
    EXPECT_TRUE(has(r, c.shown)) << c.request << "\n" << r.output;
  }
  const Outcome seq = runHost(kTestHost, {"xml", "--db", db_, "--user", "2", "--sequence", "42", "test::answerXmlWithSequence"},
                      "<ask/>");
  EXPECT_EQ(seq.status, 0) << seq.output;
  EXPECT_TRUE(has(seq, "id=\"42\"")) << seq.output;
}

// A handler whose registration says its success leaves the request text as
// it came: an unchanged text is a request served (exit 0), its failures
// still exit 1; the same handler registered plainly exits 1 for the text
// left unchanged.
TEST_F(HostProcess, XmlHandlerRegisteredAsKeepingItsText) {
  init();
  struct Case {
    const char* handler;
    const char* request;
    int status;
    const char* shown;
  } cases[] = {
      {"test::answerXmlKeepingText", "<keep/>", 0, "<keep/>"},
      {"test::answerXmlKeepingText", "<refuse/>", 1, "answered with a refusal or failure"},
      {"test::answerXmlKeepingText", "<fail/>", 1, "failed: error 5: refused by the test"},
      {"test::answerXmlKeepingText", "<empty/>", 1, "left no response"},
      {"test::answerXml", "<keep/>", 1, "left the request text unchanged"},
      {"test::answerXml", "<refuse/>", 1, "left the request text unchanged"},
  };
  for (const Case& c : cases) {
    const Outcome r = runHost(kTestHost, {"xml", "--db", db_, "--user", "2", c.handler}, c.request);
    EXPECT_EQ(r.status, c.status) << c.handler << " " << c.request << "\n" << r.output;
    EXPECT_TRUE(has(r, c.shown)) << c.handler << " " << c.request << "\n" << r.output;
  }
}

// The two pruning requests of the demo, served on the demo database by the
// administrator, leave their text as it came and exit 0: the store is put
// under maintenance for validation and pruning (reason 9) with its record,
// the pruning request handed to the media manager.  A user without the
// storage right is refused: exit 1, the store untouched.
TEST_F(HostProcess, PruningRequestsServedLeavingTheTextExitZero) {
  init({"--admin-user", "1", "--run-commands", "0"});
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(MM_SOURCE_DIR) / "scripts" / "demo"))
    if (e.path().extension() == ".sql") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    const bool platform = name.size() > 13 && name.rfind(".platform.sql") == name.size() - 13;
    execute(platform ? db_ + ".platform" : db_, readFile(f));
  }
  const fs::path requests = fs::path(MM_SOURCE_DIR) / "scripts" / "demo" / "requests";
  const std::string validate = (requests / "dedup-maintenance-pruning-validate.xml").string();
  const std::string initiate = (requests / "dedup-maintenance-pruning-initiate.xml").string();
  const std::string maintenance = "SELECT UnderMaintenance || '/' || MaintenanceReason FROM IdxSIDBStoreState"
                                  " WHERE SIDBStoreId = 690";

  const Outcome refused =
      runHost(kHost, {"xml", "--db", db_, "--user", "3", "onMsgValidateAndPruneAgedData", validate});
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_TRUE(column(db_, maintenance).empty() || column(db_, maintenance) == std::vector<std::string>{"0/0"});

  const Outcome validated =
      runHost(kHost, {"xml", "--db", db_, "--user", "1", "onMsgValidateAndPruneAgedData", validate});
  EXPECT_EQ(validated.status, 0) << validated.output;
  EXPECT_TRUE(has(validated, readFile(validate))) << validated.output;
  EXPECT_EQ(column(db_, maintenance), std::vector<std::string>{"1/9"});
  EXPECT_EQ(column(db_ + ".platform", "SELECT count(*) FROM AuditTrail WHERE operationId = 1409286588"),
            std::vector<std::string>{"1"});

  const Outcome initiated = runHost(kHost, {"xml", "--db", db_, "--user", "1", "onMsgInitiatePruningReq", initiate});
  EXPECT_EQ(initiated.status, 0) << initiated.output;
  EXPECT_EQ(column(db_ + ".platform", "SELECT count(*) FROM PlatformRequests WHERE operation LIKE '%Pruning%'"),
            std::vector<std::string>{"1"});
}

// The requesting user's name from the rights tables: a user they do not
// know runs without a name; a name that cannot be read runs nothing.
TEST_F(HostProcess, TheUsersNameUnknownOrUnreadable) {
  init();
  execute(db_, "INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  const Outcome known = runHost(kTestHost, {"xml", "--db", db_, "--user", "2", "test::answerXml"}, "<ask/>");
  EXPECT_EQ(known.status, 0) << known.output;
  EXPECT_TRUE(has(known, "<EVGui_IdName id=\"2\" name=\"operator\"/>")) << known.output;
  const Outcome unknown = runHost(kTestHost, {"xml", "--db", db_, "--user", "5", "test::answerXml"}, "<ask/>");
  EXPECT_EQ(unknown.status, 0) << unknown.output;
  EXPECT_TRUE(has(unknown, "<EVGui_IdName id=\"5\"")) << unknown.output;
  EXPECT_FALSE(has(unknown, "name=\"operator\"")) << unknown.output;
  // Its name column one the host cannot compute: the read fails.
  execute(db_, kUnreadableNames);
  const Outcome unreadable = runHost(kTestHost, {"xml", "--db", db_, "--user", "2", "test::answerXml"}, "<ask/>");
  EXPECT_NE(unreadable.status, 0) << unreadable.output;
  EXPECT_TRUE(has(unreadable, "the name of user [2] could not be read")) << unreadable.output;
  EXPECT_FALSE(has(unreadable, "EVGui_IdName")) << unreadable.output;
}

TEST_F(HostProcess, MalformedElementListExitsTwoAndWritesNothing) {
  init();
  const auto before = snapshot();
  const std::vector<std::vector<std::string>> lists = {
      {"4001=i:5", "4108=i:twelve"},
      {"4001=i:5", "8221"},
      {"4001=q:5"},
      {"4001=i:99999999999"},
      {"-1=i:5"},  // element types are unsigned
  };
  for (const auto& items : lists) {
    std::vector<std::string> args = {"bin", "--db", db_, "--user", "2", "test::echoElements"};
    args.insert(args.end(), items.begin(), items.end());
    const Outcome r = runHost(kTestHost, args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_TRUE(has(r, "element ")) << r.output;
  }
  const std::vector<std::vector<std::string>> others = {
      {"bin", "--db", db_, "--user", "2", "noSuchHandler"},
      {"bin", "--db", db_, "--user", "2", "test::answerXml"},
      {"bin", "--db", db_, "--user", "2", "--job-context", "5", "test::echoElements"},
      {"bin", "--db", db_, "--user", "2", "--lookup", "test::replyLookup", "1", "x"},
  };
  for (const auto& args : others) {
    const Outcome r = runHost(kTestHost, args);
    EXPECT_EQ(r.status, 2) << args[5] << "\n" << r.output;
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(HostProcess, BinPrintsTheDecodedReplyOfARegisteredHandler) {
  init();
  const Outcome r = runHost(kTestHost, {"bin", "--db", db_, "--user", "2", "--type", "58", "--sequence", "9",
                                "test::echoElements", "4001=i:5", "4108=i:12", "8221=s:BARCODE 1"});
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* line : {"reply 1 of 1: type 7001, sequence 9, 5 elements", "  1 [4 bytes] i32 58",
                           "[4 bytes] i32 2\n", "4001", "[4 bytes] i32 5", "[4 bytes] i32 12",
                           "[10 bytes] text \"BARCODE 1\"", "test::echoElements returned 1"})
    EXPECT_TRUE(has(r, line)) << line << "\n" << r.output;
  EXPECT_EQ(column(db_, "SELECT Value FROM Registry WHERE Section = 'Test'"), (std::vector<std::string>{"3"}));
}

// A record that a commit left pending in the main file (its process ended
// before the move) reaches the platform file when mmhost next starts.
TEST_F(HostProcess, StartMovesTheRecordsACommitLeftPending) {
  init();
  execute(db_,
          "INSERT INTO PendingPlatformRecords (tag, what, statement, params) VALUES ('test', 'event', "
          "'INSERT INTO Events (eventTime, severity, messageId, message, arguments, value64, value32, sequenceNumber, "
          "driveId, mediaAgentId) VALUES (1, ''info'', 5, ''left pending'', ''[]'', 0, 0, 0, 0, 0)', X'')");
  const Outcome r = runHost(kTestHost, {"bin", "--db", db_, "--user", "2", "test::echoElements", "4001=i:5"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(column(db_ + ".platform", "SELECT message FROM Events"), (std::vector<std::string>{"left pending"}));
  EXPECT_EQ(column(db_, "SELECT count(*) FROM PendingPlatformRecords"), (std::vector<std::string>{"0"}));
}

TEST_F(HostProcess, BinJobContextAndLookupWords) {
  init();
  execute(db_, "INSERT INTO SecUsers (UserId, UserName) VALUES (2, 'operator')");
  const Outcome job = runHost(kTestHost, {"bin", "--db", db_, "--user", "2", "--job-context", "0x123456789",
                                  "test::replyJobContext"});
  EXPECT_EQ(job.status, 0) << job.output;
  EXPECT_TRUE(has(job, "[8 bytes] i64 4886718345")) << job.output;
  EXPECT_TRUE(has(job, "test::replyJobContext returned 1")) << job.output;

  const Outcome lookup = runHost(kTestHost, {"bin", "--db", db_, "--user", "2", "--lookup", "--properties",
                                     "test::replyLookup", "7", "8", "9"});
  EXPECT_EQ(lookup.status, 0) << lookup.output;
  for (const char* line : {"  4 [4 bytes] i32 7", "  5 [4 bytes] i32 8", "  6 [4 bytes] i32 9",
                           "  7 [4 bytes] i32 0", "  8 [4 bytes] i32 1", "text \"operator\""})
    EXPECT_TRUE(has(lookup, line)) << line << "\n" << lookup.output;
}

TEST_F(HostProcess, LibraryHandlerRegisteredInItsArea) {
  init();
  const Outcome r = runHost(kHost, {"bin", "--db", db_, "--user", "1", "onMsgGetServerPrinters"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(has(r, "onMsgGetServerPrinters is deprecated")) << r.output;
  EXPECT_TRUE(has(r, "no reply was sent")) << r.output;
  EXPECT_TRUE(has(r, "EvMediaMgr::onMsgGetServerPrinters returned 0")) << r.output;
}

// A handler that throws fails its request, leaves no row and no half
// reply: the frame answers the generic failure, and mmhost says so with
// exit status 1.
TEST_F(HostProcess, HandlerThatThrowsFailsTheRequestAndLeavesNoRow) {
  init();
  const Outcome bin = runHost(kTestHost, {"bin", "--db", db_, "--user", "2", "test::writeThenThrow"});
  EXPECT_EQ(bin.status, 1) << bin.output;
  for (const char* line : {"test::writeThenThrow ended by an exception: test: the handler gave up",
                           "reply 1 of 1: type 0", "text \"Request failed.\"",
                           "test::writeThenThrow failed: the handler ended by an exception"})
    EXPECT_TRUE(has(bin, line)) << line << "\n" << bin.output;

  const Outcome xml = runHost(kTestHost, {"xml", "--db", db_, "--user", "2", "0x0d7ffff1", "-"}, "<x/>");
  EXPECT_EQ(xml.status, 1) << xml.output;
  EXPECT_TRUE(has(xml, "failed: error 157: Request failed.")) << xml.output;
  EXPECT_EQ(column(db_, "SELECT count(*) FROM Registry WHERE Section = 'Test'"), (std::vector<std::string>{"0"}));
}

// A binary request answered with a refusal or failure, or whose handler
// returns a success flag of false, exits 1; one answered with success 0.
TEST_F(HostProcess, RefusedOrFailedBinaryRequestExitsOne) {
  init({"--admin-user", "1"});
  execute(db_,
          "INSERT INTO SecUsers (UserId, UserName) VALUES (1, 'admin'), (3, 'viewer');"
          "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, LibraryBroken)"
          " VALUES (1, 'TapeLib1', 'TapeLib1', 1, 1);");
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"library control refused", {"--user", "3", "onMsgLibraryControl", "4108=i:1", "4001=i:86"}, 1},
      {"library control done", {"--user", "1", "onMsgLibraryControl", "4108=i:1", "4001=i:86"}, 0},
      {"unknown library operation", {"--user", "1", "onMsgLibraryControl", "4108=i:1", "4001=i:123"}, 1},
      {"library control export through media movement without media: no answer, result 0",
       {"--user", "1", "onMsgLibraryControl", "4108=i:1", "8081=i:1", "4001=i:122"}, 1},
      {"parameters set refused by the storage guard",
       {"--user", "3", "onMsgSetMediaMgrParameters",
        "7125=x:ffffffff0a000000f40100000200000032000000ffffffffffffffff58020000c02709007800000001000000"},
       1},
      {"parameters set with nothing to change", {"--user", "3", "onMsgSetMediaMgrParameters"}, 0},
      {"browse end message with no browse pending: false", {"--user", "1", "handleCDREndMsg"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"bin", "--db", db_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = runHost(kHost, args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output;
  }
  EXPECT_EQ(column(db_, "SELECT LibraryBroken FROM MMLibrary"), (std::vector<std::string>{"0"}));
}

// The demo rows of scripts/run load onto the schema as it stands.
TEST_F(HostProcess, DemoRowsLoadOnTheSchema) {
  init();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(MM_SOURCE_DIR) / "scripts" / "demo"))
    if (e.path().extension() == ".sql") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  // As scripts/run loads them: *.platform.sql into the platform file.
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const bool platform = f.filename().string().size() > 13 &&
                          f.filename().string().rfind(".platform.sql") == f.filename().string().size() - 13;
    execute(platform ? db_ + ".platform" : db_, readFile(f));
  }
  EXPECT_EQ(column(db_, "SELECT UserName FROM SecUsers ORDER BY UserId"),
            (std::vector<std::string>{"admin", "operator", "viewer", "demosp2ma1", "vault clerk", "goldma1",
                                      "ma2manager", "storageconfig"}));
}

// Every handler area shows at least one of its requests in scripts/run: a
// demo request names one of the host calls or type codes it registers.
TEST(DemoRequests, EveryHandlerAreaHasOne) {
  std::string demos;
  for (const auto& e : fs::directory_iterator(fs::path(MM_SOURCE_DIR) / "scripts" / "demo" / "requests"))
    if (e.path().extension() == ".sh") demos += readFile(e.path());
  std::transform(demos.begin(), demos.end(), demos.begin(), [](unsigned char c) { return std::tolower(c); });
  std::map<std::string, bool> shown;  // area file -> one of its requests is shown
  auto note = [&](const std::string& file, std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    shown[file] = shown[file] || demos.find(name) != std::string::npos;
  };
  for (const auto& r : mm::test::registrationsIn("MM_HOST_CALL")) note(r.file, r.arguments.at(0));
  for (const auto& r : mm::test::registrationsIn("MM_XML_HANDLER")) note(r.file, r.arguments.at(0));
  EXPECT_FALSE(shown.empty());
  for (const auto& [file, any] : shown) EXPECT_TRUE(any) << file << " has no request in scripts/demo/requests/";
}

// A handler that takes its request as a message class: a text that does
// not read as the class is refused before the database is opened.
TEST_F(HostProcess, UnreadableParsedRequestIsRefusedBeforeTheDatabaseOpens) {
  const Outcome r = runHost(kHost, {"xml", "--db", db_, "--user", "1", "onMsgYDMExportHandle", "-"},
                            "<EVGui_GetYDMExportInfo exportMsgType=\"two\"/>");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_TRUE(has(r, "EvMediaMgr::onMsgYDMExportHandle: the request text does not read as EVGui::GetYDMExportInfo"))
      << r.output;
  EXPECT_FALSE(fs::exists(db_));
}

// The requesting user's name goes into the request's records and recorded
// calls: a read of it that fails is not read as a user without a name, and
// the request does not run.
TEST_F(HostProcess, AnUnreadableUserNameFailsTheRequestBeforeItRuns) {
  init();
  // The table stands with every column (the open finds them all), its
  // name one the host cannot compute.
  execute(db_, kUnreadableNames);
  const Outcome r = runHost(kTestHost, {"bin", "--db", db_, "--user", "2", "test::echoElements", "4001=i:5"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(has(r, "the name of user [2] could not be read")) << r.output;
  EXPECT_TRUE(column(db_, "SELECT Value FROM Registry WHERE Section = 'Test'").empty());
}

TEST_F(HostProcess, MissingDatabaseFails) {
  const Outcome r = runHost(kHost, {"xml", "--db", db_, "--user", "1", "0x1", "-"}, "<x/>");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(has(r, "cannot open the database")) << r.output;
  EXPECT_FALSE(fs::exists(db_));
}

}  // namespace
