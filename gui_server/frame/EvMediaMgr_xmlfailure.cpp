// Generic error responses: building and recognising them (see the header).
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"

#include <cstdint>

#include "platform/log/ErrorTrans.h"
#include "platform/log/EvGetLocText.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/XMLDecoder.h"

namespace mm::xmlfailure {
namespace {

// Builds generic error responses and finds or extends the error part of existing ones, working
// from one table of the generic classes of five namespaces. Building picks a row by the request
// code's top byte, while recognising and extending compare the type code of the decoded class with
// the rows. Error code and text are read and written as fields 1 and 2, so a class added to the
// table must keep those numbers.
struct GenericClass {
  int namespaceId;
  int classValue;
  uint32_t typeCode;
};

#define MM_GENERIC(ns) {ns::kNamespaceId, ns::GenericResp::kClassValue, ns::GenericResp::kTypeCode}
// The order matters: genericClassOf falls back to the row at index 2, which must stay EVGui.
constexpr GenericClass kGenericResponses[] = {MM_GENERIC(KVGui), MM_GENERIC(TMMsg), MM_GENERIC(EVGui),
                                              MM_GENERIC(App), MM_GENERIC(Api)};
#undef MM_GENERIC

const GenericClass& genericClassOf(unsigned long long typeCode) {
  // For 0x0d27012f the shift and mask give 0x0d, so 13 is compared with each row's namespace id.
  const int namespaceId = static_cast<int>((typeCode >> 24) & 0xff);
  for (const GenericClass& c : kGenericResponses)
    if (c.namespaceId == namespaceId) return c;
  return kGenericResponses[2];  // EVGui
}

bool isErrorPartClass(uint32_t typeCode) {
  if (typeCode == EVGui::ErrorInfo::kTypeCode || typeCode == MediaManager::QErrorMsg::kTypeCode) return true;
  for (const GenericClass& c : kGenericResponses)
    if (typeCode == c.typeCode) return true;
  return false;
}

// The error part of RESPONSE (see addToErrorPart), or null.
VLMessageBase* errorPartOf(VLMessageBase& response) {
  // A match on the response itself wins, and its fields are then not searched.
  if (isErrorPartClass(response.typeCode())) return &response;
  const mm::msg::MsgClass* cls = response.messageClass();
  if (cls == nullptr) return nullptr;
  for (const mm::msg::MsgField& field : cls->fields) {
    if (field.type == mm::msg::FieldType::Object && field.cls != nullptr && isErrorPartClass(field.cls->typeCode))
      return response.object(field.number);
  }
  return nullptr;
}

}  // namespace

std::string requestFailedText(unsigned long locale) {
  const int id = ErrorTrans::getEvEventErrorCodeID(kRequestFailed);
  return mm::log::locText(static_cast<unsigned long>(id), locale, {});
}

std::string genericError(unsigned long long typeCode, long long code, const std::string& text) {
  const GenericClass& c = genericClassOf(typeCode);
  VLMessageBase response(c.namespaceId, c.classValue);
  std::string out;
  // The first failing step ends the chain, and clearing drops anything serialize may have written,
  // so callers get a whole response or an empty string.
  if (response.setInt(1, code) != 0 || response.setText(2, text) != 0 || response.serialize(out) != 0) out.clear();
  return out;
}

bool isGenericError(const std::string& text, long long* code, std::string* message) {
  XMLDecoder decoder;
  KvXMLContextInfo context;
  const VLMessageBase* response = decoder.unSerialize(text, &context);
  if (!response || response->untyped()) return false;
  bool generic = false;
  for (const GenericClass& c : kGenericResponses) generic = generic || response->typeCode() == c.typeCode;
  if (!generic || response->getInt(1) == 0) return false;
  if (code != nullptr) *code = response->getInt(1);
  if (message != nullptr) *message = response->getText(2);
  return true;
}


bool addToErrorPart(std::string& text, const std::string& words) {
  XMLDecoder decoder;
  KvXMLContextInfo context;
  VLMessageBase* response = decoder.unSerialize(text, &context);
  if (response == nullptr || response->untyped() || !response->declared()) return false;
  VLMessageBase* part = errorPartOf(*response);
  if (part == nullptr) return false;
  const std::string own = part->getText(2);
  // Words already in the text are not added again, though the response is still rewritten and true
  // returned; "Disk full" with "Retry" becomes "Disk full Retry".
  if (own.find(words) == std::string::npos && part->setText(2, own.empty() ? words : own + " " + words) != 0)
    return false;
  // Serializing into a separate string keeps the caller's text unchanged on failure.
  std::string out;
  if (response->serialize(out) != 0) return false;
  text.swap(out);
  return true;
}

}  // namespace mm::xmlfailure
