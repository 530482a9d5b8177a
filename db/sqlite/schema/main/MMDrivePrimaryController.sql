-- The controller through which the drive views show each drive (its host,
-- drive pool and accessibility): the active one first, then the lowest
-- DriveControllerId.  One row per drive that has a controller.
CREATE VIEW IF NOT EXISTS MMDrivePrimaryController AS
  SELECT * FROM (
    SELECT dc.*, ROW_NUMBER() OVER (PARTITION BY dc.DriveId
                                    ORDER BY dc.DriveControllerActive DESC, dc.DriveControllerId) AS pick
    FROM MMDriveController dc)
  WHERE pick = 1;
