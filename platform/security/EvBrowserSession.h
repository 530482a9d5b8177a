// EvBrowserSession: whether the console's browser session a request names is
// still open (BrowserSessions, main file).
//
//   isBrowserSessionValid(id)  1 for id 0 (the request names no browser
//                              session: tools other than the console) or a
//                              row of that id whose Closed is 0; else 0.  A
//                              failed read answers 0 (fails closed), with
//                              one error line.
// The read runs on the thread's open transaction when there is one.
//
// Ownership and thread-safety: owns nothing; an object belongs to one
// thread at a time.
#pragma once

class EvBrowserSession {
 public:
  EvBrowserSession() = default;
  ~EvBrowserSession();

  int isBrowserSessionValid(unsigned long sessionId);

  // The session id of a request that names none.
  static constexpr unsigned long kNoSession = 0;
};
