// MessageWalker: walks the elements of an element request's body.
//
// Each element is a 32-bit type, a 32-bit length and that many data bytes.
// The walk returns at most the element count of the request, never reads
// beyond the body size it is given, and hands out no element longer than
// the caller's copy buffer.  Each element's data comes back as a copy in
// that buffer, NUL-terminated when shorter than the buffer; every call
// overwrites what the previous one returned.  The buffer is zeroed once by
// setBuffer, not between elements.
//
// A text element is read with text(), never as a C string: an element as
// long as the copy buffer has no NUL after it, and strlen on it would read
// past the buffer.
//
//   char buffer[4104];
//   MessageWalker walker;
//   walker.setBuffer(info->body, 63536, buffer, 4104, info->header.elementCount, false);
//   unsigned int type, length;
//   for (char* data = walker.getFirst(&type, &length); data; data = walker.getNext(&type, &length)) {
//     if (type == MSG_ELEMENT_BARCODE) barcode = walker.text();  // a std::string_view
//     ...
//   }
//   if (walker.endedByLimit()) ... a bad element cut the walk short
//
// Ownership: the walker owns no memory; body and buffer are the caller's.
// Thread-safety: one walker belongs to one handler call.
#pragma once

#include <string_view>

class MessageWalker {
 public:
  MessageWalker();
  ~MessageWalker();

  // Stores the six values; zeroes COPYSIZE bytes of COPYBUFFER when given.
  // Nothing is returned until getFirst.
  // REQUIRES: BODY holds BODYSIZE bytes; COPYBUFFER (when not null) holds
  // COPYSIZE bytes.
  void setBuffer(char* body, unsigned long bodySize, char* copyBuffer, unsigned long copySize,
                 unsigned long elementCount, bool networkOrder);
  // Restarts the walk at the first element; returns what getNext returns.
  char* getFirst(unsigned int* type, unsigned int* length);
  // The next element's data (the copy buffer, or the data inside the body
  // when there is no copy buffer), or null when the walk is over.  The
  // element's type and length are stored through the pointers (when not
  // null) as soon as they are read, even when the element is then refused.
  char* getNext(unsigned int* type, unsigned int* length);

  // The text of the element that getFirst or getNext last returned: its
  // data up to its first NUL, or all of it when it holds none.  Empty when
  // the last call returned null.  Valid until the next getFirst, getNext or
  // setBuffer.
  std::string_view text() const;

  // True when the last getNext returned null because an element did not
  // fit (its header or data would reach past the body, or it is longer
  // than the copy buffer) before the element count was used up; false
  // after a walk that ended at its element count.
  bool endedByLimit() const { return endedByLimit_; }

 private:
  unsigned int readWord(const char* at) const;

  char* body_;
  char* cursor_;
  char* copyBuffer_;
  const char* lastData_;  // the last element returned, or null
  unsigned int lastLength_;
  unsigned long bodySize_;
  unsigned long copySize_;
  unsigned long elementCount_;
  unsigned int index_;
  bool networkOrder_;
  bool endedByLimit_;
};
