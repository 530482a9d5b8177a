// Binding of the query MMS2GetNonMagLibInfo: the properties of one library
// that is not a disk library, as one row of 45 columns (type, names, state,
// slot and media counts, time-outs, default scratch spare group and its
// barcode pattern, settings).  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

// Reads the library's bay, its start VMS slot name (empty unless the start
// element address is above 0), its spare group of type 2, its drive count
// over its master pools and that group's barcode pattern of condition type
// 64 with the pattern's text, then returns the row joined with that spare
// group; a library without one gives no row.
#define MM_BATCH_MMS2GetNonMagLibInfo                                                                  \
  "\tDECLARE @i_libraryId integer \n"                                                                  \
  "\tSET @i_libraryId = %d \n"                                                                         \
  "\tDECLARE @l_BayId integer, @l_StartVMSElementAddress integer, @l_StartVMSSlotName varchar(256) \n" \
  "\tSET @l_BayId = (select BayId from MMBay where LibraryId = @i_libraryId) \n"                       \
  "\tSET @l_StartVMSElementAddress = (select StartVMSElementAddress from MMLibrary where LibraryId = " \
  "@i_libraryId) \n"                                                                                   \
  "\tIF (@l_StartVMSElementAddress > 0) \n"                                                            \
  "\t\tSET @l_StartVMSSlotName = (select SlotName from MMSlot where ElementAddress = "                 \
  "@l_StartVMSElementAddress and BayId = @l_BayId) \n"                                                 \
  "\tELSE \n"                                                                                          \
  "\t\tSET @l_StartVMSSlotName = '' \n"                                                                \
  "\tDECLARE @l_SpareGroupId integer \n"                                                               \
  "\tSET @l_SpareGroupId = (select spareGroupId from MMSpareGroup where LibraryId = @i_libraryId and " \
  "SpareGroupType = 2) \n"                                                                             \
  "\tDECLARE @l_patternId integer, @l_PatternStr varchar(255), @l_driveCount integer \n"               \
  "\tSET @l_driveCount = (select count(*) from MMDrive as MD where MD.MasterPoolId in (select "        \
  "MasterPoolId from MMMasterPool where LibraryId = @i_libraryId)) \n"                                 \
  "\tSET @l_patternId = isnull((select mbp.PatternId from MMBarCodePatterns as mbp, "                  \
  "MMBarCodePatternConditions as mbpc, MMSpareGroupToPatterns as msgp where msgp.PatternId = "         \
  "mbp.PatternId and mbpc.PatternId = mbp.PatternId and msgp.spareGroupId = @l_SpareGroupId and "      \
  "mbpc.patternType = 64), 0) \n"                                                                      \
  "\tSET @l_PatternStr = isnull((select Pattern from MMBarCodePatternConditions where PatternId = "    \
  "@l_patternId), '') \n"                                                                              \
  "\tselect ml.librarytypeid, ml.aliasname, @l_driveCount, ml.libraryvendor, ml.librarymodel, "        \
  "ml.firmwarerevision, ml.barcodereaderpresent, ms.sparegroupid, ms.sparegroupname, "                 \
  "ml.librarysoftstate, ml.libraryenabled, ml.librarybroken, ml.UseWithinDaysInSec, "                  \
  "ml.libraryinstalltime, ml.lastservicetime, ml.externalguid, ml.libraryattribute, "                  \
  "ml.ExtendedAttributes, ml.LibraryStatusReason, \n"                                                  \
  "\tslotcount=(select count(*) from MMSlot as mt, MMBay as mb where mt.bayid = mb.bayid and "         \
  "mb.libraryid = ml.libraryid and mt.slotType = 1), \n"                                               \
  "\tslotedmediacount=(select count(*) from MMSlot as ms, MMBay as mb where ms.bayid = mb.bayid and "  \
  "isoccupied=1 and mb.libraryid = ml.libraryid and ms.slotType = 1), \n"                              \
  "\tmailSlotCount = (select count(*) from MMSlot as mt, MMBay as mb where mt.bayid = mb.bayid and "   \
  "mb.libraryid = ml.libraryid and mt.slotType = 2), \n"                                               \
  "\tmountedmediacount=(select count(*) from MMMedia where medialocation=2 and libraryid = "           \
  "ml.libraryid), \n"                                                                                  \
  "\tml.mounttimeoutsec, ml.unmounttimeoutsec, ml.numberofsofterrors, ml.numberofharderrors, "         \
  "ml.defaultmediatypeid, \n"                                                                          \
  "\tonlinelms=(select count(*) from MMLibraryController as mc where mc.libraryid = ml.libraryid and " \
  "mc.librarycontrolleractive = 1), \n"                                                                \
  "\tml.DriveCleanIntervalInSec, ml.StartVMSElementAddress, @l_StartVMSSlotName, ml.VMSDirection, "    \
  "ml.StdAlnMedRetentionTime, ml.cacheMountPeriodInSec, @l_patternId, @l_PatternStr, "                 \
  "ml.TURIntervalInSec, ml.StdAlnChkIntervalInSec, ml.SerialNumber, ml.ConfigParams, "                 \
  "ml.ReadRetryIntervalInSec, ml.ReadRetryAttempts, ml.LowWaterMarkMB, ml.Descript \n"                 \
  "\tfrom MMLibrary as ml, MMSpareGroup as ms \n"                                                      \
  "\twhere ms.libraryid = ml.libraryid \n"                                                             \
  "\tand ms.sparegrouptype = 2 \n"                                                                     \
  "\tand ml.libraryid = @i_libraryId"

// The entries match the select list by position, so both must change together. The slot counts are
// split by slot type: a library with 20 slots of type 1, 15 of them occupied, and 2 of type 2
// gives o_slotCount 20, o_slotedMediaCount 15 and o_mailSlotCount 2. o_mountedMediaCount is taken
// from MMMedia by location 2, independently of the slots. o_isOnlineControllerPresent holds the
// number of active controllers, so two of them give 2 and a caller should test for nonzero, not
// for 1. o_patternId is 0 when the spare group has no matching pattern.
#define MM_FAMILY_MMS2GetNonMagLibInfo(QUERY, COL, IN)          \
  QUERY("MMS2GetNonMagLibInfo", MM_BATCH_MMS2GetNonMagLibInfo) \
  COL(o_libraryType, i)                                        \
  COL(o_aliasName, uN<1021>)                                   \
  COL(o_driveCount, i)                                         \
  COL(o_vendor, sN<256>)                                       \
  COL(o_model, sN<256>)                                        \
  COL(o_firmwareRevision, sN<256>)                             \
  COL(o_barcodeReader, i)                                      \
  COL(o_defaultScratchPoolId, i)                               \
  COL(o_defaultScratchPoolName, uN<1021>)                      \
  COL(o_softState, i)                                          \
  COL(o_enabled, i)                                            \
  COL(o_broken, i)                                             \
  COL(o_PartialFullUseDaysinSec, i)                            \
  COL(o_installTime, i)                                        \
  COL(o_lastServiceTime, i)                                    \
  COL(o_externalGUID, sN<256>)                                 \
  COL(o_attribute, i)                                          \
  COL(o_ExtendedAttributes, i)                                 \
  COL(o_StatusReason, i)                                       \
  COL(o_slotCount, i)                                          \
  COL(o_slotedMediaCount, i)                                   \
  COL(o_mailSlotCount, i)                                      \
  COL(o_mountedMediaCount, i)                                  \
  COL(o_mountTimeoutSec, i)                                    \
  COL(o_unmountTimeoutSec, i)                                  \
  COL(o_numOfSoftErrors, i)                                    \
  COL(o_numOfHardErrors, i)                                    \
  COL(o_defaultMediaTypeId, i)                                 \
  COL(o_isOnlineControllerPresent, i)                          \
  COL(o_DriveCleanInterval, i)                                 \
  COL(o_StartVMS, i)                                           \
  COL(o_StartVMSSlotName, sN<256>)                             \
  COL(o_VMSDirection, i)                                       \
  COL(o_StdAlnMedRetentionTime, i)                             \
  COL(o_cacheMountPeriodInSec, i)                              \
  COL(o_patternId, i)                                          \
  COL(o_stdAlnLabel, sN<256>)                                  \
  COL(o_TURInterval, i)                                        \
  COL(o_standAloneCheckInterval, i)                            \
  COL(o_serialNumber, sN<256>)                                 \
  COL(o_ConfigParams, sN<256>)                                 \
  COL(o_ReadRetryIntervalInSec, i)                             \
  COL(o_ReadRetryAttempts, i)                                  \
  COL(o_lowWaterMark, i)                                       \
  COL(o_description, u)                                        \
  IN(libraryId, i)

// The lookups run in a needed order: the bay and start address come before the slot name, and the
// spare group comes before the pattern id, which in turn selects the pattern text. Each value set
// from a plain column subquery relies on at most one matching row, for example one bay per library
// and one spare group of type 2, because SQL Server rejects a scalar subquery that returns more. A
// NULL start address fails the test above 0 and takes the ELSE branch. The drive count covers the
// drives of all master pools of the library and is 0 when it has none.
MM_QUERY_FAMILY(MMS2GetNonMagLibInfo)
