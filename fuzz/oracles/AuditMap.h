// The audit map: which change of which table of the main file an audit
// record must name, judged on the change record of a request
// (ChangeRecord.h), knowing nothing of the handler areas; the rights oracle's
// map of rights (RightsOracle.h) has this one beside it for records.
//
// A table of its own (AuditMap.cpp) names, for each table a request may
// change, either the records that audit its changes (the entity types an
// audit record names such a row by, and how the row finds the entity: its
// own id, its library, its media agent, ...; some tables only for some of
// their columns) or that no record audits them, and why.  A change with a
// rule is audited when an audit record the request wrote with its changes
// (not one written at once) names one of the row's entities, or, for a
// request whose records name no entity, is of one of the rule's operations.
// A table the map does not list fails, so a new table is never left
// unjudged.
//
// Thread-safety: pure functions over the database files; call them once the
// request is done.
#pragma once

#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"

namespace mm::oracle {

// One line per change of the main file in CHANGES that no audit record of
// CHANGES names as its table's rule asks, or of a table the map does not
// list; empty when every change is audited.  CHANGES is a request's change
// record without the records written at once; DB the main file they were
// made to, read for the rows a rule looks up.  ERROR is set, and nothing
// returned, when the file cannot be read.
std::vector<std::string> unauditedChanges(const std::vector<RowChange>& changes, const std::string& db,
                                          std::string* error);

}  // namespace mm::oracle
