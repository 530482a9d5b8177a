// Scale-out nodes: the appliance summary (every node of an appliance type
// that the user may see, with its health, storage pool and hardware
// summary) and the storage health of one node (its hardware summary, one
// record per configured disk, the nodes and disks states and the load of
// its processors and memory).  Both read; neither writes a row.
//
// The hardware summary comes from the document the node last reported
// (MediaManager::WSPlatformHwInfo) and, for drives and disks, from the
// node's disk records (MMDiskHWInfo_t).  Texts are catalogue texts in the
// request's locale, each held in 1,024 bytes; the three short texts of a
// disk's tooltip in 14.
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Db/Proc/AppGetMMPerformanceHistory.h"
#include "Db/Proc/MMScaleOutUpdateHwInformationForNode.h"
#include "Db/Tbl/MMEntityProp.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDiskHWInfoDB.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityNew.h"
#include "platform/security/RequestUser.h"
#include "platform/text/FXString.h"

namespace {

const char kSummaryTag[] = "EvMediaMgr::onMsgGetScaleOutApplianceSummaryInfo";
const char kHealthTag[] = "EvMediaMgr::onMsgGetScaleOutStorageHealthInfo";

// Catalogue texts.
constexpr unsigned long kMsgModel = 0x400003FA;
constexpr unsigned long kMsgProcessors = 0x400003F8;
constexpr unsigned long kMsgOkOf = 0x400003F9;
constexpr unsigned long kMsgIoSuccess = 0x40000384;
constexpr unsigned long kMsgIoFailure = 0x40000383;
constexpr unsigned long kMsgSmartGood = 0x40000381;
constexpr unsigned long kMsgSmartBad = 0x40000380;
constexpr unsigned long kMsgRecovering = 0x400003DB;
constexpr unsigned long kMsgReplaceFailed = 0x400003DC;
constexpr unsigned long kMsgDiskReady = 0x400003DA;
constexpr unsigned long kMsgDiskOffline = 0x400003D9;
constexpr unsigned long kMsgTooltip = 0x400003DD;
constexpr unsigned long kMsgGood = 0x400003D8;
constexpr unsigned long kMsgBad = 0x400003D7;
constexpr unsigned long kMsgBrickGood = 0x230005FF;
constexpr unsigned long kMsgBrickBad = 0x23000600;
constexpr unsigned long kMsgNodesOffline = 0x4000037C;
constexpr unsigned long kMsgNodesOnline = 0x4000037D;
constexpr unsigned long kMsgNodesPartly = 0x40000385;
constexpr unsigned long kMsgDisksHealthy = 0x4000037F;
constexpr unsigned long kMsgDisksFaulty = 0x4000037E;
constexpr unsigned long kMsgDisksPartly = 0x40000382;

// Error codes of the health response.
constexpr long long kErrUnreadable = 44023;
constexpr long long kErrHardwareRow = 259;
constexpr long long kErrDiskList = 262;
constexpr long long kErrHostRow = 261;

// The property that marks a media agent as a node of an appliance type.
constexpr int kMediaAgentEntity = 10;
constexpr char kApplianceType[] = "MediaAgentApplianceType";
constexpr int kLocalDomion = 2;

// Disk state bits (MMDiskHWInfo_t).
constexpr long long kConfigured = 0x1;
constexpr long long kRecovering = 0x4;
constexpr long long kReplaceFailed = 0x8;
// The same bit value means different things in different fields: 0x4 is kRecovering in StateFlags,
// kIoSuccess in DiskStatusFlags and kSmartGood in SmartFlags. Test each mask only against its own
// field.
constexpr int kIoSuccess = 0x4;
constexpr int kIoFailure = 0x8;
constexpr int kBrickGood = 0x10;
constexpr int kBrickBad = 0x20;
constexpr int kSmartGood = 0x4;
constexpr int kSmartBad = 0x10;
constexpr int kSmartIoFailure = 0x40;

// The size of the buffers the texts are formatted into, NUL included.
constexpr unsigned long kTextSize = 1025;
constexpr unsigned long kShortTextSize = 15;

// Catalogue text ID with ARGS in LOCALE, cut to fit SIZE bytes with its NUL.
template <class... A>
std::string heldText(unsigned long size, unsigned long id, unsigned long locale, const A&... args) {
  const std::string text = mm::request::locText(id, locale, args...);
  // The string is opened to the full buffer size so that copyTextCut can write into it, then
  // shrunk to the length that call returns, which drops the padding. The cut comes before
  // MyLocalText, so SIZE limits the catalogue text and not what MyLocalText gives back.
  std::string held(size, '\0');
  held.resize(mm::log::copyTextCut(text, held.data(), size));
  return EvMediaMgr::MyLocalText(held);
}

// "OK of counted" text of a hardware part.
std::string okOf(unsigned long locale, int ok, int counted) { return heldText(kTextSize, kMsgOkOf, locale, ok, counted); }

// The number of items of list FIELD of MESSAGE.
size_t itemCount(const VLMessageBase& message, int field) {
  const MessageList* items = message.findList(field);
  return items ? items->size() : 0;
}

// The model, processor, fan, power supply and network card entries of the
// hardware summary of HW.
void fillHardwareSummary(const MediaManager::WSPlatformHwInfo& hw, unsigned long locale,
                         EVGui::ScaleOutHwSummaryInfo& summary) {
  // A document without the system object still gets its model line, with three empty arguments.
  const VLMessageBase* system = hw.findObject(2);
  summary.setText(7, heldText(kTextSize, kMsgModel, locale, system ? system->getText(1) : std::string(),
                              system ? system->getText(2) : std::string(),
                              system ? system->getText(3) : std::string()));

  // The count covers the whole list, but the two numbers and the name come from the first entry
  // alone, so differing processors are described by the first. Without entries the text is built
  // from zeros and an empty name.
  const MessageList* processors = hw.findList(6);
  const VLMessageBase* first = processors && processors->size() > 0 ? &processors->at(0) : nullptr;
  summary.setText(8, heldText(kTextSize, kMsgProcessors, locale, static_cast<int>(itemCount(hw, 6)),
                              first ? static_cast<int>(first->getInt(9)) : 0,
                              first ? static_cast<int>(first->getInt(11)) : 0,
                              first ? first->getText(2) : std::string()));

  // Fans that are disabled, absent or give no reading leave both counts, so an empty slot does not
  // make the node look faulty. With six entries, one of them "Absent" and four of the rest
  // working, the text says 4 of 5 and the flag is 0. No counted fan gives 0 of 0 and flag 1.
  int fans = 0, fansOk = 0;
  if (const MessageList* list = hw.findList(13)) {
    for (const VLMessageBase& fan : *list) {
      const std::string state = fan.getText(2);
      if (state == "Disabled" || state == "No Reading" || state == "Absent") continue;
      ++fans;
      if (fan.getInt(9) != 0) ++fansOk;
    }
  }
  summary.setText(2, okOf(locale, fansOk, fans));
  summary.setInt(1, fansOk == fans ? 1 : 0);

  // Unlike fans, every listed power supply counts whatever its state text, so one that reports 0
  // in field 9 turns the flag to 0.
  int supplies = 0, suppliesOk = 0;
  if (const MessageList* list = hw.findList(12)) {
    for (const VLMessageBase& supply : *list) {
      ++supplies;
      if (supply.getInt(9) != 0) ++suppliesOk;
    }
  }
  summary.setText(4, okOf(locale, suppliesOk, supplies));
  summary.setInt(3, suppliesOk == supplies ? 1 : 0);

  int cards = 0, cardsUp = 0;
  if (const MessageList* list = hw.findList(7)) {
    for (const VLMessageBase& card : *list) {
      ++cards;
      // The comparison is exact: only these two spellings count as up, and any other text, an
      // empty one included, leaves the card counted but not up.
      const std::string up = card.getText(5);
      if (up == "Yes" || up == "yes") ++cardsUp;
    }
  }
  summary.setText(11, okOf(locale, cardsUp, cards));
  summary.setInt(10, cardsUp == cards ? 1 : 0);
}

// The drive entry of the hardware summary: every drive counts as OK.
void fillDrives(EVGui::ScaleOutHwSummaryInfo& summary, unsigned long locale, int drives) {
  // The same number is passed twice, so the text reads for example 2 of 2, and the flag is a
  // constant 1. A health test on field 5 therefore cannot fail once this has run.
  summary.setText(6, okOf(locale, drives, drives));
  summary.setInt(5, 1);
}

// The stored hardware document of node HOSTID into XML (null when none).
// Returns the read's code (0: read).
int readHardwareDocument(int hostId, std::optional<std::string>& xml) {
  MMScaleOutUpdateHwInformationForNode hardware(nullptr);
  hardware.setValues(2, hostId, "");
  const int code = getOneRow(&hardware, false, -1, 0);
  if (code != mm::db::kOk) return code;
  // A successful read without a text leaves XML as it came in, so callers can tell "no document
  // stored" (read code 0, no value) from a failed read. The text is copied because the row object
  // ends with this function.
  const char* text = hardware.getDataPtr()->o_outXML;
  if (text != nullptr) xml = std::string(text);
  return code;
}

// A decimal number as its shortest text.
std::string numberText(double value) {
  // Without a format argument to_chars picks the shorter of plain and exponent notation, plain on
  // a tie, and does not depend on the locale: 62.5 gives "62.5", while 16000000 gives "1.6e+07".
  // Whoever reads these texts must accept both forms.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The load level of an average percentage: 3 above 90, 2 above 60, else 1.
int loadLevel(double average) { return average > 90 ? 3 : average > 60 ? 2 : 1; }

// The disks of one node as the appliance summary counts them.
struct NodeDisks {
  // Zero means that no configured disk was found, and the summary then leaves the node out. The
  // field disks counts every record, drives included, while bad counts only records that are not
  // drives, so subtract drives from disks before comparing with bad.
  int deviceId = 0;
  int disks = 0;
  int drives = 0;
  int bad = 0;
};

// The disks of HOSTID, counted; false when they cannot be read (logged).
bool countDisks(int hostId, NodeDisks& out, EvDebug& log) {
  MMDebug debug;
  MMDiskHWInfoDB disks(debug);
  MMDiskHWInfo_t* list = nullptr;
  int count = 0;
  if (disks.getListByHostId(hostId, list, count) != mm::db::kOk) {
    log.error("Failed to get disk list for host = %d.", hostId);
    return false;
  }
  out.disks = count;
  bool haveDevice = false;
  for (int i = 0; i < count; ++i) {
    const MMDiskHWInfo_t& d = list[i];
    // The first configured record in list order supplies the device id, whether it is a drive or
    // not. The look-up of the node's library hangs on this one id.
    if (!haveDevice && (d.StateFlags & kConfigured) != 0) {
      out.deviceId = d.DeviceId;
      haveDevice = true;
    }
    // A drive is counted as a drive only and its flags are not judged. Any other record is bad
    // unless all the bits of both masks are set: DiskStatusFlags 0x15 masked with 0x17 stays 0x15,
    // so that disk is bad. Records that are not configured are judged here too.
    if (d.CountsAsDrive == 1) {
      ++out.drives;
    } else if ((d.DiskStatusFlags & 0x17) != 0x17 || (d.SmartFlags & 0xF) != 0xF) {
      ++out.bad;
    }
  }
  MMDiskHWInfoDB::DeleteList(list);
  return true;
}

}  // namespace

// Works node by node: the appliance type gives the node ids, the right to see each is checked, and
// then a chain of look-ups leads from disks to device, library, storage pool and policy. A node
// that fails a step is logged and left out, and the answer goes out with the remaining nodes.
bool EvMediaMgr::onMsgGetScaleOutApplianceSummaryInfo(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kSummaryTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EVGui::GetScaleOutAppliancesNodesReq request;
  if (const int code = request.unserialize(text); code != 0)
    return responder.failLogged("Failed to unserialize xml = [%s], Error = %d.", text.c_str(), code);
  const VLMessageBase* header = request.findObject(0);
  const VLMessageBase* named = header ? header->findObject(1) : nullptr;
  if (named == nullptr) return responder.failLogged("UserId is not set in XML, erroring out.");
  unsigned long user = 0;
  // The id this call puts into user, not the one read from the request, is what the permission
  // checks below must use. A mismatch ends the request before any node is read.
  if (!userOfRequest(static_cast<unsigned long>(named->getInt(0)), static_cast<unsigned long>(who.user), kSummaryTag,
                     user)) {
    responder.failLogged("The request names another user than the one it runs for");
    return false;
  }
  // Type 0 in the request is treated as type 1.
  const long long applianceType = request.getInt(1) == 0 ? 1 : request.getInt(1);

  MMEntityProp props(nullptr);
  props.setWhere("EntityType = %d AND propertyName = N'%s' AND DomionId = %d AND intVal = %lld", kMediaAgentEntity,
                 kApplianceType, kLocalDomion, applianceType);
  std::vector<int> nodes;
  // eachRow reports kNoData when it has run through the rows, so that code is the normal end. Any
  // other code is logged, and the ids gathered up to then are still used. The look-ups per node
  // start only after this read has ended.
  const int listed = mm::request::eachRow(props, [&](const MMEntityProp_t& row) { nodes.push_back(row.EntityId); });
  if (listed != mm::db::kNoData) log.error("Failed to read the nodes of appliance type [%lld]: error [%d]", applianceType, listed);

  EvSecurityNew security(nullptr, static_cast<int>(who.locale));
  MMDebug debug;
  EVGui::GetScaleOutAppliancesNodesResp response;
  MessageList* summaries = response.list(1);
  for (int node : nodes) {
    // Starts as false for each node, because the result of the call is not looked at: if the call
    // leaves the variable untouched, the node stays hidden.
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, EvSecurityNew::kRightSee, static_cast<int>(user),
                                          EvSecurityNew::kTypeMediaAgent, node, 0, 0, 0, 0, 0, 0, 0, 0);
    if (!allowed) {
      log.debug("User is not associated to media agent entity[%d].", node);
      continue;
    }
    NodeDisks disks;
    if (!countDisks(node, disks, log)) continue;
    if (disks.deviceId == 0) {
      log.debug("No disks configured for hostId = %d.", node);
      continue;
    }
    // A fresh record per node: a failed look-up never names another node's
    // library, so the node is left out.
    MMLibrary_t library;
    MMLibraryDB libraries(debug);
    if (libraries.getInfoByDeviceId(disks.deviceId, library) != mm::db::kOk) {
      log.error("Failed to get library Info for deviceId = [%d]", disks.deviceId);
      continue;
    }
    MMSDSStoragePool pool(nullptr);
    // The pool row is found by the library of the node's device, and its GDSPId is the storage
    // policy whose id and name are reported below as the storage pool.
    pool.setWhere("LibraryId = %d", library.LibraryId);
    if (getOneRow(&pool, false, -1, 0) != mm::db::kOk) {
      log.error("Failed to get storage pool information for deviceId = %d.", disks.deviceId);
      continue;
    }
    const int policyId = pool.getDataPtr()->GDSPId;
    MMMiscDB misc(debug);
    APP_Client_t client;
    if (misc.getClientInfo(node, client) != mm::db::kOk) {
      log.error("Failed to get host info for hostId = %d.", node);
      continue;
    }
    // The record is filled in step by step but joins the response only at the end of the loop
    // body. A continue in between therefore drops it whole, and no half-filled node is sent.
    EVGui::ScaleOutApplianceNodesSummary summary;
    KvEntities::MediaAgentEntity mediaAgent;
    mediaAgent.setInt(0, client.id);
    mediaAgent.setText(1, client.name);
    mediaAgent.setText(6, client.name);
    summary.setObject(1, mediaAgent);
    bool online = false;
    MMHostDB hosts(debug);
    if (hosts.isHostOnline(node, online) != mm::db::kOk) {
      log.error("Failed to check host status for hostId = %d.", node);
      continue;
    }
    ArchGroup_t policy;
    if (misc.getSPInfo(policyId, policy) != mm::db::kOk) {
      log.error("Failed to get storage policy info for archgroupId = %d.", policyId);
      continue;
    }
    KvEntities::StoragePoolEntity storagePool;
    storagePool.setInt(0, policy.id);
    storagePool.setText(1, FXString::ToString(policy.name));
    summary.setObject(3, storagePool);
    std::optional<std::string> xml;
    if (readHardwareDocument(node, xml) != mm::db::kOk) {
      log.error("Failed to get hw information from database for hostId = [%d].", node);
      continue;
    }
    // Without a stored document this object stays as constructed and the node is still reported.
    // With no entries in its lists, fans, supplies and cards read 0 of 0 and their flags are 1.
    MediaManager::WSPlatformHwInfo hw;
    if (xml && hw.unserialize(*xml) != 0) {
      log.error("Failed to unserialize hw xml.");
      continue;
    }
    EVGui::ScaleOutHwSummaryInfo hwSummary;
    fillHardwareSummary(hw, who.locale, hwSummary);
    fillDrives(hwSummary, who.locale, disks.drives);
    // Drives are taken out of both numbers, since they have their own entry. With 26 records, 2
    // drives and 3 bad disks the text says 21 of 24, and the flag below it is 0.
    hwSummary.setText(13, okOf(who.locale, disks.disks - disks.bad - disks.drives, disks.disks - disks.drives));
    hwSummary.setInt(12, disks.bad == 0 ? 1 : 0);
    // The node's health combines supplies (3), fans (1), cards (10), drives (5) and the online
    // state. The disk flag in field 12 does not enter it, so a node with bad disks can still be
    // reported as healthy, with the disks shown separately.
    const bool healthy = hwSummary.getInt(3) != 0 && hwSummary.getInt(1) != 0 && hwSummary.getInt(10) != 0 &&
                         hwSummary.getInt(5) != 0 && online;
    summary.setObject(4, hwSummary);
    summary.setInt(2, healthy ? 1 : 0);
    summaries->append(summary);
  }
  return responder.answerSerialized(response, text, false, "Failed to serialize the response object into XML.");
}

// The work runs inside a lambda so that a failing step can return early while the code after it
// still runs. Whatever the outcome, the response is sent with the error code in field 10, where 0
// means that no step ended the work.
bool EvMediaMgr::onMsgGetScaleOutStorageHealthInfo(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kHealthTag);
  EvDebug& log = responder.log();
  const unsigned long locale = responder.identity().locale;
  EVGui::scaleOutStoragePoolResp response;
  long long error = 0;
  // Steps that end the work early leave what was set before in place.
  [&] {
    EVGui::GetScaleOutStoragePoolNodeInfoReq request;
    if (request.unserialize(text) != 0) {
      log.error("Failed to unserialize XML = [%s].", text.c_str());
      error = kErrUnreadable;
      return;
    }
    const std::optional<int> host = mm::request::toId32(request.getInt(1));
    if (!host) {
      log.error("Host id [%lld] does not fit an id", static_cast<long long>(request.getInt(1)));
      error = kErrUnreadable;
      return;
    }
    log.debug("Scale-out hardware information for hostId = %d.", *host);
    std::optional<std::string> xml;
    if (readHardwareDocument(*host, xml) != mm::db::kOk) {
      log.error("Failed to get hw information from database for hostId = [%d].", *host);
      error = kErrHardwareRow;
      return;
    }
    // Links the two sources: the document's drive entries are stored under field 4 and looked up
    // below by the disk record's serial number. If two entries share a key the later one wins, and
    // a disk without a match gets an empty text.
    std::map<std::string, std::string> driveTexts;
    EVGui::ScaleOutHwSummaryInfo hwSummary;
    if (xml && !xml->empty()) {
      MediaManager::WSPlatformHwInfo hw;
      if (hw.unserialize(*xml) != 0) {
        log.error("Failed to unserialize hw xml.");
        error = kErrUnreadable;
        return;
      }
      // Field 7 also steers this method: the drive entry is added after the disk loop only if it
      // is 1 here. With no document, or an empty one, it is not set.
      response.setInt(7, hw.getInt(14) != 0 ? 1 : 0);
      if (hw.getInt(14) != 0) {
        fillHardwareSummary(hw, locale, hwSummary);
        // Set here so that the summary is in the response even if the disk list cannot be read. It
        // is set again after the loop, once the number of drives is known.
        response.setObject(6, hwSummary);
        if (const MessageList* drives = hw.findList(10))
          for (const VLMessageBase& drive : *drives) driveTexts[drive.getText(4)] = drive.getText(8);
      }
    }

    log.debug("Scale-out health information for hostId = %d.", *host);
    MMDebug debug;
    MMDiskHWInfoDB diskDb(debug);
    MMDiskHWInfo_t* list = nullptr;
    int count = 0;
    if (diskDb.getListByHostId(*host, list, count) != mm::db::kOk) {
      log.error("Failed to get disk information for hostId = [%d].", *host);
      error = kErrDiskList;
      return;
    }
    int drives = 0, notConfigured = 0, ioGoodCount = 0, healthGoodCount = 0;
    std::set<int> nodeSet;
    MessageList* records = response.list(3);
    for (int i = 0; i < count; ++i) {
      const MMDiskHWInfo_t& d = list[i];
      // The drive test must stay ahead of the configured test. Each record then falls into one
      // group only, and a drive that is not configured is not subtracted twice when the total is
      // worked out below.
      if (d.CountsAsDrive == 1) {
        ++drives;
        continue;
      }
      if ((d.StateFlags & kConfigured) == 0) {
        ++notConfigured;
        continue;
      }
      nodeSet.insert(d.HostId);
      EVGui::ScaleOutStorageDiskInfo disk;
      disk.setInt(14, d.DiskId);
      disk.setText(3, d.SerialNumber);
      disk.setText(2, d.DiskPath);
      disk.setInt(4, d.Size13);
      disk.setInt(5, d.Size14);
      disk.setText(6, d.Text19);
      disk.setText(8, d.Text20);
      disk.setText(7, d.Text21);
      disk.setText(9, d.Text18);
      const auto drive = driveTexts.find(d.SerialNumber);
      disk.setText(20, drive != driveTexts.end() ? drive->second : std::string());

      // A brick is bad only if its good bit is clear and its bad bit is set. DiskStatusFlags 0x20
      // is bad, while 0x30 (both bits) and 0x00 (neither) pass as good.
      const bool brickGood = !((d.DiskStatusFlags & kBrickGood) == 0 && (d.DiskStatusFlags & kBrickBad) != 0);
      bool ioGood = false;
      // Success is tested first and wins if both bits are set. With neither bit, fields 10 and 11
      // stay unset and the disk does not count as good.
      if ((d.DiskStatusFlags & kIoSuccess) != 0) {
        disk.setText(11, heldText(kTextSize, kMsgIoSuccess, locale));
        disk.setInt(10, 1);
        ioGood = true;
        ++ioGoodCount;
      } else if ((d.DiskStatusFlags & kIoFailure) != 0) {
        disk.setText(11, heldText(kTextSize, kMsgIoFailure, locale));
        disk.setInt(10, 2);
      }
      bool healthGood = false;
      // The raw flags are a fallback that the branches below replace with 1, 2 or 64. Flags 0x14
      // give 1, because the good bit is tested first; flags 0x20 match no branch, so the raw 32
      // stays.
      disk.setInt(12, d.SmartFlags);
      if ((d.SmartFlags & kSmartGood) != 0) {
        disk.setText(13, heldText(kTextSize, kMsgSmartGood, locale));
        disk.setInt(12, 1);
        healthGood = true;
        ++healthGoodCount;
      } else if ((d.SmartFlags & kSmartBad) != 0) {
        disk.setText(13, heldText(kTextSize, kMsgSmartBad, locale));
        disk.setInt(12, 2);
      } else if ((d.SmartFlags & kSmartIoFailure) != 0) {
        disk.setText(13, heldText(kTextSize, kMsgIoFailure, locale));
        disk.setInt(12, 64);
      }
      // The order sets the priority: recovering hides a failed replacement, and both hide the
      // ready and offline states. StateFlags with 0x4 and 0x8 both set gives state 4. A disk is
      // ready only if I/O, brick and health are all good.
      if ((d.StateFlags & kRecovering) != 0) {
        disk.setText(16, heldText(kTextSize, kMsgRecovering, locale));
        disk.setInt(15, 4);
      } else if ((d.StateFlags & kReplaceFailed) != 0) {
        // Only a positive error code is translated. If there is none, or the translation gives 0,
        // the general text for a failed replacement is used.
        const int message = d.ReplaceErrorCode > 0 ? ErrorTrans::getEvEventErrorCodeID(d.ReplaceErrorCode) : 0;
        disk.setText(16, heldText(kTextSize, message != 0 ? static_cast<unsigned long>(message) : kMsgReplaceFailed,
                                  locale));
        disk.setInt(15, 8);
      } else if (ioGood && brickGood && healthGood) {
        disk.setText(16, heldText(kTextSize, kMsgDiskReady, locale));
        disk.setInt(15, 1);
      } else {
        disk.setText(16, heldText(kTextSize, kMsgDiskOffline, locale));
        disk.setInt(15, 0);
      }
      disk.setText(17, heldText(kTextSize, kMsgTooltip, locale,
                                heldText(kShortTextSize, ioGood ? kMsgGood : kMsgBad, locale),
                                heldText(kShortTextSize, healthGood ? kMsgGood : kMsgBad, locale),
                                heldText(kShortTextSize, brickGood ? kMsgBrickGood : kMsgBrickBad, locale)));
      records->append(disk);
    }
    // The references taken in the loop point into this list, so nothing may read a disk record
    // after this line.
    MMDiskHWInfoDB::DeleteList(list);
    if (response.getInt(7) == 1) {
      fillDrives(hwSummary, locale, drives);
      response.setObject(6, hwSummary);
    }

    MMHostDB hosts(debug);
    int online = 0;
    // The set holds each host once however many disks it has. A host that cannot be read ends the
    // work here: the disk records stay in the response, but the node and disk states and the load
    // are not filled in.
    for (int node : nodeSet) {
      MMHost_t row;
      if (hosts.getInfoByClientId(node, row) != mm::db::kOk) {
        log.error("Failed to get host information for hostId = [%d].", node);
        error = kErrHostRow;
        return;
      }
      if (row.MMHostSoftState != 0 && row.MMHostEnabled != 0) ++online;
    }
    // This test must come first. Without configured disks the set is empty, and 0 online of 0
    // nodes would otherwise match the next branch and be reported as all online.
    if (online == 0) {
      response.setText(1, heldText(kTextSize, kMsgNodesOffline, locale));
      response.setInt(4, 0);
    } else if (online == static_cast<int>(nodeSet.size())) {
      response.setText(1, heldText(kTextSize, kMsgNodesOnline, locale));
      response.setInt(4, 1);
    } else {
      response.setText(1, heldText(kTextSize, kMsgNodesPartly, locale));
      response.setInt(4, 1);
    }

    // Leaves the disks that were judged above: 12 records with 2 drives and 1 not configured give
    // 9. If all 9 are good in both counts they are healthy; 9 and 7 is partly healthy, 9 and 0 is
    // faulty. A total of 0 matches the first branch and reads as healthy.
    const int total = count - drives - notConfigured;
    if (ioGoodCount == total && healthGoodCount == total) {
      response.setText(2, heldText(kTextSize, kMsgDisksHealthy, locale));
      response.setInt(5, 1);
    } else if (ioGoodCount == 0 || healthGoodCount == 0) {
      response.setText(2, heldText(kTextSize, kMsgDisksFaulty, locale));
      response.setInt(5, 0);
    } else {
      response.setText(2, heldText(kTextSize, kMsgDisksPartly, locale));
      response.setInt(5, 1);
    }

    AppGetMMPerformanceHistory history(nullptr);
    history.setValues(*host, 0, 0, 90);
    double cpuSum = 0, memorySum = 0;
    long long physicalMemoryKB = 0;
    int rows = 0;
    const int read = mm::request::eachRow(history, [&](const AppGetMMPerformanceHistory_t& row) {
      cpuSum += row.cpuUsage;
      // The row holds the free share, so its complement is added up. Rows with 30 and 50 percent
      // free give 70 and 50, an average of 60, which is level 1 because level 2 starts above 60.
      // The memory size is not averaged: the last row's value stays.
      memorySum += 100.0 - row.percentFreePhysicalMemory;
      physicalMemoryKB = row.physicalMemoryKB;
      ++rows;
    });
    // A failed read is logged but does not set the error code, so the response goes out without
    // the two load entries. The check on rows keeps the averages from dividing by zero when there
    // is no history.
    if (read != mm::db::kNoData) {
      log.error("Failed to get CPU and memory usage data from DB.");
    } else if (rows > 0) {
      const double cpu = cpuSum / rows;
      const double memory = memorySum / rows;
      App::AnomalyDetails cpuLoad;
      cpuLoad.setInt(5, loadLevel(cpu));
      cpuLoad.setText(4, numberText(cpu));
      response.setObject(8, cpuLoad);
      App::AnomalyDetails memoryLoad;
      memoryLoad.setInt(5, loadLevel(memory));
      memoryLoad.setText(4, numberText(memory));
      memoryLoad.setText(2, numberText(static_cast<double>(physicalMemoryKB)));
      response.setObject(9, memoryLoad);
    }
  }();

  EVGui::GenericResp errorObject;
  errorObject.setInt(1, error);
  response.setObject(10, errorObject);
  return responder.answerSerialized(response, text, error != 0, "Failed to serialize the response object into XML.");
}
