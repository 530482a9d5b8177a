// The SQLite and native bodies of the disk library procedures and queries,
// run through their bindings and the XML procedure wrapper: one disk library
// with two mount paths (one on an external remote host), its volumes,
// chunks and archive file copies, a tape library and a second disk library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Db/Cursor/MMS2GetMagLibListForEzOperation.h"
#include "Db/Cursor/MMS2GetMountPathInfo.h"
#include "Db/Proc/MMGetDiskLibListForHybridCloud.h"
#include "Db/Proc/MMGetLibSpaceInfoXML.h"
#include "Db/Proc/MMGetMagLibInfo.h"
#include "Db/Proc/MMGetMagLibMaintenance.h"
#include "Db/SprocWrapper.h"
#include "platform/msg/MessageClasses.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;

constexpr int kDisk = 3;    // mount paths 51 (type 7, side 61) and 52 (side 62)
constexpr int kTape = 1;    // a mount path 53 of its own (side 63)
constexpr int kDisk2 = 5;   // no mount path
constexpr int kMA = 200;

// The rows hang together by ids: a library has mount paths, a mount path names a media side, the
// side belongs to a medium, volumes lie on the side, chunks on volumes, and mappings say how much
// of an archive file a chunk holds. The expected totals in the tests are sums along this chain, so
// a changed row here usually changes several of them.
class DiskLibraryBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("APP_Client", {{"id", kMA}, {"name", "ma2"}, {"displayName", "Media Agent 2"}});
    // The alias holds the characters <, >, & and ' so that the XML tests can tell whether it is
    // escaped in the text and read back whole.
    db.insert("MMLibrary", {{"LibraryId", kDisk}, {"LibraryName", "disk"}, {"AliasName", "Disk <1> & 'x'"},
                            {"LibraryTypeId", 3}, {"LibraryVendor", "disk vendor"}, {"LowWaterMarkMB", 64},
                            {"WarningWaterMark", 80}, {"MountTimeoutSec", 1200}, {"UnmountTimeoutSec", 180},
                            {"CacheMountPeriodInSec", 30}, {"ThresholdPercentage", 90}, {"OutOfSpaceAlertInDays", 4},
                            {"Descript", "disk library"}, {"LibrarySoftState", 1}, {"LibraryEnabled", 1}});
    db.insert("MMLibrary", {{"LibraryId", kTape}, {"LibraryName", "tape"}, {"AliasName", "Tape"}, {"LibraryTypeId", 1}});
    // This library has no pools, mount paths or description, which makes it the case where the
    // optional parts of an answer are empty.
    db.insert("MMLibrary", {{"LibraryId", kDisk2}, {"LibraryName", "disk2"}, {"AliasName", "Disk 2"},
                            {"LibraryTypeId", 3}});
    // The higher id goes in first, so a body that took the first row inserted would answer 25
    // instead of 24.
    db.insert("MMMasterPool", {{"MasterPoolId", 25}, {"MasterPoolName", "later master"}, {"LibraryId", kDisk}});
    db.insert("MMMasterPool", {{"MasterPoolId", 24}, {"MasterPoolName", "disk master"}, {"LibraryId", kDisk},
                               {"MaxSwitchForHost", 5}});
    // Again the higher id comes first, and pool 43 names no client, so picking the wrong drive
    // pool would also lose the host.
    db.insert("MMDrivePool", {{"DrivePoolId", 43}, {"DrivePoolName", "later pool"}, {"MasterPoolId", 24}});
    db.insert("MMDrivePool", {{"DrivePoolId", 42}, {"DrivePoolName", "disk pool"}, {"MasterPoolId", 24},
                              {"ClientId", kMA}});
    db.insert("MMMediaType", {{"MediaTypeId", 1}, {"MediaTypeName", "disk"}, {"MaxConcurrentWriters", 9}});
    // Total space is exactly 1048576 and free space one less, so one reads as -1 and the other as
    // stored within the same row.
    addMedium(500, kDisk, 61, 1048576, 1048575, "mount path medium");
    addMedium(501, kDisk, 62, 100, 40, nullptr);
    addMedium(502, kTape, 63, 10, 5, nullptr);
    // The numbers differ from column to column, so two columns exchanged in the query or in the
    // binding show up in the checks.
    db.insert("MMMountPath", {{"MountPathId", 51}, {"MountPathName", "/mnt/a"}, {"MediaSideId", 61},
                              {"LibraryId", kDisk}, {"MountPathTypeId", 7}, {"IsEnabled", 1}, {"IsOffline", 0},
                              {"OfflineReason", 3}, {"NumberOfWriters", 2}, {"MaxConcurrentWriters", 4},
                              {"MaxDataToWriteMB", 700}, {"MagneticSpaceRsrvInMB", 8},
                              {"MagneticChunkFileIncrSizeMB", 16}, {"Attribute", 0x40}});
    db.insert("MMMountPath", {{"MountPathId", 52}, {"MountPathName", "/mnt/b"}, {"MediaSideId", 62},
                              {"LibraryId", kDisk}, {"MaxConcurrentWriters", 6}});
    db.insert("MMMountPath", {{"MountPathId", 53}, {"MountPathName", "/mnt/t"}, {"MediaSideId", 63},
                              {"LibraryId", kTape}});

    // Volumes of side 61: two of 3,000,000 MB and one in silo state 3.
    addVolume(71, 61, 3000000, 0);
    addVolume(72, 61, 3000000, 0);
    // The volume in silo state 3 is left out of the data written in the mount path information
    // (6000000 MB) but is part of the size in the maintenance list (6000005 MB).
    addVolume(73, 61, 5, 3);
    addVolume(74, 62, 0, 0);
    // Chunks (id, domain 2) on those volumes and what they hold.
    for (auto [chunk, volume] : {std::pair{1, 71}, {2, 72}, {3, 73}}) {
      // Chunk n lies on volume 70 + n, so chunks 1 and 2 count for mount path 51 and chunk 3 is on
      // the silo volume.
      db.insert("archChunk", {{"id", chunk}, {"domionId", 2}, {"volumeId", volume}});
    }
    addMapping(1, 1, 100);   // valid copy
    addMapping(2, 2, 20);    // valid copy
    addMapping(3, 2, 7);     // invalid copy: not counted
    addMapping(4, 3, 1000);  // on the silo volume: not counted
    addMapping(5, 1, 3);     // no archFileCopy row: counted
    // File 5 is left out on purpose: a mapping without a copy row still counts, so the query must
    // not demand a matching row, only reject one that is marked invalid.
    for (auto [file, valid] : {std::pair{1, 1}, {2, 1}, {3, 0}, {4, 1}}) {
      db.insert("archFileCopy", {{"archFileId", file}, {"domionId", 2}, {"archCopyId", 1}, {"isValid", valid}});
    }
    // Freed bytes are summed per mount path: 10 + 15 = 25 for 51, while the 99 of 52 must stay out
    // of that sum.
    db.insert("MMDeletedAF", {{"MountPathId", 51}, {"CapacityFreedBytes", 10}});
    db.insert("MMDeletedAF", {{"MountPathId", 51}, {"CapacityFreedBytes", 15}});
    db.insert("MMDeletedAF", {{"MountPathId", 52}, {"CapacityFreedBytes", 99}});
  }

  void addMedium(int media, int library, int side, long long total, long long free, const char* description) {
    // A null description is stored as SQL NULL and not as an empty text, which lets the tests
    // expect a null pointer in the row read back.
    db.insert("MMMedia", {{"MediaId", media}, {"LibraryId", library}, {"MediaTypeId", 1},
                          {"Descript", description ? mm::db::SqlValue(description) : mm::db::SqlValue(nullptr)}});
    db.insert("MMMediaSide", {{"MediaSideId", side}, {"MediaId", media}, {"TotalSpaceMB", total},
                              {"FreeBytesMB", free}});
  }
  void addVolume(int id, int side, int physicalMB, int siloStatus) {
    db.insert("MMVolume", {{"VolumeId", id}, {"MediaSideId", side}, {"PhysicalBytesMB", physicalMB},
                           {"SiloStatus", siloStatus}});
  }
  void addMapping(int file, int chunk, long long size) {
    // dedupedSize is 1 in every mapping, so adding up that column instead of physicalsize would
    // give 3 where 123 is expected.
    db.insert("archChunkMapping", {{"archFileId", file}, {"domionId", 2}, {"archCopyId", 1}, {"archChunkId", chunk},
                                   {"chunkDomionId", 2}, {"physicalsize", size}, {"dedupedSize", 1}});
  }
  int mountPath(MMS2GetMountPathInfo& info, int id) {
    info.setIsolationType(4);
    info.setValues(id);
    // Returns 0 when a row was read and 100 when there is none; the row is then in
    // info.getDataPtr().
    return getOneRow(&info, false, -1, 0);
  }
};

TEST_F(DiskLibraryBodies, MountPathInfoTotalsValidCopiesAndTheVolumesIn64Bits) {
  for (int newBase : {1, 0}) {
    // The scope is made anew in each pass and before the binding, so the same expectations are
    // checked on both database bases.
    BaseScope base(newBase);
    MMS2GetMountPathInfo info(nullptr);
    ASSERT_EQ(mountPath(info, 51), 0) << info.getErrorStr(-1);
    const MMS2GetMountPathInfo_t& r = *info.getDataPtr();
    EXPECT_EQ(r.o_freeBytesMB, 1048575);  // one below the external host's figure
    EXPECT_EQ(r.o_totalSpaceMB, -1);
    EXPECT_EQ(r.o_isEnabled, 1);
    EXPECT_EQ(r.o_offlineReason, 3);
    EXPECT_EQ(r.o_numWriters, 2);
    EXPECT_EQ(r.o_mountPathMaxWriters, 4);
    EXPECT_EQ(r.o_mediaTypeMaxWriters, 9);
    EXPECT_EQ(r.o_MountPathType, 7);
    // 100 + 20 + 3 from files 1, 2 and 5; the invalid 7 and the 1000 on the silo volume are
    // missing from it.
    EXPECT_EQ(r.o_totalChunkSize, 123);
    // Two volumes of 3000000 MB turned into bytes give 6291456000000, far beyond 32 bits; the LL
    // keeps the test's own product from overflowing int.
    EXPECT_EQ(r.o_totalDataWritten, 6000000LL * 1048576);
    EXPECT_EQ(r.o_maxDataToWrite, 700);
    EXPECT_EQ(r.o_magReserveSpaceMB, 8);
    EXPECT_EQ(r.o_ChunkFileIncrSizeMB, 16);
    EXPECT_EQ(r.o_attribute, 0x40);
    EXPECT_EQ(r.o_mediaId, 500);
    ASSERT_NE(r.o_description, nullptr);
    EXPECT_STREQ(r.o_description, "mount path medium");
    EXPECT_EQ(r.o_appSizeFreedBytes, 25);

    // A separate binding for each mount path, so no value of an earlier row can pass for an
    // answer.
    MMS2GetMountPathInfo other(nullptr);
    ASSERT_EQ(mountPath(other, 52), 0);
    // Volume 74 holds no chunks: a sum over no rows has to read 0.
    EXPECT_EQ(other.getDataPtr()->o_totalChunkSize, 0);
    EXPECT_EQ(other.getDataPtr()->o_totalDataWritten, 0);
    EXPECT_EQ(other.getDataPtr()->o_description, nullptr);
    MMS2GetMountPathInfo unknown(nullptr);
    EXPECT_EQ(mountPath(unknown, 99), 100);
  }
}

// Free and total space read -1 only for mount path type 7 with exactly
// 1048576 MB.
TEST_F(DiskLibraryBodies, MountPathInfoReadsMinusOneOnlyForTheExternalRemoteHost) {
  struct Case {
    int type;
    long long free, total;
    long long readFree, readTotal;
  };
  // The first case meets both conditions, the second misses the number by one on either side, and
  // the third has the number but another mount path type.
  const Case cases[] = {
      {7, 1048576, 1048576, -1, -1},
      {7, 1048575, 1048577, 1048575, 1048577},
      {3, 1048576, 1048576, 1048576, 1048576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.free));
    db.exec("UPDATE MMMountPath SET MountPathTypeId = ?1 WHERE MountPathId = 51", {c.type});
    db.exec("UPDATE MMMediaSide SET FreeBytesMB = ?1, TotalSpaceMB = ?2 WHERE MediaSideId = 61", {c.free, c.total});
    MMS2GetMountPathInfo info(nullptr);
    ASSERT_EQ(mountPath(info, 51), 0);
    EXPECT_EQ(info.getDataPtr()->o_freeBytesMB, c.readFree);
    EXPECT_EQ(info.getDataPtr()->o_totalSpaceMB, c.readTotal);
  }
}

TEST_F(DiskLibraryBodies, MountPathInfoTakesTheDataWrittenFromTheCloudStorageRowWhenThereIsOne) {
  // With two rows for the mount path the one with the lower id counts: 777, not 888 and not their
  // sum 1665. The 6000000 MB of the volumes are ignored as well.
  db.insert("MMFerroluxStorage", {{"FerroluxStorageId", 2}, {"MountPathId", 51}, {"UsedSpaceInBytes", 777}});
  db.insert("MMFerroluxStorage", {{"FerroluxStorageId", 3}, {"MountPathId", 51}, {"UsedSpaceInBytes", 888}});
  db.insert("MMFerroluxStorage", {{"FerroluxStorageId", 4}, {"MountPathId", 52}, {"UsedSpaceInBytes", 0}});
  MMS2GetMountPathInfo info(nullptr);
  ASSERT_EQ(mountPath(info, 51), 0);
  EXPECT_EQ(info.getDataPtr()->o_totalDataWritten, 777);
  MMS2GetMountPathInfo zero(nullptr);
  ASSERT_EQ(mountPath(zero, 52), 0);
  EXPECT_EQ(zero.getDataPtr()->o_totalDataWritten, 0);  // a row of 0, not the volumes' size
}

TEST_F(DiskLibraryBodies, DiskLibraryListHasOneRowPerMountPathOfADiskLibrary) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // The null pass runs without a parameter row and expects flag 0. The cast gives both elements
    // of the list one type, without which the loop would not compile.
    for (const char* tavrido : {static_cast<const char*>(nullptr), "1"}) {
      if (tavrido) db.insert("OxGlobalParam", {{"Name", "Tavrido"}, {"Value", tavrido}});
      MMS2GetMagLibListForEzOperation list(nullptr);
      list.setIsolationType(4);
      list.setValues(2);
      // Each row is flattened to one text, so a single comparison covers the number of rows, their
      // order and their values.
      const auto rows = readRows(list, [](const MMS2GetMagLibListForEzOperation_t& r) {
        return std::to_string(r.o_libraryId) + " " + r.o_mountPathName + " " + std::to_string(r.o_isTavrido) +
               " " + std::to_string(r.o_totalCapacityMB) + " " + std::to_string(r.o_freeSpaceLeftMB) + " " +
               std::to_string(r.o_lowWaterMarkMB);
      });
      const std::string flag = tavrido ? "1" : "0";
      // Capacity and free space belong to the mount path, while 64 is the library's low water mark
      // repeated in both rows. The tape library's mount path 53 and the disk library without mount
      // paths give no row.
      EXPECT_EQ(rows, (std::vector<std::string>{"3 /mnt/a " + flag + " 1048576 1048575 64",
                                                "3 /mnt/b " + flag + " 100 40 64"}));
      // Removes the parameter so that the next base starts again without it.
      db.exec("DELETE FROM OxGlobalParam");
    }
  }
}

TEST_F(DiskLibraryBodies, DiskLibraryInfoIsOneRowOfTheDiskLibrary) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetMagLibInfo info(nullptr);
    info.setIsolationType(4);
    info.setValues(kDisk);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0) << info.getErrorStr(-1);
    const MMGetMagLibInfo_t& r = *info.getDataPtr();
    EXPECT_STREQ(r.o_vendor, "disk vendor");
    EXPECT_EQ(r.o_hostClientId, kMA);  // drive pool 42, the lowest of master pool 24
    EXPECT_STREQ(r.o_hostName, "ma2");
    EXPECT_STREQ(r.o_mediaAgentDisplayName, "Media Agent 2");
    EXPECT_EQ(r.o_DrivePoolId, 42);
    EXPECT_STREQ(r.o_DrivePoolName, "disk pool");
    EXPECT_EQ(r.o_MasterPoolId, 24);
    EXPECT_STREQ(r.o_MasterPoolName, "disk master");
    EXPECT_STREQ(r.o_libraryAliasName, "Disk <1> & 'x'");
    EXPECT_EQ(r.o_maxWritersForLib, 5);
    EXPECT_EQ(r.o_totalWritersAllowed, 10);
    EXPECT_EQ(r.o_lowWaterMark, 64);
    EXPECT_EQ(r.o_warningWaterMark, 80);
    EXPECT_EQ(r.o_thresholdPercentage, 90);
    EXPECT_EQ(r.o_mountTimeoutSec, 1200);
    EXPECT_EQ(r.o_unmountTimeoutSec, 180);
    EXPECT_EQ(r.o_cacheMountPeriodInSec, 30);
    // Both totals run over the media sides of mount paths 51 and 52: 1048615 MB free of 1048676
    // MB. The 1048576 that reads as -1 in the mount path information is added here as an ordinary
    // number.
    EXPECT_EQ(r.o_totalFreeSpaceMB, 1048575 + 40);
    EXPECT_EQ(r.o_totalSpaceMB, 1048576 + 100);
    EXPECT_EQ(r.o_isAnyDataWritten, 1);
    EXPECT_EQ(r.o_outOfSpaceAlertInDays, 4);
    EXPECT_EQ(r.o_hybridCloudDiskLibId, 0);
    ASSERT_NE(r.o_libraryDescription, nullptr);
    EXPECT_STREQ(r.o_libraryDescription, "disk library");
    // A second read replaces the description; the row frees the last once.
    info.setValues(kDisk);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    EXPECT_STREQ(info.getDataPtr()->o_libraryDescription, "disk library");

    // Having no pools must not cost the library its row: the fields that come from them read 0 or
    // empty instead.
    MMGetMagLibInfo bare(nullptr);
    bare.setValues(kDisk2);
    ASSERT_EQ(getOneRow(&bare, false, -1, 0), 0);
    EXPECT_EQ(bare.getDataPtr()->o_hostClientId, 0);
    EXPECT_STREQ(bare.getDataPtr()->o_MasterPoolName, "");
    EXPECT_EQ(bare.getDataPtr()->o_isAnyDataWritten, 0);
    EXPECT_EQ(bare.getDataPtr()->o_libraryDescription, nullptr);
    // The tape library exists but is not a disk library, so it answers 100 (no row) just like the
    // unknown id 99.
    for (int other : {kTape, 99}) {
      MMGetMagLibInfo none(nullptr);
      none.setValues(other);
      EXPECT_EQ(getOneRow(&none, false, -1, 0), 100) << other;
    }
  }
}

TEST_F(DiskLibraryBodies, MaintenanceHasOneRowPerMountPathWithItsDevice) {
  // Device 82 is stored and linked first, yet 81 is expected: the mount path gets one row with its
  // lowest device, not one row per device.
  db.insert("MMDevice", {{"DeviceId", 82}, {"DeviceName", "/dev/second"}});
  db.insert("MMDevice", {{"DeviceId", 81}, {"DeviceName", "/dev/first"}});
  db.insert("MMMountPathToStorageDevice", {{"MountPathId", 51}, {"DeviceId", 82}});
  db.insert("MMMountPathToStorageDevice", {{"MountPathId", 51}, {"DeviceId", 81}});
  MMGetMagLibMaintenance maintenance(nullptr);
  maintenance.setIsolationType(4);
  maintenance.setValues(kDisk);
  const auto rows = readRows(maintenance, [](const MMGetMagLibMaintenance_t& r) {
    return std::to_string(r.o_deviceId) + " " + r.o_deviceName + "|" + std::to_string(r.o_mountPathID) + " " +
           r.o_mountPathName + "|" + std::to_string(r.o_cummulateiveSizeMB);
  });
  // 6000005 is 3000000 + 3000000 + 5, the silo volume included. Mount path 52 has no device and
  // keeps its row with id 0 and an empty name.
  EXPECT_EQ(rows, (std::vector<std::string>{"81 /dev/first|51 /mnt/a|6000005", "0 |52 /mnt/b|0"}));
}

// --- Read as one XML text ---------------------------------------------------

std::string spaceText(int library, int mountPath, int& code) {
  SprocWrapper<MMGetLibSpaceInfoXML, MMGetLibSpaceInfoXML_t> sp("Test::space", nullptr);
  sp.getCursor()->setValues(library, mountPath);
  // A start value that no answer produces, so the caller can see whether the text was replaced.
  std::string xml = "request";
  code = sp.getXMLFromCursor(xml, nullptr, false, true);
  return xml;
}

// An array and not a pointer, because sizeof is used for its length; the - 1 at those places drops
// the terminator.
constexpr char kDeclaration[] = "<?xml version='1.0' encoding='utf-8' ?>";

TEST_F(DiskLibraryBodies, LibrarySpaceIsADocumentOfTheLibraryOrOfOneOfItsMountPaths) {
  struct Case {
    int mountPath;
    long long total, free;
  };
  // Mount path 0 asks for the whole library, the sum of both mount paths; 52 asks for that one
  // alone.
  for (const Case& c : {Case{0, 1048576 + 100, 1048575 + 40}, Case{52, 100, 40}}) {
    SCOPED_TRACE(c.mountPath);
    int code = -1;
    const std::string xml = spaceText(kDisk, c.mountPath, code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(xml.rfind(kDeclaration, 0), 0u) << xml;
    // The declaration is cut off first, as unserialize is given the bare document.
    const std::string document = xml.substr(sizeof kDeclaration - 1);
    EXPECT_EQ(document.rfind("<EVGui_GetLibrarySpaceInfoResp", 0), 0u) << document;
    EVGui::GetLibrarySpaceInfoResp space;
    ASSERT_EQ(space.unserialize(document), 0) << document;
    const VLMessageBase* library = space.findObject(3);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->getInt(1), kDisk);
    EXPECT_EQ(library->getText(2), "Disk <1> & 'x'");  // escaped in the text, whole again here
    EXPECT_EQ(space.getInt(4), c.total);
    EXPECT_EQ(space.getInt(5), c.free);
  }
  // A library without mount paths has no space; a missing library, or a
  // mount path of another library, leaves the caller's text.
  int code = -1;
  EVGui::GetLibrarySpaceInfoResp bare;
  ASSERT_EQ(bare.unserialize(spaceText(kDisk2, 0, code).substr(sizeof kDeclaration - 1)), 0);
  EXPECT_EQ(bare.getInt(4), 0);
  // 53 is a mount path of the tape library and 99 does not exist. The code is 0 in all three
  // cases, so a caller can tell that there was no answer only by its unchanged text.
  for (auto [library, mountPath] : {std::pair{99, 0}, {kDisk, 53}, {kDisk, 99}}) {
    EXPECT_EQ(spaceText(library, mountPath, code), "request") << library << " " << mountPath;
    EXPECT_EQ(code, 0);
  }
}

// Returns the library ids of the list and leaves the raw text in xml. An empty result can mean a
// list without records or no answer at all, and xml tells the two apart.
std::vector<long long> hybridLibraries(int library, std::string& xml) {
  SprocWrapper<MMGetDiskLibListForHybridCloud, MMGetDiskLibListForHybridCloud_t> sp("MMGetDiskLibListForHybridCloud",
                                                                                     nullptr);
  sp.getCursor()->setValues(library);
  xml = "request";
  EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, false, true), 0) << sp.getErrorString();
  std::vector<long long> ids;
  if (xml.rfind(kDeclaration, 0) != 0) return ids;
  EVGui::GetLibraryListWCResp list;
  EXPECT_EQ(list.unserialize(xml.substr(sizeof kDeclaration - 1)), 0) << xml;
  // A missing list counts as no records, so the pointer has to be tested before the loop.
  if (const MessageList* records = list.findList(1)) {
    for (const VLMessageBase& record : *records) {
      const VLMessageBase* entity = record.findObject(12);
      EXPECT_NE(entity, nullptr);
      // EXPECT_NE does not stop the function, and the ASSERT macros cannot be used in one that
      // returns a value, so the pointer is tested again before use.
      if (entity) ids.push_back(entity->getInt(0));
    }
  }
  return ids;
}

TEST_F(DiskLibraryBodies, HybridCloudOffersTheOtherDiskLibraries) {
  std::string xml;
  // The library asked about is left out of its own list: the tape library is offered both disk
  // libraries, library 3 only the other one.
  EXPECT_EQ(hybridLibraries(kTape, xml), (std::vector<long long>{kDisk, kDisk2}));
  // Inside a double-quoted attribute < and & must be escaped, while > and the single quotes may
  // stand as they are.
  EXPECT_NE(xml.find("libraryName=\"Disk &lt;1> &amp; 'x'\""), std::string::npos) << xml;  // escaped
  EXPECT_EQ(hybridLibraries(kDisk, xml), (std::vector<long long>{kDisk2}));
  // Library 5 is kDisk2. With it gone the library asked about is the only disk library left, so
  // the answer is still a document, but an empty one.
  db.exec("DELETE FROM MMLibrary WHERE LibraryId = 5");
  EXPECT_EQ(hybridLibraries(kDisk, xml), std::vector<long long>{});
  EXPECT_EQ(xml.rfind(kDeclaration, 0), 0u);  // a list without records
  // An unknown library gives no document, unlike the empty list above, so the caller's text stays
  // as it was.
  EXPECT_EQ(hybridLibraries(99, xml), std::vector<long long>{});
  EXPECT_EQ(xml, "request");
}

}  // namespace
