// Fuzz target: binary requests through the host-call entry
// (EvMediaMgr::HandleHostCall) to the binary handlers of kHandlers, each on
// the demo database as it was before any request.
//
// Input:
//   byte 0   the handler: its place in kHandlers (modulo the list's size)
//   byte 1   the requesting user (oracles/RequestUsers.h: the byte modulo
//            14 is the user id; 0 none, 1 to 3 the demo's administrator,
//            operator and viewer, users with rights on one library only,
//            users without a row)
//   byte 2   the job context value, for handlers that take one
//   then, for a handler that reads elements, elements of
//            32-bit type, 16-bit length, that many bytes
//            (little-endian; an element cut short ends the list),
//   or, for a lookup handler, 32-bit parameter words from word 1.
//
// The database is the demo's with this folder's rows (FuzzDatabase.h),
// put back as built before each input, and the request runs in a session
// set up as mmhost sets one up, so `MM_FUZZ_SHOW=1` printing the mmhost command line of an input reproduces
// a finding with mmhost on a demo database.  Besides the sanitizers, an
// input fails when its handler ends by an exception, leaves a transaction
// open, sends a frame that does not decode, or changes a row that no right
// of its user covers (the rights oracle, oracles/RightsOracle.h, over the
// change record of the request, oracles/ChangeRecord.h).
//
// Log lines are dropped unless MM_FUZZ_LOG is set.  Single-threaded: the
// fuzzer and the corpus replay call the entry from one thread.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzDatabase.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RequestUsers.h"
#include "fuzz/oracles/RightsOracle.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "host/RequestSession.h"
#include "platform/db/DBtran.h"
#include "platform/net/ElementRequestWriter.h"

namespace {

enum class Form { Elements, Lookup };

struct Handler {
  const char* name;
  Form form;
};

// The binary handlers fed.  A binary handler area adds each of its handlers
// here, at the end (inputs name a handler by its place, so the list only
// grows), with seeds in corpus/ (seeds.sh).
const Handler kHandlers[] = {
    {"EvMediaMgr::onMsgLibraryControl", Form::Elements},
    {"EvMediaMgr::onMsgSetMediaMgrParameters", Form::Elements},
    {"EvMediaMgr::onMsgGetMediaMgrParameters", Form::Lookup},
    {"EvMediaMgr::onMsgMediaAgentControl", Form::Elements},
    {"EvMediaMgr::onMsgGetMountPaths", Form::Lookup},
    {"EvMediaMgr::onMsgGetMountPathProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetDevicePathsForMountpoint", Form::Lookup},
    {"EvMediaMgr::onMsgGetLibraryProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetLibraries", Form::Lookup},
    {"EvMediaMgr::onMsgBarcodePatternControl", Form::Elements},
    {"EvMediaMgr::onMsgGetBarCodePatternsList", Form::Lookup},
    {"EvMediaMgr::onMsgGetLibraryAssignedMedia", Form::Lookup},
    {"EvMediaMgr::onMsgGetLibraryExportedMedia", Form::Lookup},
    {"EvMediaMgr::onMsgGetSpareMediaGroupChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetDriveChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaForGroup", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetExtendedMediaProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaContents", Form::Lookup},
    {"EvMediaMgr::onMsgSearchMedia", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaForJob", Form::Lookup},
    {"EvMediaMgr::onMsgGetErasableMediaList", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaListByDriveRecFmt", Form::Lookup},
    {"EvMediaMgr::onMsgMediaPrediction", Form::Elements},
    {"EvMediaMgr::onMsgGetDrives", Form::Lookup},
    {"EvMediaMgr::onMsgGetDriveProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetDriveThtoughPut", Form::Lookup},
    {"EvMediaMgr::onMsgDriveControl", Form::Elements},
    {"EvMediaMgr::onMsgGetMasterDrivePools", Form::Lookup},
    {"EvMediaMgr::onMsgGetMasterDrivePoolProperty", Form::Lookup},
    {"EvMediaMgr::onMsgGetDrivePools", Form::Lookup},
    {"EvMediaMgr::onMsgGetDrivePoolProperty", Form::Lookup},
    {"EvMediaMgr::onMsgGetDrivePoolMAsForLibrary", Form::Lookup},
    {"EvMediaMgr::onMsgMagLibMaintenance", Form::Lookup},
    {"EvMediaMgr::onMsgDrivePoolControl", Form::Elements},
    {"EvMediaMgr::onMsgMasterDrivePoolControl", Form::Elements},
    {"EvMediaMgr::onMsgMediaControl", Form::Elements},
    {"EvMediaMgr::onMsgGetResourceViewForLibrary", Form::Lookup},
    {"EvMediaMgr::onMsgGetExportViewForLibrary", Form::Lookup},
    {"EvMediaMgr::onMsgGetSlotViewForLibrary", Form::Lookup},
    {"EvMediaMgr::onMsgExportViewControl", Form::Elements},
    {"EvMediaMgr::onMsgGetPipelinePairs", Form::Lookup},
    {"EvMediaMgr::onMsgSetPipeline", Form::Elements},
    {"EvMediaMgr::onMsgGetHostInterfaces", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaAgentInterfaces", Form::Lookup},
    {"EvMediaMgr::onMsgGetClientMediaAgentInterfaces", Form::Lookup},
    {"EvMediaMgr::onMsgGetPipelineConfiguration", Form::Lookup},
    {"EvMediaMgr::onMsgSetPipelineConfiguration", Form::Elements},
    {"EvMediaMgr::pushFwConfig", Form::Lookup},
    {"EvMediaMgr::onMsgTmPolicyControl", Form::Elements},
    {"EvMediaMgr::onMsgTmRuleControl", Form::Elements},
    {"EvMediaMgr::onMsgExportLocationControl", Form::Elements},
    {"EvMediaMgr::onMsgContainerControl", Form::Elements},
    {"EvMediaMgr::onMsgHaulMarkCustomerIDControl", Form::Elements},
    {"EvMediaMgr::onMsgScheduledLibraryOperations", Form::Elements},
    {"EvMediaMgr::onMsgGetShelfLibraries", Form::Lookup},
    {"EvMediaMgr::onMsgGetShelfLibraryProperties", Form::Lookup},
    {"EvMediaMgr::onMsgShelfLibraryControl", Form::Elements},
    {"EvMediaMgr::onGetScheduleViewForPolicy", Form::Lookup},
    {"EvMediaMgr::onMsgGetMovementActions", Form::Lookup},
    {"EvMediaMgr::onMsgGetMovementHistory", Form::Elements},
    {"EvMediaMgr::onMsgGetActionDetails", Form::Lookup},
    {"EvMediaMgr::onMsgGetMovementPolicyList", Form::Lookup},
    {"EvMediaMgr::onMsgGetPolicyDetails", Form::Lookup},
    {"EvMediaMgr::onMsgGetTmRules", Form::Lookup},
    {"EvMediaMgr::onMsgGetTmComprehensiveDropDownLists", Form::Lookup},
    {"EvMediaMgr::onMsgGetTmRuleDetails", Form::Lookup},
    {"EvMediaMgr::onMsgGetTmMediaForPolicyRule", Form::Lookup},
    {"EvMediaMgr::onMsgGetTmPolicyToCopyAssociations", Form::Lookup},
    {"EvMediaMgr::onMSgGetExportLocations", Form::Lookup},
    {"EvMediaMgr::onMsgGetContainersList", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaForContainer", Form::Lookup},
    {"EvMediaMgr::onMsgGetHaulMarkCustomerID", Form::Lookup},
    {"EvMediaMgr::onMsgTmActionControl", Form::Elements},
    {"EvMediaMgr::onMsgTmHistoryControl", Form::Elements},
    {"EvMediaMgr::onMsgGetSpareMediaGroups", Form::Lookup},
    {"EvMediaMgr::onMsgGetSpareGroupListForLibOrDP", Form::Lookup},
    {"EvMediaMgr::onMsgGetSpareMediaGroupProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetCleaningGroup", Form::Lookup},
    {"EvMediaMgr::onMsgGetCleaningGroupChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetDeprecatedGroup", Form::Lookup},
    {"EvMediaMgr::onMsgGetDeprecatedGroupChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetAgedGroupForLibrary", Form::Lookup},
    {"EvMediaMgr::onMsgGetAgedGroupChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetCatalogGroups", Form::Lookup},
    {"EvMediaMgr::onMsgGetCatalogGroupChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetUnidentifieds", Form::Lookup},
    {"EvMediaMgr::onMsgGetUnidentifiedGroupChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetUnidentifiedProperties", Form::Lookup},
    {"EvMediaMgr::onMsgGetLibraryChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetAGCListByLibId", Form::Elements},
    {"EvMediaMgr::onMsgGetMediaAgents", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaAgentProperty", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaAgentChildren", Form::Lookup},
    {"EvMediaMgr::onMsgGetCompatMediaAgentList", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaAgentsForMagLib", Form::Lookup},
    {"EvMediaMgr::onMsgGetMediaAgentPropertyFromClient", Form::Lookup},
    {"EvMediaMgr::onMsgGetCatalogServers", Form::Lookup},
    {"EvMediaMgr::onMsgGetIndexCacheProperties", Form::Lookup},
    {"EvMediaMgr::onMsgIndexCacheControl", Form::Elements},
    {"EvMediaMgr::createFSAgentOnMA", Form::Lookup},
    {"EvMediaMgr::doEEWakeup", Form::Lookup},
    {"EvMediaMgr::onMsgSpareMediaGroupControl", Form::Elements},
    {"EvMediaMgr::onMsgUnidentifiedGroupControl", Form::Elements},
    {"EvMediaMgr::onMsgGetMediaList", Form::Elements},
    {"EvMediaMgr::onMsgGetMediaListForExportJob", Form::Lookup},
    {"EvMediaMgr::onMsgPerformExportViaHaulMark", Form::Elements},
    {"EvMediaMgr::onMsgGetServerPrinters", Form::Elements},
    {"EvMediaMgr::handleCDRBeginMsg", Form::Elements},
    {"EvMediaMgr::handleCDRDataMsg", Form::Elements},
    {"EvMediaMgr::handleCDREndMsg", Form::Elements},
};

constexpr size_t kHeaderSize = 3;
constexpr long long kSequenceNumber = 1;

void fail(const std::string& why) { mm::fuzz::fail("host_call", why); }

const mm::fuzz::FuzzDatabase& database() {
  static const mm::fuzz::FuzzDatabase* db = [] {
    mm::fuzz::quietProcess();
    mm::oracle::installChangeHook();
    static mm::fuzz::FuzzDatabase built("host_call");
    return &built;
  }();
  return *db;
}

uint32_t read32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// One element or parameter word of the input, for the mmhost command line.
struct Item {
  uint32_t type;
  std::string bytes;
};

// The input's request: its elements (or words, type 0) in order.
std::vector<Item> readItems(Form form, const uint8_t* data, size_t size) {
  std::vector<Item> items;
  size_t at = 0;
  if (form == Form::Lookup) {
    for (; at + 4 <= size; at += 4) items.push_back({0, std::string(reinterpret_cast<const char*>(data + at), 4)});
    return items;
  }
  while (at + 6 <= size) {
    const uint32_t type = read32(data + at);
    const uint16_t length = read16(data + at + 4);
    at += 6;
    if (length > size - at) break;
    items.push_back({type, std::string(reinterpret_cast<const char*>(data + at), length)});
    at += length;
  }
  return items;
}

// Writes ITEMS as INFO's request; false when an element does not fit.
bool writeRequest(Form form, const std::vector<Item>& items, MessageInfo& info) {
  if (form == Form::Lookup) {
    info.clearRequest();
    info.header.sequenceNumber = kSequenceNumber;
    for (size_t i = 0; i < items.size(); ++i)
      if (!info.setParameterWord(i + 1, read32(reinterpret_cast<const uint8_t*>(items[i].bytes.data())))) return false;
    return true;
  }
  ElementRequestWriter writer(info, kSequenceNumber, 0);
  for (const Item& item : items)
    if (!writer.add(item.type, item.bytes.data(), static_cast<uint32_t>(item.bytes.size()))) return false;
  return true;
}

// mmhost's arguments (without the program's name) that send the same
// request to DB as USER.
std::vector<std::string> commandLine(const Handler& handler, const std::string& db, int user, long long jobContext,
                                     bool takesJobContext, const std::vector<Item>& items) {
  std::vector<std::string> args = {"bin", "--db", db, "--user", std::to_string(user)};
  if (takesJobContext && jobContext) {
    args.push_back("--job-context");
    args.push_back(std::to_string(jobContext));
  }
  if (handler.form == Form::Lookup) args.push_back("--lookup");
  args.push_back(std::strchr(handler.name, ':') + 2);
  for (const Item& item : items) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(item.bytes.data());
    if (handler.form == Form::Lookup) {
      args.push_back(std::to_string(read32(bytes)));
      continue;
    }
    std::string text = std::to_string(item.type) + "=";
    if (item.bytes.size() == 4) {
      args.push_back(text + "i:" + std::to_string(static_cast<int32_t>(read32(bytes))));
      continue;
    }
    text += "x:";
    char hex[3];
    for (uint8_t b : item.bytes) {
      std::snprintf(hex, sizeof hex, "%02x", b);
      text += hex;
    }
    args.push_back(text);
  }
  return args;
}

const Handler& handlerOf(const uint8_t* data) { return kHandlers[data[0] % std::size(kHandlers)]; }

mm::hostcalls::Entry entryOf(const Handler& handler) {
  mm::hostcalls::Entry entry;
  if (!mm::hostcalls::processTable().find(handler.name, &entry) || entry.kind != mm::hostcalls::CallKind::Binary)
    fail(std::string(handler.name) + " is not a binary handler the host calls");
  return entry;
}

}  // namespace

std::vector<std::string> mm::fuzz::hostCallHandlers() {
  std::vector<std::string> names;
  for (const Handler& h : kHandlers) names.push_back(h.name);
  return names;
}

std::vector<std::string> mm::fuzz::hostCallCommandLine(const uint8_t* data, size_t size, const std::string& db,
                                                       int* user) {
  if (size < kHeaderSize) return {};
  const Handler& handler = handlerOf(data);
  const mm::hostcalls::Entry entry = entryOf(handler);
  *user = mm::oracle::userOfByte(data[1]);
  return commandLine(handler, db, *user, data[2], entry.takesJobContext,
                     readItems(handler.form, data + kHeaderSize, size - kHeaderSize));
}

extern "C" int mm_fuzz_host_call(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const mm::fuzz::FuzzDatabase& db = database();
  const Handler& handler = handlerOf(data);
  const int user = mm::oracle::userOfByte(data[1]);
  const long long jobContext = data[2];
  const mm::hostcalls::Entry entry = entryOf(handler);

  const std::vector<Item> items = readItems(handler.form, data + kHeaderSize, size - kHeaderSize);
  if (std::getenv("MM_FUZZ_SHOW")) {
    std::string line = "mmhost";
    for (const std::string& arg : commandLine(handler, "DB", user, jobContext, entry.takesJobContext, items))
      line += " " + arg;
    std::fprintf(stderr, "%s\n", line.c_str());
  }

  db.restore();
  mm::host::RequestSession session;
  if (!writeRequest(handler.form, items, session.info())) return 0;
  std::string error;
  std::vector<mm::oracle::RowChange> changes;
  bool failed = false;
  {
    const mm::oracle::ChangeWatch watch(db.path());
    if (!session.open(db.path(), user, entry.access, &error)) fail("cannot open the database: " + error);

    EvMediaMgr mgr;
    long long result = 0;
    bool returned = false;
    {
      EvMediaMgr::RequestScope scope(mgr, session.info());
      mm::hostcalls::CallArgs args;
      args.info = &session.info();
      args.jobContext = entry.takesJobContext ? jobContext : 0;
      returned = mgr.HandleHostCall(entry, args, &result);
      // As mmhost answers it: a refusal or failure reply, or a success flag of 0.
      failed = mgr.answeredWithFailure() || (entry.resultIsFlag && result == 0);
    }
    if (!returned) fail(std::string(handler.name) + " ended by an exception");
    if (mm::db::openTranCount() != 0) fail(std::string(handler.name) + " left a transaction open");
    std::vector<mm::net::DecodedReply> replies;
    if (!session.recorder().decode(&replies, &error)) fail(std::string(handler.name) + " sent a bad frame: " + error);
    changes = watch.changes(error);
    if (!error.empty()) fail("cannot read the request's changes: " + error);
  }
  const std::vector<std::string> bypasses = mm::oracle::rightsViolations(
      changes, user, db.path(),
      mm::oracle::requestContext(std::strchr(handler.name, ':') + 2, failed, "",
                                 commandLine(handler, "DB", user, jobContext, entry.takesJobContext, items)),
      &error);
  if (!error.empty()) fail("the rights oracle cannot read the rights: " + error);
  if (!bypasses.empty()) fail(std::string(handler.name) + " changed rows no right of user " + std::to_string(user) +
                              " covers:\n  " + mm::oracle::joinLines(bypasses));
  return 0;
}
