// The scheduled export area: an operation document carried out on a remote
// central server by the suite's command-line tools, which run here one after
// another as child processes: login, operation, logout.
//
// Rights: the export changes the storage configuration of a central server
// on this one's behalf: it needs the right to manage this central server's
// storage configuration (the storage guard, its alert on a refusal), asked
// before anything is written or run.
//
// The remote central server must be a known one (isKnownRemoteCentralServer)
// before anything is written or run.  The operation document lives in a file
// of its own, created exclusively (mode 0600) in the central server's job
// results folder, only while the tools run.  Tools are argument vectors,
// never a shell command line; the password reaches the login tool on its
// standard input ("-ps -"), never in a word, a log line or a recorded row.
// The request text, which holds the password, is never logged.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "Db/Tbl/APP_Client.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/clients/DemangleHostName.h"
#include "platform/effects/Command.h"
#include "platform/external/KvProcess.h"
#include "platform/hostinfo/KVPI_PlatformBase.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/pstring.h"
#include "platform/sys/FXFile.h"

MM_HOST_CALL_AREA(RoboExport) {
  MM_HOST_CALL(table, onMsgScheduleRoboExport, Writes);
}

namespace {

const char kTag[] = "EvMediaMgr::onMsgScheduleRoboExport";
const char kJobTag[] = "EvMediaMgr::scheduleExImpJob";
const char kCheckTag[] = "EvMediaMgr::checkRespForError";

constexpr int kCentralServerClient = 2;
constexpr int kBaseFolderSize = 1024;
constexpr int kErrorBufferSize = 256;
constexpr char kUnserializable[] = "Error: the answer cannot be serialized";

}  // namespace

bool EvMediaMgr::onMsgScheduleRoboExport(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EVGui::ModScheduleResp answer;
  answer.setInt(1, 0);
  // Every failure answers field 1 = 0 and false.
  auto failed = [&] { return responder.answerSerialized(answer, text, true, kUnserializable); };
  EVGui::ModScheduleIfExsists request;
  if (request.unserialize(text) != 0) {
    responder.log().error("Error: Unserialization of ModScheduleIfExsists failed");
    return failed();
  }
  if (storageRefusal(responder.identity(), kTag)) return failed();
  std::string server = request.getText(2);
  if (!isKnownRemoteCentralServer(server, kTag)) return failed();

  APP_Client client(nullptr);
  int code = client.setWhere("id = %d", kCentralServerClient);
  if (code == 0) code = getOneRow(&client, false, -1, 0);
  if (code != 0) {
    responder.log().error("Error: Failed to fetch row from app_client");
    return failed();
  }
  const std::string folder = client.getDataPtr()->jobResultDir;
  if (folder.empty()) {
    responder.log().error("Error: the central server's client has no job results folder");
    return failed();
  }
  std::string file;
  if (int error = FXFile::CreateNewFile(folder, std::to_string(static_cast<long long>(std::time(nullptr))),
                                        request.getText(4), file)) {
    responder.log().error("Error: the operation file cannot be written in [%s]: %s", folder.c_str(),
                          std::strerror(error));
    return failed();
  }

  const VLMessageBase* user = request.findObject(5);
  std::string userName = user ? user->getText(1) : std::string();
  std::string password = user ? pstring(user->findPassword(2)).getPlainPassword() : std::string();
  code = scheduleExImpJob(server, userName, password, file);
  FXFile::RemoveFile(file);
  if (code != 0) {
    responder.log().error("Error: Failed to schedule job on CT[%s]", server.c_str());
    return failed();
  }
  answer.setInt(1, 1);
  return responder.answerSerialized(answer, text, false, kUnserializable);
}

int EvMediaMgr::scheduleExImpJob(std::string& server, std::string& user, std::string& password, std::string& file) {
  EvDebug log(kJobTag);
  char base[kBaseFolderSize];
  KVPI_PlatformBase::getBaseHomeDirectory(base, sizeof base);
  log.debug("YDM attempting login into CT[%s]", server.c_str());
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
    log.debug("YDM login to ct[%s] is failed errorcode[%lu], errormessage[%s]", host.c_str(),
              static_cast<unsigned long>(code), error.c_str());
    return code;
  }
  log.debug("YDM Login successful. Trying to schedule the job...");

  mm::effects::Command logout(std::string(base) + "/zulogout");
  logout.option("-ct").value(host);
  auto logOut = [&] {
    std::string why;
    const int result = run(logout, why);
    if (result != 0)
      log.debug("YDM Log out from ct[%s] is failed errorcode[%lu], errormessage[%s]", host.c_str(),
                static_cast<unsigned long>(result), why.c_str());
    else
      log.debug("YDM Log out from CT[%s]", host.c_str());
    return result;
  };

  mm::effects::Command operation(std::string(base) + "/zuoperation");
  operation.option("execute").option("-af").path(file).option("-ct").value(host);
  code = run(operation, error);
  if (code != 0) {
    log.debug("YDM Job schedule on ct[%s] is failed errorcode[%lu], errormessage[%s]", host.c_str(),
              static_cast<unsigned long>(code), error.c_str());
    logOut();  // the login is not left open; the operation's code stands
    return code;
  }
  log.debug("YDM Job scheduled successfully on CT[%s]", host.c_str());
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
    EvDebug(kCheckTag).debug("Failed to unserialize TMMsg::GenericResp object");
    return rc;
  }
  // A code that does not fit 32 bits is an error of its own, never cut (2^32
  // would read as success).
  const std::optional<int> code = mm::request::toId32(response.getInt(1));
  if (!code) {
    EvDebug(kCheckTag).error("The response's error code [%lld] does not fit 32 bits",
                             static_cast<long long>(response.getInt(1)));
    errorText = response.getText(2);
    return EOVERFLOW;
  }
  if (*code != 0) errorText = response.getText(2);
  return *code;
}
