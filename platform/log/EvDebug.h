// EvDebug: the log object through which handlers write their log lines.
//
// Every line goes to the process log sink (LogSink.h) with the tag
// "Class::method" and a printf-style format filled from the call's own
// arguments.  A text that is only logged is passed as an argument of "%s",
// never as the format.  The lower-case forms write under the object's own
// tag, set at construction.
//
// Thread-safety: an object belongs to one thread at a time; the sink it
// writes to is shared and safe.
#pragma once

#include <string>

class EvDebug {
 public:
  explicit EvDebug(const char* tag = "");
  virtual ~EvDebug();

  // Error level.
  void Error(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Debug level.
  void Debug(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Levelled debug: LEVEL is the line's verbosity (higher is chattier).
  void DebugLvl(int level, const char* tag, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  void debugLvl(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

  const char* tag() const { return longTag_.empty() ? tag_ : longTag_.c_str(); }
  void setTag(const char* tag);

 private:
  // The tag: in TAG_ when it fits (a "Class::method" tag does: objects are
  // made per request, and their tags cost no allocation), else in LONGTAG_,
  // which is then not empty.
  char tag_[64] = {};
  std::string longTag_;
};
