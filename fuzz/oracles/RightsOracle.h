// The rights oracle: judges the change record of a request (ChangeRecord.h)
// against the rights of the user who made it, knowing nothing of the
// handler areas.  A table of its own (RightsOracle.cpp) names, for each table
// a request may change, how a changed row finds the entities whose rights
// cover it (a medium, spare group, drive, drive pool, mount path, barcode
// pattern, container or export location to its library; a media agent,
// index cache, deduplication store or copy to its own entity; a policy to
// the media movement policy entity; a task, schedule, audit record, alert,
// recorded outside call or event to the entities it names) and which rights
// may change it.  A row is covered when the user holds one of those rights
// on every entity it names, as the rights tables of the database hold them
// (the administrator of the host setting holds every right; a right on
// entity 0 covers every entity of its kind; only rights of the local
// central server, domain 2, count).  A table the oracle meets and does not
// list fails it, so a new table is never left unchecked.
//
// The only rows allowed where no right covers them are those a refusal
// writes: the access guards' refusal alert (condition 12).
//
// Thread-safety: pure functions over the database files; call them once the
// request is done.
#pragma once

#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"

namespace mm::oracle {

// One line per changed row that no right of USER covers, naming the row,
// the entity and the rights missing; empty when every row is covered.  DB is
// the main file the changes were made to (its platform file beside it).
// ERROR is set, and nothing returned, when the rights cannot be read.
std::vector<std::string> rightsViolations(const std::vector<RowChange>& changes, int user, const std::string& db,
                                          std::string* error);

// LINES joined by newlines and two spaces, for a failure message.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace mm::oracle
