// AuxCopyPruneManager: the prune service's unaging of jobs: it gives jobs of
// this central server (the local Domion) their retention back until a time,
// or for ever, by pinning their archive files (archFile.pinJobEndTime, the
// time the media contents read as the job's pin), either the listed jobs on
// their storage policy copies or every job with data on the listed media.
//
// Each call reads what it will unage first, then writes every pin in one
// transaction: a failure unages none.  RETAINUNTIL is seconds since 1970,
// -1 for no end.  RESULT becomes a serialized MediaManager::UnageJobsResp
// (error code 0, one MediaManager::UnageJobInfo per job: job id, copy id,
// status) when there was a job to report, else empty.  Job statuses:
//   0                unaged
//   kJobNotFound     the job has no archive file here
//   kNoDataOnCopy    the job has no archive file on the copy named
// Results: 0; kRetainTimePassed when RETAINUNTIL is neither -1 nor later
// than now (nothing unaged); kBadArgument for a copy or media id that does
// not fit 32 bits (a job id is 64-bit, taken whole); kDatabaseRead or kDatabaseWrite when a statement or the commit
// failed (logged).  RESULT is empty on every failure.
//
// Transactions: the write transaction is the call's own (a savepoint when
// the caller holds one).  Thread-safety: an object belongs to one thread at
// a time; it holds no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MessageList;

class AuxCopyPruneManager {
 public:
  static constexpr int kJobNotFound = 123;
  static constexpr int kNoDataOnCopy = 124;
  static constexpr int kRetainTimePassed = 362;
  static constexpr int kBadArgument = 4;     // EV_E_MM_INVALID_ARGUMENT
  static constexpr int kDatabaseWrite = 57;  // EV_E_MM_DB_COMMIT_TRAN_FAILED
  static constexpr int kDatabaseRead = 64;   // EV_E_MM_DB_GET_ONE_ROW_FAILED

  // Unages each job of JOBS (MediaManager::UnageJobInfo items: job id field
  // 1, copy id field 3; null: none) on its copy.
  int unageJobsOnCopy(const MessageList* jobs, long long retainUntil, std::string& result);
  // Unages every job with data on the media MEDIAIDS, each job once,
  // reported with the lowest copy that holds it there.
  int unageJobsOnMedia(const std::vector<int64_t>& mediaIds, long long retainUntil, std::string& result);
};
