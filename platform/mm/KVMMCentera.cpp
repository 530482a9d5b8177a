// KVMMCentera: bound reads of MMCenteraCluster.
#include "platform/mm/KVMMCentera.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Reads the cluster row of a mount path with one bound query and converts it into a message
// record, keeping the code and text of a failure for GetLastError. Ordering by id before LIMIT 1
// makes the choice among several clusters repeatable.
int KVMMCentera::getCenteraInfoByMountPath(int mountPathId, MMCenteraInfoMsg& info) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT CenteraClusterId, FriendlyName, ClusterId, HostName, FreeSpace, Capacity, Port"
                                 " FROM MMCenteraCluster WHERE MountPathId = ?1 ORDER BY CenteraClusterId LIMIT 1",
                                 {int64_t{mountPathId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, r.code == mm::db::kNoData
                             ? "mount path [" + std::to_string(mountPathId) + "] has no Centera cluster"
                             : r.error);
    return -1;
  }
  const mm::db::SqlRow& row = r.rows[0];
  // The columns are converted into a local record first and info is assigned once at the end, so
  // the failure return above leaves the caller's record as it was. The row indexes follow the
  // column order of the SELECT, so both must change together.
  MMCenteraInfoMsg read;
  read.ClusterRowId = mm::mmdb::int32Of(row[0]);
  mm::mmdb::copyField(row[1], read.FriendlyName);
  mm::mmdb::copyField(row[2], read.ClusterId);
  mm::mmdb::copyField(row[3], read.HostName);
  read.FreeSpace = mm::db::asInt(row[4]);
  read.Capacity = mm::db::asInt(row[5]);
  read.Port = mm::mmdb::int32Of(row[6]);
  info = read;
  return setLastError(0);
}
