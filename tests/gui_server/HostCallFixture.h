// Calling a handler the way the host does, for the handler area tests: the
// request built by the test, the host-call entry, the replies recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_table.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/ElementRequestWriter.h"
#include "platform/net/RecordingConnection.h"
#include "support/RequestUser.h"

namespace mm::test {

// 32-bit words in host order, as bytes.
inline std::string words(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

// One call of a handler through the host-call entry.
struct HostCallRun {
  bool returned = false;
  long long result = 0;
  std::vector<mm::net::DecodedReply> replies;
  std::string text;  // an XML handler's answer
};

// Calls the host call HANDLER ("EvMediaMgr::...") as USER (named as the host
// names it, RequestUser.h) with the request that BUILD writes.  SESSION, when given, is the request's secure session;
// JOBCONTEXT goes to handlers that take one; TEXT, when given, is an XML
// handler's request text.
inline HostCallRun callHost(EvMediaMgr& mgr, const char* handler, int user,
                            const std::function<void(MessageInfo&)>& build,
                            CBaseSecureSocket* session = nullptr, long long jobContext = 0,
                            const std::string* text = nullptr) {
  HostCallRun run;
  mm::hostcalls::Entry entry;
  const auto kind = text ? mm::hostcalls::CallKind::Xml : mm::hostcalls::CallKind::Binary;
  if (!mm::hostcalls::processTable().find(handler, kind, &entry)) {
    ADD_FAILURE() << handler << " is not registered";
    return run;
  }
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  setRequestUser(*info, user);
  info->secureSocket = session;
  build(*info);
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    mm::hostcalls::CallArgs args;
    args.info = info.get();
    args.jobContext = jobContext;
    if (text) {
      run.text = *text;
      args.text = &run.text;
    }
    run.returned = mgr.HandleHostCall(entry, args, &run.result);
  }
  run.replies = socket.recorder->replies();
  return run;
}

}  // namespace mm::test
