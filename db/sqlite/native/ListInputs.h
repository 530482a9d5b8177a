// The packed lists that native bodies take as text inputs, parsed in C++ so
// that nothing of them is ever spliced into SQL: each value is bound on its
// own through the placeholders that placeholders() writes.  A parser
// accepts its whole text or nothing: on false the output holds nothing.
//
// Thread-safety: stateless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mm::db::lists {

// "12,345": decimal ids from 1 to 2147483647 joined by "," without blanks.
bool parseIdList(std::string_view text, std::vector<int64_t>& ids);

// "'B001', 'B''02'": texts each between single quotes (a quote inside one
// written twice), joined by "," with blanks allowed around it; at least one.
bool parseQuotedList(std::string_view text, std::vector<std::string>& items);

// "0, 101, 102": "0" and then, after each "," (blanks allowed around it),
// a decimal job id from 1 to 2^63-1; "0" alone is the empty list.
bool parseJobList(std::string_view text, std::vector<int64_t>& ids);

// IDS with repeats dropped, in the order of their first appearance.
std::vector<int64_t> uniqueInOrder(const std::vector<int64_t>& ids);

// "?FIRST, ?FIRST+1, ..." for COUNT values ("" when COUNT is 0).
std::string placeholders(int first, size_t count);

}  // namespace mm::db::lists
