// What the files of the media movement XML area share: the request header
// (user and locale), the request-user rule, the generic answer of the
// policy requests and the message ids of their failures.
//
// Thread-safety: every value belongs to one handler call.
#pragma once

#include <string>

#include "platform/msg/MessageClasses.h"

class VLMessageBase;

namespace mm::request {
class Responder;
}

namespace mm::movement::xml {

// Failure texts.
inline constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
inline constexpr unsigned long kMsgRequestNotRead = 0x23000452;
inline constexpr unsigned long kMsgLocationsNotRead = 0x230001e3;
inline constexpr unsigned long kMsgPolicyNotUpdated = 0x3e000040;
inline constexpr unsigned long kMsgPolicyNotRead = 0x50000012;
inline constexpr unsigned long kMsgRequestNotSerialized = 0x23000766;

// The refusal code of a right, and of a header naming another user.
inline constexpr long long kRefused = 1;

// What the request header part (field 0) says: the user it names (0: none)
// and the locale of the request's texts (the sequence number's unless the
// header carries one).
struct Header {
  unsigned long namedUser = 0;
  unsigned long locale = 0;
};
Header readHeader(const VLMessageBase& request, unsigned long sequenceLocale);

// An Api::GenericResp answer: code 0 (or, WITHCODE false, no field at all)
// and no text until a failure sets both.
class GenericAnswer {
 public:
  explicit GenericAnswer(bool withCode = true) {
    if (withCode) message_.setInt(1, 0);
  }
  void fail(long long code, const std::string& text);
  bool failed() const { return message_.getInt(1) != 0; }
  const Api::GenericResp& message() const { return message_; }

 private:
  Api::GenericResp message_;
};

// The request-user rule on HEADER: true with USER the user under way;
// otherwise false with ANSWER set to code 1 and the refusal's text in the
// header's locale.
bool requestUser(mm::request::Responder& responder, const Header& header, int& user, GenericAnswer& answer);

}  // namespace mm::movement::xml
