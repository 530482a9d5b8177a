// A procedure or query body replaced for a test's scope: a body that fails,
// or rows the test chooses, in place of the registered one.
//
//   mm::test::ScopedBody broken("MMGetDDBEngines", mm::test::ScopedBody::kBroken);
//
// Thread-safety: construct and destroy on the test's thread, with no request
// running.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/db/BodyRegistry.h"

namespace mm::test {

// Replaces the body of a procedure or query for the scope's lifetime.
class ScopedBody {
 public:
  ScopedBody(const std::string& name, const std::string& sql) : name_(name) {
    EXPECT_TRUE(mm::db::findBody(name, saved_)) << name;
    mm::db::registerSqlBody(name, sql);
  }
  ~ScopedBody() { mm::db::registerBody(name_, saved_); }
  ScopedBody(const ScopedBody&) = delete;
  ScopedBody& operator=(const ScopedBody&) = delete;
  // A body that fails when it runs.
  static constexpr const char* kBroken = "SELECT missing FROM NoSuchTable;";

 private:
  std::string name_;
  mm::db::Body saved_;
};

}  // namespace mm::test
