// MessageWalker: every bound is checked by comparing a length with the
// bytes left in the body, never by forming a pointer past the body.
#include "platform/net/MessageWalker.h"

#include <cstring>

#include <arpa/inet.h>

// Steps a cursor through type, length and data records in a caller's body, handing out one element
// per call. setBuffer must come first, then getFirst, which rewinds the cursor and lets getNext do
// the work. getNext leaves the element it returned in lastData_ and lastLength_, from which text()
// cuts its view. A null return ends the loop, and endedByLimit_ tells a misfit from a count used
// up.
MessageWalker::MessageWalker()
    : body_(nullptr),
      cursor_(nullptr),
      copyBuffer_(nullptr),
      lastData_(nullptr),
      lastLength_(0),
      bodySize_(0),
      copySize_(0),
      elementCount_(0),
      index_(0),
      networkOrder_(false),
      endedByLimit_(false) {}

MessageWalker::~MessageWalker() = default;

void MessageWalker::setBuffer(char* body, unsigned long bodySize, char* copyBuffer, unsigned long copySize,
                              unsigned long elementCount, bool networkOrder) {
  body_ = body;
  bodySize_ = bodySize;
  copyBuffer_ = copyBuffer;
  copySize_ = copySize;
  elementCount_ = elementCount;
  networkOrder_ = networkOrder;
  // A null cursor makes getNext return null until getFirst sets it.
  cursor_ = nullptr;
  lastData_ = nullptr;
  lastLength_ = 0;
  index_ = 0;
  endedByLimit_ = false;
  if (copyBuffer_ && copySize_) std::memset(copyBuffer_, 0, copySize_);
}

char* MessageWalker::getFirst(unsigned int* type, unsigned int* length) {
  cursor_ = body_;
  index_ = 0;
  endedByLimit_ = false;
  return getNext(type, length);
}

unsigned int MessageWalker::readWord(const char* at) const {
  unsigned int v;
  // Copied bytewise because headers need not be aligned: after an element of 5 data bytes the next
  // header starts at offset 13.
  std::memcpy(&v, at, sizeof v);
  return networkOrder_ ? ntohl(v) : v;
}

std::string_view MessageWalker::text() const {
  if (!lastData_) return {};
  const void* nul = std::memchr(lastData_, '\0', lastLength_);
  // A 5-byte element holding "ab", a NUL and "cd" yields "ab"; the search stays within
  // lastLength_.
  return std::string_view(lastData_, nul ? static_cast<const char*>(nul) - lastData_ : lastLength_);
}

char* MessageWalker::getNext(unsigned int* type, unsigned int* length) {
  endedByLimit_ = false;
  lastData_ = nullptr;
  lastLength_ = 0;
  if (!cursor_ || !body_ || bodySize_ == 0 || copySize_ == 0 || elementCount_ == 0) return nullptr;
  ++index_;
  if (index_ > elementCount_) return nullptr;  // element-count elements were returned

  const unsigned long used = static_cast<unsigned long>(cursor_ - body_);
  // Cannot wrap, since the cursor moves only over bytes already checked against left.
  unsigned long left = bodySize_ - used;  // cursor never passes the body's end
  if (left < 8) {
    endedByLimit_ = true;
    return nullptr;
  }
  const unsigned int elementType = readWord(cursor_);
  cursor_ += 4;
  if (type) *type = elementType;
  const unsigned int elementLength = readWord(cursor_);
  cursor_ += 4;
  if (length) *length = elementLength;
  left -= 8;

  // Both limits are tested before the cursor passes the data, so a huge length is refused without
  // any pointer arithmetic on it.
  if (elementLength > copySize_ || elementLength > left) {
    endedByLimit_ = true;
    return nullptr;
  }
  char* data = cursor_;
  cursor_ += elementLength;
  if (copyBuffer_) {
    std::memcpy(copyBuffer_, data, elementLength);
    // An element of exactly copySize_ bytes leaves no room for the NUL.
    if (elementLength < copySize_) copyBuffer_[elementLength] = '\0';
    data = copyBuffer_;
  }
  lastData_ = data;
  lastLength_ = elementLength;
  return data;
}
