// Where a call was made in the code: the caller's file and function, for a
// function that takes `SourcePlace where = SourcePlace::current()` as its
// last argument.  With a standard library that has std::source_location it
// is that (the function as the compiler names it, qualified, with its
// arguments); without one (clang 14's build of the fuzz targets) the
// compiler's builtins fill it, the function by its own name alone.
//
// Thread-safety: a value type.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace mm::db {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
class SourcePlace {
 public:
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       const char* function = __builtin_FUNCTION()) {
    SourcePlace place;
    place.file_ = file;
    place.function_ = function;
    return place;
  }
  constexpr const char* file_name() const { return file_; }
  constexpr const char* function_name() const { return function_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
};
#endif

}  // namespace mm::db
