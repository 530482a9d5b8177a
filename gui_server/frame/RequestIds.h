// Narrowing a number of a request to the 32-bit id or code our handlers
// and tables keep: a value that does not fit is refused, never cut.  Cut,
// 2^32 + 7 would act as id 7 and a result code of 2^32 as success.
//
//   const std::optional<int> domain = mm::request::toId32(part->getInt(0));
//   if (!domain) ...answer the request's failure: the id does not fit
//
// An id element of an element request is read whole, whatever its length,
// by ElementView::id (RequestElements.h), and refused the same way.
//
// Where a request's layout itself fixes how a field is read (the id before
// the name of an {id; name} element, a 64-bit field read as a 32-bit id),
// that rule stays: this is for the places where only our code narrows.
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/net/MessageInfo.h"

namespace mm::request {

// VALUE when it fits a signed 32-bit number, else nothing.
inline std::optional<int> toId32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// An id handed down as an unsigned long (a parameter word passed on to a
// lookup function): nothing when it does not fit a signed 32-bit id.
inline std::optional<int> unsignedToId32(unsigned long value) {
  if (value > static_cast<unsigned long>(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return static_cast<int>(value);
}

// Parameter word N of a lookup request (MessageInfo::parameterWord) read as
// an id: nothing when the unsigned word does not fit a signed 32-bit id.
//
//   const std::optional<int> mediaId = mm::request::idWord(*info, 2);
//   if (!mediaId) ...refuse with kMsgIdDoesNotFit
inline std::optional<int> idWord(const MessageInfo& info, size_t n) { return toId32(int64_t{info.parameterWord(n)}); }

// "The request names id [%lu], which does not fit an id.": the answer of a
// request refused for such an id (a parameter word, a number of a message,
// an id element), in the request's failure form.
inline constexpr unsigned long kMsgIdDoesNotFit = 0x23000730;

// "Field %d of the request holds [%lld], which does not fit 32 bits.": the
// answer of a request refused for a number of a message (a 64-bit field)
// whose value a 32-bit field takes (flags, a count, a time), naming the
// field and the value.
inline constexpr unsigned long kMsgFieldDoesNotFit = 0x23000744;

}  // namespace mm::request
