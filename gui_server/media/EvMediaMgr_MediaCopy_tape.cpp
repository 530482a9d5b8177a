// Tape-to-tape copies: the three questions asked before a copy of an
// assigned medium onto a spare medium is started: which libraries hold spare
// media for the chosen media, which spare media (by spare media group) and
// which media agents fit a target library, and whether one pairing passes
// the validation.  The choices are the stored procedures'; these handlers
// read the request, run them, leave out media agents whose host is offline
// and shape the answer.  Nothing here writes.
//
// Media ids of 0 or below are skipped; an id that does not fit 32 bits
// fails the request (the validation answers it as an unreadable request).
// The spare media of one spare group form one entry of the answer for the
// whole request, each medium listed once in it.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Db/Proc/MMDoTape2TapeCopyValidation.h"
#include "Db/Proc/MMGetCompatibleListOfMediaForTape2TapeCopy.h"
#include "Db/Proc/MMGetLibrariesWithSpareMediaForTTC.h"
#include "Db/Proc/MMGetMediaAgentsForTape2TapeCopy.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

const char kLibraryListTag[] = "EvMediaMgr::onMsgGetLibraryListForTape2TapeCopy";
const char kMediaListTag[] = "EvMediaMgr::onMsgGetCompatibleMediaListForTape2TapeCopy";
const char kValidationTag[] = "EvMediaMgr::onMsgDoTape2TapeCopyValidation";

constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgMediumNotRead = 0x3e000040;
constexpr size_t kTextSize = 1024;

// The media ids (field 0) of the media entities of LIST, in order; false
// when one does not fit 32 bits.
bool mediaIds(const MessageList* list, std::vector<int>& ids) {
  if (list == nullptr) return true;
  for (const VLMessageBase& medium : *list) {
    const std::optional<int> id = mm::request::toId32(medium.getInt(0));
    if (!id) return false;
    ids.push_back(*id);
  }
  return true;
}

// The id (field 0) of entity FIELD of MESSAGE, 0 when it has none; nothing
// when it does not fit 32 bits.
std::optional<int> entityId(const VLMessageBase& message, int field) {
  const VLMessageBase* entity = message.findObject(field);
  return entity ? mm::request::toId32(entity->getInt(0)) : std::optional<int>(0);
}

}  // namespace

bool EvMediaMgr::onMsgGetLibraryListForTape2TapeCopy(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kLibraryListTag);
  EVGui::MMGetLibraryListForTapeCopyReq request;
  if (request.unserialize(text) != 0) return responder.failLogged("Failed to unserialize the XML[%s].", text.c_str());
  std::vector<int> media;
  if (!mediaIds(request.findList(1), media))
    return responder.failLogged("A media id of the request does not fit 32 bits: refused");

  EVGui::MMGetLibraryListForTapeCopyResp answer;
  KvEntities::LibraryEntity library;
  MMGetLibrariesWithSpareMediaForTTC procedure(nullptr);
  bool found = false;
  for (int mediaId : media) {
    if (mediaId <= 0) continue;
    procedure.setValues(mediaId, responder.identity().user);
    const int code = mm::request::eachRow(procedure, [&](const MMGetLibrariesWithSpareMediaForTTC_t& row) {
      library.setInt(0, row.o_libraryId);
      library.setText(1, row.o_libraryName);
      answer.list(1)->append(library);
      found = true;
    });
    if (code != 100)
      return responder.failLogged("Failed to read the libraries for mediaId[%d]: %s", mediaId,
                                  procedure.getErrorStr(code));
  }
  if (!found) responder.log().debug("No libraries with compatible media found for the input media.");
  if (!responder.answerSerialized(answer, text)) {
    responder.log().error("Failed to serialize the response object into XML.");
    return false;
  }
  return true;
}

int EvMediaMgr::onMsgGetCompatibleMediaListForTape2TapeCopy(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kMediaListTag);
  EVGui::MMGetMediaForTapeCopyReq request;
  if (request.unserialize(text) != 0) {
    responder.failLogged("Failed to unserialize the XML[%s].", text.c_str());
    return 0;
  }
  std::vector<int> media;
  const std::optional<int> target = mm::request::toId32(request.getInt(3));
  if (!mediaIds(request.findList(1), media) || !target) {
    responder.failLogged("An id of the request does not fit 32 bits: refused");
    return 0;
  }

  // The spare media by spare group: the index of each group's entry in the
  // answer, and the media already listed in it.
  EVGui::MMGetMediaForTapeCopyResp answer;
  std::map<int, size_t> entryOfGroup;
  std::set<std::pair<int, int>> listed;
  MMGetCompatibleListOfMediaForTape2TapeCopy procedure(nullptr);
  bool found = false;
  for (int mediaId : media) {
    if (mediaId <= 0) continue;
    procedure.setValues(mediaId, *target);
    const int code = mm::request::eachRow(procedure, [&](const MMGetCompatibleListOfMediaForTape2TapeCopy_t& row) {
      found = true;
      KvEntities::MediaEntity spare;
      spare.setInt(0, row.o_mediaId);
      spare.setText(1, row.o_barcode);
      const auto entry = entryOfGroup.find(row.o_spareGroupId);
      if (entry == entryOfGroup.end()) {
        EVGui::MMSpareGroupMediaListMap group;
        group.object(1)->setInt(0, row.o_spareGroupId);
        group.object(1)->setText(1, row.o_spareGroupName);
        group.list(2)->append(spare);
        entryOfGroup[row.o_spareGroupId] = answer.list(1)->size();
        answer.list(1)->append(group);
      } else if (!listed.count({row.o_spareGroupId, row.o_mediaId})) {
        answer.list(1)->at(entry->second).list(2)->append(spare);
      }
      listed.insert({row.o_spareGroupId, row.o_mediaId});
    });
    if (code != 100) {
      responder.failLogged("Failed to read the compatible media for mediaId[%d]: %s", mediaId,
                           procedure.getErrorStr(code));
      return 0;
    }
  }
  if (!found) responder.log().debug("No compatible media found for the input media.");

  // The source library is the one of the first listed medium.
  MMDebug debug(kMediaListTag);
  MMMedia_t first;
  const int firstId = media.empty() ? 0 : media[0];
  if (MMMediaDB(debug).getInfo(firstId, first) != 0) {
    responder.failLogged("Failed to get info from database for mediaId[%d].", firstId);
    return 0;
  }
  MMGetMediaAgentsForTape2TapeCopy agents(nullptr);
  agents.setValues(first.LibraryId, *target);
  std::vector<int> clients;
  const int code = mm::request::eachRow(
      agents, [&](const MMGetMediaAgentsForTape2TapeCopy_t& row) { clients.push_back(row.o_clientId); });
  if (code != 100) {
    responder.failLogged("Failed to read the media agents of libraries [%d] and [%d]: %s", first.LibraryId, *target,
                         agents.getErrorStr(code));
    return 0;
  }
  MMHostDB hosts(debug);
  MMMiscDB misc(debug);
  KvEntities::MediaAgentEntity agent;
  for (int clientId : clients) {
    bool online = false;
    if (hosts.isHostOnline(clientId, online) != 0) {
      responder.failLogged("Failed to check host status for clientId[%d].", clientId);
      return 0;
    }
    if (!online) continue;
    APP_Client_t client;
    if (misc.getClientInfo(clientId, client) != 0) {
      responder.failLogged("Failed to get client information for mediaAgentId[%d].", clientId);
      return 0;
    }
    agent.setInt(0, clientId);
    agent.setText(1, client.name);
    answer.list(2)->append(agent);
  }
  if (clients.empty())
    responder.log().debug("No common controller found for libraries [%d] and [%d].", first.LibraryId, *target);
  if (!responder.answerSerialized(answer, text)) {
    responder.log().error("Failed to serialize the response object into XML.");
    return 0;
  }
  return 1;
}

bool EvMediaMgr::onMsgDoTape2TapeCopyValidation(MessageInfo* /*info*/, std::string& text, unsigned long locale) {
  mm::request::Responder responder(*this, kValidationTag);
  EVGui::GenericResp answer;
  answer.setInt(1, 0);
  answer.setText(2, "");
  const auto fail = [&](long long code, unsigned long messageId) {
    char message[kTextSize] = "";
    if (messageId != 0) EvGetLocText(messageId, message, sizeof message, locale);
    answer.setInt(1, code);
    answer.setText(2, MyLocalText(message));
  };

  EVGui::MMStartTape2TapeCopyValidation request;
  std::optional<int> assignedId, spareId, mediaAgentId;
  if (request.unserialize(text) == 0) {
    // The last copy entity is the one validated.
    const MessageList* copies = request.findList(1);
    assignedId = spareId = 0;
    if (copies != nullptr && !copies->empty()) {
      assignedId = entityId(copies->at(copies->size() - 1), 0);
      spareId = entityId(copies->at(copies->size() - 1), 1);
    }
    mediaAgentId = entityId(request, 3);
  }
  if (!assignedId || !spareId || !mediaAgentId) {
    responder.log().error("Failed to unserialize the XML[%s].", text.c_str());
    fail(-1, kMsgRequestNotRead);
  } else {
    MMDebug debug(kValidationTag);
    MMMediaDB mediaTable(debug);
    MMMedia_t assigned;
    MMMedia_t spare;
    std::optional<int> unread;
    if (mediaTable.getInfo(*assignedId, assigned) != 0) unread = *assignedId;
    else if (mediaTable.getInfo(*spareId, spare) != 0) unread = *spareId;
    if (unread) {
      responder.log().error("Failed to get info from DB for mediaId[%d].", *unread);
      fail(-1, kMsgMediumNotRead);
    } else {
      MMDoTape2TapeCopyValidation procedure(nullptr);
      procedure.setValues(*assignedId, *spareId, assigned.LibraryId, spare.LibraryId, *mediaAgentId, 0);
      if (getOneRow(&procedure, false, -1, 0) != 0) {
        responder.log().error(
            "Failed to execute validation proc for assignedMedia = %d, spareMedia = %d, sourceLibrary = %d, "
            "destLibrary = %d, mediaAgent = %d.",
            *assignedId, *spareId, assigned.LibraryId, spare.LibraryId, *mediaAgentId);
        fail(-1, kMsgMediumNotRead);
      } else if (const int code = procedure.getDataPtr()->o_errorCode) {
        responder.log().error(
            "Tape 2 Tape Copy validation failed with error = %d for assignedMedia = %d, spareMedia = %d, "
            "sourceLibrary = %d, destLibrary = %d, mediaAgent = %d.",
            code, *assignedId, *spareId, assigned.LibraryId, spare.LibraryId, *mediaAgentId);
        fail(code, static_cast<unsigned long>(ErrorTrans::getEvEventErrorCodeID(code)));
      }
    }
  }
  if (!responder.answerSerialized(answer, text, answer.getInt(1) != 0) && text.empty()) {
    responder.log().error("Failed to serialize response object to XML.");
    return false;
  }
  return true;
}
