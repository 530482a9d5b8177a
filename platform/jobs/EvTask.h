// EvTask: a task object of the platform's task service.  After a call that
// failed, getErrorCode and getErrorString give its error.
//
// A layout contract with the platform: the table pointer, the 32-bit error
// code at 8 and the error text at 16 (48 bytes).  A new task has code 0 and
// an empty text.
// Ownership: owns its text.  Thread-safety: a task belongs to the thread
// that built it.
#pragma once

#include <string>

class EvTask {
 public:
  EvTask() = default;
  virtual ~EvTask() = default;
  EvTask(const EvTask&) = delete;
  EvTask& operator=(const EvTask&) = delete;

  int getErrorCode() const { return m_errorCode; }
  const std::string& getErrorString() const { return m_errorString; }

 protected:
  // Keeps CODE and TEXT as the error of the last call.
  void fail(int code, const std::string& text) {
    m_errorCode = code;
    m_errorString = text;
  }
  void clearError() { fail(0, ""); }

  int m_errorCode = 0;
  std::string m_errorString;
};
