// CWorkQueueEvent: the event base of work-queue requests: an EvEvent under
// the work queue's tag, for their log lines.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/log/EvEvent.h"

class CWorkQueueEvent : public EvEvent {
 public:
  CWorkQueueEvent() : EvEvent("CWorkQueue") {}
  ~CWorkQueueEvent() override = default;
};
