// The drive, drive pool, master drive pool, tape rotation and media manager
// parameter (thresholds, barcode patterns, conflicting arrays) families, the
// job, client, host rename, cloud power management and media agent settings
// families, the mount path, disk device and cloud mount path families, the
// library and device families, the deduplication store and engine families,
// the deduplication configuration, move and maintenance families, the media
// movement families, the storage pool, global storage pool and scale-out
// node families, the media agent, catalog server and storage policy
// families, the seventeen summary page families, and the media families
// (tape-to-tape copy, library change, media operations, information, groups
// and contents), as their description gives them, copied here by hand:
// object name, revision stamp, struct schema, column count, first and last
// column, inputs, old-base argument format and, where given, the whole
// column list.
#include <gtest/gtest.h>

#include <string>

#include "Db/Cursor/MMGetChunkInfoByJob.h"
#include "Db/Cursor/MMS2GetDriveInfo.h"
#include "Db/Cursor/MMS2GetDriveRecFormats.h"
#include "Db/Cursor/MMS2GetLibListForEZTapeRotate.h"
#include "Db/Cursor/MMS2GetMagLibListForEzOperation.h"
#include "Db/Cursor/MMS2GetMasterPoolInfo.h"
#include "Db/Cursor/NasMANameChange.h"
#include "Db/Cursor/getDrivePoolListForLib.h"
#include "Db/Cursor/getPatchUpdateAgentInfo.h"
#include "Db/Proc/APPStoreDataInterfacePairs.h"
#include "Db/Proc/AppGetFSAppTypeByClientId.h"
#include "Db/Proc/AppGetVMorPMAssociation.h"
#include "Db/Proc/AppGetVersionInfoForClient.h"
#include "Db/Proc/App_SolrIndexServerAssociation.h"
#include "Db/Proc/EntityNameToIdConverter.h"
#include "Db/Proc/MMEnableRansomwareOnMA.h"
#include "Db/Proc/MMGetCloudControllerListForCloudMA.h"
#include "Db/Proc/MMGetNFSCacheInfo.h"
#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/AppGetMMPerformanceHistory.h"
#include "Db/Proc/MMGetDistributedStorageForCopy.h"
#include "Db/Proc/MMGetGSPStoragePools.h"
#include "Db/Proc/MMGetLibListForStoragePool.h"
#include "Db/Proc/MMGetOneDeviceInfoForStoragePool.h"
#include "Db/Proc/MMGetLibraryStoragePoolType.h"
#include "Db/Proc/MMGetMAListForStoragePool.h"
#include "Db/Proc/MMGetMediaAgentsForScaleoutConfiguration.h"
#include "Db/Proc/MMScaleOutUpdateHwInformationForNode.h"
#include "Db/Proc/MMGetPlansForStoragePool.h"
#include "Db/Proc/MMGetStoragePolicyCopyDetails.h"
#include "Db/Proc/MMGetStoragePoolDetails.h"
#include "Db/Proc/MMGetStoragePoolSpaceInfo.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/Proc/MMS2GetActiveDeviceIDForSDSStoragePool.h"
#include "Db/Proc/MMIsEntityHasArchiverJob.h"
#include "Db/Proc/MMIsPowerManagementAllowed.h"
#include "Db/Proc/MMIsSelectedVCHasNonPowerManagedProxy.h"
#include "Db/Proc/MMGetFerroluxStorage.h"
#include "Db/Proc/MMGetMountPathDetails.h"
#include "Db/Proc/MMGetMountPathListWC.h"
#include "Db/Proc/MMMountpathCredentialAssociation.h"
#include "Db/Proc/MMS2GetCenteraClusterInfo.h"
#include "Db/Proc/MMS2GetDeviceControllerInfo.h"
#include "Db/Proc/MMS2GetDeviceInfo.h"
#include "Db/Proc/MMS2GetDevicePathsForMountPath.h"
#include "Db/Cursor/MMS2GetMountPathInfo.h"
#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "Db/Cursor/getDrivePoolListForLib.h"
#include "Db/Proc/MMGetDiskLibListForHybridCloud.h"
#include "Db/Proc/MMGetDriveListWC.h"
#include "Db/Proc/MMGetLibSpaceInfoXML.h"
#include "Db/Proc/MMGetMagLibInfo.h"
#include "Db/Proc/MMGetMagLibMaintenance.h"
#include "Db/Proc/MMS2GetCapListForLib.h"
#include "Db/Proc/MMS2GetCompleteSlotView.h"
#include "Db/Proc/MMS2GetDriveControlProperties.h"
#include "Db/Proc/MMS2GetDriveListV2.h"
#include "Db/Proc/MMS2GetBarCodePatternsList.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2GetDrivePoolList.h"
#include "Db/Proc/MMS2GetDrivePoolMAsForLibrary.h"
#include "Db/Proc/MMS2GetDrivePoolMediaTypes.h"
#include "Db/Proc/MMS2GetDrivePoolRecFormats.h"
#include "Db/Proc/MMS2GetDrivePools.h"
#include "Db/Proc/MMS2GetDrivePoolsForDrive.h"
#include "Db/Proc/MMS2GetDriveThresholds.h"
#include "Db/Proc/MMS2GetDriveThroughPut.h"
#include "Db/Proc/MMS2GetLibraryThresholds.h"
#include "Db/Proc/MMS2GetMediaThresholds.h"
#include "Db/Proc/MMS2GetExportSlotView.h"
#include "Db/Proc/MMS2GetLibListByDPAndMA.h"
#include "Db/Proc/MMS2GetLibraryControlProperties.h"
#include "Db/Proc/MMS2GetResourceView.h"
#include "Db/Proc/MMS2GetStdAlnDrivesListForEZTapeRotate.h"
#include "Db/Proc/MMS2GetTopAndBottomSlots.h"
#include "Db/Proc/MMS2getLibList.h"
#include "Db/Proc/MMS2getMasterPoolListForLib.h"
#include "Db/Proc/SMGetConflictingArrayInfo.h"
#include "Db/Proc/YDMReadQuestionFileXML.h"
#include "Db/Proc/YDM_GRCGetRemoteCentorList.h"
#include "Db/Proc/MMSetCGConfigOnMA.h"
#include "Db/Proc/MMSetNFSCacheInfo.h"
#include "Db/Proc/RptGetUpdateBaseline.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "Db/Proc/MMS2getMountPathListForLibAndMA.h"
#include "Db/Proc/MMSetPrunerMAForCloudMountPath.h"
#include "Db/Proc/MMCheckDDBOnlineStatus.h"
#include "Db/Proc/MMCanDDBMoveRun.h"
#include "Db/Proc/MMGetDDBEnginesOnMountPath.h"
#include "Db/Proc/MMGetDDBHostsWithoutDDBSubClient.h"
#include "Db/Proc/MMRemoveDDBSubStore.h"
#include "Db/Proc/MMS2CleanupStoreAndSubStoreInfo.h"
#include "Db/Proc/MMS2ConfigureSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMUpdateSIDBStore.h"
#include "Db/Proc/MM_DDBMoveCheckISBackupOrAuxCopyRunning.h"
#include "Db/Proc/MM_getDdbMoveStatusOfSubStore.h"
#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "Db/Proc/MMGetAccessPathBySIDBStore.h"
#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetDDBEnginesONMA.h"
#include "Db/Proc/MMGetMediaAgentListForSIDB.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/MMGetSIDBStoreByCopySum.h"
#include "Db/Proc/MMS2GetSIDBSubStoreInfo.h"
#include "Db/Proc/MMS2CloneHaulMarkPolicy.h"
#include "Db/Proc/MMS2GetContainersList.h"
#include "Db/Proc/MMS2GetHaulMarkPoliciesforLibrary.h"
#include "Db/Proc/MMS2GetMediaListInContainer.h"
#include "Db/Proc/MMS2GetShelfLibList.h"
#include "Db/Proc/MMS2GetTMRuleToSchema.h"
#include "Db/Proc/MMS2GetTmMediaForPolicyRuleSP.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyList.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyUpdateList.h"
#include "Db/Proc/MMS2GettmActionDetails.h"
#include "Db/Proc/MMS2GettmActions.h"
#include "Db/Proc/MMS2GettmExportLocations.h"
#include "Db/Proc/MMS2GettmMovementHistory.h"
#include "Db/Proc/MMS2GettmMovementPolicyList.h"
#include "Db/Proc/MMS2GettmPolicyDetails.h"
#include "Db/Proc/MMS2GettmRuleAssociations.h"
#include "Db/Proc/MMS2GettmRules.h"
#include "Db/Proc/MMS2UpdateHaulMarkPolicyDetails.h"
#include "Db/Cursor/MMGetArchGroupAndCopyIdForStoreId.h"
#include "Db/Cursor/MMS2GetCatalogServerList.h"
#include "Db/Cursor/MMS2GetMediaAgentInfo.h"
#include "Db/Cursor/archGroupCopyNameBarcode.h"
#include "Db/Cursor/archGroupInfo.h"
#include "Db/Proc/MMGetDataPathMediaAgentList.h"
#include "Db/Proc/MMGetMAListForLibrary.h"
#include "Db/Proc/MMGetMAListForSharingMountPath.h"
#include "Db/Proc/MMS2GetAGCsAssociatedWithMA.h"
#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "Db/Proc/MMS2GetMediaAgentsForMagLib.h"
#include "Db/Proc/MMS2IdxCacheUnshareGetSPconflictListforMA.h"
#include "Db/Proc/MMSummPageGetMA.h"
#include "Db/Proc/MMSummPageGetMADetails.h"
#include "Db/Proc/MMSummPageGetLibraries.h"
#include "Db/Proc/MMSummPageGetTapeLibrary.h"
#include "Db/Proc/MMSummPageGetMediaInLibrary.h"
#include "Db/Proc/MMSummPageGetMagLibrary.h"
#include "Db/Proc/MMSummPageGetDrivePool.h"
#include "Db/Proc/MMSummPageGetDrive.h"
#include "Db/Proc/MMSummPageGetMediaByGroup.h"
#include "Db/Proc/MMSummPageGetHMActions.h"
#include "Db/Proc/MMSummPageGetHMPolicies.h"
#include "Db/Proc/MMSummPageGetContainer.h"
#include "Db/Proc/MMSummPageGetShelfLibraries.h"
#include "Db/Proc/MMSummPageGetExportsInProgress.h"
#include "Db/Proc/MMSummPageGetSlots.h"
#include "Db/Proc/MMSummPageGetAssignedMedia.h"
#include "Db/Proc/MMSummPageGetExportedMedia.h"
#include "Db/Proc/GetMediaContents.h"
#include "Db/Proc/MMDoTape2TapeCopyValidation.h"
#include "Db/Proc/MMGetCompatibleListOfMediaForTape2TapeCopy.h"
#include "Db/Proc/MMGetLibrariesWithSpareMediaForTTC.h"
#include "Db/Proc/MMGetMediaAgentsForTape2TapeCopy.h"
#include "Db/Proc/MMGetMediaByJob.h"
#include "Db/Proc/MMGetMediaContents.h"
#include "Db/Proc/MMGetXMLCompatibleLibrariesForMediaList.h"
#include "Db/Proc/MMS2BulkRenameBarCode.h"
#include "Db/Proc/MMS2GetErasableMediaAndSideList.h"
#include "Db/Proc/MMS2GetMediaAGCInfo.h"
#include "Db/Proc/MMS2GetMediaBasicInfoSP.h"
#include "Db/Proc/MMS2GetMediaGroupListForLibByMGType.h"
#include "Db/Proc/MMS2GetMediaListByDriveRecFmt.h"
#include "Db/Proc/MMS2GetMediaSideList.h"
#include "Db/Proc/MMS2GetNonMagLibMediaTypeList.h"
#include "Db/Proc/MMS2GetScratchPoolInfo.h"
#include "Db/Proc/MMS2GetSpareGroupsByLibraryOrDrivePool.h"
#include "Db/Proc/MMS2PreventMediaReuse.h"
#include "Db/Proc/MMS2getScratchPoolListForLib.h"
#include "Db/Proc/MMXMLChangeLibraryForMediaList.h"
#include "Db/Proc/archMediaRefreshingPickUnpickMedia.h"
#include "Db/TableFamilyDesc.h"
#include "procs/QueryFormat.h"

namespace {

// An aggregate filled by position. The last two members have default values, so a short entry can
// stop after format. An entry that needs a column list but no separate object name must still
// write nullptr for object, or its list would be taken as the object name. New members are best
// added at the end with a default, since an insertion in the middle would shift the values of the
// entries already there.
struct Expected {
  // A reference, so an entry reads the descriptor that the binding class itself hands out through
  // family() rather than a copy made for the test. It also makes the struct impossible to assign,
  // which the fixed const array does not need.
  const mm::db::TableFamilyDesc& family;
  // 2 marks a procedure and 3 a cursor. Besides being compared with the descriptor, the value
  // decides the expected display name prefix and header directory. The loop tests just for 2, so a
  // further kind would be treated as a cursor in those two texts until the loop learns about it.
  int kind;
  // Compared as exact text, with no parsing, because the stamps do not share one form: many are
  // twenty digits, some start with "00d:", and MMRemoveDDBSubStore has one with dots. Cursor
  // entries give an empty string, not null, so the descriptor of a cursor must hold an empty text
  // as well.
  const char* stamp;
  // One piece per column in column order, each closed by a bar, so "i|s256|" describes two
  // columns. The number after a text letter is the field size including the terminator:
  // YDM_GRCGetRemoteCentorList has "s1021" for o_DisplayName, and its own test fills that field
  // with exactly 1020 characters. A text letter with no number, as in o_description of
  // MMS2GetDriveInfo, is a pointer field that can be checked for null. The letter b stands for a
  // 64-bit number. A changed size here means a changed row struct.
  const char* schema;
  // Must equal the number of pieces in schema; for "i|u1021|i|s511|u1021|" that is 5. It is
  // written separately so that the descriptor's count is checked on its own and can then be used
  // to reach the last column.
  int columns;
  // Together with last, this anchors both ends of the column array. A column added or dropped at
  // either end changes one of these names even when the entry gives no full column list.
  const char* first;  // null without columns
  // For a family with one column this is the same name as first, as with "output" in
  // EntityNameToIdConverter. It is null in the entries with no columns, where it is not read.
  const char* last;
  // For a procedure this is the number of conversions in format: "%d,%d,'%s',%d,%d" for
  // MMSetNFSCacheInfo goes with 5. For a cursor no format is given here, so the count stands
  // alone; MMGetChunkInfoByJob, for instance, takes 4.
  int inputs;
  // Text inputs carry their quotes inside the format, some with an N prefix for national text, and
  // 64-bit inputs use %lld, as in the first input of MMGetMediaByJob. A procedure without inputs
  // has an empty string rather than null, so its descriptor is still compared and must be empty
  // too. Null means that the comparison is skipped, which is the case for cursors, whose input
  // text is a whole batch and not an argument list.
  const char* format;  // procedures only
  // Needed where the database object starts with a small letter and the C++ class with a capital:
  // class GetDrivePoolListForLib stands for object getDrivePoolListForLib. The name also forms the
  // expected header path, so it has to match the file name in its exact case. Left null, the class
  // name serves for both.
  const char* object = nullptr;  // where it differs from the class name
  // The names are joined by a comma and one blank, in column order, with no trailing comma. Where
  // it is given, it covers the columns between first and last, which the other members leave
  // unnamed. Where it is null, the loop does not check the middle names; a number of those
  // families have a check of their own after the loop.
  const char* columnList = nullptr;  // the whole column-list text, where given
};

// A plain TEST without the database fixture: it reads just the static descriptions of the bindings
// and runs no query. The loop makes the checks that all entries share, and the lines after it make
// extra checks for single families. A failure here means that a descriptor and this table
// disagree, and says nothing about whether the SQL of that family works.
TEST(DriveFamilies, MatchTheirHandCopiedDescriptions) {
  // As an example, MMS2GetDrivePoolsForDrive reads: kind 2, its stamp, five columns from
  // drivePoolId to mediaAgentDisplayName, one input with format "%d", and no separate object or
  // list. Long schemas and lists are split over several literals, which the compiler joins without
  // adding anything, so the bar or the comma and blank at a break has to be kept in one of the
  // halves. Entries with an empty schema must have 0 columns and null names. Entries do not depend
  // on one another, so their order does not matter.
  const Expected expected[] = {
      {MMS2GetDriveListV2::family(), 2, "00010010020000020000",
       "i|u1021|i|s256|i|i|i|i|i|i|i|i|s256|i|s256|i|i|i|i|i|i|i|i|i|i|s256|b|i|i|i|i|i|i|u1025|i|i|i|i|i|i|i|i|s513|",
       43, "o_driveId", "o_LSCTName", 2, "%d,%d"},
      {MMS2GetDriveControlProperties::family(), 2, "00010003029400020000",
       "i|s256|i|s256|i|i|i|s256|s256|i|i|u1021|i|i|", 14, "o_DriveControllerId", "o_DriveAccessible", 1, "%d"},
      {MMS2GetDrivePoolsForDrive::family(), 2, "00010003000200030000", "i|u1021|i|s511|u1021|", 5, "drivePoolId",
       "mediaAgentDisplayName", 1, "%d"},
      {MMS2GetDriveThroughPut::family(), 2, "00010001030400020000", "i|i|b|b|", 4, "o_DataWritten",
       "o_ReadDuration", 2, "%d,%d"},
      {MMS2GetDriveInfo::family(), 3, "",
       "i|s256|i|i|i|i|i|i|i|s256|s256|s256|i|s256|s256|i|i|i|i|i|i|i|i|i|i|i|i|i|i|s256|i|s256|i|i|s256|i|i|i|i|u|",
       40, "o_hostClientId", "o_description", 2, nullptr},
      {MMS2GetDriveRecFormats::family(), 3, "", "i|s256|", 2, "recFormatId", "recFormatName", 1, nullptr},
      {MMS2GetStdAlnDrivesListForEZTapeRotate::family(), 2, "00010005029400010000",
       "i|s257|u1025|i|i|i|i|i|i|s257|i|i|i|i|i|i|i|i|s257|u1025|i|i|i|i|i|i|", 26, "o_DriveId", "o_LibraryTypeId",
       1, "%d"},
      {MMS2GetDrivePoolList::family(), 2, "00010005003600020000", "i|u1021|i|i|i|i|s256|i|s256|i|s256|", 11,
       "o_drivePoolId", "o_hostClientName", 3, "%d,%d,%d"},
      {MMS2GetDrivePoolInfo::family(), 2, "00010014003600030000",
       "i|s256|u1021|u1021|i|i|i|i|i|i|u1021|u1021|i|i|i|i|u1021|u1021|i|b|i|u1021|u1021|", 23, "o_libraryId",
       "o_DrivePoolDescription", 1, "%d"},
      {MMS2GetDrivePoolMediaTypes::family(), 2, "00010001030400020000", "i|s256|i|", 3, "mediaTypeId",
       "isWormMedia", 1, "%d"},
      {MMS2GetDrivePoolRecFormats::family(), 2, "00010001030400020000", "i|s256|i|i|", 4, "recFormatId",
       "BarcodeReaderPresent", 1, "%d"},
      {MMS2GetDrivePoolMAsForLibrary::family(), 2, "00010001030400020000", "i|s256|", 2, "hostClientId",
       "hostName", 1, "%d"},
      {MMS2getMasterPoolListForLib::family(), 2, "00010002029400020000", "i|u1021|i|i|i|", 5, "o_masterPoolId",
       "o_numHosts", 2, "%d,%d"},
      {MMS2GetLibListForEZTapeRotate::family(), 3, "", "i|i|i|i|i|i|i|i|i|i|i|i|i|i|u4097|u|", 16, "o_libraryId",
       "o_description", 1, nullptr},
      {GetDrivePoolListForLib::family(), 3, "", "i|s257|", 2, "id", "name", 1, nullptr, "getDrivePoolListForLib"},
      {MMS2GetMasterPoolInfo::family(), 3, "", "i|i|i|i|i|i|u|", 7, "o_totalDrives", "o_description", 1, nullptr},
      {MMS2GetMediaThresholds::family(), 2, "00010001030400040000", "i|s256|i|i|i|i|i|i|", 8, "mediaTypeId",
       "shortLengthDurabilityThreshold", 1, "%d"},
      {MMS2GetDriveThresholds::family(), 2, "00010001030400030000", "i|s256|i|i|i|i|i|i|i|", 9, "driveTypeId",
       "cleaningDurationSec", 1, "%d"},
      {MMS2GetLibraryThresholds::family(), 2, "00010001030400030000", "i|s256|i|i|i|i|", 6, "libraryTypeId",
       "hardErrsLifeTimeThreshold", 1, "%d"},
      {MMS2GetBarCodePatternsList::family(), 2, "00010002020800020000",
       "i|i|s256|s256|s256|s256|s256|s256|s256|s256|s256|s256|i|i|", 14, "o_patternId", "o_isSelected", 1, "%d"},
      {SMGetConflictingArrayInfo::family(), 2, "00d:0000000000000000", "i|s2049|i|s2049|i|s2049|i|s2049|s|", 9,
       "o_ArrayId", "o_AliasName", 0, ""},
      {MMGetChunkInfoByJob::family(), 3, "", "i|i|s115|", 3, "archChunkId", "hwEncKey", 4, nullptr},
      {MMIsEntityHasArchiverJob::family(), 2, "00010009008800070000", "i|i|i|", 3, "o_hasArchiverJob",
       "o_hasBrinkBackupJobs", 2, "'%s',%d"},
      {EntityNameToIdConverter::family(), 2, "00010095001200110000", "s|", 1, "output", "output", 1, "'%s'"},
      {NasMANameChange::family(), 3, "", "i|", 1, "dummyReturn", "dummyReturn", 3, nullptr},
      {GetPatchUpdateAgentInfo::family(), 3, "", "i|i|i|s256|s256|s256|i|i|i|i|i|s256|", 12, "id", "swShare", 2,
       nullptr, "getPatchUpdateAgentInfo"},
      {RptGetUpdateBaseline::family(), 2, "00010008003600050000", "s511|i|s256|i|s|s|s511|", 7, "o_node",
       "o_nodeDisplayName", 1, "%d"},
      {AppGetVMorPMAssociation::family(), 2, "00010005027800020000", "i|s256|", 2, "o_ClientId", "o_ClientName", 2,
       "%d,%d"},
      {AppGetVersionInfoForClient::family(), 2, "00d:0000000000000000", "s|", 1, "versionInfo", "versionInfo", 1,
       "%d"},
      {AppGetFSAppTypeByClientId::family(), 2, "00010001000200020000", "i|", 1, "o_appType", "o_appType", 4,
       "%d,%d,%d,%d"},
      {App_SolrIndexServerAssociation::family(), 2, "00010001000200030000", "s2049|", 1, "o_indexServerClientName",
       "o_indexServerClientName", 1, "%d"},
      {APPStoreDataInterfacePairs::family(), 2, "00d:0000000000000000", "i|s|s65|i|s|s65|i|", 7, "sourceClientId",
       "active", 2, "'%s',%d"},
      {MMIsPowerManagementAllowed::family(), 2, "00d:0000000000000000", "i|", 1, "o_retCode", "o_retCode", 3,
       "%d,%d,%d"},
      {MMIsSelectedVCHasNonPowerManagedProxy::family(), 2, "00d:0000000000000000", "i|", 1,
       "o_hasNonPowerManagedProxy", "o_hasNonPowerManagedProxy", 1, "%d"},
      {MMGetCloudControllerListForCloudMA::family(), 2, "00010001000200060000", "i|s2049|", 2,
       "o_CloudControllerClientId", "o_CloudControllerClientName", 3, "%d,%d,%d"},
      {MMSetCGConfigOnMA::family(), 2, "00d:0000000000000000", "i|s|", 2, "o_errorCode", "o_errorMessage", 1, "%d"},
      {MMEnableRansomwareOnMA::family(), 2, "00d:0000000000000000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMGetNFSCacheInfo::family(), 2, "00010001000200030000", "i|s1025|b|b|b|i|i|i|i|", 9, "o_enableNFSCache",
       "o_cacheFlags", 1, "%d"},
      {MMSetNFSCacheInfo::family(), 2, "00010001000200060000", "i|", 1, "o_CacheDirectoryChanged",
       "o_CacheDirectoryChanged", 5, "%d,%d,'%s',%d,%d"},
      {MMS2getMountPathListForLib::family(), 2, "00010012019000070000",
       "i|u4097|u4097|i|i|i|b|i|i|i|s256|s256|i|b|i|i|i|i|b|i|i|i|i|i|", 24, "o_mountPathId",
       "o_MPUsedForLogCaching", 1, "%d"},
      {MMS2getMountPathListForLibAndMA::family(), 2, "00010003019000080000",
       "i|u4097|u4097|i|i|i|b|i|i|i|s256|s256|i|b|i|i|i|i|b|i|i|i|i|i|", 24, "o_mountPathId",
       "o_MPUsedForLogCaching", 2, "%d,%d"},
      {MMGetMountPathListWC::family(), 2, "00010003000200080000", "i|u4097|i|u4097|i|i|s|s|i|i|i|i|i|i|", 14,
       "o_mountPathId", "o_isDeviceOrControllersOffline", 1, "%d"},
      {MMGetMountPathDetails::family(), 2, "00d:0000000000000000",
       "i|i|i|i|i|i|i|b|b|i|i|i|i|b|b|i|i|i|i|i|i|i|i|i|i|u1021|", 26, "o_mountPathId", "o_credentialName", 2,
       "%d,%d"},
      {MMS2GetDevicePathsForMountPath::family(), 2, "00010007000200100000",
       "i|i|i|i|i|s256|s1025|s1025|i|i|s1025|i|i|u1021|u1021|", 15, "deviceControllerId", "MADisplayName", 1, "%d"},
      {MMS2GetDeviceInfo::family(), 2, "00010005008800040000", "u1021|i|i|i|i|b|b|s256|i|i|s256|i|", 12,
       "o_DeviceAliasName", "o_DeviceAttributes", 2, "%d,%d"},
      {MMS2GetDeviceControllerInfo::family(), 2, "00010003019800020000", "i|i|s256|i|i|i|i|i|i|s256|s256|i|i|", 13,
       "o_ClientId", "o_maxWriters", 2, "%d,%d"},
      {MMS2GetCenteraClusterInfo::family(), 2, "00010001030400020000", "s256|s256|b|b|s256|", 5, "ClusterId",
       "CenteraFriendlyName", 1, "%d"},
      {MMGetFerroluxStorage::family(), 2, "00010001000400030000", "i|i|s65|s257|i|i|i|s65|s65|s65|", 10,
       "o_deviceId", "o_applicationId", 5, "%d,%d,%d,%d,%d"},
      {MMMountpathCredentialAssociation::family(), 2, "00010001000200020000", "i|u1021|", 2, "o_result",
       "o_oldCredentialName", 3, "%d,%d,%d"},
      {MMSetPrunerMAForCloudMountPath::family(), 2, "00010001000200050000", "i|", 1, "o_retCode", "o_retCode", 1,
       "%d"},
      {MMS2GetNonMagLibInfo::family(), 3, "",
       "i|u1021|i|s256|s256|s256|i|i|u1021|i|i|i|i|i|i|s256|i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|s256|i|i|i|i|s256|i|i|"
       "s256|s256|i|i|i|u|",
       45, "o_libraryType", "o_description", 1, nullptr},
      {MMS2getLibList::family(), 2, "00010013000200180000",
       "i|u1021|i|i|i|i|i|i|s256|s256|i|i|i|i|i|i|u|i|b|i|u|b|b|s257|i|i|u|i|", 28, "LibraryId",
       "isLibraryUsedForLogCaching", 2, "%d,%d"},
      {MMS2GetLibListByDPAndMA::family(), 2, "00010007008800090000",
       "i|u1021|i|i|i|i|i|i|s256|s256|i|i|i|i|i|i|i|i|u|b|b|s257|u|", 23, "o_LibraryId",
       "o_associatedMediaAgentsDisplayName", 1, "%d"},
      {MMGetMagLibInfo::family(), 2, "00010011003600070000",
       "s256|s256|i|i|i|s256|i|i|i|i|i|i|u1021|i|u1021|u1021|i|i|i|i|i|i|i|u|b|b|i|i|i|u1021|u1021|", 31, "o_vendor",
       "o_hybridCloudDiskLibAliasName", 1, "%d"},
      {MMGetMagLibMaintenance::family(), 2, "00010015019000030000", "i|s256|i|u1021|b|i|i|i|", 8, "o_deviceId",
       "o_LastAnalyzedFrag", 1, "%d"},
      {MMGetLibSpaceInfoXML::family(), 2, "00010009000000000000", "", 0, nullptr, nullptr, 2, "%d,%d"},
      {MMS2GetMagLibListForEzOperation::family(), 3, "", "i|u4097|i|b|b|i|", 6, "o_libraryId", "o_lowWaterMarkMB", 1,
       nullptr},
      {MMS2GetLibraryControlProperties::family(), 2, "00010004003600020000", "i|s256|i|s256|i|i|i|i|s256|i|i|", 11,
       "o_LibraryControllerId", "o_connectionTypeId", 1, "%d"},
      {MMS2GetTopAndBottomSlots::family(), 2, "00010001030400020000", "i|i|s256|s256|i|i|s256|", 7, "o_SlotId",
       "o_SlotType", 1, "%d"},
      {MMS2GetCapListForLib::family(), 2, "00010002030400020000", "i|s256|i|i|", 4, "SlotId", "isAccessible", 1,
       "%d"},
      {MMS2GetResourceView::family(), 2, "00010002029400020000",
       "i|s256|s256|i|s256|i|i|i|s256|s256|i|i|b|i|i|i|i|i|i|i|i|i|u1021|", 23, "o_mediaId", "o_StoragePolicyName",
       1, "%d"},
      {MMS2GetExportSlotView::family(), 2, "00010002029400020000", "i|i|s256|s256|i|s256|i|i|i|i|i|s256|u1021|", 13,
       "MMRequestId", "ExportLocationName", 1, "%d"},
      {MMS2GetCompleteSlotView::family(), 2, "00010002029400020000", "i|s256|s256|i|i|i|i|i|u1021|", 9, "o_slotId",
       "o_driveName", 2, "%d,%d"},
      {MMGetDriveListWC::family(), 2, "00010003000200070000",
       "i|s511|i|s256|i|s511|i|s511|i|i|i|i|s256|s|i|i|i|i|i|s511|", 20, "o_driveId", "o_externalGUID", 1, "%d"},
      {MMGetDiskLibListForHybridCloud::family(), 2, "00010001000200030000", "s|", 1, "o_xml", "o_xml", 1, "%d"},
      {MMS2GetDrivePools::family(), 2, "00010002029400020000", "i|u1021|i|i|u1021|i|i|i|i|i|i|s256|i|", 13,
       "libraryId", "LibraryType", 1, "%d"},
      {MMS2GetMountPathInfo::family(), 3, "", "b|b|i|i|i|i|i|i|i|b|b|i|i|i|i|i|u|b|", 18, "o_freeBytesMB",
       "o_appSizeFreedBytes", 1, nullptr},
      {MMGetSIDBStoreAndSubStoreInfo::family(), 2, "00010028000200070000",
       "i|s257|i|i|i|i|i|i|i|i|i|i|b|i|i|i|b|b|i|i|i|s1025|i|i|i|i|i|i|i|i|i|i|i|i|u513|i|i|i|i|i|s1025|"
       "s1025|s2049|s511|s511|i|i|i|i|i|i|i|i|i|i|i|i|i|i|b|b|i|i|i|s1025|i|i|i|b|i|i|i|b|b|b|i|i|b|i|b|"
       "b|u1021|b|b|b|i|i|i|b|i|s|s|i|",
       93, "o_SIDBStoreId", "o_maxNumOfAFsInSecFile", 3, "%d,%d,%d", nullptr,
       "o_SIDBStoreId, o_SIDBStoreName, o_domionId, o_copyId, o_nDataInstance, "
       "o_blockCacheValidDays, o_SIDBSnapIntervalHours, o_dedupeFlags, o_idxCacheId, "
       "o_idxAccessPathId, o_clientId, o_firstBackupTime, o_minObjSizeKB, "
       "o_oldestEligibleObjArchiveTime, o_signatureType, o_flags, o_TotalDataSizeBytes, "
       "o_InstancedDataSizeBytes, o_Status, o_LastAccessTime, o_SIDBVersion, o_SIDBSnapPath, "
       "o_IdxPoolId, o_CacheEnabled, o_CacheCreationTime, o_CacheSoftState, o_CacheOfflineReason, "
       "o_FillUpOrder, o_CacheAgingPercent, o_LastUpdateTime, o_FreeDiskSpaceMB, o_TotalCapacityMB, "
       "o_DiskUsageMB, o_OtherDataMB, o_Description, o_DiskFreeThresholdMB, o_PathEnabled, "
       "o_PathSoftState, o_PathOfflineReason, o_PathPriority, o_Path, o_PathUserName, "
       "o_PathPassword, o_ClientName, o_ClientHostName, o_ClientEnabled, o_ClientSoftState, "
       "o_ClientOfflineReason, o_ClientSimOSId, o_CopyHasSiloToCloud, o_SealedSIDBStoreId, "
       "o_DiskFreeWarningThreshholdMB, o_SubStoreId, o_GroupNumber, o_subStoreIdxCacheId, "
       "o_subStoreIdxAccessPathId, o_subStoreClientId, o_subStoreFirstBackupTime, o_subStoreFlags, "
       "o_subStoreTotalDataSizeBytes, o_subStoreInstancedDataSizeBytes, o_subStoreStatus, "
       "o_subStoreLastAccessTime, o_subStoreSIDBVersion, o_subStoreSIDBSnapPath, "
       "o_subStoreDiskFreeThresholdMB, o_subStoreDiskFreeWarningThresholdMB, "
       "o_subStoreLastSnapTime, o_subStoreLastSnapJobId, o_subStoreCorruptError, "
       "o_subStoreClientVersion, o_HistoryType, o_PrimaryEntries, o_SecondaryEntries, o_AvgQITime, "
       "o_AvgQITimeSampleCount, o_NumOfConnections, o_ZeroRefCount, o_ReserveField1, "
       "o_ReserveField2, o_ReserveField3, o_ReserveFieldstr, o_DataSizeToPrune, o_SizeOccupied, "
       "o_DDBManagedSize, o_recoveryStartTime, o_recoveryEndTime, o_timeTakenForRecovery, "
       "o_maxSIDBPrimaryRecords, o_maxSIDBAverageQITime, o_maxValuesSubStoreStats, "
       "o_minValuesSubStoreStats, o_maxNumOfAFsInSecFile"},
      {MMGetSIDBStoreByCopy::family(), 2, "00010051006600130000",
       "i|u1021|u1021|i|s256|i|u1021|i|u1021|i|i|i|i|s256|i|s256|i|i|i|i|i|s256|i|b|i|i|i|i|i|i|i|i|b|b|"
       "b|b|b|b|i|i|i|b|b|i|s21|i|i|i|i|b|",
       50, "o_SIDBStoreId", "o_ExtendedFlags", 3, "%d,%d,%d", nullptr,
       "o_SIDBStoreId, o_SIDBStoreName, o_SIDBStoreAliasName, o_domionId, o_domionAliasName, "
       "o_copyId, o_copyName, o_siloCopyId, o_siloCopyName, o_nDataInstance, o_nSiloStreams, "
       "o_silosInCache, o_siloRestoreMAId, o_siloRestoreMAName, o_siloRestoreClientId, "
       "o_siloRestoreClientName, o_blockCacheValidDays, o_SIDBSnapIntervalHours, o_idxCacheId, "
       "o_idxAccessPathId, o_clientId, o_clientName, o_firstBackupTime, o_minObjSizeKB, "
       "o_oldestEligibleObjArchiveTime, o_signatureType, o_flags, o_CreatedTime, o_LastSnapTime, "
       "o_LastRecoveryTime, o_diskFreeThresholdMB, o_diskFreeWarningThreshholdMB, o_SizeOfStoreMB, "
       "o_SizeOffDiskMB, o_SizeOfBackup, o_SizeOfApplication, o_SizeForBaseline, o_diskFreeSpaceMB, "
       "o_numberOfRetries, o_DDBLimitExtensionTimeStamp, o_DDBLimitFlag, "
       "o_SizeForApplicationBaseline, o_SizeOfFragmentedSpace, o_SubStoreCount, "
       "o_DeDupSavingsPercent, o_SealedTime, o_Version, o_EnableAfterDelayTimeZone, "
       "o_EnableAfterDelayTime, o_ExtendedFlags"},
      {MMGetSIDBStoreByCopySum::family(), 2, "00010028006600080000",
       "i|b|b|b|b|b|b|b|b|b|s21|b|",
       12, "o_numSIDBStore", "o_diskFreeSpaceMB", 2, "%d,%d", nullptr,
       "o_numSIDBStore, o_SizeOfStoreMB, o_SizeOffDiskMB, o_SizeInSiloMB, o_SizeToBeInSiloMB, "
       "o_SizeOfApplication, o_SizeOfBackup, o_allTotalSizeToBeFreedBytes, o_SizeForBaseline, "
       "o_SizeForApplicationBaseline, o_DeDupSavingsPercent, o_diskFreeSpaceMB"},
      {MMS2GetSIDBSubStoreInfo::family(), 2, "00010009003400040000",
       "i|i|i|i|i|i|s256|i|s256|i|i|b|b|i|i|i|i|i|s256|i|i|i|i|i|s65|",
       25, "o_SIDBStoreId", "o_dataInterface", 1, "%d", nullptr,
       "o_SIDBStoreId, o_SubStoreId, o_domionId, o_GroupNumber, o_idxCacheId, o_idxAccessPathId, "
       "o_accessPath, o_clientId, o_clientName, o_firstBackupTime, o_flags, o_totalDataSizeBytes, "
       "o_InstanceDataSizeBytes, o_Status, o_LastAccessTime, o_CreatedTime, o_SealedTime, "
       "o_Version, o_SIDBSnapPath, o_LastSnapTime, o_origSubStoreId, o_origYDId, "
       "o_diskFreeThresholdMB, o_diskFreeWarningThreshholdMB, o_dataInterface"},
      {MMGetAccessPathBySIDBStore::family(), 2, "00010002020800020000",
       "i|i|i|s256|s256|s256|s256|i|i|i|i|",
       11, "o_idxAccessPathId", "o_priority", 1, "%d", nullptr,
       "o_idxAccessPathId, o_idxCacheId, o_clientId, o_clientName, o_path, o_userName, o_password, "
       "o_enabled, o_softState, o_offlineReason, o_priority"},
      {MMGetMediaAgentListForSIDB::family(), 2, "00010017000200080000",
       "i|s256|s256|s256|s256|i|i|i|s256|i|s256|s511|i|",
       13, "o_hostClientId", "o_processorType", 3, "%d,%d,%d", nullptr,
       "o_hostClientId, o_hostName, o_hostNetworkName, o_SystemOsVersion, o_SystemHardWare, "
       "o_SystemOsId, o_isCentorServer, o_isVirtualClient, o_indexCachePath, o_releaseId, "
       "o_byteOrder, o_displayName, o_processorType"},
      {MMGetDDBEngines::family(), 2, "00010017001200330000",
       "i|i|u1025|u1025|i|u1021|i|u257|b|b|b|b|i|i|i|b|b|i|i|i|i|i|i|b|b|i|i|i|b|i|i|i|i|i|i|b|b|i|i|i|"
       "b|b|b|b|s21|b|b|",
       47, "o_DomionId", "o_TotalSizeOfUniqueBlocks", 6, "%d,%d,%d,%d,%d,%d", nullptr,
       "o_DomionId, o_SIDBStoreId, o_SIDBStoreName, o_SIDBStoreAliasName, o_spId, o_spName, "
       "o_copyId, o_copyName, o_totalDataSize, o_sizeOnMedia, o_totalAppSize, o_deDupSavingSize, "
       "o_pendingLogicalPruning, o_MaintenanceReason, o_jobCount, o_baseLineSize, "
       "o_freeSpaceOnLibrary, o_retentionDaysForCopy, o_retentionCycleForCopy, o_copyMediaAgentId, "
       "o_SealedTime, o_CreatedTime, o_NumPartitions, o_AvgQITime, o_UniqueBlocks, o_DedupeFlags, "
       "o_primaryRecordsPercentage, o_ddbVersion, o_MaxAvgQITime, o_StoreFlags, o_DDBLimitFlag, "
       "o_AvgQITime14Days, o_maxAllowedConnections, o_DDB_LastVerifiedOn, o_DDB_JobsLastVerifiedOn, "
       "o_ApplicationBaselineSize, o_SizeOfFragmentedSpace, o_ActiveStreams, "
       "o_EnableAfterDelayTimeZone, o_EnableAfterDelayTime, o_SizeOffDiskMB, o_SizeToBeInSiloMB, "
       "o_SizeInSiloMB, o_SizeOfBackup, o_deDupSavingPercent, o_extendedFlags, "
       "o_TotalSizeOfUniqueBlocks"},
      {MMGetDDBEnginesONMA::family(), 2, "00010002019800040000",
       "i|i|i|i|b|u1021|u1021|u1021|",
       8, "sidbStoreId", "ddbPath", 2, "%d,%d", nullptr,
       "sidbStoreId, sealedTime, archGroupId, archCopyId, freeSpaceInMB, archGroupName, "
       "archGroupCopyName, ddbPath"},
      {MMCheckDDBOnlineStatus::family(), 2, "00010001000200080000",
       "i|i|",
       2, "o_StoreId", "o_dedupeFlags", 3, "%d,%d,%d", nullptr,
       "o_StoreId, o_dedupeFlags"},
      {MMS2ConfigureSIDBStoreAndSubStoreInfo::family(), 2, "00010038001400500000", "i|i|i|i|i|i|u4097|", 7,
       "o_SIDBStoreId", "o_errorStr", 2, "'%s',%d", nullptr,
       "o_SIDBStoreId, o_SubStoreId, o_cacheId, o_accessPathId, o_ClientId, o_errorCode, o_errorStr"},
      {MMS2CleanupStoreAndSubStoreInfo::family(), 2, "00010004020800040000", "i|s256|", 2, "o_errorCode",
       "o_errorStr", 2, "%d,%d", nullptr, "o_errorCode, o_errorStr"},
      {MMUpdateSIDBStore::family(), 2, "00010038003400110000", "i|", 1, "o_SIDBStoreId", "o_SIDBStoreId", 26,
       "%d,'%s','%s',%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%lld,%d,%d,%d,%lld,%lld,%d,%d,%d,%d,%lld", nullptr,
       "o_SIDBStoreId"},
      {MMCanDDBMoveRun::family(), 2, "00010001000200040000", "i|u4097|", 2, "o_errCode", "o_errMsg", 1, "'%s'",
       nullptr, "o_errCode, o_errMsg"},
      {MMGetDDBHostsWithoutDDBSubClient::family(), 2, "00010005019800060000", "i|s513|i|i|i|", 5, "o_MAClientId",
       "o_copyIdToAssign", 2, "%d,%d", nullptr,
       "o_MAClientId, o_MAClientName, o_subClientStatusFlag, o_archGroupIdToAssign, o_copyIdToAssign"},
      {MMRemoveDDBSubStore::family(), 2, "v1.8.12.2.68.1", "i|s513|", 2, "o_errorCode", "o_errorString", 3,
       "%d,%d,%d", nullptr, "o_errorCode, o_errorString"},
      {ArchCopyUseGlobalDedupe::family(), 2, "00010017004200200000", "i|", 1, "o_retVal", "o_retVal", 2, "%d,%d",
       "archCopyUseGlobalDedupe", "o_retVal"},
      {ArchUpdateGlobalDependentEncryption::family(), 2, "00010001000200050000", "i|", 1, "o_retcode", "o_retcode",
       2, "%d,%d", "archUpdateGlobalDependentEncryption", "o_retcode"},
      {MMGetDDBEnginesOnMountPath::family(), 2, "00010001008800030000", "i|i|i|i|u1021|u1021|u1021|", 7,
       "sidbStoreId", "ddbName", 1, "%d", nullptr,
       "sidbStoreId, sealedTime, archGroupId, archCopyId, archGroupName, archGroupCopyName, ddbName"},
      {MM_DDBMoveCheckISBackupOrAuxCopyRunning::family(), 2, "00010005001200090000", "b|", 1, "JobId", "JobId", 3,
       "%d,%d,%d", nullptr, "JobId"},
      {MM_getDdbMoveStatusOfSubStore::family(), 2, "00010007019200030000", "s|", 1, "o_substoreAndStatusXml",
       "o_substoreAndStatusXml", 1, "'%s'", nullptr, "o_substoreAndStatusXml"},
      {MMS2GettmActions::family(), 2, "00010012029000030000",
       "i|i|i|i|i|u1021|i|b|u1021|i|u1021|i|i|i|i|u1021|i|i|i|i|u1021|i|s256|i|u1021|i|i|i|u1021|", 29,
       "o_ActionId", "o_RecallReason", 1, "%d"},
      {MMS2GettmActionDetails::family(), 2, "00010014021000030000",
       "i|i|i|s256|i|i|i|i|i|i|i|u1021|i|i|i|u1021|i|i|i|u1021|i|i|i|u1021|i|u1021|i|s256|b|", 29, "o_ActionId",
       "o_dueBackTimeInt", 2, "%d,%d"},
      {MMS2GettmMovementHistory::family(), 2, "00010007029400030000",
       "i|i|i|i|u1021|b|i|i|i|i|i|i|i|i|i|i|i|s256|i|u1021|", 20, "o_HistoryId", "o_IntransitName", 3,
       "%d,%d,%d"},
      {MMS2GettmMovementPolicyList::family(), 2, "00010004029000020000", "i|u1021|i|u|i|i|u1021|i|i|s256|", 10,
       "o_PolicyId", "o_RuleName", 1, "%d"},
      {MMS2GettmPolicyDetails::family(), 2, "00010006029400020000",
       "i|u1021|i|u1021|i|i|u1021|i|i|i|u1021|i|i|s256|i|i|u1021|i|i|i|i|", 21, "o_PolicyId",
       "o_DestinationLibType", 1, "%d"},
      {MMS2GettmRules::family(), 2, "00010002030400020000", "i|s256|", 2, "o_RuleId", "o_RuleName", 2, "%d,'%s'"},
      {MMS2GetTMRuleToSchema::family(), 2, "00010002029400020000", "s256|i|i|i|i|s256|i|u1021|", 8, "o_RuleName",
       "o_LocationName", 1, "%d"},
      {MMS2GettmExportLocations::family(), 2, "00010006001200020000", "i|i|u1021|u1021|i|", 5, "LocationId",
       "o_numMedia", 1, "%d"},
      {MMS2GetShelfLibList::family(), 2, "00010006004600020000", "i|u1021|i|i|i|i|s256|s256|i|i|i|u|", 12,
       "o_LibraryId", "o_libraryDescription", 2, "%d,%d"},
      {MMS2CloneHaulMarkPolicy::family(), 2, "00010005027800030000", "i|s256|i|", 3, "errorCode", "newPolicyId", 2,
       "%d,N'%s'"},
      {MMS2UpdateHaulMarkPolicyDetails::family(), 2, "00d:0000000000000000", "i|u|", 2, "o_errorCode",
       "o_errorString", 1, "'%s'"},
      {MMS2GetTmPolicyToCopyList::family(), 2, "00010007004800020000", "i|u1021|i|u1021|i|", 5, "o_archGroupId",
       "o_isSelected", 2, "%d,%d"},
      {MMS2GetTmPolicyToCopyUpdateList::family(), 2, "00d:0000000000000000", "i|i|i|", 3, "o_policyId",
       "o_copyId", 2, "%d,'%s'"},
      {MMS2GetHaulMarkPoliciesforLibrary::family(), 2, "00d:0000000000000000", "i|u1021|i|i|i|i|i|i|u1021|u|", 10,
       "o_HaulMarkPolicyId", "o_Description", 2, "%d,%d"},
      {MMS2GettmRuleAssociations::family(), 2, "00010002029400020000", "i|s256|i|i|u1021|i|i|i|u1021|", 9,
       "o_RuleId", "o_PolicyDescript", 1, "%d"},
      {MMS2GetTmMediaForPolicyRuleSP::family(), 2, "00010017020800040000",
       "i|s256|s256|i|u1021|i|i|s256|i|i|i|s256|i|u1021|i|u1021|i|u1021|i|i|i|i|i|i|s256|b|i|i|u1021|u1021|", 30,
       "o_MediaId", "o_ArchGroupCopyName", 4, "%d,%d,%d,%d"},
      {MMS2GetContainersList::family(), 2, "00010013007400020000",
       "i|u1021|i|i|u12289|u1021|i|s256|i|i|i|s256|b|i|s256|", 15, "o_ContainerId", "o_sidbStoreName", 1, "%d"},
      {MMS2GetMediaListInContainer::family(), 2, "00010012021000030000",
       "i|s65|s65|i|u1021|i|i|i|u1021|b|s256|i|i|i|i|i|u1021|i|u1021|", 19, "o_MediaId", "o_archiveGroupCopyName",
       2, "%d,%d"},
      {MMGetStoragePools::family(), 2, "00010001000200230000", "i|s511|i|i|s1025|s1025|i|i|i|i|i|i|i|i|i|i|i|", 17,
       "o_StoragePoolId", "o_LibrarySubType", 6, "%d,N'%s',%d,%d,%d,%d", nullptr,
       "o_StoragePoolId, o_StoragePoolName, o_StoragePoolType, o_SIDBStoreId, o_ClientGroupName, o_Libraries, "
       "o_LibraryType, o_NumMediaAgents, o_TotalControllers, o_ActiveControllers, o_LibOfflineReason, "
       "o_MPOfflineReason, o_MAOfflineReason, o_MountPathType, o_StatusCode, o_deviceTypeId, o_LibrarySubType"},
      {MMGetStoragePoolDetails::family(), 2, "00010001000200170000",
       "i|s511|s1025|b|b|i|s256|i|i|i|i|i|s1025|i|i|i|i|i|i|i|i|i|i|i|i|s511|i|i|", 28, "o_MediaAgentId",
       "o_MAAttribute", 2, "%d,N'%s'", nullptr,
       "o_MediaAgentId, o_MediaAgentName, o_DevicePathOnNode, o_Capacity, o_FreeSpace, o_IsDDB, o_DDBStoreList, "
       "o_Status, o_LibOfflineReason, o_MPOfflineReason, o_MAOfflineReason, o_MAConfiguredInStoragePool, "
       "o_SharedDevicePath, o_LibraryId, o_MountPathId, o_DisperseFactor, o_RedundancyFactor, "
       "o_ReplicationFactor, o_TotalControllers, o_OnlineControllers, o_RetentionDays, o_RetentionCycles, "
       "o_nodesPerBlock, o_statusCode, o_blockNum, o_MAHostName, o_DeviceId, o_MAAttribute"},
      {MMGetStoragePoolSpaceInfo::family(), 2, "00010001000400090000", "b|b|b|", 3, "o_capacity", "o_sizeOnDisk", 2,
       "%d,%d", nullptr, "o_capacity, o_freeSpace, o_sizeOnDisk"},
      {MMGetControllerNodesForScaleOut::family(), 2, "00d:0000000000000000", "i|i|i|", 3, "clientId",
       "isNewlyAdded", 1, "N'%s'", nullptr, "clientId, isDDBDiskConfigured, isNewlyAdded"},
      {MMS2GetActiveDeviceIDForSDSStoragePool::family(), 2, "00010001000200010000", "i|", 1, "o_DeviceId",
       "o_DeviceId", 1, "%d"},
      {MMGetLibraryStoragePoolType::family(), 2, "00010001000400030000", "i|", 1, "o_StoragePoolType",
       "o_StoragePoolType", 2, "%d,%d"},
      {MMS2GetMediaAgentList::family(), 2, "00010047001200080000",
       "i|s256|s256|s256|i|i|i|i|i|s256|s256|s256|s256|i|i|i|i|i|i|i|i|i|i|i|s|b|i|",
       27, "o_hostClientId", "o_InstalledTime", 3, "%d,%d,%d", nullptr,
       "o_hostClientId, o_hostName, o_hostDisplayName, o_hostNetworkName, o_hostType, o_softState, o_enabled, "
       "o_MAOfflineReason, o_ReleaseId, o_SoftWareRelease, o_SoftWareBuildId, o_SystemOsVersion, "
       "o_SystemHardWare, o_SystemOsId, o_numLibraries, o_isCentorServer, o_isVirtualClient, o_attribute, "
       "o_isPreConfigured, o_patchStatus, o_isMACatalogServer, o_isEDCDiscovered, o_MAMaxReservations, o_flags, "
       "o_description, o_Capabilities, o_InstalledTime"},
      {MMS2GetMediaAgentInfo::family(), 3, "", "s256|s256|s256|i|i|i|i|i|i|i|i|i|i|i|s256|i|i|s256|i|u|i|",
       21, "o_hostName", "o_rolesBitMask", 1, nullptr, nullptr,
       "o_hostName, o_hostNetworkName, o_ctHostName, o_kvdPort, o_tidorcPort, o_hostType, o_softState, "
       "o_enabled, o_MAOfflineReason, o_MAAttributes, o_scanIntervalInSec, o_numLibraries, o_numDrives, "
       "o_isCentorServer, o_MAInstallDir, o_MAMaxReservations, o_catalogServerClientId, o_catalogServerName, "
       "o_flags, o_description, o_rolesBitMask"},
      {MMS2GetMediaAgentsForMagLib::family(), 2, "00010007003600020000", "i|s256|i|u1021|i|u1021|", 6,
       "o_ClientId", "o_MasterPoolName", 1, "%d", nullptr,
       "o_ClientId, o_ClientName, o_DrivePoolId, o_DrivePoolName, o_MasterPoolId, o_MasterPoolName"},
      {MMGetMAListForLibrary::family(), 2, "00010002000200060000", "i|s511|s511|s511|s511|i|i|u1021|", 8,
       "o_mediaAgentId", "o_mediaAgentDisplayName", 2, "%d,%d", nullptr,
       "o_mediaAgentId, o_mediaAgentName, o_mediaAgentNetworkName, o_SystemOsVersion, o_SystemHardWare, "
       "o_softState, o_enabled, o_mediaAgentDisplayName"},
      {MMGetMAListForSharingMountPath::family(), 2, "00010002000200050000", "i|s511|s511|s511|s511|i|i|u1021|", 8,
       "o_mediaAgentId", "o_mediaAgentDisplayName", 2, "%d,%d", nullptr,
       "o_mediaAgentId, o_mediaAgentName, o_mediaAgentNetworkName, o_SystemOsVersion, o_SystemHardWare, "
       "o_softState, o_enabled, o_mediaAgentDisplayName"},
      {MMGetDataPathMediaAgentList::family(), 2, "00010001027400020000", "i|s256|s256|", 3, "o_hostClientId",
       "o_hostName", 1, "%d", nullptr, "o_hostClientId, o_Name, o_hostName"},
      {MMS2GetCatalogServerList::family(), 3, "", "i|s256|s256|i|s256|", 5, "o_clientid", "o_directoryName", 1,
       nullptr, nullptr, "o_clientid, o_clientname, o_profileName, o_profileId, o_directoryName"},
      {MMS2IdxCacheUnshareGetSPconflictListforMA::family(), 2, "00010003005800020000", "i|u1021|", 2,
       "o_archiveGroupId", "o_archiveGroupName", 1, "%d", nullptr, "o_archiveGroupId, o_archiveGroupName"},
      {ArchGroupInfo::family(), 3, "",
       "i|i|i|i|i|i|i|i|i|i|u1021|i|i|i|i|i|i|i|i|i|u1021|u1021|u|i|i|u1021|i|", 27, "archGroupId",
       "SPCountIsLogSPFor", 1, nullptr, "archGroupInfo",
       "archGroupId, domionId, defaultCopyId, maxStreams, type, incrSP, SIBlockSizeKB, AuxCopyAlertGB, "
       "AuxCopyAlertDays, flags, defaultCopyName, numDeDupCopies, numAllStreams, numApplications, hostClientId, "
       "libraryId, drivePoolId, drivePoolType, timeZoneType, timeZoneId, timeZone, archGroupName, "
       "archGroupDescript, SubclientExtensionTimeStamp, logSP, logSPName, SPCountIsLogSPFor"},
      {MMS2GetAGCsAssociatedWithMA::family(), 2, "00010004019400030000", "i|u1021|i|i|u1021|i|i|i|", 8,
       "archGroupId", "isMADedupeStoreHost", 1, "%d", nullptr,
       "archGroupId, archGroupName, archCopyId, archCopyIdisAGDefault, archGroupCopyName, MAisDefaultDPath, "
       "isNASProxyMA, isMADedupeStoreHost"},
      {ArchGroupCopyNameBarcode::family(), 3, "", "u577|u257|s257|", 3, "policyName", "barcode", 2, nullptr,
       "archGroupCopyNameBarcode", "policyName, copyName, barcode"},
      {MMGetArchGroupAndCopyIdForStoreId::family(), 3, "", "i|i|", 2, "arhchGroupId", "copyId", 1, nullptr,
       nullptr, "arhchGroupId, copyId"},
      {MMGetStoragePolicyCopyDetails::family(), 2, "00010001000400110000", "s|", 1, "o_xml", "o_xml", 1, "'%s'"},
      {MMGetPlansForStoragePool::family(), 2, "00010001000200080000", "i|u1021|", 2, "o_PlanId", "o_PlanName", 1,
       "%d", nullptr, "o_PlanId, o_PlanName"},
      {MMGetDistributedStorageForCopy::family(), 2, "00010001000200010000", "i|i|", 2, "o_MountPathId",
       "o_DistributedStorageId", 1, "%d", nullptr, "o_MountPathId, o_DistributedStorageId"},
      {MMGetMAListForStoragePool::family(), 2, "00d:0000000000000000", "i|s511|i|i|i|i|i|", 7, "clientId", "bDDBMA",
       1, "%d", nullptr, "clientId, displayName, hostAttribute, hostSoftState, hostEnabled, bStorageMA, bDDBMA"},
      {MMGetGSPStoragePools::family(), 2, "00010001000200120000", "i|u577|b|i|i|i|i|", 7, "o_StoragePoolId",
       "o_libraryTypeId", 2, "%d,%d", nullptr,
       "o_StoragePoolId, o_StoragePoolName, o_StoragePoolType, o_RetentionDays, o_RetentionCycles, "
       "o_NumberOfDependentCopies, o_libraryTypeId"},
      {MMGetLibListForStoragePool::family(), 2, "00010001000200120000",
       "i|u1021|i|i|i|i|i|i|s256|s256|i|i|i|i|i|i|u|i|b|i|u|b|b|i|s257|i|u|i|", 28, "LibraryId",
       "isLibraryUsedForLogCaching", 3, "%d,%d,%d", nullptr,
       "LibraryId, AliasName, LibraryTypeId, libraryVTLType, librarySoftState, libraryEnabled, libraryBroken, "
       "barcodeReaderPresent, libraryVendor, libraryModel, libraryAttribute, libraryExtendedAttributes, "
       "isConvertedToSited, driveCount, emptySlotCount, libraryMediaTypeId, description, libHasSiloData, "
       "Capabilities, isOnline, associatedMediaAgents, freeSpaceOnLib, capacity, SIDBStoreId, privateData, "
       "libraryVendorId, associatedMediaAgentsDisplayName, isLibraryUsedForLogCaching"},
      {MMGetOneDeviceInfoForStoragePool::family(), 2, "00010001000200090000",
       "i|i|i|i|i|s256|s1025|s1025|i|i|s1025|i|i|u1021|i|s4097|u1021|", 17, "deviceControllerId", "MADisplayName", 3,
       "%d,%d,%d", nullptr,
       "deviceControllerId, deviceControllerActive, deviceControllerEnabled, deviceAccessible, MAClientId, "
       "MAClientName, deviceControllerPath, deviceControllerUser, readWriteAccess, servicePack, dataServerPath, "
       "deviceId, libraryId, libraryAliasName, mountPathId, mountPathName, MADisplayName"},
      {MMSummPageGetMA::family(), 2, "00010010019000020000", "", 0, nullptr, nullptr, 2, "%d,%d"},
      {MMSummPageGetMADetails::family(), 2, "00010023000200090000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetLibraries::family(), 2, "00010006019000080000", "", 0, nullptr, nullptr, 2, "%d,%d"},
      {MMSummPageGetTapeLibrary::family(), 2, "00010021004000150000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetMediaInLibrary::family(), 2, "00010003019800020000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetMagLibrary::family(), 2, "00010026004000110000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetDrivePool::family(), 2, "00010007019400020000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetDrive::family(), 2, "00010013000200070000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetMediaByGroup::family(), 2, "00010005008800010000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetHMActions::family(), 2, "00010005019000020000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetHMPolicies::family(), 2, "00010006019000020000", "", 0, nullptr, nullptr, 2, "%d,%d"},
      {MMSummPageGetContainer::family(), 2, "00010005019000020000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetShelfLibraries::family(), 2, "00010006019000020000", "", 0, nullptr, nullptr, 2, "%d,%d"},
      {MMSummPageGetExportsInProgress::family(), 2, "00010002029400010000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetSlots::family(), 2, "00010005019800020000", "", 0, nullptr, nullptr, 4, "%d,%d,%d,%d"},
      {MMSummPageGetAssignedMedia::family(), 2, "00010002019600010000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMSummPageGetExportedMedia::family(), 2, "00010003019800060000", "", 0, nullptr, nullptr, 3, "%d,%d,%d"},
      {MMGetMediaAgentsForScaleoutConfiguration::family(), 2, "00d:0000000000000000", "i|s511|i|s511|", 4,
       "o_MediaAgentId", "o_MediaAgentDisplayName", 2, "%d,%d", nullptr,
       "o_MediaAgentId, o_MediaAgentName, o_NumberOfDisks, o_MediaAgentDisplayName"},
      {MMScaleOutUpdateHwInformationForNode::family(), 2, "00d:0000000000000000", "i|s|", 2, "o_retCode",
       "o_outXML", 3, "%d,%d,'%s'", nullptr, "o_retCode, o_outXML"},
      {AppGetMMPerformanceHistory::family(), 2, "00d:0000000000000000", "i|i|b|i|b|i|", 6, "creationDate",
       "percentFreeVirtualMemory", 4, "%d,%d,%d,%d", nullptr,
       "creationDate, cpuUsage, physicalMemoryKB, percentFreePhysicalMemory, virtualMemoryKB, "
       "percentFreeVirtualMemory"},
      {MMGetLibrariesWithSpareMediaForTTC::family(), 2, "00010001000200040000", "i|s385|", 2, "o_libraryId",
       "o_libraryName", 2, "%d,%d", nullptr, "o_libraryId, o_libraryName"},
      {MMGetCompatibleListOfMediaForTape2TapeCopy::family(), 2, "00010001000200040000", "i|s257|i|s385|i|s385|", 6,
       "o_mediaId", "o_libraryName", 2, "%d,%d", nullptr,
       "o_mediaId, o_barcode, o_spareGroupId, o_spareGroupName, o_libraryId, o_libraryName"},
      {MMGetMediaAgentsForTape2TapeCopy::family(), 2, "00010001000200020000", "i|", 1, "o_clientId", "o_clientId", 2,
       "%d,%d"},
      {MMDoTape2TapeCopyValidation::family(), 2, "00010001000200080000", "i|i|", 2, "o_errorCode", "o_shouldFail", 6,
       "%d,%d,%d,%d,%d,%d", nullptr, "o_errorCode, o_shouldFail"},
      {MMGetXMLCompatibleLibrariesForMediaList::family(), 2, "00d:0000000000000000", "i|s257|", 2, "r_LibraryId",
       "r_LibraryAliasName", 1, "'%s'", nullptr, "r_LibraryId, r_LibraryAliasName"},
      {MMXMLChangeLibraryForMediaList::family(), 2, "00d:0000000000000000", "i|s513|", 2, "errorCode", "errorString",
       1, "'%s'", nullptr, "errorCode, errorString"},
      {MMS2GetMediaListByDriveRecFmt::family(), 2, "00010005007200030000", "i|s256|i|s256|i|i|i|i|i|i|s256|i|", 12,
       "o_mediaId", "o_isDeprecatable", 1, "%d", nullptr,
       "o_mediaId, o_mediabarCode, o_mediaTypeId, o_mediaTypeName, o_isCleaningMedia, o_isWormMedia, o_libraryId, "
       "o_reservationId, o_isAged, o_mediaSideId, o_sideName, o_isDeprecatable"},
      {MMS2BulkRenameBarCode::family(), 2, "00010017004600030000", "i|i|s256|", 3, "NumberOfMediaChanged",
       "ReturnMessage", 5, "%d,'%s',%d,'%s',%d", nullptr, "NumberOfMediaChanged, ReturnErrorCode, ReturnMessage"},
      {MMS2PreventMediaReuse::family(), 2, "00010001030400020000", "i|i|", 2, "ErrorCode", "origSpareGroupId", 2,
       "%d,%d", nullptr, "ErrorCode, origSpareGroupId"},
      {MMS2GetMediaBasicInfoSP::family(), 2, "00010012020800020000",
       "i|i|i|u1021|i|s256|s256|i|i|i|i|i|i|u1021|s256|i|s256|i|i|i|i|i|i|u1021|s256|i|i|i|u1021|s256|i|i|i|i|i|i|i|"
       "u1021|i|i|i|i|s256|i|b|i|i|i|i|",
       49, "o_numSides", "o_extendedMediaAttribute", 1, "%d", nullptr,
       "o_numSides, o_libraryId, o_scratchPoolId, o_scratchPoolName, o_scratchPoolType, o_barCode, o_uniqueId, "
       "o_creationTime, o_lastExportTime, o_mediaFlags, o_mediaLocation, o_mediaTypeId, o_exportLocationId, "
       "o_exportLocation, o_driveLocation, o_driveId, o_slotLocation, o_slotId, o_mediaStatus, o_isCleaningMedia, "
       "o_StatusReason, o_lastWriteTime, o_libraryType, o_libraryAliasName, o_libExtGUID, o_libUseAppendableMedia, "
       "o_lastWriteLibraryId, o_lastWriteLibraryType, o_lastWriteLibraryName, o_lastWriteLibExtGUID, "
       "o_lastWriteLibUseAppendableMedia, o_libAttribute, o_lastWriteAttribute, o_mediaAttributes, "
       "o_guiAttributes, o_isMediaAtVMS, o_containerId, o_containerName, o_mediaGroupId, o_streamNumber, "
       "o_origMediaDBDomionId, o_origMediaDomionId, o_origMediaDomionName, o_hasExtendedRetentionJobs, "
       "o_estimatedReturnToSpareTime, o_isAged, o_isInMediaGroup, o_pinMediaExpireTime, o_extendedMediaAttribute"},
      {MMS2GetMediaSideList::family(), 2, "00010003019000020000", "i|s256|i|i|i|i|i|b|b|i|i|i|i|i|i|i|i|i|i|b|i|i|",
       22, "sideId", "mediaFlags", 1, "%d", nullptr,
       "sideId, sideName, numMounts, numSoftErrors, numHardErrors, logicalBytesMB, physicalBytesMB, totalSpaceMB, "
       "freeBytesMB, numReUses, numBackups, numRestores, lastBackupTime, lastRestoreTime, volumeId, volumeFlags, "
       "recFormatId, volumeFullReason, volumeFullTime, volumeFullJobId, fileMarkerCount, mediaFlags"},
      {MMS2GetMediaAGCInfo::family(), 2, "00010002029400020000", "i|u1021|i|u1021|i|i|i|", 7, "copyId",
       "scratchPoolId", 1, "%d", nullptr, "copyId, copyName, spId, spName, libraryId, drivePoolId, scratchPoolId"},
      {MMS2GetErasableMediaAndSideList::family(), 2, "00010001030400020000", "i|s256|s256|i|i|i|s256|i|i|", 9,
       "MediaId", "MediaIsInMediaGrouip", 1, "%d", nullptr,
       "MediaId, MediaBarCode, MediaUniqueId, MediaTypeId, MediaAttributes, MediaSideId, MediaSideName, "
       "MediaIsAged, MediaIsInMediaGrouip"},
      {ArchMediaRefreshingPickUnpickMedia::family(), 2, "00d:0000000000000000", "i|i|s257|i|s257|i|", 6,
       "o_bucketId", "o_reason", 2, "%d,'%s'", "archMediaRefreshingPickUnpickMedia",
       "o_bucketId, o_srcMediaId, o_srcMediaName, o_reqdMediaId, o_reqdMediaName, o_reason"},
      {MMS2getScratchPoolListForLib::family(), 2, "00010002029400030000", "i|u1021|", 2, "scratchPoolId",
       "scratchPoolName", 1, "%d"},
      {MMS2GetMediaGroupListForLibByMGType::family(), 2, "00010002029400030000", "i|u1021|i|i|i|s256|", 6,
       "o_GroupId", "o_defMediaTypeName", 2, "%d,%d", nullptr,
       "o_GroupId, o_GroupName, o_lowWaterMark, o_lastUpdateTime, o_defaultMediaType, o_defMediaTypeName"},
      {MMS2GetScratchPoolInfo::family(), 2, "00010003029400020000", "u1021|i|i|i|i|i|i|i|i|s256|", 10,
       "scratchPoolName", "defaultMediaTypeName", 1, "%d", nullptr,
       "scratchPoolName, lowWaterMark, highWaterMark, attributes, numMedia, lastUpdateTime, scratchPoolType, "
       "libraryId, defaultMediaTypeId, defaultMediaTypeName"},
      {MMS2GetNonMagLibMediaTypeList::family(), 2, "00010002027800020000", "i|s256|i|i|i|", 5, "mediaTypeId",
       "compatibilityType", 1, "%d", nullptr,
       "mediaTypeId, mediaTypeName, isCleaningMedia, isWormMedia, compatibilityType"},
      {MMS2GetSpareGroupsByLibraryOrDrivePool::family(), 2, "00010002029400020000", "i|u1021|i|i|i|i|i|i|i|", 9,
       "o_spareGroupId", "o_LibraryId", 3, "%d,%d,%d", nullptr,
       "o_spareGroupId, o_spareGroupName, o_LowWaterMark, o_SpareGroupType, o_IsLowWaterMark, o_HighWaterMark, "
       "o_Attributes, o_MediaTypeId, o_LibraryId"},
      {GetMediaContents::family(), 2, "00010080003200110000",
       "b|i|i|i|i|i|i|i|i|b|i|u8193|i|i|i|b|b|i|i|s256|i|s256|i|s256|i|s256|i|u1021|i|u1021|i|u1021|s256|b|", 34,
       "o_jobId", "o_sizeOfApplication", 2, "%d,%d", nullptr,
       "o_jobId, o_backupLevel, o_fullCycleNum, o_cycleSeqNum, o_jobStartTime, o_jobStatus, o_jobDataStatus, "
       "o_jobDataFlags, o_retentionDays, o_pinJobEndTime, o_archFileId, o_archFileName, o_archFileType, "
       "o_archFileCreateTime, o_isValidData, o_sizeOnMedia, o_sizeOfBackup, o_mediaSideId, o_clientId, "
       "o_clientName, o_appTypeId, o_appTypeName, o_instanceId, o_instanceName, o_backupSetId, o_backupSetName, "
       "o_appId, o_subclientName, o_archGroupId, o_archGroupName, o_copyId, o_copyName, o_mediaSideName, "
       "o_sizeOfApplication"},
      {MMGetMediaByJob::family(), 2, "00010008020800020000",
       "i|s65|s65|i|s33|i|i|s65|u257|i|u257|i|u257|i|u257|i|i|u257|", 18, "o_mediaId", "o_spName", 2, "%lld,%d",
       nullptr,
       "o_mediaId, o_uniqueId, o_barCode, o_mediaTypeId, o_mediaTypeName, o_attributes, o_mediaLocation, "
       "o_mediaLocationString, o_exportLocation, o_containerId, o_containerName, o_libraryId, o_libraryName, "
       "o_copyId, o_copyName, o_copyPrecedence, o_spId, o_spName"},
      {MMGetMediaContents::family(), 2, "00010001000200020000",
       "b|i|i|i|i|s256|s256|s256|s256|s256|u1021|s256|s256|s256|s256|s256|s256|s256|u8193|u2049|s256|s256|", 22,
       "o_jobId", "o_sizeOfBackup", 4, "N'%s','%s',%d,%d", nullptr,
       "o_jobId, o_mediaId, o_archFileId, o_archFileType, o_appTypeId, o_jobStatus, o_clientName, o_appTypeName, "
       "o_backupSetName, o_instanceName, o_subclientName, o_backupLevel, o_cyclesNSeq, o_archFileTypeName, "
       "o_jobDataStatus, o_backupTime, o_retainTill, o_mediaSideName, o_archFileName, o_storagePolicyNCopy, "
       "o_sizeOnMedia, o_sizeOfBackup"},
      {YDMReadQuestionFileXML::family(), 2, "00d:0000000000000000", "s|", 1, "o_mediatypesxml", "o_mediatypesxml",
       2, "'%s','%s'", nullptr, "o_mediatypesxml"},
      {YDM_GRCGetRemoteCentorList::family(), 2, "00010004008800010000", "s256|s256|s1021|i|", 4, "o_YDClientName",
       "o_ChildId", 0, "", nullptr, "o_YDClientName, o_InterfaceName, o_DisplayName, o_ChildId"},
  };
  // Most checks in the loop are EXPECT, so one run can report several differences of one family
  // and go on to the next. The ASSERT on the column count is the exception: it leaves the whole
  // test function, so later entries and the checks after the loop are not reached until that count
  // is right.
  for (const Expected& e : expected) {
    const mm::db::TableFamilyDesc& f = e.family;
    // The checks below have the same source line for all entries, so without this trace a failure
    // would not tell which family it came from. The trace ends with the iteration, and the next
    // entry sets its own.
    SCOPED_TRACE(f.className);
    // Falls back to the class name when the entry gives no object. For ArchGroupInfo this yields
    // "archGroupInfo", for MMGetStoragePools simply "MMGetStoragePools". It is a std::string so
    // that it can be used both in the comparison and in building the path below.
    const std::string object = e.object ? e.object : f.className;
    // The comparison is case-sensitive. For classes such as ArchCopyUseGlobalDedupe the first
    // letter is the whole difference between the two names, so a descriptor that repeated the
    // class name as its object name would fail here.
    EXPECT_EQ(f.objectName, object);
    EXPECT_EQ(f.kind, e.kind);
    // Built from the class name, not from the object name. For GetPatchUpdateAgentInfo the
    // expected text is "Cursor GetPatchUpdateAgentInfo", although its object and its header start
    // with a small letter. Using object here would break the seven entries that name one.
    EXPECT_EQ(f.texts().displayName, std::string(e.kind == 2 ? "Procedure " : "Cursor ") + f.className);
    // Built from the object name, in contrast to the display name above. GetDrivePoolListForLib,
    // kind 3, gives "include/Db/Cursor/getDrivePoolListForLib.h", and MMS2GetDriveListV2, kind 2,
    // gives "include/Db/Proc/MMS2GetDriveListV2.h". These paths agree with the include lines at
    // the top, apart from the leading "include/".
    EXPECT_EQ(f.headerPath, std::string(e.kind == 2 ? "include/Db/Proc/" : "include/Db/Cursor/") + object + ".h");
    // EXPECT_STREQ compares the characters; a plain EXPECT_EQ on two character pointers would
    // compare addresses. It also treats null and an empty string as different, so a cursor whose
    // version was null would fail against the empty stamp in its entry.
    EXPECT_STREQ(f.version, e.stamp);
    // The whole schema is compared as one text, so any change of type, size or order of the
    // columns shows up here, including in columns whose names are not checked. For example,
    // widening a field from s256 to s257 leaves the count and the names alone and is caught by
    // this line.
    EXPECT_EQ(f.texts().structSchema, e.schema);
    // This is an ASSERT because the next lines index the column array with the count. With a wrong
    // count, the last name would be read from the wrong place, or, if the descriptor had no
    // columns while the entry expected some, from index -1.
    ASSERT_EQ(f.columnCount, e.columns);
    // Families without columns, such as the summary page ones, would make columnCount - 1 equal to
    // -1 and would compare against null names. For them the count of 0 and the empty schema are
    // the full check of the result side.
    if (e.columns > 0) {
      EXPECT_STREQ(f.columns[0].name, e.first);
      // The index comes from the descriptor's own count, which the ASSERT above has already
      // matched with the entry. For the 93 columns of MMGetSIDBStoreAndSubStoreInfo this reads
      // index 92 and expects o_maxNumOfAFsInSecFile.
      EXPECT_STREQ(f.columns[f.columnCount - 1].name, e.last);
    }
    // Checked for cursors as well as procedures. For a cursor it is the one input check in this
    // loop, because the format comparison that follows is skipped.
    EXPECT_EQ(f.inputCount, e.inputs);
    // Tests for null, not for emptiness. SMGetConflictingArrayInfo gives "", which passes this
    // test and requires an empty input text, while MMS2GetDriveInfo gives nullptr and is left to
    // the batch test further down.
    if (e.format) {
      // An exact comparison, so the quotes, the N prefix and the length modifiers count.
      // "%d,N'%s'" for MMS2CloneHaulMarkPolicy would not match "%d,'%s'", and replacing %lld with
      // %d in MMUpdateSIDBStore would fail although the number of inputs stayed 26.
      EXPECT_STREQ(f.inputText, e.format);
    }
    // Null means that the entry makes no statement about the middle columns; it does not mean that
    // the family has none. Families that really have an empty list are compared with "" after the
    // loop.
    if (e.columnList) {
      // The list has to agree with the schema position by position, but nothing here pairs the
      // two: a name moved to another place fails on this line, a type moved to another place fails
      // on the schema line. Whoever changes a column has to update both texts, and the count and
      // end names where they are affected.
      EXPECT_EQ(f.texts().columnList, e.columnList);
    }
  }
  // From here on come checks for families whose entries above leave the column list out. Together
  // with the schema "i|s256|" from the table, this pins the integer id first and the name second,
  // the same two fields that the drive tests read as recFormatId and recFormatName.
  EXPECT_EQ(MMS2GetDriveRecFormats::family().texts().columnList, "recFormatId, recFormatName");
  EXPECT_EQ(MMS2GetDrivePoolMediaTypes::family().texts().columnList, "mediaTypeId, mediaTypeName, isWormMedia");
  // The loop has already fixed recFormatId and BarcodeReaderPresent as the ends. This adds the two
  // names between them, and with "i|s256|i|i|" it places ClientId at index 2 as an integer. The
  // names mix prefixes and capitals, and the comparison keeps them so.
  EXPECT_EQ(MMS2GetDrivePoolRecFormats::family().texts().columnList,
            "recFormatId, recFormatName, ClientId, BarcodeReaderPresent");
  // Indexes start at 0, so this is the twentieth of the 23 columns. In the schema of this family
  // the pieces before it are eighteen integers and texts and one more integer, and the b sits at
  // position 19. Reading the letter from the column entry checks it independently of the schema
  // text.
  EXPECT_EQ(MMS2GetDrivePoolInfo::family().columns[19].letter, 'b');  // the one 64-bit column
  // Ties the 64-bit letter to its name. Without this, another column could take over index 19 with
  // the same letter, and neither the schema nor the first and last names would notice.
  EXPECT_STREQ(MMS2GetDrivePoolInfo::family().columns[19].name, "o_UnitCost");
  // Spellings kept as the database has them.
  EXPECT_STREQ(MMS2GettmActions::family().columns[5].name, "o_inTransitName");
  EXPECT_STREQ(MMS2GettmActions::family().columns[6].name, "o_StartTIme");
  // Index 19 is the last of this family's 20 columns. Its name has a small t after "In", unlike
  // o_inTransitName at index 5 of MMS2GettmActions, so the two families cannot share one spelling
  // of the name.
  EXPECT_STREQ(MMS2GettmMovementHistory::family().columns[19].name, "o_IntransitName");
  // The doubled a belongs to the expected name. Column 6 of this family is an integer in the
  // schema, with the s256 text at index 7 following it, so the index can be checked by counting
  // the pieces up to the u1021 at index 5.
  EXPECT_STREQ(MMS2GetContainersList::family().columns[6].name, "o_MediaatypeId");
  // Here too the swapped letters are part of the expected text. Code that reaches a column by name
  // has to use this exact spelling.
  EXPECT_STREQ(MMS2GetContainersList::family().columns[8].name, "o_isClaeningMedia");
  // Lines up with the schema "i|s256|i|": a code, a text and an id. The loop sees just errorCode
  // and newPolicyId, so this is where the text between them gets its name.
  EXPECT_EQ(MMS2CloneHaulMarkPolicy::family().texts().columnList, "errorCode, errorString, newPolicyId");
  // The last name alone has the o_ prefix; the first four have none. The prefix can therefore not
  // be assumed to be the same within one family, and adding it to the others for evenness would
  // fail here.
  EXPECT_EQ(MMS2GettmExportLocations::family().texts().columnList,
            "LocationId, LocationType, LocationName, LocationDesc, o_numMedia");
  EXPECT_EQ(AppGetVMorPMAssociation::family().texts().columnList, "o_ClientId, o_ClientName");
  // The seven names form two groups of three, source and destination, followed by the flag. Both
  // groups have the same types, "i|s|s65|", so exchanging them would leave the schema unchanged.
  // The loop would notice a moved sourceClientId, but an exchange of just the names or just the
  // interfaces would be noticed on this line alone.
  EXPECT_EQ(APPStoreDataInterfacePairs::family().texts().columnList,
            "sourceClientId, sourceClientName, sourceClientInterface, destClientId, destClientName, "
            "destClientInterface, active");
  // Read against the schema "i|s1025|b|b|b|i|i|i|i|", the three spaces (total, cache and free) are
  // the 64-bit columns at indexes 2 to 4. As they share one type, their order is fixed by this
  // list and not by the schema.
  EXPECT_EQ(MMGetNFSCacheInfo::family().texts().columnList,
            "o_enableNFSCache, o_cacheDirectory, o_totalSpace, o_cacheSpace, o_freeSpace, o_pruneHighWaterMark, "
            "o_offlineReason, o_cacheSoftState, o_cacheFlags");
  // Two columns, so both names are already covered by first and last in the table. What this adds
  // is the form of the joined text: a comma and a blank between the names and nothing after the
  // last.
  EXPECT_EQ(MMSetCGConfigOnMA::family().texts().columnList, "o_errorCode, o_errorMessage");
  // This family has three inputs and no columns. The list must then be an empty string, so code
  // that builds text from it gets no stray separator.
  EXPECT_EQ(MMEnableRansomwareOnMA::family().texts().columnList, "");
  // Twelve names for twelve schema pieces. The three s256 texts at indexes 3 to 5 are cachePath,
  // username and passwd; since they have the same type and size, a mixed-up order among them would
  // show in this list and not in the schema. The same holds for the five integers from isEnabled
  // to packageStatus.
  EXPECT_EQ(GetPatchUpdateAgentInfo::family().texts().columnList,
            "id, clientId, isLocalDrive, cachePath, username, passwd, isEnabled, autoSyncWithCT, inSyncWithCT, "
            "isDeleted, packageStatus, swShare");
  // One text for two families, since both are expected to return the same 24 columns. Against
  // their schema, the 64-bit pieces at indexes 6, 13 and 18 are o_freeBytesMB, o_jobId and
  // o_totalSpaceMB. The spelling o_reseveSpaceInMB is part of the expected text. A column added to
  // one of the families has to be added to the other as well, or this shared list no longer fits
  // both.
  const char* mountPathList =
      "o_mountPathId, o_mountPathName, o_baseFolder, o_isEnabled, o_isOffline, o_offlineReason, o_freeBytesMB, "
      "o_mountPathType, o_mediaId, o_clientId, o_clientName, o_net_HostName, o_InUse, o_jobId, o_Priority, "
      "o_ReserveBitMask, o_ReleaseTime, o_LogicalRelease, o_totalSpaceMB, o_driveId, o_deviceTypeId, "
      "o_reseveSpaceInMB, o_maxDataToWriteInMB, o_MPUsedForLogCaching";
  EXPECT_EQ(MMS2getMountPathListForLib::family().texts().columnList, mountPathList);
  // The two families differ on the input side: this one takes two numbers with "%d,%d", the other
  // takes one. Their result side has to stay the same, which this line checks for the names and
  // the table for the types.
  EXPECT_EQ(MMS2getMountPathListForLibAndMA::family().texts().columnList, mountPathList);
  // Checked when the test is compiled, so a difference stops the build before any test runs. Equal
  // size alone does not prove equal layout, since two fields of the same size could be exchanged.
  // The equal schemas in the table and the shared list above cover the order of types and names.
  static_assert(sizeof(MMS2getMountPathListForLib_t) == sizeof(MMS2getMountPathListForLibAndMA_t));
  // The texts and the two 64-bit numbers follow "s256|s256|b|b|s256|". FreeSpace comes before
  // Capacity; as both have the letter b, an exchange of the two would be seen here and not in the
  // schema comparison.
  EXPECT_EQ(MMS2GetCenteraClusterInfo::family().texts().columnList,
            "ClusterId, NetHostName, FreeSpace, Capacity, CenteraFriendlyName");
  // The second name is a u1021 text beside an integer result. With two columns the ends are
  // already known from the table, so this line again confirms the joined form of the list.
  EXPECT_EQ(MMMountpathCredentialAssociation::family().texts().columnList, "o_result, o_oldCredentialName");
  // In spite of the XML in its name, this family describes no result column, unlike
  // MMGetDiskLibListForHybridCloud, which has one named o_xml. Both its schema and its list are
  // empty, and its two inputs are still checked by the loop.
  EXPECT_EQ(MMGetLibSpaceInfoXML::family().texts().columnList, "");
  // isOccupied and isAccessible are both plain integers in "i|s256|i|i|". The loop fixes
  // isAccessible as the last name, and this line fixes isOccupied just before it.
  EXPECT_EQ(MMS2GetCapListForLib::family().texts().columnList, "SlotId, SlotName, isOccupied, isAccessible");
  // Index 14 lies in a run of eight integers, from index 10 to 17, where the schema gives no hint
  // if two neighbours change places. Checking one name in the run catches a shift that passes over
  // it.
  EXPECT_STREQ(MMS2GetLibListByDPAndMA::family().columns[14].name, "o_isControllingArm");
  // Counted from 0, index 21 is the s257 piece just before the closing u. Its capital P differs
  // from privateData in MMGetLibListForStoragePool, so the names of the two library lists are not
  // interchangeable.
  EXPECT_STREQ(MMS2GetLibListByDPAndMA::family().columns[21].name, "o_PrivateData");
  // In this family index 18 is a 64-bit piece, between the integers at 17 and 19. The name has a
  // capital C and no prefix, although most names around it in the similar storage pool list start
  // with a small letter.
  EXPECT_STREQ(MMS2getLibList::family().columns[18].name, "Capabilities");
  // The schema has a bare s at index 13, directly after an s256, so this column is a text without
  // a fixed size. It is the one such column in this family, and the check ties that special type
  // to the list of jobs.
  EXPECT_STREQ(MMGetDriveListWC::family().columns[13].name, "o_jobIdList");
}

// The quoted fragments of the drive information batch, in the order the
// batch runs them, and its two conversions.
TEST(DriveFamilies, DriveInfoBatchHoldsItsStepsInOrder) {
  // For a cursor the input text is the complete SQL batch, not an argument format, which is why
  // the table entry of MMS2GetDriveInfo gives a null format. The text is copied into a std::string
  // so that it can be searched by position below.
  const std::string batch = MMS2GetDriveInfo::family().inputText;
  // The order carries meaning. The address is set and inactive rows are dropped before the first
  // client is chosen, and "Multiple" comes after the count. In SQL, driveCtrlActive = 0 is not
  // true for a null flag, so such a row survives the delete; the drive tests expect that. RTRIM
  // stands before driveModel but not before serialNumber, which agrees with the serial number
  // "SN123  " coming back with its blanks. The fragments hold line breaks and tabs, so a mere
  // change of layout in the batch can fail too.
  const char* const steps[] = {
      "SET NOCOUNT ON \n",
      "@i_drivePoolId",
      "@i_driveId",
      "@top_oneClientId",
      "if object_id('tempdb.dbo.#tmpDrvProps') is not null DROP TABLE #tmpDrvProps",
      "create table #tmpDrvProps (driveId integer, clientId integer, clientName char(255)",
      "descript nvarchar(max))",
      "from MMDrive md, MMDriveController mc, APP_Client cl, MMDrivePool mp, MMDriveType mdt",
      "mc.clientid = cl.id",
      "md.drivetypeid = mdt.drivetypeid",
      "md.driveid = mc.driveid",
      "mp.drivepoolid = mc.drivepoolid",
      "mc.driveid = @i_driveId",
      "cl.id asc",
      "set driveElementAddress = (MD.DriveNumber + ML.BaseAddress -1)",
      "MD.DriveId = tt.DriveId AND MD.MasterPoolId = MMP.MasterPoolId",
      "MMP.LibraryId = ML.LibraryId",
      "delete from #tmpDrvProps where driveCtrlActive = 0",
      "select top 1 clientId from #tmpDrvProps",
      "clientId <> @top_oneClientId",
      "delete from #tmpDrvProps where drivePoolId <> @i_drivePoolId",
      "select count(*) from #tmpDrvProps",
      "'Multiple'",
      "select top 1 clientId, RTRIM(clientName)",
      "serialNumber, RTRIM(driveModel)",
      "driveAttributes, descript \nfrom #tmpDrvProps",
      "DROP TABLE #tmpDrvProps \n\tSET NOCOUNT OFF",
  };
  // An ASSERT, because the position checks that follow say little about a batch whose steps are
  // missing or out of order. The helper searches for the fragments one after another, and npos is
  // its answer for a failure.
  ASSERT_NE(mm::test::expectStepsInOrder(batch, steps), std::string::npos);
  // If the batch held no conversion at all, this would be npos, the largest size_t value, and the
  // comparison with the position of the drive assignment could not succeed.
  const size_t first = batch.find("%d");
  // Starting one past the first hit keeps the search from finding the same conversion again.
  const size_t second = batch.find("%d", first + 1);
  // Fixes which value goes where. The first number is placed ahead of the assignment to
  // @i_driveId, so it is the pool, and the drive follows. This is the order of setValues(pool,
  // drive) in the drive tests; with the two assignments exchanged, a query for pool 0 and drive 5
  // would look for drive 0 in pool 5.
  EXPECT_LT(first, batch.find("@i_driveId = "));
  EXPECT_NE(second, std::string::npos);
  // The family has two inputs, so a third conversion would have no value to take when the batch is
  // formatted.
  EXPECT_EQ(batch.find("%d", second + 1), std::string::npos);
  // Wider than the line before: it rules out any percent sign after the second conversion, not
  // just another %d. In a printf-style format a lone percent sign starts a conversion, so a LIKE
  // pattern, for example, could not be added to the rest of the batch without doubling its sign,
  // and even then this check would have to change.
  EXPECT_EQ(batch.find('%', second + 1), std::string::npos);
}

}  // namespace
