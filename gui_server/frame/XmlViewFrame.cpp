// The shared frame of the XML views (XmlViewFrame.h).
#include "gui_server/frame/XmlViewFrame.h"

namespace mm::request {

namespace {
constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
constexpr unsigned long kMsgRequestNotRead = 0x23000452;
}  // namespace

// Both failures pass through fail(), so a caller can skip its work on false and still call
// answer(), which then sends the gathered failure.
bool XmlViewFrame::open(VLMessageBase& request, const std::string& text, const char* unreadable) {
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    responder_.log().error("Error [%d] return from VLMessageBase::Initialize.", code);
    fail(kMsgFrameworkNotStarted);
    return false;
  }
  if (const int unread = request.unserialize(text); unread != 0) {
    // UNREADABLE is itself the format string, so it must take exactly one int.
    if (unreadable != nullptr) responder_.log().error(unreadable, unread);
    fail(kMsgRequestNotRead);
    return false;
  }
  return true;
}

void XmlViewFrame::answer(const VLMessageBase& reply, std::string& text, const char* unserializable) {
  // Field 1 of failure_ decides: once nonzero, REPLY is ignored even if partly filled.
  if (failed()) {
    responder_.answerSerialized(failure_, text, true, "Error [%d] return from KVGui::GenericResp::serialize.");
  } else {
    responder_.answerSerialized(reply, text, false, unserializable);
  }
}

// The constructor set field 1 to 0, so it stays 0 unless a failure was gathered.
void XmlViewFrame::answerStatus(std::string& text) { responder_.answerSerialized(failure_, text, failed()); }

}  // namespace mm::request
