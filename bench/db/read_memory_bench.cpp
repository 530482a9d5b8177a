// The memory a walk takes: the 10,000-row media list and a 100,000-row
// configuration list read through their table families with getNextRow,
// reporting the most heap in use above the walk's start (sampled every 1,000
// rows) as the counter heap_growth.  A streaming read keeps it flat whatever
// the number of rows; there is no raw counterpart.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>

#include "Db/Tbl/MMConfigs.h"
#include "db/BenchData.h"
#include "platform/db/DBtable.h"
#include "support/BenchCase.h"

namespace mm::bench {
namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

// Rows read, or -1; GROWTH is raised to the most heap in use above the start.
template <typename Family>
int64_t walk(double& growth) {
  const size_t start = heapInUse();
  Family list(nullptr);
  int state = 0;
  int code;
  while ((code = getNextRow(&list, &state, -1, 0)) == 0) {
    if (state % 1000 == 0) {
      const size_t now = heapInUse();
      growth = std::max(growth, now > start ? static_cast<double>(now - start) : 0.0);
    }
  }
  return code == 100 ? state : -1;
}

template <typename Family>
void ReadMemory(benchmark::State& state, int64_t rows) {
  const BenchDb& db = benchData();
  double growth = 0;
  if (!db.error().empty() || walk<Family>(growth) != rows) {
    failBeforeLoop(state, db.error().empty() ? "the walk failed" : db.error());
    return;
  }
  growth = 0;
  for (auto _ : state) benchmark::DoNotOptimize(walk<Family>(growth));
  state.counters["heap_growth"] = benchmark::Counter(growth, benchmark::Counter::kDefaults,
                                                     benchmark::Counter::kIs1024);
  state.SetItemsProcessed(state.iterations() * rows);
}

void MediaMemory(benchmark::State& state) { ReadMemory<MMMedia>(state, kMediaRows); }
void ConfigMemory(benchmark::State& state) { ReadMemory<MMConfigs>(state, kConfigRows); }

const bool kRegistered = [] {
  registerCase("db/read_memory/MMMedia_10000", MediaMemory)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });
  registerCase("db/read_memory/MMConfigs_100000", ConfigMemory)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });
  return true;
}();

}  // namespace
}  // namespace mm::bench
