// Conversions of SqlValue.
#include "platform/db/SqlValue.h"

#include <cstdio>
#include <cstdlib>

namespace mm::db {

int64_t asInt(const SqlValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
  if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  // strtoll reads a leading number and stops at the first other character: "12.7" gives 12, "abc"
  // or empty text gives 0.
  if (auto* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

double asReal(const SqlValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
  return 0;
}

std::string asText(const SqlValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) {
    char buffer[64];
    // Seventeen significant digits let the text read back as the same double; 0.1 becomes
    // "0.10000000000000001", while 2.0 becomes "2".
    std::snprintf(buffer, sizeof buffer, "%.17g", *d);
    return buffer;
  }
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return "";
}

}  // namespace mm::db
