// Containment of what a handler throws: the dispatcher and the host call
// entry run every handler through EvMediaMgr::callContained, so that one
// std::bad_alloc or std::out_of_range in a handler fails its own request,
// leaves no transaction open and no half-written reply, and never ends the
// host with every request in flight.
#include <cstdio>
#include <exception>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"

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
    const std::string message = mm::xmlfailure::requestFailedText(returnLocaleId(sequenceNumber));
    std::string failure = mm::xmlfailure::genericError(typeCode, mm::xmlfailure::kRequestFailed, MyLocalText(message));
    text.swap(failure);
  } catch (...) {
    text.clear();
  }
}
