// FXErrorUtil: error results with their details.
#include "platform/net/FXErrorUtil.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

CZuError FXErrorUtil::ErrorErrNo(const FXCodeLocation& location, int errorNumber, const char* format, ...) {
  auto details = boost::shared_ptr<FXErrorPrivate>(new FXErrorPrivate());
  // A std::string must not be built from a null pointer, so a missing name becomes empty.
  details->file = location.file() ? location.file() : "";
  details->function = location.function() ? location.function() : "";
  details->line = location.line();
  details->errorNumber = errorNumber;
  if (format) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 1023 characters and the NUL.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    details->text = text;
  }
  return CZuError(-1, details);
}

// Compares the number held in the details, not the result's code; an error without details matches
// nothing.
bool FXErrorUtil::IsInt(const CZuError& result, int errorNumber) {
  return result.IsError() && result.details() && result.details()->errorNumber == errorNumber;
}

// Later library calls may overwrite errno, so read it straight after the failing call.
int GetLastError() { return errno; }
