// MessageInfo: the fixed part copy, request reset and parameter words.
#include "platform/net/MessageInfo.h"

#include <cstring>

#include "platform/log/EvGetLocText.h"

// Carries the requester's details into a context built for a forwarded request, and reads or
// writes the request as numbered 32-bit words. Words 1 and 2 live in the header and later ones in
// the body, so both accessors map a number the same way.
void MessageInfo::copyFixedPart(const MessageInfo& other) {
  if (&other == this) return;
  connection = other.connection;
  userId = other.userId;
  std::memcpy(userName, other.userName, sizeof userName);
  // Ends the copy with a NUL even if the source array was filled to its last byte.
  userName[sizeof userName - 1] = '\0';
  requesterValue = other.requesterValue;
  secureSocket = other.secureSocket;
  browserSessionId = other.browserSessionId;
  includeChildren = other.includeChildren;
  includeProperties = other.includeProperties;
}

void MessageInfo::clearRequest() {
  header = RequestHeader{};
  std::memset(body, 0, sizeof body);
}

void MessageInfo::setUserName(const char* name) {
  mm::log::copyTextCut(name ? name : "", userName, sizeof userName);
}

unsigned int MessageInfo::parameterWord(size_t n) const {
  if (n == 1) return header.messageType;
  if (n == 2) return header.elementCount;
  // Testing n < 3 first catches 0 before n - 3 could wrap; with 63536 body bytes the last word is
  // 15886.
  if (n < 3 || (n - 3) >= sizeof body / 4) return 0;
  unsigned int v;
  std::memcpy(&v, body + (n - 3) * 4, 4);
  return v;
}

bool MessageInfo::setParameterWord(size_t n, unsigned int value) {
  if (n == 1) {
    header.messageType = value;
    return true;
  }
  if (n == 2) {
    header.elementCount = value;
    return true;
  }
  if (n < 3 || (n - 3) >= sizeof body / 4) return false;
  std::memcpy(body + (n - 3) * 4, &value, 4);
  return true;
}

unsigned long MessageInfo::localeId() const {
  // The unsigned cast makes the shift bring in zeros: 0x0409000000000001 gives 0x0409, or 1033.
  return static_cast<unsigned long>(static_cast<unsigned long long>(header.sequenceNumber) >> 48);
}
