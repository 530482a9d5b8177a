// What a procedure or query binding object does beyond a table's, on both
// database bases: the properties its constructor sets, the transaction it
// joins, the size checks and texts of setValues, the typed inputs it binds
// and hands over, and its row descriptor.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Db/Cursor/MMS2GetDriveInfo.h"
#include "Db/Cursor/MMS2GetDriveRecFormats.h"
#include "Db/Proc/AppGetFSAppTypeByClientId.h"
#include "Db/Proc/AppGetVMorPMAssociation.h"
#include "Db/Proc/AppGetVersionInfoForClient.h"
#include "Db/Proc/App_SolrIndexServerAssociation.h"
#include "Db/Proc/MMEnableRansomwareOnMA.h"
#include "Db/Proc/MMGetCloudControllerListForCloudMA.h"
#include "Db/Proc/MMGetNFSCacheInfo.h"
#include "Db/Proc/AppGetMMPerformanceHistory.h"
#include "Db/Proc/MMGetDistributedStorageForCopy.h"
#include "Db/Proc/MMGetGSPStoragePools.h"
#include "Db/Proc/MMGetLibListForStoragePool.h"
#include "Db/Proc/MMGetOneDeviceInfoForStoragePool.h"
#include "Db/Proc/MMGetLibraryStoragePoolType.h"
#include "Db/Proc/MMGetMAListForStoragePool.h"
#include "Db/Proc/MMGetMediaAgentsForScaleoutConfiguration.h"
#include "Db/Proc/MMGetPlansForStoragePool.h"
#include "Db/Proc/MMGetStoragePoolSpaceInfo.h"
#include "Db/Proc/MMS2GetActiveDeviceIDForSDSStoragePool.h"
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
#include "Db/Proc/MMGetDiskLibListForHybridCloud.h"
#include "Db/Proc/MMGetDriveListWC.h"
#include "Db/Proc/MMGetLibSpaceInfoXML.h"
#include "Db/Proc/MMSummPageGetDrive.h"
#include "Db/Proc/MMSummPageGetMA.h"
#include "Db/Proc/MMSummPageGetSlots.h"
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
#include "Db/Proc/YDM_GRCGetRemoteCentorList.h"
#include "Db/Proc/MMSetCGConfigOnMA.h"
#include "Db/Proc/RptGetUpdateBaseline.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "Db/Proc/MMS2getMountPathListForLibAndMA.h"
#include "Db/Proc/MMSetPrunerMAForCloudMountPath.h"
#include "Db/Proc/MMCheckDDBOnlineStatus.h"
#include "Db/Proc/MMGetDDBEnginesOnMountPath.h"
#include "Db/Proc/MMGetDDBHostsWithoutDDBSubClient.h"
#include "Db/Proc/MMRemoveDDBSubStore.h"
#include "Db/Proc/MMS2CleanupStoreAndSubStoreInfo.h"
#include "Db/Proc/MM_DDBMoveCheckISBackupOrAuxCopyRunning.h"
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
#include "Db/Proc/MMS2GetContainersList.h"
#include "Db/Proc/MMS2GetHaulMarkPoliciesforLibrary.h"
#include "Db/Proc/MMS2GetMediaListInContainer.h"
#include "Db/Proc/MMS2GetShelfLibList.h"
#include "Db/Proc/MMS2GetTMRuleToSchema.h"
#include "Db/Proc/MMS2GetTmMediaForPolicyRuleSP.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyList.h"
#include "Db/Proc/MMS2GettmActionDetails.h"
#include "Db/Proc/MMS2GettmActions.h"
#include "Db/Proc/MMS2GettmExportLocations.h"
#include "Db/Proc/MMS2GettmMovementHistory.h"
#include "Db/Proc/MMS2GettmMovementPolicyList.h"
#include "Db/Proc/MMS2GettmPolicyDetails.h"
#include "Db/Proc/MMS2GettmRuleAssociations.h"
#include "Db/Proc/MMGetDataPathMediaAgentList.h"
#include "Db/Proc/MMGetMAListForLibrary.h"
#include "Db/Proc/MMGetMAListForSharingMountPath.h"
#include "Db/Proc/MMS2GetAGCsAssociatedWithMA.h"
#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "Db/Proc/MMS2GetMediaAgentsForMagLib.h"
#include "Db/Proc/MMS2IdxCacheUnshareGetSPconflictListforMA.h"
#include "Db/Proc/GetMediaContents.h"
#include "Db/Proc/MMDoTape2TapeCopyValidation.h"
#include "Db/Proc/MMGetLibrariesWithSpareMediaForTTC.h"
#include "Db/Proc/MMS2GetErasableMediaAndSideList.h"
#include "Db/Proc/MMS2GetMediaBasicInfoSP.h"
#include "Db/Proc/MMS2GetMediaGroupListForLibByMGType.h"
#include "Db/Proc/MMS2GetSpareGroupsByLibraryOrDrivePool.h"
#include "Db/Proc/MMS2PreventMediaReuse.h"
#include "Db/TableFamilyDesc.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "procs/BaseScope.h"
#include "procs/TestFamilies.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::DbTest;

// Builds binding objects of many procedure and query families and compares what they hold with
// expected sizes, texts, typed values and properties. BaseScope picks the database base and has to
// be in place before an object is constructed, since both the constructor and setValues act
// differently on the two bases. One table of procedure calls feeds an old-base test, which reads
// the formatted text, and a new-base test, which reads the bound values through boundInts. The
// transaction tests work through a process-wide join hook, with this counter as the state shared
// between the hook and the tests, so the hook has to be cleared again afterwards.
int g_joins = 0;
// The hook passes the joining object, which is ignored here: the tests compare only how many joins
// took place, not who joined.
void countJoin(DBtable*) { ++g_joins; }

// Counts joins for as long as it lives. The hook is a single global slot, so two counters must not
// overlap: the one destroyed first would clear the hook while the other still relies on it, and
// both share g_joins.
class JoinCounter {
 public:
  JoinCounter() {
    // Reset before the hook goes in, so that the count starts at 0 whatever an earlier test left
    // in the global.
    g_joins = 0;
    mm::db::fault::setJoinHook(&countJoin);
  }
  // Clears the hook even when a failed ASSERT leaves the test early, so that joins in later tests
  // no longer reach countJoin.
  ~JoinCounter() { mm::db::fault::setJoinHook(nullptr); }
  // A copy would clear the global hook in its own destructor while the original was still
  // counting. Deleting the copy members also keeps the class from being moved.
  JoinCounter(const JoinCounter&) = delete;
  JoinCounter& operator=(const JoinCounter&) = delete;
};

// The 32-bit integers bound to OBJECT, in order (fails on another kind).
std::vector<int> boundInts(const DBtable& object) {
  // The checks in this loop are EXPECTs because googletest's ASSERT macros return without a value
  // and so do not compile in a function that returns a vector.
  std::vector<int> values;
  for (const KVDBDataTypeBase* value : object.boundInputs()) {
    // Type code 1 goes with KVDBInt, the class cast to below. The text and 64-bit tests further
    // down meet code 6 for KVDB_string and code 4 for KVDBInt64.
    EXPECT_EQ(value->getDataType(), 1);
    EXPECT_FALSE(value->isNull());
    // A bound input has to be marked as updated as well as non-null, and this holds for an input
    // of 0 too: the drive list case (5, 0) passes through here with both of its values.
    EXPECT_EQ(value->getUpdated(), Updated);
    values.push_back(static_cast<const KVDBInt*>(value)->value());
  }
  // The result keeps the binding order, so comparing it with an expected vector also catches
  // swapped inputs: {7, -3} does not equal {-3, 7}.
  return values;
}

// One procedure call with the results expected on both bases. The old-base test uses size and
// text, the new-base test uses ints, and both call bind for an object of their own.
struct ProcCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table must not capture anything. Binding is
  // delayed until a test calls it because the object has to be constructed and filled under that
  // test's BaseScope; an object made while the table is initialised would miss that choice.
  std::unique_ptr<DBtable> (*bind)();
  // For integer inputs the expected size is 15 per input less 1: one input gives 14, two give 29,
  // three give 44 and six give 89. It depends on the number of inputs and not on their digits, so
  // "5,0" and "3,2147482623" both expect 29.
  unsigned long size;    // the values-clause size on the old base
  // Inputs in the order of the setValues call, separated by commas without spaces, as in
  // "3,-1,12".
  const char* text;      // the argument text on the old base
  // Has to list the same numbers as text, in the same order. The two members are written out
  // separately, so a changed input must be changed in the lambda, in text and in ints.
  std::vector<int> ints;  // the typed values on the new base
};

// Each entry constructs the object without a transaction, calls setValues with the family's own
// number of inputs and returns it as a DBtable. The extreme values show that the fixed sizes leave
// room: INT_MIN takes 11 characters of the 14 asked for, and six such inputs with five commas
// would take 71 of 89. Zeros and negative values appear in many entries, because an input of 0
// must still be written and bound rather than dropped. To cover a new integer-only procedure, add
// an entry here and both tests below pick it up.
const ProcCase kProcCases[] = {
    {"drive list (7, -3)",
     [] { auto p = std::make_unique<MMS2GetDriveListV2>(nullptr); p->setValues(7, -3); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "7,-3", {7, -3}},
    {"drive list (5, 0)",
     [] { auto p = std::make_unique<MMS2GetDriveListV2>(nullptr); p->setValues(5, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "5,0", {5, 0}},
    {"drive controllers (-4)",
     [] { auto p = std::make_unique<MMS2GetDriveControlProperties>(nullptr); p->setValues(-4); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-4", {-4}},
    {"drive pools of a drive (12)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolsForDrive>(nullptr); p->setValues(12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "12", {12}},
    {"throughput (9, 1)",
     [] { auto p = std::make_unique<MMS2GetDriveThroughPut>(nullptr); p->setValues(9, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "9,1", {9, 1}},
    {"no result column (5, 0)",
     [] { auto p = std::make_unique<TestXmlOnly>(nullptr); p->setValues(5, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "5,0", {5, 0}},    {"stand-alone drives (2)",
     [] { auto p = std::make_unique<MMS2GetStdAlnDrivesListForEZTapeRotate>(nullptr); p->setValues(2); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "2", {2}},
    {"drive pool list (0, 7, 0)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolList>(nullptr); p->setValues(0, 7, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "0,7,0", {0, 7, 0}},
    {"drive pool list (3, -1, 12)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolList>(nullptr); p->setValues(3, -1, 12); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "3,-1,12", {3, -1, 12}},
    {"drive pool info (-9)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolInfo>(nullptr); p->setValues(-9); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-9", {-9}},
    {"drive pool media types (41)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolMediaTypes>(nullptr); p->setValues(41); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "41", {41}},
    {"drive pool recording formats (INT_MIN)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolRecFormats>(nullptr); p->setValues(INT_MIN); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-2147483648", {INT_MIN}},
    {"media agents of a library (5)",
     [] { auto p = std::make_unique<MMS2GetDrivePoolMAsForLibrary>(nullptr); p->setValues(5); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "5", {5}},
    {"master pools of a library (0, 5)",
     [] { auto p = std::make_unique<MMS2getMasterPoolListForLib>(nullptr); p->setValues(0, 5); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "0,5", {0, 5}},
    {"media thresholds (0)",
     [] { auto p = std::make_unique<MMS2GetMediaThresholds>(nullptr); p->setValues(0); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "0", {0}},
    {"drive thresholds (-1)",
     [] { auto p = std::make_unique<MMS2GetDriveThresholds>(nullptr); p->setValues(-1); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-1", {-1}},
    {"library thresholds (INT_MAX)",
     [] { auto p = std::make_unique<MMS2GetLibraryThresholds>(nullptr); p->setValues(INT_MAX); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "2147483647", {INT_MAX}},
    {"barcode patterns (0)",
     [] { auto p = std::make_unique<MMS2GetBarCodePatternsList>(nullptr); p->setValues(0); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "0", {0}},
    {"update baseline (16)",
     [] { auto p = std::make_unique<RptGetUpdateBaseline>(nullptr); p->setValues(16); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "16", {16}},
    {"virtual/physical association (8, 1)",
     [] { auto p = std::make_unique<AppGetVMorPMAssociation>(nullptr); p->setValues(8, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "8,1", {8, 1}},
    {"version of a client (8)",
     [] { auto p = std::make_unique<AppGetVersionInfoForClient>(nullptr); p->setValues(8); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "8", {8}},
    {"file system agent type (8, 0, 0, 0)",
     [] { auto p = std::make_unique<AppGetFSAppTypeByClientId>(nullptr); p->setValues(8, 0, 0, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     59, "8,0,0,0", {8, 0, 0, 0}},
    {"index servers of a media agent (8)",
     [] { auto p = std::make_unique<App_SolrIndexServerAssociation>(nullptr); p->setValues(8); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "8", {8}},
    {"power management allowed (8, 11, 40)",
     [] { auto p = std::make_unique<MMIsPowerManagementAllowed>(nullptr); p->setValues(8, 11, 40); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "8,11,40", {8, 11, 40}},
    {"non power managed proxy (40)",
     [] { auto p = std::make_unique<MMIsSelectedVCHasNonPowerManagedProxy>(nullptr); p->setValues(40); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "40", {40}},
    {"cloud controllers (8, 11, -3)",
     [] { auto p = std::make_unique<MMGetCloudControllerListForCloudMA>(nullptr); p->setValues(8, 11, -3); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "8,11,-3", {8, 11, -3}},
    {"client group configuration (8)",
     [] { auto p = std::make_unique<MMSetCGConfigOnMA>(nullptr); p->setValues(8); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "8", {8}},
    {"ransomware protection (8, 1, 1)",
     [] { auto p = std::make_unique<MMEnableRansomwareOnMA>(nullptr); p->setValues(8, 1, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "8,1,1", {8, 1, 1}},
    {"NFS cache (8)",
     [] { auto p = std::make_unique<MMGetNFSCacheInfo>(nullptr); p->setValues(8); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "8", {8}},
    {"mount paths of a library (3)",
     [] { auto p = std::make_unique<MMS2getMountPathListForLib>(nullptr); p->setValues(3); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "3", {3}},
    {"mount paths of a library and media agent (3, 9)",
     [] { auto p = std::make_unique<MMS2getMountPathListForLibAndMA>(nullptr); p->setValues(3, 9); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "3,9", {3, 9}},
    {"mount paths for the XML views (INT_MAX)",
     [] { auto p = std::make_unique<MMGetMountPathListWC>(nullptr); p->setValues(INT_MAX); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "2147483647", {INT_MAX}},
    {"mount path details (0, 12)",
     [] { auto p = std::make_unique<MMGetMountPathDetails>(nullptr); p->setValues(0, 12); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "0,12", {0, 12}},
    {"device paths of a mount path (12)",
     [] { auto p = std::make_unique<MMS2GetDevicePathsForMountPath>(nullptr); p->setValues(12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "12", {12}},
    {"device of a mount path (12, 7)",
     [] { auto p = std::make_unique<MMS2GetDeviceInfo>(nullptr); p->setValues(12, 7); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "12,7", {12, 7}},
    {"device controllers of a mount path (12, 4)",
     [] { auto p = std::make_unique<MMS2GetDeviceControllerInfo>(nullptr); p->setValues(12, 4); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "12,4", {12, 4}},
    {"Centera clusters of a mount path (-12)",
     [] { auto p = std::make_unique<MMS2GetCenteraClusterInfo>(nullptr); p->setValues(-12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-12", {-12}},
    {"cloud storage of a mount path (0, 0, 0, 12, 0)",
     [] { auto p = std::make_unique<MMGetFerroluxStorage>(nullptr); p->setValues(0, 0, 0, 12, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     74, "0,0,0,12,0", {0, 0, 0, 12, 0}},
    {"credential of a mount path (12, 5, 52)",
     [] { auto p = std::make_unique<MMMountpathCredentialAssociation>(nullptr); p->setValues(12, 5, 52); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "12,5,52", {12, 5, 52}},
    {"pruner media agents of a cloud mount path (12)",
     [] { auto p = std::make_unique<MMSetPrunerMAForCloudMountPath>(nullptr); p->setValues(12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "12", {12}},
    {"libraries of user 3 (3, 0x7ffffbff)",
     [] { auto p = std::make_unique<MMS2getLibList>(nullptr); p->setValues(3, 0x7ffffbff); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "3,2147482623", {3, 0x7ffffbff}},
    {"libraries of a media agent (20)",
     [] { auto p = std::make_unique<MMS2GetLibListByDPAndMA>(nullptr); p->setValues(20); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "20", {20}},
    {"disk library (7)",
     [] { auto p = std::make_unique<MMGetMagLibInfo>(nullptr); p->setValues(7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "7", {7}},
    {"disk library maintenance (-7)",
     [] { auto p = std::make_unique<MMGetMagLibMaintenance>(nullptr); p->setValues(-7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-7", {-7}},
    {"library space (7, 0)",
     [] { auto p = std::make_unique<MMGetLibSpaceInfoXML>(nullptr); p->setValues(7, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "7,0", {7, 0}},
    {"library controllers (12)",
     [] { auto p = std::make_unique<MMS2GetLibraryControlProperties>(nullptr); p->setValues(12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "12", {12}},
    {"top and bottom slots (12)",
     [] { auto p = std::make_unique<MMS2GetTopAndBottomSlots>(nullptr); p->setValues(12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "12", {12}},
    {"CAP slots (12)",
     [] { auto p = std::make_unique<MMS2GetCapListForLib>(nullptr); p->setValues(12); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "12", {12}},
    {"resource view (4)",
     [] { auto p = std::make_unique<MMS2GetResourceView>(nullptr); p->setValues(4); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "4", {4}},
    {"export slot view (4)",
     [] { auto p = std::make_unique<MMS2GetExportSlotView>(nullptr); p->setValues(4); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "4", {4}},
    {"complete slot view (4, -1)",
     [] { auto p = std::make_unique<MMS2GetCompleteSlotView>(nullptr); p->setValues(4, -1); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "4,-1", {4, -1}},
    {"drive list of a library (INT_MAX)",
     [] { auto p = std::make_unique<MMGetDriveListWC>(nullptr); p->setValues(INT_MAX); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "2147483647", {INT_MAX}},
    {"hybrid cloud libraries (7)",
     [] { auto p = std::make_unique<MMGetDiskLibListForHybridCloud>(nullptr); p->setValues(7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "7", {7}},
    {"drive pools of domain 2",
     [] { auto p = std::make_unique<MMS2GetDrivePools>(nullptr); p->setValues(2); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "2", {2}},
    {"store and substores (5, 0, 2)",
     [] { auto p = std::make_unique<MMGetSIDBStoreAndSubStoreInfo>(nullptr); p->setValues(5, 0, 2); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "5,0,2", {5, 0, 2}},
    {"stores of a copy (12, 0, 0)",
     [] { auto p = std::make_unique<MMGetSIDBStoreByCopy>(nullptr); p->setValues(12, 0, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "12,0,0", {12, 0, 0}},
    {"totals of a copy (12, 1)",
     [] { auto p = std::make_unique<MMGetSIDBStoreByCopySum>(nullptr); p->setValues(12, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "12,1", {12, 1}},
    {"substores of a store (-7)",
     [] { auto p = std::make_unique<MMS2GetSIDBSubStoreInfo>(nullptr); p->setValues(-7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-7", {-7}},
    {"access paths of a store (8)",
     [] { auto p = std::make_unique<MMGetAccessPathBySIDBStore>(nullptr); p->setValues(8); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "8", {8}},
    {"media agents for a store (2, 8, 41)",
     [] { auto p = std::make_unique<MMGetMediaAgentListForSIDB>(nullptr); p->setValues(2, 8, 41); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "2,8,41", {2, 8, 41}},
    {"engines (41, 30, 0, 12, 0, 16920)",
     [] { auto p = std::make_unique<MMGetDDBEngines>(nullptr); p->setValues(41, 30, 0, 12, 0, 16920); return std::unique_ptr<DBtable>(std::move(p)); },
     89, "41,30,0,12,0,16920", {41, 30, 0, 12, 0, 16920}},
    {"engines on a media agent (10, 2)",
     [] { auto p = std::make_unique<MMGetDDBEnginesONMA>(nullptr); p->setValues(10, 2); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "10,2", {10, 2}},
    {"store online status (8, 12, 2)",
     [] { auto p = std::make_unique<MMCheckDDBOnlineStatus>(nullptr); p->setValues(8, 12, 2); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "8,12,2", {8, 12, 2}},
    {"clean-up of a copy's store (12, 131)",
     [] { auto p = std::make_unique<MMS2CleanupStoreAndSubStoreInfo>(nullptr); p->setValues(12, 131); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "12,131", {12, 131}},
    {"hosts without DDB subclient (2, 0)",
     [] { auto p = std::make_unique<MMGetDDBHostsWithoutDDBSubClient>(nullptr); p->setValues(2, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "2,0", {2, 0}},
    {"remove partition (5, 12, 0)",
     [] { auto p = std::make_unique<MMRemoveDDBSubStore>(nullptr); p->setValues(5, 12, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "5,12,0", {5, 12, 0}},
    {"copy uses global dedupe (7, -1)",
     [] { auto p = std::make_unique<ArchCopyUseGlobalDedupe>(nullptr); p->setValues(7, -1); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "7,-1", {7, -1}},
    {"global dependent encryption (7, 3)",
     [] { auto p = std::make_unique<ArchUpdateGlobalDependentEncryption>(nullptr); p->setValues(7, 3); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "7,3", {7, 3}},
    {"engines on a mount path (44)",
     [] { auto p = std::make_unique<MMGetDDBEnginesOnMountPath>(nullptr); p->setValues(44); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "44", {44}},
    {"backups or auxiliary copies running (8, 1, 1)",
     [] { auto p = std::make_unique<MM_DDBMoveCheckISBackupOrAuxCopyRunning>(nullptr); p->setValues(8, 1, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "8,1,1", {8, 1, 1}},
    {"movement actions (0)",
     [] { auto p = std::make_unique<MMS2GettmActions>(nullptr); p->setValues(0); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "0", {0}},
    {"action details (12, 0)",
     [] { auto p = std::make_unique<MMS2GettmActionDetails>(nullptr); p->setValues(12, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "12,0", {12, 0}},
    {"movement history (0, 1700000000, 60)",
     [] { auto p = std::make_unique<MMS2GettmMovementHistory>(nullptr); p->setValues(0, 1700000000, 60); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "0,1700000000,60", {0, 1700000000, 60}},
    {"movement policy list (0)",
     [] { auto p = std::make_unique<MMS2GettmMovementPolicyList>(nullptr); p->setValues(0); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "0", {0}},
    {"policy details (7)",
     [] { auto p = std::make_unique<MMS2GettmPolicyDetails>(nullptr); p->setValues(7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "7", {7}},
    {"rule criteria (3)",
     [] { auto p = std::make_unique<MMS2GetTMRuleToSchema>(nullptr); p->setValues(3); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "3", {3}},
    {"export locations (5)",
     [] { auto p = std::make_unique<MMS2GettmExportLocations>(nullptr); p->setValues(5); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "5", {5}},
    {"shelf libraries (5, 0)",
     [] { auto p = std::make_unique<MMS2GetShelfLibList>(nullptr); p->setValues(5, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "5,0", {5, 0}},
    {"policy copies (4, 9)",
     [] { auto p = std::make_unique<MMS2GetTmPolicyToCopyList>(nullptr); p->setValues(4, 9); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "4,9", {4, 9}},
    {"policies of a library (1, 7)",
     [] { auto p = std::make_unique<MMS2GetHaulMarkPoliciesforLibrary>(nullptr); p->setValues(1, 7); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "1,7", {1, 7}},
    {"rule associations (9)",
     [] { auto p = std::make_unique<MMS2GettmRuleAssociations>(nullptr); p->setValues(9); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "9", {9}},
    {"media of a policy rule (0, 5, 3, 1)",
     [] { auto p = std::make_unique<MMS2GetTmMediaForPolicyRuleSP>(nullptr); p->setValues(0, 5, 3, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     59, "0,5,3,1", {0, 5, 3, 1}},
    {"containers (1)",
     [] { auto p = std::make_unique<MMS2GetContainersList>(nullptr); p->setValues(1); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "1", {1}},
    {"media in a container (4, 0)",
     [] { auto p = std::make_unique<MMS2GetMediaListInContainer>(nullptr); p->setValues(4, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "4,0", {4, 0}},
    {"space of a storage pool (9, 1)",
     [] { auto p = std::make_unique<MMGetStoragePoolSpaceInfo>(nullptr); p->setValues(9, 1); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "9,1", {9, 1}},
    {"active device of a storage pool (-9)",
     [] { auto p = std::make_unique<MMS2GetActiveDeviceIDForSDSStoragePool>(nullptr); p->setValues(-9); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-9", {-9}},
    {"storage pool type of a library (0, 3)",
     [] { auto p = std::make_unique<MMGetLibraryStoragePoolType>(nullptr); p->setValues(0, 3); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "0,3", {0, 3}},
    {"media agents of user 41 (41, 0, 0)",
     [] { auto p = std::make_unique<MMS2GetMediaAgentList>(nullptr); p->setValues(41, 0, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "41,0,0", {41, 0, 0}},
    {"media agents of user 3 (3, -1, 9)",
     [] { auto p = std::make_unique<MMS2GetMediaAgentList>(nullptr); p->setValues(3, -1, 9); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "3,-1,9", {3, -1, 9}},
    {"media agents of a disk library (6)",
     [] { auto p = std::make_unique<MMS2GetMediaAgentsForMagLib>(nullptr); p->setValues(6); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "6", {6}},
    {"media agents of library 6 for user 41",
     [] { auto p = std::make_unique<MMGetMAListForLibrary>(nullptr); p->setValues(41, 6); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "41,6", {41, 6}},
    {"media agents to share mount path 15 for user 41",
     [] { auto p = std::make_unique<MMGetMAListForSharingMountPath>(nullptr); p->setValues(41, 15); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "41,15", {41, 15}},
    {"data path media agents of subclient 301",
     [] { auto p = std::make_unique<MMGetDataPathMediaAgentList>(nullptr); p->setValues(301); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "301", {301}},
    {"unshare conflicts of media agent 7",
     [] { auto p = std::make_unique<MMS2IdxCacheUnshareGetSPconflictListforMA>(nullptr); p->setValues(7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "7", {7}},
    {"copies on media agent -7",
     [] { auto p = std::make_unique<MMS2GetAGCsAssociatedWithMA>(nullptr); p->setValues(-7); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-7", {-7}},
    {"plans of a storage pool (9)",
     [] { auto p = std::make_unique<MMGetPlansForStoragePool>(nullptr); p->setValues(9); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "9", {9}},
    {"distributed storage of a copy (110)",
     [] { auto p = std::make_unique<MMGetDistributedStorageForCopy>(nullptr); p->setValues(110); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "110", {110}},
    {"media agents of a storage pool (0)",
     [] { auto p = std::make_unique<MMGetMAListForStoragePool>(nullptr); p->setValues(0); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "0", {0}},
    {"global storage pools of user 7 (7, 0)",
     [] { auto p = std::make_unique<MMGetGSPStoragePools>(nullptr); p->setValues(7, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "7,0", {7, 0}},
    {"libraries of a storage pool (7, 10, 0)",
     [] { auto p = std::make_unique<MMGetLibListForStoragePool>(nullptr); p->setValues(7, 10, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "7,10,0", {7, 10, 0}},
    {"device paths of a storage pool (7, -10, 0)",
     [] { auto p = std::make_unique<MMGetOneDeviceInfoForStoragePool>(nullptr); p->setValues(7, -10, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "7,-10,0", {7, -10, 0}},
    {"summary of the media agents (5, 0)",
     [] { auto p = std::make_unique<MMSummPageGetMA>(nullptr); p->setValues(5, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "5,0", {5, 0}},
    {"summary of a drive (5, 0, 12)",
     [] { auto p = std::make_unique<MMSummPageGetDrive>(nullptr); p->setValues(5, 0, 12); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "5,0,12", {5, 0, 12}},
    {"summary of the slots of a library (5, 1033, 12, 2)",
     [] { auto p = std::make_unique<MMSummPageGetSlots>(nullptr); p->setValues(5, 1033, 12, 2); return std::unique_ptr<DBtable>(std::move(p)); },
     59, "5,1033,12,2", {5, 1033, 12, 2}},
    {"media agents for a scale-out configuration (2, 7)",
     [] { auto p = std::make_unique<MMGetMediaAgentsForScaleoutConfiguration>(nullptr); p->setValues(2, 7); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "2,7", {2, 7}},
    {"performance history of a host (5, 0, 0, 90)",
     [] { auto p = std::make_unique<AppGetMMPerformanceHistory>(nullptr); p->setValues(5, 0, 0, 90); return std::unique_ptr<DBtable>(std::move(p)); },
     59, "5,0,0,90", {5, 0, 0, 90}},
    {"tape-to-tape validation (1, 2, 3, 4, 5, 0)",
     [] { auto p = std::make_unique<MMDoTape2TapeCopyValidation>(nullptr); p->setValues(1, 2, 3, 4, 5, 0); return std::unique_ptr<DBtable>(std::move(p)); },
     89, "1,2,3,4,5,0", {1, 2, 3, 4, 5, 0}},
    {"libraries with spare media (1001, 42)",
     [] { auto p = std::make_unique<MMGetLibrariesWithSpareMediaForTTC>(nullptr); p->setValues(1001, 42); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "1001,42", {1001, 42}},
    {"media group list (7, 32)",
     [] { auto p = std::make_unique<MMS2GetMediaGroupListForLibByMGType>(nullptr); p->setValues(7, 32); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "7,32", {7, 32}},
    {"spare group selectors (1, 0, 5)",
     [] { auto p = std::make_unique<MMS2GetSpareGroupsByLibraryOrDrivePool>(nullptr); p->setValues(1, 0, 5); return std::unique_ptr<DBtable>(std::move(p)); },
     44, "1,0,5", {1, 0, 5}},
    {"media properties (-3)",
     [] { auto p = std::make_unique<MMS2GetMediaBasicInfoSP>(nullptr); p->setValues(-3); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "-3", {-3}},
    {"erasable media (9)",
     [] { auto p = std::make_unique<MMS2GetErasableMediaAndSideList>(nullptr); p->setValues(9); return std::unique_ptr<DBtable>(std::move(p)); },
     14, "9", {9}},
    {"prevent reuse (1002, 35)",
     [] { auto p = std::make_unique<MMS2PreventMediaReuse>(nullptr); p->setValues(1002, 35); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "1002,35", {1002, 35}},
    {"media contents (12, 3)",
     [] { auto p = std::make_unique<GetMediaContents>(nullptr); p->setValues(12, 3); return std::unique_ptr<DBtable>(std::move(p)); },
     29, "12,3", {12, 3}},
};

// Runs the table on the old base, where setValues turns the inputs into one argument text and
// binds nothing.
TEST(ProcedureInputs, OldBaseChecksTheSizeAndFormatsTheArgumentText) {
  // Has to stand before the loop, since bind constructs the object and fills it in one go, and
  // both steps look at the base in force.
  BaseScope base(0);
  for (const ProcCase& c : kProcCases) {
    std::unique_ptr<DBtable> p = c.bind();
    // The size is compared with a literal and not with the length of the text: for the inputs (7,
    // -3) the text has 4 characters while 29 are asked for.
    EXPECT_EQ(p->sizeHint(), c.size) << c.what;
    // The formatted text compares as a std::string, so this checks the characters and not the
    // pointer held in the table.
    EXPECT_EQ(p->formattedText(), c.text) << c.what;
    EXPECT_EQ(p->boundInputCount(), 0u) << c.what;
    // With no typed input bound there is nothing for the object to own, so the ownership flag has
    // to stay off on this base.
    EXPECT_FALSE(p->m_ownsInputs) << c.what;
  }
}

// The counterpart of the test above: the same calls on the new base give typed values instead of
// an argument text.
TEST(ProcedureInputs, NewBaseBindsTypedValuesInOrderAndHandsThemOver) {
  BaseScope base(1);
  for (const ProcCase& c : kProcCases) {
    // A fresh object for each case, destroyed at the end of the iteration, so nothing bound by one
    // case can show up in the next.
    std::unique_ptr<DBtable> p = c.bind();
    // Compares count, order and values at once, while boundInts itself checks the type code, the
    // null flag and the update mark of each value.
    EXPECT_EQ(boundInts(*p), c.ints) << c.what;
    // The flag tells that the bound values belong to the binding object. Code that changes how
    // setValues creates them has to keep the two in step, or the values would be leaked or freed
    // twice.
    EXPECT_TRUE(p->m_ownsInputs) << c.what;
    EXPECT_EQ(p->formattedText(), "") << c.what;
  }
}

// A family without inputs has neither input member; one with inputs has both
// (a query only setValues).
template <typename X>
concept HasSetValues = requires(X& x) { &X::setValues; };
// Naming the member's address asks only whether the member exists, without a call, so one concept
// serves families with different numbers and types of inputs.
template <typename X>
concept HasSetKVDBValues = requires(X& x) { &X::setKVDBValues; };
// These checks run at compile time: a family that gains or loses an input member stops the test
// program from building instead of failing a test. TestNoInputs lists no IN line, so neither
// member may be there.
static_assert(!HasSetValues<TestNoInputs> && !HasSetKVDBValues<TestNoInputs>);
// A procedure with inputs offers both ways to set them.
static_assert(HasSetValues<MMS2GetDriveListV2> && HasSetKVDBValues<MMS2GetDriveListV2>);
// MMS2GetDriveInfo is a query. Its inputs go into the batch text on both bases, so it has no
// member for typed values.
static_assert(HasSetValues<MMS2GetDriveInfo> && !HasSetKVDBValues<MMS2GetDriveInfo>);
// The library's own procedures without inputs follow the same rule as the test family. If one of
// them is given an input, its line here has to change.
static_assert(!HasSetValues<SMGetConflictingArrayInfo> && !HasSetKVDBValues<SMGetConflictingArrayInfo>);
static_assert(!HasSetValues<YDM_GRCGetRemoteCentorList> && !HasSetKVDBValues<YDM_GRCGetRemoteCentorList>);

// Calling setValues again on the same object has to replace the earlier inputs. If the second call
// merely appended, the object would hold {1, 2, 3, 4} and pass four arguments to a procedure that
// takes two.
TEST(ProcedureInputs, ASecondCallLeavesOnlyItsOwnInputsBound) {
  // Typed values are bound on the new base only; on the old one boundInts would return an empty
  // vector.
  BaseScope base(1);
  MMS2GetDriveListV2 p(nullptr);
  p.setValues(1, 2);
  p.setValues(3, 4);
  EXPECT_EQ(boundInts(p), (std::vector<int>{3, 4}));
}

// The same for every procedure of the library and device families: what a
// second setValues binds is all that stays bound.
template <typename X, typename... Ints>
std::vector<int> boundAfterTwoCalls(std::tuple<Ints...> first, std::tuple<Ints...> second) {
  // The caller has to hold a BaseScope for the new base while this runs. The object lives only
  // inside this function, which is why the values are copied out as plain integers before it
  // returns.
  X p(nullptr);
  // std::apply spreads the tuple into separate arguments, so one helper serves families with
  // different input counts: std::tuple{1, 2} becomes setValues(1, 2). Both tuples share the pack
  // Ints and so must have the same length and types.
  std::apply([&p](auto... v) { p.setValues(v...); }, first);
  std::apply([&p](auto... v) { p.setValues(v...); }, second);
  // With first = (1, 2) and second = (8, 0) the result has to be {8, 0}; appending would give {1,
  // 2, 8, 0}, and overwriting only the first value would give {8, 2}.
  return boundInts(p);
}

// Repeats the check above for one-input and two-input procedures, since each family has a
// setValues of its own. A further family needs one line with as many values in each tuple as it
// has inputs.
TEST(ProcedureInputs, ASecondCallOfTheLibraryFamiliesLeavesOnlyItsOwnInputsBound) {
  BaseScope base(1);
  // The expected values differ from those of the first call in every position, 8 against 1 and 0
  // against 2, so a value left over from the first call cannot pass unnoticed.
  const std::vector<int> one{8};
  // The second value is 0 on purpose of the comparison: it has to be bound like any other number
  // and must not let the earlier 2 stay in place.
  const std::vector<int> two{8, 0};
  EXPECT_EQ(boundAfterTwoCalls<MMS2getLibList>(std::tuple{1, 2}, std::tuple{8, 0}), two);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetLibListByDPAndMA>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMGetMagLibInfo>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMGetMagLibMaintenance>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMGetLibSpaceInfoXML>(std::tuple{1, 2}, std::tuple{8, 0}), two);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetLibraryControlProperties>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetTopAndBottomSlots>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetCapListForLib>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetResourceView>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetExportSlotView>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetCompleteSlotView>(std::tuple{1, 2}, std::tuple{8, 0}), two);
  EXPECT_EQ(boundAfterTwoCalls<MMGetDriveListWC>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMGetDiskLibListForHybridCloud>(std::tuple{1}, std::tuple{8}), one);
  EXPECT_EQ(boundAfterTwoCalls<MMS2GetDrivePools>(std::tuple{1}, std::tuple{8}), one);
}

// Covers the input kinds that the integer table leaves out: plain text, national text and 64-bit
// integers, first as argument text on the old base and then as typed values on the new one.
TEST(ProcedureInputs, TextsAreMeasuredQuotedAsTheirKindSaysAndBoundAsCopies) {
  {
    // The inner braces end this scope before the one for the new base begins, so the two base
    // choices never overlap, and the objects made here are gone by then.
    BaseScope base(0);
    TestPlainText empty(nullptr);
    empty.setValues("");
    EXPECT_EQ(empty.sizeHint(), 4u);
    EXPECT_EQ(empty.formattedText(), "''");
    TestIntThenNational national(nullptr);
    national.setValues(3, "abc");
    // The 20 can be split into 15 for the integer with its separator, as in the table above, and 5
    // for the national text around its 3 characters. Unlike integers, a text makes the size grow
    // with its length.
    EXPECT_EQ(national.sizeHint(), 23u);  // 20 + 3
    // A national text gets an N before its opening quote, and the integer before it stays
    // unquoted.
    EXPECT_EQ(national.formattedText(), "3,N'abc'");
    TestTextThenInt plain(nullptr);
    plain.setValues("ab", 8);
    // The fixed part is one less than in the national case, which fits the missing N: 15 for the
    // integer, 4 around the text and 2 for "ab" make 21.
    EXPECT_EQ(plain.sizeHint(), 21u);  // 19 + 2
    // The integer comes second here, so this also shows that the arguments follow the declared
    // order and are not grouped by kind.
    EXPECT_EQ(plain.formattedText(), "'ab',8");
    TestWide wide(nullptr);
    // 2 to the power of 40 does not fit in 32 bits; cut down to an int it would become 0, so the
    // expected digits prove that the full width is kept.
    wide.setValues(1LL << 40);
    // A 64-bit input has its own fixed size, 26 against 14 for an int. The longest value,
    // -9223372036854775808, takes 20 characters and fits.
    EXPECT_EQ(wide.sizeHint(), 26u);
    EXPECT_EQ(wide.formattedText(), "1099511627776");
  }
  // From here on the same families are bound on the new base, where texts and 64-bit integers
  // become typed values.
  BaseScope base(1);
  std::string text = "copied";
  TestIntThenNational national(nullptr);
  // Passes a pointer into the local string, whose content is replaced right after the call while
  // the object is still in use.
  national.setValues(3, text.c_str());
  // If the object had kept only the pointer, the check below would no longer find "copied".
  // Callers may therefore change or free their buffer once setValues has returned.
  text = "changed";
  // An ASSERT, because the next line indexes the second input: a wrong count has to end the test
  // before the access.
  ASSERT_EQ(national.boundInputCount(), 2u);
  // Index 1 is the text; index 0 holds the integer 3, in the order in which the family lists its
  // inputs.
  const KVDBDataTypeBase* bound = national.boundInputs()[1];
  // The type is settled before the cast below, which checks nothing at run time. A national text
  // is bound as a KVDB_string, without the N and the quotes of the old base.
  ASSERT_EQ(bound->getDataType(), 6);
  EXPECT_EQ(static_cast<const KVDB_string*>(bound)->value(), "copied");
  TestPlainText empty(nullptr);
  empty.setValues("");
  ASSERT_EQ(empty.boundInputCount(), 1u);
  EXPECT_FALSE(empty.boundInputs()[0]->isNull());
  TestWide wide(nullptr);
  wide.setValues(-5);
  ASSERT_EQ(wide.boundInputCount(), 1u);
  // Code 4 stands with KVDBInt64, so even a small number such as -5 keeps the declared 64-bit type
  // instead of being bound as an int.
  ASSERT_EQ(wide.boundInputs()[0]->getDataType(), 4);
  EXPECT_EQ(static_cast<const KVDBInt64*>(wide.boundInputs()[0])->value(), -5);
}

// Queries put their inputs into the batch text whichever base is in force, so one body runs on
// both and expects the same results.
TEST(QueryInputs, FormatTheBatchOnBothBasesWithTwiceTheCountedSize) {
  for (int newBase : {0, 1}) {
    BaseScope base(newBase);
    // Constructed inside the loop, after the scope, so each pass has an object that belongs to its
    // own base.
    MMS2GetDriveRecFormats formats(nullptr);
    formats.setValues(31);
    // inputText is the batch before formatting, so this length still counts the placeholder
    // characters themselves.
    const size_t length = std::strlen(MMS2GetDriveRecFormats::family().inputText);
    // One int placeholder adds 12 to the length of the batch, and the sum is doubled. For a batch
    // of 100 characters that would be 2 * (100 + 12) = 224.
    EXPECT_EQ(formats.sizeHint(), 2 * (length + 12));
    // Searches for the finished condition, which shows that 31 took the placeholder's position in
    // the batch and was not just added somewhere.
    EXPECT_NE(formats.formattedText().find("and md.driveid = 31"), std::string::npos);
    // Holds on the new base as well: a query never takes the path on which procedures bind typed
    // values.
    EXPECT_EQ(formats.boundInputCount(), 0u);
    EXPECT_FALSE(formats.m_ownsInputs);

    TestMixedQuery mixed(nullptr);
    // The second input is a long long, matching the %lld in the batch. The kinds are mixed so that
    // an input read with the wrong width would also spoil the numbers after it.
    mixed.setValues(1, 2LL, 3, -4);
    // The 58 is the sum over the four inputs: 12 for each of the three ints and 22 for the 64-bit
    // one, so 36 + 22.
    EXPECT_EQ(mixed.sizeHint(), 2 * (std::strlen(TestMixedQuery::family().inputText) + 58));
    // Four different numbers, one of them negative, make a swapped or repeated input visible in
    // the text.
    EXPECT_NE(mixed.formattedText().find("select 1 as a, 2 as b, 3 as c, -4 as d"), std::string::npos);

    // The batch of this family has no placeholder although it declares an input. Two different
    // values have to give the same text, namely the batch unchanged.
    for (int ignored : {0, 77}) {
      TestNoConversion none(nullptr);
      none.setValues(ignored);
      EXPECT_EQ(none.formattedText(), TestNoConversion::family().inputText);
    }
  }
}

// Takes no BaseScope, since query formatting does not depend on the base, as the previous test
// shows.
TEST(QueryInputs, DriveInfoFillsItsTwoPlaceholdersInOrder) {
  MMS2GetDriveInfo info(nullptr);
  info.setValues(6, 41);
  const std::string& text = info.formattedText();
  // Two int placeholders at 12 each give the 24, and the sum is doubled as for one input.
  EXPECT_EQ(info.sizeHint(), 2 * (std::strlen(MMS2GetDriveInfo::family().inputText) + 24));
  // The space after the number is part of the search text, so that 6 does not also match a longer
  // number such as 60. Swapped inputs would write 41 here and the search would fail.
  const size_t pool = text.find("set @i_drivePoolId = 6 ");
  const size_t drive = text.find("set @i_driveId = 41 ");
  // Both positions are checked before they are compared: npos is the largest size_t, so a missing
  // second text would otherwise still count as coming later.
  ASSERT_NE(pool, std::string::npos);
  ASSERT_NE(drive, std::string::npos);
  EXPECT_LT(pool, drive);
}

// Compares procedures with queries, and families with result columns with one that has none, right
// after construction and before any setValues.
TEST(CallBinding, ConstructorSetsThePropertiesOfItsKind) {
  // The new base is needed for this test: on the old one there would be neither a row descriptor
  // nor indicators to look at.
  BaseScope base(1);
  MMS2GetDriveListV2 list(nullptr);
  // Kind 2 marks a procedure; the query below has kind 3.
  EXPECT_EQ(list.m_objectKind, 2);
  EXPECT_STREQ(list.getTableName(), "MMS2GetDriveListV2");
  // The description is put together from a word for the kind and the class name: "Procedure" here,
  // "Cursor" for queries.
  EXPECT_STREQ(list.m_description, "Procedure MMS2GetDriveListV2");
  EXPECT_STREQ(list.m_revision, "00010010020000020000");
  // These families have no serial column, so both its name and the pointer to its field stay null.
  // Code that handles tables and bindings alike has to allow for that.
  EXPECT_EQ(list.m_serialColumnName, nullptr);
  EXPECT_EQ(list.m_serialField, nullptr);
  // Indicators are handed to the connection object because the procedure has result columns;
  // TestXmlOnly below, without columns, gets none.
  EXPECT_NE(list.connObject()->indicators(), nullptr);

  MMS2GetDriveRecFormats formats(nullptr);
  EXPECT_EQ(formats.m_objectKind, 3);
  EXPECT_STREQ(formats.m_description, "Cursor MMS2GetDriveRecFormats");
  // The column list is made from the COL entries in their declared order, joined by a comma and a
  // space.
  EXPECT_STREQ(formats.m_columnList, "recFormatId, recFormatName");
  EXPECT_STREQ(formats.m_revision, "");
  EXPECT_EQ(formats.m_serialColumnName, nullptr);

  TestNoConversion lower(nullptr);
  // The table name is the string given to QUERY, which starts with a small letter here, whereas
  // the description on the next line uses the class name with its capital. The two names are
  // separate and must not be derived from each other.
  EXPECT_STREQ(lower.getTableName(), "testNoConversion");
  EXPECT_STREQ(lower.m_description, "Cursor TestNoConversion");

  TestTextThenInt dotted(nullptr);
  // The revision is the second string given to PROC, taken over as it stands; its form is not
  // checked, so a dotted one passes like the twenty-digit one above.
  EXPECT_STREQ(dotted.m_revision, "v1.8.12.2.68.1");

  TestXmlOnly xml(nullptr);
  EXPECT_STREQ(xml.m_columnList, "");
  EXPECT_EQ(xml.connObject()->indicators(), nullptr);  // no column: no indicators handed over
  // A descriptor is still built when there is no column, only without content. The ASSERT protects
  // the lines below, which dereference it.
  ASSERT_NE(xml.m_rowDescriptor, nullptr);
  EXPECT_EQ(xml.m_rowDescriptor->getStructDef(), "");
  EXPECT_TRUE(xml.m_rowDescriptor->getData().empty());
  // -1 means that there is no serial column; 0 could not serve for that, being a possible column
  // index.
  EXPECT_EQ(xml.m_rowDescriptor->getSerialColNum(), -1);
}

// The opposite of the test above for one procedure and one query, both of which have result
// columns: what is missing here is missing because of the base and not for want of columns.
TEST(CallBinding, OldBaseBuildsNoDescriptorAndHandsNoIndicators) {
  BaseScope base(0);
  MMS2GetDriveThroughPut throughput(nullptr);
  // Code that may run on the old base has to test this pointer before using the descriptor.
  EXPECT_EQ(throughput.m_rowDescriptor, nullptr);
  EXPECT_EQ(throughput.connObject()->indicators(), nullptr);
  MMS2GetDriveInfo info(nullptr);
  EXPECT_EQ(info.m_rowDescriptor, nullptr);
}

// Column list, type and name are static members of the descriptor class and shared by all its
// objects, while the data entries belong to each object.
TEST(CallBinding, DescriptorsRegisterTheirClassOnce) {
  BaseScope base(1);
  MMS2GetDrivePoolsForDrive first(nullptr);
  // The second object is what makes the test meaningful: if each construction registered the
  // columns again, the shared list would hold 10 entries instead of 5.
  MMS2GetDrivePoolsForDrive second(nullptr);
  // Also independent of test order, since the table test may have constructed the same family
  // earlier in the same process.
  EXPECT_EQ(MMS2GetDrivePoolsForDrive_t2::m_staticColumnVec.size(), 5u);
  EXPECT_EQ(MMS2GetDrivePoolsForDrive_t2::m_type, 2);
  EXPECT_EQ(MMS2GetDrivePoolsForDrive_t2::m_name, "MMS2GetDrivePoolsForDrive");
  // Different pointers show that each descriptor has its own column data, so filling a row of one
  // object cannot overwrite that of the other.
  EXPECT_NE(first.m_rowDescriptor->getData()[0], second.m_rowDescriptor->getData()[0]);
  // The foreign key map is reached through the concrete descriptor class, hence the cast from the
  // type that m_rowDescriptor holds. The cast is valid because first was built as this very
  // family.
  EXPECT_TRUE(static_cast<MMS2GetDrivePoolsForDrive_t2*>(first.m_rowDescriptor.get())->getForeignKeyMap().empty());
  MMS2GetDriveInfo info(nullptr);
  // The header type follows the same numbering as m_objectKind: 3 for a query, as against the 2 of
  // the procedure above.
  EXPECT_EQ(info.m_rowDescriptor->getHeaderType(), 3);
  EXPECT_EQ(MMS2GetDriveInfo_t2::m_name, "MMS2GetDriveInfo");
}

// Runs in two halves: with a transaction each constructor joins it once, and without one the
// constructor neither joins nor logs anything.
TEST_F(DbTest, ProceduresAndQueriesJoinAGivenTransactionOnly) {
  // Declared before the objects that join, so the hook is in place for their constructors and is
  // removed only after they are gone.
  JoinCounter joins;
  DBtran tran;
  {
    // The inner block ends the lives of both bindings before the transaction they were given is
    // destroyed.
    MMS2GetDriveListV2 list(&tran);
    MMS2GetDriveInfo info(&tran);
    // One join from the procedure and one from the query. A total of 2 also rules out that a
    // constructor joins twice.
    EXPECT_EQ(g_joins, 2);
  }
  {
    // Starts capturing before the constructors run, since it is their output that has to be
    // absent.
    mm::log::Capture log;
    MMS2GetDriveListV2 list(nullptr);
    MMS2GetDriveInfo info(nullptr);
    // The count is not reset between the halves, so an unchanged 2 means that a null transaction
    // caused no join.
    EXPECT_EQ(g_joins, 2);
    EXPECT_TRUE(log.lines().empty());
  }
}

// A hook that makes a join fail by throwing from inside it, at the point where countJoin would
// only count.
void refuseJoin(DBtable*) { throw std::runtime_error("join refused"); }

// A failing join must not escape from the constructor: the exception is caught there and logged,
// and the object is left without a transaction.
TEST_F(DbTest, AFailedJoinIsLoggedUnderTheFamilysHeaderAndConstructionGoesOn) {
  // Installed directly rather than through JoinCounter, so this test has to clear the hook itself
  // below.
  mm::db::fault::setJoinHook(&refuseJoin);
  DBtran tran;
  mm::log::Capture log;
  {
    // If the constructor let the exception through, the test would end here as failed and none of
    // the checks below would run.
    MMS2GetDriveRecFormats formats(&tran);
    // The object must not keep a pointer to a transaction that it did not join. Callers can tell
    // the failed join from this null.
    EXPECT_EQ(formats.tran(), nullptr);
  }
  // Without this, constructors given a transaction in later tests would have their joins refused
  // as well.
  mm::db::fault::setJoinHook(nullptr);
  // The search text stops after "0x", because the digits that follow differ from run to run.
  EXPECT_TRUE(log.contains("MMS2GetDriveRecFormats Constructor [0x"));
  // The logged path is that of the family's own header, not of the shared macro header that
  // supplies the constructor, so a log reader can tell which family failed.
  EXPECT_TRUE(log.contains("include/Db/Cursor/MMS2GetDriveRecFormats.h"));
}

// A new row struct holds 0 in every number and the empty text in every text.
TEST(CallBinding, NewRowStructsAreEmpty) {
  // Declared without braces, so the zeros checked below have to come from the struct itself and
  // not from value initialisation at the point of use.
  MMS2GetDriveThroughPut_t throughput;
  // 4 + 4 + 8 + 8 bytes make 24 without padding. An added column or a changed width would alter
  // the sum.
  EXPECT_EQ(sizeof throughput, 24u);  // i, i, b, b: four numbers and no text
  EXPECT_EQ(throughput.o_DataWritten, 0);
  EXPECT_EQ(throughput.o_DataRead, 0);
  EXPECT_EQ(throughput.o_WrittenDuration, 0);
  EXPECT_EQ(throughput.o_ReadDuration, 0);
  // Mixes numbers and texts; the fields checked are spread over the struct, so that one left
  // without an initial value is more likely to show.
  MMS2GetDriveListV2_t list;
  EXPECT_EQ(list.o_driveId, 0);
  EXPECT_STREQ(list.o_aliasName, "");
  EXPECT_EQ(list.o_jobId, 0);
  EXPECT_STREQ(list.o_LSCTName, "");
  MMS2GetDriveInfo_t info;
  // This text is held by pointer and starts out null, unlike o_hostName below, which can be read
  // as a string at once. Code that reads o_description before a row has been fetched has to test
  // it for null.
  EXPECT_EQ(info.o_description, nullptr);
  EXPECT_STREQ(info.o_hostName, "");
}

}  // namespace
