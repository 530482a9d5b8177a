// MMDeletedJob: one job whose data a media move deleted
// (KVMMmedInfo::moveMediaToSpareGroup fills a list of them).
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMDeletedJob {
  int jobId = 0;
  int domionId = 0;
};
