// MessageInfo: the request context the host hands to a handler.
//
// The fixed part (who asks and how to answer) comes first, in the order
// handlers rely on; the request follows directly: the header, then a body
// of kBodyCapacity bytes.  An element request's header holds the sequence
// number, message type and element count, its body the elements; a lookup
// request holds 32-bit parameter words from the message type's place on
// (parameterWord).
//
// Ownership: the host owns the context; handlers read it and never free it.
// A context is large (about 64 KB) and is not copied: a handler that
// forwards a request builds its own and copies the fixed part.
// Thread-safety: one context belongs to one request on one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/net/CZuSocket.h"

class CBaseSecureSocket;

struct RequestHeader {
  long long sequenceNumber = 0;    // top 16 bits: the locale id
  unsigned int messageType = 0;    // element requests: the kind of request
  unsigned int elementCount = 0;   // element requests: number of elements
};

struct MessageInfo {
  // The body of every request, and the walk of it by every handler.
  static constexpr size_t kBodyCapacity = 63536;
  // The largest element a handler takes from a body: the size of the
  // walker's copy buffer (an element of this length gets no NUL after it)
  // and of a peer's buffer for one reply element.
  static constexpr size_t kElementCapacity = 4104;
  static constexpr size_t kUserNameSize = 256;

  CZuSocket connection;                        // every reply of the request goes here
  int userId = 0;                              // the requesting user
  char userName[kUserNameSize] = {};           // the user's login name, NUL-terminated
  unsigned int requesterValue = 0;             // 13: media lookups add each medium's status
  CBaseSecureSocket* secureSocket = nullptr;   // the session's secure socket (not owned)
  unsigned int browserSessionId = 0;           // the console's browser session
  bool includeChildren = false;                // list lookups add each entity's children
  bool includeProperties = false;              // list lookups add each entity's properties
  RequestHeader header;
  char body[kBodyCapacity] = {};

  MessageInfo() = default;
  MessageInfo(const MessageInfo&) = delete;
  MessageInfo& operator=(const MessageInfo&) = delete;

  // Copies every field of the fixed part (connection to include-properties)
  // from OTHER; the request is left as it is.
  void copyFixedPart(const MessageInfo& other);
  // Zeroes the header and the whole body (done for every request).
  void clearRequest();
  // Sets the user name, cut to fit (NUL-terminated).
  void setUserName(const char* name);

  // Parameter word N of a lookup request, counted from 1: word 1 lies where
  // an element request has its message type, word 2 at its element count,
  // word 3 at the first body byte.  0 outside the request.
  unsigned int parameterWord(size_t n) const;
  // Sets parameter word N (as above); false outside the request.
  bool setParameterWord(size_t n, unsigned int value);

  // The locale id of the request: the top 16 bits of its sequence number.
  unsigned long localeId() const;
};
