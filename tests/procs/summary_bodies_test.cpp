// The native bodies of the seventeen summary procedures, run through the XML
// procedure wrapper: a tape library with two drives, three slots and four
// media, a disk library with two mount paths, a shelf library, a drive pool,
// a media group, two movement policies, a container and two media agents.
// User 5 may see every media agent, library and movement policy; user 6
// only media agent 201, the tape library and policy 9.
#include <gtest/gtest.h>

#include <string>

#include "Db/Proc/MMSummPageGetAssignedMedia.h"
#include "Db/Proc/MMSummPageGetContainer.h"
#include "Db/Proc/MMSummPageGetDrive.h"
#include "Db/Proc/MMSummPageGetDrivePool.h"
#include "Db/Proc/MMSummPageGetExportedMedia.h"
#include "Db/Proc/MMSummPageGetExportsInProgress.h"
#include "Db/Proc/MMSummPageGetHMActions.h"
#include "Db/Proc/MMSummPageGetHMPolicies.h"
#include "Db/Proc/MMSummPageGetLibraries.h"
#include "Db/Proc/MMSummPageGetMA.h"
#include "Db/Proc/MMSummPageGetMADetails.h"
#include "Db/Proc/MMSummPageGetMagLibrary.h"
#include "Db/Proc/MMSummPageGetMediaByGroup.h"
#include "Db/Proc/MMSummPageGetMediaInLibrary.h"
#include "Db/Proc/MMSummPageGetShelfLibraries.h"
#include "Db/Proc/MMSummPageGetSlots.h"
#include "Db/Proc/MMSummPageGetTapeLibrary.h"
#include "Db/SprocWrapper.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace {

// Runs the summary procedures against one small set of rows and compares the XML they return with
// totals worked out by hand. The fixture inserts the rows and access rights before each test;
// summaryText runs a procedure and returns its text, and fieldsOf turns the parsed message into
// one comparable line. The tests cover the full content for a user who sees everything, the
// filtering for users who see less, ids without a row, and the escaping and field positions of the
// tape summary. The expected numbers all derive from the inserted rows, so changing a row means
// recounting them.
constexpr int kTape = 1;   // drives 100 (online, medium 300) and 101 (broken); slots 21 to 23
constexpr int kDisk = 3;   // mount paths 51 and 52
constexpr int kShelf = 4;  // medium 304
// Holds the characters that XML markup gives a meaning, so a name that was not escaped on output
// or not restored on parsing would break the comparisons that use it.
constexpr const char* kTapeName = "Tape <1> & \"x\"";

// Gives each test the same rows. Within one test the procedures share them, so a summary that
// changed a row would disturb the cases after it.
class SummaryBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // The expected name of this media agent is its displayName; 201 has none and is expected under
    // its plain name, ma201.
    db.insert("APP_Client", {{"id", 200}, {"name", "ma200"}, {"displayName", "Media Agent 200"}});
    db.insert("APP_Client", {{"id", 201}, {"name", "ma201"}});
    // A client without an MMHost row: it is left out of the media agent count of 2, and asking for
    // its details gives no text.
    db.insert("APP_Client", {{"id", 202}, {"name", "client without media agent"}});
    db.insert("MMHost", {{"ClientId", 200}, {"MMHostEnabled", 1}});
    // Disabled, so user 5 gets numMediaAgents=2 but numEnabled=1, and user 6, who sees only this
    // one, gets 1 and 0.
    db.insert("MMHost", {{"ClientId", 201}, {"MMHostEnabled", 0}});
    // The alias differs from LibraryName on purpose: the summaries are expected to show the alias
    // when there is one.
    db.insert("MMLibrary", {{"LibraryId", kTape}, {"LibraryName", "tape"}, {"AliasName", kTapeName},
                            {"LibraryTypeId", 1}, {"LibraryVendor", "HP"}, {"LibraryModel", "MSL"},
                            {"SerialNumber", "SN1"}, {"LibraryEnabled", 1}});
    // No alias, so "disk" itself is expected as the name. LibraryEnabled is not set either, which
    // makes the library totals 3 with 2 enabled. Id and type are both 3 here but are separate
    // values; the shelf library has id 4 and type 8.
    db.insert("MMLibrary", {{"LibraryId", kDisk}, {"LibraryName", "disk"}, {"LibraryTypeId", 3}});
    db.insert("MMLibrary", {{"LibraryId", kShelf}, {"LibraryName", "shelf"}, {"AliasName", "Shelf"},
                            {"LibraryTypeId", 8}, {"LibraryEnabled", 1}});
    // Drives carry no library id of their own; they reach the tape library through this pool.
    db.insert("MMMasterPool", {{"MasterPoolId", 10}, {"LibraryId", kTape}});
    db.insert("MMDrive", {{"DriveId", 100}, {"DriveName", "drive0"}, {"AliasName", "Drive \"A\" & <0>"},
                          {"MasterPoolId", 10}, {"DriveEnabled", 1}, {"MediaId", 300}, {"NumMountsLifeTime", 7},
                          {"WriteThrougputMBsec", 50}});
    // Enabled but broken: it counts among the 2 drives and not among those online, so
    // numDrivesOnline is 1. Its 25 MB/s still enters the throughput.
    db.insert("MMDrive", {{"DriveId", 101}, {"DriveName", "drive1"}, {"MasterPoolId", 10}, {"DriveEnabled", 1},
                          {"DriveBroken", 1}, {"WriteThrougputMBsec", 25}});
    // Without a master pool there is no way to a library, so the drive summary is expected with
    // libraryId=0 and an empty library name, and the tape library's drive count stays at 2.
    db.insert("MMDrive", {{"DriveId", 102}, {"DriveName", "loose drive"}});
    db.insert("MMDrivePool", {{"DrivePoolId", 40}, {"DrivePoolName", "pool"}, {"MasterPoolId", 10}, {"ClientId", 200}});
    // The three controller rows join two drives and two media agents to pool 40. The expected
    // numDrives=2 and numMediaAgents=2 hold only if drives and agents are counted once, however
    // many rows repeat them.
    db.insert("MMDriveController", {{"DriveControllerId", 1}, {"DriveId", 100}, {"DrivePoolId", 40}, {"ClientId", 200}});
    db.insert("MMDriveController", {{"DriveControllerId", 2}, {"DriveId", 101}, {"DrivePoolId", 40}, {"ClientId", 200}});
    // Agent 201 has this controller on a tape drive, yet its details expect numLibraries=0, while
    // agent 200, which also owns the drive pool, expects 1. A controller row alone therefore does
    // not make a library count.
    db.insert("MMDriveController", {{"DriveControllerId", 3}, {"DriveId", 100}, {"DrivePoolId", 40}, {"ClientId", 201}});
    db.insert("MMBay", {{"BayId", 20}, {"LibraryId", kTape}});
    // Slots 21 and 23 are occupied and 22 is empty: 3 slots, 2 occupied, 1 empty.
    db.insert("MMSlot", {{"SlotId", 21}, {"BayId", 20}, {"SlotType", 1}, {"IsOccupied", 1}, {"MediaId", 301}});
    db.insert("MMSlot", {{"SlotId", 22}, {"BayId", 20}, {"SlotType", 1}});
    // The only slot of type 2. Asking for type 1 leaves slots 21 and 22, hence numSlots=2 and
    // numOccupied=1, while a type of 0 counts all three.
    db.insert("MMSlot", {{"SlotId", 23}, {"BayId", 20}, {"SlotType", 2}, {"IsOccupied", 1}, {"MediaId", 302}});
    db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", "scratch"}, {"LibraryId", kTape}});
    db.insert("MMContainer", {{"ContainerId", 6}, {"ContainerName", "box"}, {"Capacity", 10}});
    // This medium sits in drive 100, not in a slot. It counts among the library's 4 media but not
    // among the 2 in slots, and its bar code is what the drive summary shows.
    db.insert("MMMedia", {{"MediaId", 300}, {"BarCode", "A00300"}, {"LibraryId", kTape}, {"SpareGroupId", 7}});
    db.insert("MMMedia", {{"MediaId", 301}, {"BarCode", "A00301"}, {"LibraryId", kTape}, {"SpareGroupId", 7}});
    // In slot 23, in container 6 and named by an export request at once, so it enters several
    // totals. It has no spare group, which leaves group 7 with media 300 and 301.
    db.insert("MMMedia", {{"MediaId", 302}, {"BarCode", "A00302"}, {"LibraryId", kTape}, {"ContainerId", 6}});
    // The only medium with an export location, hence numExportedMedia=1. Medium 302 has just a
    // request and must not count there.
    db.insert("MMMedia", {{"MediaId", 303}, {"BarCode", "A00303"}, {"LibraryId", kTape}, {"ExportLocationId", 5}});
    db.insert("MMMedia", {{"MediaId", 304}, {"BarCode", "S00304"}, {"LibraryId", kShelf}});
    // Medium 300 holds data of copy 11.
    db.insert("MMVolume", {{"VolumeId", 90}, {"MediaId", 300}});
    // The mapping below repeats both the chunk id 1 and the domion id 2; together with volume 90
    // they link medium 300 to copy 11 and make it the one assigned medium.
    db.insert("archChunk", {{"id", 1}, {"domionId", 2}, {"volumeId", 90}});
    db.insert("archChunkMapping", {{"archChunkId", 1}, {"chunkDomionId", 2}, {"archCopyId", 11}});
    // Both requests count as exports in progress, so numExports is 2.
    db.insert("MMExportRequest", {{"MMRequestId", 1}, {"LibraryId", kTape}, {"MediaId", 303}});
    db.insert("MMExportRequest", {{"MMRequestId", 2}, {"LibraryId", kTape}, {"MediaId", 302}});
    // Mount paths hold no sizes and take them from their media side. The disk library adds up
    // both: 1000 + 24 = 1024 MB in total and 400 + 8 = 408 MB free.
    db.insert("MMMediaSide", {{"MediaSideId", 61}, {"TotalSpaceMB", 1000}, {"FreeBytesMB", 400}});
    db.insert("MMMediaSide", {{"MediaSideId", 62}, {"TotalSpaceMB", 24}, {"FreeBytesMB", 8}});
    db.insert("MMMountPath", {{"MountPathId", 51}, {"MediaSideId", 61}, {"LibraryId", kDisk}});
    db.insert("MMMountPath", {{"MountPathId", 52}, {"MediaSideId", 62}, {"LibraryId", kDisk}});
    db.insert("HMPolicy", {{"PolicyId", 8}, {"PolicyName", "vault"}});
    db.insert("HMPolicy", {{"PolicyId", 9}, {"PolicyName", "idle"}});
    // Both actions belong to policy 8, so numWithActions is 1 where numActions is 2: policies are
    // counted there, not actions. Policy 9 stays without any.
    db.insert("HMAction", {{"ActionId", 1}, {"PolicyId", 8}});
    db.insert("HMAction", {{"ActionId", 2}, {"PolicyId", 8}});
    using namespace mm::security;
    db.insert("SecUsers", {{"UserId", 5}, {"UserName", "all"}});
    db.insert("SecUsers", {{"UserId", 6}, {"UserName", "some"}});
    // Entity id 0 grants the whole kind rather than one entity, which is how user 5 sees every row
    // without a grant for each.
    for (int code : {kEntityMediaAgent, kEntityLibrary, kEntityMovementPolicy}) grant(5, code, 0);
    grant(6, kEntityMediaAgent, 201);
    grant(6, kEntityLibrary, kTape);
    grant(6, kEntityMovementPolicy, 9);
  }
  // Adds one manage right for a user in the local domion. CODE selects the kind of entity and ID
  // the single entity, or 0 for all of that kind.
  void grant(int user, int code, int id) {
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", user},
                                  {"RightId", mm::security::kRightManage},
                                  {"EntityCode", code},
                                  {"EntityId", id},
                                  {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  }
};

// The procedure's text without declaration ("request" when it gave none).
template <typename F, typename F_t, typename... Ints>
std::string summaryText(Ints... inputs) {
  // The row struct is a separate template argument, so a caller must pass the F_t that belongs to
  // F.
  SprocWrapper<F, F_t> sp("Test::summary", nullptr);
  // The inputs are bound by position: the user first, then a 0, then the id or slot type where the
  // procedure takes one.
  sp.getCursor()->setValues(inputs...);
  // A marker that no summary produces; finding it afterwards shows that the procedure returned no
  // text.
  std::string xml = "request";
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns a string.
  EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, false, false), 0) << sp.getErrorString();
  return xml;
}

// Every declared field of MESSAGE, "name=value" joined by "|".
std::string fieldsOf(const VLMessageBase& message) {
  // Fields follow the order in which the message class declares them, and zero or empty ones are
  // written too, as in "vendor=|model=". Adding or reordering a field therefore changes the
  // expected texts.
  std::string text;
  for (const mm::msg::MsgField& f : message.messageClass()->fields) {
    if (!text.empty()) text += "|";
    text += f.xmlName + "=" +
            (f.type == mm::msg::FieldType::Text ? message.getText(f.number) : std::to_string(message.getInt(f.number)));
  }
  return text;
}

// One procedure run with its expected result: the label used in failure output, the call, the
// message class that must parse the text, and the fields in the form fieldsOf writes.
struct SummaryCase {
  const char* what;
  // A plain function pointer, so the lambdas assigned to it cannot capture; they use only literals
  // and the constants at the top.
  std::string (*run)();
  int classValue;
  std::string fields;
};

TEST_F(SummaryBodies, EachSummaryIsOneDocumentOfItsClass) {
  // Besides the ordinary calls, some cases ask for a row of the wrong kind, such as the disk
  // library as a tape library. The row exists, so a document with its id and name and zero counts
  // is expected, unlike for an id that names nothing.
  const SummaryCase cases[] = {
      {"media agents", [] { return summaryText<MMSummPageGetMA, MMSummPageGetMA_t>(5, 0); },
       EVGui::SummPageGetMA::kClassValue, "numMediaAgents=2|numEnabled=1"},
      {"media agent 200", [] { return summaryText<MMSummPageGetMADetails, MMSummPageGetMADetails_t>(5, 0, 200); },
       EVGui::SummPageGetMADetails::kClassValue, "mediaAgentId=200|mediaAgentName=Media Agent 200|numLibraries=1"},
      {"media agent 201", [] { return summaryText<MMSummPageGetMADetails, MMSummPageGetMADetails_t>(5, 0, 201); },
       EVGui::SummPageGetMADetails::kClassValue, "mediaAgentId=201|mediaAgentName=ma201|numLibraries=0"},
      {"libraries", [] { return summaryText<MMSummPageGetLibraries, MMSummPageGetLibraries_t>(5, 0); },
       EVGui::SummPageGetLibraries::kClassValue, "numLibraries=3|numEnabled=2"},
      {"tape library", [] { return summaryText<MMSummPageGetTapeLibrary, MMSummPageGetTapeLibrary_t>(5, 0, kTape); },
       EVGui::SummPageGetTapeLibraries::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName +
           "|vendor=HP|model=MSL|serialNumber=SN1|isOnline=1|numDrives=2|numDrivesOnline=1|numSlots=3|numMedia=4|"
           "numOccupiedSlots=2|numEmptySlots=1|throughput=263.67 GB/Hr"},
      {"disk library as a tape library",
       [] { return summaryText<MMSummPageGetTapeLibrary, MMSummPageGetTapeLibrary_t>(5, 0, kDisk); },
       EVGui::SummPageGetTapeLibraries::kClassValue,
       "libraryId=3|libraryName=disk|vendor=|model=|serialNumber=|isOnline=0|numDrives=0|numDrivesOnline=0|"
       "numSlots=0|numMedia=0|numOccupiedSlots=0|numEmptySlots=0|throughput=0.00 GB/Hr"},
      {"media in a library",
       [] { return summaryText<MMSummPageGetMediaInLibrary, MMSummPageGetMediaInLibrary_t>(5, 0, kTape); },
       EVGui::SummPageGetMediaInLibrary::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName + "|numMedia=4|numMediaInSlots=2"},
      {"disk library", [] { return summaryText<MMSummPageGetMagLibrary, MMSummPageGetMagLibrary_t>(5, 0, kDisk); },
       EVGui::SummPageGetMagLibraries::kClassValue,
       "libraryId=3|libraryName=disk|numMountPaths=2|totalSpaceMB=1024|freeSpaceMB=408"},
      {"shelf library as a disk library",
       [] { return summaryText<MMSummPageGetMagLibrary, MMSummPageGetMagLibrary_t>(5, 0, kShelf); },
       EVGui::SummPageGetMagLibraries::kClassValue,
       "libraryId=4|libraryName=Shelf|numMountPaths=0|totalSpaceMB=0|freeSpaceMB=0"},
      {"drive pool", [] { return summaryText<MMSummPageGetDrivePool, MMSummPageGetDrivePool_t>(5, 0, 40); },
       EVGui::SummPageGetDrivePool::kClassValue, "drivePoolId=40|drivePoolName=pool|numDrives=2|numMediaAgents=2"},
      {"drive", [] { return summaryText<MMSummPageGetDrive, MMSummPageGetDrive_t>(5, 0, 100); },
       EVGui::SummPageGetDrive::kClassValue,
       std::string("driveId=100|driveName=Drive \"A\" & <0>|libraryId=1|libraryName=") + kTapeName +
           "|isOnline=1|mediaBarcode=A00300|numMounts=7"},
      {"drive without library", [] { return summaryText<MMSummPageGetDrive, MMSummPageGetDrive_t>(5, 0, 102); },
       EVGui::SummPageGetDrive::kClassValue,
       "driveId=102|driveName=loose drive|libraryId=0|libraryName=|isOnline=0|mediaBarcode=|numMounts=0"},
      {"media group", [] { return summaryText<MMSummPageGetMediaByGroup, MMSummPageGetMediaByGroup_t>(5, 0, 7); },
       EVGui::SummPageGetMediaByGroup::kClassValue, "spareGroupId=7|spareGroupName=scratch|numMedia=2"},
      {"actions of a policy", [] { return summaryText<MMSummPageGetHMActions, MMSummPageGetHMActions_t>(5, 0, 8); },
       EVGui::SummPageGetHMActions::kClassValue, "policyId=8|policyName=vault|numActions=2"},
      {"policies", [] { return summaryText<MMSummPageGetHMPolicies, MMSummPageGetHMPolicies_t>(5, 0); },
       EVGui::SummPageGetHMPolicies::kClassValue, "numPolicies=2|numWithActions=1"},
      {"container", [] { return summaryText<MMSummPageGetContainer, MMSummPageGetContainer_t>(5, 0, 6); },
       EVGui::SummPageGetContainer::kClassValue, "containerId=6|containerName=box|numMedia=1|capacity=10"},
      {"shelf libraries", [] { return summaryText<MMSummPageGetShelfLibraries, MMSummPageGetShelfLibraries_t>(5, 0); },
       EVGui::SummPageGetShelfLibraries::kClassValue, "numShelfLibraries=1|numMedia=1"},
      {"exports", [] {
         return summaryText<MMSummPageGetExportsInProgress, MMSummPageGetExportsInProgress_t>(5, 0, kTape);
       },
       EVGui::SummPageGetExportsInProgress::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName + "|numExports=2"},
      {"every slot", [] { return summaryText<MMSummPageGetSlots, MMSummPageGetSlots_t>(5, 0, kTape, 0); },
       EVGui::SummPageGetSlots::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName + "|numSlots=3|numOccupied=2"},
      {"storage slots", [] { return summaryText<MMSummPageGetSlots, MMSummPageGetSlots_t>(5, 0, kTape, 1); },
       EVGui::SummPageGetSlots::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName + "|numSlots=2|numOccupied=1"},
      {"assigned media",
       [] { return summaryText<MMSummPageGetAssignedMedia, MMSummPageGetAssignedMedia_t>(5, 0, kTape); },
       EVGui::SummPageGetAssignedMedia::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName + "|numAssignedMedia=1"},
      {"exported media",
       [] { return summaryText<MMSummPageGetExportedMedia, MMSummPageGetExportedMedia_t>(5, 0, kTape); },
       EVGui::SummPageGetExportedMedia::kClassValue,
       std::string("libraryId=1|libraryName=") + kTapeName + "|numExportedMedia=1"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string xml = c.run();
    VLMessageBase message(EVGui::kNamespaceId, c.classValue);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. An XML declaration or the untouched "request" fails here.
    ASSERT_EQ(xml.rfind("<" + message.messageClass()->rootName, 0), 0u) << xml;  // no declaration
    // A failed parse would leave nothing meaningful to compare, so the test ends here and the
    // remaining cases do not run.
    ASSERT_EQ(message.unserialize(xml), 0) << xml;
    // The comparison uses parsed values, so names appear unescaped; a mismatch is recorded and the
    // loop goes on.
    EXPECT_EQ(fieldsOf(message), c.fields);
  }
}

// A summary of a whole kind counts only what the user may see.
TEST_F(SummaryBodies, WholeKindSummariesCountOnlyWhatTheUserMaySee) {
  // User 6 holds one grant of each kind, and none for the shelf library, so its shelf counts are
  // 0. User 7 has neither a user row nor a grant and must get documents full of zeros, not missing
  // text.
  const struct {
    int user;
    std::string mediaAgents, libraries, policies, shelves;
  } cases[] = {
      {6, "numMediaAgents=1|numEnabled=0", "numLibraries=1|numEnabled=1", "numPolicies=1|numWithActions=0",
       "numShelfLibraries=0|numMedia=0"},
      {7, "numMediaAgents=0|numEnabled=0", "numLibraries=0|numEnabled=0", "numPolicies=0|numWithActions=0",
       "numShelfLibraries=0|numMedia=0"},
  };
  // Parsing also proves that a document came back, since the "request" marker is not XML.
  auto fields = [](const std::string& xml, int classValue) {
    VLMessageBase message(EVGui::kNamespaceId, classValue);
    EXPECT_EQ(message.unserialize(xml), 0) << xml;
    return fieldsOf(message);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(fields(summaryText<MMSummPageGetMA, MMSummPageGetMA_t>(c.user, 0), EVGui::SummPageGetMA::kClassValue),
              c.mediaAgents);
    EXPECT_EQ(fields(summaryText<MMSummPageGetLibraries, MMSummPageGetLibraries_t>(c.user, 0),
                     EVGui::SummPageGetLibraries::kClassValue),
              c.libraries);
    EXPECT_EQ(fields(summaryText<MMSummPageGetHMPolicies, MMSummPageGetHMPolicies_t>(c.user, 0),
                     EVGui::SummPageGetHMPolicies::kClassValue),
              c.policies);
    EXPECT_EQ(fields(summaryText<MMSummPageGetShelfLibraries, MMSummPageGetShelfLibraries_t>(c.user, 0),
                     EVGui::SummPageGetShelfLibraries::kClassValue),
              c.shelves);
  }
}

// An id that names no row gives no text, so the caller's stays.
TEST_F(SummaryBodies, AnIdNamingNoRowGivesNoText) {
  // 202 is a client but not a media agent, 0 stands for no drive, and 99 is not used as an id in
  // the tables these calls look up. User 5 sees whole kinds, so the missing text comes from the id
  // and not from missing rights.
  std::string (*const runs[])() = {
      [] { return summaryText<MMSummPageGetMADetails, MMSummPageGetMADetails_t>(5, 0, 202); },  // not a media agent
      [] { return summaryText<MMSummPageGetTapeLibrary, MMSummPageGetTapeLibrary_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetMediaInLibrary, MMSummPageGetMediaInLibrary_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetMagLibrary, MMSummPageGetMagLibrary_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetDrivePool, MMSummPageGetDrivePool_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetDrive, MMSummPageGetDrive_t>(5, 0, 0); },
      [] { return summaryText<MMSummPageGetMediaByGroup, MMSummPageGetMediaByGroup_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetHMActions, MMSummPageGetHMActions_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetContainer, MMSummPageGetContainer_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetExportsInProgress, MMSummPageGetExportsInProgress_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetSlots, MMSummPageGetSlots_t>(5, 0, 99, 0); },
      [] { return summaryText<MMSummPageGetAssignedMedia, MMSummPageGetAssignedMedia_t>(5, 0, 99); },
      [] { return summaryText<MMSummPageGetExportedMedia, MMSummPageGetExportedMedia_t>(5, 0, 99); },
  };
  for (auto run : runs) EXPECT_EQ(run(), "request");
}

// Names with markup characters are escaped in the document; the tape
// summary keeps its counts and throughput where the storage pool details
// read them (positions 19, 22 and 24, and field 25 at position 55).
TEST_F(SummaryBodies, TapeSummaryIsEscapedAndKeepsItsCountsInPlace) {
  const std::string xml = summaryText<MMSummPageGetTapeLibrary, MMSummPageGetTapeLibrary_t>(5, 0, kTape);
  // Compares the raw text, before parsing could hide a missing escape. Only <, & and the quote are
  // replaced; > is expected to stay as it is.
  EXPECT_NE(xml.find("libraryName=\"Tape &lt;1> &amp; &quot;x&quot;\""), std::string::npos) << xml;
  // The typed message class is used here instead of the generic base, so the values are read by
  // position as a caller would.
  EVGui::SummPageGetTapeLibraries tape;
  ASSERT_EQ(tape.unserialize(xml), 0);
  EXPECT_EQ(tape.getint64(19), 2);
  // All four media of the library, including the one in the drive and the exported one.
  EXPECT_EQ(tape.getint64(22), 4);
  EXPECT_EQ(tape.getint64(24), 1);
  // Must hold before the next line dereferences the pointer.
  ASSERT_NE(tape.getstringByRef(55), nullptr);
  // 75 MB/s * 3600 s / 1024 = 263.671875, written with two decimals. The broken drive's 25 is part
  // of the sum.
  EXPECT_EQ(*tape.getstringByRef(55), "263.67 GB/Hr");  // (50 + 25) MB/s
  EXPECT_EQ(tape.typeCode(), 0x0d0007d3u);
}

}  // namespace
