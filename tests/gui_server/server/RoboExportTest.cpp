// The scheduled export through the host's entry: the tools' argument vectors
// as recorded, in order, for each way a step can end; the operation file
// gone after every request; the password in no argument vector, log line,
// recorded row or answer.  One run starts real tools (small scripts) to show
// that the password reaches the login tool on its standard input and the
// operation tool a private file holding the document.  The operation file
// itself: created exclusively, beside a name that exists, never through a
// link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DomainMigrationFixture.h"
#include "support/PlatformRecords.h"
#include "support/WriterAtCall.h"
#include "platform/db/Database.h"
#include "platform/effects/Effects.h"
#include "platform/hostinfo/KVPI_PlatformBase.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/sys/FXFile.h"

namespace {

namespace fs = std::filesystem;
using mm::db::asText;
using mm::db::DbFile;

// The value that the leak checks search for, so it must not occur by chance in a path, a tool name
// or a message.
constexpr const char* kPassword = "S3cr3t-pw";
// The folder that the recorded tool paths start with, as long as a test does not store a base home
// setting of its own.
const std::string kBase = KVPI_PlatformBase::kDefaultBaseHome;

// Builds the request text. SERVER is a host name, or a host and a client name joined by a star:
// "ct2.example*ct2client" ends up as -ct ct2.example and -ctn ct2client. The check inside is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
std::string scheduleRequest(const std::string& server, const std::string& user = "operator",
                            const std::string& document = "<Operation name=\"export\"/>") {
  EVGui::ModScheduleIfExsists request;
  request.setText(2, server);
  request.setText(4, document);
  KvUsers::UserCredentials credentials;
  credentials.setText(1, user);
  credentials.setPassword(2, kPassword);
  request.setObject(5, credentials);
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

// A file that is missing or cannot be opened reads as "", so comparing it with a text that is not
// empty fails the test instead of throwing.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder under /tmp, which serves as the job result folder of the rows
// added in SetUp. The operation file is written there, so an empty folder after a request shows
// that the file was removed.
class RoboExport : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. If it fails, jobs_ stays empty and TearDown removes nothing.
    char pattern[] = "/tmp/mm-robo-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    jobs_ = pattern;
    mm::test::addDomainMigrationRows(db, jobs_);
  }
  void TearDown() override { fs::remove_all(jobs_); }

  // The recorded argument vectors, in order.
  std::vector<std::vector<std::string>> vectors() {
    std::vector<std::vector<std::string>> out;
    for (const nlohmann::json& arguments : mm::test::callArguments(db))
      out.push_back(arguments.get<std::vector<std::string>>());
    return out;
  }
  // Every recorded row whole, as text.
  std::string recorded() {
    // Selecting every column means that a column added later is searched too. The separator keeps
    // the end of one value and the start of the next from reading as one text.
    std::string all;
    for (const auto& r : db.rows("SELECT * FROM PlatformRequests", {}, DbFile::Platform))
      for (const auto& v : r) all += asText(v) + "|";
    return all;
  }
  // Reads the answer and returns whether its field 1 is 1. On the way it checks that the field is
  // set and that the host call's own result agrees with it, so a caller has only the outcome left
  // to compare.
  bool scheduled(const mm::test::HostCallRun& call) {
    EVGui::ModScheduleResp answer;
    EXPECT_EQ(answer.unserialize(call.text), 0) << call.text;
    EXPECT_TRUE(answer.isSet(1));
    EXPECT_EQ(call.result, answer.getInt(1));
    return answer.getInt(1) == 1;
  }

  EvMediaMgr mgr;
  std::string jobs_;
};

// One request and what must follow from it. When scheduled is false, tools ends with the step that
// failed or with the logout that still runs after a failed operation; an empty list means that the
// request was refused before the first tool.
struct ExportCase {
  const char* what;
  std::string server;
  std::string user;
  // A tool without an entry gets no answer, which fails its step with code 8. An entry for a step
  // that must not succeed is deliberate: the refused user and the unknown server both have a login
  // answer of 0, so their failure cannot come from a missing answer.
  std::vector<std::pair<const char*, std::pair<int, std::string>>> answers;  // tool, exit code and output
  bool scheduled;
  std::vector<const char*> tools;  // the tools run, in order
  const char* logged;
};

TEST_F(RoboExport, ToolsRunInOrderAndStopAtTheFirstFailure) {
  // Goes with exit code 0, so the failure and its message can only come from reading the tool's
  // output.
  const std::string generic5 = "<TMMsg_GenericResp errorCode=\"5\" errorMessage=\"no such schedule\"/>";
  // The code 4294967296 is 2^32, which cut down to 32 bits would be 0 and pass for success; the
  // case expects the login to fail with 75 instead. Plain output such as "job 17 scheduled" leaves
  // the step successful, while output that names GenericResp but does not parse fails it.
  const ExportCase cases[] = {
      {"with a client part", "ct2.example*ct2client", "operator",
       {{"zulogin", {0, ""}}, {"zuoperation", {0, ""}}, {"zulogout", {0, ""}}}, true,
       {"zulogin", "zuoperation", "zulogout"}, "YDM Log out from CT[ct2.example]"},
      {"a host name alone: no -ctn", "ct2.example", "operator",
       {{"zulogin", {0, ""}}, {"zuoperation", {0, "job 17 scheduled"}}, {"zulogout", {0, ""}}}, true,
       {"zulogin", "zuoperation", "zulogout"}, "YDM Job scheduled successfully on CT[ct2.example]"},
      {"the login fails", "ct2.example*ct2client", "operator", {{"zulogin", {3, ""}}}, false, {"zulogin"},
       "YDM login to ct[ct2.example] is failed errorcode[3], errormessage[]"},
      {"a generic response of code 5 fails the operation, the logout still runs", "ct2.example*ct2client",
       "operator", {{"zulogin", {0, ""}}, {"zuoperation", {0, generic5}}, {"zulogout", {0, ""}}}, false,
       {"zulogin", "zuoperation", "zulogout"},
       "YDM Job schedule on ct[ct2.example] is failed errorcode[5], errormessage[no such schedule]"},
      {"a generic response of code 2^32 is no success: the login fails", "ct2.example*ct2client", "operator",
       {{"zulogin", {0, "<TMMsg_GenericResp errorCode=\"4294967296\" errorMessage=\"wrapped\"/>"}}}, false,
       {"zulogin"}, "YDM login to ct[ct2.example] is failed errorcode[75], errormessage[wrapped]"},
      {"a generic response of code 0", "ct2.example*ct2client", "operator",
       {{"zulogin", {0, "<TMMsg_GenericResp errorCode=\"0\"/>"}}, {"zuoperation", {0, ""}}, {"zulogout", {0, ""}}},
       true, {"zulogin", "zuoperation", "zulogout"}, "YDM Login successful. Trying to schedule the job..."},
      {"output that only names GenericResp does not read", "ct2.example*ct2client", "operator",
       {{"zulogin", {0, "GenericResp: see log"}}}, false, {"zulogin"},
       "Failed to unserialize TMMsg::GenericResp object"},
      {"the logout fails", "ct2.example*ct2client", "operator",
       {{"zulogin", {0, ""}}, {"zuoperation", {0, ""}}, {"zulogout", {7, ""}}}, false,
       {"zulogin", "zuoperation", "zulogout"}, "YDM Log out from ct[ct2.example] is failed errorcode[7]"},
      {"nothing answers the login", "ct2.example*ct2client", "operator", {}, false, {"zulogin"},
       "YDM login to ct[ct2.example] is failed errorcode[8]"},
      {"a user that reads as an option is refused", "ct2.example*ct2client", "-rf", {{"zulogin", {0, ""}}}, false,
       {"zulogin"}, "YDM login to ct[ct2.example] is failed errorcode[22]"},
      {"an unknown remote central server runs nothing", "evil.example*ct2client", "operator",
       {{"zulogin", {0, ""}}}, false, {}, "Remote central server [evil.example*ct2client] refused"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one database. Answers left over from an earlier case would serve the one in
    // which nothing answers, and old request rows would be counted by vectors().
    db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    for (const auto& [tool, a] : c.answers)
      mm::test::answer(mm::effects::Family::Process, tool, "", a.first, a.second);
    // Created anew for each case, so the counts below cover a single request.
    mm::log::Capture log;
    const auto call = mm::test::callXml(mgr, "EvMediaMgr::onMsgScheduleRoboExport", scheduleRequest(c.server, c.user));
    EXPECT_EQ(scheduled(call), c.scheduled);
    // The closing error is logged once when a tool has run and the export failed. It is absent
    // after a success and also after a refusal before the first tool, as for the unknown server.
    EXPECT_EQ(log.count(mm::log::Level::Error, "Error: Failed to schedule job on CT["),
              c.scheduled || c.tools.empty() ? 0 : 1);
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;

    const auto argvs = vectors();
    // Has to stop the test on a mismatch, since the lines below index argvs and c.tools by the
    // same position.
    ASSERT_EQ(argvs.size(), c.tools.size());
    for (size_t k = 0; k < argvs.size(); ++k) EXPECT_EQ(argvs[k].at(0), kBase + "/" + c.tools[k]) << k;
    // The full vectors are compared for successful exports only; those cases list all three tools,
    // so the indexes 0 to 2 exist.
    if (c.scheduled) {
      const bool clientPart = c.server.find('*') != std::string::npos;
      // The "-" after -ps stands where a password would be; the password itself goes to the tool's
      // standard input.
      std::vector<std::string> login = {kBase + "/zulogin", "-ct", "ct2.example", "-u", "operator", "-ps", "-"};
      if (clientPart) login.insert(login.end(), {"-ctn", "ct2client"});
      EXPECT_EQ(argvs[0], login);
      ASSERT_EQ(argvs[1].size(), 6u);
      EXPECT_EQ(argvs[1][1], "execute");
      EXPECT_EQ(argvs[1][2], "-af");
      // The file name differs from run to run, so only its folder is checked: rfind with position
      // 0 returns 0 just when the text starts with the prefix.
      EXPECT_EQ(argvs[1][3].rfind(jobs_ + "/", 0), 0u) << argvs[1][3];
      EXPECT_EQ(argvs[1][4], "-ct");
      EXPECT_EQ(argvs[1][5], "ct2.example");
      EXPECT_EQ(argvs[2], (std::vector<std::string>{kBase + "/zulogout", "-ct", "ct2.example"}));
    }
    // Gone on every path, and the password nowhere.
    EXPECT_TRUE(fs::is_empty(jobs_));
    EXPECT_EQ(recorded().find(kPassword), std::string::npos);
    EXPECT_EQ(call.text.find(kPassword), std::string::npos);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
  }
}

// The export needs the right to manage the storage configuration: a user
// without it runs nothing, writes no file and gets the failure answer; the
// refused guard raises its alert.
TEST_F(RoboExport, AUserWithoutTheStorageRightRunsNothing) {
  // All three tools would succeed, which leaves the missing right as the only reason for nothing
  // to run.
  for (const char* tool : {"zulogin", "zuoperation", "zulogout"})
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::Process, tool, "", 0, ""), 0);
  // The last argument is the requesting user, the same 3 that the alert below names.
  const auto call =
      mm::test::callXml(mgr, "EvMediaMgr::onMsgScheduleRoboExport", scheduleRequest("ct2.example*ct2client"), 3);
  EXPECT_FALSE(scheduled(call));
  EXPECT_TRUE(vectors().empty());
  EXPECT_TRUE(fs::is_empty(jobs_));
  // Compares the whole table, so a second alert would fail the test as well.
  EXPECT_EQ(db.rows("SELECT condition, whomId, message FROM Alerts", {}, DbFile::Platform),
            (std::vector<mm::db::SqlRow>{
                {int64_t{12}, int64_t{3},
                 std::string("User [3] does not have the right to manage the storage configuration of the central "
                             "server.")}}));
}

// A request stopped after its login (the storage capability taken away
// while the login ran) runs no operation on the remote central server, yet
// closes the session its own login opened there: the logout takes back what
// the request did.  The request answers its failure and raises no alert.
TEST_F(RoboExport, AStoppedExportStillLogsOutOfItsOwnLogin) {
  for (const char* tool : {"zulogin", "zuoperation", "zulogout"})
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::Process, tool, "", 0, ""), 0);
  mm::test::HostCallRun call;
  {
    // The rights go while the first call, the login, is running. The login has therefore passed
    // its check already, and the operation is the first step to meet the loss.
    mm::test::WriterAtCall revoke(1, {"DELETE FROM SecCapabilities WHERE PrincipalId = 1"});
    call = mm::test::callXml(mgr, "EvMediaMgr::onMsgScheduleRoboExport", scheduleRequest("ct2.example*ct2client"));
    EXPECT_TRUE(revoke.committed());
  }
  EXPECT_FALSE(scheduled(call));
  EXPECT_TRUE(call.exitsFailed());
  std::vector<std::string> made;
  // The flag leaves out calls that were recorded but not made: two vectors here against three
  // results below, the third being the operation.
  for (const auto& argv : mm::test::callArguments(db, true)) made.push_back(argv.at(0).get<std::string>());
  EXPECT_EQ(made, (std::vector<std::string>{kBase + "/zulogin", kBase + "/zulogout"}));
  EXPECT_EQ(mm::test::callResults(db).size(), 3u) << "the operation recorded as not made";
  EXPECT_TRUE(fs::is_empty(jobs_));
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
}

// Both requests fail before the first tool. Nothing is cleared between the cases, so the two
// checks after the loop cover them together.
TEST_F(RoboExport, RequestsThatRunNothing) {
  const struct {
    const char* what;
    std::string text;
    bool removeCentralServer;
    const char* logged;
  } cases[] = {
      {"a request that does not read", "<EVGui_ModScheduleIfExsists", false,
       "Error: Unserialization of ModScheduleIfExsists failed"},
      {"no client 2", scheduleRequest("ct2.example"), true, "Error: Failed to fetch row from app_client"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The row is not put back, so a case that needs client 2 has to stand before this one.
    if (c.removeCentralServer) db.exec("DELETE FROM APP_Client WHERE id = 2");
    mm::log::Capture log;
    const auto call = mm::test::callXml(mgr, "EvMediaMgr::onMsgScheduleRoboExport", c.text);
    EXPECT_FALSE(scheduled(call));
    EXPECT_EQ(log.count(mm::log::Level::Error, c.logged), 1);
  }
  EXPECT_TRUE(vectors().empty());
  EXPECT_TRUE(fs::is_empty(jobs_));
}

TEST_F(RoboExport, RealToolsGetThePasswordOnStandardInputAndAPrivateFile) {
  const fs::path tools = fs::path(jobs_) / "Base";
  fs::create_directory(tools);
  const fs::path jobs = fs::path(jobs_) / "jobs";
  fs::create_directory(jobs);
  // The job folder moves to a subfolder of its own; otherwise the scripts and the files they write
  // would lie beside the operation file and the folder could never be found empty.
  db.exec("UPDATE APP_Client SET jobResultDir = ?1 WHERE id = 2", {jobs.string()});
  // The stream is a temporary that closes at the end of its statement. The script must be closed
  // before it is started, because Linux refuses to execute a file that is still open for writing.
  auto script = [&](const char* name, const std::string& body) {
    std::ofstream(tools / name) << "#!/bin/sh\n" << body;
    fs::permissions(tools / name, fs::perms::owner_all);
  };
  // cat reads until the end of its input, so this tool ends only once the host has closed the
  // pipe. It keeps the exact bytes, and the check below therefore also shows that no newline
  // follows the password.
  script("zulogin", "cat > \"$(dirname \"$0\")/stdin.txt\"\n");
  // $3 is the path after "execute -af". The script must copy the file and note its mode while it
  // runs, since the file is gone when the request returns.
  script("zuoperation",
         "cp \"$3\" \"$(dirname \"$0\")/operation.txt\"\nstat -c %a \"$3\" > \"$(dirname \"$0\")/mode.txt\"\n"
         "echo job scheduled\n");
  script("zulogout", "exit 0\n");
  ASSERT_EQ(mm::db::setHostSetting(KVPI_PlatformBase::kBaseHomeSetting, tools.string()), 0);
  // Makes the host start real processes instead of taking configured answers.
  ASSERT_EQ(mm::db::setHostSetting(mm::effects::kRunCommandsSetting, "1"), 0);

  // The document travels as text inside an XML request. Its &amp; shows that it is unescaped
  // exactly once: one time too many would leave a bare & in the file.
  const auto call = mm::test::callXml(mgr, "EvMediaMgr::onMsgScheduleRoboExport",
                                      scheduleRequest("ct2.example*ct2client", "operator", "<Op a=\"&amp;\"/>"));
  EXPECT_TRUE(scheduled(call));
  EXPECT_EQ(readFile(tools / "stdin.txt"), kPassword);
  EXPECT_EQ(readFile(tools / "operation.txt"), "<Op a=\"&amp;\"/>");
  EXPECT_EQ(readFile(tools / "mode.txt"), "600\n");
  EXPECT_TRUE(fs::is_empty(jobs));
  EXPECT_EQ(recorded().find(kPassword), std::string::npos);
}

// A tool that does not end within its time-out is killed and fails its
// step with ETIMEDOUT.
TEST_F(RoboExport, AToolPastItsTimeOutFailsItsStep) {
  const fs::path tools = fs::path(jobs_) / "Base";
  fs::create_directory(tools);
  // These two end at once, so only the logout can exceed the limit.
  for (const char* name : {"zulogin", "zuoperation"}) {
    std::ofstream(tools / name) << "#!/bin/sh\nexit 0\n";
    fs::permissions(tools / name, fs::perms::owner_all);
  }
  // With exec the sleep takes the place of the shell, so killing the started process ends the
  // sleep too. Without it the shell would die and the sleep could live on as an orphan.
  std::ofstream(tools / "zulogout") << "#!/bin/sh\nexec sleep 30\n";
  fs::permissions(tools / "zulogout", fs::perms::owner_all);
  ASSERT_EQ(mm::db::setHostSetting(KVPI_PlatformBase::kBaseHomeSetting, tools.string()), 0);
  ASSERT_EQ(mm::db::setHostSetting(mm::effects::kRunCommandsSetting, "1"), 0);
  ASSERT_EQ(mm::db::setHostSetting(mm::effects::kCommandTimeoutSetting, "1"), 0);
  mm::log::Capture log;
  const auto call = mm::test::callXml(mgr, "EvMediaMgr::onMsgScheduleRoboExport", scheduleRequest("ct2.example"));
  EXPECT_FALSE(scheduled(call));
  // The number is taken from the constant because its value differs between platforms.
  EXPECT_TRUE(log.contains("YDM Log out from ct[ct2.example] is failed errorcode[" + std::to_string(ETIMEDOUT) + "]"));
}

// CreateNewFile returns 0 or an errno value and hands back the path it really used. When the name
// is taken it adds a suffix: a second "1700000000" becomes "1700000000-1", and the first file
// keeps its content.
TEST(OperationFile, CreatedExclusivelyBesideWhatExists) {
  char pattern[] = "/tmp/mm-fxfile-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  std::string first, second, third;
  ASSERT_EQ(FXFile::CreateNewFile(folder, "1700000000", "one", first), 0);
  ASSERT_EQ(FXFile::CreateNewFile(folder, "1700000000", "two", second), 0);  // two requests in one second
  EXPECT_EQ(first, (folder / "1700000000").string());
  EXPECT_EQ(second, (folder / "1700000000-1").string());
  EXPECT_EQ(readFile(first), "one");
  EXPECT_EQ(readFile(second), "two");
  struct stat st {};
  ASSERT_EQ(::stat(second.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link planted at the name is never followed.
  const fs::path target = folder / "target";
  std::ofstream(target) << "kept";
  // The link leads to an existing file, so opening through it would overwrite "kept". The link
  // itself must count as a name that is taken, which gives the new file the suffix -1.
  fs::create_symlink(target, folder / "1700000001");
  ASSERT_EQ(FXFile::CreateNewFile(folder, "1700000001", "three", third), 0);
  EXPECT_EQ(third, (folder / "1700000001-1").string());
  EXPECT_EQ(readFile(target), "kept");

  EXPECT_EQ(FXFile::RemoveFile(first), 0);
  // Removing a file that is already gone is reported, not passed over as success.
  EXPECT_EQ(FXFile::RemoveFile(first), ENOENT);
  // A missing folder is an error at once; only a taken name leads to another try.
  EXPECT_EQ(FXFile::CreateNewFile(folder / "missing", "x", "", third), ENOENT);
  fs::remove_all(folder);
}

}  // namespace
