// The base of the oracle suites that run requests: before a suite's first
// test the change record is installed and the log kept quiet (every run
// logs its request).
//
// Thread-safety: SetUpTestSuite runs on the test's thread, before any run.
#pragma once

#include <gtest/gtest.h>

#include "fuzz/oracles/ChangeRecord.h"
#include "platform/log/LogSink.h"

namespace mm::test {

// The hooks every oracle run needs: the change record, and a quiet log.
inline void installOracleHooks() {
  mm::oracle::installChangeHook();
  mm::log::setQuiet(true);
}

template <class Param>
class OracleSuite : public ::testing::TestWithParam<Param> {
 protected:
  static void SetUpTestSuite() { installOracleHooks(); }
};

}  // namespace mm::test
