// The move checks: the media agents that reach a mount path and the
// prerequisite checks of a mount path move, whether a deduplication
// database move runs, and whether a reconstruction works on a partition.
// The partition move prerequisite checks and the configuration-only move
// are in _ddb.cpp and _configMove.cpp.  The host calls these handlers by
// name with the request text and the request's sequence number; each writes
// its answer into the text.
//
// Rights: the mount path handlers and the move-running question only read.
// The partition move prerequisite check suspends jobs and runs the
// configuration-only move, so it asks the right to manage the storage
// configuration (storage) before its first change.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_SubClientProp.h"
#include "Db/Tbl/IdxAccessPath.h"
#include "Db/Tbl/JMAdminJobInfoTable.h"
#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMResourceToJob.h"
#include "Db/Proc/MMS2GetDeviceControllerInfo.h"
#include "MediaManager/KvLibraryOperation/MMMoveMountPath.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "gui_server/utilities/utilitiesDevicePath.h"
#include "platform/clients/KVSimDb.h"
#include "platform/db/DbResult.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBIdxSIDBStoreInfo.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/mmdb/MMMountPathDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/EvReturnData.h"

// Answers the questions put before a move is started, and supplies helpers for the partition move
// check. Each handler here parses the request text into a message, narrows its ids to 32 bits,
// queries the database and writes the response over the same text at a single exit, so a refusal
// still produces an answer. The helpers keep no state between calls and report through return
// values and out parameters. Throughout, kNoData from a walk over rows is the normal end of the
// walk and not a failure, while a single-row read reports a found row with kOk.
MM_HOST_CALL_AREA(MoveChecks) {
  MM_HOST_CALL(table, onMsgGetMountPathMoveMediaAgentInfo, Reads);
  MM_HOST_CALL(table, onMsgMountPathMovePrerequisiteChecks, Reads);
  MM_HOST_CALL(table, onMsgIsDDBMoveJobRunning, Reads);
  MM_HOST_CALL(table, onMsgGetDDBMovePrerequisiteChecks, Writes);
}

namespace mm::movechecks {

// Goes through the event message id that ErrorTrans gives for the code. Id 0 means there is no
// message, and the empty result is then passed on as it is: a mount path refusal built from such a
// code carries -1 with an empty text.
std::string codeText(int code, long long sequenceNumber) {
  const int id = ErrorTrans::getEvEventErrorCodeID(code);
  return id == 0 ? std::string() : mm::request::locText(static_cast<unsigned long>(id),
                                                         EvReturnData::returnLocaleId(sequenceNumber));
}

// Both fields are set together so that a code never travels without its text. The mount path
// checks pass the whole response as PART, the move-running question passes object 2 of its
// response.
void setFailure(VLMessageBase& part, long long code, const std::string& text) {
  part.setInt(1, code);
  part.setText(2, EvMediaMgr::MyLocalText(text));
}

void setCheckFailure(VLMessageBase& part, int code, const std::string& text, long long sequenceNumber) {
  constexpr size_t kErrorTextSize = 1024;
  // An explicit text wins over the text of the code. Either one goes through failureWording first,
  // which may replace it, so the cut below applies to the wording that is really sent.
  const std::string said = mm::request::failureWording(text.empty() ? codeText(code, sequenceNumber) : text,
                                                       EvReturnData::returnLocaleId(sequenceNumber));
  // The cut counts bytes and comes before setFailure converts the text for XML, so the converted
  // text can differ in length from the 1,024 limit. A shorter text passes whole.
  setFailure(part, code, said.substr(0, kErrorTextSize));
}

// STOREDPATH is filled as soon as the access path row is read, so it is also set for Differs and
// when only a client name is unreadable. DIFFERS is written for the result Differs alone. Callers
// must keep Unread apart from Differs: it says nothing about whether the console is stale.
SourceCheck checkSource(MMDebug& debug, EvDebug& log, int storeId, int partitionId, int sourceId,
                        const std::string& sourcePath, unsigned long locale, std::string& storedPath,
                        std::string& differs) {
  constexpr unsigned long kMsgSourcePathMismatch = 0x42000071;
  IdxAccessPath accessPath(nullptr);
  // The partition is looked up by its own id and its store's id together, so a partition id paired
  // with the wrong store finds no row and ends as Unread.
  int code = accessPath.setWhere(
      "IdxAccessPathId = (select IdxAccessPathId from IdxSIDBSubStore where SubStoreId = %d and SIDBStoreId = %d)",
      partitionId, storeId);
  if (code == mm::db::kOk) code = getOneRow(&accessPath, false, -1, 0);
  if (code != mm::db::kOk) {
    log.error("Unable to obtain IdxAccessPathId from IdxAccessPath table for storeid [%d] and substoreid [%d].",
              storeId, partitionId);
    return SourceCheck::Unread;
  }
  storedPath = accessPath.getDataPtr()->Path;
  const int pathHostId = accessPath.getDataPtr()->ClientId;
  // The comparison is exact, with no folding of case or trailing separators: a stored "D:\ddb"
  // against a requested "d:\ddb" counts as different. The host must match too, since the same
  // folder can exist on two agents.
  if (storedPath == sourcePath && pathHostId == sourceId) return SourceCheck::Matches;
  MMMiscDB misc(debug);
  APP_Client_t pathHost{};
  APP_Client_t source{};
  // Both names are needed only to word the mismatch. If either cannot be read the result is
  // Unread, although the paths are already known to differ, because the message could not name
  // both hosts.
  for (const auto& [id, row] : {std::pair<int, APP_Client_t*>{pathHostId, &pathHost}, {sourceId, &source}}) {
    if (misc.getClientInfo(id, *row) != mm::db::kOk) {
      log.error("Unable to obtain client info from APP_Client table for client Id [%d].", id);
      return SourceCheck::Unread;
    }
  }
  log.error("Cannot start DDB move partition job because sourcePath mismatch on GUI 1%s [2%s] and DB 3%s [4%s]."
            "Please refresh GUI.",
            source.name, sourcePath.c_str(), pathHost.name, storedPath.c_str());
  differs = mm::request::locText(kMsgSourcePathMismatch, locale, std::string(source.name), sourcePath,
                                 std::string(pathHost.name), storedPath);
  return SourceCheck::Differs;
}

// An empty list with true means no such subclient exists. After false the list may hold the rows
// read before the failure, so it must not be used.
bool ddbBackupApplications(std::vector<int>& applications) {
  applications.clear();
  APP_SubClientProp properties(nullptr);
  int code = properties.setWhere("attrName = '%s'", "DDB Backup");
  if (code == mm::db::kOk)
    code = mm::request::eachRow(properties,
                                [&](const APP_SubClientProp_t& row) { applications.push_back(row.componentNameId); });
  return code == mm::db::kNoData;
}

// The store is read first because its DomionId is a key of the partition lookup. When the second
// read fails, STORE is already filled although the result is false.
bool readStoreAndPartition(MMDebug& debug, EvDebug& log, int storeId, int partitionId, IdxSIDBStore_t& store,
                           IdxSIDBSubStore_t& partition) {
  if (IDXSIDBStoreDB(debug).getInfo(storeId, store) != mm::db::kOk) {
    log.error("Failed to get information from DB for storeId [%d].", storeId);
    return false;
  }
  if (IDXSIDBSubStoreDB(debug).getInfo(storeId, partitionId, store.DomionId, partition) != mm::db::kOk) {
    log.error("Unable to obtain substore info for storeId [%d], substoreId [%d].", storeId, partitionId);
    return false;
  }
  return true;
}

}  // namespace mm::movechecks

using mm::movechecks::codeText;
using mm::movechecks::setFailure;

namespace {

const char kMediaAgentsTag[] = "EvMediaMgr::onMsgGetMountPathMoveMediaAgentInfo";
const char kMountPathChecksTag[] = "EvMediaMgr::onMsgMountPathMovePrerequisiteChecks";
const char kMoveRunningTag[] = "EvMediaMgr::onMsgIsDDBMoveJobRunning";

constexpr unsigned long kMsgRequestUnreadable = 0x23000452;
constexpr unsigned long kMsgMoveRequestUnreadable = 0x23000451;
// One wording serves failed lookups of the library, the mount path, a client and the reservations;
// the log line written beside it tells which one it was.
constexpr unsigned long kMsgLookupFailed = 0x3e000040;
constexpr unsigned long kMsgControllersUnreadable = 0x3e000041;
constexpr unsigned long kMsgInvalidEntity = 0x3e000004;
constexpr unsigned long kMsgNoController = 0x3e000bb2;
constexpr unsigned long kMsgUnsupportedOsPair = 0x3e000a21;
constexpr unsigned long kMsgReservedByJobs = 0x4200007a;
constexpr unsigned long kMsgMountPathEmpty = 0x4200007d;
constexpr unsigned long kMsgSameSourceAndTarget = 0x3e0009df;
constexpr unsigned long kMsgTargetHostsMountPath = 0x3e0009e9;
constexpr unsigned long kMsgSharedWithTarget = 0x4200007f;

constexpr int kOsWindows = 1;
constexpr int kOsUnix = 2;
// Compared with the releaseId of both clients. The reservation check of a mount path move runs
// only when both have this value.
constexpr int kRelease10 = 15;
// A bit mask: 14 is 8 + 4 + 2, so it includes the bit of kDeviceAccessWrite. Tests for it must
// compare the masked value with the whole mask, not with zero.
constexpr int kDeviceAccessAll = 14;
constexpr int kDeviceAccessWrite = 2;
constexpr int kDiskMountPathType = 4;
constexpr int kEntityCopy = 18;
constexpr int kEntityStore = 115;
constexpr int kReconstructionJobType = 80;

}  // namespace

// Works in stages that each run only while the frame has no failure: parse and narrow the id, read
// library and mount path, then list one path entry per usable device controller. The return value
// is 0 on every path, so the caller learns of a failure from the answer text.
long EvMediaMgr::onMsgGetMountPathMoveMediaAgentInfo(std::string& text, long long) {
  mm::request::Responder responder(*this, kMediaAgentsTag);
  EvDebug& log = responder.log();
  MMDebug debug(kMediaAgentsTag);
  EVGui::MountPathMoveGetMAPathInfoReq request;
  EVGui::MountPathMoveGetMAPathInfoResp response;
  EVGui::GenericResp failure;
  mm::request::XmlViewFrame frame(*this, responder, failure);
  auto fail = [&](unsigned long id, auto... args) { frame.fail(id, args...); };

  std::optional<int> mountPathId;
  if (VLMessageBase::Initialize() != 0 || request.unserialize(text) != 0) {
    log.error("Failed to unserialize MountPathMoveReq.");
    fail(kMsgRequestUnreadable);
  } else if (!(mountPathId = mm::request::toId32(request.getInt(1)))) {
    log.error("Mount path id [%lld] does not fit an id.", static_cast<long long>(request.getInt(1)));
    fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(request.getInt(1)));
  } else {
    MMLibrary_t library;
    MMMountPath_t mountPath;
    MMLibraryDB libraries(debug);
    MMMountPathDB mountPaths(debug);
    // The library goes into the response before the mount path is read. The mount path row is
    // needed later for its name, which ends each agent's path, so its failure also stops the
    // listing.
    if (libraries.getInfoByMountPathId(*mountPathId, library) != mm::db::kOk) {
      log.error("Unable to get library information for mountpath id[%d].", *mountPathId);
      fail(kMsgLookupFailed);
    } else {
      VLMessageBase* entity = response.object(2);
      entity->setInt(0, library.LibraryId);
      entity->setText(1, library.AliasName);
      if (mountPaths.getInfo(*mountPathId, mountPath) != mm::db::kOk) {
        log.error("Unable to get mount path information for id[%d].", *mountPathId);
        fail(kMsgLookupFailed);
      }
    }
    if (!frame.failed()) {
      MMDeviceController controllers(nullptr);
      int code = controllers.setWhere(
          "DeviceId IN (SELECT DISTINCT DeviceId FROM MMMountPathToStorageDevice WHERE MountPathId = %d)",
          *mountPathId);
      char orderBy[201];
      // Sorts controllers with all bits of 14 first, then those with bit 2, then the rest. For
      // example, access type 14 ranks 0, type 6 ranks 1 (6 & 14 is 6, but 6 & 2 is 2) and type 4
      // ranks 2. Within a rank enabled controllers come first, and the id makes the order
      // repeatable. The text takes under 150 characters; a longer one would be cut by snprintf at
      // 200 and give broken SQL.
      std::snprintf(orderBy, sizeof orderBy,
                    "(CASE WHEN DeviceAccessType & %d = %d THEN 0 WHEN DeviceAccessType & %d = %d THEN 1 ELSE 2 END), "
                    "DeviceControllerEnabled DESC, DeviceControllerId ASC",
                    kDeviceAccessAll, kDeviceAccessAll, kDeviceAccessWrite, kDeviceAccessWrite);
      controllers.setOrderBy(orderBy);
      int rows = 0;
      KVSimDb inventory;
      if (code == mm::db::kOk) code = mm::request::eachRow(controllers, [&](const MMDeviceController_t& controller) {
        // Counted before the data server filter, so a mount path whose controllers are all skipped
        // gets an empty list, while one without controllers gets kMsgNoController.
        ++rows;
        // Returning true skips this controller and goes on with the walk; false, as below, ends
        // it.
        if (isDataServer(static_cast<unsigned int>(controller.DeviceAccessType))) {
          log.DebugLvl(3, kMediaAgentsTag,
                       "%s - DeviceController[ID - %d, MAId - %d] is configured with Data Server IP MediaAgent.",
                       kMediaAgentsTag, controller.DeviceControllerId, controller.ClientId);
          return true;
        }
        APP_Client_t client;
        if (MMMiscDB(debug).getClientInfo(controller.ClientId, client) != mm::db::kOk) {
          log.error("Unable to get client information for id[%d].", controller.ClientId);
          fail(kMsgLookupFailed);
          return false;
        }
        EVGui::PathInfo info;
        VLMessageBase* agent = info.object(1);
        agent->setInt(0, client.id);
        agent->setText(1, client.name);
        agent->setText(6, client.displayName);
        info.setInt(3, client.simOperatingSystemId);
        info.setInt(4, client.releaseId);
        VLMessageBase* path = info.object(2);
        path->setInt(1, *mountPathId);
        // Each agent may reach the mount path through a folder of its own, so the full path is
        // built per controller with the separator of that client's system: folder "E:\lib" and
        // name "MP1" give "E:\lib\MP1", folder "/lib" gives "/lib/MP1".
        path->setText(2, std::string(controller.Folder) +
                             (inventory.getOSType(client.simOperatingSystemId) == kOsWindows ? "\\" : "/") +
                             mountPath.MountPathName);
        response.list(1)->append(info);
        return true;
      });
      // The frame's failure is tested first because the callback may have stopped the walk with a
      // message of its own, which a second failure here would replace.
      if (!frame.failed() && code == mm::db::kNoData && rows == 0) {
        log.error("No Device Controller available for mountpath[%d]", *mountPathId);
        fail(kMsgNoController);
      } else if (!frame.failed() && code != mm::db::kNoData) {
        log.error("Unable to get Device controller list for the mount path id[%d].", *mountPathId);
        fail(kMsgControllersUnreadable);
      }
    }
  }

  frame.answer(response, text, "Error [%d] return from EVGui::MountPathMoveResp::serialize.");
  return 0;
}

// Runs the checks in order and answers with the first one that refuses; field 1 stays 0 when none
// does. The return value is 0 either way, so the verdict is in the answer alone.
long EvMediaMgr::onMsgMountPathMovePrerequisiteChecks(std::string& text, long long sequenceNumber) {
  mm::request::Responder responder(*this, kMountPathChecksTag);
  EvDebug& log = responder.log();
  MMDebug debug(kMountPathChecksTag);
  TMMsg::canMountPathMoveRunReq request;
  TMMsg::canMountPathMoveRunResp response;
  response.setInt(1, 0);
  auto refuse = [&](const std::string& why) { setFailure(response, -1, why); };
  auto refuseWith = [&](unsigned long id, auto... args) { refuse(responder.text(id, args...)); };

  // Null means that a refusal has already been recorded and the checks must be skipped. Otherwise
  // it points into the request, which therefore has to outlive it.
  const VLMessageBase* move = nullptr;
  if (VLMessageBase::Initialize() != 0 || request.unserialize(text) != 0) {
    log.error("Failed to unserialize canRunMountPathMoveJobReq.");
    refuseWith(kMsgRequestUnreadable);
  } else {
    const VLMessageBase* list = request.findObject(1);
    const MessageList* moves = list != nullptr ? list->findList(1) : nullptr;
    if (moves == nullptr || moves->empty()) {
      log.error("Failed to unserialize canRunMountPathMoveJobReq: the request names no mount path move.");
      refuseWith(kMsgRequestUnreadable);
    } else {
      // Only the first move of the list is checked; further entries have no influence on the
      // answer.
      move = &moves->at(0);
    }
  }

  std::optional<int> mountPathId;
  std::optional<int> sourceId;
  std::optional<int> targetId;
  if (move != nullptr) {
    mountPathId = mm::request::toId32(move->getInt(1));
    sourceId = mm::request::toId32(move->getInt(3));
    targetId = mm::request::toId32(move->getInt(4));
    if (!mountPathId || !sourceId || !targetId) {
      // Picks the first id that did not fit, in the order they were converted, so that the message
      // shows the value at fault.
      const long long wide = !mountPathId ? move->getInt(1) : !sourceId ? move->getInt(3) : move->getInt(4);
      log.error("Id [%lld] of the mount path move does not fit an id.", wide);
      refuseWith(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(wide));
      move = nullptr;
    }
  }

  // A lambda called on the spot: each return leaves the remaining checks but still reaches the
  // common answer at the end of the handler.
  if (move != nullptr) [&] {
    const std::string sourcePath = move->getText(6);
    const std::string targetFolder = move->getText(7);
    KVSimDb inventory;
    APP_Client_t source;
    APP_Client_t target;
    if (MMMiscDB(debug).getClientInfo(*sourceId, source) != mm::db::kOk) {
      log.error("Unable to get client information for id[%d].", *sourceId);
      return refuseWith(kMsgLookupFailed);
    }
    if (MMMiscDB(debug).getClientInfo(*targetId, target) != mm::db::kOk) {
      log.error("Unable to get client information for id[%d].", *targetId);
      return refuseWith(kMsgLookupFailed);
    }
    const int sourceOs = inventory.getOSType(source.simOperatingSystemId);
    const int targetOs = inventory.getOSType(target.simOperatingSystemId);
    // Equal types are not enough: two clients whose type is neither Windows nor Unix are refused
    // as well. After this test the source's separator is valid for the target too.
    if (!((sourceOs == kOsWindows && targetOs == kOsWindows) || (sourceOs == kOsUnix && targetOs == kOsUnix))) {
      log.error("Unsupported configuration - only windows-windows or unix-unix is supported.");
      return refuseWith(kMsgUnsupportedOsPair);
    }
    const char separator = sourceOs == kOsWindows ? '\\' : '/';
    // Splits the mount path into the library folder and its own name: "E:\lib\MP1" gives "E:\lib"
    // and "MP1". The request's target is a folder without that name, so only the first part can be
    // compared with it. Without a separator both parts are the whole text.
    const size_t split = sourcePath.rfind(separator);
    const std::string sourceFolder = split == std::string::npos ? sourcePath : sourcePath.substr(0, split);
    const std::string folderName = split == std::string::npos ? sourcePath : sourcePath.substr(split + 1);

    if (source.releaseId == kRelease10 && target.releaseId == kRelease10) {
      MMResourceToJob reservations(nullptr);
      int code = reservations.setWhere(
          "ReservationId IN (SELECT ReservationId FROM MMResource WHERE MountPathId = %d)", *mountPathId);
      std::string jobs;
      if (code == mm::db::kOk) code = mm::request::eachRow(reservations, [&](const MMResourceToJob_t& reservation) {
        jobs += (jobs.empty() ? "" : ",") + std::to_string(reservation.JobId_l);
      });
      // Only a walk that reached its end proves the job list complete. Any other code refuses the
      // move, since an empty list would then not mean that the mount path is free.
      if (code != mm::db::kNoData) {
        log.error("Unable to get Reservation details for the mount path[%s].", sourcePath.c_str());
        return refuseWith(kMsgLookupFailed);
      }
      if (!jobs.empty()) {
        log.error("MountPath[%s] is already reserved by the job(s)[%s].", sourcePath.c_str(), jobs.c_str());
        return refuseWith(kMsgReservedByJobs, sourcePath, jobs);
      }
      log.debug("Mount path[%s] is not reserved by any job. Allowing mount path move job.", sourcePath.c_str());
    }

    MMMoveMountPath checks(debug, -1);
    bool empty = false;
    if (const int code = checks.checkIfMountPathIsEmpty(*mountPathId, empty); code != 0) {
      return refuse(codeText(code, sequenceNumber));
    }
    if (empty) return refuseWith(kMsgMountPathEmpty, sourcePath);
    // This check has no out parameter: whatever it finds comes back as the code, and any nonzero
    // code refuses the move with the text of that code.
    if (const int code = checks.checkIfSpaceReclamationJobIsRunning(*mountPathId); code != 0) {
      return refuse(codeText(code, sequenceNumber));
    }
    // Folder and agent must both be equal to refuse here. The same folder on another agent, or
    // another folder on the same agent, goes on to the checks below.
    if (sourceFolder == targetFolder && *sourceId == *targetId) {
      log.error("The source[%s] and target[%s] paths are the same, cannot proceed with move mount path operation.",
                sourceFolder.c_str(), targetFolder.c_str());
      return refuseWith(kMsgSameSourceAndTarget);
    }

    MMDeviceController hosting(nullptr);
    hosting.setTop(1);
    // Looks on the target agent for a controller with the target folder whose device carries a
    // mount path of the same name. Moving "E:\lib\MP1" to "F:\disk" is refused if MP1 is already
    // there, while a mount path MP2 in that folder is no obstacle. One row is enough to decide.
    int code = hosting.setWhere(
        "folder = '%s' AND ClientId = %d AND DeviceId IN (SELECT DeviceId FROM MMMountPathToStorageDevice MP2SD, "
        "MMMountPath MP WHERE MP.MountPathName = '%s' AND MP.MountPathId = MP2SD.MountPathId)",
        targetFolder, *targetId, folderName);
    if (code == mm::db::kOk) code = getOneRow(&hosting, false, -1, 0);
    if (code == mm::db::kOk) {
      log.error("The target path [%s] already hosts a mount path, moving will lead to data corruption. Try again "
                "with another target path.",
                targetFolder.c_str());
      return refuseWith(kMsgTargetHostsMountPath);
    }

    // Skipped for a move within one agent: there the target is the source itself, and its own
    // controller would make the mount path look already shared.
    if (*sourceId != *targetId) {
      MMS2GetDeviceControllerInfo controllers(nullptr);
      controllers.setIsolationType(4);
      controllers.setValues(*mountPathId, kDiskMountPathType);
      bool shared = false;
      std::string targetName;
      std::string names;
      mm::request::eachRow(controllers, [&](const MMS2GetDeviceControllerInfo_t& row) {
        if (row.o_ClientId == *targetId) {
          shared = true;
          targetName = row.o_ClientName;
        }
        // Gathers the agents other than the source for the log line only. Each name brings a
        // comma, and the last one is removed after the walk.
        if (row.o_ClientId != *sourceId) names += std::string(row.o_ClientName) + ",";
      });
      if (shared) {
        if (!names.empty()) names.pop_back();
        log.error("The mount path[%s] is already shared with selected destination media agent[%s]. Please select "
                  "media agent as destination other than these media agent list[%s]. ",
                  sourcePath.c_str(), targetName.c_str(), names.c_str());
        return refuseWith(kMsgSharedWithTarget, sourcePath, targetName);
      }
    }
  }();

  responder.answerSerialized(response, text, response.getInt(1) != 0,
                             "Error [%d] return from TMMsg::canMountPathMoveRunResp::serialize.");
  return 0;
}

// Unlike the mount path handlers it also returns -1 on failure, besides the error part in the
// answer. Field 3 is set only when the question was really answered, so a failure cannot be read
// as "not running".
long EvMediaMgr::onMsgIsDDBMoveJobRunning(std::string& text, long long) {
  mm::request::Responder responder(*this, kMoveRunningTag);
  EvDebug& log = responder.log();
  MMDebug debug(kMoveRunningTag);
  MediaManager::checkIsDDBMoveJobRunningReq request;
  MediaManager::checkIsDDBMoveJobRunningResp response;
  // Its presence marks the failure, not its content, so a message with an empty text still counts
  // as one.
  std::optional<std::string> failure;  // the failure's text

  if (VLMessageBase::Initialize() != 0 || request.unserialize(text) != 0) {
    log.error("Failed to unserialize IsJobRunningReq");
    failure = responder.text(kMsgMoveRequestUnreadable);
  } else {
    const VLMessageBase* entity = request.findObject(2);
    // A request without an entity gets type 0, which is neither a copy nor a store and so ends in
    // the invalid entity answer below.
    const long long type = entity != nullptr ? entity->getInt(0) : 0;
    IDXSIDBStoreDB stores(debug);
    bool running = false;
    if (type == kEntityCopy || type == kEntityStore) {
      // The type decides which field holds the id: type 18 (copy) uses field 100, type 115 (store)
      // uses field 264.
      const long long wide = entity->getInt(type == kEntityCopy ? 100 : 264);
      const std::optional<int> id = mm::request::toId32(wide);
      if (!id) {
        log.error("Id [%lld] of entity type [%lld] does not fit an id.", wide, type);
        failure = responder.text(mm::request::kMsgIdDoesNotFit, std::to_string(wide));
      } else if ((type == kEntityCopy ? stores.isDDBMoveJobRunningOnCopy(*id, running)
                                      : stores.isDDBMoveJobRunningOnStore(*id, running)) != mm::db::kOk) {
        log.error(type == kEntityCopy ? "Failed to check if DDB move running on copy [%d]"
                                      : "Failed to check if DDB move running on store [%d]",
                  *id);
        failure = responder.text(kMsgControllersUnreadable);
      } else {
        response.setInt(3, running ? 1 : 0);
      }
    } else {
      log.error("Invalid entity type[%lld]", type);
      failure = responder.text(kMsgInvalidEntity);
    }
  }

  if (failure) setFailure(*response.object(2), -1, *failure);
  responder.answerSerialized(response, text, failure.has_value(),
                             "Error [%d] return from MediaManager::checkIsDDBMoveJobRunningResp::serialize.");
  return failure ? -1 : 0;
}

// The result tells whether the question could be answered, RUNNING what the answer is. RUNNING is
// false after -1 as well, so callers must test the result first.
int EvMediaMgr::isDDBReconstructionRunningForPartition(int subStoreId, int copyId, bool& running) {
  running = false;
  JMAdminJobInfoTable jobs(nullptr);
  int code = jobs.setWhere("archGrpCopyID = %d AND opType = %d", copyId, kReconstructionJobType);
  if (code == mm::db::kOk) code = getOneRow(&jobs, false, -1, 0);
  // No reconstruction job for the copy is a valid answer: not running, with result 0.
  if (code == mm::db::kNoData) return 0;
  if (code != mm::db::kOk) return -1;
  KVMMDBIdxSIDBStoreInfo stores;
  std::vector<int> partitions;
  // The job row is tied to a copy, not to a partition, so the partitions the job works on are
  // fetched by its job id. With partitions 3 and 5 in the list, a call for 5 sets RUNNING and a
  // call for 4 leaves it false.
  if (stores.getCorruptedSubStoreListFromTM(jobs.getDataPtr()->jobId, partitions) != 0) return -1;
  for (const int partition : partitions) running = running || partition == subStoreId;
  return 0;
}
