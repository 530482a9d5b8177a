// The change record (ChangeRecord.h): the hook chained after the data
// layer's row-change hook notes the first write of each row; changes()
// reads the noted rows back.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "fuzz/oracles/ChangeRecord.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "gui_server/frame/RequestOperationHook.h"

#include "platform/db/FaultHook.h"
#include "platform/db/HeldRecords.h"
#include "platform/db/RowChangeHook.h"

namespace mm::oracle {
namespace {

using RowKey = std::tuple<DbFileKind, std::string, int64_t>;

// A written row as its first write found it: its state before, and the
// operation of the writing thread.
struct FirstWrite {
  RowState before;
  int64_t operation = 0;
};

// A record of the platform file as it was made (writeRecord): the values of
// its INSERT and the operation its thread's walk had reached then.
struct MadeRecord {
  std::string table;  // the table of the platform file it goes into
  mm::db::SqlRow values;
  int64_t operation = 0;
  bool written = false;  // a row of the platform file was found to be it
};

// What the hooks note while a watch is alive: each written row's state
// before its first write, the operation each thread's walk last reached, and
// the records made.
struct Record {
  std::mutex mutex;
  bool watching = false;
  std::string mainPath;      // canonical paths of the watched files
  std::string platformPath;
  std::map<RowKey, FirstWrite> firstSeen;
  std::map<std::thread::id, int64_t> operations;
  std::vector<MadeRecord> made;  // in the order made
};

Record& record() {
  static Record r;
  return r;
}

mm::db::SqlValue columnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_NULL: return nullptr;
    default: {
      const auto* text = static_cast<const char*>(sqlite3_column_blob(st, i));
      return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
    }
  }
}

// True when every value of SUBSET is one of ROW's, each of ROW's counted once.
bool valuesAmong(const mm::db::SqlRow& subset, mm::db::SqlRow row) {
  for (const mm::db::SqlValue& v : subset) {
    const auto found = std::find(row.begin(), row.end(), v);
    if (found == row.end()) return false;
    row.erase(found);
  }
  return true;
}

// The operation that made the record DB is inserting (a row of the platform
// file's records): the first record made and not yet found whose values the
// new row holds.  A record held by the request's transaction is written after
// the commit, when the thread's walk may have gone on to other operations.
std::optional<int64_t> operationOfRecord(Record& r, sqlite3* db, std::string_view table) {
  mm::db::SqlRow row;
  const int count = sqlite3_preupdate_count(db);
  for (int i = 0; i < count; ++i) {
    sqlite3_value* v = nullptr;
    row.push_back(sqlite3_preupdate_new(db, i, &v) == SQLITE_OK && v ? mm::db::valueOf(v) : nullptr);
  }
  for (MadeRecord& made : r.made) {
    if (made.written || made.table != table || !valuesAmong(made.values, row)) continue;
    made.written = true;
    return made.operation;
  }
  return std::nullopt;
}

std::string canonical(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

void onPreUpdate(void*, sqlite3* db, int op, const char* schema, const char* table, sqlite3_int64 oldKey,
                 sqlite3_int64 newKey) {
  if (std::string_view(schema) != "main" || std::string_view(table).substr(0, 7) == "sqlite_") return;
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!r.watching) return;
  const char* name = sqlite3_db_filename(db, "main");
  if (name == nullptr) return;
  DbFileKind file;
  if (r.mainPath == name) {
    file = DbFileKind::Main;
  } else if (r.platformPath == name) {
    file = DbFileKind::Platform;
    // The ids of the records moved from the main file's pending records:
    // the data layer's bookkeeping; the records are seen in their own tables.
    if (std::string_view(table) == mm::db::kMovedRecordsTable) return;
  } else {
    return;
  }
  const auto current = r.operations.find(std::this_thread::get_id());
  int64_t operation = current == r.operations.end() ? 0 : current->second;
  if (op == SQLITE_INSERT) {
    if (file == DbFileKind::Platform)
      if (const std::optional<int64_t> made = operationOfRecord(r, db, table)) operation = *made;
    r.firstSeen.try_emplace(RowKey{file, table, newKey}, FirstWrite{RowState{}, operation});
    return;
  }
  const RowKey key{file, table, oldKey};
  if (r.firstSeen.find(key) == r.firstSeen.end()) {
    FirstWrite first;
    first.operation = operation;
    first.before.present = true;
    const int count = sqlite3_preupdate_count(db);
    for (int i = 0; i < count; ++i) {
      sqlite3_value* v = nullptr;
      first.before.values.push_back(sqlite3_preupdate_old(db, i, &v) == SQLITE_OK && v ? mm::db::valueOf(v)
                                                                                        : nullptr);
    }
    r.firstSeen.emplace(key, std::move(first));
  }
  // An update that moves the row to another row id writes that one too.
  if (op == SQLITE_UPDATE && newKey != oldKey)
    r.firstSeen.try_emplace(RowKey{file, table, newKey}, FirstWrite{RowState{}, operation});
}

// The operation hook: the operation the calling thread's walk reached.
void onOperation(void*, unsigned int operation) {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.watching) r.operations[std::this_thread::get_id()] = operation;
}

// The record-made hook: a record (of a kind HeldRecords.h names: "audit
// record", "alert", "event") and the operation of the thread making it.
void onRecordMade(void*, const char* what, const mm::db::SqlRow& values) {
  const std::string_view kind(what);
  const char* table = kind == "audit record" ? "AuditTrail" : kind == "alert" ? "Alerts" : "Events";
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!r.watching) return;
  const auto current = r.operations.find(std::this_thread::get_id());
  r.made.push_back(MadeRecord{table, values, current == r.operations.end() ? 0 : current->second, false});
}

const mm::db::SqlValue* lookUp(const RowChange& change, const RowState& state, const std::string& column) {
  if (!state.present) return nullptr;
  for (size_t i = 0; i < change.columns.size() && i < state.values.size(); ++i)
    if (strcasecmp(change.columns[i].c_str(), column.c_str()) == 0) return &state.values[i];
  return nullptr;
}

std::string render(const mm::db::SqlValue& v) {
  if (mm::db::isNull(v)) return "NULL";
  if (const auto* text = std::get_if<std::string>(&v)) return "'" + *text + "'";
  return mm::db::asText(v);
}

}  // namespace

const mm::db::SqlValue* RowChange::value(const std::string& column) const {
  return lookUp(*this, after.present ? after : before, column);
}

const mm::db::SqlValue* RowChange::valueBefore(const std::string& column) const {
  return lookUp(*this, before, column);
}

std::string RowChange::describe() const {
  std::string text = (file == DbFileKind::Platform ? "platform." : "") + table + "#" + std::to_string(rowid) +
                     (inserted() ? " (inserted)" : deleted() ? " (deleted)" : " (updated)");
  const RowState& shown = after.present ? after : before;
  for (size_t i = 0; i < columns.size() && i < shown.values.size(); ++i) {
    text += i ? ", " : ": ";
    text += columns[i] + "=";
    const bool changed = before.present && after.present && i < before.values.size() &&
                         !(before.values[i] == after.values[i]);
    if (changed) text += render(before.values[i]) + "->";
    text += render(shown.values[i]);
  }
  return text;
}

void installChangeHook() { mm::db::setChainedRowHook(&onPreUpdate, nullptr); }

ChangeWatch::ChangeWatch(const std::string& mainPath) : mainPath_(mainPath) {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.watching = true;
  r.mainPath = canonical(mainPath);
  r.platformPath = canonical(mainPath + ".platform");
  r.firstSeen.clear();
  r.operations.clear();
  r.made.clear();
  mm::request::test::setOperationHook(&onOperation, nullptr);
  mm::db::fault::setRecordMadeHook(&onRecordMade, nullptr);
}

ChangeWatch::~ChangeWatch() {
  mm::db::fault::setRecordMadeHook(nullptr, nullptr);
  mm::request::test::setOperationHook(nullptr, nullptr);
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.watching = false;
  r.firstSeen.clear();
  r.operations.clear();
  r.made.clear();
}

bool ChangeWatch::anyWrite() const {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  return !r.firstSeen.empty();
}

int64_t ChangeWatch::highestInserted(DbFileKind file, const std::string& table) const {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  int64_t highest = 0;
  for (auto it = r.firstSeen.lower_bound(RowKey{file, table, INT64_MIN});
       it != r.firstSeen.end() && std::get<0>(it->first) == file && std::get<1>(it->first) == table; ++it)
    if (!it->second.before.present) highest = std::get<2>(it->first);
  return highest;
}

std::vector<RowChange> ChangeWatch::changes(std::string& error) const {
  ReadFiles files(mainPath_);
  return changes(files, error);
}

std::vector<RowChange> ChangeWatch::changes(ReadFiles& files, std::string& error) const {
  std::map<RowKey, FirstWrite> seen;
  {
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    seen = r.firstSeen;
  }
  std::vector<RowChange> out;
  for (const DbFileKind file : {DbFileKind::Main, DbFileKind::Platform}) {
    // A file none of whose rows changed is not opened.
    if (std::none_of(seen.begin(), seen.end(), [file](const auto& row) { return std::get<0>(row.first) == file; }))
      continue;
    sqlite3* db = file == DbFileKind::Main ? files.main(&error) : files.platform(&error);
    if (db == nullptr) return {};
    for (const auto& [key, first] : seen) {
      if (std::get<0>(key) != file) continue;
      RowChange change;
      change.file = file;
      change.table = std::get<1>(key);
      change.rowid = std::get<2>(key);
      change.before = first.before;
      change.operation = first.operation;
      sqlite3_stmt* st = nullptr;
      const std::string sql = "SELECT * FROM \"" + change.table + "\" WHERE rowid = ?1";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = "cannot read back " + change.table + ": " + sqlite3_errmsg(db);
        return {};
      }
      sqlite3_bind_int64(st, 1, change.rowid);
      for (int i = 0; i < sqlite3_column_count(st); ++i) change.columns.emplace_back(sqlite3_column_name(st, i));
      if (sqlite3_step(st) == SQLITE_ROW) {
        change.after.present = true;
        for (int i = 0; i < sqlite3_column_count(st); ++i) change.after.values.push_back(columnValue(st, i));
      }
      sqlite3_finalize(st);
      const bool same = change.before.present == change.after.present &&
                        (!change.before.present || change.before.values == change.after.values);
      if (!same) out.push_back(std::move(change));
    }
  }
  return out;
}

}  // namespace mm::oracle
