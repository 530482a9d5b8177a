// DBtran and TranWrapper on the thread's write connection: BEGIN IMMEDIATE
// for the outermost transaction, once the thread has the process's write
// turn (WriterQueue.h), savepoints for nested ones.
#include "platform/db/DBtran.h"

#include <algorithm>

#include "platform/db/DBtable.h"
#include "platform/db/Engine.h"
#include "platform/db/FaultHook.h"
#include "platform/db/PendingRecords.h"
#include "platform/log/LogSink.h"

using namespace mm::db;

namespace {

// The layer's own statements (BEGIN, COMMIT, ROLLBACK, savepoints) are never
// a request's statement: a request stopped by a withdrawn right still ends
// and undoes its turn through them.
int exec(sqlite3* db, const std::string& sql, std::string& error) {
  SqlResult r;
  detail::ThreadState& ts = detail::threadState();
  const bool outer = ts.layerStatement;
  ts.layerStatement = true;
  detail::runStatement(db, sql, {}, {}, 0, false, r);
  ts.layerStatement = outer;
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

// Moves the held records of the frames from FIRST on out of them, oldest first.
std::vector<mm::db::HeldRecord> takeHeldFrom(detail::ThreadState& ts, size_t first) {
  std::vector<mm::db::HeldRecord> out;
  for (size_t i = first; i < ts.frames.size(); ++i) {
    for (mm::db::HeldRecord& record : ts.frames[i].held) out.push_back(std::move(record));
    ts.frames[i].held.clear();
  }
  return out;
}

// The text of an end that others made.
const char* endedText(int code) {
  return code == kErrReopened ? "the database was reopened"
                              : "the transaction was already ended by an enclosing transaction";
}

}  // namespace

DBtran::DBtran(bool) : m_tran(std::make_shared<detail::TranState>()) {}

DBtran::~DBtran() {
  if (m_tran->bits.load() & 4) {
    if (m_tran->owner.load() == &detail::threadState()) {
      if (m_tran->lazy) {
        end(true, false);  // a never-started transaction's end keeps its writes
      } else {
        mm::log::write(mm::log::Level::Debug, "DBtran::~DBtran", "open transaction rolled back");
        end(false, false);
      }
    } else {
      // Its frame, which owns the state, stays with the thread that opened it
      // and ends with that thread's enclosing transaction.
      mm::log::write(mm::log::Level::Error, "DBtran::~DBtran",
                     "open transaction destroyed on another thread; refused, left to its own thread");
    }
  }
  DBtable::DBCriticalSection.Lock();
  for (DBtable* object : m_objects) object->forgetTran();
  m_objects.clear();
  DBtable::DBCriticalSection.Unlock();
}

int DBtran::getState() const { return m_tran->bits.load(); }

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
  if (m_tran->bits.load() & 4) {
    if (m_tran->lazy && m_tran->owner.load() == &detail::threadState()) {
      m_tran->lazy = false;  // its savepoint is open already: from now on it is a started one
      return kOk;
    }
    return fail(kErrMisuse, "DBtran::startTran", "transaction already started");
  }
  return open(false, "DBtran::startTran");
}

int DBtran::useInThreadTransaction() {
  if ((m_tran->bits.load() & 4) || m_tran->endedCode.load() != kOk) return kOk;
  std::string error;
  detail::Connection* conn = detail::open(detail::Link::Main, error);
  if (conn == nullptr) return kOk;  // the statement itself reports it
  detail::ThreadState& ts = detail::threadState();
  // In a request its work joins the request transaction, as a savepoint.
  if (int code = detail::openRequestTranIfDue(ts, *conn, error); code != kOk) return fail(code, "DBtran", error);
  if (ts.frames.empty()) return kOk;  // no transaction open: its writes autocommit
  return open(true, "DBtran");
}

int DBtran::open(bool lazy, const char* tag) {
  std::string error;
  detail::Connection* conn = detail::open(detail::Link::Main, error);
  if (conn == nullptr) return fail(kErrNotOpen, tag, error);
  detail::ThreadState& ts = detail::threadState();
  // A frame that only the thread still holds lost its DBtran to a destruction
  // on another thread: it and what was opened after it are rolled back before
  // anything is opened on top of them.
  for (size_t i = 0; i < ts.frames.size(); ++i) {
    if (ts.frames[i].state.use_count() > 1) continue;
    mm::log::write(mm::log::Level::Error, tag,
                   "a transaction destroyed on another thread is rolled back with what was opened after it");
    rollbackTransBeyond(i);
    break;
  }
  // A request registered as reading opens no transaction: it reads in its
  // snapshot, and a write through this one is refused like any other.
  if (ts.frames.empty() && detail::readingRequestOn(ts, *conn)) return kOk;
  // In a request the request transaction is the outermost level: this one
  // becomes a savepoint inside it.
  if (int code = detail::openRequestTranIfDue(ts, *conn, error); code != kOk) return fail(code, tag, error);
  std::string savepoint;
  int code;
  if (ts.frames.empty()) {
    // The process's own writers queue for the write turn first, in arrival
    // order; BEGIN IMMEDIATE then waits (busy time-out) only for other processes.
    detail::atTurnBegin(fault::TurnStep::Asking);
    code = ts.takeWriterTurn(error);
    if (code == kOk) {
      code = exec(conn->db(), "BEGIN IMMEDIATE", error);
      if (code != kOk) ts.handOnWriterTurn();
    }
    detail::atTurnBegin(fault::TurnStep::Answered, code);
  } else {
    // Named by its depth: open frames form a stack and a frame's end ends
    // those above it, so no two open frames share a name, and the few texts
    // stay prepared in the statement cache instead of a new one per frame.
    savepoint = "mm_sp" + std::to_string(ts.frames.size());
    code = exec(conn->db(), "SAVEPOINT " + savepoint, error);
  }
  if (code != kOk) return fail(code, tag, error);
  m_tran->endedCode.store(kOk);
  m_tran->lazy = lazy;
  m_tran->owner.store(&ts);
  m_tran->bits.fetch_or(4);
  ts.frames.push_back(detail::Frame{m_tran, std::move(savepoint), {}});
  return kOk;
}

int DBtran::commitTran(bool) { return end(true, true); }

int DBtran::rollbackTran() { return end(false, true); }

int DBtran::end(bool commit, bool counted) {
  const char* tag = commit ? "DBtran::commitTran" : "DBtran::rollbackTran";
  detail::TranState& state = *m_tran;
  if (state.owner.load() != nullptr && state.owner.load() != &detail::threadState()) {
    return fail(kErrMisuse, tag, "transaction used from another thread");
  }
  std::string error;
  detail::Connection* conn = nullptr;
  if (state.bits.load() & 4) conn = detail::open(detail::Link::Main, error);  // may end frames of a reopened database
  if (int ended = state.endedCode.load(); ended != kOk) {
    // Reported once for a never-started one, which may then open again.
    if (state.lazy) state.endedCode.store(kOk);
    return fail(ended, tag, endedText(ended));
  }
  if (!(state.bits.load() & 4)) return kOk;  // never opened: its work ran in autocommit
  if (conn == nullptr) return fail(kErrNotOpen, tag, error);
  detail::ThreadState& ts = detail::threadState();
  auto it = std::find_if(ts.frames.begin(), ts.frames.end(),
                         [this](const detail::Frame& f) { return f.state == m_tran; });
  if (it == ts.frames.end()) return fail(kErrMisuse, tag, "transaction frame lost");
  const size_t index = static_cast<size_t>(it - ts.frames.begin());
  const int code = detail::endFrame(ts, index, commit, counted, error);
  if (code == kErrInjected) return fail(kErrInjected, tag, "injected commit failure; rolled back");
  if (code != kOk) return fail(code, tag, error);
  return kOk;
}

namespace mm::db::detail {

int endFrame(ThreadState& ts, size_t index, bool commit, bool counted, std::string& error) {
  TranState& state = *ts.frames[index].state;
  const std::string savepoint = ts.frames[index].savepoint;
  std::string connError;
  Connection* conn = open(Link::Main, connError);
  sqlite3* db = conn != nullptr ? conn->db() : nullptr;

  // The records of this level and of the nested levels that end with it, in
  // the order they were made (HeldRecords.h).
  std::vector<mm::db::HeldRecord> held = takeHeldFrom(ts, index);
  PendingBatch records;
  int code = db != nullptr ? kOk : kErrNotOpen;
  if (db == nullptr) error = connError;
  const bool injected = commit && counted && faultFires(fault::FaultOn::Commit);
  const bool holdsRecords = commit && !injected && code == kOk && savepoint.empty() && !held.empty();
  if (holdsRecords) code = holdPending(ts, std::move(held), records, error);
  if (commit && !injected && code == kOk) {
    code = exec(db, savepoint.empty() ? "COMMIT" : "RELEASE " + savepoint, error);
  }
  if (!commit || injected || code != kOk) {
    // Roll back (also after a failed commit, so that nothing is left half done).
    std::string rollbackError;
    const int rc = db != nullptr ? rollbackFrame(db, savepoint, rollbackError) : kErrNotOpen;
    if (code == kOk && rc != kOk) {
      code = rc;
      error = rollbackError;
    }
  } else if (savepoint.empty()) {
    if (holdsRecords) movePending(ts, records);
  } else {
    // A released savepoint's records wait for the level around it.
    std::vector<mm::db::HeldRecord>& outer = ts.frames[index - 1].held;
    for (mm::db::HeldRecord& record : held) outer.push_back(std::move(record));
  }
  ts.dropFramesFrom(index + 1, kErrTranEnded);
  ts.popFrames(index);  // the outermost one's end hands the write turn on
  state.bits.fetch_and(~4);
  state.owner.store(nullptr);
  if (injected) {
    error = "injected commit failure; rolled back";
    if (index > 0) noteStatementFailure(error, true);  // a level of the request's own; the request's is ended already
    return kErrInjected;
  }
  if (code != kOk) return code;
  if (commit && savepoint.empty()) afterOutermostCommit();
  return kOk;
}

}  // namespace mm::db::detail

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
  std::string error;
  sqlite3* db = ts.frames.size() > keep ? detail::connection(DbFile::Main, error) : nullptr;  // may end them all
  if (ts.frames.size() <= keep) return kOk;
  const size_t left = ts.frames.size() - keep;
  int code = db ? rollbackFrame(db, ts.frames[keep].savepoint, error) : kErrNotOpen;
  ts.dropFramesFrom(keep, kErrTranEnded);
  if (code != kOk) {
    mm::log::write(mm::log::Level::Error, "mm::db::rollbackTransBeyond", detail::describe(code, error));
    return code;
  }
  mm::log::write(mm::log::Level::Debug, "mm::db::rollbackTransBeyond",
                 std::to_string(left) + " open transaction(s) rolled back");
  return kOk;
}

}  // namespace mm::db
