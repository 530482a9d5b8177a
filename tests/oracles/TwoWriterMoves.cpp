// What the second writers of the two-writer oracle change (TwoWriterMoves.h).
#include "oracles/TwoWriterMoves.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "oracles/RunTexts.h"

namespace mm::test {
namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

// The shortest text a second writer moves as one the request acts on: a
// shorter one (a flag letter, a unit) is written after a place by too many
// requests that never read it.
constexpr size_t kShortestActedText = 3;

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The rights rows: the revocation's to take away, never another writer's
// to move.
bool isRightsTable(const std::string& table) { return table.starts_with("Sec"); }

}  // namespace

bool isClock(const std::string& table, const std::string& column) {
  for (const ClockColumn& clock : kClockColumns)
    if (table == clock.table && sameName(column, std::string(clock.column))) return true;
  return false;
}

std::optional<SqlValue> movedValue(const SqlValue& before, const SqlValue& after) {
  const SqlValue& base = mm::db::isNull(after) ? before : after;
  if (std::holds_alternative<int64_t>(base)) {
    int64_t top = std::get<int64_t>(base);
    if (const auto* other = std::get_if<int64_t>(&before)) top = std::max(top, *other);
    return SqlValue{top + 1};
  }
  if (std::holds_alternative<double>(base)) {
    double top = std::get<double>(base);
    if (const auto* other = std::get_if<double>(&before)) top = std::max(top, *other);
    return SqlValue{top + 1.5};
  }
  if (const auto* text = std::get_if<std::string>(&base)) return SqlValue{*text + "-moved"};
  return std::nullopt;
}

std::vector<OtherWrite> movesOf(const std::vector<RowChange>& served) {
  std::vector<OtherWrite> out;
  for (const bool deleted : {false, true}) {
    for (const RowChange& change : served) {
      if (change.file != DbFileKind::Main || !change.before.present || change.after.present != !deleted) continue;
      for (size_t i = deleted ? 1 : 0; i < change.columns.size(); ++i) {
        const SqlValue& before = change.before.values[i];
        const SqlValue after = deleted ? SqlValue{nullptr} : change.after.values[i];
        if (before == after || isClock(change.table, change.columns[i])) continue;
        const std::optional<SqlValue> moved = movedValue(before, after);
        if (!moved) continue;
        out.push_back({"UPDATE " + quotedName(change.table) + " SET " + quotedName(change.columns[i]) +
                           " = :value WHERE rowid = :rowid",
                       {{":value", *moved}, {":rowid", SqlValue{change.rowid}}}});
      }
    }
  }
  return out;
}

std::vector<OtherWrite> textMoves(const std::string& db, const std::set<std::string>& tables, std::string& error) {
  std::vector<OtherWrite> out;
  for (const std::string& table : tables) {
    std::string sets;
    for (const TableColumn& column : tableColumns(db, table, error)) {
      const bool text = column.type.find("CHAR") != std::string::npos ||
                        column.type.find("TEXT") != std::string::npos || column.type.find("CLOB") != std::string::npos;
      if (text)
        sets += (sets.empty() ? "" : ", ") + quotedName(column.name) + " = " + quotedName(column.name) + " || '-moved'";
    }
    if (!sets.empty()) out.push_back({"UPDATE " + quotedName(table) + " SET " + sets, {}});
  }
  return out;
}

PointWrite revocation(int user) {
  PointWrite out;
  out.kind = PointWrite::Kind::Revoke;
  out.what = "the user's rights taken away";
  for (const char* table : {"SecEntityRights", "SecCapabilities"})
    out.writes.push_back({std::string("DELETE FROM ") + table +
                              " WHERE (PrincipalType = 1 AND PrincipalId = :user) OR (PrincipalType = 2 AND "
                              "PrincipalId IN (SELECT GroupId FROM SecGroupMembers WHERE UserId = :user))",
                          {{":user", SqlValue{int64_t{user}}}}});
  return out;
}

std::optional<PointWrite> libraryMove(const std::string& db, const std::vector<RowRead>& rows,
                                      const std::vector<RowChange>& after, std::string& error) {
  // Each row with its library where the run's reads or change record show
  // it (none: not shown).
  std::map<std::pair<std::string, int64_t>, std::optional<int64_t>> found;
  const auto note = [&](const std::string& table, int64_t rowid, const SqlValue* library) {
    std::optional<int64_t>& known = found[{table, rowid}];
    if (library != nullptr && std::holds_alternative<int64_t>(*library)) known = std::get<int64_t>(*library);
  };
  for (const RowRead& row : rows) {
    if (row.rowid == 0) continue;
    const SqlValue* library = nullptr;
    for (const auto& [column, value] : row.values)
      if (sameName(column, "LibraryId")) library = &value;
    note(row.table, row.rowid, library);
  }
  for (const RowChange& change : after)
    if (change.file == DbFileKind::Main && change.before.present && change.after.present)
      note(change.table, change.rowid, change.valueBefore("LibraryId"));
  // Each table once: its column LibraryId when it is not its key.
  std::map<std::string, std::string> libraryColumn;
  PointWrite out;
  out.kind = PointWrite::Kind::Library;
  out.what = "each row it read that lies in a library moved to library " + std::to_string(kOtherLibrary);
  for (const auto& [row, library] : found) {
    const auto& [table, rowid] = row;
    if (isRightsTable(table) || (library && (*library == 0 || *library == kOtherLibrary))) continue;
    if (!libraryColumn.count(table)) {
      std::string& column = libraryColumn[table];
      for (const TableColumn& c : tableColumns(db, table, error))
        if (sameName(c.name, "LibraryId") && !c.key) column = c.name;
    }
    const std::string& column = libraryColumn[table];
    if (column.empty()) continue;
    out.writes.push_back({"UPDATE " + quotedName(table) + " SET " + quotedName(column) +
                              " = :library WHERE rowid = :rowid",
                          {{":library", SqlValue{kOtherLibrary}}, {":rowid", SqlValue{rowid}}}});
  }
  if (out.writes.empty()) return std::nullopt;
  return out;
}

std::vector<std::string> textsStored(const std::vector<RowChange>& changes) {
  std::vector<std::string> out;
  for (const RowChange& change : changes) {
    if (change.file != DbFileKind::Main || !change.after.present) continue;
    for (size_t i = 0; i < change.columns.size(); ++i) {
      const auto* text = std::get_if<std::string>(&change.after.values[i]);
      if (text != nullptr && (!change.before.present || !(change.before.values[i] == change.after.values[i])))
        out.push_back(*text);
    }
  }
  return out;
}

bool holdsText(const std::vector<std::string>& texts, const std::string& value) {
  const std::string forms[] = {"\"" + value + "\"", "&quot;" + value + "&quot;", "=" + value + "\""};
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
    return text == value || std::any_of(std::begin(forms), std::end(forms), [&](const std::string& form) {
             return text.find(form) != std::string::npos;
           });
  });
}

std::vector<PointWrite> valueMoves(const std::vector<RowRead>& rows, const std::vector<RowChange>& after,
                                   const std::vector<RowChange>& served, size_t most) {
  // The moved columns of each row, in the order the rows were chosen.
  std::vector<std::pair<std::pair<std::string, int64_t>, std::vector<MovedColumn>>> chosen;
  const auto columnsOf = [&](const std::string& table, int64_t rowid) -> std::vector<MovedColumn>& {
    for (auto& [row, columns] : chosen)
      if (row.first == table && row.second == rowid) return columns;
    return chosen.emplace_back(std::make_pair(table, rowid), std::vector<MovedColumn>{}).second;
  };
  const auto add = [](std::vector<MovedColumn>& columns, MovedColumn moved) {
    for (const MovedColumn& c : columns)
      if (c.column == moved.column) return;
    columns.push_back(std::move(moved));
  };
  // Texts read before the place and written after it: acted on.
  const std::vector<std::string> written = textsStored(after);
  for (const RowRead& row : rows) {
    if (row.rowid == 0 || isRightsTable(row.table)) continue;
    for (const auto& [column, value] : row.values) {
      const auto* text = std::get_if<std::string>(&value);
      if (text == nullptr || text->size() < kShortestActedText || isClock(row.table, column) ||
          !holdsText(written, *text))
        continue;
      add(columnsOf(row.table, row.rowid), {row.table, row.rowid, column, value, SqlValue{*text + "-moved"}});
    }
  }
  // The rows changed after the place that were there before the request:
  // what it leaves as it was there.
  for (const RowChange& change : after) {
    if (change.file != DbFileKind::Main || !change.before.present || !change.after.present ||
        isRightsTable(change.table))
      continue;
    const auto whole = std::find_if(served.begin(), served.end(), [&](const RowChange& row) {
      return row.file == change.file && row.table == change.table && row.rowid == change.rowid;
    });
    if (whole != served.end() && !whole->before.present) continue;  // made by the request
    std::vector<MovedColumn> columns;
    for (size_t i = 1; i < change.columns.size(); ++i) {
      const SqlValue& value = change.before.values[i];
      // Where a row lies is the library move's to change, with every row
      // read that lies there: moved alone, a medium would stand in one
      // library and in a group of another, which no writer leaves.
      if (!(value == change.after.values[i]) || isClock(change.table, change.columns[i]) ||
          sameName(change.columns[i], "LibraryId"))
        continue;
      if (const std::optional<SqlValue> moved = movedValue(value, value))
        columns.push_back({change.table, change.rowid, change.columns[i], value, *moved});
    }
    if (columns.empty()) continue;
    std::vector<MovedColumn>& into = columnsOf(change.table, change.rowid);
    for (MovedColumn& column : columns) add(into, std::move(column));
  }
  std::vector<PointWrite> out;
  for (auto& [row, columns] : chosen) {
    if (out.size() == most) break;
    if (columns.empty()) continue;
    PointWrite move;
    move.kind = PointWrite::Kind::Values;
    move.what = "the row " + row.first + "#" + std::to_string(row.second) + " moved on";
    OtherWrite write;
    std::string sets;
    for (size_t i = 0; i < columns.size(); ++i) {
      const std::string bind = ":v" + std::to_string(i);
      sets += (sets.empty() ? "" : ", ") + quotedName(columns[i].column) + " = " + bind;
      write.binds.emplace_back(bind, columns[i].value);
    }
    write.sql = "UPDATE " + quotedName(row.first) + " SET " + sets + " WHERE rowid = :rowid";
    write.binds.emplace_back(":rowid", SqlValue{row.second});
    move.writes.push_back(std::move(write));
    move.moved = std::move(columns);
    out.push_back(std::move(move));
  }
  return out;
}

}  // namespace mm::test
