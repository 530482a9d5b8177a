// DBtran: a transaction on the main file, owned by the code that creates it.
//
// startTran begins BEGIN IMMEDIATE on the thread's write connection, or a
// savepoint inside the thread's transaction when one is already open.  A
// nested transaction rolled back leaves the outer one's rows; one committed
// inside an outer that rolls back leaves nothing.  When an enclosing
// transaction ends first, the nested one's work shares its fate and its own
// later commit or rollback returns kErrTranEnded with one error line.
// A DBtran never started does nothing on commit or rollback (0): its objects
// run on the thread's open transaction, or in autocommit.
// Destroying a started, still open DBtran rolls it back.
//
// Thread-safety: a DBtran is used by the thread that started it; commitTran
// and rollbackTran from another thread are refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class DBtable;

namespace mm::db::detail {
struct ThreadState;
}

class DBtran {
 public:
  explicit DBtran(bool unused = false);
  ~DBtran();
  DBtran(const DBtran&) = delete;
  DBtran& operator=(const DBtran&) = delete;

  int startTran();
  int commitTran(bool unused = false);
  int rollbackTran();

  // The object joins this transaction (call under DBtable::DBCriticalSection).
  void addObject(DBtable* object);
  void removeObject(DBtable* object);

  // State bits; 4 while the transaction is open.
  int getState() const { return m_state; }
  const char* getErrorStr(int code);

 private:
  friend struct mm::db::detail::ThreadState;
  int end(bool commit);
  int fail(int code, const char* tag, const std::string& text);

  int m_state = 0;
  bool m_ended = false;  // ended by an enclosing transaction
  mm::db::detail::ThreadState* m_thread = nullptr;
  std::vector<DBtable*> m_objects;
  int m_lastCode = 0;
  std::string m_lastError;
  std::string m_codeText;
};

// TranWrapper: a transaction given by the caller, or one of its own when the
// caller gave none.  An own transaction still open at destruction is rolled back.
class TranWrapper {
 public:
  TranWrapper(DBtran* given, const char* name);
  ~TranWrapper();
  TranWrapper(const TranWrapper&) = delete;
  TranWrapper& operator=(const TranWrapper&) = delete;

  // Opens a transaction of its own when none was given.  0 or an error code
  // with its text in ERROR.
  int ensureTran(std::string& error);
  int ensureTran();
  // Commits the transaction only when it is the wrapper's own.
  int commitIfOwnTran(std::string& error);
  int commitIfOwnTran();
  DBtran* tran() const { return m_given ? m_given : m_own; }

 private:
  DBtran* m_given;
  DBtran* m_own = nullptr;
  std::string m_name;
};

namespace mm::db {

// The number of transactions open on the calling thread: started DBtran
// objects, own ones of TranWrapper included, not yet ended.
size_t openTranCount();

// Rolls back the calling thread's open transactions beyond the first KEEP
// (the ones opened last), for code that must undo what a callee left open,
// such as a request handler that threw.  Their DBtran objects are ended:
// a later commit or rollback returns kErrTranEnded, destroying them does
// nothing.  Returns 0, or the error code of the rollback (logged); the
// transactions count as ended either way.
int rollbackTransBeyond(size_t keep);

}  // namespace mm::db
