// EvMediaMgr::HandleHostCall: the entry point of handlers that the host
// calls by name, binary and XML (EvMediaMgr_hostcalls_table.h).
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestFrame.h"
#include "platform/log/LogSink.h"
#include "platform/net/MessageInfo.h"

bool EvMediaMgr::HandleHostCall(const mm::hostcalls::Entry& entry, mm::hostcalls::CallArgs& args,
                                long long* result) {
  mm::request::RequestFrame frame(*this, entry.access);
  std::string* xml = entry.kind == mm::hostcalls::CallKind::Xml ? args.text : nullptr;
  if (!frame.mayRun(xml, 0)) {
    // Answered as failed; the handler did not run and returned nothing.
    *result = 0;
    return true;
  }
  long long value = 0;
  const bool returned =
      callContained("EvMediaMgr::HandleHostCall", entry.name, [&] { value = entry.call(*this, args); });
  if (!returned) {
    frame.handlerThrew();
    if (xml) setXmlFailure(*xml, 0, args.info ? args.info->header.sequenceNumber : 0);
  }
  // Answered as a failure: as the host reads the answer (mmhost's exit status).
  frame.settle(
      [&] {
        return !returned || answeredWithFailure() || (entry.resultIsFlag && value == 0) ||
               (xml && (xml->empty() || mm::xmlfailure::isGenericError(*xml, nullptr, nullptr)));
      },
      xml, 0);
  if (returned) *result = value;
  return returned;
}

namespace mm::hostcalls::detail {

bool readRequest(VLMessageBase& message, const std::string& text, std::string* why) {
  if (message.unserialize(text) == 0) return true;
  if (why) *why = "the request text does not read as " + message.className();
  return false;
}

long long refuseUnread(const VLMessageBase& message, std::string& text, const MessageInfo* info) {
  mm::log::write(mm::log::Level::Error, "EvMediaMgr::HandleHostCall",
                 "request refused: the text does not read as " + message.className());
  EvMediaMgr::setXmlFailure(text, message.typeCode(), info ? info->header.sequenceNumber : 0);
  return -1;
}

}  // namespace mm::hostcalls::detail
