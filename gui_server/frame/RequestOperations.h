// The operation table of a control request: a static array of rows, each
// holding its operation code in a member `code`, kept in ascending code order
// so that a code is found by binary search.  Every control request that maps
// operation codes to its steps (library, drive, media) keeps its table this
// way and looks codes up here.
//
// Thread-safety: stateless; the tables are constant.
#ifndef MM_GUI_SERVER_REQUEST_OPERATIONS_H
#define MM_GUI_SERVER_REQUEST_OPERATIONS_H

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace mm::request {

// True when the rows of TABLE are in strictly ascending code order; used in a
// static_assert beside each table, so a row put out of order fails the build.
template <typename Row, std::size_t N>
constexpr bool operationsInCodeOrder(const Row (&table)[N]) {
  return std::adjacent_find(std::begin(table), std::end(table),
                            [](const Row& a, const Row& b) { return a.code >= b.code; }) == std::end(table);
}

// The row of CODE in TABLE, or nullptr when TABLE has none.
// REQUIRES: operationsInCodeOrder(table).
template <typename Row, std::size_t N>
const Row* findOperation(const Row (&table)[N], unsigned int code) {
  const Row* it = std::lower_bound(std::begin(table), std::end(table), code,
                                   [](const Row& row, unsigned int c) { return row.code < c; });
  return it != std::end(table) && it->code == code ? it : nullptr;
}

}  // namespace mm::request

#endif  // MM_GUI_SERVER_REQUEST_OPERATIONS_H
