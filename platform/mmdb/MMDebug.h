// MMDebug: the log object that the MM*DB data-access classes write through.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/log/EvDebug.h"

class MMDebug : public EvDebug {
 public:
  MMDebug() : EvDebug("MMDebug") {}
  explicit MMDebug(const char* tag) : EvDebug(tag) {}

  // A line of a job's work: LEVEL -1 an error, any other level a levelled
  // debug line; MEMBER is the tag; the text begins with the job id
  // ("[JobId 42] ...") so every line of one job can be found.  The second
  // and fifth arguments are accepted as callers pass them (0, -1).
  void DebugMM(int level, int, const char* member, long long jobId, int, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
};
