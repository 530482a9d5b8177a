// EvBrowserSession: one read of BrowserSessions: open, and the requesting user's.
#include "platform/security/EvBrowserSession.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

// Looks the session up with one query on the main file and folds three outcomes, row found, no row
// and failed read, into 1 or 0.
EvBrowserSession::~EvBrowserSession() = default;

int EvBrowserSession::isBrowserSessionValid(unsigned long sessionId) {
  if (sessionId == kNoSession) return 1;
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main, "SELECT 1 FROM BrowserSessions WHERE SessionId = ?1 AND Closed = 0 AND UserId = ?2",
      {static_cast<int64_t>(sessionId), static_cast<int64_t>(m_userId)});
  if (r.code == mm::db::kOk) return 1;
  // No row is an ordinary answer and stays out of the log, though it returns 0 too.
  if (r.code != mm::db::kNoData)
    EvDebug().Error("EvBrowserSession::isBrowserSessionValid", "browser session [%lu]: %s", sessionId,
                    r.error.c_str());
  return 0;
}
