// Where EvGetLocText finds the text of a message id.
//
// Message ids carry their catalogue in the top byte: 0x3E for media manager
// error codes (error code n has the id 0x3E000000 | n, see ErrorTrans), 0x40
// for media manager strings, 0x23/0x42/... for the texts of other modules.
// findLocText asks the library's own short list of texts first; further
// catalogues are consulted from findLocText's body (LocTextList.cpp).
//
// Thread-safety: reads constant data only.
#pragma once

#include <cstddef>

namespace mm::log {

// The text of message ID in LOCALE (English is served for every locale),
// or null when no catalogue holds the id.  The text may hold printf-style
// placeholders, filled by EvGetLocText from its arguments.
const char* findLocText(unsigned long id, unsigned long locale);

// The number of arguments TEXT takes as formatArguments (EventArgument.h)
// fills it: its unnumbered conversions, or the highest argument number
// ("^N%s") when that is more.
size_t argumentsTaken(const char* text);

}  // namespace mm::log
