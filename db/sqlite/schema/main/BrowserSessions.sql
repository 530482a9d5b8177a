-- The console's browser sessions: one row per session the console opened
-- for a user.  Closed is 0 while the session is open; a request that names
-- a closed or unknown session is not served.  Session id 0 names no browser
-- session (requests from tools other than the console).
CREATE TABLE IF NOT EXISTS BrowserSessions (
  SessionId  INTEGER PRIMARY KEY,
  UserId     INTEGER NOT NULL DEFAULT 0,
  Closed     INTEGER NOT NULL DEFAULT 0
);
