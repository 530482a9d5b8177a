-- The sides of library ?1's media that the media control request marked
-- erasable (MMMediaSide.ErasableState not 0), one row per side in media id,
-- then side id order.
WITH args(libraryId) AS (SELECT ?1)
SELECT
  m.MediaId AS MediaId,
  m.BarCode AS MediaBarCode,
  m.UniqueId AS MediaUniqueId,
  m.MediaTypeId AS MediaTypeId,
  m.Attributes AS MediaAttributes,
  ms.MediaSideId AS MediaSideId,
  ms.SideName AS MediaSideName,
  m.IsAged AS MediaIsAged,
  m.IsInMediaGroup AS MediaIsInMediaGrouip
FROM args
JOIN MMMedia m ON m.LibraryId = args.libraryId
JOIN MMMediaSide ms ON ms.MediaId = m.MediaId AND ms.ErasableState <> 0
ORDER BY m.MediaId, ms.MediaSideId;
