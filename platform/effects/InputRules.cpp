// Refusal rules for outside text on its way into a command.
#include "platform/effects/InputRules.h"

#include <cstdio>

namespace mm::effects {
namespace {

// Each check walks the text byte by byte and returns at the first byte that breaks its rule;
// nullopt means the text may pass. The reason comes from refusal(), which puts the text through
// printable(), so its quotes and control bytes appear there only escaped. Bytes are read as
// unsigned char, since a signed char from 0x80 up would be negative and count as below 0x20.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool isQuote(unsigned char c) { return c == '\'' || c == '"' || c == '`'; }

// The ranges are spelled out so that the locale has no say in what counts as a letter.
bool isRemoteWordChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '.': case '_': case '-': case '/': case ':': case '@': case '+': return true;
    default: return false;
  }
}

std::string refusal(std::string_view what, std::string_view text, const char* why) {
  return std::string(what) + " [" + printable(text) + "] refused: " + why;
}

}  // namespace

std::optional<std::string> refusalOfPathOrBarcode(std::string_view what, std::string_view text) {
  if (text.empty()) return refusal(what, text, "it is empty");
  for (unsigned char c : text) {
    if (isQuote(c)) return refusal(what, text, "it holds a quote");
    if (isControl(c)) return refusal(what, text, "it holds a control character");
  }
  return std::nullopt;
}

// An empty value passes here, unlike a path, barcode or remote word.
std::optional<std::string> refusalOfValue(std::string_view what, std::string_view text) {
  for (unsigned char c : text) {
    if (isControl(c)) return refusal(what, text, "it holds a control character");
  }
  return std::nullopt;
}

std::optional<std::string> refusalOfRemoteWord(std::string_view what, std::string_view text) {
  if (text.empty()) return refusal(what, text, "it is empty");
  for (unsigned char c : text) {
    if (!isRemoteWordChar(c)) {
      return refusal(what, text, "a remote shell word may hold only letters, digits and ._-/:@+");
    }
  }
  return std::nullopt;
}

std::optional<std::string> refusalOfOptionLike(std::string_view what, std::string_view text) {
  // The empty test comes first because front() on an empty view is undefined.
  if (!text.empty() && text.front() == '-') return refusal(what, text, "it begins with '-' and would be read as an option");
  return std::nullopt;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // The backslash is escaped too, so a typed \x0a comes out as \x5cx0a and differs from a real
    // newline.
    if (isControl(c) || isQuote(c) || c == '\\' || c >= 0x80) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace mm::effects
