// One value moved through SQL: a bound parameter, or one column of a result
// row.  Blobs are carried as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace mm::db {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::nullptr_t>(v); }
// The value as an integer (text parsed as a number, real truncated, null 0).
int64_t asInt(const SqlValue& v);
// The value as a real (null 0).
double asReal(const SqlValue& v);
// The value as text (numbers rendered, null "").
std::string asText(const SqlValue& v);

}  // namespace mm::db
