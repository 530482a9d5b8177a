// Another writer committing at a request's outside call or commit point
// (WriterAtCall.h).
#include "support/WriterAtCall.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"

namespace mm::test {

WriterAtCall::WriterAtCall(int point, std::vector<std::string> statements, At at)
    : point_(point), statements_(std::move(statements)), at_(at) {
  mm::effects::watchCallsForTest([this](const mm::effects::Origin&) { reached(); });
  if (at_ == At::CallsAndCommitPoints) {
    mm::db::fault::setCommitPointHook(
        [](void* self, const mm::db::fault::CommitPoint& point) {
          if (point.kind == mm::db::fault::CommitPoint::Kind::Named) static_cast<WriterAtCall*>(self)->reached();
        },
        this);
  }
}

WriterAtCall::~WriterAtCall() {
  mm::effects::watchCallsForTest(nullptr);
  if (at_ == At::CallsAndCommitPoints) mm::db::fault::setCommitPointHook(nullptr, nullptr);
}

void WriterAtCall::reached() {
  if (++points_ != point_) return;
  // A thread of its own: its connection is not the request's, so its
  // statements commit as another writer's.
  std::thread([this] {
    for (const std::string& sql : statements_)
      EXPECT_EQ(mm::db::execSql(mm::db::DbFile::Main, sql).code, 0) << sql;
  }).join();
  committed_ = true;
}

}  // namespace mm::test
