// The row lists of the data-access classes: every row of a binding read into
// a vector, and the new[] array that the platform's list calls hand to their
// callers (freed again through the class's DeleteList).
#pragma once

#include <vector>

#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"

namespace mm::mmdb {

// Reads every row of BINDING's result into ROWS.  Returns kNoData at the
// normal end of the rows, else the code of the fetch that failed.
template <class Binding>
int fetchAll(Binding& binding, std::vector<typename Binding::Row>& rows) {
  int code = mm::db::kOk;
  for (int state = 0; (code = getNextRow(&binding, &state, -1, 0)) == mm::db::kOk;) {
    rows.push_back(*binding.getDataPtr());
  }
  return code;
}

// A new[] copy of ROWS (null when ROWS is empty); COUNT gets its length.
template <class Row>
Row* newList(const std::vector<Row>& rows, int& count) {
  count = 0;
  if (rows.empty()) return nullptr;
  Row* list = new Row[rows.size()];
  for (const Row& row : rows) list[count++] = row;
  return list;
}

// Frees a list made by newList and nulls the pointer.
template <class Row>
void deleteList(Row*& list) {
  delete[] list;
  list = nullptr;
}

}  // namespace mm::mmdb
