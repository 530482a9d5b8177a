// Seeded row values for the family tests.
#include "bindings/RowValues.h"

#include <cstring>
#include <vector>

#include "Db/KVTimestamp.h"

namespace mm::test {
namespace {

using mm::db::ColumnBinding;
using mm::db::TableFamilyDesc;

bool isIdentity(const TableFamilyDesc& family, const ColumnBinding& column) {
  return std::strcmp(family.identity, column.name) == 0;
}

// Stays distinct across seeds and columns while position is below 1000: seed 3, position 4 gives
// 3004.
long long numberFor(int seed, int position) { return seed * 1000LL + position; }

// A positive width counts the terminator, so the text keeps at most width - 1 characters: seed 12,
// position 10 gives "r12c10", which a width of 5 cuts to "r12c". Width 0 marks a heap text, left
// uncut.
std::string textFor(const ColumnBinding& column, int seed, int position) {
  std::string text = "r" + std::to_string(seed) + "c" + std::to_string(position);
  if (column.width > 0 && text.size() > column.width - 1) text.resize(column.width - 1);
  return text;
}

// The remainders keep the date valid: months run 1 to 12, hours 0 to 23, and days stop at 28 so
// that February accepts them. Seed 30, position 13 gives 2030-02-03 13:30:15.
DB_DATETIME dateFor(int seed, int position) {
  DB_DATETIME date;
  date.year = static_cast<int16_t>(2000 + seed);
  date.month = static_cast<uint16_t>(1 + position % 12);
  date.day = static_cast<uint16_t>(1 + seed % 28);
  date.hour = static_cast<uint16_t>(position % 24);
  date.minute = 30;
  date.second = 15;
  return date;
}

const char* at(const void* row, const ColumnBinding& column) {
  return static_cast<const char*>(row) + column.offset;
}
char* at(void* row, const ColumnBinding& column) { return static_cast<char*>(row) + column.offset; }

// One key value for the where clause; text tells whether str or number holds it.
struct KeyArg {
  bool text;
  long long number;
  std::string str;
};

// Turns the run-time list of keys into a variadic setWhere call: each step appends the value of
// key k to args, and the call is made once k reaches the end. The compile-time bound of four ends
// the template recursion, which would otherwise instantiate without limit. A fifth key would be
// left out of the call, so whereRow refuses such families first.
template <typename... A>
int setWhereFrom(DBtable& binding, const std::string& format, const std::vector<KeyArg>& keys,
                 std::size_t k, const A&... args) {
  if constexpr (sizeof...(A) < 4) {
    if (k < keys.size()) {
      if (keys[k].text) return setWhereFrom(binding, format, keys, k + 1, args..., keys[k].str);
      return setWhereFrom(binding, format, keys, k + 1, args..., keys[k].number);
    }
  }
  return binding.setWhere(format.c_str(), args...);
}

}  // namespace

// Heap text fields must hold null or a new[] pointer on entry, since the old text is deleted
// before it is replaced.
void fillRow(const TableFamilyDesc& family, void* row, int seed) {
  for (int k = 0; k < family.columnCount; ++k) {
    const ColumnBinding& column = family.columns[k];
    if (isIdentity(family, column)) continue;
    char* field = at(row, column);
    switch (column.letter) {
      case 'i': {
        const int value = static_cast<int>(numberFor(seed, k));
        std::memcpy(field, &value, sizeof value);
        break;
      }
      case 'b':
      case 'x': {
        // The 2^40 offset puts the value beyond 32 bits, so a path that truncates it shows up as a
        // difference.
        const long long value = (1LL << 40) + numberFor(seed, k);
        std::memcpy(field, &value, sizeof value);
        break;
      }
      case 'f': {
        // A quarter is exact in binary, and the sum stays exact in a float while the number is
        // below 2^22, which lets rowDifference compare with plain inequality.
        const float value = static_cast<float>(numberFor(seed, k)) + 0.25f;
        std::memcpy(field, &value, sizeof value);
        break;
      }
      case 't':
        *reinterpret_cast<DB_DATETIME*>(field) = dateFor(seed, k);
        break;
      default: {
        const std::string text = textFor(column, seed, k);
        if (column.width > 0) {
          std::memcpy(field, text.c_str(), text.size() + 1);
        } else {
          char*& heap = *reinterpret_cast<char**>(field);
          delete[] heap;
          heap = new char[text.size() + 1];
          std::memcpy(heap, text.c_str(), text.size() + 1);
        }
      }
    }
  }
}

// Recomputes the expected values from the seed instead of keeping a copy of the row, so its cases
// must stay in step with those of fillRow. Columns are checked in order and the first mismatch
// returns.
std::string rowDifference(const TableFamilyDesc& family, const void* row, int seed,
                          long long identity) {
  for (int k = 0; k < family.columnCount; ++k) {
    const ColumnBinding& column = family.columns[k];
    const char* field = at(row, column);
    const std::string where = std::string(column.name) + ": ";
    if (isIdentity(family, column)) {
      if (identityOf(family, row) != identity) {
        return where + std::to_string(identityOf(family, row)) + " != " + std::to_string(identity);
      }
      continue;
    }
    switch (column.letter) {
      case 'i': {
        int value;
        std::memcpy(&value, field, sizeof value);
        if (value != numberFor(seed, k)) return where + std::to_string(value);
        break;
      }
      case 'b':
      case 'x': {
        long long value;
        std::memcpy(&value, field, sizeof value);
        if (value != (1LL << 40) + numberFor(seed, k)) return where + std::to_string(value);
        break;
      }
      case 'f': {
        float value;
        std::memcpy(&value, field, sizeof value);
        if (value != static_cast<float>(numberFor(seed, k)) + 0.25f) {
          return where + std::to_string(value);
        }
        break;
      }
      case 't': {
        const DB_DATETIME& got = *reinterpret_cast<const DB_DATETIME*>(field);
        const DB_DATETIME want = dateFor(seed, k);
        if (got.year != want.year || got.month != want.month || got.day != want.day ||
            got.hour != want.hour || got.minute != want.minute || got.second != want.second) {
          return where + "date " + std::to_string(got.year) + "-" + std::to_string(got.month) +
                 "-" + std::to_string(got.day);
        }
        break;
      }
      default: {
        const char* text =
            column.width > 0 ? field : *reinterpret_cast<const char* const*>(field);
        // Checked before the comparison below, because comparing a std::string with a null pointer
        // is undefined.
        if (text == nullptr) return where + "null";
        if (textFor(column, seed, k) != text) return where + "\"" + text + "\"";
      }
    }
  }
  return "";
}

long long identityOf(const TableFamilyDesc& family, const void* row) {
  const int index = mm::db::identityColumnIndex(family);
  if (index < 0) return -1;
  const ColumnBinding& column = family.columns[index];
  if (column.letter == 'i') {
    int value;
    std::memcpy(&value, at(row, column), sizeof value);
    return value;
  }
  long long value;
  std::memcpy(&value, at(row, column), sizeof value);
  return value;
}

// Builds a printf-style format and its values side by side, in key order. With a text key code at
// position 0 and an int key part at position 1, seed 1 gives "code = '%s' AND part = %lld" with
// "r1c0" and 1001.
int whereRow(const TableFamilyDesc& family, DBtable& binding, int seed, long long identity) {
  std::vector<KeyArg> keys;
  std::string format;
  auto add = [&](const ColumnBinding& column, int position) -> bool {
    if (!format.empty()) format += " AND ";
    format += column.name;
    switch (column.letter) {
      case 'i':
        format += " = %lld";
        // fillRow leaves the identity column alone, so its value has to come from the caller and
        // not from the seed.
        keys.push_back({false, isIdentity(family, column) ? identity : numberFor(seed, position), ""});
        return true;
      case 'b':
      case 'x':
        format += " = %lld";
        keys.push_back({false, (1LL << 40) + numberFor(seed, position), ""});
        return true;
      case 's':
      case 'u':
        format += " = '%s'";
        keys.push_back({true, 0, textFor(column, seed, position)});
        return true;
      default:
        return false;
    }
  };
  // Finds the column's index in the family, which the seeded values depend on; the index within
  // the key list would give other values.
  auto position = [&](const char* name) {
    for (int k = 0; k < family.columnCount; ++k) {
      if (std::strcmp(family.columns[k].name, name) == 0) return k;
    }
    return -1;
  };
  // The same limit of four as in setWhereFrom; change both together.
  if (family.keyCount > 4) return -1;
  if (family.keyCount > 0) {
    for (int k = 0; k < family.keyCount; ++k) {
      const int p = position(family.keys[k]);
      if (p < 0 || !add(family.columns[p], p)) return -1;
    }
  } else {
    const int p = mm::db::identityColumnIndex(family);
    if (p < 0 || !add(family.columns[p], p)) return -1;
  }
  return setWhereFrom(binding, format, keys, 0);
}

}  // namespace mm::test
