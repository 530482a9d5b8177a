// What the files of the move checks area share: the text of a check's
// result code, the error part of an answer and the events of a move.
//
// Thread-safety: functions of the request's thread.
#pragma once

#include <string>
#include <vector>

#include "platform/log/EvEvent.h"

class EvDebug;
class MMDebug;
class VLMessageBase;
struct IdxSIDBStore_t;
struct IdxSIDBSubStore_t;

namespace mm::movechecks {

// The text of the message of result CODE in the locale of SEQUENCENUMBER
// ("" when the code has none).
std::string codeText(int code, long long sequenceNumber);

// The error part of an answer (PART: field 1 the code, field 2 the text as
// an XML reply carries it) becomes CODE with TEXT.
void setFailure(VLMessageBase& part, long long code, const std::string& text);
// The same for a partition move check: TEXT cut to 1,024 bytes, or the text
// of CODE in the locale of SEQUENCENUMBER when TEXT is empty; once the
// check was stopped meanwhile (a right it was granted taken away, a value
// it decided on changed: platform/db/RequestGrants.h), the stop's text.
void setCheckFailure(VLMessageBase& part, int code, const std::string& text, long long sequenceNumber);

// How an event of a move is written: with the request's other writes
// (kept or undone with them), or at once, for an event that tells of the
// request's failure and must stay when its writes are undone.
enum class EventWrite { WithRequest, AtOnce };

// Raises event ID of a move under TAG, in the locale of SEQUENCENUMBER,
// with ARGS (numbers and texts) in order and the values 0 and VALUE: an
// information event, or a major one when MAJOR; written as WRITE says.
template <class... A>
void raiseMoveEvent(const char* tag, long long sequenceNumber, EventWrite write, bool major, int id, int value,
                    const A&... args) {
  EvEvent event(tag);
  event.setLocaleId(sequenceNumber);
  if (write == EventWrite::AtOnce) event.raiseAtOnce();
  (event << ... << args);
  if (major) {
    event.MajorEvent(id, 0, value);
  } else {
    event.InfoEvent(id, 0, value);
  }
}

// The application ids of the subclient properties named "DDB Backup" (the
// DDB backup subclients) into APPLICATIONS: false when they cannot be read
// (a failed read is never taken for "none").
bool ddbBackupApplications(std::vector<int>& applications);

// The store STOREID and its partition PARTITIONID into STORE and PARTITION;
// false, with the failure logged on LOG, when either cannot be read.
bool readStoreAndPartition(MMDebug& debug, EvDebug& log, int storeId, int partitionId, IdxSIDBStore_t& store,
                           IdxSIDBSubStore_t& partition);

// The stale-console check of a partition move: is the access path of
// partition PARTITIONID of store STOREID still the request's source, the
// folder SOURCEPATH on media agent SOURCEID?
enum class SourceCheck {
  Matches,  // STOREDPATH (and the host) as the request gives them
  Differs,  // another folder or host is stored: DIFFERS says so (0x42000071, in LOCALE)
  Unread,   // the access path or a client's name could not be read (logged)
};
SourceCheck checkSource(MMDebug& debug, EvDebug& log, int storeId, int partitionId, int sourceId,
                        const std::string& sourcePath, unsigned long locale, std::string& storedPath,
                        std::string& differs);

}  // namespace mm::movechecks

class KvCriticalSection;

// One partition move prerequisite check at a time in the process: held from
// a check's start to its answer.
extern KvCriticalSection ddbMoveKeyLock;

namespace mm::movechecks {

// The configuration-only move flag: one configuration-only move (with the
// resumption of the jobs it suspended) at a time.  Taken only while
// ddbMoveKeyLock is held, so the lock order is the lock, then the flag.
// take() waits while another holds it; taken() is for tests.
void takeConfigMoveFlag();
void releaseConfigMoveFlag();
bool configMoveFlagTaken();

}  // namespace mm::movechecks
