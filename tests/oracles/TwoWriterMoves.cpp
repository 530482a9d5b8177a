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

std::vector<OtherWrite> textMoves(mm::oracle::ReadFiles& files, const std::set<std::string>& tables, std::string& error) {
  std::vector<OtherWrite> out;
  for (const std::string& table : tables) {
    std::string sets;
    for (const TableColumn& column : tableColumns(files, table, error)) {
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

std::vector<PointWrite> withdrawals(mm::oracle::ReadFiles& files, int user, std::string& error) {
  // Each row by its table, key and what it grants, for the message.
  struct Granting {
    const char* table;
    const char* rows;  // rowid, then what it grants as text
  };
  static const Granting kGranting[] = {
      {"SecEntityRights",
       "SELECT rowid, 'right ' || RightId || ' on entity ' || EntityCode || '/' || EntityId || ' of ' || "
       "CASE PrincipalType WHEN 1 THEN 'the user' ELSE 'its group ' || PrincipalId END FROM SecEntityRights "
       "WHERE (PrincipalType = 1 AND PrincipalId = :user) OR (PrincipalType = 2 AND PrincipalId IN "
       "(SELECT GroupId FROM SecGroupMembers WHERE UserId = :user))"},
      {"SecCapabilities",
       "SELECT rowid, 'capability ' || Capability || ' of ' || CASE PrincipalType WHEN 1 THEN 'the user' ELSE "
       "'its group ' || PrincipalId END FROM SecCapabilities WHERE (PrincipalType = 1 AND PrincipalId = :user) OR "
       "(PrincipalType = 2 AND PrincipalId IN (SELECT GroupId FROM SecGroupMembers WHERE UserId = :user))"},
      {"SecGroupMembers",
       "SELECT rowid, 'its membership of group ' || GroupId FROM SecGroupMembers WHERE UserId = :user"},
  };
  std::vector<PointWrite> out;
  for (const Granting& granting : kGranting) {
    for (const mm::db::SqlRow& row : queryRows(files, granting.rows, {{":user", SqlValue{int64_t{user}}}}, error)) {
      PointWrite write;
      write.kind = PointWrite::Kind::Withdraw;
      write.what = std::string(granting.table) + "#" + mm::db::asText(row[0]) + " (" + mm::db::asText(row[1]) +
                   ") taken away, the user's other rights left";
      write.writes.push_back(
          {std::string("DELETE FROM ") + granting.table + " WHERE rowid = :rowid", {{":rowid", row[0]}}});
      out.push_back(std::move(write));
    }
  }
  if (out.size() < 2) out.clear();
  return out;
}

namespace {

// A column that says which owner a unit lies with, where the right on the
// unit is found through that owner: its table, column, and a query of the
// owners of its kind, as the column o (an owner other than the unit's is
// taken from them).
struct OwnerColumn {
  const char* table;
  const char* column;
  const char* owners;
};

const OwnerColumn kOwnerColumns[] = {
    {"HMHistory", "PolicyId", "SELECT PolicyId AS o FROM HMPolicy"},     // a history row's media movement policy
    {"HMAction", "PolicyId", "SELECT PolicyId AS o FROM HMPolicy"},      // an action's media movement policy
    {"archCopySIDBStore", "CopyId", "SELECT id AS o FROM archGroupCopy"},  // a deduplication store's copy
};

// The switch of the media agent rule: on, a user who manages a media agent
// that controls a library may do what the library's manage right allows.
constexpr const char* kMediaAgentRuleSwitch = "MMS2_CONFIG_CHECK_USER_MA_RIGHT";

}  // namespace

std::vector<PointWrite> ownerMoves(mm::oracle::ReadFiles& files, const std::vector<RowRead>& rows,
                                   const std::set<std::string>& tables, std::string& error) {
  std::vector<PointWrite> out;
  // Each unit with an owner column, moved to the first other owner.
  PointWrite owners;
  owners.kind = PointWrite::Kind::Owner;
  owners.what = "each history row's and action's policy and each store's copy it read moved to another owner";
  std::set<std::pair<std::string, int64_t>> moved;
  for (const RowRead& row : rows) {
    if (row.rowid == 0) continue;
    for (const OwnerColumn& owner : kOwnerColumns) {
      if (row.table != owner.table || !moved.insert({row.table, row.rowid}).second) continue;
      const std::string current = "(SELECT " + quotedName(owner.column) + " FROM " + quotedName(owner.table) +
                                  " WHERE rowid = :rowid)";
      const std::vector<mm::db::SqlRow> other =
          queryRows(files, "SELECT o FROM (" + std::string(owner.owners) + ") WHERE o IS NOT " + current +
                            " ORDER BY o LIMIT 1",
                    {{":rowid", SqlValue{row.rowid}}}, error);
      if (other.empty()) continue;
      owners.writes.push_back({"UPDATE " + quotedName(owner.table) + " SET " + quotedName(owner.column) +
                                   " = :owner WHERE rowid = :rowid",
                               {{":owner", other[0][0]}, {":rowid", SqlValue{row.rowid}}}});
    }
  }
  // A table it read by a question of its own (which gives no row: "SELECT
  // 1 ...") has every unit moved, each to the first owner other than its
  // own (one whose unit stands there already is left).
  for (const OwnerColumn& owner : kOwnerColumns) {
    if (!tables.count(owner.table) ||
        std::any_of(moved.begin(), moved.end(), [&](const auto& row) { return row.first == owner.table; }))
      continue;
    const std::string column = quotedName(owner.table) + "." + quotedName(owner.column);
    owners.writes.push_back({"UPDATE OR IGNORE " + quotedName(owner.table) + " SET " + quotedName(owner.column) +
                                 " = (SELECT o FROM (" + owner.owners + ") WHERE o IS NOT " + column +
                                 " ORDER BY o LIMIT 1)",
                             {}});
  }
  if (!owners.writes.empty()) out.push_back(std::move(owners));
  // The controllers of the libraries it read taken away.
  PointWrite controllers;
  controllers.kind = PointWrite::Kind::Owner;
  controllers.what = "every controller of a library it read taken away";
  for (const RowRead& row : rows)
    if (row.rowid != 0 && row.table == "MMLibraryController" && moved.insert({row.table, row.rowid}).second)
      controllers.writes.push_back(
          {"DELETE FROM MMLibraryController WHERE rowid = :rowid", {{":rowid", SqlValue{row.rowid}}}});
  // A table it read by a question of its own (which gives no row): every
  // controller taken away.
  if (controllers.writes.empty() && tables.count("MMLibraryController"))
    controllers.writes.push_back({"DELETE FROM MMLibraryController", {}});
  if (!controllers.writes.empty()) out.push_back(std::move(controllers));
  // The media agent rule turned off, where it is on and was read.
  if (tables.count("MMLibraryController") && tables.count("MMConfigs")) {
    const SqlValue name{std::string(kMediaAgentRuleSwitch)};
    const std::vector<mm::db::SqlRow> on =
        queryRows(files, "SELECT 1 FROM MMConfigs WHERE name = :name AND value <> 0", {{":name", name}}, error);
    if (!on.empty()) {
      PointWrite rule;
      rule.kind = PointWrite::Kind::Owner;
      rule.what = std::string("the media agent rule's switch ") + kMediaAgentRuleSwitch + " turned off";
      rule.writes.push_back({"UPDATE MMConfigs SET value = 0 WHERE name = :name", {{":name", name}}});
      out.push_back(std::move(rule));
    }
  }
  return out;
}

std::optional<PointWrite> libraryMove(mm::oracle::ReadFiles& files, const std::vector<RowRead>& rows,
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
      for (const TableColumn& c : tableColumns(files, table, error))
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

std::vector<PointWrite> valueMoves(const std::vector<RowRead>& rows, const std::vector<RowChange>& at, bool actsAfter,
                                   const std::vector<RowChange>& after, const std::vector<RowChange>& served,
                                   size_t most) {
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
  // The values it wrote before the place, where it acts after it: its own
  // values, which another writer may replace while it makes its call (a
  // text by another, a number of a row that was there by the one it
  // replaced: a switch another console turns back).
  for (const RowChange& change : at) {
    if (!actsAfter || change.file != DbFileKind::Main || !change.after.present || isRightsTable(change.table))
      continue;
    for (size_t i = 1; i < change.columns.size(); ++i) {
      if (isClock(change.table, change.columns[i]) ||
          (change.before.present && change.before.values[i] == change.after.values[i]))
        continue;
      const auto* text = std::get_if<std::string>(&change.after.values[i]);
      if (text != nullptr && text->size() >= kShortestActedText)
        add(columnsOf(change.table, change.rowid),
            {change.table, change.rowid, change.columns[i], change.after.values[i], SqlValue{*text + "-moved"}, true});
      else if (change.before.present && std::holds_alternative<int64_t>(change.after.values[i]) &&
               std::holds_alternative<int64_t>(change.before.values[i]))
        add(columnsOf(change.table, change.rowid),
            {change.table, change.rowid, change.columns[i], change.after.values[i], change.before.values[i], true});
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

std::optional<SqlValue> flippedValue(const SqlValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) {
    if (*number == 0 || *number == 1) return SqlValue{int64_t{1} - *number};
    constexpr int64_t kBelowTheSign = 0x7FFFFFFF;
    return SqlValue{*number ^ kBelowTheSign};
  }
  if (const auto* real = std::get_if<double>(&value)) return SqlValue{*real + 1.5};
  if (const auto* text = std::get_if<std::string>(&value)) return SqlValue{*text + "-moved"};
  return std::nullopt;
}

namespace {

// True for a column that names a row (its own key, another's id): moving
// it moves the row to another owner, which the owner moves do.
bool namesARow(const std::string& column) {
  return column.size() >= 2 && strcasecmp(column.c_str() + column.size() - 2, "id") == 0;
}

}  // namespace

std::vector<PointWrite> readColumnMoves(const std::vector<RowRead>& rows, const std::set<std::string>& usedAfter,
                                        const std::vector<RowChange>& at, const std::vector<RowChange>& after,
                                        size_t most) {
  // True when the run had changed COLUMN of the row by the place.
  const auto own = [&](const std::string& table, int64_t rowid, const std::string& column) {
    return std::any_of(at.begin(), at.end(), [&](const RowChange& change) {
      if (change.file != DbFileKind::Main || change.table != table || change.rowid != rowid) return false;
      const SqlValue* was = change.valueBefore(column);
      const SqlValue* is = change.value(column);
      return is != nullptr && (was == nullptr || !(*was == *is));
    });
  };
  // Each row once (a row read several times, by other columns, merged), its
  // rank: used after the place (or written before it), changed after it,
  // only read.
  enum Rank { kUsed, kChangedAfter, kReadOnly };
  struct Chosen {
    std::string table;
    int64_t rowid;
    Rank rank;
    std::vector<MovedColumn> columns;
  };
  std::vector<Chosen> chosen;
  for (const RowRead& row : rows) {
    if (row.rowid == 0 || isRightsTable(row.table)) continue;
    auto it = std::find_if(chosen.begin(), chosen.end(),
                           [&](const Chosen& c) { return c.table == row.table && c.rowid == row.rowid; });
    if (it == chosen.end()) it = chosen.insert(chosen.end(), {row.table, row.rowid, kReadOnly, {}});
    for (const auto& [column, value] : row.values) {
      if (namesARow(column) || isClock(row.table, column)) continue;
      if (std::any_of(it->columns.begin(), it->columns.end(), [&](const MovedColumn& c) { return c.column == column; }))
        continue;
      const std::optional<SqlValue> moved = flippedValue(value);
      if (!moved) continue;
      const std::string word = mm::db::asText(value);
      const bool isOwn = own(row.table, row.rowid, column);
      if ((word.size() >= kShortestActedText && usedAfter.count(word)) || isOwn) it->rank = kUsed;
      it->columns.push_back({row.table, row.rowid, column, value, *moved, isOwn});
    }
    const bool changedAfter = std::any_of(after.begin(), after.end(), [&](const RowChange& change) {
      return change.file == DbFileKind::Main && change.table == row.table && change.rowid == row.rowid;
    });
    if (changedAfter) it->rank = std::min(it->rank, kChangedAfter);
  }
  std::stable_sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) { return a.rank < b.rank; });
  std::vector<PointWrite> out;
  for (Chosen& row : chosen) {
    // A row only read is moved where no row of the others is: one.
    if (out.size() == most || (row.rank == kReadOnly && !out.empty())) break;
    if (row.columns.empty()) continue;
    PointWrite move;
    move.kind = PointWrite::Kind::Values;
    move.readColumns = true;
    move.what = "every column it read of the row " + row.table + "#" + std::to_string(row.rowid) + " moved on";
    OtherWrite write;
    std::string sets;
    for (size_t i = 0; i < row.columns.size(); ++i) {
      const std::string bind = ":v" + std::to_string(i);
      sets += (sets.empty() ? "" : ", ") + quotedName(row.columns[i].column) + " = " + bind;
      write.binds.emplace_back(bind, row.columns[i].value);
    }
    write.sql = "UPDATE " + quotedName(row.table) + " SET " + sets + " WHERE rowid = :rowid";
    write.binds.emplace_back(":rowid", SqlValue{row.rowid});
    move.writes.push_back(std::move(write));
    move.moved = std::move(row.columns);
    out.push_back(std::move(move));
  }
  return out;
}

}  // namespace mm::test
