// The drive pool area: the lookups of the master drive pools and drive pools
// of a tape library (lists, property blocks, the media agents that hold a
// drive pool), the drive pools of a library in XML and the maintenance view
// of a disk library.  The control requests live in
// EvMediaMgr_DrivePools_control.cpp, the tape rotation view in
// EvMediaMgr_DrivePools_rotation.cpp.
//
// Rights: the lookups and the rotation view only read.  Both control
// requests ask to administer the library of their element 4108 (without an
// alert) and change only pools of a library that check covers
// (LibraryAccessScope).
//
// A lookup never answers with an operation reply: a failed read is logged
// and leaves its elements out; the property blocks still end with their
// row-end element.  State texts of the lists are fixed English texts, as
// the consoles compare them.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "Db/Cursor/MMS2GetMasterPoolInfo.h"
#include "Db/Cursor/getDrivePoolListForLib.h"
#include "Db/Proc/MMGetMagLibMaintenance.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2GetDrivePoolList.h"
#include "Db/Proc/MMS2GetDrivePoolMAsForLibrary.h"
#include "Db/Proc/MMS2GetDrivePoolMediaTypes.h"
#include "Db/Proc/MMS2GetDrivePoolRecFormats.h"
#include "Db/Proc/MMS2getMasterPoolListForLib.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/msg/MessageClasses.h"

// Answers requests about the master drive pools and drive pools of a library and about the mount
// paths of a disk library. Most handlers give answerLookup a reply id and a lambda that calls a
// lookup method, which reads rows and adds elements to the EvMediaMgr object as the reply. When
// properties are asked for, the two list lookups call the matching property method for each row,
// so a pool's block follows its name. The drive pool list for a library works differently: it
// reads a serialized request from a string and puts the serialized answer back into that string.
MM_HOST_CALL_AREA(DrivePools) {
  MM_HOST_CALL(table, onMsgGetMasterDrivePools, Reads);
  MM_HOST_CALL(table, onMsgGetMasterDrivePoolProperty, Reads);
  MM_HOST_CALL(table, onMsgGetDrivePools, Reads);
  MM_HOST_CALL(table, onMsgGetDrivePoolProperty, Reads);
  MM_HOST_CALL(table, onMsgGetDrivePoolMAsForLibrary, Reads);
  MM_HOST_CALL(table, onMsgDrivePoolControl, Writes);
  MM_HOST_CALL(table, onMsgMasterDrivePoolControl, Writes);
  MM_HOST_CALL(table, onMsgMagLibMaintenance, Reads);
  MM_HOST_CALL(table, onMsgGetDrivePoolListForLibrary, Reads);
}

MM_XML_DISPATCH_AREA(DrivePools) {
  MM_XML_HANDLER(table, 0x01000bc3, onMsgGetStdAlnDrivesForEZTapeRotate, Reads);
}

namespace el = mm::request::elements;

namespace {

const char kMasterPoolsTag[] = "EvMediaMgr::lookupMasterDrivePools";
const char kMasterPropertiesTag[] = "EvMediaMgr::lookupMasterDrivePoolProperties";
const char kPoolsTag[] = "EvMediaMgr::lookupDrivePools";
const char kPoolPropertiesTag[] = "EvMediaMgr::lookupDrivePoolProperties";
const char kMediaAgentsTag[] = "EvMediaMgr::lookupDrivePoolMAsForLibrary";
const char kMaintenanceTag[] = "EvMediaMgr::magLibMaintenanceInfo";
const char kListForLibraryTag[] = "EvMediaMgr::onMsgGetDrivePoolListForLibrary";

constexpr unsigned long kMasterPoolsReply = 8232;
constexpr unsigned long kMasterPropertiesReply = 8234;
constexpr unsigned long kPoolsReply = 8056;
constexpr unsigned long kPoolPropertiesReply = 8058;
constexpr unsigned long kMediaAgentsReply = 9150;
constexpr unsigned long kMaintenanceReply = 9281;

// A pool's host has two ids: 2048 inside the block of a master pool and in the list of media
// agents, and 8064 in the drive pool list and the drive pool's own block.
enum Element : unsigned long {
  kMediaAgent = 2048,
  kRowEnd = 2052,
  kDrivePool = 8061,
  kMediaType = 8062,
  kRecordingFormat = 8063,
  kPoolMediaAgent = 8064,
  kPoolDrives = 8065,
  kNdmpHost = 8066,
  kMountPath = 8085,
  kOperatingSystem = 8105,
  kNumHosts = 8121,
  kMasterDescription = 8155,
  kPoolDescription = 8156,
  kPoolType = 8227,
  kPoolSoftState = 8228,
  kPoolEnabled = 8229,
  kMasterPool = 8235,
  kTotalDrives = 8236,
  kDrivesNotReady = 8237,
  kReservedDrives = 8238,
  kMaxSwitchForHost = 8239,
  kMaxDrivesToSwitch = 8246,
  kMasterSoftState = 8295,
  kMasterEnabled = 8296,
  kDevice = 8409,
  kLastVolumeReconciliation = 9276,
  kLastAnalyzedFragmentation = 9277,
  kMountPathSize = 9282,
  kLastFragmentationAnalysis = 9283,
};

// Any value but 0 counts as ready, and the number is sent beside the text. Translating these words
// would break the comparison the consoles make.
const char* readyText(int value) { return value != 0 ? "Ready" : "Not Ready"; }
const char* enabledText(int value) { return value != 0 ? "Enabled" : "Disabled"; }

// The lists pass locale 0 and the property block of a single pool passes the request's locale, so
// the same type may read differently in the two.
std::string poolTypeText(int type, unsigned long locale) {
  std::string text;
  KVMMDBbase::getDrivePoolString(type, text, static_cast<int>(locale));
  return text;
}

// An id handed down as an unsigned long, or nothing (logged under TAG) when
// it does not fit.
std::optional<int> idOf(unsigned long value, const char* tag, const char* what) {
  // Callers must test the result before they use it. A plain cast would turn 4294967296 into 0 and
  // so ask about another id; here it comes back as nothing and is logged with WHAT in the message.
  const std::optional<int> id = mm::request::unsignedToId32(value);
  if (!id) EvDebug().Error(tag, "The %s id [%lu] does not fit an id", what, value);
  return id;
}

// Whether the library is online as the pools' soft states show it: true
// when the question fails (logged).
bool libraryOnline(bool byMasterPool, int id, const char* tag) {
  MMDebug debug(tag);
  MMLibraryDB libraries(debug);
  // Callers send a soft state of 0 when this is false. Starting from true means that a question
  // that cannot be answered does not by itself turn the pools to "Not Ready".
  bool online = true;
  // The flag says what kind of id was passed: a master pool id or a library id. The two are both
  // plain ints, so a mix-up would not be noticed by the compiler.
  const int code = byMasterPool ? libraries.isLibraryOnlineByMasterPoolId(id, online)
                                : libraries.isLibraryOnline(id, online);
  if (code != mm::db::kOk) {
    char text[1024];
    EvDebug().Error(tag, "Unable to tell whether the library is online: %s", libraries.getLastError(text, sizeof text));
  }
  return online;
}

}  // namespace

// Word 2 is the media agent and word 3 the library.
bool EvMediaMgr::onMsgGetMasterDrivePools(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kMasterPoolsTag, kMasterPoolsReply, {2, 3}, [&] {
    return lookupMasterDrivePools(info, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3));
  });
}

// Word 2 is the master drive pool; word 1 is handed on but not used by the lookup.
bool EvMediaMgr::onMsgGetMasterDrivePoolProperty(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kMasterPropertiesTag, kMasterPropertiesReply, {2}, [&] {
    return lookupMasterDrivePoolProperties(info->parameterWord(1), info->parameterWord(2));
  });
}

// Words 2, 3 and 4 are the media agent, the library and the master pool. The procedure wants them
// in another order, which lookupDrivePools sees to.
bool EvMediaMgr::onMsgGetDrivePools(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kPoolsTag, kPoolsReply, {2, 3, 4}, [&] {
    return lookupDrivePools(info, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3),
                            info->parameterWord(4));
  });
}

// Word 2 is the drive pool.
bool EvMediaMgr::onMsgGetDrivePoolProperty(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kPoolPropertiesTag, kPoolPropertiesReply, {2}, [&] {
    return lookupDrivePoolProperties(info->parameterWord(1), info->parameterWord(2), info);
  });
}

bool EvMediaMgr::onMsgGetDrivePoolMAsForLibrary(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kMediaAgentsTag, kMediaAgentsReply, {2}, [&] {
    return lookupDrivePoolMAsForLibrary(info->parameterWord(1), info->parameterWord(2));
  });
}

bool EvMediaMgr::onMsgMagLibMaintenance(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kMaintenanceTag, kMaintenanceReply, {1}, [&] {
    return magLibMaintenanceInfo(info, info->parameterWord(1));
  });
}

// Sends each master pool's name and host count, then either its whole property block or just its
// two states. The block brings a row end; the short form has none. An id that does not fit leaves
// the reply without elements, whereas the property methods still send their row end in that case.
bool EvMediaMgr::lookupMasterDrivePools(MessageInfo* info, unsigned long a, unsigned long input1,
                                        unsigned long libraryIdValue) {
  const std::optional<int> mediaAgentId = idOf(input1, kMasterPoolsTag, "media agent");
  const std::optional<int> libraryId = idOf(libraryIdValue, kMasterPoolsTag, "library");
  if (!mediaAgentId || !libraryId) return true;
  MMS2getMasterPoolListForLib pools(nullptr);
  pools.setIsolationType(4);
  pools.setValues(*mediaAgentId, *libraryId);
  const int read = mm::request::eachRow(pools, [&](const MMS2getMasterPoolListForLib_t& p) {
    el::addIdText(*this, kMasterPool, p.o_masterPoolId, p.o_masterPoolName);
    el::addInt(*this, kNumHosts, p.o_numHosts);
    if (info->includeProperties) {
      // Runs inside the row loop with cursors of its own, while this list is still open. The first
      // argument only fills an unnamed parameter.
      lookupMasterDrivePoolProperties(a, static_cast<unsigned long>(p.o_masterPoolId));
      return;
    }
    // An offline library overrides the stored state: a pool stored as 1 goes out as 0, "Not
    // Ready". The enabled state below is sent as stored.
    const int softState = libraryOnline(false, *libraryId, kMasterPoolsTag) ? p.o_masterPoolSoftState : 0;
    el::addIdText(*this, kMasterSoftState, softState, readyText(softState));
    el::addIdText(*this, kMasterEnabled, p.o_masterPoolEnabled, enabledText(p.o_masterPoolEnabled));
  });
  if (read != mm::db::kNoData)
    EvDebug().Error(kMasterPoolsTag, "Error retrieving list of master pools for library %lu, error = %s",
                    libraryIdValue, pools.getErrorStr(read));
  return true;
}

// Writes the master pool's figures and states, then five elements for each drive pool in it, then
// one row end for the whole block. Whether the library is online is asked once, up front, and
// applied to the master pool and its drive pools alike.
bool EvMediaMgr::lookupMasterDrivePoolProperties(unsigned long, unsigned long masterPoolIdValue) {
  const std::optional<int> masterPoolId = idOf(masterPoolIdValue, kMasterPropertiesTag, "master drive pool");
  if (!masterPoolId) {
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const bool online = libraryOnline(true, *masterPoolId, kMasterPropertiesTag);
  MMS2GetMasterPoolInfo pool(nullptr);
  pool.setIsolationType(4);
  pool.setValues(*masterPoolId);
  const int read = getOneRow(&pool, false, -1, 0);
  // A master pool without a row is a failure too, since kNoData is not kOk; it is logged and the
  // block is only its row end.
  if (read != mm::db::kOk) {
    EvDebug().Error(kMasterPropertiesTag, "Error retrieving properties for master pool %lu, error = %s",
                    masterPoolIdValue, pool.getErrorStr(read));
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const MMS2GetMasterPoolInfo_t& m = *pool.getDataPtr();
  el::addInt(*this, kTotalDrives, m.o_totalDrives);
  // Derived, not read: 8 drives in all with 6 good ones give 2 that are not ready.
  el::addInt(*this, kDrivesNotReady, m.o_totalDrives - m.o_goodDrives);
  el::addInt(*this, kReservedDrives, m.o_reservedDrives);
  el::addInt(*this, kMaxSwitchForHost, m.o_maxSwitchForHost);
  const int softState = online ? m.o_softState : 0;
  el::addIdText(*this, kMasterSoftState, softState, readyText(softState));
  el::addIdText(*this, kMasterEnabled, m.o_enabled, enabledText(m.o_enabled));
  // The description may be null and is then sent as an empty text.
  el::addTextPieces(*this, kMasterDescription, m.o_description != nullptr ? m.o_description : "");

  MMS2GetDrivePoolList pools(nullptr);
  pools.setIsolationType(4);
  // The order is library, master pool, media agent, as in lookupDrivePools; only the master pool
  // is given here.
  pools.setValues(0, *masterPoolId, 0);
  mm::request::eachRow(pools, [&](const MMS2GetDrivePoolList_t& p) {
    el::addIdText(*this, kDrivePool, p.o_drivePoolId, p.o_drivePoolName);
    el::addIdText(*this, kPoolType, p.o_drivePoolType, poolTypeText(p.o_drivePoolType, 0));
    el::addIdText(*this, kMediaAgent, p.o_hostClientId, p.o_hostClientName);
    // The text is left empty on purpose of the element's use here: the number alone carries the
    // state, while the drive pool list sends "Enabled" or "Disabled" with it.
    el::addIdText(*this, kPoolEnabled, p.o_enabled, "");
    // The library's state found at the start overrides each drive pool as well, so no pool shows
    // as ready under an offline library.
    const int poolSoftState = online ? p.o_softState : 0;
    el::addIdText(*this, kPoolSoftState, poolSoftState, readyText(poolSoftState));
  });
  el::addInt(*this, kRowEnd, 1);
  return true;
}

// Despite their names, input3 is the media agent and input1 the library. Each row gives the pool,
// its states unless properties are wanted, the host's operating system, the NDMP host if there is
// one, and last the property block if wanted. The soft state is sent as stored, without the online
// test that the master pool lookups make.
bool EvMediaMgr::lookupDrivePools(MessageInfo* info, unsigned long a, unsigned long input3, unsigned long input1,
                                  unsigned long masterPoolIdValue) {
  const std::optional<int> mediaAgentId = idOf(input3, kPoolsTag, "media agent");
  const std::optional<int> libraryId = idOf(input1, kPoolsTag, "library");
  const std::optional<int> masterPoolId = idOf(masterPoolIdValue, kPoolsTag, "master drive pool");
  if (!mediaAgentId || !libraryId || !masterPoolId) return true;
  MMS2GetDrivePoolList pools(nullptr);
  pools.setIsolationType(4);
  pools.setValues(*libraryId, *masterPoolId, *mediaAgentId);
  const int read = mm::request::eachRow(pools, [&](const MMS2GetDrivePoolList_t& p) {
    el::addIdText(*this, kDrivePool, p.o_drivePoolId, p.o_drivePoolName);
    // The property block sends these same five elements, so they are written here only when no
    // block follows.
    if (!info->includeProperties) {
      el::addIdText(*this, kPoolSoftState, p.o_softState, readyText(p.o_softState));
      el::addIdText(*this, kPoolEnabled, p.o_enabled, enabledText(p.o_enabled));
      el::addIdText(*this, kPoolType, p.o_drivePoolType, poolTypeText(p.o_drivePoolType, 0));
      el::addIdText(*this, kPoolMediaAgent, p.o_hostClientId, p.o_hostName);
      el::addInt(*this, kPoolDrives, p.o_totalDrives);
    }
    // The row is const, so getClientPlatform is given a writable copy. The whole array is copied,
    // terminator included, and the buffer takes its size from the column, so it follows a change
    // of the column's length.
    char hostName[sizeof p.o_hostName];
    std::copy(std::begin(p.o_hostName), std::end(p.o_hostName), hostName);
    int os = 0;
    int hardware = 0;
    // A failed call may have left something in os, so it is set back to 0. The hardware value is
    // asked for by the call but not sent.
    if (!getClientPlatform(hostName, os, hardware)) os = 0;
    el::addInt(*this, kOperatingSystem, os);
    // Left out altogether when empty, so a reader must not count on this element being there.
    if (p.o_NDMPHostName[0] != '\0') el::addText(*this, kNdmpHost, p.o_NDMPHostName);
    // Has to come last, because the block closes the row with its row end and anything sent after
    // it would seem to belong to the next pool.
    if (info->includeProperties) lookupDrivePoolProperties(a, static_cast<unsigned long>(p.o_drivePoolId), info);
  });
  if (read != mm::db::kNoData)
    EvDebug().Error(kPoolsTag, "Error retrieving list of drive pools for master pool %lu, error = %s",
                    masterPoolIdValue, pools.getErrorStr(read));
  return true;
}

// Reads one main row, then the media types and recording formats as two lists of names. A failed
// list is logged and the block goes on without it; a failed or missing main row leaves just the
// row end. The unnamed parameters are not used.
bool EvMediaMgr::lookupDrivePoolProperties(unsigned long, unsigned long drivePoolIdValue, MessageInfo*) {
  const std::optional<int> drivePoolId = idOf(drivePoolIdValue, kPoolPropertiesTag, "drive pool");
  if (!drivePoolId) {
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  MMS2GetDrivePoolInfo pool(nullptr);
  pool.setIsolationType(4);
  pool.setValues(*drivePoolId);
  const int read = getOneRow(&pool, false, -1, 0);
  if (read != mm::db::kOk) {
    EvDebug().Error(kPoolPropertiesTag, "Error retrieving property for drive pool %lu, error = %s", drivePoolIdValue,
                    pool.getErrorStr(read));
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const MMS2GetDrivePoolInfo_t& p = *pool.getDataPtr();
  el::addIdText(*this, kPoolMediaAgent, p.o_hostClientId, p.o_hostClientName);
  el::addInt(*this, kPoolDrives, p.o_totalDrives);
  // The request's locale is used here, unlike the fixed locale 0 of the lists.
  el::addIdText(*this, kPoolType, p.o_drivePoolType, poolTypeText(p.o_drivePoolType, identity().locale));
  el::addIdText(*this, kPoolSoftState, p.o_softState, readyText(p.o_softState));
  el::addIdText(*this, kPoolEnabled, p.o_enabled, enabledText(p.o_enabled));
  el::addInt(*this, kMaxDrivesToSwitch, p.o_maxDrivesToSwitch);
  el::addTextPieces(*this, kPoolDescription, p.o_DrivePoolDescription);

  MMS2GetDrivePoolMediaTypes types(nullptr);
  types.setIsolationType(4);
  types.setValues(*drivePoolId);
  const int typesRead = mm::request::eachRow(
      types, [&](const MMS2GetDrivePoolMediaTypes_t& t) { el::addText(*this, kMediaType, t.mediaTypeName); });
  // eachRow ends with kNoData once the rows are used up, so a pool without media types is not an
  // error.
  if (typesRead != mm::db::kNoData)
    EvDebug().Error(kPoolPropertiesTag, "Error retrieving media types for drivepool %lu, error = %s", drivePoolIdValue,
                    types.getErrorStr(typesRead));
  MMS2GetDrivePoolRecFormats formats(nullptr);
  formats.setIsolationType(4);
  formats.setValues(*drivePoolId);
  const int formatsRead = mm::request::eachRow(
      formats, [&](const MMS2GetDrivePoolRecFormats_t& f) { el::addText(*this, kRecordingFormat, f.recFormatName); });
  if (formatsRead != mm::db::kNoData)
    EvDebug().Error(kPoolPropertiesTag, "Error retrieving recording formats for drivepool %lu, error = %s",
                    drivePoolIdValue, formats.getErrorStr(formatsRead));
  // All three ways out of this method send this element, which lets lookupDrivePools rely on it to
  // end each pool when it nests the block.
  el::addInt(*this, kRowEnd, 1);
  return true;
}

// Sends one element per media agent and no row end, so a library without any, an id that does not
// fit and a read that fails at once all give a reply without elements; only the last two are
// logged.
bool EvMediaMgr::lookupDrivePoolMAsForLibrary(unsigned long, unsigned long libraryIdValue) {
  const std::optional<int> libraryId = idOf(libraryIdValue, kMediaAgentsTag, "library");
  if (!libraryId) return true;
  MMS2GetDrivePoolMAsForLibrary agents(nullptr);
  agents.setIsolationType(4);
  agents.setValues(*libraryId);
  const int read = mm::request::eachRow(agents, [&](const MMS2GetDrivePoolMAsForLibrary_t& m) {
    el::addIdText(*this, kMediaAgent, m.hostClientId, m.hostName);
  });
  if (read != mm::db::kNoData)
    EvDebug().Error(kMediaAgentsTag,
                    "Error retrieving list of media agents that have a drivepool for library %lu, error = %s",
                    libraryIdValue, agents.getErrorStr(read));
  return true;
}

// Each row is one mount path and closes itself with a row end, so a device with three paths is
// sent three times. A library without paths gets no row end at all.
bool EvMediaMgr::magLibMaintenanceInfo(MessageInfo*, unsigned long libraryIdValue) {
  const std::optional<int> libraryId = idOf(libraryIdValue, kMaintenanceTag, "library");
  if (!libraryId) return true;
  MMGetMagLibMaintenance paths(nullptr);
  paths.setIsolationType(4);
  paths.setValues(*libraryId);
  const int read = mm::request::eachRow(paths, [&](const MMGetMagLibMaintenance_t& m) {
    el::addIdText(*this, kDevice, m.o_deviceId, m.o_deviceName);
    el::addIdText(*this, kMountPath, m.o_mountPathID, m.o_mountPathName);
    el::addInt64(*this, kMountPathSize, m.o_cummulateiveSizeMB);
    // The braces widen the date to 64 bits and would refuse, at compile time, a column type that
    // does not fit.
    el::addInt64(*this, kLastFragmentationAnalysis, int64_t{m.o_DateLastFragAnalysis});
    el::addInt64(*this, kLastVolumeReconciliation, int64_t{m.o_DateLastVolRecon});
    el::addInt(*this, kLastAnalyzedFragmentation, m.o_LastAnalyzedFrag);
    el::addInt(*this, kRowEnd, 1);
  });
  if (read != mm::db::kNoData)
    EvDebug().Error(kMaintenanceTag, "Error retrieving list of mount paths for magnetic library %lu, error = %s",
                    libraryIdValue, paths.getErrorStr(read));
  return true;
}

// TEXT holds the request on entry and the answer on return. False is returned for a request that
// cannot be read, a library id that does not fit and a failed row read.
bool EvMediaMgr::onMsgGetDrivePoolListForLibrary(MessageInfo*, std::string& text) {
  MediaManager::CatalogDrivePoolReq request;
  MediaManager::CatalogDrivePoolResp answer;
  if (request.unserialize(text) != 0) {
    EvDebug().Error(kListForLibraryTag, "The request could not be read as a drive pool list request");
    // Cleared so that the caller does not find its own request where it expects an answer.
    text.clear();
    return false;
  }
  // The id comes out of the message as a signed number, hence toId32 here and not the idOf used by
  // the other lookups.
  const std::optional<int> libraryId = mm::request::toId32(request.getInt(1));
  if (!libraryId) {
    EvDebug().Error(kListForLibraryTag, "The library id [%lld] does not fit an id",
                    static_cast<long long>(request.getInt(1)));
    text.clear();
    return false;
  }
  GetDrivePoolListForLib pools(nullptr);
  pools.setValues(*libraryId);
  const int read = mm::request::eachRow(pools, [&](const GetDrivePoolListForLib_t& p) {
    KvEntities::DrivePoolEntity pool;
    pool.setInt(0, p.id);
    pool.setText(1, p.name);
    answer.list(1)->append(pool);
  });
  // The request has been in TEXT until now; it is no longer needed, as the library id was taken
  // out before the read.
  text.clear();
  if (answer.serialize(text) != 0) {
    EvDebug().Error(kListForLibraryTag, "The drive pool list of library %d could not be serialized", *libraryId);
    // Drops whatever a failed serialization may have written, so half an answer is not passed on.
    text.clear();
  }
  // Judged only after the answer was written: a read that breaks off returns false, but the pools
  // fetched up to then are in TEXT.
  if (read != mm::db::kNoData) {
    EvDebug().Error(kListForLibraryTag, "Error retrieving the drive pools of library %d, error = %s", *libraryId,
                    pools.getErrorStr(read));
    return false;
  }
  return true;
}
