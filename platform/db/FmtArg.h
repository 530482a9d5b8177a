// One argument of a printf-style SQL fragment, with the kind of its C++ type,
// so that the layer can check each conversion against what it was given and
// bind the value as a parameter instead of splicing it into SQL.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace mm::db {

struct FmtArg {
  enum Kind : uint8_t { Int, UInt, Real, Text };
  Kind kind;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  const char* s = nullptr;  // Text: may be null (taken as "" and logged)
};

template <typename T>
FmtArg makeFmtArg(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, std::string>) {
    return FmtArg{FmtArg::Text, 0, 0, 0, v.c_str()};
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    return FmtArg{FmtArg::Text, 0, 0, 0, v};
  } else if constexpr (std::is_array_v<T>) {
    static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>, "only char arrays are texts");
    return FmtArg{FmtArg::Text, 0, 0, 0, v};
  } else if constexpr (std::is_enum_v<D>) {
    return FmtArg{FmtArg::Int, static_cast<int64_t>(v), 0, 0, nullptr};
  } else if constexpr (std::is_same_v<D, bool>) {
    return FmtArg{FmtArg::Int, v ? 1 : 0, 0, 0, nullptr};
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    return FmtArg{FmtArg::Int, static_cast<int64_t>(v), 0, 0, nullptr};
  } else if constexpr (std::is_integral_v<D>) {
    return FmtArg{FmtArg::UInt, 0, static_cast<uint64_t>(v), 0, nullptr};
  } else if constexpr (std::is_floating_point_v<D>) {
    return FmtArg{FmtArg::Real, 0, 0, static_cast<double>(v), nullptr};
  } else {
    static_assert(sizeof(T) == 0, "unsupported SQL fragment argument type");
  }
}

}  // namespace mm::db
