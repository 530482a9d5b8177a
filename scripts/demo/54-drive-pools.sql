-- Drive pools: TapeLib1's master pool gets a description and a limit of
-- drive switches, its drive pool on ma1 a limit of drives to switch.
UPDATE MMMasterPool SET Descript = 'LTO drives of TapeLib1', MaxSwitchForHost = 2 WHERE MasterPoolId = 1;
UPDATE MMDrivePool SET MaxDrivesToSwitch = 1, DrivePoolType = 1 WHERE DrivePoolId = 1;
