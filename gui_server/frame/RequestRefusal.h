// A guard's answer as a value: empty when the user may go on, else the
// reason, which the caller answers in its request's failure form (a plain
// reply, an operation reply, an XML failure).  The guard itself has already
// raised its alert and written its log line; it sends nothing.
//
//   if (const mm::request::Refusal refused = storageRefusal(check, who, alert, kTag, 0))
//     return responder.answerPlain(false, refused.text());
//
// A value type.
#pragma once

#include <string>
#include <utility>

namespace mm::request {

class Refusal {
 public:
  // Allowed.
  Refusal() = default;
  // Refused for REASON (which may be empty: refused without a text).
  static Refusal because(std::string reason) {
    Refusal r;
    r.refused_ = true;
    r.reason_ = std::move(reason);
    return r;
  }

  // True when refused.
  explicit operator bool() const { return refused_; }
  const std::string& text() const { return reason_; }

 private:
  bool refused_ = false;
  std::string reason_;
};

}  // namespace mm::request
