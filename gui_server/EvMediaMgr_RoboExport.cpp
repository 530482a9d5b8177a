// The scheduled export area: an operation document carried out on a remote
// central server by the suite's command-line tools, which run here one after
// another as child processes: login, operation, logout.
//
// The remote central server must be a known one (isKnownRemoteCentralServer)
// before anything is written or run.  The operation document lives in a file
// of its own, created exclusively (mode 0600) in the central server's job
// results folder, only while the tools run.  Tools are argument vectors,
// never a shell command line; the password reaches the login tool on its
// standard input ("-ps -"), never in a word, a log line or a recorded row.
// The request text, which holds the password, is never logged.
#include <cstring>
#include <ctime>
#include <string>

#include "Db/Tbl/APP_Client.h"
#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_entry.h"
#include "platform/clients/DemangleHostName.h"
#include "platform/effects/Command.h"
#include "platform/external/KvProcess.h"
#include "platform/hostinfo/KVPI_PlatformBase.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/sys/FXFile.h"

MM_HOST_CALL_AREA(RoboExport) {
  MM_HOST_CALL(table, onMsgScheduleRoboExport);
}

namespace {

const char kTag[] = "EvMediaMgr::onMsgScheduleRoboExport";
const char kJobTag[] = "EvMediaMgr::scheduleExImpJob";
const char kCheckTag[] = "EvMediaMgr::checkRespForError";

constexpr int kCentralServerClient = 2;
constexpr int kBaseFolderSize = 1024;
constexpr int kErrorBufferSize = 256;

// Writes ANSWER into TEXT and returns RESULT.
bool answered(const EVGui::ModScheduleResp& answer, std::string& text, bool result) {
  if (answer.serialize(text) != 0) EvDebug(kTag).Error(kTag, "Error: the answer cannot be serialized");
  return result;
}

}  // namespace

bool EvMediaMgr::onMsgScheduleRoboExport(MessageInfo*, std::string& text) {
  EVGui::ModScheduleResp answer;
  answer.setInt(1, 0);
  EVGui::ModScheduleIfExsists request;
  if (request.unserialize(text) != 0) {
    EvDebug(kTag).Error(kTag, "Error: Unserialization of ModScheduleIfExsists failed");
    return answered(answer, text, false);
  }
  std::string server = request.getText(2);
  if (!isKnownRemoteCentralServer(server, kTag)) return answered(answer, text, false);

  APP_Client client(nullptr);
  int code = client.setWhere("id = %d", kCentralServerClient);
  if (code == 0) code = getOneRow(&client, false, -1, 0);
  if (code != 0) {
    EvDebug(kTag).Error(kTag, "Error: Failed to fetch row from app_client");
    return answered(answer, text, false);
  }
  const std::string folder = client.getDataPtr()->jobResultDir;
  if (folder.empty()) {
    EvDebug(kTag).Error(kTag, "Error: the central server's client has no job results folder");
    return answered(answer, text, false);
  }
  std::string file;
  if (int error = FXFile::CreateNewFile(folder, std::to_string(static_cast<long long>(std::time(nullptr))),
                                        request.getText(4), file)) {
    EvDebug(kTag).Error(kTag, "Error: the operation file cannot be written in [%s]: %s", folder.c_str(),
                        std::strerror(error));
    return answered(answer, text, false);
  }

  const VLMessageBase* user = request.findObject(5);
  std::string userName = user ? user->getText(1) : std::string();
  std::string password = user ? user->getText(2) : std::string();
  code = scheduleExImpJob(server, userName, password, file);
  FXFile::RemoveFile(file);
  if (code != 0) {
    EvDebug(kTag).Error(kTag, "Error: Failed to schedule job on CT[%s]", server.c_str());
    return answered(answer, text, false);
  }
  answer.setInt(1, 1);
  return answered(answer, text, true);
}

int EvMediaMgr::scheduleExImpJob(std::string& server, std::string& user, std::string& password, std::string& file) {
  EvDebug log(kJobTag);
  char base[kBaseFolderSize];
  KVPI_PlatformBase::getBaseHomeDirectory(base, sizeof base);
  log.Debug(kJobTag, "YDM attempting login into CT[%s]", server.c_str());
  std::string host, clientName;
  int first = 0, second = 0;
  DemangleHostName(server, host, clientName, first, second);

  // A step fails on a non-zero result, or on a generic response in its
  // output with a non-zero code (its text in ERROR).
  auto run = [](const mm::effects::Command& command, std::string& error) {
    std::string output;
    int code = RunProcess(command, output);
    if (code == 0 && output.find("GenericResp") != std::string::npos) code = checkRespForError(output, error);
    return code;
  };

  mm::effects::Command login(std::string(base) + "/zulogin");
  login.option("-ct").value(host).option("-u").value(user).option("-ps").option("-");
  if (!clientName.empty()) login.option("-ctn").value(clientName);
  login.secretInput(password);
  std::string error;
  int code = run(login, error);
  if (code != 0) {
    log.Debug(kJobTag, "YDM login to ct[%s] is failed errorcode[%lu], errormessage[%s]", host.c_str(),
              static_cast<unsigned long>(code), error.c_str());
    return code;
  }
  log.Debug(kJobTag, "YDM Login successful. Trying to schedule the job...");

  mm::effects::Command logout(std::string(base) + "/zulogout");
  logout.option("-ct").value(host);
  auto logOut = [&] {
    std::string why;
    const int result = run(logout, why);
    if (result != 0)
      log.Debug(kJobTag, "YDM Log out from ct[%s] is failed errorcode[%lu], errormessage[%s]", host.c_str(),
                static_cast<unsigned long>(result), why.c_str());
    else
      log.Debug(kJobTag, "YDM Log out from CT[%s]", host.c_str());
    return result;
  };

  mm::effects::Command operation(std::string(base) + "/zuoperation");
  operation.option("execute").option("-af").path(file).option("-ct").value(host);
  code = run(operation, error);
  if (code != 0) {
    log.Debug(kJobTag, "YDM Job schedule on ct[%s] is failed errorcode[%lu], errormessage[%s]", host.c_str(),
              static_cast<unsigned long>(code), error.c_str());
    logOut();  // the login is not left open; the operation's code stands
    return code;
  }
  log.Debug(kJobTag, "YDM Job scheduled successfully on CT[%s]", host.c_str());
  return logOut();
}

int EvMediaMgr::RunProcess(const mm::effects::Command& command, std::string& output) {
  KvProcess process;
  if (!process.StartProcess(command, &output)) return process.errorNumber();
  int exitCode = 0;
  char error[kErrorBufferSize];
  if (!process.WaitForProcessToEnd(exitCode, error, sizeof error, -1)) return process.errorNumber();
  return exitCode;
}

int EvMediaMgr::checkRespForError(std::string& output, std::string& errorText) {
  TMMsg::GenericResp response;
  if (int rc = response.unserialize(output)) {
    EvDebug(kCheckTag).Debug(kCheckTag, "Failed to unserialize TMMsg::GenericResp object");
    return rc;
  }
  const int code = static_cast<int>(response.getInt(1));
  if (code != 0) errorText = response.getText(2);
  return code;
}
