// Another writer committing at a request's outside call (WriterAtCall.h).
#include "support/WriterAtCall.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"

namespace mm::test {

WriterAtCall::WriterAtCall(int call, std::vector<std::string> statements)
    : call_(call), statements_(std::move(statements)) {
  mm::effects::watchCallsForTest([this](const mm::effects::Origin&) {
    if (++calls_ != call_) return;
    // A thread of its own: its connection is not the request's, so its
    // statements commit as another writer's.
    std::thread([this] {
      for (const std::string& sql : statements_)
        EXPECT_EQ(mm::db::execSql(mm::db::DbFile::Main, sql).code, 0) << sql;
    }).join();
    committed_ = true;
  });
}

WriterAtCall::~WriterAtCall() { mm::effects::watchCallsForTest(nullptr); }

}  // namespace mm::test
