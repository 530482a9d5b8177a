// The registry of dispatched XML request type codes (see the header).
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"

#include <cstdio>

#include "platform/log/LogSink.h"

namespace mm::xmldispatch {

namespace {
// Validates XML request type codes and their handler entries, then stores each under its full
// code, with a refusal logged and the table left as it was.
void logRefusedRegistration(unsigned long long code, const char* handler, const char* why) {
  char line[256];
  // add does not check the handler name, so a null one can arrive here; a line over 255 characters
  // is cut.
  std::snprintf(line, sizeof line, "XML request type code [0x%08llx] not registered for %s: %s",
                code, handler ? handler : "(null)", why);
  mm::log::write(mm::log::Level::Error, "XmlDispatchTable::add", line);
}
}  // namespace

bool Table::add(unsigned long long code, const Entry& entry) {
  if (code == kRefusedCode) {
    logRefusedRegistration(code, entry.handler, "the code is refused");
    return false;
  }
  // The dispatcher masks its code to 32 bits, so an entry under 0x10d27012f would never be found.
  if (code > 0xFFFFFFFFULL) {
    logRefusedRegistration(code, entry.handler, "a request type code has 32 bits");
    return false;
  }
  if (!entry.call) {
    logRefusedRegistration(code, entry.handler, "the handler is null");
    return false;
  }
  if (!entries_.add(code, entry)) {
    logRefusedRegistration(code, entry.handler, "the code is already registered");
    return false;
  }
  return true;
}

Table& processTable() { return mm::handlers::filledOnce<Table, registerAllAreas>(); }

}  // namespace mm::xmldispatch
