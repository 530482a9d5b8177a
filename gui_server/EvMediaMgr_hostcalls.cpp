// EvMediaMgr::HandleHostCall: the entry point of handlers that the host
// calls by name, binary and XML (EvMediaMgr_hostcalls_table.h).
#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_table.h"
#include "platform/net/MessageInfo.h"

bool EvMediaMgr::HandleHostCall(const mm::hostcalls::Entry& entry, mm::hostcalls::CallArgs& args,
                                long long* result) {
  long long value = 0;
  if (callContained("EvMediaMgr::HandleHostCall", entry.name, [&] { value = entry.call(*this, args); })) {
    *result = value;
    return true;
  }
  if (entry.kind == mm::hostcalls::CallKind::Xml && args.text)
    setXmlFailure(*args.text, 0, args.info ? args.info->header.sequenceNumber : 0);
  return false;
}
