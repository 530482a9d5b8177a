// The two XML requests that are carried out by binary control requests: the
// catalog profile request (0x01000bc8) becomes an index cache control
// request (message type 172), the media agent index cache request
// (0x01000bca) a media agent control request (58).  A bridge reads the
// document by field number, looks up the ids the binary request needs,
// writes the request into a fresh context that carries a copy of the
// caller's (connection, user, session, browser session, option flags) and
// the XML request's sequence number, and calls the binary handler on the
// same thread.  That handler checks the caller's rights and answers on the
// caller's connection; the XML text stays as it came (an ignored empty
// request gets the failure response, so that it is answered).
//
// The forwarded request holds at most kForwardedBodySize bytes of elements,
// the room the binary handlers' peers give it: a request whose elements do
// not fit, whose number does not fit 32 bits, or whose credential cannot be
// sealed on the caller's session is refused with an operation reply (status
// 0) on the caller's connection and not forwarded.  Credentials are sealed
// with the session's secure socket into buffers of the sealed size; every
// buffer that held one is wiped after the call.
#include <sodium.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/mediaagents/EvMediaMgr_IndexCacheControl.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/XMLDecoder.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/ElementRequestWriter.h"

namespace {

constexpr char kCatalogTag[] = "EvMediaMgr::onMsgSetCatalogProfileReq";
constexpr char kMediaAgentTag[] = "EvMediaMgr::onMsgSetMediaAgentIndexCacheReq";
constexpr uint32_t kCatalogTypeCode = 0x01000bc8;
constexpr uint32_t kMediaAgentTypeCode = 0x01000bca;
constexpr unsigned int kIndexCacheControl = 172;
constexpr unsigned int kMediaAgentControl = 58;
// The room for the elements of a forwarded request.
constexpr size_t kForwardedBodySize = 2992;
constexpr size_t kElementHeaderSize = 8;
constexpr int kLocalDomain = 2;
constexpr unsigned long kMsgDoesNotFit = 0x23000743;      // the room in bytes
constexpr unsigned long kMsgNotSealed = 0x23000745;

struct NamedCode {
  const char* name;
  unsigned int code;
};

constexpr NamedCode kCatalogOperations[] = {
    {"OPERATION_CREATE_CATSERVER_PROFILE", 155}, {"OPERATION_MODIFY_CATSERVER_PROFILE", 158},
    {"OPERATION_REMOVE_CATSERVER_PROFILE", 157}, {"OPERATION_CREATE_FILESYSTEM_PROFILE", 159},
    {"OPERATION_MODIFY_FILESYSTEM_PROFILE", 160}, {"OPERATION_REMOVE_FILESYSTEM_PROFILE", 161},
};
constexpr NamedCode kMediaAgentOperations[] = {
    {"OPERATION_SET", 15}, {"OPERATION_SET_CATSERVER_PROFILE", 156}, {"OPERATION_SET_FILESYSTEM_PROFILE", 162}};

template <size_t N>
std::optional<unsigned int> codeOf(const NamedCode (&table)[N], const std::string& name) {
  for (const NamedCode& row : table) {
    if (name == row.name) return row.code;
  }
  return std::nullopt;
}

// Text field N of MESSAGE, empty when missing.
std::string textField(const VLMessageBase& message, int n) {
  const std::string* text = message.getstringByRef(n);
  return text ? *text : std::string();
}

// TEXT read by DECODER as the class of TYPECODE (MESSAGE, owned by the
// decoder) and the operation code its field 1 names in TABLE; nothing,
// logged under TAG, for a name the table does not hold (a document that
// does not read too).
template <size_t N>
std::optional<unsigned int> operationOf(XMLDecoder& decoder, const std::string& text, uint32_t typeCode,
                                        const NamedCode (&table)[N], const char* tag, const VLMessageBase*& message) {
  KvXMLContextInfo context(typeCode);
  message = decoder.unSerialize(text, &context);
  const std::string name = message ? textField(*message, 1) : std::string();
  const std::optional<unsigned int> code = codeOf(table, name);
  if (!code) EvDebug(tag).error("Unknown operation [%s]: nothing is sent", name.c_str());
  return code;
}

// TEXT as the value of an XML attribute: the markup characters, the quotes
// and the white space that parsing would fold written as references.
std::string attributeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// Bytes that are wiped when they go (a credential, clear or sealed).
class WipedBytes {
 public:
  WipedBytes() = default;
  ~WipedBytes() { wipe(); }
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;
  WipedBytes(WipedBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {}

  std::string& bytes() { return bytes_; }
  const std::string& bytes() const { return bytes_; }
  void wipe() {
    if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
    bytes_.clear();
  }

 private:
  std::string bytes_;
};

// The elements of a forwarded request, gathered before any is written.
class Elements {
 public:
  void addInt(uint32_t type, int32_t value) {
    add(type, std::string(reinterpret_cast<const char*>(&value), sizeof value));
  }
  void addInts(uint32_t type, std::initializer_list<int32_t> values) {
    std::string data;
    for (int32_t v : values) data.append(reinterpret_cast<const char*>(&v), sizeof v);
    add(type, std::move(data));
  }
  void addText(uint32_t type, const std::string& text) { add(type, text + '\0'); }
  void addIdText(uint32_t type, int32_t id, const std::string& text) {
    add(type, std::string(reinterpret_cast<const char*>(&id), sizeof id) + text + '\0');
  }
  void addSealed(uint32_t type, WipedBytes&& sealed) { items_.push_back({type, std::move(sealed)}); }

  // The bytes the elements take in a request body.
  size_t size() const {
    size_t total = 0;
    for (const auto& e : items_) total += kElementHeaderSize + e.data.bytes().size();
    return total;
  }

  // The request of MESSAGETYPE holding the elements, on a copy of CALLER's
  // context with its sequence number; a refusal of CODE when the elements
  // do not fit the forwarded body.
  mm::indexcachecontrol::ForwardedRequest request(const MessageInfo& caller, unsigned int messageType,
                                                  unsigned int code) const {
    mm::indexcachecontrol::ForwardedRequest out;
    out.operationCode = code;
    if (size() > kForwardedBodySize) {
      out.kind = mm::indexcachecontrol::ForwardedRequest::Kind::Refused;
      out.refusal =
          mm::request::locText(kMsgDoesNotFit, caller.localeId(), static_cast<unsigned long>(kForwardedBodySize));
      return out;
    }
    out.kind = mm::indexcachecontrol::ForwardedRequest::Kind::Forward;
    out.request = std::make_unique<MessageInfo>();
    out.request->copyFixedPart(caller);
    ElementRequestWriter writer(*out.request, caller.header.sequenceNumber, messageType);
    for (const auto& e : items_) {
      writer.add(e.type, e.data.bytes().data(), static_cast<uint32_t>(e.data.bytes().size()));
    }
    return out;
  }

 private:
  struct Item {
    uint32_t type;
    WipedBytes data;
  };
  void add(uint32_t type, std::string data) {
    WipedBytes bytes;
    bytes.bytes() = std::move(data);
    items_.push_back({type, std::move(bytes)});
  }

  std::vector<Item> items_;
};

mm::indexcachecontrol::ForwardedRequest refused(unsigned int code, std::string text) {
  mm::indexcachecontrol::ForwardedRequest out;
  out.kind = mm::indexcachecontrol::ForwardedRequest::Kind::Refused;
  out.operationCode = code;
  out.refusal = std::move(text);
  return out;
}

// True when a lookup by name found its row or found none; false when the
// read failed (the request then fails: an unknown name would be forwarded
// as id 0 and answered as a refused right).
bool lookedUp(int code) { return code == mm::db::kOk || code == mm::db::kNoData; }

// CLEAR sealed on the caller's session into SEALED: false when there is no
// session, sealing fails or the sealed form would not fit one element.
bool seal(const MessageInfo& caller, const WipedBytes& clear, WipedBytes& sealed) {
  if (caller.secureSocket == nullptr) return false;
  const std::string& bytes = clear.bytes();
  unsigned long length = 0;
  if (caller.secureSocket->EncryptData(bytes.size(), bytes.data(), length, nullptr, nullptr) != 0) return false;
  if (length > MessageInfo::kElementCapacity) return false;
  sealed.bytes().assign(length, '\0');
  if (caller.secureSocket->EncryptData(bytes.size(), bytes.data(), length, sealed.bytes().data(), nullptr) != 0) {
    return false;
  }
  sealed.bytes().resize(length);
  return true;
}

// The transfer form of a password: a big-endian count of 4 x its
// characters, then each byte b as the four bytes 00 b 00 00 (a character of
// four bytes with the two bytes of each 16-bit pair swapped).  Its room is
// reserved first, so that no block the string gives up as it grows keeps a
// piece of the password.
void passwordTransferForm(const std::string& password, WipedBytes& form) {
  std::string& out = form.bytes();
  out.reserve(4 + password.size() * 4);
  const uint32_t count = static_cast<uint32_t>(password.size() * 4);
  out.push_back(static_cast<char>(count >> 24));
  out.push_back(static_cast<char>(count >> 16));
  out.push_back(static_cast<char>(count >> 8));
  out.push_back(static_cast<char>(count));
  for (char c : password) {
    out.push_back('\0');
    out.push_back(c);
    out.push_back('\0');
    out.push_back('\0');
  }
}

// Hands BUILT on to HANDLER, or answers its refusal on the caller's
// connection.
template <class Handler>
void forward(EvMediaMgr& mgr, const char* tag, mm::indexcachecontrol::ForwardedRequest& built, Handler handler) {
  using Kind = mm::indexcachecontrol::ForwardedRequest::Kind;
  if (built.kind == Kind::Forward) {
    handler(built.request.get());
  } else if (built.kind == Kind::Refused) {
    mm::request::Responder responder(mgr, tag);
    responder.log().error("%s", built.refusal.c_str());
    responder.answerOperation(built.operationCode, 0, built.refusal);
  }
}

// An ignored request keeps its text as the answer; an empty one would leave
// the request unanswered, so it gets the failure response of TYPECODE.
void answerEmptyIgnored(EvMediaMgr& mgr, const mm::indexcachecontrol::ForwardedRequest& built,
                        unsigned long long typeCode, const MessageInfo& caller, std::string& text) {
  if (built.kind != mm::indexcachecontrol::ForwardedRequest::Kind::Ignored || !text.empty()) return;
  mgr.markAnsweredWithFailure();
  EvMediaMgr::setXmlFailure(text, typeCode, caller.header.sequenceNumber);
}

}  // namespace

namespace mm::indexcachecontrol {

ForwardedRequest::~ForwardedRequest() {
  if (request) sodium_memzero(request->body, sizeof request->body);
}

ForwardedRequest catalogProfileRequest(const MessageInfo& caller, const std::string& text) {
  XMLDecoder decoder;
  const VLMessageBase* message = nullptr;
  const std::optional<unsigned int> code =
      operationOf(decoder, text, kCatalogTypeCode, kCatalogOperations, kCatalogTag, message);
  if (!code) return {};
  const std::string mediaAgentName = textField(*message, 3);
  const std::string cacheName = textField(*message, 2);
  // Retention days, disk-space percentage, free-space threshold, warning
  // threshold, with the defaults of a new profile.
  constexpr int kFirstNumber = 4;
  constexpr int kDefaults[] = {35, 90, 1, 1024};
  int numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    const int64_t value = message->getint64(kFirstNumber + i);
    const std::optional<int> narrowed = mm::request::toId32(value);
    if (!narrowed) {
      return refused(*code, mm::request::locText(mm::request::kMsgFieldDoesNotFit, caller.localeId(), kFirstNumber + i,
                                                 static_cast<long long>(value)));
    }
    numbers[i] = *narrowed;
    if (numbers[i] == 0 && (*code == 155 || *code == 159)) numbers[i] = kDefaults[i];
  }

  // Names the database does not know give id 0: the binary handler answers.
  MMDebug debug;
  IdxCache_t cache;
  APP_Client_t client;
  if (!lookedUp(IDXCacheDB(debug).getInfoFromCacheName(cacheName.c_str(), cache)) ||
      !lookedUp(MMMiscDB(debug).getInfoByClientName(mediaAgentName.c_str(), client)))
    return refused(*code, mm::request::locText(mm::request::kMsgDatabaseFailure, caller.localeId()));

  Elements elements;
  elements.addIdText(9097, cache.IdxCacheId, cacheName);
  elements.addIdText(9430, client.id, mediaAgentName);
  constexpr uint32_t kNumberElements[] = {8359, 8360, 9156, 9161};
  for (int i = 0; i < 4; ++i) {
    if (numbers[i] != 0) elements.addInt(kNumberElements[i], numbers[i]);
  }
  elements.addInt(4001, static_cast<int32_t>(*code));
  return elements.request(caller, kIndexCacheControl, *code);
}

ForwardedRequest mediaAgentIndexCacheRequest(const MessageInfo& caller, const std::string& text) {
  XMLDecoder decoder;
  const VLMessageBase* message = nullptr;
  const std::optional<unsigned int> code =
      operationOf(decoder, text, kMediaAgentTypeCode, kMediaAgentOperations, kMediaAgentTag, message);
  if (!code) return {};
  const std::string mediaAgentName = textField(*message, 2);
  const std::string cacheName = textField(*message, 3);
  const std::string cachePath = textField(*message, 4);
  // The credentials are copied straight into wiped buffers: no temporary
  // copy of them is left behind.
  WipedBytes user;
  if (const std::string* text = message->getstringByRef(5)) user.bytes().assign(*text);
  WipedBytes password;
  if (const std::string* text = message->getstringByRef(6)) password.bytes().assign(*text);
  const std::string copySwitch = textField(*message, 7);
  const std::string intermediatePath = textField(*message, 8);

  // A lookup that fails is a failure of the request: answered as an unknown
  // name it would forward media agent 0 and read as a refused right.
  const std::string unreadable = mm::request::locText(mm::request::kMsgDatabaseFailure, caller.localeId());
  MMDebug debug;
  APP_Client_t client;
  if (!lookedUp(MMMiscDB(debug).getInfoByClientName(mediaAgentName.c_str(), client)))
    return refused(*code, unreadable);

  Elements elements;
  elements.addInt(4106, kLocalDomain);
  elements.addInt(4107, client.id);
  elements.addIdText(2055, client.id, client.net_hostname);
  if (!cachePath.empty()) elements.addText(8034, cachePath);
  elements.addInt(8447, cacheName.empty() ? 0 : 1);
  if (!user.bytes().empty() && !password.bytes().empty()) {
    WipedBytes form;
    passwordTransferForm(password.bytes(), form);
    WipedBytes sealedUser, sealedPassword;
    const bool sealed = seal(caller, user, sealedUser) && seal(caller, form, sealedPassword);
    // The clear forms go once they are sealed (WipedBytes wipes them again
    // as they leave scope).
    form.wipe();
    password.wipe();
    user.wipe();
    if (!sealed) return refused(*code, mm::request::locText(kMsgNotSealed, caller.localeId()));
    elements.addSealed(8445, std::move(sealedUser));
    elements.addSealed(8446, std::move(sealedPassword));
  }
  elements.addInt(9101, copySwitch == "true" ? 15 : 7);
  int cacheId = -1;
  if (!cacheName.empty()) {
    IdxCache_t cache;
    if (!lookedUp(IDXCacheDB(debug).getInfoFromCacheName(cacheName.c_str(), cache)))
      return refused(*code, unreadable);
    cacheId = cache.IdxCacheId;
  }
  elements.addIdText(9097, cacheId, cacheName);
  elements.addIdText(9495, intermediatePath.empty() ? 0 : 1, intermediatePath);
  elements.addInts(15915, {1, 30, 40});
  elements.addInt(4001, static_cast<int32_t>(*code));
  const std::string document =
      "<?xml version='1.0' encoding='UTF-8'?><EVGui_GenericXMLClientProperty><registryTaskResp><client clientName=\"" +
      attributeValue(mediaAgentName) + "\" _type_=\"3\" clientId=\"" + std::to_string(client.id) +
      "\" /></registryTaskResp></EVGui_GenericXMLClientProperty>";
  elements.addText(9002, document);
  return elements.request(caller, kMediaAgentControl, *code);
}

}  // namespace mm::indexcachecontrol

void EvMediaMgr::onMsgSetCatalogProfileReq(MessageInfo* info, std::string& text) {
  mm::indexcachecontrol::ForwardedRequest built = mm::indexcachecontrol::catalogProfileRequest(*info, text);
  forward(*this, kCatalogTag, built, [this](MessageInfo* request) { onMsgIndexCacheControl(request); });
  answerEmptyIgnored(*this, built, kCatalogTypeCode, *info, text);
}

void EvMediaMgr::onMsgSetMediaAgentIndexCacheReq(MessageInfo* info, std::string& text) {
  mm::indexcachecontrol::ForwardedRequest built = mm::indexcachecontrol::mediaAgentIndexCacheRequest(*info, text);
  forward(*this, kMediaAgentTag, built, [this](MessageInfo* request) { onMsgMediaAgentControl(request); });
  answerEmptyIgnored(*this, built, kMediaAgentTypeCode, *info, text);
}
