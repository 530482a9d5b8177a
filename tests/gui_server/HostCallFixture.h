// Calling a handler the way the host does, for the handler area tests: the
// request built by the test (an element request from its elements), the
// host-call entry, the replies recorded and read as texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/ElementRequestWriter.h"
#include "platform/msg/VLMessageBase.h"
#include "platform/net/RecordingConnection.h"
#include "platform/sys/WorkerThreads.h"
#include "support/RequestUser.h"

namespace mm::test {

// 32-bit words in host order, as bytes.
inline std::string words(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

// One element of an element request: its type and its bytes.
using Element = std::pair<uint32_t, std::string>;

// A 32-bit integer element, and a {32-bit id; NUL-terminated text} element.
inline Element i32(uint32_t type, int value) { return {type, words({value})}; }
// A 64-bit integer element (an id past 32 bits, say).
inline Element i64(uint32_t type, int64_t value) {
  return {type, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}
inline Element idText(uint32_t type, int id, const std::string& text) { return {type, words({id}) + text + '\0'}; }

// Writes ELEMENTS as the body of an element request.
inline std::function<void(MessageInfo&)> request(const std::vector<Element>& elements) {
  return [elements](MessageInfo& info) {
    ElementRequestWriter writer(info, 36, 0);
    for (const Element& e : elements) ASSERT_TRUE(writer.add(e.first, e.second.data(), e.second.size()));
  };
}

// One call of a handler through the host-call entry.
struct HostCallRun {
  bool returned = false;
  long long result = 0;
  std::vector<mm::net::DecodedReply> replies;
  std::string text;  // an XML handler's answer
  bool failureMarked = false;  // EvMediaMgr::answeredWithFailure at the request's end
  bool resultIsFlag = false;   // the entry reads a result of 0 as a failure
  // What mmhost's exit status tells of the request: true (status 1) when
  // the handler threw, answered a refusal or failure, or returned a failure
  // flag.
  bool exitsFailed() const { return !returned || failureMarked || (resultIsFlag && result == 0); }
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
    run.failureMarked = mgr.answeredWithFailure();
  }
  run.resultIsFlag = entry.resultIsFlag;
  WorkerThreads::waitForAll();  // what the request's worker threads write belongs to it
  run.replies = socket.recorder->replies();
  return run;
}

// The replies of RUN as texts: an operation reply "CODE RESULT" followed by
// " TEXT" when it has one, a plain reply "plain SUCCESS TEXT".
inline std::vector<std::string> repliesOf(const HostCallRun& run) {
  std::vector<std::string> out;
  for (const auto& reply : run.replies) {
    if (reply.replyType == mm::net::kPlainReplyType) {
      const auto* success = reply.find(mm::net::kPlainSuccessElement);
      const auto* text = reply.find(mm::net::kPlainTextElement);
      out.push_back("plain " + std::to_string(success ? success->i32() : -1) + " " + (text ? text->text() : ""));
      continue;
    }
    const auto* code = reply.find(4001);
    const auto* result = reply.find(2051);
    std::string line = std::to_string(code ? code->i32() : -1) + " " + std::to_string(result ? result->i32() : -1);
    if (result && !result->text(4).empty()) line += " " + result->text(4);
    out.push_back(line);
  }
  return out;
}

// True when a reply of RUN answers a failure: an operation reply of result
// 0, or a plain reply of failure.
inline bool anyFailureReply(const HostCallRun& run) {
  for (const auto& reply : run.replies) {
    const auto* flag = reply.replyType == mm::net::kPlainReplyType ? reply.find(mm::net::kPlainSuccessElement)
                                                                    : reply.find(2051);
    if (flag != nullptr && flag->i32() == 0) return true;
  }
  return false;
}

// Serializes MESSAGE into a request text.
inline std::string xml(const VLMessageBase& message) {
  std::string text;
  EXPECT_EQ(message.serialize(text), 0);
  return text;
}

// Hands TEXT to the XML dispatcher as request type CODE of USER; returns
// the dispatcher's result.
inline long dispatchXml(EvMediaMgr& mgr, unsigned long long code, int user, std::string& text) {
  auto info = std::make_unique<MessageInfo>();
  setRequestUser(*info, user);
  info->header.sequenceNumber = 1;
  long result = 0;
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, code, text);
  }
  WorkerThreads::waitForAll();  // what the request's worker threads write belongs to it
  return result;
}

}  // namespace mm::test
