// Index cache records from their rows, and the transaction of a write of
// several rows.
#include "platform/mm/IndexCacheRows.h"

#include "platform/db/DBtran.h"
#include "platform/log/EvGetLocText.h"

namespace mm::idx {

namespace {
// N is deduced from the destination array, so the limit follows the record's field when its width
// changes. A plain char pointer does not compile here, which prevents a cut at the wrong size.
template <size_t N>
void copyText(char (&field)[N], const char* text) {
  mm::log::copyTextCut(text, field, N);
}
}  // namespace

MMIndexPoolInfo poolInfo(const IdxPool_t& row) {
  MMIndexPoolInfo info;
  info.poolId = row.IdxPoolId;
  copyText(info.poolName, row.Description);
  info.enabled = 1;  // pools have no disabled state here
  info.isShared = row.isShared;
  info.retentionDays = row.AgeingDays;
  return info;
}

MMIndexCacheInfo cacheInfo(const IdxCache_t& row) {
  MMIndexCacheInfo info;
  info.cacheId = row.IdxCacheId;
  info.poolId = row.IdxPoolId;
  copyText(info.cacheName, row.Description);
  // The row stores the negative and the record the positive: IsDisabled 0 becomes enabled 1, and
  // any other value becomes 0. IsOffline is turned round in the same way.
  info.enabled = row.IsDisabled == 0 ? 1 : 0;
  info.onlineState = row.IsOffline == 0 ? 1 : 0;
  // Copied even when the cache is online, so read it together with onlineState.
  info.offlineReason = row.OfflineReason;
  info.cleanupPercent = row.AgeingDiskSpacePercent;
  info.timestamp = row.LastUpdateTime;
  return info;
}

MMIndexAccessInfo accessInfo(const IdxAccessPath_t& row) {
  MMIndexAccessInfo info;
  info.accessPathId = row.IdxAccessPathId;
  info.cacheId = row.IdxCacheId;
  info.clientId = row.ClientId;
  copyText(info.path, row.Path);
  copyText(info.userName, row.Username);
  copyText(info.password, row.Password);
  // Unlike in cacheInfo, enabled and state are taken over as stored, without inversion or
  // reduction to 0 and 1.
  info.enabled = row.Enabled;
  info.state = row.SoftState;
  info.offlineReason = row.OfflineReason;
  return info;
}

int inOneTransaction(const char* name, const std::function<int()>& steps, std::string& error) {
  TranWrapper tran(nullptr, name);
  // If no transaction can be started, steps is not run at all.
  int code = tran.ensureTran(error);
  if (code != 0) return code;
  code = steps();
  // A failing step's code is passed on, but error is not filled in here.
  if (code != 0) return code;  // the wrapper rolls its own transaction back
  return tran.commitIfOwnTran(error);
}

}  // namespace mm::idx
