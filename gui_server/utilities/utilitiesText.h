// Exported small text helpers: trimming, escaping one character so that a
// text can travel inside a delimited list, the identity "wide" conversion and
// bounded formatting.
//
// Thread-safety: stateless; each call works on the caller's objects only.
#pragma once

#include <string>

// Removes leading and trailing white space (isspace; bytes with the high bit
// set never count as white space) in place.
void trimWhiteSpace(std::string& text);

// Escapes every C in TEXT as ESCAPE '1' and every ESCAPE as ESCAPE '2'.  An
// empty text becomes a single grave accent, and a text that begins with a
// grave accent gets a second one, so that decoding tells the two apart.
// Returns TEXT.
std::string& transform_string_encode(std::string& text, char c, char escape);

// Undoes transform_string_encode in place and returns TEXT.  An escape
// character at the very end (no marker after it) is kept as it stands.
std::string& transform_string_decode(std::string& text, char c, char escape);

// Returns TEXT unchanged: texts are one byte per character throughout.
std::string StringToWString(const std::string& text);

// vsnprintf into BUFFER (at most SIZE bytes with the NUL); returns its result.
// REQUIRES: BUFFER holds SIZE bytes; FORMAT is a format the caller wrote.
int ET_snprintf(char* buffer, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
