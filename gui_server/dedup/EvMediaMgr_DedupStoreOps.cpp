// Deduplication store operations: the media agents that may host a store's
// deduplication database (XML request 0x0d0003f7, registered here).  The
// store lookup of the configuration request lives in _lookup.cpp.
//
// Rights: none.  The list is the procedure's, which shows a user only the
// media agents the user may see; nothing is written.
//
// Ids: the Domion and store ids are read as 32-bit numbers; a request with
// one that does not fit is refused (error record 0, 0x3e0004e9), never cut.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "Db/Proc/MMGetMediaAgentListForSIDB.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/clients/Subclient.h"
#include "platform/db/DBtran.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/ArchiveManagerCT.h"

MM_XML_DISPATCH_AREA(DedupStoreOps) {
  MM_XML_HANDLER(table, 0x0d0003f7, onMsgGetMAListOfWinAndUnixForSIDB, Reads);
}

namespace {

constexpr unsigned long kMsgNotReady = 0x23000451;
constexpr unsigned long kMsgBadRequest = 0x23000452;
constexpr unsigned long kMsgWrongDomion = 0x16000003;
constexpr unsigned long kMsgIncorrectParameter = 0x3e0004e9;

// The operating systems whose media agents carry the VSS destination of
// their deduplication database subclient.
constexpr int kVssOperatingSystems[] = {2,  3,  21, 24, 27, 34,  35,  39,  46,  48,  62,  63,  64,
                                        65, 66, 67, 93, 94, 200, 208, 209, 210, 211, 212, 213};

bool readsVssDestination(int systemOsId) {
  return std::find(std::begin(kVssOperatingSystems), std::end(kVssOperatingSystems), systemOsId) !=
         std::end(kVssOperatingSystems);
}

void setError(EVGui::GetMAListOfWinAndUnixResp& response, long long code, const std::string& text) {
  VLMessageBase* error = response.object(2);
  error->setInt(1, code);
  if (text.empty()) {
    error->clearField(2);
  } else {
    error->setText(2, text);
  }
}

// Fields 8 and 9 of RECORD: whether the media agent CLIENTID has a
// deduplication database subclient and, on the listed systems, its VSS
// destination.  A failed read leaves 0 and no destination.
void fillSubclient(EvDebug& log, int clientId, int systemOsId, EVGui::MAInfo& record) {
  record.setInt(8, 0);
  DBtran tran(false);  // never started: the reads run as they come
  ArchiveManagerCT archive(nullptr);
  bool configured = false;
  int subclientId = 0;
  unsigned long unused = 0;
  if (archive.isDDBSubClientConfigured(clientId, configured, subclientId, unused, &tran) != 0) return;
  record.setInt(8, configured ? 1 : 0);
  if (!readsVssDestination(systemOsId)) return;
  Subclient subclient(subclientId);
  std::string destination;
  if (subclient.getVSSDestination(destination, &tran) != 0) {
    log.error("Error in Subclient::getVSSDestination(), SubclientID = [%d]", subclientId);
    return;
  }
  record.setText(9, destination);
}

}  // namespace

long EvMediaMgr::onMsgGetMAListOfWinAndUnixForSIDB(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::onMsgGetMAListOfWinAndUnix");
  EvDebug& log = responder.log();
  EVGui::GetMAListOfWinAndUnixResp response;
  setError(response, 0, "");
  auto answer = [&] {
    const bool failed = response.object(2)->getInt(1) != 1;
    return responder.answerSerialized(response, text, failed,
                                      "Error [%d] return from EVGui::GetMAListOfWinAndUnixResp::serialize.")
               ? 1L
               : 0L;
  };
  if (const int rc = VLMessageBase::Initialize()) {
    log.error("Error [%d] return from VLMessageBase::Initialize.", rc);
    setError(response, 0, responder.text(kMsgNotReady));
    return answer();
  }
  EVGui::GetMAListOfWinAndUnixReq request;
  if (const int rc = request.unserialize(text)) {
    log.error("Error [%d] return from EVGui::GetMAListOfWinAndUnixReq::unserialize.", rc);
    setError(response, 0, responder.text(kMsgBadRequest));
    return answer();
  }
  const std::optional<int> domion = mm::request::toId32(request.getInt(2));
  const std::optional<int> store = mm::request::toId32(request.getInt(3));
  if (!domion || !store) {
    log.error("The Domion id [%lld] or store id [%lld] of the request does not fit a 32-bit id; refused.",
              static_cast<long long>(request.getInt(2)), static_cast<long long>(request.getInt(3)));
    setError(response, 0, responder.text(kMsgIncorrectParameter));
    return answer();
  }
  if (*domion == 0) {
    log.error("Error return because of wrong Domion Id [%d].", *domion);
    setError(response, 0, responder.text(kMsgWrongDomion));
    return answer();
  }
  MMDebug debug;
  MMConfigsDB configs(debug);
  int showAll = 0;
  if (configs.getConfigParamValue("MMCONFIG_SHOW_ALL_OS_MEDIA_AGENTS", showAll, nullptr) != 0) {
    log.error("Unable to get the config param value for [MMCONFIG_SHOW_ALL_OS_MEDIA_AGENTS]. Defaulting to 0.");
    showAll = 0;
  }
  response.setInt(3, showAll);

  MessageList* agents = response.list(5);
  MessageList* cachePaths = response.list(6);
  int previousClient = 0;
  MMGetMediaAgentListForSIDB rows(nullptr);
  rows.setValues(*domion, *store, responder.identity().user);
  const int code = mm::request::eachRow(rows, [&](const MMGetMediaAgentListForSIDB_t& row) {
    // A media agent with several index cache paths fills consecutive rows:
    // it is listed once.
    if (row.o_hostClientId == previousClient) return;
    previousClient = row.o_hostClientId;
    EVGui::MAInfo record;
    record.setInt(1, row.o_hostClientId);
    record.setText(2, row.o_hostName);
    record.setInt(6, row.o_SystemOsId);
    record.setInt(7, row.o_releaseId);
    record.setText(13, row.o_byteOrder);
    record.setInt(18, row.o_processorType);
    KvEntities::MediaAgentEntity entity;
    entity.setInt(0, row.o_hostClientId);
    entity.setText(1, row.o_hostName);
    entity.setText(6, row.o_displayName);  // declared at position 15
    record.setObject(17, entity);
    fillSubclient(log, row.o_hostClientId, row.o_SystemOsId, record);
    agents->append(record);
    EVGui::IdName cachePath;
    cachePath.setText(2, row.o_indexCachePath);
    cachePaths->append(cachePath);
  });
  if (code == mm::db::kNoData) {
    setError(response, 1, "");
  } else {
    // The media agents read before the failure stay in the answer.
    log.debug("Error retrieving media agent list, error = %s", rows.getErrorStr(code));
    setError(response, 0, rows.getErrorStr(code));
  }
  return answer();
}
