// The small database of the barcode pattern tests and the helpers that
// build pattern elements and read the pattern tables back:
//   users 1 "admin" (manages the storage configuration) and 3 "viewer" (no
//   right);
//   library 1 "TapeLib1" with its default spare group 5 (type 2) and spare
//   group 6 (type 1); library 2 "TapeLib2" without a default spare group;
//   patterns 1 "Cleaning" (begins with "CLN", used by groups 5 and 6),
//   2 "Vault" (range "V000" to "V999", used by none) and 3
//   "StandAloneMediaLabel_100" (stand-alone label "LBL", used by group 5).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/mm/BarcodePatternItem.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test::barcodepatterns {

enum User : int { kAdmin = 1, kViewer = 3 };

inline constexpr char kControl[] = "EvMediaMgr::onMsgBarcodePatternControl";
inline constexpr char kList[] = "EvMediaMgr::onMsgGetBarCodePatternsList";

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  db.insert("SecUsers", {{"UserId", kAdmin}, {"UserName", std::string("admin")}});
  db.insert("SecUsers", {{"UserId", kViewer}, {"UserName", std::string("viewer")}});
  db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kAdmin},
                                {"DomainId", int64_t{kLocalDomionId}},
                                {"Capability", kCapabilityManageStorage}});
  db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", std::string("TapeLib1")}});
  db.insert("MMLibrary", {{"LibraryId", 2}, {"LibraryName", std::string("TapeLib2")}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 5}, {"LibraryId", 1}, {"SpareGroupType", 2}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"LibraryId", 1}, {"SpareGroupType", 1}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"LibraryId", 2}, {"SpareGroupType", 1}});
  const std::pair<int, const char*> patterns[] = {{1, "Cleaning"}, {2, "Vault"}, {3, "StandAloneMediaLabel_100"}};
  for (const auto& [id, name] : patterns)
    db.insert("MMBarCodePatterns", {{"PatternId", id}, {"PatternName", std::string(name)}});
  db.insert("MMBarCodePatternConditions", {{"PatternId", 1}, {"Pattern", std::string("CLN")}, {"patternType", 1}});
  db.insert("MMBarCodePatternConditions", {{"PatternId", 2},
                                           {"Pattern", std::string("V000")},
                                           {"SecondPattern", std::string("V999")},
                                           {"patternType", 16}});
  db.insert("MMBarCodePatternConditions", {{"PatternId", 3}, {"Pattern", std::string("LBL")}, {"patternType", 64}});
  for (const auto& [group, pattern] : {std::pair{5, 1}, std::pair{6, 1}, std::pair{5, 3}})
    db.insert("MMSpareGroupToPatterns", {{"spareGroupId", group}, {"PatternId", pattern}});
}

// A barcode pattern record: operation CODE on pattern ID with condition
// bits MASK and NAME; the condition texts are set by the caller.
inline barcodePatternItem item(int code, int id, int mask, const std::string& name) {
  barcodePatternItem i;
  i.operation = code;
  i.patternId = id;
  i.patternType = mask;
  std::strncpy(i.name, name.c_str(), sizeof i.name - 1);
  return i;
}

// The barcode pattern element holding ITEM.
inline Element element(const barcodePatternItem& i) {
  return {8486, std::string(reinterpret_cast<const char*>(&i), sizeof i)};
}

// "id name" of every pattern, by id.
inline std::vector<std::string> patternsOf(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT PatternId, PatternName FROM MMBarCodePatterns ORDER BY PatternId"))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]));
  return out;
}

// "pattern type first|second" of every condition, in pattern and insertion order.
inline std::vector<std::string> conditionsOf(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT PatternId, patternType, Pattern, SecondPattern FROM "
                                 "MMBarCodePatternConditions ORDER BY PatternId, ConditionId"))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + "|" +
                  mm::db::asText(row[3]));
  return out;
}

// "group:pattern" of every association.
inline std::vector<std::string> linksOf(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row :
       db.rows("SELECT spareGroupId, PatternId FROM MMSpareGroupToPatterns ORDER BY spareGroupId, PatternId"))
    out.push_back(mm::db::asText(row[0]) + ":" + mm::db::asText(row[1]));
  return out;
}

inline const std::vector<std::string> kFixturePatterns = {"1 Cleaning", "2 Vault", "3 StandAloneMediaLabel_100"};
inline const std::vector<std::string> kFixtureConditions = {"1 1 CLN|", "2 16 V000|V999", "3 64 LBL|"};
inline const std::vector<std::string> kFixtureLinks = {"5:1", "5:3", "6:1"};

}  // namespace mm::test::barcodepatterns
