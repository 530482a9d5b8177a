// ArgumentInfo: an ordered list of typed arguments (message arguments of
// audit parameters and events).  Each insertion appends one argument whose
// kind its value type selects: int 5, unsigned int 6, long 7 (int64_t is
// long here), unsigned long 8, long long 9, text 11.  A text argument is
// copied, so the caller's text may go away at once.
//
// Thread-safety: a value type owned by one thread at a time.
#pragma once

#include "platform/log/EventArgument.h"

class ArgumentInfo {
 public:
  ArgumentInfo() = default;
  ArgumentInfo(const ArgumentInfo&) = default;
  ArgumentInfo& operator=(const ArgumentInfo&) = default;
  ArgumentInfo(ArgumentInfo&&) noexcept = default;
  ArgumentInfo& operator=(ArgumentInfo&&) noexcept = default;
  virtual ~ArgumentInfo() = default;

  void Clear() { arguments_.clear(); }
  // Appends one argument: VALUE points at a value of the kind's type, or is
  // the text itself for kind 11 (null reads as empty).  An unknown kind or
  // a null value is refused with an error line.
  void AddArgument(const void* value, int kind);

  ArgumentInfo& operator<<(int value);
  ArgumentInfo& operator<<(unsigned int value);
  ArgumentInfo& operator<<(long value);
  ArgumentInfo& operator<<(unsigned long value);
  ArgumentInfo& operator<<(long long value);
  ArgumentInfo& operator<<(const char* text);

  const mm::log::EventArguments& arguments() const { return arguments_; }
  size_t argumentCount() const { return arguments_.size(); }

 private:
  mm::log::EventArguments arguments_;
};
