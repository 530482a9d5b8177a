// The rights oracle's map narrowed by the request and operation
// (RightsRules.h): where a table or call rule offers several rights because
// several requests, or several operations of one request, change the same
// rows under different checks, the operation whose own check asks one of
// them alone is held to that one: its rows' ways that need another right
// are dropped.  A narrowing names the requests and operations it holds (the
// walk's operation of each changed row, RowChange::operation, or an XML
// request's operation type), and the rules of the map it narrows (none
// named: every rule); the first that holds a row narrows it.
#include <algorithm>
#include <set>

#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle::rights {
namespace {

// What a narrowing does to one need: keep it (possibly with fewer rights),
// or drop the way that holds it.
using Narrow = bool (*)(Need& need);

// A request and the operations of it that a narrowing holds
// (RequestContext::madeBy: an empty set names every one).
struct Operations {
  const char* handler;  // mmhost's word for the request (RequestContext::is)
  std::set<int64_t> operations = {};
  std::set<int64_t> operationTypes = {};
};

struct Narrowing {
  const char* name;
  std::vector<Operations> requests;
  std::set<std::string> rules;  // the rules of the map it narrows; empty: every rule
  Narrow narrow;
};

bool keepRights(Need& need, Kind kind, const std::vector<int>& allowed) {
  if (need.kind != kind || need.shelf) return true;
  std::erase_if(need.rights, [&](int right) { return std::find(allowed.begin(), allowed.end(), right) == allowed.end(); });
  return !need.rights.empty();
}

// The library's right KEPT alone (a shelf library's media movement stays
// its only right).
bool administer(Need& n) { return keepRights(n, Kind::Library, {kAdminister}); }
bool manage(Need& n) { return keepRights(n, Kind::Library, {kManage}); }
bool movement(Need& n) { return keepRights(n, Kind::Library, {kMovement}); }

const std::vector<Narrowing>& narrowings() {
  static const std::vector<Narrowing> rules = {
      // Index cache control and its catalog profile bridge ask the storage
      // configuration before the first element; the barcode pattern control
      // asks it for each element.
      {"index cache control: the storage configuration alone",
       {{"onMsgIndexCacheControl"}, {"0x01000bc8"}},
       {},
       [](Need& n) { return n.kind == Kind::Storage || n.kind == Kind::Others; }},
      {"barcode pattern control: the storage configuration alone",
       {{"onMsgBarcodePatternControl"}},
       {},
       [](Need& n) { return n.kind == Kind::Storage || n.kind == Kind::Others; }},
      // The deduplication configuration and the pruning property: the
      // deduplication right on the copy's storage policy, never the storage
      // configuration.
      {"deduplication configuration: no storage configuration",
       {{"0x0dd827c5"}, {"onMsgSetDedupDatabasePropertiesReq"}},
       {},
       [](Need& n) { return n.kind != Kind::Storage; }},
      // Reconstruction and recovery: the recovery right on the copy alone.
      {"deduplication recovery: the recovery right alone",
       {{"0x0d51930b"}, {"0x0c7d6120"}},
       {},
       [](Need& n) { return n.kind != Kind::Storage && keepRights(n, Kind::StoragePolicy, {kRecovery}); }},
      // Media agent control: the media agent's (or client's) right, never
      // the storage configuration.
      {"media agent control: no storage configuration",
       {{"onMsgMediaAgentControl"}},
       {},
       [](Need& n) { return n.kind != Kind::Storage; }},
      // The XML move of media to another library: manage the target library
      // and each medium's library.
      {"the XML move of media: manage the libraries", {{"0x0d00089e"}}, {}, manage},
      // Unidentified group control and the recatalog mark: administer the
      // library.
      {"unidentified group control and the recatalog mark: administer the library",
       {{"onMsgUnidentifiedGroupControl"}, {"0x0a00002b"}},
       {},
       administer},
      // A library reset: library control's (operation 12) under the
      // administer right it asks of every operation, the library operation
      // request's (operation type 22) under the manage right it asks.
      {"library control's reset: administer the library",
       {{"onMsgLibraryControl", {12}}},
       {"LibraryHardware resetLibrary"},
       administer},
      {"the library operation request's reset: manage the library",
       {{"0x0ce28de3", {}, {22}}},
       {"LibraryHardware resetLibrary"},
       manage},
      // An export through the library hardware: the exports of library
      // control (5), media control (5, 59) and spare group control under the
      // administer right (unidentified group control's above), the
      // library's direct XML export under media movement on it.
      {"the hardware exports of the library, media and spare group controls: administer the library",
       {{"onMsgLibraryControl", {5}}, {"onMsgMediaControl", {5, 59}}, {"onMsgSpareMediaGroupControl"}},
       {"LibraryHardware exports"},
       administer},
      {"the library's direct XML export: media movement on the library",
       {{"ExportMediaOperation"}},
       {"LibraryHardware exports"},
       movement},
  };
  return rules;
}

bool holds(const Narrowing& narrowing, const Lookup& look, const Cover& cover, int64_t operation) {
  if (!narrowing.rules.empty() && !narrowing.rules.count(cover.rule)) return false;
  return std::any_of(narrowing.requests.begin(), narrowing.requests.end(), [&](const Operations& o) {
    return look.request().madeBy(o.handler, o.operations, o.operationTypes, operation);
  });
}

}  // namespace

Cover narrowedByRequest(const Lookup& look, const Cover& cover, int64_t operation) {
  for (const Narrowing& narrowing : narrowings()) {
    if (!holds(narrowing, look, cover, operation)) continue;
    Cover out = cover;
    out.ways.clear();
    for (Way way : cover.ways) {
      if (std::all_of(way.begin(), way.end(), [&](Need& need) { return narrowing.narrow(need); }))
        out.ways.push_back(std::move(way));
    }
    if (out.ways.size() == cover.ways.size() && out.ways == cover.ways) return cover;
    out.narrowedBy = narrowing.name;
    if (out.ways.empty() && out.problem.empty()) out.problem = "the request asks another right: " + std::string(narrowing.name);
    return out;
  }
  return cover;
}

std::vector<std::string> narrowingNames() {
  std::vector<std::string> names;
  for (const Narrowing& narrowing : narrowings()) names.push_back(narrowing.name);
  return names;
}

}  // namespace mm::oracle::rights
