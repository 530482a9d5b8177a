// EvSecurityNew: the transaction it holds from construction to destruction.
#include "platform/security/EvSecurityNew.h"

EvSecurityNew::EvSecurityNew(DBtran* transaction, int localeId)
    : m_localeId(localeId), m_event("EvSecurityNew"), m_tran(transaction, "EvSecurityNew") {
  std::string ignored;  // ensureTran logs its own failure
  m_tranStatus = m_tran.ensureTran(ignored);
}

EvSecurityNew::~EvSecurityNew() {
  std::string ignored;  // commitIfOwnTran logs its own failure
  m_tran.commitIfOwnTran(ignored);
}
