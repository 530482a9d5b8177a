// The wake-up of the entity extraction service on a content analyzer
// client: one wake-up message to the client's search operation library
// through CKvNetwork (every step recorded by platform/effects and answered
// from configuration), one reply read into a fixed 24-byte block, never
// past it.  The client's host name comes from the database, never from a
// request.
#include <cstdint>
#include <cstring>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/clients/KVClient.h"
#include "platform/log/EvDebug.h"
#include "platform/net/CKvNetwork.h"
#include "platform/net/KvsDatabuf.h"

namespace {

const char kTag[] = "EvMediaMgr::doEEWakeup";

constexpr unsigned int kWakeupRequest = 0x0e000917;
constexpr unsigned int kWakeupReply = 0x0e000918;
constexpr int kTimeout = 180;
constexpr size_t kRequestSize = 32;
constexpr size_t kReplySize = 24;

const char* yesNo(bool timedOut) { return timedOut ? "True" : "False"; }

// Copies NAME into FIELD (256 bytes used, the rest NUL).
void putName(char (&field)[257], const char* name) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, name, 256);
}

}  // namespace

int EvMediaMgr::doEEWakeup(int contentAnalyzerClientId) {
  EvDebug log(kTag);
  log.debug("input Params: contentAnalyzerClientId [%d]", contentAnalyzerClientId);
  bool timedOut = false;
  CZuError kept = CZuError::Success();

  KVClient client(contentAnalyzerClientId);
  std::string host;
  if (client.getNetworkHostnameMangled(host, nullptr) != 0) {
    log.error("Failed to get content analyzer client mangled name. ERROR: [%s]", client.getErrorString());
    return -1;
  }

  CKvNetwork network;
  kvsExecuteRemoteDllType descriptor;
  putName(descriptor.libraryName, "sLNKVSEARCHOPERATION");
  putName(descriptor.entryName, "sLPKVSEARCHOPERATION");
  int errorNumber = 0;
  std::string errorText;
  kept = network.Attach_RemoteDLL(host, descriptor, nullptr, kTimeout, timedOut);
  if (kept.IsError() || timedOut) {
    network.GetLastErrorGenericText(&errorNumber, errorText, 0);
    log.error("ERROR: KvNetwork::attach to remote DLL failed with error # 0x%lx '%s'. KVMA restart on '%s' is "
              "required, TimedOut [%s].",
              static_cast<unsigned long>(errorNumber), errorText.c_str(), host.c_str(), yesNo(timedOut));
    return -1;
  }

  // The request body: the client id in the machine's byte order, then zeros.
  unsigned char request[kRequestSize] = {};
  const int32_t id = contentAnalyzerClientId;
  std::memcpy(request, &id, sizeof id);
  kvsDatabuf_v2 buffer;
  buffer.setExternalBuffer(request, sizeof request);
  unsigned int type = kWakeupRequest;
  kept = network.SendXDRMessage(type, buffer, 0, kTimeout, timedOut);
  if (kept.IsError() || timedOut) {
    network.GetLastErrorGenericText(&errorNumber, errorText, 0);
    network.FreeReceivedMessage(type, buffer);
    log.error("KvNetwork::sendXDRMessage to MA [%s] failed with error # 0x%lx '%s', TimedOut [%s].", host.c_str(),
              static_cast<unsigned long>(errorNumber), errorText.c_str(), yesNo(timedOut));
    return -1;
  }

  unsigned char reply[kReplySize] = {};
  buffer.setExternalBuffer(reply, sizeof reply);
  type = kWakeupReply;
  kept = network.ReceiveXDRMessage(type, buffer, nullptr, 0, kTimeout, timedOut);
  if (kept.IsError() || timedOut) {
    network.GetLastErrorGenericText(&errorNumber, errorText, 0);
    network.FreeReceivedMessage(type, buffer);
    log.error("KvNetwork::receiveXDRMessage from KVMA failed with error # 0x%lx '%s', TimedOut [%s]. ",
              static_cast<unsigned long>(errorNumber), errorText.c_str(), yesNo(timedOut));
    return -1;
  }
  if (type != kWakeupReply) {
    log.error("received unexpected msg type 0x%lX from [%s]", static_cast<unsigned long>(type), host.c_str());
    network.FreeReceivedMessage(type, buffer);
    log.error("Failed to wake up entity extraction service. Error[received unexpected msg type from  %s]",
              host.c_str());
    return -1;
  }
  int32_t status = 0;
  std::memcpy(&status, reply, sizeof status);
  if (status != 0) {
    log.error("Failed to wake up entity extraction service on MA [%s]. Error status [%d]", host.c_str(), status);
    network.FreeReceivedMessage(type, buffer);
    return status;
  }
  log.error("Successfully wake up entity extraction service on MA [%s]. Error status [%d]", host.c_str(), 0);
  network.FreeReceivedMessage(type, buffer);
  return 0;
}
