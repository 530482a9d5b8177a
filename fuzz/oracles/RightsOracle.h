// The rights oracle: judges the change record of a request (ChangeRecord.h)
// against the rights of the user who made it, knowing nothing of the
// handler areas.  A table of its own (RightsRules.h) names, for each table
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
// The map chooses a table's rule by the request and the operation that made
// the change where two requests, or two operations of one request, change
// the same columns under different rights, and holds each operation to the
// right its own check asks (RequestContext.h).  A row the request
// created is covered by the right on the entity it belongs to, or by what
// covers creating that entity, never by the request's other rows.
//
// The only rows allowed where no right covers them are those a refusal
// writes: the access guards' refusal alert (condition 12); and an audit
// record of no entity beside no change of the main file and no outside call,
// for a request answered as a refusal or a failure.
//
// Thread-safety: pure functions over the database files; call them once the
// request is done (ReadFiles.h).
#pragma once

#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/ReadFiles.h"
#include "fuzz/oracles/RequestContext.h"

namespace mm::oracle {

// A changed row that no right of the user covers: a line naming the row,
// the entity and the rights missing, and the rule of the map (and the
// narrowing of its request, if any) that judged it.
struct RightsViolation {
  std::string line;
  std::string rule;
  std::string narrowedBy;
};

// One per changed row that no right of USER covers; empty when every row is
// covered.  DB is the main file the changes were made to (its platform file
// beside it); REQUEST the request that made them.  ERROR is set, and nothing
// returned, when the rights cannot be read.
std::vector<RightsViolation> rightsViolationsByRule(const std::vector<RowChange>& changes, int user,
                                                    const std::string& db, const RequestContext& request,
                                                    std::string* error);
// The same, reading the database through FILES, which the caller may share
// with the other reads of its judgement.
std::vector<RightsViolation> rightsViolationsByRule(const std::vector<RowChange>& changes, int user,
                                                    ReadFiles& files, const RequestContext& request,
                                                    std::string* error);
// The same violations' lines.
std::vector<std::string> rightsViolations(const std::vector<RowChange>& changes, int user, const std::string& db,
                                          const RequestContext& request, std::string* error);
std::vector<std::string> rightsViolations(const std::vector<RowChange>& changes, int user, ReadFiles& files,
                                          const RequestContext& request, std::string* error);

// The names of the rules of the map that judged CHANGES (ruleNames()): each
// change's table, call or record rule, and the narrowing its request applied
// to it; the same arguments as rightsViolations'.
std::vector<std::string> rulesReached(const std::vector<RowChange>& changes, const std::string& db,
                                      const RequestContext& request, std::string* error);

// The names of every rule of the map: each table's rule, each rule of a
// table for one request, each rule of an outside call, each rule of a
// record of the platform file.
std::vector<std::string> ruleNames();

// LINES joined by newlines and two spaces, for a failure message.
std::string joinLines(const std::vector<std::string>& lines);

namespace test {

// How LoosenedRule loosens a rule of the map.
enum class Loosening {
  // Whatever the rule judges is covered for every user.
  ToAnyone,
  // Each right the rule asks also accepts the next looser right of its
  // kind: the next right of its kind's order that it does not accept yet
  // (a library: administer, manage, media movement; a storage policy: the
  // deduplication right, the recovery right), else the rights it accepts on
  // any one entity of its kind; the storage configuration accepts any right
  // at all; a row that leans on the request's other rows, which is no
  // right, leans on nothing.  A narrowing of a request loosened so is not
  // applied: the rule's rights come back.
  ToNextLooserRight,
};

// While alive, the rule of the map named RULE (a name of ruleNames(): a
// rule, or a narrowing of a request) judges as loosened by HOW: a test that
// loosens each rule in turn holds that some case of the rule sees it.
// REQUIRES: one at a time; nothing judges on another thread meanwhile.
class LoosenedRule {
 public:
  LoosenedRule(std::string rule, Loosening how);
  ~LoosenedRule();
  LoosenedRule(const LoosenedRule&) = delete;
  LoosenedRule& operator=(const LoosenedRule&) = delete;
};

}  // namespace test

}  // namespace mm::oracle
