// What mmhost sets up around one request: the open process database, the
// request context of the trusted user, and a connection that records the
// reply frames for printing.
//
// Ownership: owns the context (on the heap: it is large) and the recorder;
// closes the database when destroyed.  Not copyable.
// Thread-safety: one session per process, on the main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/db/RequestAccess.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/RecordingConnection.h"

namespace mm::host {

class RequestSession {
 public:
  RequestSession();
  ~RequestSession();
  RequestSession(const RequestSession&) = delete;
  RequestSession& operator=(const RequestSession&) = delete;

  // The context to fill before open: its request is cleared.
  MessageInfo& info() { return *info_; }

  // Opens DB as the process database for a request that does what ACCESS
  // says (its handler's registration: a reading request is served from a
  // database the process may not write, read as it is) and fills the fixed
  // part of the context: USERID (trusted as given), that user's name from
  // the rights tables when the user is known there (none when not), and the
  // recording connection.  False, with the reason in *ERROR, when the
  // database cannot be opened or the user's name cannot be read.
  bool open(const std::string& db, int userId, mm::db::RequestAccess access, std::string* error);

  // The reply frames sent on the request's connection so far.
  const mm::net::RecordingConnection& recorder() const { return *recording_.recorder; }

 private:
  std::unique_ptr<MessageInfo> info_;
  mm::net::RecordingSocket recording_;
  bool opened_ = false;
};

}  // namespace mm::host
