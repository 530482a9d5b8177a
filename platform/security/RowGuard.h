// The row guard: one policy applied to every row a writing request changes
// in the main file, whatever statement reached it, as row-level security
// applies one.  The data layer's row-change hook (platform/db/RowChangeHook.h)
// notes the rows a turn writes; before the turn commits, the guard finds the
// entities each changed row belongs to (its declaration, RowGuardTables.cpp)
// and asks the request's user's right on each through the rights layer as it
// keeps rights (groups, entity 0, capabilities, the local domain only),
// reading nothing as granted: a row no right covers refuses the commit, with
// the refusal text of the rights layer naming the entity.
//
// What the declaration says of a changed row is a Cover: the ways it may be
// covered (the user holds a right on every entity of one of them, one of
// the rights listed for each), or that it is the request's own (audit
// records, pending records, bookkeeping) or belongs to no entity, which is
// not asked.  For an update both the old and the new row's entities are
// asked; a need on an entity the request itself inserted (a library, an
// export location, a container) is covered by the add right its insertion
// was asked, once.  Handlers' own questions stay where they are: the guard
// makes the rule hold where no handler asked.
//
// Thread-safety: installRowGuard may run on any thread, once or more; the
// rest are pure functions of the calling thread's turn.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/RowChangeHook.h"

namespace mm::security {

// Sets the guard of the data layer (idempotent).
void installRowGuard();

namespace rowguard {

// One right a changed row needs: one of RIGHTS on the entity ENTITYCODE/ID
// (ID 0: every entity of the kind, which only a right on entity 0 covers),
// or, when CAPABILITY, the capability RIGHTS.front() of the domain.
struct Need {
  int entityCode = 0;
  int64_t id = 0;
  std::vector<int> rights;
  bool capability = false;
};

// The user holds a right on every entity of the way.
using Way = std::vector<Need>;

struct Cover {
  std::vector<Way> ways;   // empty and not UNASKED: no right covers the row
  bool unasked = false;    // the request's own row, or one of no entity
  std::string problem;     // why no entity could be found
};

Cover entity(int entityCode, int64_t id, std::vector<int> rights);
Cover capability(int capability);
Cover unasked();
Cover nothing(std::string problem);
// A and B must both be covered.
Cover both(Cover a, const Cover& b);
// A or B.
Cover either(Cover a, const Cover& b);

// COLUMN (an integer) of the row of TABLE whose KEY is VALUE, as the turn
// about to commit has it; nothing when there is none.
std::optional<int64_t> columnIn(const std::string& table, const std::string& key, int64_t value,
                                const std::string& column);
// COLUMN of every row of TABLE whose KEY is VALUE.
std::vector<int64_t> columnsIn(const std::string& table, const std::string& key, int64_t value,
                               const std::string& column);
int64_t intOf(const mm::db::SqlValue* value);

using TableRule = std::function<Cover(const mm::db::ChangedRow&)>;

// The declaration, per table of the main file's schema: the rule of a table
// whose rows belong to entities, and the tables whose rows are the
// request's own or belong to no entity (not noted).  A row of a table in
// neither list is refused: a table no one declared fails closed.
const std::map<std::string, TableRule, std::less<>>& entityTables();
const std::set<std::string, std::less<>>& ownTables();

// The entity a row of an entity's own table inserted makes (its code and
// id), when TABLE is one whose new rows are entities a later row may name.
std::optional<std::pair<int, int64_t>> entityMade(const mm::db::ChangedRow& row);

// What ROW needs, by the declaration (a table it does not list: no cover,
// with the problem that names the table).
Cover rowCover(const mm::db::ChangedRow& row);

// The refusal text of an outside call's COVER for USER (CallGuard.h),
// asked as a changed row's is, empty when he holds one of its ways whole (a
// need on an entity of CREATED is held: its insertion was asked the add
// right of its kind); DECIDED is false when a right could not be read (the
// text then says so).
std::string askCall(const Cover& cover, unsigned long user, const mm::db::CreatedEntities& created, bool& decided);

}  // namespace rowguard
}  // namespace mm::security
