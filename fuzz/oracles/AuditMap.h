// The audit map: which change of which table of the main file an audit
// record must name, judged on the change record of a request
// (ChangeRecord.h) and the request that made it (RequestContext.h), knowing
// nothing of the handler areas; the rights oracle's map of rights
// (RightsOracle.h) has this one beside it for records.
//
// A table of its own (AuditMap.cpp) names, for each table a request may
// change, the entities a changed row belongs to (its owners: its library,
// media agent or client, store, policy, export location or container), which
// of its changes are audited (some tables only for some columns), the
// requests, by handler and operation, whose record of no entity audits its
// changes, and the requests and operations whose changes of it no record
// audits, each with why.  A change is audited when an audit record the
// request wrote with its changes (not one written at once) names one of the
// row's owners by kind and id; a record of no entity (entity type or id 0)
// audits only the changes of the requests and operations the table names
// for it.  A few tables of the services' own bookkeeping (tasks, schedules,
// jobs, media movement actions) no request audits.  A table the map does not
// list fails, so a new table is never left unjudged.
//
// Thread-safety: pure functions over the database files; call them once the
// request is done.
#pragma once

#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RequestContext.h"

namespace mm::oracle {

// One line per change of the main file in CHANGES that no audit record of
// CHANGES names as its table's rule asks, or of a table the map does not
// list; empty when every change is audited.  CHANGES is a request's change
// record without the records written at once; REQUEST the request that made
// it; DB the main file the changes were made to, read for the rows a rule
// looks up.  ERROR is set, and nothing returned, when the file cannot be
// read.
std::vector<std::string> unauditedChanges(const std::vector<RowChange>& changes, const std::string& db,
                                          const RequestContext& request, std::string* error);
// The same, reading the main file through FILES, which the caller may share
// with the other reads of its judgement.  ROWSTHEN (when given) are changes
// whose rows a rule's look-ups see too, as they were and as they were left,
// without being judged: the rows a put-back removed beside the ones judged
// (a removed index cache's access paths and partitions, which name its
// owners).
std::vector<std::string> unauditedChanges(const std::vector<RowChange>& changes, ReadFiles& files,
                                          const RequestContext& request, std::string* error,
                                          const std::vector<RowChange>* rowsThen = nullptr);

}  // namespace mm::oracle
