// Binding of the query MMS2GetDriveInfo: one drive's properties in one row:
// state, vendor, serial number and model, error and usage counters beside
// its drive type's thresholds, its controller (host, SCSI id, access path)
// and its element address in its library.  Inputs: the drive pool id (0 for
// none), then the drive id.
#pragma once

#include "Db/CallFamily.h"

// Collects one row per controller of the drive, keeps the controllers of the
// given pool (or the active ones, or those of one host), marks several left
// as "Multiple", and returns one.
#define MM_BATCH_MMS2GetDriveInfo                                                                     \
  "declare @i_drivePoolId integer \n"                                                                 \
  "declare @i_driveId integer \n"                                                                     \
  "declare @top_oneClientId integer \n"                                                               \
  "set @i_drivePoolId = %d \n"                                                                        \
  "set @i_driveId = %d \n"                                                                            \
  "set @top_oneClientId = 0 \n"                                                                       \
  "if object_id('tempdb.dbo.#tmpDrvProps') is not null DROP TABLE #tmpDrvProps \n"                    \
  "create table #tmpDrvProps (driveId integer, clientId integer, clientName char(255), "             \
  "driveNumber integer, driveEnabled integer, driveBroken integer, driveSoftState integer, "          \
  "driveCtrlSoftState integer, driveCtrlAlive integer, driveCtrlActive integer, "                    \
  "driveVendor char(255), serialNumber varchar(255), driveModel char(255), drivePoolId integer, "    \
  "drivePoolType integer, scsiId char(255), accessPath char(255), "                                  \
  "hardErrsLifeTimeThreshold integer, numHardErrslifeTime integer, "                                 \
  "hardErrsSinceCleanThreshold integer, numHardErrssinceClean integer, "                             \
  "softErrsLifeTimeThreshold integer, numSoftErrslifeTime integer, "                                 \
  "softErrsSinceCleanThreshold integer, numSoftErrssinceClean integer, "                             \
  "mtsUsedLifetimeThreshold integer, mtsUsedLifetime integer, mtsUsedSinceCleanThreshold integer, "  \
  "minutesUsedSinceClean integer, cleaningRequired integer, lastCleanTIme integer, "                 \
  "firmwareRivision char(255), canBeCleaned integer, externalGUID char(255), driveTypeId integer, "  \
  "driveControllerId integer, driveControllerName char(255), OfflineReason integer, "                \
  "driveRatedThroughPutInMBPerSec integer, driveElementAddress integer, driveAttributes integer, "    \
  "descript nvarchar(max)) \n"                                                                        \
  "insert into #tmpDrvProps select md.driveId, cl.id, cl.displayName, md.drivenumber, "              \
  "md.driveenabled, md.drivebroken, md.drivesoftstate, mc.drivecontrollersoftstate, 0, "             \
  "mc.drivecontrolleractive, md.drivevendor, md.serialnumber, md.drivemodel, mp.drivePoolId, "       \
  "mp.drivepooltype, mc.scsiid, mc.accesspath, mdt.harderrslifetimethreshold, "                      \
  "md.numharderrslifetime, mdt.harderrssincecleanthreshold, md.numharderrssinceclean, "              \
  "mdt.softerrslifetimethreshold, md.numsofterrslifetime, mdt.softerrssincecleanthreshold, "         \
  "md.numsofterrssinceclean, mdt.mtsusedlifetimethreshold, md.minutesusedlifetime, "                 \
  "mdt.mtsusedsincecleanthreshold, md.minutesusedsinceclean, md.cleaningrequired, "                  \
  "md.lastcleantime, md.firmwarerevision, mdt.canbecleaned, md.externalguid, md.drivetypeid, "       \
  "mc.drivecontrollerid, mc.drivecontrollername, md.OfflineReason, mdt.ratedThroughputInMBPerSec, "  \
  "0, md.Attributes, md.Descript \n"                                                                  \
  "from MMDrive md, MMDriveController mc, APP_Client cl, MMDrivePool mp, MMDriveType mdt \n"          \
  "where mc.clientid = cl.id and md.drivetypeid = mdt.drivetypeid and md.driveid = mc.driveid "     \
  "and mp.drivepoolid = mc.drivepoolid and mc.driveid = @i_driveId \n"                               \
  "order by cl.id asc \n"                                                                             \
  "update tt set driveElementAddress = (MD.DriveNumber + ML.BaseAddress -1) "                        \
  "from MMDrive MD, MMMasterPool MMP, MMLibrary ML, #tmpDrvProps tt "                                 \
  "where MD.DriveId = tt.DriveId AND MD.MasterPoolId = MMP.MasterPoolId "                            \
  "and MMP.LibraryId = ML.LibraryId \n"                                                               \
  "if @i_drivePoolId = 0 \n"                                                                          \
  "begin \n"                                                                                          \
  "  if exists (select * from #tmpDrvProps where driveCtrlActive = 1) \n"                            \
  "    delete from #tmpDrvProps where driveCtrlActive = 0 \n"                                         \
  "  else \n"                                                                                         \
  "  begin \n"                                                                                        \
  "    set @top_oneClientId = (select top 1 clientId from #tmpDrvProps) \n"                          \
  "    delete from #tmpDrvProps where clientId <> @top_oneClientId \n"                               \
  "  end \n"                                                                                          \
  "end \n"                                                                                            \
  "else \n"                                                                                           \
  "  delete from #tmpDrvProps where drivePoolId <> @i_drivePoolId \n"                                \
  "if (select count(*) from #tmpDrvProps) > 1 \n"                                                     \
  "  update #tmpDrvProps set drivePoolId = 0, scsiId = 'Multiple', accessPath = 'Multiple', "        \
  "driveControllerName = 'Multiple', driveControllerId = 0 \n"                                        \
  "select top 1 clientId, RTRIM(clientName), driveNumber, driveEnabled, driveBroken, "               \
  "driveSoftState, driveCtrlSoftState, driveCtrlAlive, driveCtrlActive, RTRIM(driveVendor), "        \
  "serialNumber, RTRIM(driveModel), drivePoolType, RTRIM(scsiId), RTRIM(accessPath), "               \
  "hardErrsLifeTimeThreshold, numHardErrslifeTime, hardErrsSinceCleanThreshold, "                    \
  "numHardErrssinceClean, softErrsLifeTimeThreshold, numSoftErrslifeTime, "                          \
  "softErrsSinceCleanThreshold, numSoftErrssinceClean, mtsUsedLifetimeThreshold, mtsUsedLifetime, "  \
  "mtsUsedSinceCleanThreshold, minutesUsedSinceClean, cleaningRequired, lastCleanTIme, "             \
  "RTRIM(firmwareRivision), canBeCleaned, RTRIM(externalGUID), driveTypeId, driveControllerId, "     \
  "RTRIM(driveControllerName), OfflineReason, driveRatedThroughPutInMBPerSec, driveElementAddress, " \
  "driveAttributes, descript \n"                                                                      \
  "from #tmpDrvProps \n"                                                                              \
  "DROP TABLE #tmpDrvProps"

// The COL entries follow the final select list one for one, so a column added, removed or moved
// there needs the same change here. Each threshold comes just before the counter it belongs to.
// The o_dms columns carry the drive controller's values; o_dmsAlive is always 0, because the
// insert writes a literal 0 for it. Text kept as char(255) is padded with blanks, hence the RTRIM
// calls; serialNumber is varchar and needs none. The IN entries follow the two conversions, pool
// first and drive second; both are plain integers, so swapped arguments would still format and
// would query the wrong drive.
#define MM_FAMILY_MMS2GetDriveInfo(QUERY, COL, IN)    \
  QUERY("MMS2GetDriveInfo", MM_BATCH_MMS2GetDriveInfo) \
  COL(o_hostClientId, i)                               \
  COL(o_hostName, sN<256>)                             \
  COL(o_driveNumber, i)                                \
  COL(o_enabled, i)                                    \
  COL(o_broken, i)                                     \
  COL(o_softState, i)                                  \
  COL(o_dmsSoftState, i)                               \
  COL(o_dmsAlive, i)                                   \
  COL(o_dmsActive, i)                                  \
  COL(o_vendor, sN<256>)                               \
  COL(o_serialNumber, sN<256>)                         \
  COL(o_model, sN<256>)                                \
  COL(o_drivePoolType, i)                              \
  COL(o_SCSIID, sN<256>)                               \
  COL(o_accessPath, sN<256>)                           \
  COL(o_hardErrsLifeTimeThreshold, i)                  \
  COL(o_numHardErrsLifeTime, i)                        \
  COL(o_hardErrsSinceCleanThreshold, i)                \
  COL(o_numHardErrsSinceClean, i)                      \
  COL(o_softErrsLifeTimeThreshold, i)                  \
  COL(o_numSoftErrsLifeTime, i)                        \
  COL(o_softErrsSinceCleanThreshold, i)                \
  COL(o_numSoftErrsSinceClean, i)                      \
  COL(o_mtsUsedLifeTimeThresold, i)                    \
  COL(o_mtsUsedLifeTime, i)                            \
  COL(o_mtsUsedSinceCleanThresold, i)                  \
  COL(o_mtsUsedSinceClean, i)                          \
  COL(o_cleaningRequired, i)                           \
  COL(o_lastCleanTime, i)                              \
  COL(o_firmwareRevision, sN<256>)                     \
  COL(o_canBeCleaned, i)                               \
  COL(o_externalGUID, sN<256>)                         \
  COL(o_driveTypeId, i)                                \
  COL(o_dmsId, i)                                      \
  COL(o_dmsName, sN<256>)                              \
  COL(o_driveOfflineReason, i)                         \
  COL(o_ratedThroughPutInMBPerSec, i)                  \
  COL(o_driveElementAddress, i)                        \
  COL(o_driveAttributes, i)                            \
  COL(o_description, u)                                \
  IN(drivePoolId, i)                                   \
  IN(driveId, i)

// No row comes back when the drive has no controller, since the joins are inner, or when none of
// its controllers is in the given pool. With pool 0 and two active controllers, both rows stay, so
// the SCSI id, access path and controller name read "Multiple" and the controller id is 0, while
// the host columns still come from one of the rows. With pool 0 and no active controller, only one
// host's controllers remain. The element address is drive number plus library base address minus
// 1: drive 3 with base 256 gives 258. It stays 0 if the drive's master pool or library is not
// found.
MM_QUERY_FAMILY(MMS2GetDriveInfo)
