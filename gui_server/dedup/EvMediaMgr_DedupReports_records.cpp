// Filling the deduplication report records from procedure rows: one table
// per record of (field, column, how it widens), so that the mapping reads
// as the record's layout does.
#include <string>

#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "gui_server/dedup/EvMediaMgr_DedupReports.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBIdxSIDBStoreInfo.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"

namespace mm::dedup {
namespace {

const char kTag[] = "EvMediaMgr::fillDedupRecord";

// The declared field of RECORD at POSITION; every position used here is
// declared, so a miss is a fault of the tables below and is logged.
int fieldAt(const VLMessageBase& record, int position) {
  // A position is a place in the record's layout, while the setters take the field's own number,
  // and the two may differ; this is the one place that translates. A record without a message
  // class ends up on the same path as an undeclared position: logged, and -1 returned.
  const mm::msg::MsgField* field = record.messageClass() ? record.messageClass()->byPosition(position) : nullptr;
  if (field == nullptr) {
    EvDebug(kTag).error("%s has no field at position %d", record.className().c_str(), position);
    return -1;
  }
  return field->number;
}

// A miss or a refused value is logged and the filling goes on, so one bad table entry costs its
// own field and not the record. The caller is not told.
void putInt(VLMessageBase& record, int position, int64_t value) {
  const int field = fieldAt(record, position);
  // Field numbers may start at 0, so the test for a miss is "below 0" and not "is 0".
  if (field >= 0 && record.setInt(field, value) != 0)
    EvDebug(kTag).error("%s: position %d refused %lld", record.className().c_str(), position,
                        static_cast<long long>(value));
}

// A null column is set as an empty text, so the field is still set and no null reaches setText.
void putText(VLMessageBase& record, int position, const char* value) {
  const int field = fieldAt(record, position);
  if (field >= 0) record.setText(field, value != nullptr ? value : "");
}

void putObject(VLMessageBase& record, int position, const VLMessageBase& value) {
  const int field = fieldAt(record, position);
  if (field >= 0) record.setObject(field, value);
}

// Fields 1 and 2 here are field numbers given straight to the setters, not positions looked up
// through fieldAt. The id is widened without its sign, so an id of -1 is sent as 4294967295.
EVGui::IdName idName(int32_t id, const char* name) {
  EVGui::IdName out;
  out.setInt(1, widen(id, Sign::Unsigned));
  out.setText(2, name != nullptr ? name : "");
  return out;
}

// Both values keep their sign: -1 stays -1, unlike the ids of idName.
EVGui::EnableAfterDelay enableAfterDelay(int32_t timeZone, int32_t time) {
  EVGui::EnableAfterDelay out;
  out.setInt(1, widen(timeZone, Sign::Signed));
  out.setInt(2, widen(time, Sign::Signed));
  return out;
}

// One table entry: the pointer to member names the column, so putColumns can read it from
// whichever row it is given. The column type must be int32_t exactly; a 64-bit column put here
// does not compile, which keeps it from being cut.
template <class Row>
struct Int32Column {
  int position;
  int32_t Row::*column;
  Sign sign;
};
// A 64-bit column needs no widening, hence no sign.
template <class Row>
struct Int64Column {
  int position;
  long long Row::*column;
};

using E = MMGetDDBEngines_t;
constexpr Sign S = Sign::Signed;
constexpr Sign U = Sign::Unsigned;

// Positions that hold texts or nested objects (3, 7, 11, 12, 31, 52) are not in the tables;
// fillEngine sets them by name. The sign belongs to the record and not to the column:
// o_DDB_LastVerifiedOn of -1 is sent as 4294967295 at 47 here, but as -1 at 42 of the details
// record.
const Int32Column<E> kEngineInts[] = {
    {1, &E::o_DomionId, S},
    {2, &E::o_SIDBStoreId, S},
    {17, &E::o_pendingLogicalPruning, S},
    {19, &E::o_jobCount, U},
    {21, &E::o_retentionDaysForCopy, S},
    {22, &E::o_retentionCycleForCopy, S},
    {23, &E::o_copyMediaAgentId, S},
    {30, &E::o_NumPartitions, S},
    {35, &E::o_DedupeFlags, S},
    {36, &E::o_CreatedTime, U},
    {37, &E::o_SealedTime, U},
    {40, &E::o_primaryRecordsPercentage, S},
    {41, &E::o_ddbVersion, S},
    {43, &E::o_StoreFlags, S},
    {44, &E::o_DDBLimitFlag, S},
    {45, &E::o_AvgQITime14Days, S},
    {46, &E::o_maxAllowedConnections, S},
    {47, &E::o_DDB_LastVerifiedOn, U},
    {48, &E::o_DDB_JobsLastVerifiedOn, U},
    {51, &E::o_ActiveStreams, S},
};
const Int64Column<E> kEngineWides[] = {
    {13, &E::o_totalAppSize},    {14, &E::o_sizeOnMedia},     {15, &E::o_totalDataSize},
    {16, &E::o_deDupSavingSize}, {18, &E::o_baseLineSize},    {20, &E::o_freeSpaceOnLibrary},
    {38, &E::o_AvgQITime},       {39, &E::o_UniqueBlocks},    {42, &E::o_MaxAvgQITime},
    {49, &E::o_ApplicationBaselineSize}, {50, &E::o_SizeOfFragmentedSpace}, {54, &E::o_extendedFlags},
    {55, &E::o_TotalSizeOfUniqueBlocks},
};

// These positions are those of another layout than the engine table's, although the columns come
// from the same row: o_StoreFlags is 31 here and 43 there. An entry cannot be copied between the
// two tables without changing its position.
const Int32Column<E> kDetailsInts[] = {
    {1, &E::o_DomionId, S},
    {2, &E::o_SIDBStoreId, S},
    {11, &E::o_CreatedTime, U},
    {12, &E::o_jobCount, U},
    {13, &E::o_SealedTime, U},
    {23, &E::o_NumPartitions, S},
    {26, &E::o_DedupeFlags, S},
    {28, &E::o_primaryRecordsPercentage, S},
    {29, &E::o_ddbVersion, S},
    {31, &E::o_StoreFlags, S},
    {32, &E::o_DDBLimitFlag, S},
    {33, &E::o_AvgQITime14Days, S},
    {39, &E::o_retentionDaysForCopy, S},
    {40, &E::o_retentionCycleForCopy, S},
    {41, &E::o_maxAllowedConnections, S},
    {42, &E::o_DDB_LastVerifiedOn, S},
    {43, &E::o_DDB_JobsLastVerifiedOn, S},
    {44, &E::o_ActiveStreams, S},
};
// 53 is the report's only: the information page leaves it out.
const Int64Column<E> kDetailsWides[] = {
    {14, &E::o_baseLineSize}, {15, &E::o_sizeOnMedia},   {16, &E::o_totalAppSize},       {17, &E::o_totalDataSize},
    {22, &E::o_deDupSavingSize}, {24, &E::o_AvgQITime},  {25, &E::o_UniqueBlocks},       {30, &E::o_MaxAvgQITime},
    {38, &E::o_freeSpaceOnLibrary}, {54, &E::o_SizeOfFragmentedSpace}, {57, &E::o_extendedFlags},
};

using P = MMGetSIDBStoreAndSubStoreInfo_t;
// 40 and 41 are the report's only: the information page leaves them out.
const Int32Column<P> kSubStoreInts[] = {
    {1, &P::o_domionId, S},
    {2, &P::o_SIDBStoreId, S},
    {3, &P::o_SubStoreId, S},
    {11, &P::o_FreeDiskSpaceMB, S},
    {12, &P::o_subStoreLastSnapTime, U},
    {15, &P::o_recoveryEndTime, U},
    {16, &P::o_timeTakenForRecovery, U},
    {22, &P::o_DiskUsageMB, S},
    {23, &P::o_OtherDataMB, S},
    {24, &P::o_subStoreStatus, U},
    {25, &P::o_subStoreDiskFreeThresholdMB, S},
    {26, &P::o_subStoreDiskFreeWarningThresholdMB, S},
    {28, &P::o_maxSIDBAverageQITime, S},
    {29, &P::o_TotalCapacityMB, S},
};
// 64-bit partition columns. Positions 20 and 21 have no column in either table; fillSubStore sets
// them to zero.
const Int64Column<P> kSubStoreWides[] = {
    {9, &P::o_AvgQITime},      {10, &P::o_SizeOccupied},          {13, &P::o_subStoreLastSnapJobId},
    {18, &P::o_PrimaryEntries}, {19, &P::o_DDBManagedSize},       {27, &P::o_maxSIDBPrimaryRecords},
};

// The tables are taken as array references, so their lengths are deduced and a new entry needs no
// count changed. Row must come out the same from the row and both tables, so a table of another
// procedure's columns does not compile.
template <class Row, size_t N, size_t M>
void putColumns(const Row& row, const Int32Column<Row> (&ints)[N], const Int64Column<Row> (&wides)[M],
                VLMessageBase& record) {
  // For example, o_jobCount of -2 marked unsigned gives 4294967294, while o_ActiveStreams of -2
  // marked signed stays -2.
  for (const auto& c : ints) putInt(record, c.position, widen(row.*c.column, c.sign));
  for (const auto& c : wides) putInt(record, c.position, row.*c.column);
}

}  // namespace

void fillEngine(const MMGetDDBEngines_t& row, VLMessageBase& record) {
  putColumns(row, kEngineInts, kEngineWides, record);
  putText(record, 3, row.o_SIDBStoreName);
  putText(record, 7, row.o_SIDBStoreAliasName);
  putText(record, 31, row.o_deDupSavingPercent);
  putObject(record, 11, idName(row.o_spId, row.o_spName));
  putObject(record, 12, idName(row.o_copyId, row.o_copyName));
  putObject(record, 52, enableAfterDelay(row.o_EnableAfterDelayTimeZone, row.o_EnableAfterDelayTime));
}

// The tables and both names go into either use; the three fields below are added for the report
// alone. Online status is not set here, because it needs lookups beyond the engine row.
void fillDetails(const MMGetDDBEngines_t& row, DetailsFor use, VLMessageBase& record) {
  putColumns(row, kDetailsInts, kDetailsWides, record);
  putText(record, 3, row.o_SIDBStoreName);
  putText(record, 7, row.o_SIDBStoreAliasName);
  if (use == DetailsFor::Report) {
    putText(record, 18, row.o_deDupSavingPercent);
    putInt(record, 53, row.o_ApplicationBaselineSize);
    putObject(record, 55, enableAfterDelay(row.o_EnableAfterDelayTimeZone, row.o_EnableAfterDelayTime));
  }
}

int fillSubStore(const MMGetSIDBStoreAndSubStoreInfo_t& row, SubStoreFor use, int locale, VLMessageBase& record) {
  putColumns(row, kSubStoreInts, kSubStoreWides, record);
  putObject(record, 4, idName(row.o_clientId, row.o_ClientName));
  putText(record, 5, row.o_Path);
  putInt(record, 20, 0);
  putInt(record, 21, 0);
  // A bitwise AND of six columns: with 0/1 values the result is 1 only when all six are 1, and a
  // single 0 makes it 0. It is not a logical AND, so values such as 1 and 2 would also give 0.
  const int32_t online = row.o_CacheSoftState & row.o_PathSoftState & row.o_ClientSoftState & row.o_CacheEnabled &
                         row.o_PathEnabled & row.o_ClientEnabled;
  putInt(record, 30, widen(online, Sign::Unsigned));
  // A flag set in either column shows in the result: 0x1 and 0x4 give 5. Widening without the sign
  // keeps a set top bit from making the field negative.
  putInt(record, 33, widen(row.o_subStoreFlags | row.o_flags, Sign::Unsigned));
  // The statistics are parsed, never spliced into the reply.
  const char* statistics[] = {row.o_maxValuesSubStoreStats, row.o_minValuesSubStoreStats};
  // The maximum values go to 34 and the minimum values to 35, so the order of the array above
  // decides which field each text lands in.
  int position = 34;
  for (const char* text : statistics) {
    EVGui::SubStoreStatistics parsed;
    // A null text is handed to the parser as an empty one, and the parser decides whether that is
    // an error. Returning here leaves the columns already copied in the record, and the offline
    // reason and report fields unset.
    if (const int code = parsed.unserialize(text != nullptr ? text : ""); code != 0) return code;
    putObject(record, position++, parsed);
  }
  // The status is tested besides the online result, so a partition sent as online (30 is 1) still
  // carries a reason when its status is 1. In the remaining case field 36 is not set at all.
  if (row.o_subStoreStatus == 1 || online == 0) {
    std::string reason;
    KVMMDBIdxSIDBStoreInfo().getOfflineReasonFromSubStoreInfo(row, reason, locale);
    putText(record, 36, reason.c_str());
  }
  if (use == SubStoreFor::Report) {
    putInt(record, 40, widen(row.o_subStoreClientVersion, Sign::Unsigned));
    putInt(record, 41, widen(row.o_maxNumOfAFsInSecFile, Sign::Signed));
  }
  return 0;
}

}  // namespace mm::dedup
