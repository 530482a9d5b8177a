// What the files of the move checks area share: the locale of a request's
// sequence number and the text of a check's result code.
//
// Thread-safety: pure functions.
#pragma once

#include <string>

class EvDebug;
class MMDebug;
struct IdxSIDBStore_t;
struct IdxSIDBSubStore_t;

namespace mm::movechecks {

// The locale of SEQUENCENUMBER (its top 16 bits).
unsigned long localeOf(long long sequenceNumber);

// The text of the message of result CODE in the locale of SEQUENCENUMBER
// ("" when the code has none).
std::string codeText(int code, long long sequenceNumber);

// The store STOREID and its partition PARTITIONID into STORE and PARTITION;
// false, with the failure logged on LOG, when either cannot be read.
bool readStoreAndPartition(MMDebug& debug, EvDebug& log, int storeId, int partitionId, IdxSIDBStore_t& store,
                           IdxSIDBSubStore_t& partition);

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
