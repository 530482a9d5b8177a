// Arithmetic on numbers of a request: a product or sum of request values
// (minutes x 60, days x 86,400, a base plus an offset) is computed without
// overflow and handed back only when it fits the field it is stored in.
// Computed in 32 bits, 2,000,000 days x 86,400 would wrap to a negative
// interval that a setter stores as if asked.
//
//   const std::optional<int> seconds = mm::request::checkedProduct(days, 86400);
//   if (!seconds) ...refuse the request before anything changes
//
// T is the type of the field (int by default); the result is exact or
// nothing, whatever the operands' signs.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <optional>

namespace mm::request {

// A x B when it fits T, else nothing.
template <class T = int>
std::optional<T> checkedProduct(int64_t a, int64_t b) {
  T result{};
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

// A + B when it fits T, else nothing.
template <class T = int>
std::optional<T> checkedSum(int64_t a, int64_t b) {
  T result{};
  if (__builtin_add_overflow(a, b, &result)) return std::nullopt;
  return result;
}

// "The value [%lld] of element %lu does not fit its field once taken in
// %s.": the answer of a request refused for such a value (the value, the
// element or field number, the unit it is taken in: "seconds").
inline constexpr unsigned long kMsgValueDoesNotFit = 0x23000750;

}  // namespace mm::request
