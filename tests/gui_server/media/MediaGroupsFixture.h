// The small database of the media groups tests:
//   tape library 12 "Tape Lib" with master pool 120 "MP" (drive pool 121);
//   spare groups 20 "Pool A" (low 5, high 9, attributes 3, default media
//   type 2 "LTO-8", type 1) and 21 "Pool B" (no default media type),
//   unidentified group 22, cleaning group 23 "Cleaners" (low 2, updated at
//   700), aged group 24 "Aged" (default type 2), foreign group 25,
//   catalog group 26 "Catalog Media", deprecated group 27;
//   media 201 "B201" in group 20, 202 "B202" in cleaning group 23, 203
//   "B203" exported from library 12 (export location 5);
//   barcode pattern 30 "P30" associated with group 20;
//   storage policy 6 "Gold" with copies 7 "Primary" and 8 "Aux", both with a
//   data path through drive pool 121; policy 9 "Other" with copy 10 using
//   no drive pool of library 12;
//   user 2 administers library 12 (and so sees it), user 3 holds no right.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MediaListsFixture.h"
#include "platform/security/SecurityRights.h"

namespace mm::test {

inline constexpr int kGroupsOperator = 2;
inline constexpr int kGroupsNobody = 3;

inline void addMediaGroupsFixture(TestDb& db) {
  using namespace mm::security;
  db.insert("MMLibrary", {{"LibraryId", 12}, {"AliasName", std::string("Tape Lib")}, {"LibraryTypeId", 1}});
  db.insert("MMMasterPool", {{"MasterPoolId", 120}, {"MasterPoolName", std::string("MP")}, {"LibraryId", 12}});
  db.insert("MMDrivePool", {{"DrivePoolId", 121}, {"DrivePoolName", std::string("DP")}, {"MasterPoolId", 120}});
  db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", std::string("LTO-8")}});
  struct Group {
    int id;
    const char* name;
    int type;
    int low;
    int high;
    int attributes;
    int mediaType;
  };
  for (const Group& g : {Group{20, "Pool A", 1, 5, 9, 3, 2}, Group{21, "Pool B", 1, 0, 0, 0, 0},
                         Group{22, "Unidentified", 4, 0, 0, 0, 0}, Group{23, "Cleaners", 32, 2, 0, 0, 0},
                         Group{24, "Aged", 64, 0, 0, 0, 2}, Group{25, "Foreign", 16, 0, 0, 0, 0},
                         Group{26, "Catalog Media", 128, 0, 0, 0, 0}, Group{27, "Deprecated", 8, 0, 0, 0, 0}})
    db.insert("MMSpareGroup", {{"SpareGroupId", g.id},
                               {"LibraryId", 12},
                               {"SpareGroupName", std::string(g.name)},
                               {"SpareGroupType", g.type},
                               {"LowWaterMark", g.low},
                               {"HighWaterMark", g.high},
                               {"Attributes", g.attributes},
                               {"MediaTypeId", g.mediaType}});
  db.exec("UPDATE MMSpareGroup SET LastUpdateTime = 700 WHERE SpareGroupId = 23");
  db.insert("MMMedia", {{"MediaId", 201}, {"LibraryId", 12}, {"BarCode", std::string("B201")}, {"SpareGroupId", 20},
                        {"MediaLocation", 1}});
  db.insert("MMMedia", {{"MediaId", 202}, {"LibraryId", 12}, {"BarCode", std::string("B202")}, {"SpareGroupId", 23},
                        {"MediaLocation", 1}});
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}});
  db.insert("MMMedia", {{"MediaId", 203}, {"LibraryId", 12}, {"BarCode", std::string("B203")},
                        {"ExportLocationId", 5}, {"MediaLocation", 3}});
  db.insert("MMBarCodePatterns", {{"PatternId", 30}, {"PatternName", std::string("P30")}});
  db.insert("MMSpareGroupToPatterns", {{"SpareGroupId", 20}, {"PatternId", 30}});
  db.insert("archGroup", {{"id", 6}, {"name", std::string("Gold")}});
  db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", std::string("Primary")}});
  db.insert("archGroupCopy", {{"id", 8}, {"archGroupId", 6}, {"name", std::string("Aux")}});
  db.insert("archGroup", {{"id", 9}, {"name", std::string("Other")}});
  db.insert("archGroupCopy", {{"id", 10}, {"archGroupId", 9}, {"name", std::string("Elsewhere")}});
  for (int copy : {7, 8}) db.insert("MMDataPath", {{"CopyId", copy}, {"DrivePoolId", 121}, {"DataPathId", copy}});
  db.insert("MMDataPath", {{"CopyId", 8}, {"DrivePoolId", 121}, {"DataPathId", 11}});
  db.insert("MMDataPath", {{"CopyId", 10}, {"DrivePoolId", 999}, {"DataPathId", 12}});
  for (const auto& [id, name] : {std::pair{kGroupsOperator, "operator"}, std::pair{kGroupsNobody, "nobody"}})
    db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kGroupsOperator},
                                {"RightId", kRightAdminister},
                                {"EntityCode", kEntityLibrary},
                                {"EntityId", 12},
                                {"DomainId", int64_t{kLocalDomionId}}});
}

// The element types of RUN's one reply of REPLYTYPE, summary page left out.
inline std::vector<uint32_t> replyTypes(const HostCallRun& run, uint32_t replyType) {
  return typesOf(elementsOf(run, replyType));
}

}  // namespace mm::test
