// MediaInfoForGUI: one medium as the consoles' media lists show it, filled
// by the media list reads of KVMMDBLibInfo (and the group reads that share
// the record).  A layout contract with its readers: members, order, types
// and text widths are fixed; a text of N bytes holds at most N-1 bytes and
// its NUL.  Readers rely on members by role and order, so a record is
// zero-filled before use (the constructor) and members a read does not fill
// stay zero.
//
// The column each member comes from when the media list read fills it
// (MediaInfoForGUIRead.h, behind every list of KVMMDBLibInfo and
// KVMMDBSpareGroup) is given beside the member; "-" marks a member that read
// leaves zero.
//
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MediaInfoForGUI {
  int MediaId = 0;                     // MMMedia.MediaId
  char BarCode[256] = {};              // MMMedia.BarCode
  char UniqueId[256] = {};             // MMMedia.UniqueId
  char LocationName[64] = {};          // by LocationType: MMSlot.SlotName, MMDrive.AliasName,
                                       // MMExportLocation.ExportLocation
  char MediaTypeName[64] = {};         // MMMediaType.MediaTypeName
  int SideCount = 0;                   // -
  int VolumeIdSide1 = 0;               // -
  int VolumeIdSide2 = 0;               // -
  long long Attributes = 0;            // MMMediaDisplayAttributes (the display bits, beside it)
  int LocationType = 0;                // MMMedia.MediaLocation: 1 slot, 2 drive, 3 outside the library
  int SlotId = 0;                      // MMSlot.SlotId of the slot that holds it
  int SlotElementAddress = 0;          // MMSlot.ElementAddress
  int SlotValue2 = 0;                  // -
  int DriveId = 0;                     // MMDrive.DriveId of the drive that holds it
  char DriveName[256] = {};            // MMDrive.AliasName
  int LibraryId = 0;                   // MMMedia.LibraryId
  char LibraryName[64] = {};           // MMLibrary.AliasName
  long long ContainerId = 0;           // MMMedia.ContainerId
  char ContainerName[256] = {};        // MMContainer.ContainerName
  int ExportLocationId = 0;            // MMMedia.ExportLocationId
  char DueBackText[256] = {};          // -
  int StoragePolicyId = 0;             // MMMediaDataCopy.ArchGroupId (the copy whose data it holds)
  char StoragePolicyName[128] = {};    // MMMediaDataCopy.ArchGroupName
  int StoragePolicyCopyId = 0;         // MMMediaDataCopy.CopyId
  char StoragePolicyCopyName[128] = {};  // MMMediaDataCopy.CopyName
  int SpareGroupId = 0;                // MMMedia.SpareGroupId
  char SpareGroupName[256] = {};       // MMSpareGroup.SpareGroupName
  int SpareGroupType = 0;              // MMSpareGroup.SpareGroupType
  int Value9140 = 0;                   // -
  int HasExtendedRetentionJobs = 0;    // -
  int Values9182[4] = {};              // -
  int Value4122 = 0;                   // -
  int Value9022 = 0;                   // -
  long long LastBackupTime = 0;        // MMMedia.LastBackupTime
  long long PhysicalSizeMB = 0;        // the sum of its MMVolume.PhysicalBytesMB
  long long ExtendedAttributes = 0;    // MMMedia.ExtendedAttributes
  long long Value9518 = 0;             // -
  int DriveOccupied = 0;               // MMDrive.DriveOccupied
  char DriveText[256] = {};            // MMDrive.LSCTName (the drive's library server)
  int Value9793 = 0;                   // -
  long long CreationTime = 0;          // MMMedia.CreationTime
  long long LastExportTime = 0;        // MMMedia.LastExportTime
};
