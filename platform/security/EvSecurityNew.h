// EvSecurityNew: the entity-permission checker that writes.
//
// Unlike the EvSecurityMgr checks it works on the thread's write connection:
// its TranWrapper opens a transaction of its own when given none (a
// savepoint inside the thread's open transaction, if any) and commits it
// when the checker is destroyed.
//
// Ownership and thread-safety: lives on the stack of one handler call, used
// by the thread that built it.  Not copyable.
#pragma once

#include <string>

#include "platform/db/DBtran.h"
#include "platform/log/EvEvent.h"

class EvSecurityNew {
 public:
  // TRANSACTION: the caller's transaction, or null for one of its own.
  EvSecurityNew(DBtran* transaction, int localeId);
  virtual ~EvSecurityNew();
  EvSecurityNew(const EvSecurityNew&) = delete;
  EvSecurityNew& operator=(const EvSecurityNew&) = delete;

  // A copy of the reason of the last refusal (UTF-8); empty before any.
  std::string getUTF8ErrorMessage() const { return m_error; }
  // What ensuring the transaction returned at construction (0: open).
  int getTranStatus() const { return m_tranStatus; }

 private:
  int m_tranStatus = 0;
  int m_localeId;
  std::string m_error;
  EvEvent m_event;
  TranWrapper m_tran;
};
