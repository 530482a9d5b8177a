// DBtran and TranWrapper on the thread's write connection: BEGIN IMMEDIATE
// for the outermost transaction, savepoints for nested ones.
#include "platform/db/DBtran.h"

#include <algorithm>

#include "platform/db/DBtable.h"
#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"

using namespace mm::db;

namespace {

int exec(sqlite3* db, const std::string& sql, std::string& error) {
  SqlResult r;
  detail::runStatement(db, sql, {}, {}, 0, false, r);
  if (!r.ok()) {
    error = r.error;
    return r.code;
  }
  return kOk;
}

// Undoes the frame whose savepoint is SAVEPOINT (empty: the outermost, the
// whole transaction) and ends it on the connection.
int rollbackFrame(sqlite3* db, const std::string& savepoint, std::string& error) {
  if (savepoint.empty()) {
    int rc = exec(db, "ROLLBACK", error);
    return sqlite3_get_autocommit(db) ? kOk : rc;  // SQLite may have rolled back by itself already
  }
  int rc = exec(db, "ROLLBACK TO " + savepoint, error);
  std::string releaseError;
  int released = exec(db, "RELEASE " + savepoint, releaseError);
  if (rc == kOk && released != kOk) {
    error = releaseError;
    rc = released;
  }
  return rc;
}

}  // namespace

DBtran::DBtran(bool) {}

DBtran::~DBtran() {
  if (m_state & 4) {
    if (m_thread == &detail::threadState()) {
      mm::log::write(mm::log::Level::Debug, "DBtran::~DBtran", "open transaction rolled back");
      end(false);
    } else {
      mm::log::write(mm::log::Level::Error, "DBtran::~DBtran", "open transaction destroyed on another thread");
    }
  }
  DBtable::DBCriticalSection.Lock();
  for (DBtable* object : m_objects) object->forgetTran();
  m_objects.clear();
  DBtable::DBCriticalSection.Unlock();
}

int DBtran::fail(int code, const char* tag, const std::string& text) {
  m_lastCode = code;
  m_lastError = detail::describe(code, text);
  mm::log::write(mm::log::Level::Error, tag, m_lastError);
  return code;
}

const char* DBtran::getErrorStr(int code) {
  m_codeText = (code == m_lastCode && !m_lastError.empty()) ? m_lastError : std::string(resultText(code));
  return m_codeText.c_str();
}

int DBtran::startTran() {
  if (m_state & 4) return fail(kErrMisuse, "DBtran::startTran", "transaction already started");
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, "DBtran::startTran", error);
  detail::ThreadState& ts = detail::threadState();
  detail::Frame frame{this, ""};
  int code;
  if (ts.frames.empty()) {
    code = exec(db, "BEGIN IMMEDIATE", error);
  } else {
    frame.savepoint = "mm_sp" + std::to_string(++ts.savepointSeq);
    code = exec(db, "SAVEPOINT " + frame.savepoint, error);
  }
  if (code != kOk) return fail(code, "DBtran::startTran", error);
  ts.frames.push_back(frame);
  m_state |= 4;
  m_ended = false;
  m_thread = &ts;
  return kOk;
}

int DBtran::commitTran(bool) { return end(true); }

int DBtran::rollbackTran() { return end(false); }

int DBtran::end(bool commit) {
  const char* tag = commit ? "DBtran::commitTran" : "DBtran::rollbackTran";
  if (m_ended) return fail(kErrTranEnded, tag, "the transaction was already ended by an enclosing transaction");
  if (!(m_state & 4)) return kOk;  // never started: its work ran in the thread's transaction or autocommit
  detail::ThreadState& ts = detail::threadState();
  if (m_thread != &ts) return fail(kErrMisuse, tag, "transaction used from another thread");
  auto it = std::find_if(ts.frames.begin(), ts.frames.end(), [this](const detail::Frame& f) { return f.owner == this; });
  if (it == ts.frames.end()) return fail(kErrMisuse, tag, "transaction frame lost");
  size_t index = static_cast<size_t>(it - ts.frames.begin());
  std::string savepoint = it->savepoint;
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, tag, error);

  int code = kOk;
  bool injected = commit && detail::faultFires(fault::FaultOn::Commit);
  if (commit && !injected) {
    code = exec(db, savepoint.empty() ? "COMMIT" : "RELEASE " + savepoint, error);
  }
  if (!commit || injected || code != kOk) {
    // Roll back (also after a failed commit, so that nothing is left half done).
    std::string rollbackError;
    int rc = rollbackFrame(db, savepoint, rollbackError);
    if (code == kOk && rc != kOk) {
      code = rc;
      error = rollbackError;
    }
  }
  ts.dropFramesFrom(index + 1);
  ts.frames.resize(index);
  m_state &= ~4;
  m_thread = nullptr;
  if (injected) return fail(kErrInjected, tag, "injected commit failure; rolled back");
  if (code != kOk) return fail(code, tag, error);
  return kOk;
}

void DBtran::addObject(DBtable* object) {
  if (mm::db::fault::JoinHook hook = mm::db::detail::joinHook()) hook(object);
  if (object && std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end()) m_objects.push_back(object);
}

void DBtran::removeObject(DBtable* object) { m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end()); }

TranWrapper::TranWrapper(DBtran* given, const char* name) : m_given(given), m_name(name ? name : "") {}

TranWrapper::~TranWrapper() {
  if (m_own && (m_own->getState() & 4)) {
    mm::log::write(mm::log::Level::Debug, "TranWrapper::~TranWrapper", m_name + ": own transaction rolled back");
    m_own->rollbackTran();
  }
  delete m_own;
}

int TranWrapper::ensureTran(std::string& error) {
  if (m_given) return kOk;
  if (m_own && (m_own->getState() & 4)) return kOk;
  if (!m_own) m_own = new DBtran(false);
  int code = m_own->startTran();
  if (code != kOk) error = m_own->getErrorStr(code);
  return code;
}

int TranWrapper::ensureTran() {
  std::string ignored;
  return ensureTran(ignored);
}

int TranWrapper::commitIfOwnTran(std::string& error) {
  if (!m_own || !(m_own->getState() & 4)) return kOk;
  int code = m_own->commitTran(false);
  if (code != kOk) error = m_own->getErrorStr(code);
  return code;
}

int TranWrapper::commitIfOwnTran() {
  std::string ignored;
  return commitIfOwnTran(ignored);
}

namespace mm::db {

size_t openTranCount() { return detail::threadState().frames.size(); }

int rollbackTransBeyond(size_t keep) {
  detail::ThreadState& ts = detail::threadState();
  if (ts.frames.size() <= keep) return kOk;
  const size_t left = ts.frames.size() - keep;
  std::string error;
  int code = kErrNotOpen;
  if (sqlite3* db = detail::connection(DbFile::Main, error)) code = rollbackFrame(db, ts.frames[keep].savepoint, error);
  ts.dropFramesFrom(keep);
  if (code != kOk) {
    mm::log::write(mm::log::Level::Error, "mm::db::rollbackTransBeyond", detail::describe(code, error));
    return code;
  }
  mm::log::write(mm::log::Level::Debug, "mm::db::rollbackTransBeyond",
                 std::to_string(left) + " open transaction(s) rolled back");
  return kOk;
}

}  // namespace mm::db
