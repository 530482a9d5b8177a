// FXErrorUtil: builders and tests of CZuError results; GetLastError.
//
// Thread-safety: reentrant.
#pragma once

#include "platform/net/CZuError.h"

class FXErrorUtil {
 public:
  // An error result (code -1) made of LOCATION, the system error number
  // ERRORNUMBER and a text formatted from the literal FORMAT.
  static CZuError ErrorErrNo(const FXCodeLocation& location, int errorNumber, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // True when RESULT is an error that carries ERRORNUMBER.
  static bool IsInt(const CZuError& result, int errorNumber);
};

// The calling thread's last system error number (errno).
int GetLastError();
