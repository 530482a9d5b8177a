// EvMediaMgr::HandleMediaMgrXmlMsg: the entry point of XML requests that
// the host hands over by request type code.  The codes and their handlers
// come from the dispatch table (EvMediaMgr_xmldispatch_table.h), which each
// handler area fills from its own source file.
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestFrame.h"
#include "platform/log/EvEvent.h"

long EvMediaMgr::HandleMediaMgrXmlMsg(MessageInfo* context, unsigned long long, unsigned long long,
                                      unsigned long long, unsigned long long typeCode, std::string& text) {
  static constexpr const char* kTag = "EvMediaMgr::HandleMediaMgrXmlMsg";
  EvEvent event(kTag);
  event.setLocaleId(context ? context->header.sequenceNumber : 0);

  // A request type code is 32 bits; what the host's argument holds above
  // them is not part of it.
  const unsigned long long code = typeCode & 0xFFFFFFFFULL;
  mm::xmldispatch::Entry entry;
  if (mm::xmldispatch::processTable().find(code, &entry)) {
    mm::request::RequestFrame frame(*this, entry.access);
    if (frame.mayRun(&text, code)) {
      const bool returned = callContained(kTag, entry.handler, [&] { entry.call(*this, context, text, code); });
      if (!returned) {
        frame.handlerThrew();
        setXmlFailure(text, code, context ? context->header.sequenceNumber : 0);
      }
      frame.settle(
          [&] {
            return !returned || answeredWithFailure() || text.empty() ||
                   mm::xmlfailure::isGenericError(text, nullptr, nullptr);
          },
          &text, code);
    }
  } else if (code == mm::xmldispatch::kRefusedCode) {
    event.Error(kTag, "%s", "Unsupported XML request [SIDBStoreControlReq], please use ParallelDedupConfigReq");
  }
  return text.empty() ? -1 : 0;
}
