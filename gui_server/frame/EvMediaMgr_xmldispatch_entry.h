// What a handler area file includes to register its XML request type codes:
//
//   MM_XML_DISPATCH_AREA(LibraryViews) {
//     MM_XML_HANDLER(table, 0x0d27012f, onMsgGetLibraryListXML, Reads);
//   }
//
// The last argument says what the handler may do to the main file
// (platform/db/RequestAccess.h): Writes for every control request, edit,
// move or operation, Reads for a request that only reads.  The frame serves
// the request so, and the data layer refuses a write of a reading one.
//
// The area macro must start its line: the build finds areas by scanning
// gui_server/*.cpp for it and calls each from one generated function.  The
// handler takes (MessageInfo*, text&), (text&) or (MessageInfo*, text&,
// request type code), read from its parameters; entryFor adapts each to the
// table's one call and discards the handler's result.  entryFor also takes
// a function whose first parameter is EvMediaMgr&.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"

namespace mm::xmldispatch {

template <auto Method>
Entry entryFor(const char* name, mm::db::RequestAccess access = mm::db::RequestAccess::Writes) {
  using M = decltype(Method);
  if constexpr (std::is_invocable_v<M, EvMediaMgr&, MessageInfo*, std::string&, unsigned long long>) {
    return {name, "context, text, code",
            [](EvMediaMgr& mgr, MessageInfo* ctx, std::string& text, unsigned long long code) {
              (void)std::invoke(Method, mgr, ctx, text, code);
            },
            access};
  } else if constexpr (std::is_invocable_v<M, EvMediaMgr&, MessageInfo*, std::string&>) {
    return {name, "context, text",
            [](EvMediaMgr& mgr, MessageInfo* ctx, std::string& text, unsigned long long) {
              (void)std::invoke(Method, mgr, ctx, text);
            },
            access};
  } else {
    static_assert(std::is_invocable_v<M, EvMediaMgr&, std::string&>,
                  "an XML handler takes (MessageInfo*, text&), (text&) or (MessageInfo*, text&, code)");
    return {name, "text",
            [](EvMediaMgr& mgr, MessageInfo*, std::string& text, unsigned long long) {
              (void)std::invoke(Method, mgr, text);
            },
            access};
  }
}

}  // namespace mm::xmldispatch

#define MM_XML_DISPATCH_AREA(area) \
  void mmXmlDispatchArea_##area([[maybe_unused]] ::mm::xmldispatch::Table& table)

#define MM_XML_HANDLER(tbl, code, method, access) \
  (tbl).add((code), ::mm::xmldispatch::entryFor<&EvMediaMgr::method>("EvMediaMgr::" #method, \
                                                                     ::mm::db::RequestAccess::access))
