-- Library ?1 with its default scratch spare group (spare group type 2) as
-- one row; no row for a missing library or one without such a group.
--
-- Where one value is read from several rows, the lowest id wins: the bay of
-- the library (BayId), its type-2 spare group (SpareGroupId; the row is that
-- group's), the slot at the start element address in that bay (SlotId), the
-- pattern of condition type 64 tied to the group (PatternId) and, for the
-- pattern's text, its condition (ConditionId, any condition type).
--
-- o_StartVMSSlotName is "" when the start element address is not above 0
-- and NULL when no slot of the bay has that address.  The counts cover every
-- bay of the library and are 0 when nothing matches; o_patternId is 0 and
-- o_stdAlnLabel "" without a pattern.
WITH args(libraryId) AS (SELECT ?1),
lib AS (SELECT ml.* FROM MMLibrary ml, args WHERE ml.LibraryId = args.libraryId),
picks AS (
  SELECT (SELECT MIN(b.BayId) FROM MMBay b WHERE b.LibraryId = lib.LibraryId) AS BayId,
         (SELECT MIN(sg.SpareGroupId) FROM MMSpareGroup sg
          WHERE sg.LibraryId = lib.LibraryId AND sg.SpareGroupType = 2) AS SpareGroupId
  FROM lib
),
pattern AS (
  SELECT COALESCE((SELECT mbp.PatternId
                   FROM MMBarCodePatterns mbp
                   JOIN MMBarCodePatternConditions mbpc ON mbpc.PatternId = mbp.PatternId
                   JOIN MMSpareGroupToPatterns msgp ON msgp.PatternId = mbp.PatternId
                   WHERE msgp.spareGroupId = picks.SpareGroupId AND mbpc.patternType = 64
                   ORDER BY mbp.PatternId LIMIT 1), 0) AS PatternId
  FROM picks
)
SELECT
  ml.LibraryTypeId AS o_libraryType,
  ml.AliasName AS o_aliasName,
  (SELECT COUNT(*) FROM MMDrive md
   WHERE md.MasterPoolId IN (SELECT MasterPoolId FROM MMMasterPool WHERE LibraryId = ml.LibraryId)) AS o_driveCount,
  ml.LibraryVendor AS o_vendor,
  ml.LibraryModel AS o_model,
  ml.FirmwareRevision AS o_firmwareRevision,
  ml.BarCodeReaderPresent AS o_barcodeReader,
  ms.SpareGroupId AS o_defaultScratchPoolId,
  ms.SpareGroupName AS o_defaultScratchPoolName,
  ml.LibrarySoftState AS o_softState,
  ml.LibraryEnabled AS o_enabled,
  ml.LibraryBroken AS o_broken,
  ml.UseWithinDaysInSec AS o_PartialFullUseDaysinSec,
  ml.LibraryInstallTime AS o_installTime,
  ml.LastServiceTime AS o_lastServiceTime,
  ml.ExternalGUID AS o_externalGUID,
  ml.LibraryAttribute AS o_attribute,
  ml.ExtendedAttributes AS o_ExtendedAttributes,
  ml.LibraryStatusReason AS o_StatusReason,
  (SELECT COUNT(*) FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId
   WHERE b.LibraryId = ml.LibraryId AND s.SlotType = 1) AS o_slotCount,
  (SELECT COUNT(*) FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId
   WHERE b.LibraryId = ml.LibraryId AND s.SlotType = 1 AND s.IsOccupied = 1) AS o_slotedMediaCount,
  (SELECT COUNT(*) FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId
   WHERE b.LibraryId = ml.LibraryId AND s.SlotType = 2) AS o_mailSlotCount,
  (SELECT COUNT(*) FROM MMMedia m WHERE m.MediaLocation = 2 AND m.LibraryId = ml.LibraryId) AS o_mountedMediaCount,
  ml.MountTimeoutSec AS o_mountTimeoutSec,
  ml.UnmountTimeoutSec AS o_unmountTimeoutSec,
  ml.NumberOfSoftErrors AS o_numOfSoftErrors,
  ml.NumberOfHardErrors AS o_numOfHardErrors,
  ml.DefaultMediaTypeId AS o_defaultMediaTypeId,
  (SELECT COUNT(*) FROM MMLibraryController mc
   WHERE mc.LibraryId = ml.LibraryId AND mc.LibraryControllerActive = 1) AS o_isOnlineControllerPresent,
  ml.DriveCleanIntervalInSec AS o_DriveCleanInterval,
  ml.StartVMSElementAddress AS o_StartVMS,
  CASE WHEN ml.StartVMSElementAddress > 0
       THEN (SELECT s.SlotName FROM MMSlot s
             WHERE s.ElementAddress = ml.StartVMSElementAddress AND s.BayId = picks.BayId
             ORDER BY s.SlotId LIMIT 1)
       ELSE '' END AS o_StartVMSSlotName,
  ml.VMSDirection AS o_VMSDirection,
  ml.StdAlnMedRetentionTime AS o_StdAlnMedRetentionTime,
  ml.CacheMountPeriodInSec AS o_cacheMountPeriodInSec,
  pattern.PatternId AS o_patternId,
  COALESCE((SELECT c.Pattern FROM MMBarCodePatternConditions c
            WHERE c.PatternId = pattern.PatternId ORDER BY c.ConditionId LIMIT 1), '') AS o_stdAlnLabel,
  ml.TURIntervalInSec AS o_TURInterval,
  ml.StdAlnChkIntervalInSec AS o_standAloneCheckInterval,
  ml.SerialNumber AS o_serialNumber,
  ml.ConfigParams AS o_ConfigParams,
  ml.ReadRetryIntervalInSec AS o_ReadRetryIntervalInSec,
  ml.ReadRetryAttempts AS o_ReadRetryAttempts,
  ml.LowWaterMarkMB AS o_lowWaterMark,
  ml.Descript AS o_description
FROM lib ml
JOIN picks ON 1
JOIN pattern ON 1
JOIN MMSpareGroup ms ON ms.SpareGroupId = picks.SpareGroupId;
