// What the two requests that switch a deduplication store's pruning share:
// the look-up of a reconstruction job in its "Add Record" phase, during
// which pruning must not be enabled, and the request to the store's engine
// to start or stop pruning once the switch is committed.
//
// Thread-safety: free functions; each call reads on the calling thread's
// connection and keeps no state.
#pragma once

#include <string>

class EvDebug;

namespace mm::dedup {

// Looks for a reconstruction job of store STOREID (store ids are unique, so
// no Domion selects it) in its "Add Record" phase.  Returns 0 with JOBID
// when one runs, 100 when none runs, else the read's error code with its
// text in ERROR.
int findAddRecordJob(int storeId, long long& jobId, std::string& error);

// The outcome of asking a store's engine to start or stop pruning.
enum class PruningRequest {
  kSent,          // the engine took the request
  kNotRunning,    // no partition's engine runs: nothing was asked
  kNotSupported,  // a partition's media agent is below release 16: nothing was asked
  kNotTaken,      // the engine did not take a call: the calls only inform, so this is only logged
  kFailed,        // a read failed before any engine call: the engine was not asked
  kUnread,        // the switch could not be read again after an engine call: the rest was not asked
  kStopped,       // the request was stopped: the store's switch turned meanwhile, or a right withdrawn
};

// Walks the partitions of store STOREID (read with DOMIONID) and, when one
// of their engines runs (partition flag 0x1000), asks the store's engine to
// start (ENABLE) or stop pruning.  The engine's calls only inform
// (platform/effects/CallRoles.h): the first it does not take ends the
// request as kNotTaken.  Before each call the store's pruning switch is
// read in the turn under way: one that no longer says ENABLE (another
// writer turned it after an earlier call let it in) stops the calling
// request there (mm::db::stopRequest) and ends as kStopped, with no further
// call; a call the request's stop kept from being made (a right withdrawn
// meanwhile) ends it as kStopped too.  Every failure is logged on LOG.
// REQUIRES: no transaction open on the thread (the engine may take up to
// an hour to answer).
PruningRequest requestPruning(EvDebug& log, int storeId, int domionId, bool enable);

}  // namespace mm::dedup
