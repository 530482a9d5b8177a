// The store lookup of the deduplication configuration request (operation
// code 8): the store record of a copy with its sizes and access paths, the
// media agents hosting its partitions and, for a store that needs them, the
// media agents a silo restore may go to.  Each piece is a lookup of its own
// that the host may also call; all of them only read, each read in its own
// statement (no transaction is asked for).
//
// Rights: none (a read, as the entry says).
// Sizes kept in MB are answered in bytes (shifted left by 20).  The access
// path's password column is never copied into a record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Db/Proc/MMGetAccessPathBySIDBStore.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/MMGetSIDBStoreByCopySum.h"
#include "Db/Proc/MMS2GetSIDBSubStoreInfo.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/ArchiveManagerCT.h"

namespace {

constexpr int kErrorTextSize = 1024;
// Store flag: the store keeps silos.
constexpr long long kSiloStoreFlag = 0x200000;

// The shift is done on the unsigned value, so a negative size, possible where two sizes are
// subtracted, is well defined: 3 gives 3145728 and -1 gives -1048576.
long long bytes(long long megabytes) { return static_cast<long long>(static_cast<uint64_t>(megabytes) << 20); }

// TEXT into BUFFER (SIZE bytes), cut at SIZE - 1 bytes and always ended.
void putErrorText(char* buffer, int size, const std::string& text) {
  // A caller that wants no error text may pass a null buffer or a size of 0. The size test also
  // keeps size - 1 below from turning negative and then into a huge unsigned length.
  if (buffer == nullptr || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Appends one access path record per access path of store STOREID to
// PATHS; the password column stays out.  TAG names the caller's log lines.
bool appendAccessPaths(const char* tag, int storeId, MessageList& paths, unsigned long locale, char* errorText,
                       int errorTextSize) {
  // Rows are appended as they are read, so after a failed read PATHS keeps those that came before
  // it; the return value tells whether the list is complete.
  MMGetAccessPathBySIDBStore rows(nullptr);
  rows.setValues(storeId);
  const int code = mm::request::eachRow(rows, [&](const MMGetAccessPathBySIDBStore_t& row) {
    EVGui::IdxAccessPath path;
    path.setInt(1, row.o_idxAccessPathId);
    path.setInt(2, row.o_idxCacheId);
    path.setInt(3, row.o_clientId);
    path.setText(4, row.o_clientName);
    path.setText(8, row.o_path);
    path.setText(12, row.o_userName);
    path.setInt(17, row.o_enabled);
    path.setInt(18, row.o_softState);
    path.setInt(23, row.o_priority);
    // The procedure gives a reason code; the text sent is made from it in the caller's locale.
    std::string reason;
    KVMMDBbase::getIndexAccessPathOfflineString(row.o_offlineReason, reason, static_cast<int>(locale));
    path.setText(19, reason);
    paths.append(path);
  });
  // Running out of rows is the normal end of the loop, so a store without access paths also
  // succeeds, with nothing appended.
  if (code == mm::db::kNoData) return true;
  EvDebug(tag).error("Error [%d] return from MMGetAccessPathBySIDBStore for SIDB Store [%d].", code, storeId);
  putErrorText(errorText, errorTextSize, rows.getErrorStr(code));
  return false;
}

}  // namespace

// Fills RECORD from two single-row reads, one with the copy's totals and one with the store
// itself, then appends the access paths. STOREID 0 asks for the copy's store without naming one. A
// false return puts the database's error text into ERRORTEXT, and RECORD may then be partly
// filled.
bool EvMediaMgr::lookupSIDBInfoByCopy(int copyId, EVGui::IdxSIDBStore& record, char* errorText, int errorTextSize,
                                      int storeId) {
  const char* tag = "EvMediaMgr::lookupSIDBInfoByCopy";
  EvDebug log(tag);
  // Zeroed before the read because the result of getSourceCopyInfo is not tested; without it a
  // failed read would put an indeterminate number into field 71.
  ArchSourceCopyList_t source{};
  {
    // The source copy only fills field 71; a failed read leaves its zeros.
    ArchiveManagerCT archive(nullptr);
    archive.getSourceCopyInfo(copyId, source);
  }
  log.error("CopyId [%d] SourceCopyId [%d]", copyId, source.sourceCopyId);
  record.setInt(71, source.sourceCopyNumber);

  MMGetSIDBStoreByCopySum summary(nullptr);
  // The last argument is the opposite of the one given to MMGetSIDBStoreByCopy below: with STOREID
  // 0 the summary gets 1 and the store read gets 0, with STOREID 57 they get 0 and 1.
  summary.setValues(copyId, storeId == 0 ? 1 : 0);
  // Exactly one row is needed, so anything but kOk, no row included, ends the lookup.
  if (const int code = getOneRow(&summary, false, -1, 0); code != mm::db::kOk) {
    log.error("Error [%d] return from MMGetSIDBStoreByCopySum for Archive Group Copy [%d].", code, copyId);
    putErrorText(errorText, errorTextSize, summary.getErrorStr(code));
    return false;
  }
  MMGetSIDBStoreByCopy store(nullptr);
  store.setValues(copyId, storeId, storeId != 0 ? 1 : 0);
  if (const int code = getOneRow(&store, false, -1, 0); code != mm::db::kOk) {
    log.error("Error [%d] return from MMGetSIDBStoreByCopy for Archive Group Copy [%d].", code, copyId);
    putErrorText(errorText, errorTextSize, store.getErrorStr(code));
    return false;
  }
  // Both references point into the procedure objects, which must therefore outlive the copying
  // below.
  const MMGetSIDBStoreByCopySum_t& sum = *summary.getDataPtr();
  const MMGetSIDBStoreByCopy_t& row = *store.getDataPtr();
  // onMsgLookupSIDBStore reads fields 1, 32 and 36 back from the record: the id selects the
  // partitions, and the other two decide whether the silo restore media agents are needed.
  record.setInt(1, row.o_SIDBStoreId);
  record.setText(2, row.o_SIDBStoreName);
  record.setText(6, row.o_SIDBStoreAliasName);
  record.setInt(10, row.o_domionId);
  record.setText(11, row.o_domionAliasName);
  record.setInt(15, row.o_copyId);
  record.setText(16, row.o_copyName);
  record.setInt(20, row.o_siloCopyId);
  record.setText(21, row.o_siloCopyName);
  record.setInt(25, row.o_idxCacheId);
  record.setInt(26, row.o_idxAccessPathId);
  record.setInt(27, row.o_clientId);
  record.setText(28, row.o_clientName);
  record.setInt(32, row.o_firstBackupTime);
  record.setInt(33, row.o_minObjSizeKB);
  record.setInt(34, row.o_oldestEligibleObjArchiveTime);
  record.setInt(35, row.o_signatureType);
  record.setInt(36, row.o_flags);
  record.setInt(37, bytes(row.o_SizeOfStoreMB));
  record.setInt(38, row.o_SizeOfApplication);
  // Only the sizes go through bytes(): the thresholds in 39 and 40 and the free space in 65 are
  // sent as their MB columns hold them.
  record.setInt(39, row.o_diskFreeThresholdMB);
  record.setInt(40, row.o_diskFreeWarningThreshholdMB);
  record.setInt(41, row.o_nDataInstance);
  record.setInt(42, row.o_CreatedTime);
  record.setInt(43, sum.o_numSIDBStore);
  record.setInt(44, row.o_silosInCache);
  record.setInt(45, row.o_nSiloStreams);
  record.setInt(46, row.o_siloRestoreMAId);
  record.setText(47, row.o_siloRestoreMAName);
  record.setInt(51, row.o_siloRestoreClientId);
  record.setText(52, row.o_siloRestoreClientName);
  record.setInt(56, row.o_blockCacheValidDays);
  record.setInt(57, row.o_SIDBSnapIntervalHours);
  record.setInt(58, bytes(sum.o_SizeOfStoreMB));
  record.setInt(59, sum.o_SizeOfApplication);
  record.setInt(60, bytes(sum.o_SizeInSiloMB));
  record.setInt(61, bytes(sum.o_SizeToBeInSiloMB));
  // The subtraction is done in MB and the result shifted once: 5000 MB less 1200 MB off disk is
  // 3800 MB, sent as 3984588800. Field 62 is the store's figure and 63 the same for the copy's
  // totals.
  record.setInt(62, bytes(row.o_SizeOfStoreMB - row.o_SizeOffDiskMB));
  record.setInt(63, bytes(sum.o_SizeOfStoreMB - sum.o_SizeOffDiskMB));
  // Asked for one store, the store's own figures; else the copy's.
  const bool oneStore = storeId != 0;
  record.setInt(64, oneStore ? row.o_SizeForBaseline : sum.o_SizeForBaseline);
  record.setInt(65, oneStore ? row.o_diskFreeSpaceMB : sum.o_diskFreeSpaceMB);
  // Taken from the totals whether or not one store was asked for.
  record.setInt(66, sum.o_allTotalSizeToBeFreedBytes);
  record.setInt(68, row.o_DDBLimitExtensionTimeStamp);
  record.setInt(69, row.o_numberOfRetries);
  record.setInt(70, row.o_DDBLimitFlag);
  record.setInt(72, oneStore ? row.o_SizeForApplicationBaseline : sum.o_SizeForApplicationBaseline);
  record.setInt(73, row.o_SizeOfFragmentedSpace);
  record.setInt(74, row.o_SubStoreCount);
  record.setText(75, oneStore ? row.o_DeDupSavingsPercent : sum.o_DeDupSavingsPercent);
  record.setInt(79, row.o_SealedTime);
  record.setInt(80, row.o_Version);
  // The nested record is filled in place, so no setObject call follows.
  VLMessageBase* delay = record.object(81);
  delay->setInt(1, row.o_EnableAfterDelayTimeZone);
  delay->setInt(2, row.o_EnableAfterDelayTime);
  record.setInt(82, row.o_ExtendedFlags);
  // The id comes from the row and not from STOREID, which is 0 when the caller named no store. The
  // result of this last step is the result of the whole lookup, so unreadable access paths fail it
  // even though the store's fields are set.
  return appendAccessPaths(tag, row.o_SIDBStoreId, *record.list(67), identity().locale, errorText, errorTextSize);
}

// ACCESSPATHS must point to a MessageList, since the cast cannot check it. A null one is refused
// without writing ERRORTEXT.
bool EvMediaMgr::lookupAccessPathInfoBySIDB(int storeId, void* accessPaths, char* errorText, int errorTextSize) {
  if (accessPaths == nullptr) return false;
  return appendAccessPaths("EvMediaMgr::lookupAccessPathInfoBySIDB", storeId,
                           *static_cast<MessageList*>(accessPaths), identity().locale, errorText, errorTextSize);
}

// Groups the partition rows by media agent into list 2 of CONFIG: one record per run of rows with
// the same client id, each partition in list 6 of its agent. A store without partitions counts as
// a failure.
bool EvMediaMgr::lookupSIDBSubStoreInfo(int storeId, EVGui::ParallelDedupConfig& config, char* errorText,
                                        int errorTextSize) {
  EvDebug log("EvMediaMgr::lookupSIDBSubStoreInfo");
  MessageList& agents = *config.list(2);
  // The row loop ends with kNoData whether it read ten rows or none, so this flag is what tells an
  // empty result from a complete one.
  bool any = false;
  MMS2GetSIDBSubStoreInfo rows(nullptr);
  rows.setValues(storeId);
  const int code = mm::request::eachRow(rows, [&](const MMS2GetSIDBSubStoreInfo_t& row) {
    any = true;
    EVGui::SubStoreInfo partition;
    partition.setInt(1, row.o_SubStoreId);
    partition.setInt(3, row.o_GroupNumber);
    partition.setInt(6, row.o_diskFreeThresholdMB);
    partition.setInt(7, row.o_diskFreeWarningThreshholdMB);
    VLMessageBase* path = partition.object(2);
    path->setInt(1, row.o_idxAccessPathId);
    path->setInt(2, row.o_idxCacheId);
    path->setInt(3, row.o_clientId);
    path->setText(4, row.o_clientName);
    path->setText(8, row.o_accessPath);
    // Rows of one media agent make one record only where they are adjacent.
    if (!agents.empty() && agents.at(agents.size() - 1).findObject(1)->getInt(1) == row.o_clientId) {
      // Only the last record is compared, so client ids 5, 5, 7, 5 give three records: 5 with two
      // partitions, 7 with one, and 5 again with one. The order of the procedure's rows therefore
      // shapes the answer.
      agents.at(agents.size() - 1).list(6)->append(partition);
      return;
    }
    EVGui::SIDBMAInfo agent;
    // The id set here is the one the next row is compared with. The data interface is taken from
    // the first row of a run; later rows of that run add only their partition.
    agent.object(1)->setInt(1, row.o_clientId);
    agent.object(1)->setText(2, row.o_clientName);
    agent.setText(7, row.o_dataInterface);
    agent.list(6)->append(partition);
    agents.append(agent);
  });
  if (code != mm::db::kNoData) {
    log.error("Error [%d] return MMS2GetSIDBSubStoreInfo for SIDBStoreId[%d]", code, storeId);
    putErrorText(errorText, errorTextSize, rows.getErrorStr(code));
    return false;
  }
  if (!any) {
    log.error("Error!! No data returned by MMS2GetSIDBSubStoreInfo. Incorrect configuration detected.");
    // There is no database error to pass on here, so the text is a fixed one.
    putErrorText(errorText, errorTextSize, "Error while fetching the dedup store partition information.");
    return false;
  }
  return true;
}

// Gives both lists the same media agents in host name order. COPYID does not narrow the query; it
// only appears in the log line.
bool EvMediaMgr::lookupSiloRestoreDestMAsByCopy(int copyId, MessageList& first, MessageList& second,
                                                char* errorText, int errorTextSize) {
  // EXISTS is used rather than joins so that a client with several matching install records still
  // comes out once. The two parameters are bound in order, the first to ?1 and the second to ?2.
  const mm::db::SqlResult clients = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT c.id, c.net_hostname FROM APP_Client c "
      "WHERE c.id > 1 AND EXISTS (SELECT 1 FROM MMHost h WHERE h.ClientId = c.id) "
      "AND EXISTS (SELECT 1 FROM simInstallRecords r WHERE r.clientId = c.id AND r.appType = ?1 "
      "AND r.operation = 'Install' AND r.installFlag = 0 AND r.recordType <> ?2) "
      "ORDER BY c.net_hostname",
      {int64_t{1002}, int64_t{33554432}});
  // The rows are tested as a whole before anything is appended, so a failed query leaves both
  // lists as they were.
  if (!clients.ok()) {
    EvDebug("EvMediaMgr::lookupSiloRestoreDestMAsByCopy")
        .error("Error [%d] returned for Copy ID [%d].", clients.code, copyId);
    putErrorText(errorText, errorTextSize, clients.error);
    return false;
  }
  for (const mm::db::SqlRow& client : clients.rows) {
    EVGui::IdName agent;
    agent.setInt(1, mm::db::asInt(client[0]));
    agent.setText(2, mm::db::asText(client[1]));
    second.append(agent);
    first.append(agent);
  }
  return true;
}

bool EvMediaMgr::lookupSiloAccessibleMAsByCopy(int, MessageList&, char*, int) { return true; }

// Runs the lookups in order: the store of the copy, the restore media agents if the store calls
// for them, then the partitions. The error code in the reply carries the state between the steps:
// it starts at 1 for success, and a step that fails sets it to 0 with its text.
long EvMediaMgr::onMsgLookupSIDBStore(MessageInfo*, EVGui::ParallelDedupConfigReq& request, std::string& text) {
  using mm::dedupconfig::setError;
  mm::request::Responder responder(*this, "EvMediaMgr::onMsgLookupSIDBStore");
  EvDebug& log = responder.log();
  EVGui::ParallelDedupConfigResp reply;
  setError(reply, 1, "");
  EVGui::IdxSIDBStore store;
  EVGui::ParallelDedupConfig config;
  // Zeroed so that fail() sends an empty text, not stray bytes, should a lookup fail without
  // writing one.
  char errorText[kErrorTextSize] = {};
  // The entry refused every id of the request that does not fit 32 bits.
  const int copyId = static_cast<int>(request.getInt(3));
  const VLMessageBase* asked = request.findObject(8);
  // Without object 8 the store id is 0, which lookupSIDBInfoByCopy takes as the copy's own choice
  // of store.
  const int storeId = asked != nullptr ? static_cast<int>(asked->getInt(1)) : 0;
  // The buffer is captured by reference, so the text sent is whatever the latest lookup wrote
  // before the call.
  auto fail = [&] { setError(reply, 0, errorText); };
  if (copyId == 0) {
    log.error("Operation [OPERATION_LOOKUP_SIDBSTORE] parameters error. No CopyId.");
    setError(reply, 0, "");
  } else if (!lookupSIDBInfoByCopy(copyId, store, errorText, kErrorTextSize, storeId)) {
    log.error("Error [%s] return from OPERATION_LOOKUP_SIDB_STORE.", errorText);
    fail();
  } else if ((store.getInt(36) & kSiloStoreFlag) != 0 || store.getInt(32) == -1) {
    // Reached for a store with the silo flag (flags 0x200004 masked with 0x200000 are not 0) or
    // with a first backup time of -1; other stores are answered without these lists.
    if (!lookupSiloRestoreDestMAsByCopy(copyId, *reply.list(6), *reply.list(7), errorText, kErrorTextSize)) {
      log.error("Error [%d] return from OPERATION_LOOKUP_SIDB_STORE.(lookupSiloRestoreDestMAsByCopy)", 0);
      fail();
      // Clears both lists so that the failure reply does not carry them.
      reply.clearField(6);
      reply.clearField(7);
    }
  }
  // The code is tested again, not chained as another else, because the partitions are needed both
  // for stores that took the silo branch and for those that skipped it.
  if (mm::dedupconfig::errorCode(reply) == 1) {
    // Uses the id found by the store lookup, since the request's may be 0.
    if (!lookupSIDBSubStoreInfo(static_cast<int>(store.getInt(1)), config, errorText, kErrorTextSize)) {
      log.error("Error [%s] return from OPERATION_LOOKUP_SIDB_STORE.", errorText);
      fail();
    } else {
      // Store and partitions are attached together, only once both are complete; a failed reply
      // has neither.
      reply.setObject(4, store);
      reply.setObject(5, config);
    }
  }
  const bool failed = mm::dedupconfig::errorCode(reply) != 1;
  return responder.answerSerialized(reply, text, failed,
                                    "Error [%d] return from EVGui::ParallelDedupControlResp::serialize.")
             ? 1
             : 0;
}
