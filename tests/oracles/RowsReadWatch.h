// The rows of the main file a run reads, taken from the row trace of the
// two-writer oracle's read hook (TwoWriterRun.h: installReadHook), for an
// oracle that runs requests of its own: while a RowsReadWatch is alive, the
// trace notes each result row a statement gives, by the table and column
// each value came from (each row once, at most a few hundred a run).
//
// Thread-safety: one watch at a time per process, on the thread that drives
// the runs; the trace notes the rows of every thread meanwhile.  REQUIRES:
// installReadHook() ran before the run's connections were opened, and no
// two-writer run notes meanwhile.
#pragma once

#include <memory>
#include <vector>

#include "oracles/TwoWriterRun.h"

namespace mm::test {

class RowsReadWatch {
 public:
  RowsReadWatch();
  ~RowsReadWatch();
  RowsReadWatch(const RowsReadWatch&) = delete;
  RowsReadWatch& operator=(const RowsReadWatch&) = delete;

  // The rows read since the watch began, in the order first read (their
  // row ids not looked up).
  std::vector<RowRead> rows() const;

 private:
  struct Noted;
  std::unique_ptr<Noted> noted_;
};

}  // namespace mm::test
