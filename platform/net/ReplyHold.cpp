// The reply frames held for a request (ReplyHold.h).
#include "platform/net/ReplyHold.h"

#include <utility>
#include <vector>

#include "platform/db/RequestTran.h"
#include "platform/net/ReplyConnection.h"

namespace mm::net {
namespace {

struct Held {
  std::shared_ptr<ReplyConnection> connection;
  std::string frame;
};

// The thread's holds: how many are open, and the frames they hold.
struct Holds {
  int depth = 0;
  std::vector<Held> frames;
};
thread_local Holds t_holds;

void deliver() {
  std::vector<Held> frames;
  frames.swap(t_holds.frames);
  for (const Held& held : frames) held.connection->writeFrame(held.frame);
}

}  // namespace

ReplyHold::ReplyHold() : outermost_(t_holds.depth == 0) { ++t_holds.depth; }

ReplyHold::~ReplyHold() {
  --t_holds.depth;
  if (outermost_) deliver();
}

void ReplyHold::drop() { t_holds.frames.clear(); }

bool holdFrame(const std::shared_ptr<ReplyConnection>& connection, const std::string& frame) {
  if (t_holds.depth == 0) return false;
  // A request that lost work may yet be answered as failed instead.
  if (mm::db::requestTranOpen() || mm::db::requestWorkLost()) {
    t_holds.frames.push_back(Held{connection, frame});
    return true;
  }
  deliver();
  return false;
}

}  // namespace mm::net
