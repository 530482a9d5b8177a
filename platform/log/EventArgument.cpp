// The argument formatter: each conversion is rebuilt from its own flags and
// width and handed to snprintf with a value of exactly the type the rebuilt
// conversion names, so no caller text ever acts as a format.
#include "platform/log/EventArgument.h"
#include "platform/log/LocTextList.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace mm::log {

EventArgument EventArgument::fromInt(int v) {
  return {kArgInt, static_cast<uint64_t>(static_cast<int64_t>(v)), {}};
}
EventArgument EventArgument::fromUInt(unsigned int v) { return {kArgUInt, v, {}}; }
EventArgument EventArgument::fromLong(long v) {
  return {kArgLong, static_cast<uint64_t>(static_cast<int64_t>(v)), {}};
}
EventArgument EventArgument::fromULong(unsigned long v) { return {kArgULong, v, {}}; }
EventArgument EventArgument::fromLongLong(long long v) {
  return {kArgLongLong, static_cast<uint64_t>(static_cast<int64_t>(v)), {}};
}
EventArgument EventArgument::fromText(const char* v) { return {kArgText, 0, v ? v : ""}; }

std::string EventArgument::toString() const {
  if (kind == kArgText) return text;
  char buf[32];
  if (kind == kArgUInt || kind == kArgULong || kind == kArgComment)
    std::snprintf(buf, sizeof buf, "%" PRIu64, bits);
  else
    std::snprintf(buf, sizeof buf, "%" PRId64, asSigned());
  return buf;
}

namespace {

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// snprintf into a string of the right size.  FMT is built here from
// validated flags and digits plus one conversion matching VALUE's type.
template <class T>
std::string printOne(const std::string& fmt, T value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
  if (n <= 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt.c_str(), value);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Formats one conversion: SPEC holds its flags, width and precision (the
// length modifier is dropped), CONV its conversion character.
std::string formatOne(const std::string& spec, char conv, const EventArgument& arg) {
  const std::string fmt = "%" + spec;
  switch (conv) {
    case 'd':
    case 'i':
      // A text where a number is expected reads as the text itself.
      if (arg.isText()) return printOne(fmt + "s", arg.text.c_str());
      return printOne(fmt + "lld", static_cast<long long>(arg.asSigned()));
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      if (arg.isText()) return printOne(fmt + "s", arg.text.c_str());
      uint64_t v = arg.bits;
      // A signed 32-bit value shown unsigned reads as its 32-bit pattern.
      if (arg.kind == kArgInt) v = static_cast<uint32_t>(v);
      return printOne(fmt + "ll" + conv, static_cast<unsigned long long>(v));
    }
    case 'c':
      if (arg.isText()) return arg.text.substr(0, 1);
      return printOne(fmt + "c", static_cast<int>(static_cast<unsigned char>(arg.bits)));
    case 's': {
      const std::string s = arg.toString();
      return printOne(fmt + "s", s.c_str());
    }
    case 'p':
      return "0x" + printOne(std::string("%llx"), static_cast<unsigned long long>(arg.bits));
    default:
      return {};
  }
}

// The digits of an argument marker "^N" are at most this many.
constexpr long kMaxMarkerDigits = 3;

// Reads the conversion at P ('%', flags, width, precision, length modifiers,
// conversion character): SPEC gets its flags, width and precision, CONV its
// character.  Returns the character after it, or null when P holds no
// conversion this formatter knows.  Widths and precisions are literal digits
// only ("*" would read an argument as a width); each is capped so a text
// cannot ask for a gigantic field.
const char* parseConversion(const char* p, std::string& spec, char& conv) {
  ++p;
  spec.clear();
  while (isFlag(*p)) spec.push_back(*p++);
  auto digits = [&]() {
    std::string d;
    while (*p >= '0' && *p <= '9') d.push_back(*p++);
    if (d.size() > 4) d = "4096";
    return d;
  };
  spec += digits();
  if (*p == '.') {
    spec.push_back(*p++);
    spec += digits();
  }
  while (*p == 'h' || *p == 'l' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'L') ++p;
  conv = *p;
  if (!conv || !std::strchr("diuxXocsp", conv)) return nullptr;
  return p + 1;
}

}  // namespace

std::string formatArguments(const char* format, const EventArguments& args) {
  std::string out;
  if (!format) return out;
  size_t next = 0;
  const char* p = format;
  std::string spec;
  char conv = 0;
  while (*p) {
    // Plain text up to the next marker or conversion, as one piece.
    if (const size_t plain = std::strcspn(p, "^%"); plain > 0) {
      out.append(p, plain);
      p += plain;
      continue;
    }
    if (*p == '^') {
      // "^N%d": the conversion takes argument N (from 1), whatever its place.
      const char* q = p + 1;
      size_t n = 0;
      while (*q >= '0' && *q <= '9' && q - p <= kMaxMarkerDigits) n = n * 10 + static_cast<size_t>(*q++ - '0');
      const char* after = n > 0 && *q == '%' ? parseConversion(q, spec, conv) : nullptr;
      if (!after) {
        out.push_back(*p++);
        continue;
      }
      if (n <= args.size()) out += formatOne(spec, conv, args[n - 1]);
      p = after;
      continue;
    }
    if (*p != '%') {
      out.push_back(*p++);
      continue;
    }
    if (p[1] == '%') {
      out.push_back('%');
      p += 2;
      continue;
    }
    const char* after = parseConversion(p, spec, conv);
    if (!after) {
      out.push_back(*p++);
      continue;
    }
    p = after;
    if (next >= args.size()) continue;  // placeholder without an argument: empty
    out += formatOne(spec, conv, args[next++]);
  }
  return out;
}

size_t argumentsTaken(const char* format) {
  size_t next = 0;
  size_t highest = 0;
  std::string spec;
  char conv = 0;
  for (const char* p = format; p && *p;) {
    if (*p == '^') {
      const char* q = p + 1;
      size_t n = 0;
      while (*q >= '0' && *q <= '9' && q - p <= kMaxMarkerDigits) n = n * 10 + static_cast<size_t>(*q++ - '0');
      const char* after = n > 0 && *q == '%' ? parseConversion(q, spec, conv) : nullptr;
      if (after) highest = std::max(highest, n);
      p = after ? after : p + 1;
    } else if (*p == '%' && p[1] == '%') {
      p += 2;
    } else if (*p == '%') {
      const char* after = parseConversion(p, spec, conv);
      if (after) ++next;
      p = after ? after : p + 1;
    } else {
      ++p;
    }
  }
  return std::max(next, highest);
}

}  // namespace mm::log
