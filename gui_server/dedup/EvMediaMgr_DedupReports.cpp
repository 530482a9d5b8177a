// The deduplication reports (XML requests of the dispatcher): the engines
// report, the details report and the partitions report, each one procedure
// read row by row into one record per row.  Each report is asked for under
// two type codes, its request class's and its record class's; either way
// the text is read as the request class.
//
// Rights: none.  Nothing here writes; which engines and stores a user sees
// is decided by the engine procedure from the requesting user's id (taken
// from the request context, never from the text).  The partitions report
// reads a store id alone.
//
// Failures keep the report's own forms: a request that cannot be read, a
// details read that fails and a partition statistics text that does not
// parse leave the request text as it was and return false; an id that does
// not fit 32 bits is refused with the generic error response.  A failure
// that leaves no text at all (an empty request) is answered with the
// dispatcher's failure response, so that no request goes unanswered.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupReports.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/msg/MessageClasses.h"

MM_XML_DISPATCH_AREA(DedupReports) {
  MM_XML_HANDLER(table, 0x0da829cf, onMsgDedupReportReq, Reads);
  MM_XML_HANDLER(table, 0x0d5d004f, onMsgDedupReportReq, Reads);
  MM_XML_HANDLER(table, 0x0d8fb804, onMsgDedupReportReq, Reads);
  MM_XML_HANDLER(table, 0x0dcea420, onMsgDedupReportReq, Reads);
  MM_XML_HANDLER(table, 0x0d1bdd3f, onMsgDedupReportReq, Reads);
  MM_XML_HANDLER(table, 0x0d3d96a1, onMsgDedupReportReq, Reads);
  MM_XML_HANDLER(table, 0x0dcf4495, onMsgGetDDBInformation, Reads);
  MM_XML_HANDLER(table, 0x0d4a5886, onMsgSidbSubStoreMoveStatus, Reads);
}

namespace {

// The details of one store, as the consoles ask for them.
constexpr int kOneStoreLevel = 30;
constexpr int kOneStoreFlags = 15866;
constexpr int kAllStoresLevel = 1;
// The partitions of a store: every partition (0) of Domion 2.
constexpr int kAllSubStores = 0;
constexpr int kDomion = 2;

// The 32-bit inputs a report takes from its request, in order, each
// refused (never cut) when it does not fit: false with the first such value
// in REFUSED.
bool narrow(std::initializer_list<int64_t> wide, std::vector<int>& out, int64_t& refused) {
  for (int64_t v : wide) {
    const std::optional<int> narrowed = mm::request::toId32(v);
    if (!narrowed) {
      refused = v;
      return false;
    }
    out.push_back(*narrowed);
  }
  return true;
}

// The generic error response of a report whose request names a value that
// does not fit 32 bits.
bool refuseWide(mm::request::Responder& responder, std::string& text, int64_t value) {
  return responder.answerXmlError(text, EVGui::GenericResp::kTypeCode, -1,
                                  responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(value)));
}

}  // namespace

bool EvMediaMgr::onMsgDedupReportReq(MessageInfo* info, std::string& text, unsigned long long code) {
  bool ok = true;
  switch (code) {
    case 0x0da829cf:
    case 0x0d5d004f: ok = lookupDDBEngines(info, text); break;
    case 0x0d8fb804:
    case 0x0dcea420: ok = lookupDDBDetails(info, text); break;
    case 0x0d1bdd3f:
    case 0x0d3d96a1: ok = lookupSubStoreInfo(info, text); break;
    default: return true;
  }
  if (!ok) {
    EvDebug("EvMediaMgr::onMsgDedupReportReq").error("Error occurred while retreiving the info for dedup report.");
    markAnsweredWithFailure();
    // A failure that left no text (an empty request) still gets an answer.
    if (text.empty()) setXmlFailure(text, code, info ? info->header.sequenceNumber : 0);
  }
  return ok;
}

bool EvMediaMgr::lookupDDBEngines(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::lookupDDBEngines");
  EvDebug& log = responder.log();
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", code);
    return false;
  }
  EVGui::DDBEnginesReq request;
  if (const int code = request.unserialize(text); code != 0) {
    log.debug("Error [%d] returned from Unserialization of engineReqMsg.", code);
    return false;
  }
  auto sub = [&](int field, int subField) {
    const VLMessageBase* part = request.findObject(field);
    return part != nullptr ? part->getInt(subField) : 0;
  };
  std::vector<int> in;
  int64_t refused = 0;
  if (!narrow({sub(1, 5), sub(2, 0), sub(3, 1), sub(5, 0), request.getInt(4)}, in, refused))
    return refuseWide(responder, text, refused);
  const int user = responder.identity().user;
  const int level = in[0], policy = in[1], copy = in[2], store = in[3], flags = in[4];
  log.debugLvl(1,
               "******** Get DDB Engines for user [%d],  Property Level [%d], Storagepolicy Id [%d],  Copy Id [%d], "
               "SIDBStoreId [%d], flags [%d]**********",
               user, level, policy, copy, store, flags);

  EVGui::DDBEnginesResp response;
  MessageList* engines = response.list(1);
  bool maintenance = false;
  MMGetDDBEngines rows(nullptr);
  rows.setValues(user, level, policy, copy, store, flags);
  const int code = mm::request::eachRow(rows, [&](const MMGetDDBEngines_t& row) {
    EVGui::DDBEngines record;
    mm::dedup::fillEngine(row, record);
    engines->append(record);
    if (row.o_MaintenanceReason != 0) maintenance = true;
  });
  // The engines read before a failure are still answered.
  if (code != mm::db::kNoData) log.debug("Error retrieving ddb engines with error [%d] = %s", code, rows.getErrorStr(code));
  response.setInt(2, maintenance ? 1 : 0);
  responder.answerSerialized(response, text, false, "Error [%d] return from EVGui::DDBEnginesResp::serialize.");
  return true;
}

bool EvMediaMgr::lookupDDBDetails(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::lookupDDBDetails");
  EvDebug& log = responder.log();
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", code);
    return false;
  }
  EVGui::DedupDatabasesReq request;
  if (const int code = request.unserialize(text); code != 0) {
    log.debug("Error [%d] returned from Unserialization of ddbReqMsg.", code);
    return false;
  }
  const VLMessageBase* entity = request.findObject(2);
  const MessageList* stores = request.findList(1);
  // Only the first store of the list is read.
  const int64_t firstStore = stores != nullptr && !stores->empty() ? stores->at(0).getInt(2) : 0;
  std::vector<int> in;
  int64_t refused = 0;
  if (!narrow({entity ? entity->getInt(105) : 0, entity ? entity->getInt(100) : 0, firstStore}, in, refused))
    return refuseWide(responder, text, refused);
  const int policy = in[0], copy = in[1], named = in[2];
  const bool oneStore = named > 0;
  const int level = oneStore ? kOneStoreLevel : kAllStoresLevel;
  const int store = oneStore ? named : 0;
  const int flags = oneStore ? kOneStoreFlags : 0;

  EVGui::DedupDatabasesResp response;
  MessageList* records = response.list(1);
  MMGetDDBEngines rows(nullptr);
  rows.setValues(responder.identity().user, level, policy, copy, store, flags);
  const int code = mm::request::eachRow(rows, [&](const MMGetDDBEngines_t& row) {
    EVGui::DDBDetails record;
    mm::dedup::fillDetails(row, mm::dedup::DetailsFor::Report, record);
    records->append(record);
  });
  if (code != mm::db::kNoData) {
    log.error("MMGetDDBEngines for PropertyLevel [%d] StoragePolicy [%d] copy [%d] SIDBStoreId [%d] failed with "
              "error [%d]: %s",
              level, policy, copy, store, code, rows.getErrorStr(code));
    return false;
  }
  responder.answerSerialized(response, text, false, "Error [%d] return from EVGui::DDBDetails::serialize.");
  return true;
}

bool EvMediaMgr::lookupSubStoreInfo(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::lookupSubStoreInfo");
  EvDebug& log = responder.log();
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", code);
    return false;
  }
  EVGui::SubStoreListReq request;
  if (const int code = request.unserialize(text); code != 0) {
    log.debug("Error [%d] returned from Unserialization of subStoreReqMsg.", code);
    return false;
  }
  const std::optional<int> store = mm::request::toId32(request.getInt(2));
  if (!store) return refuseWide(responder, text, request.getInt(2));

  EVGui::SubStoreListResp response;
  MessageList* records = response.list(1);
  MMGetSIDBStoreAndSubStoreInfo rows(nullptr);
  rows.setValues(*store, kAllSubStores, kDomion);
  int unreadable = 0;
  const int code = mm::request::eachRow(rows, [&](const MMGetSIDBStoreAndSubStoreInfo_t& row) {
    EVGui::SubStore record;
    unreadable = mm::dedup::fillSubStore(row, mm::dedup::SubStoreFor::Report,
                                         static_cast<int>(responder.identity().locale), record);
    if (unreadable != 0) return false;
    records->append(record);
    return true;
  });
  if (unreadable != 0) {
    log.debug("Error [%d] returned from Unserialization of subStoreRespMsg.", unreadable);
    return false;
  }
  // The partitions read before a failure are still answered.
  if (code != mm::db::kNoData) log.debug("Error retrieving ddb substores with error [%d] = %s", code, rows.getErrorStr(code));
  responder.answerSerialized(response, text, false, "Error [%d] return from EVGui::SubStore::serialize.");
  return true;
}
