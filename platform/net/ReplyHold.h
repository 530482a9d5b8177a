// The reply frames of a request held while its writes are not committed.
//
// A request answers on its connection as it goes, but what it wrote stays
// only once its request transaction commits (platform/db/RequestTran.h).
// While a ReplyHold is alive on the thread, a frame sent while the thread's
// request transaction is open, or once the request lost work (an earlier
// commit failed), is held instead of delivered; the next frame
// sent with none open, and the hold's end, deliver the held frames first,
// in order.  When the request's last commit fails, drop() discards the
// frames held since the last delivery, so that a reply of success is never
// delivered for a change that did not stay, and the frame answers the
// failure instead.
//
// Holds nest (a request carried out as another): an inner one joins the
// outer one, which alone delivers.
//
// Ownership: a value on the frame's stack; the frames it holds share their
// connections.  Thread-safety: one thread's; frames sent on other threads
// are never held.
#pragma once

#include <memory>
#include <string>

namespace mm::net {

class ReplyConnection;

class ReplyHold {
 public:
  ReplyHold();
  // Delivers what is still held (the outermost hold).
  ~ReplyHold();
  ReplyHold(const ReplyHold&) = delete;
  ReplyHold& operator=(const ReplyHold&) = delete;

  // Discards the frames held since the last delivery.
  void drop();

 private:
  bool outermost_ = false;
};

// For CZuSocket::sendFrame: true when FRAME, to be written on CONNECTION,
// was held by the thread's hold; false when it is to be written now (any
// frames held before it were delivered first).
bool holdFrame(const std::shared_ptr<ReplyConnection>& connection, const std::string& frame);

}  // namespace mm::net
