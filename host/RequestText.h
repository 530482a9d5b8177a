// The readable form of a binary request on mmhost's command line, written
// into a request context.
//
// An element request is a list of items TYPE=KIND:VALUE, one per element in
// order, TYPE an unsigned 32-bit element type (decimal or 0x hexadecimal):
//
//   i:N        32-bit integer (-2147483648 to 4294967295)
//   l:N        64-bit integer
//   s:TEXT     text with its terminating NUL
//   t:TEXT     text without a NUL
//   is:N:TEXT  32-bit integer followed by a text with its NUL (id and name)
//   x:HEX      raw bytes as hexadecimal digits (empty for no data)
//
// for example  4001=i:5 4108=i:12 8221=s:BARCODE.  A lookup request is a
// list of 32-bit parameter words, word 1 first.
//
// Thread-safety: plain functions.
#pragma once

#include <string>
#include <vector>

#include "platform/net/MessageInfo.h"

namespace mm::host {

// Clears INFO's request and writes an element request of MESSAGETYPE with
// the elements of ITEMS.  Throws ParseError (naming the item) for an item
// that does not parse or does not fit the request body; INFO's request is
// then unspecified.
void writeElementRequest(MessageInfo& info, long long sequenceNumber, unsigned int messageType,
                         const std::vector<std::string>& items);

// Clears INFO's request and writes a lookup request: the sequence number and
// the parameter words of WORDS.  Throws ParseError as above.
void writeLookupRequest(MessageInfo& info, long long sequenceNumber, const std::vector<std::string>& words);

}  // namespace mm::host
