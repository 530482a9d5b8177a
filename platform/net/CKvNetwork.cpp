// The network session: each step recorded and answered through
// platform/effects.
#include "platform/net/CKvNetwork.h"

#include <cerrno>
#include <vector>

#include "platform/effects/Effects.h"
#include "platform/msg/XMLDecoder.h"
#include "platform/net/FXErrorUtil.h"

CKvNetwork::CKvNetwork(std::string user) : user_(std::move(user)) {}

CKvNetwork::~CKvNetwork() = default;

bool CKvNetwork::step(const char* name, std::vector<std::string> arguments, int timeout, bool needsAnswer,
                      bool& timedOut, std::string* output) {
  arguments.insert(arguments.begin(), {service_, "timeout=" + std::to_string(timeout)});
  const mm::effects::Origin origin{mm::effects::Family::RemoteService, name, host_, user_};
  const mm::effects::Answer answer =
      needsAnswer ? mm::effects::request(origin, arguments) : mm::effects::notify(origin, arguments);
  timedOut = answer.code == ETIMEDOUT;
  if (answer.outcome == mm::effects::Outcome::Recorded || (answer.reached() && answer.code == 0)) {
    if (output) *output = answer.output;
    return true;
  }
  lastCode_ = answer.reached() ? answer.code : -1;
  lastText_ = answer.reached() ? answer.output : answer.detail;
  return false;
}

CZuError CKvNetwork::failure(const char* step) {
  return FXErrorUtil::ErrorErrNo(FXCodeLocation(__FILE__, step, __LINE__), 0, "%s failed: %s", step,
                                 lastText_.c_str());
}

CZuError CKvNetwork::Attach_RemoteService(const std::string& host, const std::string& service, int, int timeout,
                                          bool& timedOut) {
  host_ = host;
  service_ = service;
  attached_ = step("Attach_RemoteService", {}, timeout, true, timedOut, nullptr);
  return attached_ ? CZuError::Success() : failure("Attach_RemoteService");
}

CZuError CKvNetwork::SendXMLMessage(const VLMessageBase& message, int, int timeout, bool& timedOut) {
  timedOut = false;
  std::string text;
  if (!attached_ || message.serialize(text) != 0) {
    lastCode_ = -1;
    lastText_ = attached_ ? "the message cannot be serialized" : "not attached";
    return failure("SendXMLMessage");
  }
  return step("SendXMLMessage", {text}, timeout, true, timedOut, nullptr) ? CZuError::Success()
                                                                          : failure("SendXMLMessage");
}

CZuError CKvNetwork::ReceiveXMLMessage(int, std::unique_ptr<VLMessageBase>& message, int, int, int timeout,
                                       bool& timedOut) {
  timedOut = false;
  std::string text;
  if (!attached_) {
    lastCode_ = -1;
    lastText_ = "not attached";
    return failure("ReceiveXMLMessage");
  }
  if (!step("ReceiveXMLMessage", {}, timeout, true, timedOut, &text)) return failure("ReceiveXMLMessage");
  XMLDecoder decoder;
  KvXMLContextInfo context;
  const VLMessageBase* received = decoder.unSerialize(text, &context);
  tagName_ = context.rootName();
  if (!received) {
    lastCode_ = -1;
    lastText_ = "the message received does not read: " + context.error();
    return failure("ReceiveXMLMessage");
  }
  message = std::make_unique<VLMessageBase>(*received);
  return CZuError::Success();
}

CZuError CKvNetwork::Disconnect(int timeout, bool& timedOut) {
  const bool done = step("Disconnect", {}, timeout, false, timedOut, nullptr);
  attached_ = false;
  return done ? CZuError::Success() : failure("Disconnect");
}

void CKvNetwork::GetLastErrorGenericText(int* code, std::string& text, int) {
  if (code) *code = lastCode_;
  text = lastText_;
}
