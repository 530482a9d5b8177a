// CZuError: the result object of platform service and network calls: a
// 32-bit code (0 success, an error when negative) and the error's details,
// shared (never copied) between the results that hold them.
//
// Thread-safety: a value type; copies on different threads share immutable
// details.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

// A source location handed to the error builders.  The texts are not
// owned: callers pass literals (__FILE__, __func__).
class FXCodeLocation {
 public:
  FXCodeLocation(const char* file, const char* function, int line) : file_(file), function_(function), line_(line) {}
  ~FXCodeLocation() {}

  const char* file() const { return file_; }
  const char* function() const { return function_; }
  int line() const { return line_; }

 private:
  const char* file_;
  const char* function_;
  int line_;
};

// The details of an error; immutable once built.
struct FXErrorPrivate {
  std::string file;
  std::string function;
  int line = 0;
  int errorNumber = 0;  // system error number (errno), 0 when none
  std::string text;
};

class CZuError {
 public:
  CZuError() = default;
  CZuError(int code, boost::shared_ptr<const FXErrorPrivate> details) : code_(code), details_(std::move(details)) {}
  // Copies the code and shares the details.
  CZuError(const CZuError&) = default;
  CZuError& operator=(const CZuError&) = default;

  static CZuError Success() { return CZuError(); }
  bool IsError() const { return code_ < 0; }
  int GetErrorCode() const { return code_; }
  // The error's text ("" on success).
  std::string AsString() const;

  const boost::shared_ptr<const FXErrorPrivate>& details() const { return details_; }

 private:
  int code_ = 0;
  boost::shared_ptr<const FXErrorPrivate> details_;
};
