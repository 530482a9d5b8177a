// DBtable: statements of table bindings, bodies of procedures and queries,
// and filling the row struct from result rows.
#include "platform/db/DBtable.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Db/KVDBDataType.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/DBtran.h"
#include "platform/db/Engine.h"
#include "platform/db/SqlTemplate.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"

using namespace mm::db;

int DBtable::b_newDBBase = 1;
FXCriticalSection DBtable::DBCriticalSection;

namespace {

bool isIdentifier(const char* s) {
  if (s == nullptr || *s == '\0') return false;
  for (const char* p = s; *p; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  }
  return !std::isdigit(static_cast<unsigned char>(*s));
}

// A column list or order-by text written by the program: names, blanks,
// commas, dots and the words ASC/DESC only.
bool isNameList(const std::string& s) {
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ',' && c != ' ' && c != '.' && c != '*') {
      return false;
    }
  }
  return true;
}

// At most N-1 bytes of TEXT and a NUL, not cutting a UTF-8 sequence.
void copyFixed(char* field, uint32_t width, const std::string& text) {
  if (width == 0) return;
  size_t n = mm::log::utf8CutLength(text.data(), text.size(), width - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

void fillDateTime(DB_DATETIME& dt, const SqlValue& v) {
  dt.clear();
  if (isNull(v)) return;
  std::string text = asText(v);
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  int got = std::sscanf(text.c_str(), "%4u-%2u-%2u%*[ T]%2u:%2u:%2u.%3u", &year, &month, &day, &hour, &minute,
                        &second, &millis);
  if (got >= 3) {
    dt.year = static_cast<int16_t>(year);
    dt.month = static_cast<uint16_t>(month);
    dt.day = static_cast<uint16_t>(day);
    dt.hour = static_cast<uint16_t>(hour);
    dt.minute = static_cast<uint16_t>(minute);
    dt.second = static_cast<uint16_t>(second);
    dt.fraction = millis * 1000000u;
  }
  copyFixed(dt.text, sizeof dt.text, text);
}

SqlValue dateTimeValue(const DB_DATETIME& dt) {
  if (dt.year == 0 && dt.month == 0 && dt.day == 0 && dt.text[0] == '\0') return nullptr;
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u", dt.year, dt.month, dt.day, dt.hour,
                        dt.minute, dt.second);
  // Milliseconds, as fillDateTime reads them back; whole seconds keep the short form.
  unsigned millis = dt.fraction / 1000000u;
  if (millis > 0 && n > 0 && static_cast<size_t>(n) < sizeof buffer) {
    std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ".%03u", millis % 1000u);
  }
  return std::string(buffer);
}

}  // namespace

DBtable::DBtable(const char* name, int, DBtran* tran) : m_name(name ? name : ""), m_tran(tran) {}

DBtable::~DBtable() {
  ClearBoundInputs();
  if (m_tran) {
    DBCriticalSection.Lock();
    m_tran->removeObject(this);
    DBCriticalSection.Unlock();
  }
}

void DBtable::bindColumns(void* row, const ColumnBinding* columns, size_t count) {
  m_row = row;
  m_columns = columns;
  m_columnCount = count;
}

void DBtable::clearResult() {
  m_rows.clear();
  m_next = 0;
  m_cursorOpen = false;
}

void DBtable::setOrderBy(const char* orderBy) { m_orderBy = orderBy ? orderBy : ""; }

void DBtable::resetClauses() {
  m_orderBy.clear();
  m_whereSql.clear();
  m_whereTsql.clear();
  m_whereParams.clear();
  m_whereCode = kOk;
  m_isolation = 0;
  m_top = 0;
}

int DBtable::setWhereArgs(const char* fmt, const FmtArg* args, size_t count) {
  Fragment f = translateFragment(fmt, args, count, FragmentUse::Clause, 1, "DBtable::setWhere");
  m_whereCode = f.code;
  m_whereSql = f.sql;
  m_whereTsql = f.tsql;
  m_whereParams = std::move(f.params);
  m_rerun = true;
  if (f.code != kOk) {
    m_lastCode = f.code;
    m_lastError = m_name + ": " + detail::describe(f.code, f.error);
  }
  return f.code;
}

int DBtable::sprintfArgs(const char* fmt, const FmtArg* args, size_t count) {
  Fragment f = translateFragment(fmt, args, count, FragmentUse::Batch, 1, "DBtable::CallDBsprintfWrapper");
  m_formatted = f.tsql;
  m_captured = std::move(f.inputs);
  m_inputsCode = f.code;
  m_rerun = true;
  if (f.code != kOk) {
    m_lastCode = f.code;
    m_lastError = m_name + ": " + detail::describe(f.code, f.error);
  }
  return f.code;
}

void DBtable::setExtIndicatorArray(void* indicators) {
  if (b_newDBBase) m_conn.setExtIndicatorArray(indicators);
}

int DBtable::getState() const { return (m_tran && (m_tran->getState() & 4)) ? 4 : 0; }

void DBtable::ClearBoundInputs() {
  for (KVDBDataTypeBase* value : m_inputs) delete value;
  m_inputs.clear();
  m_rerun = true;
}

void DBtable::BindInput(KVDBDataTypeBase* value) {
  if (value) m_inputs.push_back(value);
  m_rerun = true;
}

int DBtable::fail(int code, const std::string& text) {
  m_lastCode = code;
  m_lastError = m_name + ": " + detail::describe(code, text);
  mm::log::write(mm::log::Level::Error, "DBtable", m_lastError);
  return code;
}

const char* DBtable::getErrorStr(int code) {
  m_codeText = (code == m_lastCode && !m_lastError.empty()) ? m_lastError : std::string(resultText(code));
  return m_codeText.c_str();
}

std::vector<SqlValue> DBtable::bodyInputs() const {
  if (m_objectKind != 2 || !b_newDBBase) return m_captured;
  std::vector<SqlValue> inputs;
  for (const KVDBDataTypeBase* value : m_inputs) {
    if (value->isNull()) {
      inputs.emplace_back(nullptr);
      continue;
    }
    switch (value->getDataType()) {
      case 1: inputs.emplace_back(static_cast<int64_t>(static_cast<const KVDBInt*>(value)->value())); break;
      case 2: inputs.emplace_back(static_cast<double>(static_cast<const KVDBFloat*>(value)->value())); break;
      case 4: inputs.emplace_back(static_cast<int64_t>(static_cast<const KVDBInt64*>(value)->value())); break;
      case 6: inputs.emplace_back(static_cast<const KVDB_string*>(value)->value()); break;
      default:
        value->setString();
        inputs.emplace_back(value->getStr());
        break;
    }
  }
  return inputs;
}

int DBtable::runTableSelect(size_t maxRows) {
  if (!isIdentifier(m_name.c_str())) return fail(kErrRefused, "not a table name");
  std::string columns = m_columnList && *m_columnList ? m_columnList : "*";
  if (!isNameList(columns) || !isNameList(m_orderBy)) return fail(kErrRefused, "column list or order-by is not a name list");
  std::string sql = "SELECT " + columns + " FROM " + m_name;
  if (!m_whereSql.empty()) sql += " WHERE " + m_whereSql;
  if (!m_orderBy.empty()) sql += " ORDER BY " + m_orderBy;
  size_t limit = m_top > 0 ? static_cast<size_t>(m_top) : 0;
  if (maxRows && (limit == 0 || maxRows < limit)) limit = maxRows;
  if (limit) sql += " LIMIT " + std::to_string(limit);
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, error);
  SqlResult r;
  detail::runStatement(db, sql, {}, m_whereParams, 0, true, r);
  if (!r.ok()) return fail(r.code, r.error);
  m_rows = std::move(r.rows);
  return kOk;
}

int DBtable::run(size_t maxRows) {
  clearResult();
  m_rerun = false;
  if (m_objectKind == 1) {
    if (m_whereCode != kOk) return fail(m_whereCode, "the where clause was refused");
    return runTableSelect(maxRows);
  }
  if (m_inputsCode != kOk) return fail(m_inputsCode, "the inputs were refused");
  std::string error;
  int code = runBody(m_name, bodyInputs(), maxRows, m_rows, error);
  if (code != kOk) return fail(code, error);
  return kOk;
}

int DBtable::fillRow(const SqlRow& row) {
  if (m_row == nullptr || m_columns == nullptr) return kOk;
  if (row.size() != m_columnCount) {
    return fail(kErrStatement, "the result has " + std::to_string(row.size()) + " columns, the binding " +
                                   std::to_string(m_columnCount));
  }
  int64_t* indicators = b_newDBBase ? m_conn.indicators() : nullptr;
  char* base = static_cast<char*>(m_row);
  for (size_t c = 0; c < m_columnCount; ++c) {
    const ColumnBinding& col = m_columns[c];
    const SqlValue& v = row[c];
    char* field = base + col.offset;
    int64_t length = 0;
    switch (col.letter) {
      case 'i': {
        int32_t x = static_cast<int32_t>(asInt(v));
        std::memcpy(field, &x, sizeof x);
        length = sizeof x;
        break;
      }
      case 'b':
      case 'x': {
        int64_t x = asInt(v);
        std::memcpy(field, &x, sizeof x);
        length = sizeof x;
        break;
      }
      case 'f': {
        float x = static_cast<float>(asReal(v));
        std::memcpy(field, &x, sizeof x);
        length = sizeof x;
        break;
      }
      case 't':
        fillDateTime(*reinterpret_cast<DB_DATETIME*>(field), v);
        length = sizeof(DB_DATETIME);
        break;
      case 's':
      case 'u': {
        std::string text = asText(v);
        length = static_cast<int64_t>(text.size());
        if (col.width > 0) {
          copyFixed(field, col.width, text);
        } else {
          char*& heap = *reinterpret_cast<char**>(field);
          delete[] heap;
          heap = nullptr;
          if (!isNull(v)) {
            heap = new char[text.size() + 1];
            std::memcpy(heap, text.c_str(), text.size() + 1);
          }
        }
        break;
      }
      default:
        return fail(kErrMisuse, std::string("unknown schema letter ") + col.letter);
    }
    if (indicators) indicators[c] = isNull(v) ? -1 : length;
  }
  if (b_newDBBase && !m_rowValues.empty()) fillRowValues(row);
  return kOk;
}

void DBtable::fillRowValues(const SqlRow& row) {
  size_t n = m_rowValues.size() < row.size() ? m_rowValues.size() : row.size();
  for (size_t c = 0; c < n; ++c) {
    KVDBDataTypeBase* value = m_rowValues[c];
    if (value == nullptr) continue;
    const SqlValue& v = row[c];
    if (isNull(v)) {
      value->setInternalNull(true);
      continue;
    }
    switch (value->getDataType()) {
      case 1: {
        int32_t x = static_cast<int32_t>(asInt(v));
        value->setData(reinterpret_cast<const char*>(&x), 0, sizeof x, false);
        break;
      }
      case 2: {
        float x = static_cast<float>(asReal(v));
        value->setData(reinterpret_cast<const char*>(&x), 0, sizeof x, false);
        break;
      }
      case 4: {
        int64_t x = asInt(v);
        value->setData(reinterpret_cast<const char*>(&x), 0, sizeof x, false);
        break;
      }
      case 5: {
        DB_DATETIME dt;
        fillDateTime(dt, v);
        KVTIMESTAMP_STRUCT ts;
        ts.year = dt.year;
        ts.month = dt.month;
        ts.day = dt.day;
        ts.hour = dt.hour;
        ts.minute = dt.minute;
        ts.second = dt.second;
        ts.fraction = dt.fraction;
        value->setData(reinterpret_cast<const char*>(&ts), 0, sizeof ts, false);
        break;
      }
      default: {
        std::string text = asText(v);
        value->setData(text.data(), 0, static_cast<int>(text.size()), false);
        break;
      }
    }
    value->setInternalNull(false);
  }
}

int DBtable::readOne() {
  int code = run(1);
  if (code != kOk) return code;
  if (m_rows.empty()) return kNoData;
  code = fillRow(m_rows.front());
  clearResult();
  return code;
}

int DBtable::readNext(int* state) {
  if (state == nullptr) return fail(kErrMisuse, "no state word");
  // The statement runs on the first call of a walk, and again once new
  // inputs or a new where clause were given; the state word counts the rows
  // read since it ran.
  if (*state == 0 || m_rerun) {
    int code = run(0);
    if (code != kOk) return code;
    *state = 0;
  }
  if (m_next >= m_rows.size()) {
    clearResult();
    return kNoData;
  }
  int code = fillRow(m_rows[m_next++]);
  if (code == kOk) ++*state;
  return code;
}

int DBtable::rowInsert(bool) {
  if (m_objectKind != 1 || m_row == nullptr || m_columns == nullptr) return fail(kErrMisuse, "not a bound table");
  if (!isIdentifier(m_name.c_str())) return fail(kErrRefused, "not a table name");
  const char* serial = m_serialColumnName && *m_serialColumnName && m_serialField ? m_serialColumnName : nullptr;
  const ColumnBinding* serialColumn = nullptr;
  std::string names, values;
  detail::NamedParams params;
  const char* base = static_cast<const char*>(m_row);
  for (size_t c = 0; c < m_columnCount; ++c) {
    const ColumnBinding& col = m_columns[c];
    if (!isIdentifier(col.name)) return fail(kErrRefused, "not a column name");
    if (serial && strcasecmp(col.name, serial) == 0) {
      serialColumn = &col;
      continue;
    }
    const char* field = base + col.offset;
    SqlValue v;
    switch (col.letter) {
      case 'i': {
        int32_t x;
        std::memcpy(&x, field, sizeof x);
        v = static_cast<int64_t>(x);
        break;
      }
      case 'b':
      case 'x': {
        int64_t x;
        std::memcpy(&x, field, sizeof x);
        v = x;
        break;
      }
      case 'f': {
        float x;
        std::memcpy(&x, field, sizeof x);
        v = static_cast<double>(x);
        break;
      }
      case 't': v = dateTimeValue(*reinterpret_cast<const DB_DATETIME*>(field)); break;
      default:
        if (col.width > 0) {
          v = std::string(field, strnlen(field, col.width));
        } else {
          const char* heap = *reinterpret_cast<const char* const*>(field);
          v = heap ? SqlValue(std::string(heap)) : SqlValue(nullptr);
        }
        break;
    }
    std::string param = ":c" + std::to_string(c);
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += col.name;
    values += param;
    params.emplace_back(param, std::move(v));
  }
  std::string sql = "INSERT INTO " + m_name + (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + values + ")");
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, error);
  SqlResult r;
  detail::runStatement(db, sql, {}, params, 0, true, r);
  if (r.code != kOk) return fail(r.code == kNoData ? kErrNoRowChanged : r.code, r.error);
  if (serialColumn) {
    if (serialColumn->letter == 'i') {
      int32_t id = static_cast<int32_t>(r.lastInsertId);
      std::memcpy(m_serialField, &id, sizeof id);
    } else {
      int64_t id = r.lastInsertId;
      std::memcpy(m_serialField, &id, sizeof id);
    }
  }
  return kOk;
}

int DBtable::updateArgs(const char* setList, const FmtArg* args, size_t count) {
  if (m_objectKind != 1) return fail(kErrMisuse, "not a table");
  if (!isIdentifier(m_name.c_str())) return fail(kErrRefused, "not a table name");
  if (m_whereCode != kOk) return fail(m_whereCode, "the where clause was refused");
  Fragment set = translateFragment(setList, args, count, FragmentUse::Clause, static_cast<int>(m_whereParams.size()) + 1,
                                   "DBtable::rowUpdate");
  if (set.code != kOk) return fail(set.code, set.error);
  std::string sql = "UPDATE " + m_name + " SET " + set.sql;
  if (!m_whereSql.empty()) sql += " WHERE " + m_whereSql;
  detail::NamedParams params = set.params;
  params.insert(params.end(), m_whereParams.begin(), m_whereParams.end());
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, error);
  SqlResult r;
  detail::runStatement(db, sql, {}, params, 0, true, r);
  if (r.code == kNoData) return fail(kErrNoRowChanged, "UPDATE " + m_name + " SET " + set.tsql + " WHERE " + m_whereTsql);
  if (r.code != kOk) return fail(r.code, r.error);
  return kOk;
}

int DBtable::getRowsInTable(int* count, bool) {
  if (count == nullptr) return fail(kErrMisuse, "no count");
  if (m_objectKind != 1) {
    int code = run(0);
    if (code != kOk) return code;
    *count = static_cast<int>(m_rows.size());
    clearResult();
    return kOk;
  }
  if (!isIdentifier(m_name.c_str())) return fail(kErrRefused, "not a table name");
  if (m_whereCode != kOk) return fail(m_whereCode, "the where clause was refused");
  std::string sql = "SELECT COUNT(*) FROM " + m_name;
  if (!m_whereSql.empty()) sql += " WHERE " + m_whereSql;
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, error);
  SqlResult r;
  detail::runStatement(db, sql, {}, m_whereParams, 0, true, r);
  if (r.code != kOk) return fail(r.code == kNoData ? kErrStatement : r.code, r.error);
  *count = static_cast<int>(asInt(r.rows[0][0]));
  return kOk;
}

int DBtable::openCursor() {
  int code = run(0);
  if (code != kOk) return code;
  m_cursorOpen = true;
  return kOk;
}

int DBtable::getXMLResult(std::string& xml) {
  if (!m_cursorOpen) return fail(kErrMisuse, "no open result");
  xml.clear();
  for (const SqlRow& row : m_rows) {
    if (!row.empty()) xml += asText(row[0]);
  }
  return kOk;
}

int DBtable::closeCursor() {
  clearResult();
  return kOk;
}

int getOneRow(DBtable* object, bool, int, int) {
  if (object == nullptr) {
    mm::log::write(mm::log::Level::Error, "getOneRow", "no object");
    return kErrMisuse;
  }
  return object->readOne();
}

int getNextRow(DBtable* object, int* state, int, int) {
  if (object == nullptr) {
    mm::log::write(mm::log::Level::Error, "getNextRow", "no object");
    return kErrMisuse;
  }
  return object->readNext(state);
}
