// EvDebug: formats each line with vsnprintf from the caller's literal format
// and hands the finished text to the log sink, which writes it as data.
#include "platform/log/EvDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/log/LogSink.h"

namespace {

// Formats printf-style log lines and passes the finished text to the log sink. Each variadic
// method goes through MM_EVDEBUG_WRITE, which gathers the arguments, has vformat build the string
// and writes it at the method's level. The capitalised methods take their tag from the call, the
// lower-case ones use the tag setTag stored.
std::string vformat(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  // vsnprintf uses up the list it reads, so the first pass works on a copy and leaves args fresh
  // for a second.
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  // n leaves out the NUL: 511 characters fit the buffer, while 512 need the second pass at full
  // size.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

EvDebug::EvDebug(const char* tag) { setTag(tag); }
EvDebug::~EvDebug() = default;

void EvDebug::setTag(const char* tag) {
  const size_t length = tag ? std::strlen(tag) : 0;
  if (length < sizeof tag_) {
    std::memmove(tag_, tag ? tag : "", length);  // TAG may be this object's own
    tag_[length] = '\0';
    // Cleared only after the copy, since TAG may point into longTag_. Once it is empty, tag()
    // returns tag_.
    longTag_.clear();
  } else {
    tag_[0] = '\0';
    longTag_.assign(tag, length);
  }
}

// A macro because va_start must run in the variadic function itself and name its last fixed
// parameter.
#define MM_EVDEBUG_WRITE(level, tag, format)            \
  do {                                                   \
    va_list args;                                        \
    va_start(args, format);                              \
    std::string text = vformat(format, args);            \
    va_end(args);                                        \
    mm::log::write(level, tag, text);                    \
  } while (0)

void EvDebug::Error(const char* tag, const char* format, ...) {
  MM_EVDEBUG_WRITE(mm::log::Level::Error, tag, format);
}

void EvDebug::error(const char* format, ...) {
  MM_EVDEBUG_WRITE(mm::log::Level::Error, tag(), format);
}

void EvDebug::Debug(const char* tag, const char* format, ...) {
  MM_EVDEBUG_WRITE(mm::log::Level::Debug, tag, format);
}

void EvDebug::debug(const char* format, ...) {
  MM_EVDEBUG_WRITE(mm::log::Level::Debug, tag(), format);
}

void EvDebug::DebugLvl(int /*level*/, const char* tag, const char* format, ...) {
  MM_EVDEBUG_WRITE(mm::log::Level::LevelDebug, tag, format);
}

void EvDebug::debugLvl(int /*level*/, const char* format, ...) {
  MM_EVDEBUG_WRITE(mm::log::Level::LevelDebug, tag(), format);
}
