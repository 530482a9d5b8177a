// The row lists of the data-access classes: every row of a binding read into
// a vector, and the new[] array that the platform's list calls hand to their
// callers (freed again through the class's DeleteList); and the text a fixed
// record field holds.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvGetLocText.h"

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

// TEXT as a record field of WIDTH bytes holds it: cut at a UTF-8 boundary
// to at most WIDTH - 1 bytes.  Null is the empty text.  Writers store this,
// so a text stored is the text read back.
inline std::string fieldText(const char* text, size_t width) {
  if (text == nullptr || width == 0) return "";
  return std::string(text, mm::log::utf8CutLength(text, std::strlen(text), width - 1));
}

}  // namespace mm::mmdb
