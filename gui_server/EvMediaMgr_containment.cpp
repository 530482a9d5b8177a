// Containment of what a handler throws: the dispatcher and the host call
// entry run every handler through EvMediaMgr::callContained, so that one
// std::bad_alloc or std::out_of_range in a handler fails its own request,
// leaves no transaction open and no half-written reply, and never ends the
// host with every request in flight.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "gui_server/EvMediaMgr.h"
#include "platform/db/DBtran.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"

namespace {

// The error of a request whose handler failed: EV_E_MM_REQ_FAILED, "Request
// failed.".  The requester learns no more; the log line has the detail.
constexpr int kRequestFailed = 157;

// The generic response class of a namespace, EVGui's for a namespace that
// has none.
struct GenericClass {
  int namespaceId;
  int classValue;
};
constexpr GenericClass kGenericResponses[] = {
    {KVGui::kNamespaceId, KVGui::GenericResp::kClassValue}, {TMMsg::kNamespaceId, TMMsg::GenericResp::kClassValue},
    {EVGui::kNamespaceId, EVGui::GenericResp::kClassValue}, {App::kNamespaceId, App::GenericResp::kClassValue},
    {Api::kNamespaceId, Api::GenericResp::kClassValue},
};

GenericClass genericClassOf(unsigned long long typeCode) {
  const int namespaceId = static_cast<int>((typeCode >> 24) & 0xff);
  for (const GenericClass& c : kGenericResponses)
    if (c.namespaceId == namespaceId) return c;
  return {EVGui::kNamespaceId, EVGui::GenericResp::kClassValue};
}

}  // namespace

size_t EvMediaMgr::openTransactions() noexcept { return mm::db::openTranCount(); }

void EvMediaMgr::containThrow(const char* tag, const char* handler, size_t openBefore) noexcept {
  const char* what = "an exception that is not a std::exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const size_t open = openTransactions();
  const size_t left = open > openBefore ? open - openBefore : 0;
  int rollback = 0;
  try {
    rollback = mm::db::rollbackTransBeyond(openBefore);
  } catch (...) {
    rollback = -1;
  }
  const unsigned long droppedReply = dropOpenReply();
  try {
    char line[1024];
    int n = std::snprintf(line, sizeof line, "%s ended by an exception: %s; %zu open transaction(s) %s",
                          handler ? handler : "(unnamed handler)", what ? what : "", left,
                          rollback == 0 ? "rolled back" : "ended, the rollback failed");
    if (droppedReply && n > 0 && static_cast<size_t>(n) < sizeof line)
      std::snprintf(line + n, sizeof line - n, "; reply of type %lu dropped unsent", droppedReply);
    mm::log::write(mm::log::Level::Error, tag, line);
  } catch (...) {
    // Nothing more can be said; the request is still answered with its failure form.
  }
}

void EvMediaMgr::setXmlFailure(std::string& text, unsigned long long typeCode, long long sequenceNumber) noexcept {
  try {
    const GenericClass c = genericClassOf(typeCode);
    VLMessageBase response(c.namespaceId, c.classValue);
    const int id = ErrorTrans::getEvEventErrorCodeID(kRequestFailed);
    const std::string message = mm::log::locText(static_cast<unsigned long>(id), returnLocaleId(sequenceNumber), {});
    std::string failure;
    if (response.setInt(1, kRequestFailed) != 0 || response.setText(2, MyLocalText(message)) != 0 ||
        response.serialize(failure) != 0)
      failure.clear();
    text.swap(failure);
  } catch (...) {
    text.clear();
  }
}
