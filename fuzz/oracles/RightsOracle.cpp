// The rights oracle (RightsOracle.h): for each changed row, the entities
// whose rights cover it and which right of each (the map of RightsRules.h),
// then whether the user holds one of those rights on each of them.  Rows
// that name their entities are judged first; those that lean on the
// request's other rows (a row naming no entity, or an entity the request
// created) are covered only when there is such a row and every one of them
// is covered.
#include "fuzz/oracles/RightsOracle.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "fuzz/oracles/ReadFiles.h"
#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle {
namespace {

using rights::Cover;
using rights::Kind;
using rights::Need;
using rights::Way;

std::string describeNeed(const Need& need) {
  if (need.kind == Kind::Others) return "a covered row of the request that names its entities";
  std::string text = rights::kindName(need.kind);
  if (need.kind != Kind::Storage)
    text += need.anyOne ? " (any one)" : need.id == 0 ? " (every one of the domain)" : " " + std::to_string(need.id);
  text += " [" + need.why + "]";
  if (need.kind == Kind::Storage) return text + ": the storage capability";
  text += ": right ";
  for (size_t i = 0; i < need.rights.size(); ++i)
    text += (i ? i + 1 == need.rights.size() ? " or " : ", " : "") + std::to_string(need.rights[i]);
  return text;
}

// Whether a cover names entities of its own in every way (and so is one of
// the rows that the others lean on).
bool namesEntities(const Cover& c) {
  if (c.refusal || c.question || c.unknown || c.foreign || c.toldNothing || c.ways.empty()) return false;
  return std::all_of(c.ways.begin(), c.ways.end(), [](const Way& w) {
    return std::any_of(w.begin(), w.end(), [](const Need& n) { return n.kind != Kind::Others; });
  });
}

// The rule a test loosens (test::LoosenedRule), if any.
struct Loosened {
  bool active = false;
  std::string rule;
  test::Loosening how = test::Loosening::ToAnyone;
};

Loosened& loosened() {
  static Loosened state;
  return state;
}

// The rights of KIND from the strongest to the loosest.
const std::vector<int>& orderOf(Kind kind) {
  static const std::vector<int> library = {rights::kAdminister, rights::kManage, rights::kMovement};
  static const std::vector<int> storagePolicy = {rights::kDedup, rights::kRecovery};
  static const std::vector<int> manageOnly = {rights::kManage};
  return kind == Kind::Library ? library : kind == Kind::StoragePolicy ? storagePolicy : manageOnly;
}

// What NEED accepts once loosened to the next looser right of its kind
// (test::Loosening::ToNextLooserRight): the ways any one of which will do in
// its place.  The request's other rows, which are no right, loosen to
// nothing.
std::vector<Way> looserNeeds(const Need& need) {
  if (need.kind == Kind::Others) return {Way{}};
  if (need.kind == Kind::Storage) {
    std::vector<Way> any = {Way{need}};
    for (const Kind kind : {Kind::Library, Kind::MediaAgent, Kind::Client, Kind::StoragePolicy, Kind::ExportLocation,
                            Kind::MovementPolicy, Kind::Container})
      any.push_back(Way{Need{kind, 0, orderOf(kind), "any right at all, for " + need.why, true}});
    return any;
  }
  Need looser = need;
  for (int right : orderOf(need.kind)) {
    if (std::find(looser.rights.begin(), looser.rights.end(), right) != looser.rights.end()) continue;
    looser.rights.push_back(right);
    return {Way{looser}};
  }
  looser.anyOne = true;
  return {Way{looser}};
}

// COVER loosened as the test asks; EXPANDED the cover before its request's
// narrowing.
Cover loosen(const Cover& cover, const Cover& expanded) {
  const Loosened& l = loosened();
  if (!l.active || (cover.rule != l.rule && cover.narrowedBy != l.rule)) return cover;
  if (l.how == test::Loosening::ToAnyone) {
    Cover anyone = cover;
    anyone.ways = {Way{}};
    anyone.problem.clear();
    anyone.unknown = anyone.foreign = anyone.toldNothing = false;
    return anyone;
  }
  if (cover.narrowedBy == l.rule) return expanded;
  Cover out = cover;
  out.ways.clear();
  for (const Way& way : cover.ways) {
    std::vector<Way> ways = {Way{}};
    for (const Need& need : way) {
      std::vector<Way> next;
      for (const Way& w : ways)
        for (const Way& alternative : looserNeeds(need)) {
          Way longer = w;
          longer.insert(longer.end(), alternative.begin(), alternative.end());
          next.push_back(std::move(longer));
        }
      ways = std::move(next);
    }
    out.ways.insert(out.ways.end(), ways.begin(), ways.end());
  }
  return out;
}

std::vector<Cover> coversOf(const std::vector<RowChange>& changes, const rights::Lookup& look) {
  std::vector<Cover> covers;
  for (const RowChange& change : changes) {
    Cover c = change.file == DbFileKind::Platform ? rights::platformRowCover(look, change)
                                                  : rights::mainRowCover(look, change);
    const Cover expanded = rights::expandCreated(c, look);
    covers.push_back(loosen(rights::narrowedByRequest(look, expanded, change.operation), expanded));
  }
  return covers;
}

}  // namespace

std::vector<std::string> rulesReached(const std::vector<RowChange>& changes, const std::string& db,
                                      const RequestContext& request, std::string* error) {
  ReadFiles files(db);
  const rights::Lookup look([&files, error] { return files.main(error); }, changes, request, error);
  std::vector<std::string> out;
  for (const Cover& c : coversOf(changes, look)) {
    out.push_back(c.rule);
    if (!c.narrowedBy.empty()) out.push_back(c.narrowedBy);
  }
  if (!error->empty()) return {};
  return out;
}

std::vector<std::string> ruleNames() {
  std::vector<std::string> names = rights::mainRuleNames();
  for (std::string& name : rights::platformRuleNames()) names.push_back(std::move(name));
  for (std::string& name : rights::narrowingNames()) names.push_back(std::move(name));
  return names;
}

std::vector<RightsViolation> rightsViolationsByRule(const std::vector<RowChange>& changes, int user,
                                                    const std::string& db, const RequestContext& request,
                                                    std::string* error) {
  if (changes.empty()) return {};
  ReadFiles files(db);
  return rightsViolationsByRule(changes, user, files, request, error);
}

std::vector<RightsViolation> rightsViolationsByRule(const std::vector<RowChange>& changes, int user,
                                                    ReadFiles& files, const RequestContext& request,
                                                    std::string* error) {
  std::vector<RightsViolation> out;
  if (changes.empty()) return out;
  // The user's rights, read at the first row that needs one.
  std::optional<rights::Rights> heldRights;
  const auto held = [&]() -> const rights::Rights& {
    if (!heldRights) {
      sqlite3* main = files.main(error);
      heldRights.emplace(main, files.platform(error), user, error);
    }
    return *heldRights;
  };
  const rights::Lookup look([&files, error] { return files.main(error); }, changes, request, error);
  const std::vector<Cover> covers = coversOf(changes, look);
  if (!error->empty()) return {};

  // A way is covered when the user holds every right it needs; OTHERS
  // answers for the request's other rows.
  auto wayHeld = [&](const Way& way, bool others) {
    return std::all_of(way.begin(), way.end(),
                       [&](const Need& n) { return n.kind == Kind::Others ? others : held().holds(n); });
  };
  // First the rows that name entities, each by its own needs; the request's
  // other rows count as covered when there is one such row and each is.
  std::vector<bool> covered(changes.size(), false);
  bool anyNaming = false, allNamingCovered = true;
  for (size_t i = 0; i < changes.size(); ++i) {
    const Cover& c = covers[i];
    // A record of a request that changed nothing is allowed by how the
    // request was answered, not by a right.
    if (c.refusal || c.question || (c.toldNothing && request.failed) ||
        (held().administrator() && !c.unknown && !c.foreign && !c.toldNothing))
      covered[i] = true;
    if (!namesEntities(c)) continue;
    anyNaming = true;
    if (!covered[i] && !std::any_of(c.ways.begin(), c.ways.end(), [&](const Way& w) { return wayHeld(w, true); }))
      allNamingCovered = false;
  }
  const bool others = anyNaming && allNamingCovered;
  for (size_t i = 0; i < changes.size(); ++i) {
    const Cover& c = covers[i];
    if (!covered[i]) covered[i] = std::any_of(c.ways.begin(), c.ways.end(), [&](const Way& w) { return wayHeld(w, others); });
    if (covered[i]) continue;
    std::string missing;
    for (const Way& way : c.ways)
      for (const Need& need : way)
        if (need.kind == Kind::Others ? !others : !held().holds(need)) {
          missing += (missing.empty() ? "" : "; or ") + describeNeed(need);
          break;
        }
    std::string why;
    if (c.toldNothing) {
      why = "a record that tells of a request that changed nothing, for a request answered as served";
    } else if (c.unknown || c.foreign || (!c.problem.empty() && missing.empty())) {
      why = c.problem;
    } else {
      why = "missing " + (missing.empty() ? std::string("a right") : missing);
      if (!c.problem.empty()) why += " (" + c.problem + ")";
    }
    const std::string operation =
        changes[i].operation != 0 ? " [operation " + std::to_string(changes[i].operation) + "]" : "";
    const std::string narrowed = c.narrowedBy.empty() ? "" : ", narrowed: " + c.narrowedBy;
    out.push_back({changes[i].describe().substr(0, 300) + operation + ": " + why + " (rule " + c.rule + narrowed + ")",
                   c.rule, c.narrowedBy});
  }
  if (!error->empty()) return {};
  return out;
}

std::vector<std::string> rightsViolations(const std::vector<RowChange>& changes, int user, const std::string& db,
                                          const RequestContext& request, std::string* error) {
  if (changes.empty()) return {};
  ReadFiles files(db);
  return rightsViolations(changes, user, files, request, error);
}

std::vector<std::string> rightsViolations(const std::vector<RowChange>& changes, int user, ReadFiles& files,
                                          const RequestContext& request, std::string* error) {
  std::vector<std::string> lines;
  for (RightsViolation& violation : rightsViolationsByRule(changes, user, files, request, error))
    lines.push_back(std::move(violation.line));
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n  ") + line;
  return text;
}

namespace test {

LoosenedRule::LoosenedRule(std::string rule, Loosening how) { loosened() = Loosened{true, std::move(rule), how}; }

LoosenedRule::~LoosenedRule() { loosened() = Loosened{}; }

}  // namespace test

}  // namespace mm::oracle
