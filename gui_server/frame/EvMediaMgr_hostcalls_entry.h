// What a handler area file includes to register the handlers that the host
// calls directly, one line per handler:
//
//   MM_HOST_CALL_AREA(DriveInfo) {
//     MM_HOST_CALL(table, onMsgGetDrives, Reads);
//   }
//
// The last argument of every registration line says what the handler may do
// to the main file (platform/db/RequestAccess.h): Writes for every control
// request, edit, move or operation, Reads for a request that only reads.
// The frame serves the request so, and the data layer refuses a write of a
// reading one.
//
// The area macro must start its line: the build finds areas by scanning
// gui_server/*.cpp for it and calls each from one generated function.  The
// handler's form is read from its exact parameter list (no conversions, so a
// lookup helper taking other numbers is never mistaken for a handler):
//
//   (MessageInfo*) or (const MessageInfo*)   binary request
//   (MessageInfo*, long long)                binary request with a job context value
//   (MessageInfo*, std::string&)             XML request with its context
//   (std::string&)                           XML request text alone
//   (std::string&, long long)                XML request text and its sequence number
//   (std::string&, unsigned long)            the same, the sequence number unsigned
//   (MessageInfo*, C&, std::string&)         XML request parsed as C, its context and text
//   (C, std::string, std::string&)           XML request parsed as C, its text as request
//                                            and as answer
//
// C is a declared message class (platform/msg/MessageClasses.h).  For the
// two parsed forms the entry reads the request text as C before the call; a
// text that does not read is refused: the handler is not called, one error
// line names the class, the text becomes the failure response and the result is
// -1.  The entry's accepts() lets the host refuse it before it opens the
// database.
//
// entryFor also takes a free function whose first parameter is EvMediaMgr&.
//
// Two more registration forms, each a host call line of its own (tests read
// them as MM_HOST_CALL lines naming the handler):
//
//   MM_HOST_CALL_AS(table, onMsgGetMediaContents, GetMediaContentsXml, Reads);
//     one overload of an overloaded member, chosen by a member-pointer alias
//     declared beside the line:
//     using GetMediaContentsXml = int (EvMediaMgr::*)(std::string&, unsigned long);
//   MM_HOST_CALL_ADAPTER(table, pushFwConfig, pushFwConfigCall, Writes);
//     a member whose parameters are not a host call form, reached through a
//     free function of one of the forms above (first parameter EvMediaMgr&)
//     that reads the member's arguments from the request and calls it; it is
//     registered under the member's own name ("EvMediaMgr::pushFwConfig").
//   MM_HOST_CALL_FLAG(table, onMsgLibraryControl, Writes);
//     a member whose number result is a success flag, as a bool result is:
//     0 tells the host the request failed (Entry::resultIsFlag), also when
//     the handler answered nothing.
//   MM_HOST_CALL_KEEPS_TEXT(table, onMsgValidateAndPruneAgedData, Writes);
//     an XML member whose success leaves the request text as it came
//     (Entry::successKeepsText): the host reads its result and failure
//     marks, not an unchanged text, to tell whether it was served.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "platform/msg/VLMessageBase.h"

namespace mm::hostcalls {

namespace detail {

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (EvMediaMgr::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (EvMediaMgr::*)(A...) const> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (*)(EvMediaMgr&, A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};

template <class Call>
long long resultOf(Call&& call) {
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    return 0;
  } else {
    return static_cast<long long>(call());
  }
}

template <class Args, class... Form>
inline constexpr bool isForm = std::is_same_v<Args, std::tuple<Form...>>;

// The parsed forms: Kind 1 (MessageInfo*, C&, std::string&), Kind 2
// (C, std::string, std::string&); 0 for any other parameter list.
template <class Args>
struct ParsedForm {
  static constexpr int kind = 0;
};
template <class C>
struct ParsedForm<std::tuple<MessageInfo*, C&, std::string&>> {
  static constexpr int kind = std::is_base_of_v<VLMessageBase, C> && !std::is_const_v<C> ? 1 : 0;
  using Class = C;
};
template <class C>
struct ParsedForm<std::tuple<C, std::string, std::string&>> {
  static constexpr int kind = std::is_base_of_v<VLMessageBase, C> ? 2 : 0;
  using Class = C;
};

// Reads TEXT into MESSAGE; false with the reason in *WHY (when given).
bool readRequest(VLMessageBase& message, const std::string& text, std::string* why);
// What the entry of a parsed form does with a text that does not read as
// MESSAGE's class: one error line naming the class, TEXT the failure
// response of that class's namespace; returns -1.
long long refuseUnread(const VLMessageBase& message, std::string& text, const MessageInfo* info);

template <class C>
bool accepts(const std::string& text, std::string* why) {
  C message;
  return readRequest(message, text, why);
}

}  // namespace detail

template <auto Fn>
Entry entryFor(const char* name, mm::db::RequestAccess access = mm::db::RequestAccess::Writes) {
  using Args = typename detail::Signature<decltype(Fn)>::Args;
  Entry entry;
  entry.name = name;
  entry.access = access;
  entry.resultIsFlag = std::is_same_v<typename detail::Signature<decltype(Fn)>::Result, bool>;
  if constexpr (detail::isForm<Args, MessageInfo*> || detail::isForm<Args, const MessageInfo*>) {
    entry.kind = CallKind::Binary;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) {
      return detail::resultOf([&] { return std::invoke(Fn, mgr, a.info); });
    };
  } else if constexpr (detail::isForm<Args, MessageInfo*, long long>) {
    entry.kind = CallKind::Binary;
    entry.takesJobContext = true;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) {
      return detail::resultOf([&] { return std::invoke(Fn, mgr, a.info, a.jobContext); });
    };
  } else if constexpr (detail::isForm<Args, MessageInfo*, std::string&>) {
    entry.kind = CallKind::Xml;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) {
      return detail::resultOf([&] { return std::invoke(Fn, mgr, a.info, *a.text); });
    };
  } else if constexpr (detail::isForm<Args, std::string&>) {
    entry.kind = CallKind::Xml;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) {
      return detail::resultOf([&] { return std::invoke(Fn, mgr, *a.text); });
    };
  } else if constexpr (detail::isForm<Args, std::string&, long long>) {
    entry.kind = CallKind::Xml;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) {
      return detail::resultOf([&] { return std::invoke(Fn, mgr, *a.text, a.info->header.sequenceNumber); });
    };
  } else if constexpr (detail::isForm<Args, std::string&, unsigned long>) {
    entry.kind = CallKind::Xml;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) {
      return detail::resultOf([&] {
        return std::invoke(Fn, mgr, *a.text, static_cast<unsigned long>(a.info->header.sequenceNumber));
      });
    };
  } else if constexpr (detail::ParsedForm<Args>::kind != 0) {
    using C = typename detail::ParsedForm<Args>::Class;
    entry.kind = CallKind::Xml;
    entry.accepts = &detail::accepts<C>;
    entry.call = [](EvMediaMgr& mgr, CallArgs& a) -> long long {
      C message;
      if (!detail::readRequest(message, *a.text, nullptr))
        return detail::refuseUnread(message, *a.text, a.info);
      if constexpr (detail::ParsedForm<Args>::kind == 1) {
        return detail::resultOf([&] { return std::invoke(Fn, mgr, a.info, message, *a.text); });
      } else {
        return detail::resultOf([&] { return std::invoke(Fn, mgr, message, std::string(*a.text), *a.text); });
      }
    };
  } else {
    static_assert(!sizeof(Args*), "not a form the host calls; see EvMediaMgr_hostcalls_entry.h");
  }
  return entry;
}

// entryFor<Fn>(NAME, ACCESS), its result read as a success flag.
template <auto Fn>
Entry flagEntryFor(const char* name, mm::db::RequestAccess access = mm::db::RequestAccess::Writes) {
  Entry entry = entryFor<Fn>(name, access);
  entry.resultIsFlag = true;
  return entry;
}

// entryFor<Fn>(NAME, ACCESS) of an XML handler whose success leaves the
// request text as it came.
template <auto Fn>
Entry keepsTextEntryFor(const char* name, mm::db::RequestAccess access = mm::db::RequestAccess::Writes) {
  Entry entry = entryFor<Fn>(name, access);
  entry.successKeepsText = true;
  return entry;
}

}  // namespace mm::hostcalls

#define MM_HOST_CALL_AREA(area) void mmHostCallArea_##area([[maybe_unused]] ::mm::hostcalls::Table& table)

#define MM_HOST_CALL(tbl, method, access) \
  (tbl).add(::mm::hostcalls::entryFor<&EvMediaMgr::method>("EvMediaMgr::" #method, ::mm::db::RequestAccess::access))

#define MM_HOST_CALL_AS(tbl, method, Alias, access)                                                 \
  (tbl).add(::mm::hostcalls::entryFor<static_cast<Alias>(&EvMediaMgr::method)>("EvMediaMgr::" #method, \
                                                                               ::mm::db::RequestAccess::access))

#define MM_HOST_CALL_ADAPTER(tbl, name, adapter, access) \
  (tbl).add(::mm::hostcalls::entryFor<&adapter>("EvMediaMgr::" #name, ::mm::db::RequestAccess::access))

#define MM_HOST_CALL_FLAG(tbl, method, access) \
  (tbl).add(::mm::hostcalls::flagEntryFor<&EvMediaMgr::method>("EvMediaMgr::" #method, ::mm::db::RequestAccess::access))

#define MM_HOST_CALL_KEEPS_TEXT(tbl, method, access)                                        \
  (tbl).add(::mm::hostcalls::keepsTextEntryFor<&EvMediaMgr::method>("EvMediaMgr::" #method, \
                                                                    ::mm::db::RequestAccess::access))
