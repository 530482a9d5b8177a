// The rights oracle's map narrowed by the request (RightsRules.h): where a
// table or call rule offers several rights because several requests change
// the same rows under different checks, a request whose own check asks one
// of them alone is held to that one: its rows' ways that need another right
// are dropped.
#include <algorithm>

#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle::rights {
namespace {

// What a narrowing does to one need: keep it (possibly with fewer rights),
// or drop the way that holds it.
using Narrow = bool (*)(Need& need);

struct Narrowing {
  const char* name;
  std::vector<const char*> handlers;  // mmhost's words for the requests (RequestContext::is)
  Narrow narrow;
};

bool keepRights(Need& need, Kind kind, const std::vector<int>& allowed) {
  if (need.kind != kind) return true;
  std::erase_if(need.rights, [&](int right) { return std::find(allowed.begin(), allowed.end(), right) == allowed.end(); });
  return !need.rights.empty();
}

const std::vector<Narrowing>& narrowings() {
  static const std::vector<Narrowing> rules = {
      // Index cache control and its catalog profile bridge ask the storage
      // configuration before the first element; the barcode pattern control
      // asks it for each element.
      {"index cache control: the storage configuration alone",
       {"onMsgIndexCacheControl", "0x01000bc8"},
       [](Need& n) { return n.kind == Kind::Storage || n.kind == Kind::Others; }},
      {"barcode pattern control: the storage configuration alone",
       {"onMsgBarcodePatternControl"},
       [](Need& n) { return n.kind == Kind::Storage || n.kind == Kind::Others; }},
      // The deduplication configuration and the pruning property: the
      // deduplication right on the copy's storage policy, never the storage
      // configuration.
      {"deduplication configuration: no storage configuration",
       {"0x0dd827c5", "onMsgSetDedupDatabasePropertiesReq"},
       [](Need& n) { return n.kind != Kind::Storage; }},
      // Reconstruction and recovery: the recovery right on the copy alone.
      {"deduplication recovery: the recovery right alone",
       {"0x0d51930b", "0x0c7d6120"},
       [](Need& n) { return n.kind != Kind::Storage && keepRights(n, Kind::StoragePolicy, {kRecovery}); }},
      // Media agent control: the media agent's (or client's) right, never
      // the storage configuration.
      {"media agent control: no storage configuration",
       {"onMsgMediaAgentControl"},
       [](Need& n) { return n.kind != Kind::Storage; }},
      // The XML move of media to another library: manage the target library
      // and each medium's library.
      {"the XML move of media: manage the libraries",
       {"0x0d00089e"},
       [](Need& n) { return keepRights(n, Kind::Library, {kManage}); }},
      // Unidentified group control and the recatalog mark: administer the
      // library (a shelf library's media movement stays its only right).
      {"unidentified group control and the recatalog mark: administer the library",
       {"onMsgUnidentifiedGroupControl", "0x0a00002b"},
       [](Need& n) { return keepRights(n, Kind::Library, {kAdminister, kMovement}); }},
  };
  return rules;
}

}  // namespace

Cover narrowedByRequest(const Lookup& look, const Cover& cover) {
  for (const Narrowing& narrowing : narrowings()) {
    if (std::none_of(narrowing.handlers.begin(), narrowing.handlers.end(),
                     [&](const char* handler) { return look.request().is(handler); }))
      continue;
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
