// DBtable: statements of table bindings, bodies of procedures and queries,
// and filling the row struct from the rows of a cursor.
#include "platform/db/DBtable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "Db/KVDBDataType.h"
#include "Db/KVDBRowBase.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/ColumnCodec.h"
#include "platform/db/Cursor.h"
#include "platform/db/DBtran.h"
#include "platform/db/Engine.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/StatementCache.h"
#include "platform/log/LogSink.h"

using namespace mm::db;

int DBtable::b_newDBBase = 1;
FXCriticalSection DBtable::DBCriticalSection;

namespace {

// A byte of a name: an ASCII letter, digit or '_'.  Inline: the checks
// below run over every SELECT's table name and order-by.
bool isNameByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isIdentifier(const char* s) {
  if (s == nullptr || *s == '\0') return false;
  for (const char* p = s; *p; ++p) {
    if (!isNameByte(*p)) return false;
  }
  return !(*s >= '0' && *s <= '9');
}

// The bytes of a column list: ASCII letters, digits and '_', then ',', ' ',
// '.' and '*' (a table of them: the list of a wide table is kilobytes long
// and checked for every object that reads).
struct NameListBytes {
  bool in[256] = {};
  constexpr NameListBytes() {
    for (int c = '0'; c <= '9'; ++c) in[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) in[c] = in[c - 'A' + 'a'] = true;
    for (char c : {'_', ',', ' ', '.', '*'}) in[static_cast<unsigned char>(c)] = true;
  }
};
constexpr NameListBytes kNameListBytes;

// A column list or order-by text written by the program: names, blanks,
// commas, dots and the words ASC/DESC only.
bool isNameList(std::string_view s) {
  for (char c : s) {
    if (!kNameListBytes.in[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// An order-by: names, or expressions over the row's own columns (a CASE of
// bit tests, say): names, numbers, "(", ")", "&", "=" and the separators;
// never a sub-select, so it reads nothing but the row being ordered.
bool isOrderBy(const std::string& s) {
  size_t length = 0;  // of the word before I
  for (size_t i = 0; i <= s.size(); ++i) {
    const char c = i < s.size() ? s[i] : ' ';
    if (isNameByte(c)) {
      ++length;
      continue;
    }
    const std::string_view word(s.data() + i - length, length);
    if (detail::isWordIgnoringCase(word, "SELECT") || detail::isWordIgnoringCase(word, "FROM")) return false;
    length = 0;
    if (c != ',' && c != ' ' && c != '.' && c != '(' && c != ')' && c != '&' && c != '=') return false;
  }
  return true;
}

// The INSERT of a table's columns (the identity column left to the
// database), built once per column table and name on each thread: "?k" is
// column k's field.  Empty when a name is not an identifier.
struct InsertShape {
  std::string sql;
  std::vector<size_t> columns;  // the columns bound, in parameter order
  const ColumnBinding* serial = nullptr;
};

const InsertShape& insertShape(const std::string& table, const ColumnBinding* columns, size_t count,
                               const char* serial) {
  thread_local std::map<std::pair<const ColumnBinding*, std::string>, InsertShape> shapes;
  auto key = std::make_pair(columns, table + '|' + (serial ? serial : ""));
  auto found = shapes.find(key);
  if (found != shapes.end()) return found->second;
  InsertShape shape;
  std::string names, values;
  bool valid = isIdentifier(table.c_str());
  for (size_t c = 0; c < count; ++c) {
    const ColumnBinding& col = columns[c];
    valid = valid && isIdentifier(col.name);
    if (serial && strcasecmp(col.name, serial) == 0) {
      shape.serial = &col;
      continue;
    }
    if (!shape.columns.empty()) {
      names += ", ";
      values += ", ";
    }
    shape.columns.push_back(c);
    names += col.name;
    values += '?';
    values += std::to_string(shape.columns.size());
  }
  if (valid) {
    shape.sql = "INSERT INTO " + table + (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + values + ")");
  }
  return shapes.emplace(std::move(key), std::move(shape)).first->second;
}

// The statement texts of one kind a thread built last, each kept with what
// it was built from (KEY) and where its statement was last leased, so that
// binding objects of the same shape build a text once per thread.  A new
// text replaces the oldest and starts a new hint: a hint's text stays fixed.
template <typename Key, size_t N>
struct KeptTexts {
  struct Entry {
    Key key;
    std::string sql;  // empty: no text kept here yet
    detail::StatementHint hint{nullptr, 0, nullptr, true};
  };
  Entry entries[N];
  size_t replaced = 0;  // the entry the next new text goes to

  // The kept entry whose key SAME accepts, or null.
  template <typename Same>
  Entry* find(Same same) {
    for (Entry& e : entries)
      if (!e.sql.empty() && same(e.key)) return &e;
    return nullptr;
  }
  Entry& keep(Key key, std::string sql) {
    Entry& e = entries[replaced];
    replaced = (replaced + 1) % N;
    e.key = std::move(key);
    e.sql = std::move(sql);
    e.hint = detail::StatementHint{nullptr, 0, nullptr, true};
    return e;
  }
};

// What a table's SELECT over a family's own column list is built from.
struct SelectKey {
  const char* columns = nullptr;
  size_t limit = 0;
  std::string name, where, orderBy;
};

// What an UPDATE is built from.
struct UpdateKey {
  std::string name, set, where;
};

// What the binding objects of a thread leave behind for the next ones: their
// where clauses' translations (the next object with the same clause, a keyed
// lookup of the same family in the next request, refills one in place) and
// their indicator storage.  A clause is kept with its values cleared: only
// its text and parameter names outlive its object.
struct Leftovers {
  static constexpr size_t kKept = 8;
  std::vector<Fragment> wheres;
  std::vector<std::vector<int64_t>> lengths;
};

Leftovers& leftovers() {
  thread_local Leftovers kept = [] {
    Leftovers l;
    l.wheres.reserve(Leftovers::kKept);
    l.lengths.reserve(Leftovers::kKept);
    return l;
  }();
  return kept;
}

}  // namespace

DBtable::DBtable(const char* name, int, DBtran* tran)
    : m_name(name ? name : ""), m_tran(tran) {}

DBtable::~DBtable() {
  feedRowDescriptor(nullptr);
  ClearBoundInputs();
  Leftovers& left = leftovers();
  if (m_where.skeleton && m_where.code == kOk && m_where.firstParam == 1 && left.wheres.size() < Leftovers::kKept) {
    for (auto& param : m_where.params) param.second = nullptr;
    m_where.tsql.clear();
    m_where.tsqlBehind = false;
    left.wheres.push_back(std::move(m_where));
  }
  if (m_lengths.capacity() > 0 && left.lengths.size() < Leftovers::kKept) left.lengths.push_back(std::move(m_lengths));
  if (m_tran) {
    DBCriticalSection.Lock();
    m_tran->removeObject(this);
    DBCriticalSection.Unlock();
  }
}

void DBtable::bindColumns(void* row, const ColumnBinding* columns, size_t count, const ColumnPlan* plan) {
  // Binding the same row again keeps what the last fetch left for the values.
  if (row == m_row && columns == m_columns && count == m_columnCount) return;
  // Another row struct of the same columns (a list read that fills each row
  // in its place): the codecs stand, the values keep the row they hold, and
  // the next fetch writes every column's indicator again.
  if (columns == m_columns && count == m_columnCount && columns != nullptr) {
    m_row = row;
    m_valuesBehind = false;
    return;
  }
  m_row = row;
  m_columns = columns;
  m_columnCount = count;
  if (plan == nullptr) {
    m_ownPlan = std::make_unique<ColumnPlan>(columns, count);
    plan = m_ownPlan.get();
  } else {
    m_ownPlan.reset();
  }
  m_plan = plan;
  if (m_lengths.capacity() < count) {
    // Storage another object of the thread left, when it is large enough.
    std::vector<std::vector<int64_t>>& kept = leftovers().lengths;
    for (size_t k = kept.size(); k-- > 0;) {
      if (kept[k].capacity() < count) continue;
      m_lengths.swap(kept[k]);
      kept[k].swap(kept.back());
      kept.pop_back();
      break;
    }
  }
  m_lengths.assign(count, -1);
  m_hasWholeText.clear();
  m_wholeTexts.clear();
  m_valuesBehind = false;
}

void DBtable::setRowValues(std::vector<KVDBDataTypeBase*> values) {
  feedRowDescriptor(nullptr);
  m_rowValues = std::move(values);
  m_valuesEveryFetch = !m_rowValues.empty();
}

void DBtable::feedRowDescriptor(KVDBRowBase* descriptor) {
  m_feedMadeDescriptor = false;
  if (m_fedDescriptor) m_fedDescriptor->setValueSource(nullptr);
  forgetDescriptor();
  if (descriptor == nullptr) return;
  m_fedDescriptor = descriptor;
  // Taken from a source it may have had, before it knows this one: not a
  // read by a caller.
  descriptor->setValueSource(nullptr);
  m_rowValues = descriptor->getData();
  descriptor->setValueSource(&m_feed);
}

void DBtable::adoptRowDescriptor(KVDBRowBase* descriptor) {
  if (!m_feedMadeDescriptor) return;
  // Fetches before now were put off for it (see fillRow): keep that.
  const bool behind = m_valuesBehind;
  feedRowDescriptor(descriptor);
  m_valuesBehind = behind;
}

KVDBRowBase* RowDescriptorSlot::get() const {
  if (pending()) {
    made_ = maker_();
    table_.adoptRowDescriptor(made_);
  }
  return made_;
}

void RowDescriptorSlot::reset() {
  delete made_;
  made_ = nullptr;
  maker_ = nullptr;
}

void DBtable::forgetDescriptor() {
  m_fedDescriptor = nullptr;
  m_rowValues.clear();
  m_valuesEveryFetch = false;
  m_valuesBehind = false;
}

void DBtable::valuesRead() {
  if (m_valuesBehind) fillValuesFromRow();
  m_valuesBehind = false;
  m_valuesEveryFetch = true;
}

void DBtable::fillValuesFromRow() {
  const char* base = static_cast<const char*>(m_row);
  const size_t count = std::min(m_rowValues.size(), m_columnCount);
  for (size_t c = 0; c < count; ++c) {
    KVDBDataTypeBase* value = m_rowValues[c];
    const ColumnCodec* codec = m_plan->codecs[c];
    if (value == nullptr || codec == nullptr) continue;
    const int64_t length = m_lengths[c];
    if (length < 0) {
      codec->fillValue(value, ColumnValue());
    } else if (c < m_hasWholeText.size() && m_hasWholeText[c]) {
      ColumnValue whole;
      whole.type = SQLITE_TEXT;
      whole.text = m_wholeTexts[c].c_str();
      whole.size = m_wholeTexts[c].size();
      codec->fillValue(value, whole);
    } else {
      codec->fillValueFromField(value, base + m_columns[c].offset, m_columns[c].width, length);
    }
  }
}

detail::Cursor& DBtable::cursor() {
  if (!m_cursor) m_cursor = std::make_unique<detail::Cursor>();
  return *m_cursor;
}

void DBtable::clearResult() {
  if (m_cursor) m_cursor->close();
  m_xmlParts.clear();
  m_xmlOpen = false;
}

void DBtable::setOrderBy(const char* orderBy) { m_orderBy = orderBy ? orderBy : ""; }

void DBtable::resetClauses() {
  m_orderBy.clear();
  m_where = Fragment();
  m_isolation = 0;
  m_top = 0;
}

int DBtable::setWhereArgs(const char* fmt, const FmtArg* args, size_t count) {
  // A first clause of the same text as one another object left is refilled
  // from that one (compared by text: a format may be built at run time).
  std::vector<Fragment>& kept = leftovers().wheres;
  if (!m_where.skeleton && !kept.empty()) {
    for (size_t k = kept.size(); k-- > 0;) {
      if (!refillsInPlace(kept[k], fmt, 1)) continue;
      m_where = std::move(kept[k]);
      if (k + 1 != kept.size()) kept[k] = std::move(kept.back());
      kept.pop_back();
      break;
    }
  }
  // A clause set again from the same text (a keyed lookup) refills its values.
  retranslateFragment(m_where, fmt, args, count, 1, "DBtable::setWhere");
  m_rerun = true;
  if (m_where.code != kOk) {
    m_lastCode = m_where.code;
    m_lastError = m_name + ": " + detail::describe(m_where.code, m_where.error);
  }
  return m_where.code;
}

int DBtable::sprintfArgs(const char* fmt, const FmtArg* args, size_t count) {
  Fragment f = translateFragment(fmt, args, count, FragmentUse::Batch, 1, "DBtable::CallDBsprintfWrapper");
  m_formatted = mm::db::formattedText(f);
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

int DBtable::fail(int code, const std::string& text, const std::string& statement) {
  m_lastCode = code;
  m_lastError = m_name + ": " + detail::describe(code, text);
  mm::log::write(mm::log::Level::Error, "DBtable",
                 statement.empty() ? m_lastError : m_lastError + " [" + statement + "]");
  return code;
}

const char* DBtable::getErrorStr(int code) {
  m_codeText = (code == m_lastCode && !m_lastError.empty()) ? m_lastError : std::string(resultText(code));
  return m_codeText.c_str();
}

std::vector<SqlValue> DBtable::bodyInputs() const {
  if (m_objectKind != 2 || !b_newDBBase) return m_captured;
  std::vector<SqlValue> inputs;
  inputs.reserve(m_inputs.size());
  for (const KVDBDataTypeBase* value : m_inputs) inputs.push_back(inputValue(*value));
  return inputs;
}

int DBtable::joinTran() {
  if (m_tran == nullptr) return kOk;
  int code = m_tran->useInThreadTransaction();
  if (code != kOk) return fail(code, m_tran->getErrorStr(code));
  return kOk;
}

int DBtable::buildSelect(size_t limit, SelectToRun& toRun) {
  if (m_top > 0 && (limit == 0 || static_cast<size_t>(m_top) < limit)) limit = static_cast<size_t>(m_top);
  // Over a family's own column list (a text that lives as long as the
  // process), the SELECTs a thread ran last are kept by what they were built
  // from: the binding objects of one kind of request each build the same
  // text once per thread.  Only a text that passed the checks below is kept.
  thread_local KeptTexts<SelectKey, 8> kept;
  const bool familyColumns = m_columnList != nullptr && m_columnList == m_namesOnlyColumnList;
  if (familyColumns) {
    if (auto* e = kept.find([&](const SelectKey& k) {
          return k.columns == m_columnList && k.limit == limit && k.name == m_name && k.where == m_where.sql &&
                 k.orderBy == m_orderBy;
        })) {
      toRun = SelectToRun{&e->sql, &e->hint};
      return kOk;
    }
  } else if (!m_selectSql.empty() && m_selectColumns == m_columnList && m_selectLimit == limit &&
             m_selectWhere == m_where.sql && m_selectOrderBy == m_orderBy) {
    // Built again only when what it is built from changed (a keyed lookup
    // repeats one text with new values).
    toRun = SelectToRun{&m_selectSql, &m_selectHint};
    return kOk;
  }
  m_selectSql.clear();
  m_selectHint = detail::StatementHint{nullptr, 0, nullptr, true};
  if (!isIdentifier(m_name.c_str())) return fail(kErrRefused, "not a table name");
  const std::string_view columns = m_columnList && *m_columnList ? std::string_view(m_columnList) : "*";
  const bool namesOnly = familyColumns || isNameList(columns);
  if (!namesOnly || !isOrderBy(m_orderBy)) return fail(kErrRefused, "column list or order-by is not a name list");
  // Built aside and moved in whole: a kept text never holds part of one.
  std::string sql;
  sql.reserve(columns.size() + m_name.size() + m_where.sql.size() + m_orderBy.size() + 64);
  sql.append("SELECT ").append(columns).append(" FROM ").append(m_name);
  if (!m_where.sql.empty()) sql.append(" WHERE ").append(m_where.sql);
  if (!m_orderBy.empty()) sql.append(" ORDER BY ").append(m_orderBy);
  if (limit) sql.append(" LIMIT ").append(std::to_string(limit));
  if (familyColumns) {
    auto& e = kept.keep(SelectKey{m_columnList, limit, m_name, m_where.sql, m_orderBy}, std::move(sql));
    toRun = SelectToRun{&e.sql, &e.hint};
    return kOk;
  }
  m_selectSql = std::move(sql);
  m_selectColumns = m_columnList;
  m_selectLimit = limit;
  m_selectWhere = m_where.sql;
  m_selectOrderBy = m_orderBy;
  toRun = SelectToRun{&m_selectSql, &m_selectHint};
  return kOk;
}

int DBtable::openTableSelect(size_t limit) {
  SelectToRun select;
  if (int code = buildSelect(limit, select); code != kOk) return code;
  std::string error;
  detail::Connection* conn = detail::open(detail::Link::Main, error);
  if (conn == nullptr) return fail(kErrNotOpen, error);
  detail::StatementCache::Lease lease;
  int code = detail::prepareBound(*conn, *select.sql, {}, m_where.params, true, lease, error, detail::Fit::InOrder, false,
                                  select.hint);
  if (code != kOk) return fail(code, error);
  cursor().open(*conn, lease);
  return kOk;
}

int DBtable::readOneFromTable() {
  clearResult();
  m_rerun = false;
  if (int code = joinTran(); code != kOk) return code;
  if (m_where.code != kOk) return fail(m_where.code, "the where clause was refused");
  SelectToRun select;
  if (int code = buildSelect(1, select); code != kOk) return code;
  std::string error;
  detail::Connection* conn = detail::open(detail::Link::Main, error);
  if (conn == nullptr) return fail(kErrNotOpen, error);
  detail::StatementCache::Lease lease;
  int code = detail::prepareBound(*conn, *select.sql, {}, m_where.params, true, lease, error, detail::Fit::InOrder, false,
                                  select.hint);
  if (code != kOk) return fail(code, error);
  // Nothing runs on the connection between the step and the lease's return,
  // so the one row needs no cursor (no read ahead can be asked of it).
  const int rc = sqlite3_step(lease.stmt);
  if (rc == SQLITE_ROW) {
    code = fillRow(lease.stmt);
  } else if (rc == SQLITE_DONE) {
    code = kNoData;
  } else {
    code = detail::mapStepCode(rc, lease.stmt);
    error = sqlite3_errmsg(conn->db());
  }
  conn->cache().release(lease);
  if (code != kOk && code != kNoData && rc != SQLITE_ROW) return fail(code, error);
  return code;
}

int DBtable::run(size_t limit) {
  clearResult();
  m_rerun = false;
  if (int code = joinTran(); code != kOk) return code;
  if (m_objectKind == 1) {
    if (m_where.code != kOk) return fail(m_where.code, "the where clause was refused");
    return openTableSelect(limit);
  }
  if (m_inputsCode != kOk) return fail(m_inputsCode, "the inputs were refused");
  std::string error;
  int code = detail::openBody(m_name, bodyInputs(), cursor(), error);
  if (code != kOk) return fail(code, error);
  return kOk;
}

int DBtable::fetch() {
  std::string error;
  int code = m_cursor->next(error);
  if (code == kNoData) return code;
  if (code != kOk) return fail(code, error);
  return fillRow(m_cursor->rowStatement());
}

int DBtable::fillRow(sqlite3_stmt* st) {
  if (m_row == nullptr || m_columns == nullptr) return kOk;
  const int resultColumns = st ? sqlite3_column_count(st) : m_cursor->columnCount();
  if (static_cast<size_t>(resultColumns) != m_columnCount) {
    return fail(kErrStatement, "the result has " + std::to_string(resultColumns) + " columns, the binding " +
                                   std::to_string(m_columnCount));
  }
  const size_t count = m_columnCount;
  if (m_plan->unknownColumn < count) {
    return fail(kErrMisuse, std::string("unknown schema letter ") + m_columns[m_plan->unknownColumn].letter);
  }
  // Locals: the row struct may alias anything, so members would be read
  // again for every column.
  char* const base = static_cast<char*>(m_row);
  int64_t* const lengths = m_lengths.data();
  // New base: the values filled now, or put off until a caller reads them.
  const bool newBase = b_newDBBase != 0;
  const size_t valueCount = newBase && m_valuesEveryFetch ? std::min(m_rowValues.size(), count) : 0;
  // A descriptor not made yet is fed these rows once made (RowDescriptorSlot).
  const bool putOff = newBase && !m_valuesEveryFetch &&
                      (!m_rowValues.empty() || (m_feedMadeDescriptor && m_rowDescriptor.pending()));
  if (putOff) m_valuesBehind = true;

  if (st) {
    size_t c = 0;
    // Columns whose value objects are filled now go through their codec.
    for (; c < valueCount; ++c) {
      sqlite3_value* value = sqlite3_column_value(st, static_cast<int>(c));
      fillThroughCodec(c, ColumnValue::of(value, sqlite3_value_type(value)), valueCount, putOff);
    }
    const ColumnPlan::DirectSlot* const slots = m_plan->directSlots.data();
    for (; c < count; ++c) {
      sqlite3_value* value = sqlite3_column_value(st, static_cast<int>(c));
      const int type = sqlite3_value_type(value);
      const ColumnPlan::DirectSlot slot = slots[c];
      if (type == SQLITE_TEXT && (slot.textWidth != 0 || slot.heapText)) {
        // A text that fits its fixed field, or the heap text already there
        // (most text columns of most rows), is written here, as the codec's
        // fill would write it; being whole in the field (a heap text is read
        // up to its first NUL), it clears a mark an earlier row left.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const size_t bytes = static_cast<size_t>(sqlite3_value_bytes(value));
        char* field = base + slot.offset;
        bool fits = text != nullptr && bytes < slot.textWidth;
        if (slot.heapText && text != nullptr) {
          std::memcpy(&field, field, sizeof field);
          fits = field != nullptr && bytes <= std::strlen(field) &&
                 (!putOff || std::memchr(text, '\0', bytes) == nullptr);
        }
        if (fits) {
          std::memcpy(field, text, bytes);
          field[bytes] = '\0';
          lengths[c] = static_cast<int64_t>(bytes);
          if (putOff && c < m_hasWholeText.size()) m_hasWholeText[c] = 0;
          continue;
        }
      }
      if (type != SQLITE_INTEGER || slot.integerBytes == 0) {
        fillThroughCodec(c, ColumnValue::of(value, type), valueCount, putOff);
        continue;
      }
      // An integer into an integer field (most columns of most rows) is
      // written here, as the codec's fill would write it.
      const int64_t x = sqlite3_value_int64(value);
      char* const field = base + slot.offset;
      if (slot.integerBytes == 4) {
        const int32_t low = static_cast<int32_t>(x);
        std::memcpy(field, &low, sizeof low);
      } else {
        std::memcpy(field, &x, sizeof x);
      }
      lengths[c] = slot.integerBytes;
    }
  } else {
    for (size_t c = 0; c < count; ++c) fillThroughCodec(c, m_cursor->column(static_cast<int>(c)), valueCount, putOff);
  }
  if (int64_t* indicators = newBase ? m_conn.indicators() : nullptr) std::copy(lengths, lengths + count, indicators);
  return kOk;
}

// Kept out of fillRow's loop, which then holds its few locals in registers.
[[gnu::noinline]] void DBtable::fillThroughCodec(size_t c, const ColumnValue& v, size_t valueCount, bool putOff) {
  const ColumnCodec* codec = m_plan->codecs[c];
  const ColumnBinding& column = m_columns[c];
  const int64_t length = codec->fill(static_cast<char*>(m_row) + column.offset, column.width, v);
  m_lengths[c] = v.isNull() ? -1 : length;
  if (c < valueCount) {
    if (m_rowValues[c]) codec->fillValue(m_rowValues[c], v);
  } else if (putOff && codec->wholeInField) {
    const bool whole = v.isNull() || codec->wholeInField(column.width, length, v);
    if (!whole && m_hasWholeText.size() < m_columnCount) {
      m_hasWholeText.resize(m_columnCount);
      m_wholeTexts.resize(m_columnCount);
    }
    if (c < m_hasWholeText.size()) m_hasWholeText[c] = !whole;
    if (!whole) m_wholeTexts[c] = v.asText();
  }
}

int DBtable::readOne() {
  if (m_objectKind == 1) return readOneFromTable();
  int code = run(1);
  if (code != kOk) return code;
  code = fetch();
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
  if (!m_cursor || !m_cursor->isOpen()) return kNoData;
  int code = fetch();
  if (code == kOk) ++*state;
  return code;
}

int DBtable::rowInsert(bool) {
  if (m_objectKind != 1 || m_row == nullptr || m_columns == nullptr) return fail(kErrMisuse, "not a bound table");
  const char* serial = m_serialColumnName && *m_serialColumnName && m_serialField ? m_serialColumnName : nullptr;
  const InsertShape& shape = insertShape(m_name, m_columns, m_columnCount, serial);
  if (shape.sql.empty()) return fail(kErrRefused, "not a table or column name");
  if (int code = joinTran(); code != kOk) return code;
  std::string error;
  detail::Connection* conn = detail::open(detail::Link::Main, error);
  if (conn == nullptr) return fail(kErrNotOpen, error);
  detail::StatementCache::Lease lease;
  int code = detail::prepareLease(*conn, shape.sql, lease, error, false, &m_insertHint);
  if (code != kOk) return fail(code, error);
  const char* base = static_cast<const char*>(m_row);
  for (size_t k = 0; k < shape.columns.size(); ++k) {
    const ColumnBinding& col = m_columns[shape.columns[k]];
    const ColumnCodec* codec = m_plan->codecs[shape.columns[k]];
    if (codec == nullptr) {
      conn->cache().release(lease);
      return fail(kErrMisuse, std::string("unknown schema letter ") + col.letter);
    }
    codec->bind(lease.stmt, static_cast<int>(k + 1), base + col.offset, col.width);
  }
  code = detail::startLease(*conn, lease, true, error);
  if (code != kOk) return fail(code, error);
  SqlResult r;
  detail::stepToEnd(conn->db(), lease.stmt, 0, r);
  conn->cache().release(lease);
  if (r.code != kOk) return fail(r.code == kNoData ? kErrNoRowChanged : r.code, r.error);
  if (shape.serial) {
    if (shape.serial->letter == 'i') {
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
  if (m_where.code != kOk) return fail(m_where.code, "the where clause was refused");
  Fragment set = translateFragment(setList, args, count, FragmentUse::Clause, static_cast<int>(m_where.params.size()) + 1,
                                   "DBtable::rowUpdate");
  if (set.code != kOk) return fail(set.code, set.error);
  if (int code = joinTran(); code != kOk) return code;
  std::string error;
  detail::Connection* conn = detail::open(detail::Link::Main, error);
  if (conn == nullptr) return fail(kErrNotOpen, error);
  // The UPDATEs a thread ran last, kept by what they were built from (a
  // request's update of one column runs one text each time).
  thread_local KeptTexts<UpdateKey, 4> kept;
  auto* shape = kept.find(
      [&](const UpdateKey& k) { return k.name == m_name && k.set == set.sql && k.where == m_where.sql; });
  if (shape == nullptr) {
    std::string sql = "UPDATE " + m_name + " SET " + set.sql;
    if (!m_where.sql.empty()) sql += " WHERE " + m_where.sql;
    shape = &kept.keep(UpdateKey{m_name, set.sql, m_where.sql}, std::move(sql));
  }
  detail::StatementCache::Lease lease;
  SqlResult r;
  r.code = detail::prepareLease(*conn, shape->sql, lease, r.error, false, &shape->hint);
  if (r.code == kOk) {
    // The SET list's parameters come first in the text, then the where
    // clause's, each list in the order its text names them: bound by number.
    const int taken = sqlite3_bind_parameter_count(lease.stmt);
    const size_t given = set.params.size() + m_where.params.size();
    if (static_cast<size_t>(taken) != given) {
      conn->cache().release(lease);
      r.code = kErrRefused;
      r.error = "statement takes " + std::to_string(taken) + " parameters, " + std::to_string(given) + " given";
    } else {
      int index = 0;
      for (const auto& param : set.params) bindValue(lease.stmt, ++index, param.second);
      for (const auto& param : m_where.params) bindValue(lease.stmt, ++index, param.second);
      r.code = detail::startLease(*conn, lease, true, r.error);
    }
  }
  if (r.code == kOk) {
    detail::stepToEnd(conn->db(), lease.stmt, 0, r);
    conn->cache().release(lease);
  }
  // The SET list is named as written, never with its values: a value may be a
  // credential, and this line goes to the log.
  if (r.code == kNoData)
    return fail(kErrNoRowChanged, "", "UPDATE " + m_name + " SET " + setList + " WHERE " + mm::db::formattedText(m_where));
  if (r.code != kOk) return fail(r.code, r.error);
  return kOk;
}

int DBtable::getRowsInTable(int* count, bool) {
  if (count == nullptr) return fail(kErrMisuse, "no count");
  if (m_objectKind != 1) {
    int code = run(0);
    if (code != kOk) return code;
    int rows = 0;
    std::string error;
    while ((code = m_cursor->next(error)) == kOk) ++rows;
    clearResult();
    if (code != kNoData) return fail(code, error);
    *count = rows;
    return kOk;
  }
  if (!isIdentifier(m_name.c_str())) return fail(kErrRefused, "not a table name");
  if (m_where.code != kOk) return fail(m_where.code, "the where clause was refused");
  std::string sql = "SELECT COUNT(*) FROM " + m_name;
  if (!m_where.sql.empty()) sql += " WHERE " + m_where.sql;
  if (int code = joinTran(); code != kOk) return code;
  std::string error;
  sqlite3* db = detail::connection(DbFile::Main, error);
  if (db == nullptr) return fail(kErrNotOpen, error);
  SqlResult r;
  detail::runStatement(db, sql, {}, m_where.params, 0, true, r);
  if (r.code != kOk) return fail(r.code == kNoData ? kErrStatement : r.code, r.error);
  *count = static_cast<int>(asInt(r.rows[0][0]));
  return kOk;
}

int DBtable::openCursor() {
  int code = run(0);
  if (code != kOk) return code;
  std::string error;
  while ((code = m_cursor->next(error)) == kOk) {
    if (m_cursor->columnCount() > 0) m_xmlParts.push_back(m_cursor->column(0).asText());
  }
  if (code != kNoData) {
    clearResult();
    return fail(code, error);
  }
  m_xmlOpen = true;
  return kOk;
}

int DBtable::getXMLResult(std::string& xml) {
  if (!m_xmlOpen) return fail(kErrMisuse, "no open result");
  xml.clear();
  for (const std::string& part : m_xmlParts) xml += part;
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
