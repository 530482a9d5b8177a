// EngineTran: which transaction object an engine call opens and ends.
#include "platform/mmdb/EngineTran.h"

#include "platform/db/DbResult.h"

namespace {
constexpr int kOpen = 4;
}

// Covers a call that is left between begin and end, for instance by an exception. end clears
// m_active first, so a transaction already ended is not rolled back again here.
EngineTran::~EngineTran() {
  if (m_active != nullptr && (m_active->getState() & kOpen)) m_active->rollbackTran();
}

int EngineTran::begin(std::string& error) {
  // A given transaction that is already open takes the else branch, as a null one does, so a
  // failure undoes this call's writes alone.
  if (m_given != nullptr && !(m_given->getState() & kOpen)) {
    m_active = m_given;
  } else {
    m_own = std::make_unique<DBtran>();
    m_active = m_own.get();
  }
  const int code = m_active->startTran();
  if (code != mm::db::kOk) {
    error = m_active->getErrorStr(code);
    m_active = nullptr;
  }
  return code;
}

int EngineTran::end(int result, std::string& error) {
  DBtran* active = m_active;
  m_active = nullptr;
  if (active == nullptr) return result;
  if (result != mm::db::kOk) {
    active->rollbackTran();
    return result;
  }
  const int code = active->commitTran();
  if (code != mm::db::kOk) error = active->getErrorStr(code);
  return code;
}
