// DBtran: a transaction on the main file, owned by the code that creates it.
//
// startTran begins BEGIN IMMEDIATE on the thread's write connection, or a
// savepoint inside the thread's transaction when one is already open.  The
// outermost one first waits for the process's write turn, which the threads
// of the process get in the order they asked for it, and holds it until it
// ends; kErrBusy when the turn stayed with another thread for a whole busy
// time-out.  A
// nested transaction rolled back leaves the outer one's rows; one committed
// inside an outer that rolls back leaves nothing.  When an enclosing
// transaction ends first, the nested one's work shares its fate and its own
// later commit or rollback returns kErrTranEnded with one error line; when
// the database was reopened meanwhile, kErrReopened ("the database was
// reopened").  Destroying a started, still open DBtran rolls it back.
// Platform-file records made while a level is open (audit records, alerts)
// share its fate: HeldRecords.h.
//
// A DBtran never started, first used (by a statement of an object that joined
// it) while the thread has a transaction open, becomes a savepoint of that
// transaction: commitTran releases it (its writes stay in the enclosing
// transaction), rollbackTran undoes exactly its own writes, and its end
// without either releases it; getState answers bit 4 while the savepoint is
// open.  Used with no transaction open, its objects' writes autocommit and
// commitTran or rollbackTran change nothing (0).
//
// Thread-safety: a DBtran is used by the thread that started it (or first
// used it); commitTran, rollbackTran and destruction while open from another
// thread are refused with an error line and leave the transaction to its
// thread.  The thread's frame owns the transaction's state, never the DBtran;
// a frame whose DBtran went that way is rolled back, with what was opened
// after it, when the thread next opens a transaction.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class DBtable;

namespace mm::db::detail {
struct TranState;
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

  // State bits; 4 while the transaction (or its savepoint) is open.
  int getState() const;
  const char* getErrorStr(int code);

 private:
  friend class DBtable;
  // Called before an object of this transaction runs a statement: a never
  // started DBtran opens its savepoint in the thread's open transaction.
  // Returns 0 or an error code (logged).
  int useInThreadTransaction();
  int open(bool lazy, const char* tag);
  int end(bool commit, bool counted);
  int fail(int code, const char* tag, const std::string& text);

  std::shared_ptr<mm::db::detail::TranState> m_tran;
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
