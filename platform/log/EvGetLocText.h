// EvGetLocText: the text of a message id in a locale, with its placeholders
// filled from the arguments given.
//
//   char text[1024];
//   EvGetLocText(0x4200000c, text, sizeof text, locale, reason);
//
// The result is always NUL-terminated within SIZE (cut at a UTF-8 character
// boundary when it does not fit).  Placeholders are filled only from the
// arguments passed; one without an argument becomes empty.  An id that no
// catalogue holds gives "message 0x%08x" with the id.
//
// Thread-safety: reentrant.
#pragma once

#include <string>
#include <string_view>

#include "platform/log/EventArgument.h"

namespace mm::log {

inline EventArgument toArgument(int v) { return EventArgument::fromInt(v); }
inline EventArgument toArgument(unsigned int v) { return EventArgument::fromUInt(v); }
inline EventArgument toArgument(long v) { return EventArgument::fromLong(v); }
inline EventArgument toArgument(unsigned long v) { return EventArgument::fromULong(v); }
inline EventArgument toArgument(long long v) { return EventArgument::fromLongLong(v); }
inline EventArgument toArgument(unsigned long long v) {
  return EventArgument::fromULong(static_cast<unsigned long>(v));
}
inline EventArgument toArgument(const char* v) { return EventArgument::fromText(v); }
inline EventArgument toArgument(const std::string& v) { return EventArgument::fromText(v.c_str()); }

// The text of ID in LOCALE filled from ARGS (the whole text, uncut).
std::string locText(unsigned long id, unsigned long locale, const EventArguments& args);

// Writes locText into BUFFER (at most SIZE bytes, NUL included) and returns
// BUFFER.  REQUIRES: BUFFER holds SIZE bytes (a null BUFFER or SIZE 0
// writes nothing).
char* getLocTextInto(unsigned long id, char* buffer, unsigned long size, unsigned long locale,
                     const EventArguments& args);

// Copies TEXT into BUFFER (SIZE bytes), cut at a UTF-8 boundary so that the
// NUL fits; returns the number of text bytes written.
unsigned long copyTextCut(std::string_view text, char* buffer, unsigned long size);

// The longest prefix of TEXT of at most MAX bytes that ends on a UTF-8
// character boundary.
size_t utf8CutLength(const char* text, size_t length, size_t max);

}  // namespace mm::log

template <class... Args>
char* EvGetLocText(unsigned long messageId, char* buffer, unsigned long size, unsigned long localeId,
                   const Args&... args) {
  return mm::log::getLocTextInto(messageId, buffer, size, localeId,
                                 mm::log::EventArguments{mm::log::toArgument(args)...});
}
