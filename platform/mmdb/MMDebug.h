// MMDebug: the log object that the MM*DB data-access classes write through.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/log/EvDebug.h"

class MMDebug : public EvDebug {
 public:
  MMDebug() : EvDebug("MMDebug") {}
  explicit MMDebug(const char* tag) : EvDebug(tag) {}
};
