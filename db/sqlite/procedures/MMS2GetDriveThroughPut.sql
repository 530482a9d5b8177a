-- The write and read figures of drive ?1, as one row (none for an unknown
-- drive).  The drive keeps its measured throughput in MB per second; each
-- comes back as that many MB over a duration of one second, or 0 over 0 when
-- nothing was measured, so data / duration is the measured rate.  ?2 is
-- passed through by the callers and changes nothing here.
WITH args(driveId, second) AS (SELECT ?1, ?2)
SELECT
  d.WriteThrougputMBsec AS o_DataWritten,
  d.ReadThrougputMBsec AS o_DataRead,
  CASE WHEN d.WriteThrougputMBsec > 0 THEN 1 ELSE 0 END AS o_WrittenDuration,
  CASE WHEN d.ReadThrougputMBsec > 0 THEN 1 ELSE 0 END AS o_ReadDuration
FROM MMDrive d, args
WHERE d.DriveId = args.driveId;
