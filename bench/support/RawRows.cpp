// Plain SQLite reads and writes of a family's row struct.
#include "support/RawRows.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Db/KVTimestamp.h"

namespace mm::bench {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// Copies the bytes instead of assigning through a cast pointer, so a field at any byte offset of
// the row struct is written without alignment or aliasing trouble; load() is its mirror.
template <typename T>
void store(char* field, T value) {
  std::memcpy(field, &value, sizeof value);
}

template <typename T>
T load(const char* field) {
  T value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

// Parses a date text into DT's parts. A null text leaves DT as clear() made it.
void readDateTime(DB_DATETIME& dt, const char* text) {
  dt.clear();
  if (text == nullptr) return;
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // Three converted parts are enough, so a bare date such as "2024-03-05" is accepted and its time
  // parts stay 0.
  if (std::sscanf(text, "%4u-%2u-%2u %2u:%2u:%2u.%3u", &year, &month, &day, &hour, &minute, &second, &millis) >= 3) {
    dt.year = static_cast<int16_t>(year);
    dt.month = static_cast<uint16_t>(month);
    dt.day = static_cast<uint16_t>(day);
    dt.hour = static_cast<uint16_t>(hour);
    dt.minute = static_cast<uint16_t>(minute);
    dt.second = static_cast<uint16_t>(second);
    // Thousandths are scaled by a million: ".250" reads as 250 and is stored as 250000000.
    dt.fraction = millis * 1000000u;
  }
  // The text is kept even when it did not parse as a date, cut to the size of the field.
  std::snprintf(dt.text, sizeof dt.text, "%s", text);
}

}  // namespace

RawConnection::RawConnection(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // A failed open normally still yields a handle, which carries the message and is closed by the
    // destructor; it is null only when SQLite could not allocate it.
    error_ = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return;
  }
  // A statement that meets a lock retries for up to 5000 ms before it gives up with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

RawConnection::~RawConnection() { sqlite3_close_v2(db_); }

bool RawConnection::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error_ = message ? message : sqlite3_errmsg(db_);
  // SQLite allocated the message, so it must be freed with sqlite3_free, which accepts null.
  sqlite3_free(message);
  return false;
}

sqlite3_stmt* RawConnection::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_) + std::string(" [") + sql + "]";
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

std::string selectSql(const mm::db::TableFamilyDesc& family) {
  const mm::db::FamilyTexts& texts = family.texts();
  std::string sql = "SELECT " + texts.columnList + " FROM " + family.objectName;
  if (!texts.orderBy.empty()) sql += " ORDER BY " + texts.orderBy;
  return sql;
}

std::string insertSql(const mm::db::TableFamilyDesc& family) {
  const int identity = mm::db::identityColumnIndex(family);
  std::string names, values;
  int n = 0;
  for (int c = 0; c < family.columnCount; ++c) {
    if (c == identity) continue;
    // N counts only the columns written, so the placeholders have no gap: with columns id, a, b
    // and id the identity, the result is "(a, b) VALUES (?1, ?2)". bindRow() skips the same column
    // and must stay in step.
    if (n++) {
      names += ", ";
      values += ", ";
    }
    names += family.columns[c].name;
    values += '?';
    values += std::to_string(n);
  }
  std::string sql = "INSERT INTO ";
  sql.append(family.objectName).append(" (").append(names).append(") VALUES (").append(values).append(")");
  return sql;
}

// Result column C goes to family column C, so the statement must select the columns in the
// family's order, as selectSql() is meant to.
void fillRow(sqlite3_stmt* st, const mm::db::TableFamilyDesc& family, void* row) {
  char* base = static_cast<char*>(row);
  for (int c = 0; c < family.columnCount; ++c) {
    const mm::db::ColumnBinding& col = family.columns[c];
    char* field = base + col.offset;
    switch (col.letter) {
      case 'i': store(field, static_cast<int32_t>(sqlite3_column_int(st, c))); break;
      case 'b':
      case 'x': store(field, static_cast<int64_t>(sqlite3_column_int64(st, c))); break;
      case 'f': store(field, static_cast<float>(sqlite3_column_double(st, c))); break;
      case 't':
        readDateTime(*reinterpret_cast<DB_DATETIME*>(field),
                     reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        break;
      default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        // Asked after sqlite3_column_text, so that the length is that of the UTF-8 text just
        // returned.
        const size_t length = static_cast<size_t>(sqlite3_column_bytes(st, c));
        if (col.width > 0) {
          // One byte is kept for the terminator: with width 8, a text of 10 bytes is cut to 7 and
          // field[7] is the NUL. An SQL NULL has length 0 and gives an empty text.
          const size_t n = length < col.width - 1 ? length : col.width - 1;
          if (n) std::memcpy(field, text, n);
          field[n] = '\0';
        } else {
          char*& heap = *reinterpret_cast<char**>(field);
          // The old pointer is freed first, so a row must come in with each heap field null or
          // allocated with new[].
          delete[] heap;
          heap = nullptr;
          if (text) {
            heap = new char[length + 1];
            // The extra byte is the terminator that SQLite puts after the text.
            std::memcpy(heap, text, length + 1);
          }
        }
        break;
      }
    }
  }
}

void bindRow(sqlite3_stmt* st, const mm::db::TableFamilyDesc& family, const void* row) {
  const char* base = static_cast<const char*>(row);
  const int identity = mm::db::identityColumnIndex(family);
  int n = 0;
  for (int c = 0; c < family.columnCount; ++c) {
    if (c == identity) continue;
    const mm::db::ColumnBinding& col = family.columns[c];
    const char* field = base + col.offset;
    ++n;
    switch (col.letter) {
      case 'i': sqlite3_bind_int(st, n, load<int32_t>(field)); break;
      case 'b':
      case 'x': sqlite3_bind_int64(st, n, load<int64_t>(field)); break;
      case 'f': sqlite3_bind_double(st, n, load<float>(field)); break;
      case 't': {
        const DB_DATETIME& dt = *reinterpret_cast<const DB_DATETIME*>(field);
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", dt.year, dt.month, dt.day, dt.hour,
                      dt.minute, dt.second);
        // TEXT is local to this case, so SQLite has to take its own copy before the buffer goes
        // out of scope.
        sqlite3_bind_text(st, n, text, -1, SQLITE_TRANSIENT);
        break;
      }
      default:
        if (col.width > 0) {
          // The length is bounded by the width, so a field filled to its end without a NUL is not
          // read past. SQLITE_STATIC makes no copy: ROW must stay alive and unchanged until the
          // statement has run or is bound again.
          sqlite3_bind_text(st, n, field, static_cast<int>(strnlen(field, col.width)), SQLITE_STATIC);
        } else if (const char* heap = load<const char*>(field)) {
          sqlite3_bind_text(st, n, heap, -1, SQLITE_STATIC);
        } else {
          sqlite3_bind_null(st, n);
        }
        break;
    }
  }
}

}  // namespace mm::bench
