// Lists of media agents in XML, each read through one procedure: the media
// agents a mount path is not yet shared with (0x0d834cbd), those of a
// library (0x0dd76ef7), those of the data paths of a subclient (0x0df27945)
// and the Robo list the host asks for directly.  The two record lists
// answer a generic response alone when a read fails, even part way; the
// data path and Robo lists answer what they read.  Nothing here writes.
#include <exception>
#include <optional>
#include <string>

#include "Db/Proc/MMGetDataPathMediaAgentList.h"
#include "Db/Proc/MMGetMAListForLibrary.h"
#include "Db/Proc/MMGetMAListForSharingMountPath.h"
#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DbResult.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/text/FXString.h"

using namespace mm::mediaagentviews;

namespace {

const char kMountPathTag[] = "EvMediaMgr::onMsgGetMediaAgentListXML";
const char kLibraryTag[] = "EvMediaMgr::onMsgGetMediaAgentListForLibraryXML";
const char kDataPathTag[] = "EvMediaMgr::onMsgGetDatapathMediaAgents";
const char kRoboTag[] = "EvMediaMgr::getMediaAgentsForRobo";

const char kListUnreadable[] = "Error [%d] return from EVGui::GetMediaAgentListReq::unserialize.";
const char kListUnserializable[] = "Error [%d] return from KVGui::GetMediaAgentListReq::serialize.";

// Appends one record per row of LIST (a procedure whose rows have the media
// agent list columns) to RECORDS; every field of the record is written for
// each row.  Returns the code that ended the rows (100 after the last).
template <class List>
int appendRecords(List& list, MessageList& records, unsigned long locale) {
  EVGui::MediaAgentInfoWC record;
  KvEntities::MediaAgentEntity entity;
  return mm::request::eachRow(list, [&](const auto& r) {
    record.setInt(1, r.o_mediaAgentId);
    record.setText(2, r.o_mediaAgentName);
    record.setText(4, r.o_SystemOsVersion);
    record.setText(5, r.o_SystemHardWare);
    entity.setInt(0, r.o_mediaAgentId);
    entity.setText(1, r.o_mediaAgentName);
    entity.setText(6, r.o_mediaAgentDisplayName);
    record.setObject(8, entity);
    record.setText(6, statusText(r.o_enabled, r.o_softState, locale));
    records.append(record);
  });
}

}  // namespace

long EvMediaMgr::onMsgGetMediaAgentListXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kMountPathTag);
  EvDebug& log = responder.log();
  EVGui::GetMediaAgentListWCReq request;
  EVGui::GetMediaAgentListWCResp reply;
  mm::request::XmlViewFrame frame(*this, responder);

  if (frame.open(request, text, kListUnreadable)) {
    const int64_t requested = request.getInt(2);
    const std::optional<int> mountPathId = mm::request::toId32(requested);
    if (!mountPathId) {
      log.error("Mount path id [%lld] of the request does not fit an id", static_cast<long long>(requested));
      frame.fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
    } else {
      // The user of the request under way: the object serves many users.
      MMGetMAListForSharingMountPath list(nullptr);
      list.setIsolationType(4);
      list.setValues(responder.identity().user, *mountPathId);
      const int end = appendRecords(list, *reply.list(1), returnLocaleId(getSequenceNumber()));
      if (end != mm::db::kNoData) {
        log.error("Error fetching MediaAgents not shared with mount path [%d]. Error [%s]", *mountPathId,
                  list.getErrorStr(end));
        frame.fail(kMsgDatabaseRead);
      }
    }
  }
  frame.answer(reply, text, kListUnserializable);
  return 0;
}

long EvMediaMgr::onMsgGetMediaAgentListForLibraryXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kLibraryTag);
  EvDebug& log = responder.log();
  EVGui::GetMediaAgentListForLibraryReq request;
  EVGui::GetMediaAgentListWCResp reply;
  mm::request::XmlViewFrame frame(*this, responder);

  if (frame.open(request, text, kListUnreadable)) {
    const int user = responder.identity().user;
    MMDebug debug(kLibraryTag);
    MMLibraryDB libraries(debug);
    MMLibrary_t library;
    const VLMessageBase* entity = request.findObject(3);
    const int64_t requestedId = entity != nullptr ? entity->getInt(0) : 0;
    bool found = false;
    if (entity != nullptr && entity->isSet(0) && requestedId > 0) {
      const std::optional<int> libraryId = mm::request::toId32(requestedId);
      if (!libraryId) {
        log.error("Library id [%lld] of the request does not fit an id", static_cast<long long>(requestedId));
        frame.fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requestedId));
      } else if (libraries.getInfo(*libraryId, library) != 0) {
        log.error("Failed to get info for Library [%d]", *libraryId);
        frame.fail(kMsgLibraryNotFound);
      } else {
        found = true;
      }
    } else {
      std::string requestedName = entity != nullptr ? entity->getText(1) : std::string();
      const std::string name = MyUTF8Text(requestedName);
      if (libraries.getInfoByAliasName(name.c_str(), library) != 0) {
        log.error("Failed to get info for Library [%s]", FXString::ToString(requestedName).c_str());
        frame.fail(kMsgLibraryNotFound);
      } else {
        found = true;
      }
    }
    if (found) {
      MMGetMAListForLibrary list(nullptr);
      list.setIsolationType(4);
      list.setValues(user, library.LibraryId);
      const int end = appendRecords(list, *reply.list(1), returnLocaleId(getSequenceNumber()));
      if (end != mm::db::kNoData) {
        log.error("Error fetching MediaAgents for library [%s]. Error [%s]", library.AliasName, list.getErrorStr(end));
        frame.fail(kMsgDatabaseRead);
      }
    }
  }
  frame.answer(reply, text, kListUnserializable);
  return 0;
}

bool EvMediaMgr::onMsgGetDatapathMediaAgents(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kDataPathTag);
  EvDebug& log = responder.log();
  EVGui::GetDataPathMAReq request;
  EVGui::GetDataPathMAResp reply;
  bool result = true;

  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", code);
    result = false;
  } else if (const int unread = request.unserialize(text); unread != 0) {
    log.debug("Error [%d] returned from Unserialization of GetDataPathMAReq.", unread);
    result = false;
  } else {
    const VLMessageBase* entity = request.findObject(1);
    const int64_t requested = entity != nullptr ? entity->getInt(0) : 0;
    const std::optional<int> entityId = mm::request::toId32(requested);
    if (!entityId) {
      log.error("Entity id [%lld] of the request does not fit an id", static_cast<long long>(requested));
      result = false;
    } else {
      MMGetDataPathMediaAgentList list(nullptr);
      list.setIsolationType(4);
      list.setValues(*entityId);
      MessageList* references = reply.list(1);
      const int end = mm::request::eachRow(list, [&](const MMGetDataPathMediaAgentList_t& r) {
        KvEntities::ClientEntity client;
        client.setInt(0, r.o_hostClientId);
        client.setText(1, r.o_Name);
        client.setText(2, r.o_hostName);
        references->append(client);
      });
      if (end != mm::db::kNoData) {
        log.debug("Error retrieving media agent list, error = %s", list.getErrorStr(end));
        result = false;
      }
    }
  }
  // The references read so far are the answer, whatever happened.
  if (!responder.answerSerialized(reply, text, !result, "Error [%d] return from EVGui::GetDataPathMAResp::serialize."))
    result = false;
  return result;
}

void EvMediaMgr::getMediaAgentsForRobo(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kRoboTag);
  const int user = responder.identity().user;
  EVGui::GetMAListForRoboReq request;
  EVGui::GetMAListForRoboResp reply;
  try {
    if (request.unserialize(text) != 0) {
      responder.log().debug("Failed to unserialize MediaManager::GetMAListForRoboReq");
    } else {
      MMS2GetMediaAgentList list(nullptr);
      list.setIsolationType(4);
      list.setValues(user, 0, 0);
      MessageList* entries = reply.list(1);
      EVGui::YDMClientEntity record;
      record.setInt(1, 0);
      // Any end of the rows, an error too, ends the list: what was read is the
      // answer.
      mm::request::eachRow(list, [&](const MMS2GetMediaAgentList_t& r) {
        // A row of the client appended last (or client 0 first) adds nothing.
        if (r.o_hostClientId == record.getInt(1)) return;
        record.setInt(1, r.o_hostClientId);
        record.setText(2, r.o_hostName);
        record.setText(3, r.o_hostNetworkName);
        record.setText(6, r.o_hostDisplayName);
        entries->append(record);
      });
    }
  } catch (const std::exception& e) {
    responder.log().error("The Robo list stopped: %s", e.what());
  } catch (...) {
    responder.log().error("The Robo list stopped on an exception");
  }
  responder.answerSerialized(reply, text);
}
