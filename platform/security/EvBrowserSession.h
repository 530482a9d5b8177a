// EvBrowserSession: whether the console's browser session a request names is
// still open for the user of the request (BrowserSessions, main file).
//
//   EvBrowserSession(user)     the sessions of USER, the requesting user
//   isBrowserSessionValid(id)  1 for id 0 (the request names no browser
//                              session: tools other than the console) or a
//                              row of that id whose Closed is 0 and whose
//                              UserId is the requesting user; else 0: a
//                              session another user opened serves nobody
//                              else, as a closed one.  A failed read
//                              answers 0 (fails closed), with one error line.
// The read runs on the thread's open transaction when there is one.
//
// Ownership and thread-safety: owns nothing; an object belongs to one
// thread at a time.
#pragma once

class EvBrowserSession {
 public:
  explicit EvBrowserSession(unsigned long userId) : m_userId(userId) {}
  ~EvBrowserSession();

  int isBrowserSessionValid(unsigned long sessionId);

  // The session id of a request that names none.
  static constexpr unsigned long kNoSession = 0;

 private:
  unsigned long m_userId;
};
