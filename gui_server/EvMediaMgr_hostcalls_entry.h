// What a handler area file includes to register the handlers that the host
// calls directly, one line per handler:
//
//   MM_HOST_CALL_AREA(DriveInfo) {
//     MM_HOST_CALL(table, onMsgGetDrives);
//   }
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
//
// entryFor also takes a free function whose first parameter is EvMediaMgr&.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_table.h"

namespace mm::hostcalls {

namespace detail {

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (EvMediaMgr::*)(A...)> {
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (EvMediaMgr::*)(A...) const> {
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (*)(EvMediaMgr&, A...)> {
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

}  // namespace detail

template <auto Fn>
Entry entryFor(const char* name) {
  using Args = typename detail::Signature<decltype(Fn)>::Args;
  Entry entry;
  entry.name = name;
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
  } else {
    static_assert(!sizeof(Args*), "not a form the host calls; see EvMediaMgr_hostcalls_entry.h");
  }
  return entry;
}

}  // namespace mm::hostcalls

#define MM_HOST_CALL_AREA(area) void mmHostCallArea_##area([[maybe_unused]] ::mm::hostcalls::Table& table)

#define MM_HOST_CALL(tbl, method) \
  (tbl).add(::mm::hostcalls::entryFor<&EvMediaMgr::method>("EvMediaMgr::" #method))
