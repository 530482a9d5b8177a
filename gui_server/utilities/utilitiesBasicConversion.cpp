// The printf/scanf forms behind BasicConversion.
#include "gui_server/utilities/utilitiesBasicConversion.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Reads one value with FORMAT into a temporary so that a failed read leaves
// the caller's value as it was.
template <typename T>
void scanInto(T& value, const std::string& text, const char* format) {
  // sscanf skips leading white space (not for a "%c" form, which is not used here) and ignores
  // what follows the number: "12abc" read with "%d" gives 12. "abc" returns 0 and an empty text
  // returns EOF, so neither reaches the assignment.
  T read{};
  if (std::sscanf(text.c_str(), format, &read) == 1) value = read;
}

// The attribute makes the compiler check callers' arguments: parameter 1 is the format and
// checking starts at parameter 2. It sits on a separate declaration because GCC rejects it in this
// position on a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...) {
  char buf[512];  // "%f" of the largest double needs about 320 bytes
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (n < 0) return std::string();
  // vsnprintf returns the length the full text needs, which can exceed the buffer; the result is
  // then cut to the 511 characters that were written before the NUL.
  return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

}  // namespace

// Unlike the numeric forms this one assigns on every call, so an empty text gives false. Only the
// first character is compared with '0': "01" is false, while "False" and " 0" are true.
void BasicConversion::fromString(bool& value, const std::string& text) {
  value = !(text.empty() || text[0] == '0' || text == "false");
}
void BasicConversion::fromString(char& value, const std::string& text) {
  if (!text.empty()) value = text[0];
}
void BasicConversion::fromString(unsigned char& value, const std::string& text) {
  if (!text.empty()) value = static_cast<unsigned char>(text[0]);
}
// The length modifier must match the type of the value, because sscanf writes through a pointer to
// a T: "%hd" for a short, "%ld" for a long. A wider form would write past the temporary.
void BasicConversion::fromString(short& v, const std::string& t) { scanInto(v, t, "%hd"); }
void BasicConversion::fromString(unsigned short& v, const std::string& t) { scanInto(v, t, "%hu"); }
void BasicConversion::fromString(int& v, const std::string& t) { scanInto(v, t, "%d"); }
void BasicConversion::fromString(unsigned int& v, const std::string& t) { scanInto(v, t, "%u"); }
void BasicConversion::fromString(long& v, const std::string& t) { scanInto(v, t, "%ld"); }
void BasicConversion::fromString(unsigned long& v, const std::string& t) { scanInto(v, t, "%lu"); }
void BasicConversion::fromString(long long& v, const std::string& t) { scanInto(v, t, "%lld"); }
void BasicConversion::fromString(unsigned long long& v, const std::string& t) {
  scanInto(v, t, "%llu");
}
void BasicConversion::fromString(float& v, const std::string& t) { scanInto(v, t, "%f"); }
// scanf needs "%lf" for a double, since its "%f" stores a float; printf's "%f" takes a double.
void BasicConversion::fromString(double& v, const std::string& t) { scanInto(v, t, "%lf"); }

void BasicConversion::fromHexString(unsigned short& v, const std::string& t) { scanInto(v, t, "%hx"); }
void BasicConversion::fromHexString(unsigned int& v, const std::string& t) { scanInto(v, t, "%x"); }
void BasicConversion::fromHexString(unsigned long& v, const std::string& t) { scanInto(v, t, "%lx"); }
// "%llx" stores an unsigned value, so the bits are read unsigned and then cast: "ffffffffffffffff"
// becomes -1.
void BasicConversion::fromHexString(long long& v, const std::string& t) {
  unsigned long long read = 0;
  if (std::sscanf(t.c_str(), "%llx", &read) == 1) v = static_cast<long long>(read);
}
void BasicConversion::fromHexString(unsigned long long& v, const std::string& t) {
  scanInto(v, t, "%llx");
}

void BasicConversion::toString(bool v, std::string& t) { t.assign(1, v ? '1' : '0'); }
void BasicConversion::toString(char v, std::string& t) { t.assign(1, v); }
void BasicConversion::toString(unsigned char v, std::string& t) {
  t.assign(1, static_cast<char>(v));
}
void BasicConversion::toString(short v, std::string& t) { t = format("%hd", v); }
void BasicConversion::toString(unsigned short v, std::string& t) { t = format("%hu", v); }
void BasicConversion::toString(int v, std::string& t) { t = format("%d", v); }
void BasicConversion::toString(unsigned int v, std::string& t) { t = format("%u", v); }
void BasicConversion::toString(long v, std::string& t) { t = format("%ld", v); }
void BasicConversion::toString(unsigned long v, std::string& t) { t = format("%lu", v); }
void BasicConversion::toString(long long v, std::string& t) { t = format("%lld", v); }
void BasicConversion::toString(unsigned long long v, std::string& t) { t = format("%llu", v); }
// Six decimals do not keep small values: 0.0000001 becomes "0.000000", which reads back as 0.
void BasicConversion::toString(float v, std::string& t) { t = format("%f", static_cast<double>(v)); }
void BasicConversion::toString(double v, std::string& t) { t = format("%f", v); }

// The prefix is literal text, so 0 becomes "0x0"; printf's "%#x" would leave the prefix off for
// zero. 255 becomes "0xff".
void BasicConversion::toHexString(unsigned short v, std::string& t) { t = format("0x%hx", v); }
void BasicConversion::toHexString(unsigned int v, std::string& t) { t = format("0x%x", v); }
void BasicConversion::toHexString(unsigned long v, std::string& t) { t = format("0x%lx", v); }
// A negative value is written as its two's complement bits: -1 gives "0xffffffffffffffff", which
// fromHexString turns back into -1.
void BasicConversion::toHexString(long long v, std::string& t) {
  t = format("0x%llx", static_cast<unsigned long long>(v));
}
void BasicConversion::toHexString(unsigned long long v, std::string& t) { t = format("0x%llx", v); }
