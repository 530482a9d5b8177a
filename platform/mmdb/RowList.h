// The row lists of the data-access classes: the new[] array that the
// platform's list calls hand to their callers (freed again through the
// class's DeleteList), read with each row fetched straight into its place;
// every row of a binding read into a vector; and the text a fixed record
// field holds.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Db/TableFamilyDesc.h"
#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlValue.h"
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

// Every row of BINDING's result (a table family) as a new[] list in LIST
// with its length in COUNT (null and 0 when there is none).  Each fetch fills
// the list's next row in its place: the list is made as long as LENGTHHINT
// says (the length the call site read last, kept there for its next call),
// and only a longer result grows it, by doubling, copying the rows read so
// far; rows past the result's end stay constructed and unused.  Returns
// kNoData at the normal end of the rows, else the code of the fetch that
// failed (LIST null, COUNT 0).
template <class Binding>
int readList(Binding& binding, typename Binding::Row*& list, int& count, std::atomic<int>& lengthHint) {
  using Row = typename Binding::Row;
  const mm::db::ColumnBinding* const columns = Binding::family().columns;
  const size_t columnCount = static_cast<size_t>(Binding::family().columnCount);
  list = nullptr;
  count = 0;
  size_t capacity = static_cast<size_t>(std::max(lengthHint.load(std::memory_order_relaxed), 0));
  Row* rows = capacity > 0 ? new Row[capacity] : nullptr;
  size_t read = 0;
  int code = mm::db::kOk;
  for (int state = 0;; ++read) {
    // A full list: the next row goes to the binding's own row struct first,
    // so that a result as long as the hint grows nothing.
    Row* const into = read < capacity ? &rows[read] : binding.getDataPtr();
    binding.bindColumns(into, columns, columnCount);
    if ((code = getNextRow(&binding, &state, -1, 0)) != mm::db::kOk) break;
    if (read < capacity) continue;
    const size_t larger = std::max<size_t>(16, 2 * capacity);
    Row* grown = new Row[larger];
    for (size_t k = 0; k < read; ++k) grown[k] = rows[k];
    grown[read] = *into;
    delete[] rows;
    rows = grown;
    capacity = larger;
  }
  binding.bindColumns(binding.getDataPtr(), columns, columnCount);
  if (code != mm::db::kNoData || read == 0) {
    delete[] rows;
    if (code == mm::db::kNoData) lengthHint.store(0, std::memory_order_relaxed);
    return code;
  }
  lengthHint.store(static_cast<int>(std::min<size_t>(read, 1u << 30)), std::memory_order_relaxed);
  list = rows;
  count = static_cast<int>(read);
  return code;
}

// BINDING's one row (getOneRow) fetched straight into ROW, which is left
// alone unless a row was read: a wide row is not filled twice, once in the
// binding's own row struct and once by its copy.  Returns getOneRow's code.
template <class Binding>
int getOneRowInto(Binding& binding, typename Binding::Row& row) {
  const mm::db::TableFamilyDesc& family = Binding::family();
  const size_t columnCount = static_cast<size_t>(family.columnCount);
  binding.bindColumns(&row, family.columns, columnCount);
  const int code = getOneRow(&binding, false, -1, 0);
  binding.bindColumns(binding.getDataPtr(), family.columns, columnCount);
  return code;
}

// One row of BINDING's table picked by WHERE (one %d, filled with ID) into
// ROW, left alone unless a row was read.  Returns 0, 100 or the error code,
// whose text goes to ERROR.
template <class Binding, class Row>
int readOneRow(Binding& binding, const char* where, int id, Row& row, std::string& error) {
  int code = binding.setWhere(where, id);
  if (code == mm::db::kOk) code = getOneRowInto(binding, row);
  if (code != mm::db::kOk && code != mm::db::kNoData) error = binding.getErrorStr(code);
  return code;
}

// Every row of BINDING's table picked by WHERE (one %d, filled with ID) as
// a new[] list in LIST with its length in COUNT (null and 0 when none).
// Returns 0 (also for no row), or the error code, whose text goes to ERROR
// (LIST null, COUNT 0).
template <class Binding, class Row>
int readRowList(Binding& binding, const char* where, int id, Row*& list, int& count, std::string& error);

// A new[] copy of ROWS (null when ROWS is empty); COUNT gets its length.
template <class Row>
Row* newList(const std::vector<Row>& rows, int& count) {
  count = 0;
  if (rows.empty()) return nullptr;
  Row* list = new Row[rows.size()];
  for (const Row& row : rows) list[count++] = row;
  return list;
}

template <class Binding, class Row>
int readRowList(Binding& binding, const char* where, int id, Row*& list, int& count, std::string& error) {
  list = nullptr;
  count = 0;
  std::vector<Row> rows;
  int code = binding.setWhere(where, id);
  if (code == mm::db::kOk) code = fetchAll(binding, rows);
  if (code != mm::db::kNoData) {
    error = binding.getErrorStr(code);
    return code;
  }
  list = newList(rows, count);
  return mm::db::kOk;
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

// A column value as a record field: a 32-bit integer; a fixed text of N
// bytes (cut at a UTF-8 boundary); an owned text allocated with new[] (null
// for NULL), which the record's destructor frees.
inline int int32Of(const mm::db::SqlValue& v) { return static_cast<int>(mm::db::asInt(v)); }

template <size_t N>
void copyField(const mm::db::SqlValue& v, char (&field)[N]) {
  mm::log::copyTextCut(mm::db::asText(v), field, N);
}

inline char* newHeapText(const mm::db::SqlValue& v) {
  if (mm::db::isNull(v)) return nullptr;
  const std::string text = mm::db::asText(v);
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace mm::mmdb
