// Prints decoded reply frames as readable text: each reply's type, sequence
// number and elements, each element's type (and name when the message
// framework knows one), length and value.
//
// A value is shown by its length and bytes: no data as "empty", 4 bytes as a
// 32-bit integer, 8 bytes as a 64-bit integer, printable bytes (up to
// trailing NULs) as a quoted text, a 32-bit integer followed by such a text
// as both, anything else as hexadecimal.
//
// Thread-safety: plain functions.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/net/ReplyFrame.h"

namespace mm::host {

// The readable value of an element's BYTES (see above).
std::string describeElementData(const std::string& bytes);

// Writes every reply of REPLIES to OUT, one line per reply and per element.
void printReplies(const std::vector<mm::net::DecodedReply>& replies, std::ostream& out);

}  // namespace mm::host
