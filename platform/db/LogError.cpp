// log_error: printf-formatted error lines into the log sink.
#include "platform/db/LogError.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/log/LogSink.h"

// Formats the message in two passes, measuring then writing, so long text is not cut; a null
// format or failed measurement still logs the file and line.
void log_error(const char* file, int line, const char* fmt, ...) {
  std::string text;
  if (fmt) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring uses up its argument list, so it gets a copy and args stays fresh for the second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n > 0) {
      // vsnprintf also writes a terminating null: "abc" gives n = 3 and needs 4 bytes.
      std::vector<char> buffer(static_cast<size_t>(n) + 1);
      std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
      text.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
  }
  mm::log::write(mm::log::Level::Error, "log_error",
                 std::string(file ? file : "?") + ":" + std::to_string(line) + " " + text);
}
