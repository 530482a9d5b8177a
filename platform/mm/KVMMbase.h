// KVMMbase: the base of the media manager object classes (KVMM*): the last
// failure of the object's calls, read back with GetLastError.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/effects/Effects.h"
#include "platform/log/EvGetLocText.h"

class KVMMbase {
 public:
  KVMMbase() = default;
  virtual ~KVMMbase() = default;
  KVMMbase(const KVMMbase&) = delete;
  KVMMbase& operator=(const KVMMbase&) = delete;

  // CODE and TEXT (at most SIZE bytes, NUL included) of the last call that
  // failed; 0 and the empty text when the last call succeeded.
  // REQUIRES: TEXT holds SIZE bytes (a null TEXT or SIZE 0 gets no text).
  // The code of the last call alone (0 when it succeeded).
  int GetErrorCode() const { return m_code; }
  // For the last call, when it only informs (platform/effects/CallRoles.h)
  // and the other side did not take it: what became of it, for the
  // caller's log ("not reachable", "answered 1: ...").  The call itself
  // then returned 0.  Empty otherwise.
  const std::string& notTaken() const { return m_notTaken; }
  void GetLastError(int& code, char* text, int size) const {
    code = m_code;
    if (text != nullptr && size > 0) mm::log::copyTextCut(m_text, text, static_cast<unsigned long>(size));
  }

 protected:
  // Keeps CODE and TEXT as the last result and returns CODE.
  int setLastError(int code, const std::string& text = "") {
    m_code = code;
    m_text = code == 0 ? "" : text;
    return code;
  }

  // Asks the library hardware (through platform/effects: recorded, answered
  // from configuration) for OPERATION on TARGET with ARGUMENTS.  0 when it
  // answered 0, or when the call only informs whatever became of it
  // (notTaken); otherwise -1, with the answer's code and text kept (code -1
  // and "not reachable" when nothing answered).  OUTPUT, when given, gets
  // the answer's output of a call answered 0.  ALLOWANCE names why the call
  // may be made inside a write transaction (Effects.h).
  int requestLibraryHardware(const char* operation, const std::string& target,
                             const std::vector<std::string>& arguments, std::string* output = nullptr,
                             mm::effects::Allowance allowance = mm::effects::Allowance::None);
  // The same for a call of FAMILY (a remote service, say).
  int requestOutside(mm::effects::Family family, const char* operation, const std::string& target,
                     const std::vector<std::string>& arguments, std::string* output = nullptr,
                     mm::effects::Allowance allowance = mm::effects::Allowance::None);

  // Updates the row that WHERE (one %d, filled with ID) picks in the table of
  // BINDING with SETLIST and ARGS, on the thread's open transaction when there
  // is one; keeps and returns the result (a row that is missing is "no row
  // changed").
  template <class Binding, class... A>
  int updateRow(const char* where, int id, const char* setList, const A&... args) {
    Binding table(nullptr);
    int code = table.setWhere(where, id);
    if (code == 0) code = table.rowUpdate(setList, args...);
    return setLastError(code, code == 0 ? "" : table.getErrorStr(code));
  }

  // Keeps what became of an informing call that was not taken (notTaken).
  void keepNotTaken(const mm::effects::Answer& answer) {
    m_notTaken = answer.undelivered ? answer.undelivered->describe() : std::string();
  }

 private:
  int m_code = 0;
  std::string m_text;
  std::string m_notTaken;
};
