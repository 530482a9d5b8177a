// EvGetLocText: catalogue lookup, placeholder filling and the cut that
// keeps the result inside the caller's buffer.
#include "platform/log/EvGetLocText.h"

#include <cstdio>
#include <cstring>

#include "platform/log/LocTextList.h"

namespace mm::log {

size_t utf8CutLength(const char* text, size_t length, size_t max) {
  if (length <= max) return length;
  size_t cut = max;
  // Step back over continuation bytes (10xxxxxx) so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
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

unsigned long copyTextCut(const std::string& text, char* buffer, unsigned long size) {
  if (!buffer || size == 0) return 0;
  const size_t n = utf8CutLength(text.data(), text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

char* getLocTextInto(unsigned long id, char* buffer, unsigned long size, unsigned long locale,
                     const EventArguments& args) {
  copyTextCut(locText(id, locale, args), buffer, size);
  return buffer;
}

}  // namespace mm::log
