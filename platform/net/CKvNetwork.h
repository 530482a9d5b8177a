// CKvNetwork: one network session with a service (or a remote library) on
// another host: attach, send and receive XML or binary (XDR) messages,
// disconnect.
//
// No peer is reached from here: every step goes through platform/effects
// (family RemoteService, the step's name as operation, the host as target),
// where it is recorded and answered from configuration.  Attach, send and
// receive need an answer (code 0: done; with none configured the step is
// "not reachable" and fails); the answer of an XML receive is the XML text of
// the message received, that of an XDR receive the message type in hex, a
// blank and the body in hex ("0x0e000918 05000000").  A binary body sent is
// recorded in hex after "type=0x...".  Disconnect is a notice.  The time-out of each step is
// recorded with it ("timeout=N") and never slept; an answer of code
// ETIMEDOUT is a step that timed out.
//
// Thread-safety: one session belongs to one thread.  Not copyable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/CZuError.h"
#include "platform/net/KvsDatabuf.h"

class VLMessageBase;

class CKvNetwork {
 public:
  // USER: the name recorded with each step (the requesting user's).
  explicit CKvNetwork(std::string user = "");
  ~CKvNetwork();
  CKvNetwork(const CKvNetwork&) = delete;
  CKvNetwork& operator=(const CKvNetwork&) = delete;

  // Each returns success, or an error (IsError) whose code and text
  // GetLastErrorGenericText gives; TIMEDOUT tells whether the step timed
  // out.  The int arguments without names are not read.
  CZuError Attach_RemoteService(const std::string& host, const std::string& service, int, int timeout,
                                bool& timedOut);
  // REQUIRES: attached.
  CZuError SendXMLMessage(const VLMessageBase& message, int, int timeout, bool& timedOut);
  // MESSAGE receives the message read from the answer: of the class its
  // root names (untyped when the root names none).  REQUIRES: attached.
  CZuError ReceiveXMLMessage(int, std::unique_ptr<VLMessageBase>& message, int, int, int timeout, bool& timedOut);
  CZuError Disconnect(int timeout, bool& timedOut);

  // Attaches to the remote library DESCRIPTOR names (its first name is
  // recorded as the service) on HOST.  The text is not read.
  CZuError Attach_RemoteDLL(const std::string& host, const kvsExecuteRemoteDllType& descriptor, const char*,
                            int timeout, bool& timedOut);
  // Sends a binary message of TYPE whose body is BUFFER's bytes.
  // REQUIRES: attached.
  CZuError SendXDRMessage(unsigned int type, const kvsDatabuf_v2& buffer, int, int timeout, bool& timedOut);
  // Receives one binary message: TYPE gets its type, BUFFER its body (into
  // the caller's block, cut to its size).  HEADER may be null and is not
  // filled.  REQUIRES: attached.
  CZuError ReceiveXDRMessage(unsigned int& type, kvsDatabuf_v2& buffer, kvsHostProtocolHeader* header, int,
                             int timeout, bool& timedOut);
  // Releases what BUFFER holds of a received message of TYPE.
  void FreeReceivedMessage(unsigned int type, kvsDatabuf_v2& buffer);

  // The code (-1 when nothing answered) and the text of the last failed step.
  void GetLastErrorGenericText(int* code, std::string& text, int);
  // The root element of the last message received.
  const std::string& lastTagName() const { return tagName_; }

 private:
  // Records STEP with ARGUMENTS; true when it was done, with its output in
  // *OUTPUT (when given).
  bool step(const char* name, std::vector<std::string> arguments, int timeout, bool needsAnswer, bool& timedOut,
            std::string* output);
  CZuError failure(const char* step);
  // Fails STEP as not attached, or returns false when attached.
  bool notAttached(const char* step, CZuError& error);

  std::string user_;
  std::string host_;
  std::string service_;
  bool attached_ = false;
  int lastCode_ = 0;
  std::string lastText_;
  std::string tagName_;
};
