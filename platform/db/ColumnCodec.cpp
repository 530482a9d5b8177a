// The column codecs: one entry per schema letter.  Fixed texts are cut to
// N-1 bytes at a UTF-8 boundary and NUL-terminated; heap texts are allocated
// with new[] (a NULL column leaves a null pointer); date-times are read from
// and written as "YYYY-MM-DD HH:MM:SS[.fff]".
#include "platform/db/ColumnCodec.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Db/KVDBDataType.h"
#include "Db/KVTimestamp.h"
#include "platform/log/EvGetLocText.h"

namespace mm::db {

// Converts whatever type the column holds: a real is truncated toward zero (2.9 gives 2), NULL
// gives 0, and a text gives its leading number ("12abc" gives 12, "abc" gives 0). The text must
// end in a NUL, since strtoll is not told its size.
int64_t ColumnValue::asInt() const {
  switch (type) {
    case SQLITE_INTEGER: return i;
    case SQLITE_FLOAT: return static_cast<int64_t>(d);
    case SQLITE_NULL: return 0;
    default: return std::strtoll(text, nullptr, 10);
  }
}

// Follows the same rules as asInt, with 0 for NULL and the leading number of a text; integers
// beyond 2^53 may be rounded.
double ColumnValue::asReal() const {
  switch (type) {
    case SQLITE_INTEGER: return static_cast<double>(i);
    case SQLITE_FLOAT: return d;
    case SQLITE_NULL: return 0;
    default: return std::strtod(text, nullptr);
  }
}

std::string ColumnValue::asText() const {
  switch (type) {
    case SQLITE_INTEGER: return std::to_string(i);
    case SQLITE_FLOAT: {
      char buffer[64];
      // Seventeen significant digits let a double be read back exactly, at the price of longer
      // texts: 0.1 becomes "0.10000000000000001".
      std::snprintf(buffer, sizeof buffer, "%.17g", d);
      return buffer;
    }
    case SQLITE_NULL: return "";
    // Building from the size keeps NUL bytes inside the text.
    default: return std::string(text, size);
  }
}

// The result borrows the characters of a text instead of copying them, so VALUE must outlive it
// and stay unchanged. A null value matches none of the branches and leaves V as constructed.
ColumnValue ColumnValue::of(const SqlValue& value) {
  ColumnValue v;
  if (auto* i = std::get_if<int64_t>(&value)) {
    v.type = SQLITE_INTEGER;
    v.i = *i;
  } else if (auto* d = std::get_if<double>(&value)) {
    v.type = SQLITE_FLOAT;
    v.d = *d;
  } else if (auto* s = std::get_if<std::string>(&value)) {
    v.type = SQLITE_TEXT;
    v.text = s->c_str();
    v.size = s->size();
  }
  return v;
}

namespace {

// At most WIDTH-1 bytes of TEXT and a NUL, not cutting a UTF-8 sequence.
void copyFixed(char* field, uint32_t width, const char* text, size_t size) {
  // Without this check, WIDTH - 1 would wrap around to a huge length.
  if (width == 0) return;
  // A text shorter than WIDTH fits together with its NUL. With WIDTH 4, "abc" is kept whole, while
  // two letters followed by a two-byte character are cut to the two letters, because the third
  // byte would split that character.
  const size_t n = size < width ? size : mm::log::utf8CutLength(text, size, width - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

void parseDateTime(DB_DATETIME& dt, const ColumnValue& v) {
  dt.clear();
  if (v.isNull()) return;
  std::string text = v.asText();
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // The separator between date and time may be blanks or a T and is not counted in the result. A
  // date alone gives 3 and leaves the time at zero; with fewer than three numbers only the text is
  // kept.
  int got = std::sscanf(text.c_str(), "%4u-%2u-%2u%*[ T]%2u:%2u:%2u.%3u", &year, &month, &day, &hour, &minute,
                        &second, &millis);
  if (got >= 3) {
    dt.year = static_cast<int16_t>(year);
    dt.month = static_cast<uint16_t>(month);
    dt.day = static_cast<uint16_t>(day);
    dt.hour = static_cast<uint16_t>(hour);
    dt.minute = static_cast<uint16_t>(minute);
    dt.second = static_cast<uint16_t>(second);
    // The fraction is held in nanoseconds: 250 milliseconds become 250000000.
    dt.fraction = millis * 1000000u;
  }
  copyFixed(dt.text, sizeof dt.text, text.data(), text.size());
}

// The text a date-time field is stored as; empty for a cleared field (NULL).
std::string dateTimeText(const DB_DATETIME& dt) {
  // A cleared field gives the empty text, which bindDateTime turns into NULL.
  if (dt.year == 0 && dt.month == 0 && dt.day == 0 && dt.text[0] == '\0') return std::string();
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u", dt.year, dt.month, dt.day, dt.hour,
                        dt.minute, dt.second);
  // Milliseconds, as parseDateTime reads them back; whole seconds keep the short form.
  unsigned millis = dt.fraction / 1000000u;
  // A fraction of 250000000 appends ".250"; anything below one millisecond is dropped. The text is
  // rebuilt from the numbers, not taken from dt.text.
  if (millis > 0 && n > 0 && static_cast<size_t>(n) < sizeof buffer) {
    std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ".%03u", millis % 1000u);
  }
  return buffer;
}

// Going through memcpy lets a field be read from a plain char pointer without relying on its
// alignment or breaking the aliasing rules; store does the same for writing.
template <typename T>
T load(const char* field) {
  T x;
  std::memcpy(&x, field, sizeof x);
  return x;
}

template <typename T>
void store(char* field, T x) {
  std::memcpy(field, &x, sizeof x);
}

template <typename T>
void copyScalar(char* to, const char* from, uint32_t) {
  std::memcpy(to, from, sizeof(T));
}

// Fills the release entry of the letters whose fields own no heap memory.
void releaseNothing(char*, uint32_t) {}

// The value object gets the raw bytes of X, so T must be the type that object holds, such as
// int32_t for KVDBInt.
template <typename T>
void setScalar(KVDBDataTypeBase* value, T x) {
  value->setData(reinterpret_cast<const char*>(&x), 0, sizeof x, false);
}

// Null state first: a value object reads null or holds the new value.
template <void (*Set)(KVDBDataTypeBase*, const ColumnValue&)>
void fillValueObject(KVDBDataTypeBase* value, const ColumnValue& v) {
  if (v.isNull()) {
    value->setInternalNull(true);
    return;
  }
  Set(value, v);
  // An object reused after a NULL row would otherwise still be marked null.
  value->setInternalNull(false);
}

// A scalar field has no mark for NULL: a column that was NULL was stored as 0 and comes out of
// here as a non-null 0.
template <typename T>
void setScalarFromField(KVDBDataTypeBase* value, const char* field, uint32_t, int64_t) {
  setScalar(value, load<T>(field));
  value->setInternalNull(false);
}

// i: int32_t.
int64_t fillInt(char* field, uint32_t, const ColumnValue& v) {
  store(field, static_cast<int32_t>(v.asInt()));
  return sizeof(int32_t);
}
int bindInt(sqlite3_stmt* st, int index, const char* field, uint32_t) {
  return sqlite3_bind_int64(st, index, load<int32_t>(field));
}
void setInt(KVDBDataTypeBase* value, const ColumnValue& v) { setScalar(value, static_cast<int32_t>(v.asInt())); }

// b, x: int64_t.
int64_t fillInt64(char* field, uint32_t, const ColumnValue& v) {
  store(field, v.asInt());
  return sizeof(int64_t);
}
int bindInt64(sqlite3_stmt* st, int index, const char* field, uint32_t) {
  return sqlite3_bind_int64(st, index, load<int64_t>(field));
}
void setInt64(KVDBDataTypeBase* value, const ColumnValue& v) { setScalar(value, v.asInt()); }

// f: float.
int64_t fillFloat(char* field, uint32_t, const ColumnValue& v) {
  store(field, static_cast<float>(v.asReal()));
  return sizeof(float);
}
int bindFloat(sqlite3_stmt* st, int index, const char* field, uint32_t) {
  return sqlite3_bind_double(st, index, static_cast<double>(load<float>(field)));
}
void setFloat(KVDBDataTypeBase* value, const ColumnValue& v) { setScalar(value, static_cast<float>(v.asReal())); }

// t: DB_DATETIME.
int64_t fillDateTime(char* field, uint32_t, const ColumnValue& v) {
  parseDateTime(*reinterpret_cast<DB_DATETIME*>(field), v);
  return sizeof(DB_DATETIME);
}
int bindDateTime(sqlite3_stmt* st, int index, const char* field, uint32_t) {
  std::string text = dateTimeText(*reinterpret_cast<const DB_DATETIME*>(field));
  if (text.empty()) return sqlite3_bind_null(st, index);
  // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the local string is gone
  // when this returns.
  return sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
void copyDateTime(char* to, const char* from, uint32_t) {
  *reinterpret_cast<DB_DATETIME*>(to) = *reinterpret_cast<const DB_DATETIME*>(from);
}
// Copies only the numbers, field by field, since the timestamp structure is a different type from
// the row's DB_DATETIME.
void setTimestamp(KVDBDataTypeBase* value, const DB_DATETIME& dt) {
  KVTIMESTAMP_STRUCT ts;
  ts.year = dt.year;
  ts.month = dt.month;
  ts.day = dt.day;
  ts.hour = dt.hour;
  ts.minute = dt.minute;
  ts.second = dt.second;
  ts.fraction = dt.fraction;
  setScalar(value, ts);
}
void setDateTime(KVDBDataTypeBase* value, const ColumnValue& v) {
  DB_DATETIME dt;
  parseDateTime(dt, v);
  setTimestamp(value, dt);
}
void setDateTimeFromField(KVDBDataTypeBase* value, const char* field, uint32_t, int64_t) {
  setTimestamp(value, *reinterpret_cast<const DB_DATETIME*>(field));
  value->setInternalNull(false);
}

// s, u: char[width] when width > 0, else a char* heap text.
int64_t fillText(char* field, uint32_t width, const ColumnValue& v) {
  char number[64];
  const char* text = v.text;
  size_t size = v.size;
  // A number is rendered into the local buffer because the string holding it ends with this block
  // while the text is still used below. Integers and %.17g reals are far shorter than 64 bytes.
  if (v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT) {
    std::string rendered = v.asText();
    size = rendered.size() < sizeof number ? rendered.size() : sizeof number - 1;
    std::memcpy(number, rendered.data(), size);
    number[size] = '\0';
    text = number;
  } else if (v.isNull()) {
    text = "";
    size = 0;
  }
  if (width > 0) {
    copyFixed(field, width, text, size);
  } else {
    char*& heap = *reinterpret_cast<char**>(field);
    // The text there is the binding's own allocation, at least as long as
    // the text and its NUL: a new text that fits is written over it.
    if (v.isNull() || heap == nullptr || std::strlen(heap) < size) {
      delete[] heap;
      heap = nullptr;
      if (!v.isNull()) heap = new char[size + 1];
    }
    if (heap != nullptr) {
      std::memcpy(heap, text, size);
      heap[size] = '\0';
    }
  }
  // This is the full length before any cut, which textWholeInField relies on: "abcd" in a field of
  // width 4 returns 4 although only 3 bytes were stored.
  return static_cast<int64_t>(size);
}
int bindText(sqlite3_stmt* st, int index, const char* field, uint32_t width) {
  // SQLITE_STATIC makes SQLite read the row's own memory, so the field must stay unchanged until
  // the statement has run or is bound again. strnlen stops at WIDTH if the field has no NUL.
  if (width > 0) return sqlite3_bind_text(st, index, field, static_cast<int>(strnlen(field, width)), SQLITE_STATIC);
  const char* heap = load<const char*>(field);
  // A null pointer is bound as NULL, while an empty heap text stays an empty text.
  if (heap == nullptr) return sqlite3_bind_null(st, index);
  return sqlite3_bind_text(st, index, heap, -1, SQLITE_STATIC);
}
// A fixed text is copied byte for byte; a heap text is duplicated so that each row owns its own.
// TO must therefore hold null or an allocation from new[], not uninitialised bytes.
void copyText(char* to, const char* from, uint32_t width) {
  if (width > 0) {
    std::memcpy(to, from, width);
    return;
  }
  const char* text = load<const char*>(from);
  char* copy = nullptr;
  if (text != nullptr) {
    const size_t length = std::strlen(text);
    copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
  }
  char*& own = *reinterpret_cast<char**>(to);
  // The old text is freed only after the copy exists, so copying a field onto itself works and a
  // failed allocation leaves the target as it was.
  delete[] own;
  own = copy;
}
void releaseText(char* field, uint32_t width) {
  if (width > 0) return;
  char*& text = *reinterpret_cast<char**>(field);
  delete[] text;
  // With the pointer nulled, a second release does nothing and a later fill allocates afresh.
  text = nullptr;
}
void setText(KVDBDataTypeBase* value, const ColumnValue& v) {
  // A text is handed over directly with its full size, avoiding a temporary string; numbers have
  // to be rendered first.
  if (v.type == SQLITE_TEXT) {
    value->setData(v.text, 0, static_cast<int>(v.size), false);
    return;
  }
  std::string text = v.asText();
  value->setData(text.data(), 0, static_cast<int>(text.size()), false);
}

// LENGTH is what fillText returned. For a fixed field it is used unchecked, so it must be below
// WIDTH, as textWholeInField tests; for a heap text it only bounds the search for the NUL.
void setTextFromField(KVDBDataTypeBase* value, const char* field, uint32_t width, int64_t length) {
  const char* text = width > 0 ? field : load<const char*>(field);
  size_t size = static_cast<size_t>(length);
  if (width == 0) size = text ? strnlen(text, size) : 0;
  value->setData(text ? text : "", 0, static_cast<int>(size), false);
  value->setInternalNull(false);
}
// A fixed field holds at most WIDTH-1 bytes; a heap text is read up to its
// first NUL.
bool textWholeInField(uint32_t width, int64_t length, const ColumnValue& v) {
  if (width > 0) return length < static_cast<int64_t>(width);
  // Only a text from the column can contain a NUL byte; rendered numbers cannot. When one is
  // found, reading the field back would give just the part before it.
  return v.type != SQLITE_TEXT || std::memchr(v.text, '\0', v.size) == nullptr;
}

template <typename V>
KVDBDataTypeBase* newValue() {
  return new V;
}

// Entries are filled by position and must follow the member order of ColumnCodec. The letters b
// and x share their functions, as do s and u, and the last entry is set only for texts, the one
// kind that can outgrow its field.
const ColumnCodec kCodecs[] = {
    {'i', "INTEGER", 4, fillInt, bindInt, copyScalar<int32_t>, releaseNothing, newValue<KVDBInt>,
     fillValueObject<setInt>, setScalarFromField<int32_t>, nullptr},
    {'b', "INTEGER", 8, fillInt64, bindInt64, copyScalar<int64_t>, releaseNothing, newValue<KVDBInt64>,
     fillValueObject<setInt64>, setScalarFromField<int64_t>, nullptr},
    {'x', "INTEGER", 8, fillInt64, bindInt64, copyScalar<int64_t>, releaseNothing, newValue<KVDBInt64>,
     fillValueObject<setInt64>, setScalarFromField<int64_t>, nullptr},
    {'f', "REAL", 0, fillFloat, bindFloat, copyScalar<float>, releaseNothing, newValue<KVDBFloat>,
     fillValueObject<setFloat>, setScalarFromField<float>, nullptr},
    {'t', "TEXT", 0, fillDateTime, bindDateTime, copyDateTime, releaseNothing, newValue<KVDB_datetime>,
     fillValueObject<setDateTime>, setDateTimeFromField, nullptr},
    {'s', "TEXT", 0, fillText, bindText, copyText, releaseText, newValue<KVDB_string>, fillValueObject<setText>,
     setTextFromField, textWholeInField},
    {'u', "TEXT", 0, fillText, bindText, copyText, releaseText, newValue<KVDB_string>, fillValueObject<setText>,
     setTextFromField, textWholeInField},
};

}  // namespace

const ColumnCodec* codecFor(char letter) {
  // By letter, from a table made once: a binding asks for each of its
  // columns whenever one is made.
  static const auto byLetter = [] {
    std::array<const ColumnCodec*, 256> table{};
    // The cast matters where char is signed: a letter above 127 would give a negative index.
    for (const ColumnCodec& codec : kCodecs) table[static_cast<unsigned char>(codec.letter)] = &codec;
    return table;
  }();
  // A letter without a codec gives a null pointer, since the table starts out zeroed.
  return byLetter[static_cast<unsigned char>(letter)];
}

SqlValue inputValue(const KVDBDataTypeBase& value) {
  if (value.isNull()) return nullptr;
  // Each cast relies on getDataType naming the object's real class. Types without a case of their
  // own, such as date-times, are passed as the text that setString prepares.
  switch (value.getDataType()) {
    case kKVDBInt: return static_cast<int64_t>(static_cast<const KVDBInt&>(value).value());
    case kKVDBFloat: return static_cast<double>(static_cast<const KVDBFloat&>(value).value());
    case kKVDBInt64: return static_cast<int64_t>(static_cast<const KVDBInt64&>(value).value());
    case kKVDBText: return static_cast<const KVDB_string&>(value).value();
    default:
      value.setString();
      return value.getStr();
  }
}

int bindValue(sqlite3_stmt* st, int index, const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return sqlite3_bind_null(st, index);
  if (auto* i = std::get_if<int64_t>(&v)) return sqlite3_bind_int64(st, index, *i);
  if (auto* d = std::get_if<double>(&v)) return sqlite3_bind_double(st, index, *d);
  const std::string& s = std::get<std::string>(v);
  // The explicit size binds NUL bytes inside the text too, and SQLITE_TRANSIENT lets the caller
  // drop V right after the call.
  return sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace mm::db
