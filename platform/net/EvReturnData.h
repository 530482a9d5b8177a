// EvReturnData: the binary reply stream.
//
// A reply is a reply type, the request's sequence number and a run of
// elements (type, length, data); begin opens it, add appends elements
// (the data is copied before add returns), end sends it as one frame on the
// connection given to begin.  A reply object built with the five-argument
// constructor is begun at once; its send appends a last element and sends.
//
// The stream also knows the request under way (sequence number and user
// id).  A plain EvReturnData keeps all of this in the object; a derived
// stream may keep it elsewhere (EvMediaMgr keeps it per host thread) by
// overriding replyState().  A stream with no connection sends nothing and
// changes nothing: begin returns false and no reply opens.
//
// Thread-safety: a plain object belongs to one thread; see the derived
// class for streams shared between threads.  Not copyable.
#pragma once

#include <optional>

#include "platform/net/CZuSocket.h"
#include "platform/net/ReplyFrame.h"

class CKvNetwork;

namespace mm::net {

// The state of one reply stream: the open reply and the request under way.
struct ReplyState {
  CZuSocket connection;
  std::optional<FrameBuilder> frame;  // engaged while a reply is open
  unsigned long replyType = 0;
  long long requestSequence = 0;
  int requestUserId = 0;
  bool answeredWithFailure = false;  // a refusal or failure answered the request
};

}  // namespace mm::net

class EvReturnData {
 public:
  // A stream with no reply open and no connection.
  EvReturnData();
  // A reply object of its own, begun at once (see begin).  The flag is
  // accepted as callers pass it and selects nothing; NETWORK is unused
  // (replies always go to the connection).
  EvReturnData(unsigned long replyType, long long sequenceNumber, const CZuSocket* connection, bool flag,
               CKvNetwork* network);
  virtual ~EvReturnData();
  EvReturnData(const EvReturnData&) = delete;
  EvReturnData& operator=(const EvReturnData&) = delete;

  // Opens a reply of REPLYTYPE for the request SEQUENCENUMBER on CONNECTION.
  // False, with nothing opened, when CONNECTION is null or has no
  // connection, or the type does not fit 32 bits.  A reply still open is
  // dropped with an error line.
  bool begin(unsigned long replyType, long long sequenceNumber, const CZuSocket* connection, bool flag);
  // Appends one element.  False (with an error line) when no reply is
  // open, the type or length does not fit 32 bits, or DATA is null with a
  // non-zero LENGTH.
  bool add(unsigned long elementType, const void* data, unsigned long length);
  // Ends the open reply and sends it; false when none is open or it could
  // not be delivered.
  bool end(long long reserved);
  // Appends a last element and sends the whole reply (add, then end).
  bool send(unsigned long elementType, const void* data, unsigned long length);
  bool isOpen();

  // The locale id of a sequence number: its top 16 bits, unsigned.
  static unsigned long returnLocaleId(long long sequenceNumber);

  // The request under way: its sequence number and user id (0 when none).
  long long getSequenceNumber();
  int getUserId();

 protected:
  // The state this stream works on; null when the stream has none (then
  // every call returns false and changes nothing).
  virtual mm::net::ReplyState* replyState();

 private:
  mm::net::ReplyState own_;
};

// The plain reply: success (1 or 0) and a text (null reads as empty) as one
// frame of reply type kPlainReplyType.  NETWORK is unused (pass null).
// False when there is no connection or the frame could not be delivered.
bool sendResponse(long long sequenceNumber, const CZuSocket* connection, unsigned long success, const char* text,
                  CKvNetwork* network);
