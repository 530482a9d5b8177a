-- The drive pools whose master drive pool belongs to library ?1, in drive
-- pool id order.
SELECT mdp.DrivePoolId AS id, mdp.DrivePoolName AS name
FROM MMDrivePool mdp
JOIN MMMasterPool msp ON mdp.MasterPoolId = msp.MasterPoolId
WHERE msp.LibraryId = ?1
ORDER BY mdp.DrivePoolId;
