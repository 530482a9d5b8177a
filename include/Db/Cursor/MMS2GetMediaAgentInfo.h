// Binding of the query MMS2GetMediaAgentInfo: one row of properties of the
// media agent with the given client id (its MMHost and APP_Client rows), with
// the catalog server of the regular index cache (type 1) its access path uses
// and its data-loss-prevention bit (0x4000) folded into the attribute.
#pragma once

#include "Db/CallFamily.h"

// The batch binds the media agent's client id once, at its single %d, and later statements reuse
// the variable. It first looks up the catalog server and the access path flags through
// IdxAccessPath and IdxCache, then adds up the two data-loss-prevention properties, and last
// selects from MMHost and App_client. With both properties at 1 the sum is 2 and bit 16384 is set;
// with just one at 1, or with no rows and so a NULL sum, the attribute passes unchanged. A client
// without an access path still gives its row, with NULL catalog server fields and flags, but a
// missing MMHost or App_client row gives none.
#define MM_BATCH_MMS2GetMediaAgentInfo \
  "DECLARE @i_MACLientId Integer \n" \
  "DECLARE @i_CatServerId\tInteger \n" \
  "DECLARE @i_flags\tInteger \n" \
  "DECLARE @dlpProperties  Integer \n" \
  "SET @i_MACLientId = %d \n" \
  "Set @i_CatServerId = (Select C.CatalogServerClientId \n" \
  "\t\t\t\tfrom IdxAccessPath A \n" \
  "\t\t\t\t\tInner Join IdxCache C On C.IdxCacheId = A.IdxCacheId and C.IdxCacheType = 1 \n" \
  "\t\t\t\twhere A.ClientId = @i_MACLientId) \n" \
  "set @i_flags = (Select A.flags from IdxAccessPath A \n" \
  "\t\t\t\t\tInner Join IdxCache C On C.IdxCacheId = A.IdxCacheId and C.IdxCacheType = 1 \n" \
  "\t\t\t\twhere A.ClientId = @i_MACLientId) \n" \
  "select @dlpProperties = SUM(cast(ISNULL(attrVal, 0) as int)) from \n" \
  "app_clientprop WITH (NOLOCK) where componentNameId = @i_MACLientId and attrname in ('dlpEnableAutomaticDecryption', 'enableDLP') and modified = 0 \n" \
  "select cl.name, cl.net_hostname, cl.ctHostName, cl.kvdPort, cl.tidorcPort, \n" \
  "\tmh.mmhosttype, mh.mmhostsoftstate, mh.mmhostenabled, mh.OfflineReason, \n" \
  "\t(CASE WHEN @dlpProperties = 2 THEN mh.Attribute|16384 \n" \
  "\t ELSE mh.Attribute END) AS Attribute, \n" \
  "\tmh.ScanIntervalInSec, \n" \
  "\tnumLibraries=(select count(*) from MMLibraryController as mc WITH (NOLOCK)  where mc.ClientId = @i_MACLientId), \n" \
  "\tnumdrives=(select count(*) from MMDriveController WITH (NOLOCK)  where ClientId = @i_MACLientId), \n" \
  "\tisCentorServer = (select sum(platformType) from APP_Platform where clientId = mh.clientid), \n" \
  "\tinstallDir = (select install_dir from APP_Platform where clientId = @i_MACLientId and platformType = 4), \n" \
  "\tmh.MaxReservations, \n" \
  "\tcatalogServerClientId = @i_CatServerId, \n" \
  "\tcatalogServerName = (select name from APP_Client WITH (NOLOCK) where id = @i_CatServerId), \n" \
  "\tflags = @i_flags, \n" \
  "\tcl.clientDescription , mh.RolesBitMask \n" \
  "from MMHost as mh WITH (NOLOCK) , App_client as cl WITH (NOLOCK) \n" \
  "where mh.clientid = @i_MACLientId AND cl.id = @i_MACLientId"

// The entries follow the select list position by position, because their names differ from the SQL
// ones (cl.name arrives as o_hostName); a column added or moved in the batch needs the same change
// here. o_isCentorServer is the sum of platformType over the client's APP_Platform rows, not a 0
// or 1 flag, and it is NULL when there are none. o_MAInstallDir comes from the platformType 4 row
// alone. The single IN entry fills the one %d.
#define MM_FAMILY_MMS2GetMediaAgentInfo(QUERY, COL, IN)          \
  QUERY("MMS2GetMediaAgentInfo", MM_BATCH_MMS2GetMediaAgentInfo) \
  COL(o_hostName, sN<256>)                                       \
  COL(o_hostNetworkName, sN<256>)                                \
  COL(o_ctHostName, sN<256>)                                     \
  COL(o_kvdPort, i)                                              \
  COL(o_tidorcPort, i)                                           \
  COL(o_hostType, i)                                             \
  COL(o_softState, i)                                            \
  COL(o_enabled, i)                                              \
  COL(o_MAOfflineReason, i)                                      \
  COL(o_MAAttributes, i)                                         \
  COL(o_scanIntervalInSec, i)                                    \
  COL(o_numLibraries, i)                                         \
  COL(o_numDrives, i)                                            \
  COL(o_isCentorServer, i)                                       \
  COL(o_MAInstallDir, sN<256>)                                   \
  COL(o_MAMaxReservations, i)                                    \
  COL(o_catalogServerClientId, i)                                \
  COL(o_catalogServerName, sN<256>)                              \
  COL(o_flags, i)                                                \
  COL(o_description, u)                                          \
  COL(o_rolesBitMask, i)                                         \
  IN(mediaAgentClientId, i)

// The two index cache lookups and the install directory are scalar subqueries, so the batch relies
// on at most one matching row for each: SQL Server raises an error when such a subquery returns
// more. A client may thus have several access paths, but only one that leads to a cache of type 1.
MM_QUERY_FAMILY(MMS2GetMediaAgentInfo)
