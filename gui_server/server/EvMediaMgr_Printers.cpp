// The printers area: the retired request for the central server's printers.
// Peers of older releases still send it; it answers nothing.
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "platform/log/EvDebug.h"

MM_HOST_CALL_AREA(Printers) {
  MM_HOST_CALL(table, onMsgGetServerPrinters, Reads);
}

int EvMediaMgr::onMsgGetServerPrinters(const MessageInfo* /*info*/) {
  EvDebug().Error("EvMediaMgr::onMsgGetServerPrinters", "onMsgGetServerPrinters is deprecated");
  return 0;
}
