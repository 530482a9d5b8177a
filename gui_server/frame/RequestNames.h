// The names a request gives for something to store (a client's name or
// host name, a pool's, an index cache's, a container's ...): one rule for
// every place that stores one.
//
//   if (const std::optional<std::string> refused = mm::request::nameRefusal(name, who.locale))
//     return fail(*refused);                        // before anything is stored
//   if (mm::request::keepsStoredName(name)) ...     // an {id; name} element with no name: no rename
//
// A name holding a control character (a byte below 0x20, DEL, or a C1
// control in UTF-8) is refused where it would be stored, with one text
// that says where the character stands: such a name shows as something
// else in every list and log, and two names that look the same would name
// two entities.  An {id; name} element whose name is empty names its
// entity by the id alone: the stored name stays.
//
// Thread-safety: reentrant.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mm::request {

// "A name the request gives holds a control character (code %lu at byte
// %lu): it was not stored."
inline constexpr unsigned long kMsgNameHoldsControl = 0x23000820;

// The byte offset of the first control character in NAME, or nothing.
std::optional<size_t> controlCharacterAt(std::string_view name);

// The refusal text of NAME in LOCALE when it holds a control character;
// nothing when it may be stored.
std::optional<std::string> nameRefusal(std::string_view name, unsigned long locale);

// True when the name of an {id; name} element leaves the entity's stored
// name as it is: it names none.
inline bool keepsStoredName(std::string_view name) { return name.empty(); }

}  // namespace mm::request
