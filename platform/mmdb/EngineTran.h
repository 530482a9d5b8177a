// EngineTran: the transaction of one call of the platform's engines (media
// movement, storage policy manager, containers, export locations), so that
// a call is whole or not at all and its caller's transaction object ends as
// the caller expects:
//   - a DBtran given and not open is started (BEGIN IMMEDIATE, or a
//     savepoint of the thread's open transaction), used, committed when the
//     call succeeds and rolled back when it fails: it is left closed;
//   - a DBtran given and open is used and left to its owner: the call's
//     writes run in a savepoint of their own inside it, released on success
//     (they then share the owner's fate) and undone on failure;
//   - no DBtran: the call runs in a savepoint of its own inside the thread's
//     open transaction, else in a transaction of its own.
//
//   EngineTran tran(given);
//   if (int code = tran.begin(error)) return fail(code, error);
//   int result = ...statements...;
//   return tran.end(result, error);
//
// Ownership: the given DBtran stays its owner's.  Thread-safety: used on one
// thread, like the transactions it drives.
#pragma once

#include <memory>
#include <string>

#include "platform/db/DBtran.h"

class EngineTran {
 public:
  explicit EngineTran(DBtran* given) : m_given(given) {}
  ~EngineTran();
  EngineTran(const EngineTran&) = delete;
  EngineTran& operator=(const EngineTran&) = delete;

  // Opens the call's transaction; 0, or an error code with its text in ERROR.
  int begin(std::string& error);
  // Ends what begin opened: commits when RESULT is 0, else rolls back.
  // Returns RESULT, or the commit's error code (text in ERROR) when the
  // commit fails.  REQUIRES: begin returned 0.
  int end(int result, std::string& error);

 private:
  DBtran* m_given;
  std::unique_ptr<DBtran> m_own;
  DBtran* m_active = nullptr;
};
