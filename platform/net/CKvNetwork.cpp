// The network session: each step recorded and answered through
// platform/effects.
#include "platform/net/CKvNetwork.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/effects/Effects.h"
#include "platform/msg/XMLDecoder.h"
#include "platform/net/FXErrorUtil.h"

namespace {

// Runs a remote session as named steps, each of which step() passes to the effects layer with the
// service and timeout ahead of the step's own arguments. A successful attach sets attached_, which
// sends and receives require and Disconnect clears. A failed step leaves its code and text in
// lastCode_ and lastText_, from which failure() builds the returned error. XML messages travel as
// serialized text, binary ones as hex digits, so the bytes 10 and 255 become "0aff".
std::string hex(const unsigned char* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0xf];
  }
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A received binary message as the answer gives it: "0xTYPE HEXBODY" (the
// body may be absent).  False when the text does not read so.
bool readXdrAnswer(const std::string& text, unsigned int& type, std::vector<unsigned char>& body) {
  // Splitting on whitespace gives the type, an optional body and nothing more: "0x1F 0aff" yields
  // type 31 and the bytes 10 and 255, while a third word is refused.
  std::istringstream in(text);
  std::string typeText, bodyText, rest;
  if (!(in >> typeText)) return false;
  in >> bodyText;
  if (in >> rest) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(typeText.c_str(), &end, 16);
  // Rejects text without digits, trailing characters, and values beyond 32 bits, which unsigned
  // long can hold on some platforms.
  if (end == typeText.c_str() || *end != '\0' || value > 0xFFFFFFFFul) return false;
  // An even count also keeps bodyText[i + 1] below within the text.
  if (bodyText.size() % 2 != 0) return false;
  body.clear();
  for (size_t i = 0; i < bodyText.size(); i += 2) {
    const int high = hexDigit(bodyText[i]);
    const int low = hexDigit(bodyText[i + 1]);
    if (high < 0 || low < 0) return false;
    body.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  type = static_cast<unsigned int>(value);
  return true;
}

}  // namespace

CKvNetwork::CKvNetwork(std::string user) : user_(std::move(user)) {}

CKvNetwork::~CKvNetwork() = default;

// Returns true when the step counts as done. On success lastCode_ and lastText_ keep the values of
// an earlier failure; on failure both are replaced, so failure() can be called straight after.
bool CKvNetwork::step(const char* name, std::vector<std::string> arguments, int timeout, bool needsAnswer,
                      bool& timedOut, std::string* output) {
  arguments.insert(arguments.begin(), {service_, "timeout=" + std::to_string(timeout)});
  const mm::effects::Origin origin{mm::effects::Family::RemoteService, name, host_, user_};
  const mm::effects::Answer answer =
      needsAnswer ? mm::effects::request(origin, arguments) : mm::effects::notify(origin, arguments);
  timedOut = answer.code == ETIMEDOUT;
  // A Recorded outcome is a success whatever its code; otherwise the step must have been reached
  // and have answered 0.
  if (answer.outcome == mm::effects::Outcome::Recorded || (answer.reached() && answer.code == 0)) {
    if (output) *output = answer.output;
    return true;
  }
  // A step that was not reached has no code of its own, so it gets -1 and the text comes from
  // detail instead of output.
  lastCode_ = answer.reached() ? answer.code : -1;
  lastText_ = answer.reached() ? answer.output : answer.detail;
  return false;
}

// Reads lastText_, so the caller must have stored the reason before calling.
CZuError CKvNetwork::failure(const char* step) {
  return FXErrorUtil::ErrorErrNo(FXCodeLocation(__FILE__, step, __LINE__), 0, "%s failed: %s", step,
                                 lastText_.c_str());
}

CZuError CKvNetwork::Attach_RemoteService(const std::string& host, const std::string& service, int, int timeout,
                                          bool& timedOut) {
  // step() reads host_ and service_, so both are set before it runs; they keep the new values even
  // when attaching fails.
  host_ = host;
  service_ = service;
  attached_ = step("Attach_RemoteService", {}, timeout, true, timedOut, nullptr);
  return attached_ ? CZuError::Success() : failure("Attach_RemoteService");
}

CZuError CKvNetwork::SendXMLMessage(const VLMessageBase& message, int, int timeout, bool& timedOut) {
  timedOut = false;
  std::string text;
  // Without an attachment the message is not serialized at all, which lets attached_ alone pick
  // the right text below.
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
  // Taken before the null check, so tagName_ is updated even for a message that does not read.
  tagName_ = context.rootName();
  if (!received) {
    lastCode_ = -1;
    lastText_ = "the message received does not read: " + context.error();
    return failure("ReceiveXMLMessage");
  }
  // The caller gets its own copy, made while the local decoder still exists.
  message = std::make_unique<VLMessageBase>(*received);
  return CZuError::Success();
}

CZuError CKvNetwork::Disconnect(int timeout, bool& timedOut) {
  const bool done = step("Disconnect", {}, timeout, false, timedOut, nullptr);
  // Cleared whether or not the step succeeded: after a failed disconnect, a new attach is needed
  // before sending or receiving.
  attached_ = false;
  return done ? CZuError::Success() : failure("Disconnect");
}

void CKvNetwork::GetLastErrorGenericText(int* code, std::string& text, int) {
  if (code) *code = lastCode_;
  text = lastText_;
}

// True means the caller must stop and return error, which is then filled in; false leaves error
// untouched.
bool CKvNetwork::notAttached(const char* step, CZuError& error) {
  if (attached_) return false;
  lastCode_ = -1;
  lastText_ = "not attached";
  error = failure(step);
  return true;
}

CZuError CKvNetwork::Attach_RemoteDLL(const std::string& host, const kvsExecuteRemoteDllType& descriptor, const char*,
                                      int timeout, bool& timedOut) {
  host_ = host;
  // The length is bounded by the field's size, so a name that fills it with no terminating NUL is
  // still read only to its end.
  service_ = std::string(descriptor.libraryName, strnlen(descriptor.libraryName, sizeof descriptor.libraryName));
  attached_ = step("Attach_RemoteDLL", {}, timeout, true, timedOut, nullptr);
  return attached_ ? CZuError::Success() : failure("Attach_RemoteDLL");
}

CZuError CKvNetwork::SendXDRMessage(unsigned int type, const kvsDatabuf_v2& buffer, int, int timeout,
                                    bool& timedOut) {
  timedOut = false;
  CZuError error;
  if (notAttached("SendXDRMessage", error)) return error;
  char typeText[32];
  std::snprintf(typeText, sizeof typeText, "type=0x%08x", type);
  return step("SendXDRMessage", {typeText, hex(buffer.data(), buffer.size())}, timeout, true, timedOut, nullptr)
             ? CZuError::Success()
             : failure("SendXDRMessage");
}

// type works both ways: on entry it is the type asked for, sent as an argument such as
// "type=0x0000001f"; on success it becomes the type received, which may differ because the two are
// not compared here.
CZuError CKvNetwork::ReceiveXDRMessage(unsigned int& type, kvsDatabuf_v2& buffer, kvsHostProtocolHeader*, int,
                                       int timeout, bool& timedOut) {
  timedOut = false;
  CZuError error;
  if (notAttached("ReceiveXDRMessage", error)) return error;
  char expected[32];
  std::snprintf(expected, sizeof expected, "type=0x%08x", type);
  std::string text;
  if (!step("ReceiveXDRMessage", {expected}, timeout, true, timedOut, &text)) return failure("ReceiveXDRMessage");
  std::vector<unsigned char> body;
  unsigned int received = 0;
  if (!readXdrAnswer(text, received, body)) {
    lastCode_ = -1;
    lastText_ = "the message received does not read";
    return failure("ReceiveXDRMessage");
  }
  // type and buffer change only once the whole answer has been read, so a failure leaves both as
  // the caller passed them.
  type = received;
  buffer.store(body);
  return CZuError::Success();
}

void CKvNetwork::FreeReceivedMessage(unsigned int, kvsDatabuf_v2& buffer) { buffer.release(); }
