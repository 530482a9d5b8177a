// The memory a request takes, for the parameters get and the media list of a
// library (no raw counterpart; the time is that of requests served with every
// allocation sampled, so it says nothing):
//   - on the case's thread, each iteration serves the request once; the
//     counters peak_first and peak_last give the most heap in use above the
//     heap in use before the request, for the first and the last iteration,
//     and held_growth the heap in use after the last request over that
//     before the first: a request that keeps or grows memory with the
//     requests served shows in them;
//   - before the loop, the request is served first on a fresh thread
//     (nothing kept from an earlier request) at two list lengths: per_row is
//     what each further row adds to the request's peak, row_bytes what one
//     row holds (its record in the list and its elements in the reply).
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Db/Tbl/MMConfigs.h"
#include "platform/mm/MediaInfoForGUI.h"
#include "platform/net/MessageInfo.h"
#include "requests/HeapPeak.h"
#include "requests/HostRequest.h"
#include "requests/RequestData.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

constexpr int kMediaListKind = 2;
constexpr int kExtraParameters = 1000;

HostRequest mediaOf(int library) {
  return HostRequest("EvMediaMgr::onMsgGetMediaForGroup", kAdmin, [library](MessageInfo& info) {
    info.header.sequenceNumber = 77;
    const unsigned int words[] = {0, 0, static_cast<unsigned int>(library), 0, kMediaListKind};
    for (size_t k = 0; k < 5; ++k) info.setParameterWord(k + 1, words[k]);
  });
}

HostRequest parameters() {
  return HostRequest("EvMediaMgr::onMsgGetMediaMgrParameters", kOperator, [](MessageInfo& info) {
    info.header.sequenceNumber = 77;
    info.setParameterWord(1, 0);
  });
}

// The peak of one request above the heap in use before it.
size_t peakOf(HostRequest& request) {
  const size_t before = heapInUse();
  HeapPeak peak;
  request.serve();
  return peak.peak() > before ? peak.peak() - before : 0;
}

struct FreshServe {
  size_t peak = 0;
  uint64_t replyBytes = 0;
  bool ok = false;
};

// MAKE's request served first on a new thread, its peak measured (the
// thread keeps no memory of an earlier request, so the peak holds every row
// the request reads; what a thread's first request also opens, connections
// and prepared statements, is alike at both list lengths and drops out of
// their difference), then checked (its reply size).
template <class Make>
FreshServe onFreshThread(Make make) {
  FreshServe out;
  std::thread([&] {
    HostRequest first = make();
    const size_t peak = peakOf(first);
    HostRequest request = make();
    std::vector<mm::net::DecodedReply> replies;
    std::string answer;
    if (!request.check(replies, answer)) return;
    out.replyBytes = request.replyBytes();
    out.peak = peak;
    out.ok = true;
  }).join();
  return out;
}

// Both list lengths on fresh threads, then the loop on the case's thread.
template <class MakeSmall, class MakeLarge>
void measure(benchmark::State& state, MakeSmall small, MakeLarge large, long long extraRows, double recordBytes,
             const std::function<bool(bool)>& grow) {
  const FreshServe few = onFreshThread(small);
  if (!grow(true)) {
    failBeforeLoop(state, "the extra rows cannot be written");
    return;
  }
  const FreshServe many = onFreshThread(large);
  HostRequest request = large();
  std::vector<mm::net::DecodedReply> replies;
  std::string answer;
  const bool checked = request.check(replies, answer);
  if (!few.ok || !many.ok || !checked) {
    grow(false);
    failBeforeLoop(state, "a request failed");
    return;
  }
  request.serve();
  size_t first = 0;
  size_t last = 0;
  const size_t heldBefore = heapInUse();
  for (auto _ : state) {
    last = peakOf(request);
    if (first == 0) first = last;
  }
  const size_t heldAfter = heapInUse();
  grow(false);
  const double perRow =
      (static_cast<double>(many.peak) - static_cast<double>(few.peak)) / static_cast<double>(extraRows);
  const double replyPerRow =
      (static_cast<double>(many.replyBytes) - static_cast<double>(few.replyBytes)) / static_cast<double>(extraRows);
  state.counters["peak_first"] = static_cast<double>(first);
  state.counters["peak_last"] = static_cast<double>(last);
  state.counters["held_growth"] = static_cast<double>(heldAfter) - static_cast<double>(heldBefore);
  state.counters["per_row"] = perRow;
  state.counters["row_bytes"] = recordBytes + replyPerRow;
}

void MediaListMemory(benchmark::State& state) {
  if (!requestData().error().empty()) {
    failBeforeLoop(state, requestData().error());
    return;
  }
  const long long rows = countOf("SELECT COUNT(*) FROM MMMedia WHERE LibraryId = " + std::to_string(kLibrary)) -
                         countOf("SELECT COUNT(*) FROM MMMedia WHERE LibraryId = " + std::to_string(kSmallLibrary));
  // What a medium holds: its record and its place in the list.
  const double record = sizeof(MediaInfoForGUI) + sizeof(MediaInfoForGUI*);
  measure(state, [] { return mediaOf(kSmallLibrary); }, [] { return mediaOf(kLibrary); }, rows, record,
          [](bool) { return true; });
}

void ParametersMemory(benchmark::State& state) {
  const BenchDb& db = requestData();
  if (!db.error().empty()) {
    failBeforeLoop(state, db.error());
    return;
  }
  // The extra parameters are shown, without catalogue texts or a fallback name.
  const auto grow = [&db](bool add) {
    RawConnection raw(db.path());
    return raw.exec(add ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(kExtraParameters) +
                              ") INSERT INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, "
                              "nConfigSubSystemId, fallBackValueName) SELECT printf('MMS2_CONFIG_EXTRA_%04d', i), "
                              "i, 1, 0, 0, 100, 1, '' FROM n;"
                        : "DELETE FROM MMConfigs WHERE name LIKE 'MMS2_CONFIG_EXTRA_%';");
  };
  measure(state, parameters, parameters, kExtraParameters, sizeof(MMConfigs_t), grow);
}

const bool kRegistered = [] {
  const auto options = [](benchmark::internal::Benchmark* b) {
    // Every allocation reads the whole heap's state: a few requests say all.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
  };
  registerCase("requests/memory/parameters_get", ParametersMemory).options(options);
  registerCase("requests/memory/media_list", MediaListMemory).options(options);
  return true;
}();

}  // namespace
}  // namespace mm::bench
