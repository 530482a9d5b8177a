// The XML lists of data interface pairs: every pair of one client
// (0x0d000672), and the pairs between two given ends (0x0dfec43c), both
// answered with EVGui::GetArchPipeLineListForClientResp, or a
// KVGui::GenericResp with code 1 on a failure (the text of 0x23000451 or
// 0x23000452 when the request cannot be taken, none when the storage policy
// manager fails).  A client group end without an interface is shown as
// "No Default Interface": by the stored pair's group id in the client's
// list, by the request's in the two-end list.  No rights are asked: both
// only read.
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/ArchiveManagerCT.h"

namespace {

const char kClientTag[] = "EvMediaMgr::onMsgGetArchPipeLineListForClient";
const char kPairTag[] = "EvMediaMgr::onMsgGetArchPipeLineListForPair";

constexpr long long kFailureCode = 1;

// Appends one pair to the reply's list.
void appendPair(EVGui::GetArchPipeLineListForClientResp& reply, int64_t sourceId, const std::string& sourceName,
                int64_t destinationId, const std::string& destinationName, int64_t sourceGroup,
                int64_t destinationGroup, int32_t status) {
  EVGui::ArchPipeLineInfo pair;
  EVGui::IdName source;
  source.setInt(1, sourceId);
  source.setText(2, sourceGroup != 0 && sourceName.empty() ? kNoDefaultInterface : sourceName);
  EVGui::IdName destination;
  destination.setInt(1, destinationId);
  destination.setText(2, destinationGroup != 0 && destinationName.empty() ? kNoDefaultInterface : destinationName);
  pair.setObject(1, source);
  pair.setObject(2, destination);
  pair.setInt(3, static_cast<int32_t>(sourceGroup));
  pair.setInt(4, status);
  pair.setInt(5, static_cast<int32_t>(destinationGroup));
  reply.list(1)->append(pair);
}

}  // namespace

bool EvMediaMgr::onMsgGetArchPipeLineListForClient(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kClientTag);
  mm::request::XmlViewFrame frame(*this, responder, kFailureCode);
  EVGui::GetArchPipeLineListForClientReq request;
  EVGui::GetArchPipeLineListForClientResp reply;
  reply.list(1);  // an empty list is a list
  if (frame.open(request, text, "Error [%d] return from EVGui::onMsgGetArchPipeLineListForClient::unserialize.")) {
    const auto clientId = static_cast<unsigned long long>(request.getInt(1));
    ArchiveManagerCT manager(nullptr);
    GetArchPipeLineListForClientRet_t pairs;
    if (manager.getArchPipeLineListForClient(clientId, &pairs, nullptr) != 0) {
      responder.log().debug("Failed to get pipeline list for client %lu ", static_cast<unsigned long>(clientId));
      frame.failWithoutText();
    } else {
      for (const ArchPipelineListAll_t& row : pairs.list) {
        appendPair(reply, row.srcClientId, row.srcInterface, row.destClientId, row.destInterface,
                   static_cast<int32_t>(row.srcClientGroupId), static_cast<int32_t>(row.destClientGroupId),
                   row.status);
      }
    }
  }
  frame.answer(reply, text, "Error [%d] return from EVGui::onMsgGetArchPipeLineListForClient::serialize.");
  return !frame.failed();
}

bool EvMediaMgr::onMsgGetArchPipeLineListForPair(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kPairTag);
  mm::request::XmlViewFrame frame(*this, responder, kFailureCode);
  EVGui::GetArchPipeLineListForClientPairReq request;
  EVGui::GetArchPipeLineListForClientResp reply;
  reply.list(1);
  if (frame.open(request, text, "Error [%d] return from EVGui::onMsgGetArchPipeLineListForPair::unserialize.")) {
    const VLMessageBase* ends = request.findObject(1);
    const VLMessageBase* source = ends ? ends->findObject(1) : nullptr;
    const VLMessageBase* destination = ends ? ends->findObject(2) : nullptr;
    // Client ids are unsigned 32-bit values, group ids signed ones.
    const int64_t sourceId = source ? static_cast<uint32_t>(source->getInt(1)) : 0;
    const int64_t destinationId = destination ? static_cast<uint32_t>(destination->getInt(1)) : 0;
    const int64_t sourceGroup = ends ? static_cast<int32_t>(ends->getInt(3)) : 0;
    const int64_t destinationGroup = ends ? static_cast<int32_t>(ends->getInt(5)) : 0;
    GetArchPipeLineListArgs_t args;
    args.srcClientId = static_cast<uint64_t>(sourceId);
    args.destClientId = static_cast<uint64_t>(destinationId);
    args.srcClientGroupId = sourceGroup;
    args.destClientGroupId = destinationGroup;
    ArchiveManagerCT manager(nullptr);
    GetArchPipeLineListRet_t pipes;
    if (manager.getArchPipeLineList(&args, &pipes) != 0) {
      responder.log().debug("Failed to get pipeline list for pairs. Clients (%lu ,%lu) groups (%lu, %lu)",
                            static_cast<unsigned long>(sourceId), static_cast<unsigned long>(destinationId),
                            static_cast<unsigned long>(sourceGroup), static_cast<unsigned long>(destinationGroup));
      frame.failWithoutText();
    } else {
      for (const ArchPipelineListEl_t& pipe : pipes.list) {
        appendPair(reply, sourceId, pipe.srcInterface, destinationId, pipe.destInterface, sourceGroup,
                   destinationGroup, pipe.status);
      }
    }
  }
  frame.answer(reply, text, "Error [%d] return from EVGui::onMsgGetArchPipeLineListForPair::serialize.");
  return !frame.failed();
}
