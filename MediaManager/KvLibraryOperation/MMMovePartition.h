// MMMovePartition: the checks particular to moving a deduplication
// partition (one substore of a store, with its access path on a media
// agent): the jobs that use the store, whether the two media agents'
// software allows the move, the partitions already in the target folder,
// the target's partition limit and whether the source access path serves
// other partitions too.  Codes and logs as MMMoveJob.h says.
//
// Ownership: DEBUG must outlive the object.  Thread-safety: one thread.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "MediaManager/KvLibraryOperation/MMMoveJob.h"

class MMMovePartition : public MMMoveJob {
 public:
  static constexpr int kOperationType = 99;
  // The most partitions a media agent hosts unless the parameter says more.
  static constexpr int kDefaultPartitionLimit = 50;

  MMMovePartition(MMDebug& debug, long long jobId);

  // Adds to JOBS the backup and auxiliary copy jobs that use STOREID: 0 or 261.
  int getRunningJobsByStoreId(int storeId, std::set<long long>& jobs);

  // Whether the software of the source and target media agents allows the
  // move: 0; 66106 or 66115 for a move to a lower service pack; 261 when a
  // media agent or its package cannot be read (a missing source package
  // passes a configuration-only move).
  int checkForMACompatibilityForMovePartitionJob(int sourceClientId, int targetClientId, bool configOnly,
                                                 int sourceReleaseId, int targetReleaseId, int storeVersion,
                                                 int storeFlags);

  // Appends to PARTITIONS the partitions hosted by CLIENTID whose access
  // path is the folder FOLDER: 0 or 261 (rows appended before a failure stay).
  int getSubStoresAtTargetPath(int clientId, std::string folder, std::vector<IdxSIDBSubStore_t>& partitions,
                               bool windows);

  // 0 when the target may host one more partition, 66117 when not, 261 when
  // the limit or the partitions cannot be read.
  int checkIfMaxPartitionLimitIsExceedingOnTargetMA(int sourceClientId, int targetClientId);

  // USED: the access path serves more than one partition (an id of 0
  // counts as used): 0 or 261.
  int isSourceAccessPathUsedForSomethingElse(int accessPathId, bool& used);
};
