// The row guard's asking (RowGuard.h): the covers of the changed rows of a
// turn, each need asked once per turn through the rights layer.
#include "platform/security/RowGuard.h"

#include <map>
#include <tuple>
#include <utility>

#include "platform/db/SqlExec.h"
#include "platform/security/GrantedRights.h"
#include "platform/security/RightsQuery.h"

namespace mm::security {
namespace rowguard {
namespace {

// The rows of the turn being asked: a look-up finds a row the turn deleted,
// or moved away from the key looked up, as it was.
const std::vector<mm::db::ChangedRow>*& turnRows() {
  thread_local const std::vector<mm::db::ChangedRow>* rows = nullptr;
  return rows;
}

}  // namespace

Cover entity(int entityCode, int64_t id, std::vector<int> rights) {
  Cover c;
  c.ways.push_back(Way{Need{entityCode, id, std::move(rights), false}});
  return c;
}

Cover capability(int capability) {
  Cover c;
  c.ways.push_back(Way{Need{0, 0, {capability}, true}});
  return c;
}

Cover unasked() {
  Cover c;
  c.unasked = true;
  return c;
}

Cover nothing(std::string problem) {
  Cover c;
  c.problem = std::move(problem);
  return c;
}

Cover both(Cover a, const Cover& b) {
  if (a.unasked && a.ways.empty()) return b;
  if (b.unasked && b.ways.empty()) return a;
  if (!a.problem.empty() || !b.problem.empty()) {
    a.ways.clear();
    if (a.problem.empty()) a.problem = b.problem;
    return a;
  }
  // A cover without ways yet (the start of a join) takes B's.
  if (a.ways.empty()) return b;
  if (b.ways.empty()) return a;
  std::vector<Way> joined;
  for (const Way& x : a.ways)
    for (const Way& y : b.ways) {
      Way w = x;
      w.insert(w.end(), y.begin(), y.end());
      joined.push_back(std::move(w));
    }
  a.ways = std::move(joined);
  return a;
}

Cover either(Cover a, const Cover& b) {
  if (!a.problem.empty()) return b;
  if (!b.problem.empty()) return a;
  a.ways.insert(a.ways.end(), b.ways.begin(), b.ways.end());
  a.unasked = a.unasked || b.unasked;
  return a;
}

int64_t intOf(const mm::db::SqlValue* value) {
  if (value == nullptr) return 0;
  if (const auto* n = std::get_if<int64_t>(value)) return *n;
  if (const auto* d = std::get_if<double>(value)) return static_cast<int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(value)) {
    try {
      return std::stoll(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::vector<int64_t> columnsIn(const std::string& table, const std::string& key, int64_t value,
                               const std::string& column) {
  const mm::db::SqlResult r = mm::db::readInTurn(
      "SELECT \"" + column + "\" FROM \"" + table + "\" WHERE \"" + key + "\" = ?1 ORDER BY rowid", {value});
  std::vector<int64_t> out;
  for (const mm::db::SqlRow& row : r.rows) out.push_back(intOf(&row.front()));
  // The rows the turn deleted or changed, as they were.
  if (const std::vector<mm::db::ChangedRow>* rows = turnRows())
    for (const mm::db::ChangedRow& was : *rows)
      if (was.wasPresent && was.table == table && intOf(was.valueBefore(key)) == value &&
          (was.deleted() || intOf(was.value(key)) != value))
        out.push_back(intOf(was.valueBefore(column)));
  return out;
}

std::optional<int64_t> columnIn(const std::string& table, const std::string& key, int64_t value,
                                const std::string& column) {
  const std::vector<int64_t> found = columnsIn(table, key, value, column);
  if (found.empty()) return std::nullopt;
  return found.front();
}

Cover rowCover(const mm::db::ChangedRow& row) {
  if (ownTables().count(row.table)) return unasked();
  const auto& rules = entityTables();
  const auto rule = rules.find(row.table);
  if (rule == rules.end()) return nothing("no entity is declared for the rows of " + row.table);
  Cover c = rule->second(row);
  // An update asks the entities of the row as it was too: the same change
  // seen from its old values (the same columns change).
  if (row.wasPresent && row.isPresent) {
    mm::db::ChangedRow was = row;
    std::swap(was.before, was.after);
    was.seenAsItWas = true;
    c = both(c, rule->second(was));
  }
  return c;
}

}  // namespace rowguard

namespace {

using rowguard::Cover;
using rowguard::Need;
using rowguard::Way;

// The answers of one turn's questions, each asked once.
class TurnRights {
 public:
  explicit TurnRights(unsigned long user) : user_(user) {}

  // True once a question could not be read: nothing is decided then.
  bool failed() const { return failed_; }
  unsigned long user() const { return user_; }

  // Whether the user holds one of NEED's rights.
  bool holds(const Need& need) {
    for (const int right : need.rights) {
      const auto key = std::make_tuple(need.capability, need.entityCode, need.id, right);
      auto known = answers_.find(key);
      if (known == answers_.end()) known = answers_.emplace(key, ask(need, right)).first;
      failed_ = failed_ || known->second == Answer::Error;
      if (known->second == Answer::Yes) return true;
    }
    return false;
  }

 private:
  Answer ask(const Need& need, int right) {
    if (session_.status() != 0) return Answer::Error;
    if (need.capability) return capabilityHeld(session_, user_, right, 0);
    EntityRightQuestion q;
    q.userId = user_;
    q.right = right;
    q.entityCode = need.entityCode;
    q.entityId = static_cast<unsigned long>(need.id);
    return entityRightHeld(session_, q);
  }

  unsigned long user_;
  mm::db::ReadSession session_;
  std::map<std::tuple<bool, int, int64_t, int>, Answer> answers_;
  bool failed_ = false;
};

// Sets the rows of the turn for the look-ups while one is alive.
class TurnRowsScope {
 public:
  explicit TurnRowsScope(const std::vector<mm::db::ChangedRow>& rows) { rowguard::turnRows() = &rows; }
  ~TurnRowsScope() { rowguard::turnRows() = nullptr; }
  TurnRowsScope(const TurnRowsScope&) = delete;
  TurnRowsScope& operator=(const TurnRowsScope&) = delete;
};

std::string describe(const mm::db::ChangedRow& row) {
  return row.table + "#" + std::to_string(row.rowid) +
         (row.inserted() ? " inserted" : row.deleted() ? " deleted" : " updated");
}

std::string refusalOf(const Need& need, unsigned long user) {
  if (need.capability) return capabilityRefusalText(need.rights.front(), user);
  return entityRefusalText(need.rights.empty() ? 0 : need.rights.front(), need.entityCode, user,
                           static_cast<unsigned long>(need.id));
}

// A need of COVER's ways the user does not hold, or null when one way is
// held whole.  A need on an entity of CREATED is held: its insertion was
// asked the add right of its kind.
const Need* firstUnheld(const Cover& cover, const mm::db::CreatedEntities& created, TurnRights& rights) {
  // The need named is that of the way the user came nearest to holding
  // whole (the first such way): the entity he lacks, not one of a way he
  // does not take.
  const Need* named = nullptr;
  size_t mostHeld = 0;
  for (const Way& way : cover.ways) {
    const Need* missing = nullptr;
    size_t held = 0;
    for (const Need& need : way) {
      if (!need.capability && need.id != 0 && created.count({need.entityCode, need.id})) continue;
      if (!rights.holds(need)) {
        missing = &need;
        break;
      }
      ++held;
    }
    if (missing == nullptr) return nullptr;
    if (named == nullptr || held > mostHeld) {
      named = missing;
      mostHeld = held;
    }
  }
  return named;
}

// The refusal text of COVER, asked through RIGHTS, empty when it is covered:
// WHAT ("change", "call") names what needs it when it names no entity;
// DECIDED is false when a right could not be read.
std::string refusalOfCover(const Cover& cover, const mm::db::CreatedEntities& leaning, TurnRights& rights,
                           const char* what, bool& decided) {
  decided = true;
  if (cover.ways.empty())
    return cover.unasked || cover.problem.empty()
               ? std::string()
               : "the " + std::string(what) + " names no entity a right could be asked on: " + cover.problem;
  if (cover.unasked) return {};
  const Need* missing = firstUnheld(cover, leaning, rights);
  if (rights.failed()) {
    decided = false;
    return rightsUnreadableText(rights.user());
  }
  return missing != nullptr ? refusalOf(*missing, rights.user()) : std::string();
}

std::string ask(const std::vector<mm::db::ChangedRow>& rows, unsigned long user, mm::db::CreatedEntities& created,
                std::string& refused) {
  // The entities the turn makes: a later row of the turn naming one leans
  // on its insertion's question.
  mm::db::CreatedEntities made = created;
  for (const mm::db::ChangedRow& row : rows)
    if (row.inserted())
      if (const auto entity = rowguard::entityMade(row)) made.insert(*entity);
  const TurnRowsScope lookUps(rows);
  TurnRights rights(user);
  for (const mm::db::ChangedRow& row : rows) {
    // An entity's own inserted row is asked the add right of its kind.
    const mm::db::CreatedEntities& leaning = row.inserted() && rowguard::entityMade(row) ? created : made;
    bool decided = true;
    std::string refusal = refusalOfCover(rowguard::rowCover(row), leaning, rights, "change", decided);
    if (refusal.empty()) continue;
    // A refusal that decides nothing names no row as refused.
    refused = decided ? describe(row) : std::string();
    return refusal;
  }
  created = std::move(made);
  return {};
}

}  // namespace

namespace rowguard {

std::string askCall(const Cover& cover, unsigned long user, const mm::db::CreatedEntities& created, bool& decided) {
  TurnRights rights(user);
  return refusalOfCover(cover, created, rights, "call", decided);
}

}  // namespace rowguard

namespace {

bool watches(std::string_view table) { return rowguard::ownTables().count(table) == 0; }

const mm::db::RowGuard kGuard{&watches, &ask};

}  // namespace

void installRowGuard() { mm::db::setRowGuard(&kGuard); }

}  // namespace mm::security
