// The end of a media export a request schedules instead of running it: the
// schedule with its task attached, then the request's transaction that
// holds both committed.
//
// Thread-safety: called on the request's thread, which started TRAN.
#pragma once

class DBtran;
class EvDebug;
class EvScheduleMgr;

namespace mm::request {

// Commits the schedule SCHEDULE (its task attached) and then TRAN.  False,
// with the failure logged on LOG, when either does not commit; the caller
// then ends its walk and TRAN is rolled back with it.
bool commitScheduledExport(EvDebug& log, EvScheduleMgr* schedule, DBtran& tran);

}  // namespace mm::request
