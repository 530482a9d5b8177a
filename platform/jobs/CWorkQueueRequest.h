// CWorkQueueRequest: a request to a client through the work queue (a row of
// WorkQueue in the main file, which the client's services pick up).
//
//   SubmitWorkQueueRequest(token, client, value3, text, payload, f6, f7, f8)
//     writes one WorkQueue row: kind TOKEN, entityId CLIENT, state 0,
//     arguments the JSON {"value3", "text", "flags": [f6, f7, f8]}; true when
//     written.  A payload is refused (false): its size is not given, so it
//     could not be stored whole; every caller passes none.  Runs on the
//     thread's open transaction when there is one: a request that rolls back
//     queues nothing.
//
// Tokens (kind) of our numbering besides the client update token the
// index cache directory change uses (25).
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>

#include "platform/jobs/CWorkQueueEvent.h"

// The work token that has a client update its index cache directory.
inline constexpr int CLIENT_UPDATE_WORK_TOKEN = 25;
// The work token that has a client read its registry settings again.
inline constexpr int WORK_TOKEN_REGISTRY = 26;

class CWorkQueueRequest : public CWorkQueueEvent {
 public:
  CWorkQueueRequest() = default;
  ~CWorkQueueRequest() override = default;

  bool SubmitWorkQueueRequest(int token, int clientId, int value3, const std::string& text, const void* payload,
                              bool flag6, bool flag7, bool flag8);
};
