// MMDebug: the job lines of the move checks, formatted here and written to
// the log sink as data.
#include "platform/mmdb/MMDebug.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/log/LogSink.h"

void MMDebug::DebugMM(int level, int, const char* member, long long jobId, int, const char* format, ...) {
  std::string text = "[JobId " + std::to_string(jobId) + "] ";
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
      std::string body(static_cast<size_t>(n) + 1, '\0');
      std::vsnprintf(body.data(), body.size(), format, args);
      body.resize(static_cast<size_t>(n));
      text += body;
    }
    va_end(args);
  }
  mm::log::write(level == -1 ? mm::log::Level::Error : mm::log::Level::LevelDebug, member ? member : "", text);
}
