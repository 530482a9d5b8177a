// EvGetLocText: catalogue lookup, placeholder filling and the cut that
// keeps the result inside the caller's buffer.
#include "platform/log/EvGetLocText.h"

#include <cstdio>
#include <cstring>

#include "platform/log/LocTextList.h"

namespace mm::log {

size_t utf8CutLength(const char* text, size_t length, size_t max) {
  if (length <= max) return length;
  auto byte = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The byte at MAX is the first one dropped.  When it continues a character
  // (10xxxxxx), find that character's lead byte at most three bytes back and
  // cut before it if the character reaches MAX.  Continuation bytes with no
  // lead before them (Windows-1252 bytes, say) are no character to keep
  // whole: the cut stays at MAX.
  size_t back = 0;
  while (back < max && back < 4 && (byte(max - back) & 0xC0) == 0x80) ++back;
  if (back == 0 || back > 3) return max;
  const unsigned char lead = byte(max - back);
  if ((lead & 0xC0) != 0xC0) return max;
  const size_t charLength = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return charLength > back ? max - back : max;
}

std::string locText(unsigned long id, unsigned long locale, const EventArguments& args) {
  const char* text = findLocText(id, locale);
  if (!text) {
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "message 0x%08lx", id);
    return fallback;
  }
  return formatArguments(text, args);
}

unsigned long copyTextCut(std::string_view text, char* buffer, unsigned long size) {
  if (!buffer || size == 0) return 0;
  const size_t n = utf8CutLength(text.data(), text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

char* getLocTextInto(unsigned long id, char* buffer, unsigned long size, unsigned long locale,
                     const EventArguments& args) {
  // Looked up once; a text without markers or conversions is what
  // formatting it gives.
  const char* text = findLocText(id, locale);
  if (text == nullptr) {
    copyTextCut(locText(id, locale, args), buffer, size);  // the stand-in naming the id
  } else if (text[std::strcspn(text, "^%")] == '\0') {
    copyTextCut(text, buffer, size);
  } else {
    copyTextCut(formatArguments(text, args), buffer, size);
  }
  return buffer;
}

}  // namespace mm::log
