// Reads every row of a procedure or query binding through getNextRow, as
// callers do, and turns each into a value; a read that ends with anything
// but 100 fails the test.
#pragma once

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/db/DBtable.h"

namespace mm::test {

// PICK maps the row struct (X_t) to one value per row.
template <typename X, typename Pick>
auto readRows(X& object, Pick pick) {
  using Row = std::remove_pointer_t<decltype(object.getDataPtr())>;
  std::vector<std::invoke_result_t<Pick, const Row&>> rows;
  int state = 0;
  int code = 0;
  while ((code = getNextRow(&object, &state, -1, 0)) == 0) rows.push_back(pick(*object.getDataPtr()));
  EXPECT_EQ(code, 100) << object.getErrorStr(code);
  return rows;
}

}  // namespace mm::test
