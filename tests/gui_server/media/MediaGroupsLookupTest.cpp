// The media group lookups and library views through the host's entries:
// the group lists of each kind with their per-group elements, properties
// and media, the spare group records, the library children by kind, the
// storage policies of a library and the slot name conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MediaGroupsFixture.h"
#include "support/ScopedBody.h"

namespace {

using mm::test::elementsOf;
using mm::test::idText;
using mm::test::lookup;
using mm::test::replyTypes;
using mm::test::ReplyElement;
using mm::test::ScopedBody;
using mm::test::words;

class MediaGroupLookups : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addMediaGroupsFixture(db); }

  static std::vector<std::string> all(const std::vector<ReplyElement>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }
  static void properties(MessageInfo& info) { info.includeProperties = true; }
  static void children(MessageInfo& info) { info.includeChildren = true; }

  EvMediaMgr mgr;
};

TEST_F(MediaGroupLookups, SpareGroupsWithTheirPropertiesPatternsAndMediaTypes) {
  // Media types of the library as the procedure gives them: only those whose
  // compatibility has bit 2 go out, as a media type (not cleaning) or a
  // cleaning media type; any other cleaning value sends nothing.
  ScopedBody types("MMS2GetNonMagLibMediaTypeList",
                   "SELECT 1, 'T1', 0, 0, 1 UNION ALL SELECT 2, 'T2', 2, 0, 3 UNION ALL SELECT 3, 'T3', 0, 0, 2 "
                   "UNION ALL SELECT 4, 'T4', 1, 0, 6 UNION ALL SELECT 5, 'T5', 0, 0, 3");
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetSpareMediaGroups", {7, 0, 12}, properties);
  EXPECT_TRUE(run.result);
  const auto elements = elementsOf(run, 1023);
  const std::vector<uint32_t> group = {2050, 2300, 2301, 8160, 8159, 8179, 9175};
  std::vector<uint32_t> expected = group;
  expected.insert(expected.end(), {8487, 2225, 8282, 2225, 2052});
  expected.insert(expected.end(), group.begin(), group.end());
  expected.insert(expected.end(), {8487, 2225, 8282, 2225, 2052});
  EXPECT_EQ(mm::test::typesOf(elements), expected);
  EXPECT_EQ(all(elements, 2050), (std::vector<std::string>{idText(20, "Pool A"), idText(21, "Pool B")}));
  EXPECT_EQ(all(elements, 2300)[0], words({1}));  // medium 201
  EXPECT_EQ(all(elements, 2301)[0], words({5}));
  EXPECT_EQ(all(elements, 8160)[0], words({3}));
  EXPECT_EQ(all(elements, 8159)[0], words({9}));
  EXPECT_EQ(all(elements, 8179), (std::vector<std::string>{idText(2, "LTO-8"), idText(0, "No Default")}));
  EXPECT_EQ(all(elements, 2225)[0], idText(3, "T3"));
  EXPECT_EQ(all(elements, 8282)[0], idText(4, "T4"));
  // Pattern 30 is selected for group 20 only.
  EXPECT_EQ(all(elements, 8487)[0].substr(0, 8), words({30, 1}));
  EXPECT_EQ(all(elements, 8487)[1].substr(0, 8), words({30, 0}));
}

TEST_F(MediaGroupLookups, GroupListsOfEachKind) {
  const struct {
    const char* handler;
    std::vector<unsigned int> words;
    uint32_t reply;
    std::vector<ReplyElement> expected;
  } cases[] = {
      {"EvMediaMgr::onMsgGetSpareMediaGroups", {0, 0, 12}, 1023, {{2050, idText(20, "Pool A")}, {2050, idText(21, "Pool B")}}},
      {"EvMediaMgr::onMsgGetUnidentifieds", {0, 0, 12}, 1047, {{2243, idText(22, "Unidentified")}}},
      {"EvMediaMgr::onMsgGetCleaningGroup", {7, 12}, 8279,
       {{8277, idText(23, "Cleaners")}, {8437, words({2})}, {8438, words({700})}}},
      {"EvMediaMgr::onMsgGetDeprecatedGroup", {7, 12}, 8307, {{8305, idText(27, "Deprecated")}}},
      {"EvMediaMgr::onMsgGetAgedGroupForLibrary", {7, 12}, 1132,
       {{8129, idText(24, "Aged")}, {8179, idText(2, "LTO-8")}}},
      {"EvMediaMgr::onMsgGetCatalogGroups", {0, 0, 12}, 9488, {{9485, idText(26, "Catalog Media")}}},
      // A library without groups: the reply carries no element at all.
      {"EvMediaMgr::onMsgGetSpareMediaGroups", {0, 0, 13}, 1023, {}},
      {"EvMediaMgr::onMsgGetCleaningGroup", {0, 13}, 8279, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    const auto run = lookup(mgr, c.handler, c.words);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(elementsOf(run, c.reply), c.expected);
  }
}

TEST_F(MediaGroupLookups, CleaningGroupWithItsMediaAndAFailedList) {
  // Words (7, 12): the groups of library 12, each followed by its media.
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetCleaningGroup", {7, 12}, children);
  const auto elements = elementsOf(run, 8279);
  ASSERT_GE(elements.size(), 4u);
  EXPECT_EQ(elements[3].first, 2250u);
  EXPECT_EQ(elements[3].second, idText(202, "B202"));

  // A list that cannot be read: an empty reply, still true.
  ScopedBody broken("MMS2GetMediaGroupListForLibByMGType", ScopedBody::kBroken);
  const auto failed = lookup(mgr, "EvMediaMgr::onMsgGetCleaningGroup", {7, 12});
  EXPECT_TRUE(failed.result);
  EXPECT_TRUE(elementsOf(failed, 8279).empty());
}

TEST_F(MediaGroupLookups, GroupPropertiesThatCannotBeRead) {
  ScopedBody broken("MMS2GetScratchPoolInfo", ScopedBody::kBroken);
  // Spare: no property elements; the patterns of the group, the media types
  // of library 0 (none) and the row end.
  const auto spare = lookup(mgr, "EvMediaMgr::onMsgGetSpareMediaGroupProperties", {0, 0, 12, 20});
  EXPECT_EQ(replyTypes(spare, 1023), (std::vector<uint32_t>{8487, 2052}));
  // Unidentified: a single row end.
  const auto unidentified = lookup(mgr, "EvMediaMgr::onMsgGetUnidentifiedProperties", {0, 0, 12, 22});
  EXPECT_EQ(replyTypes(unidentified, 1047), (std::vector<uint32_t>{2052}));
}

TEST_F(MediaGroupLookups, UnidentifiedSummaryCountsTheMediaAndShowsTheTime) {
  db.insert("MMMedia", {{"MediaId", 204}, {"LibraryId", 12}, {"BarCode", std::string("B204")}, {"SpareGroupId", 22}});
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetUnidentifiedProperties", {0, 0, 12, 22});
  const auto elements = elementsOf(run, 1047);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].first, 2289u);
  EXPECT_EQ(elements[0].second.substr(0, 4), words({1}));
  EXPECT_EQ(elements[1], (ReplyElement{2052, words({1})}));
}

TEST_F(MediaGroupLookups, SpareGroupRecordsHoldTheWholeName) {
  const std::string longName(300, 'n');
  db.exec("UPDATE MMSpareGroup SET SpareGroupName = '" + longName + "' WHERE SpareGroupId = 21");
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetSpareGroupListForLibOrDP", {99, 12, 0, 0});
  const auto elements = elementsOf(run, 9131);
  ASSERT_EQ(elements.size(), 2u);
  const std::string& poolA = elements[0].second;
  EXPECT_EQ(elements[0].first, 8182u);
  ASSERT_EQ(poolA.size(), 290u);
  EXPECT_EQ(poolA.substr(0, 28), words({20, 12, 5, 1, 9, 3, 2}));
  EXPECT_EQ(std::string(poolA.c_str() + 28), "Pool A");
  EXPECT_EQ(poolA.substr(34), std::string(256, '\0'));
  // A name longer than its 256-byte field: the element grows with it and
  // still ends after the name's NUL.
  const std::string& poolB = elements[1].second;
  ASSERT_EQ(poolB.size(), 284u + 300u);
  EXPECT_EQ(poolB.substr(28, 300), longName);
  EXPECT_EQ(poolB[328], '\0');
}

TEST_F(MediaGroupLookups, AWordThatDoesNotFitAnIdIsRefused) {
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetCatalogGroups", {0, 0, 0x80000000u});
  EXPECT_FALSE(run.result);
  EXPECT_EQ(mm::test::repliesOf(run).size(), 1u);
  EXPECT_EQ(mm::test::repliesOf(run)[0].rfind("plain 0 ", 0), 0u);
}

TEST_F(MediaGroupLookups, LibraryChildrenByKind) {
  const struct {
    unsigned int kind;
    std::vector<uint32_t> types;
  } cases[] = {
      // Master drive pools, then the seven group kinds in order.
      {2, {8235, 8121, 8295, 8296, 2050, 2050, 2243, 8277, 8437, 8438, 8305, 8129, 8179, 8184, 9485}},
      {4, {2050, 2050, 2243, 8277, 8437, 8438, 8305, 8129, 8179, 8184, 9485}},
      // The media in the library, then those exported from it.
      {5, {2250, 2250, 2250, 2250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto run = lookup(mgr, "EvMediaMgr::onMsgGetLibraryChildren", {2, 0, 12, c.kind});
    EXPECT_TRUE(run.result);
    std::vector<uint32_t> types;
    for (uint32_t t : replyTypes(run, 1044))
      if (c.kind != 5 || t == 2250) types.push_back(t);
    EXPECT_EQ(types, c.types);
    if (c.kind == 5) {
      // 201 to 203 in the library; 203, exported, once more after them.
      std::vector<std::string> media;
      for (const auto& e : elementsOf(run, 1044))
        if (e.first == 2250) media.push_back(e.second.substr(4));
      EXPECT_EQ(media, (std::vector<std::string>{"B201", "B202", "B203", "B203"}));
    }
  }
}

// The storage policies request: element 2049 and the user.
mm::test::HostCallRun policiesOf(EvMediaMgr& mgr, int user, const std::vector<mm::test::Element>& elements) {
  return mm::test::callHost(mgr, "EvMediaMgr::onMsgGetAGCListByLibId", user, mm::test::request(elements));
}

TEST_F(MediaGroupLookups, StoragePoliciesOfALibrary) {
  db.insert("MMLibrary", {{"LibraryId", 5}, {"AliasName", std::string("Five")}});
  db.insert("MMMasterPool", {{"MasterPoolId", 50}, {"LibraryId", 5}});
  db.insert("MMDrivePool", {{"DrivePoolId", 51}, {"MasterPoolId", 50}});
  db.insert("MMDataPath", {{"CopyId", 10}, {"DrivePoolId", 51}, {"DataPathId", 13}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", mm::test::kGroupsOperator},
                                {"RightId", mm::security::kRightAdminister},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 5},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  const struct {
    const char* name;
    int user;
    std::vector<mm::test::Element> elements;
    bool result;
    std::vector<ReplyElement> expected;
  } cases[] = {
      {"two copies, each once", mm::test::kGroupsOperator, {mm::test::i32(2049, 12)}, true,
       {{7746, idText(6, "Gold")}, {5772, idText(7, "Primary")}, {2052, words({1})},
        {7746, idText(6, "Gold")}, {5772, idText(8, "Aux")}, {2052, words({1})}}},
      // Two bytes 05 00: library 5; a second library element is not read.
      {"short element, then another library", mm::test::kGroupsOperator,
       {{4106, words({2})}, {2049, std::string("\x05\x00", 2)}, mm::test::i32(2049, 12)}, true,
       {{7746, idText(9, "Other")}, {5772, idText(10, "Elsewhere")}, {2052, words({1})}}},
      {"library not visible", mm::test::kGroupsNobody, {mm::test::i32(2049, 12)}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = policiesOf(mgr, c.user, c.elements);
    EXPECT_EQ(run.result != 0, c.result);
    EXPECT_EQ(elementsOf(run, 5777), c.expected);
  }
  // No library element: no reply at all.
  const auto none = policiesOf(mgr, mm::test::kGroupsOperator, {mm::test::i32(4106, 2)});
  EXPECT_FALSE(none.result);
  EXPECT_TRUE(none.replies.empty());
}

TEST_F(MediaGroupLookups, StoragePolicyListThatCannotBeRead) {
  db.exec("DROP TABLE MMDataPath");
  const auto run = policiesOf(mgr, mm::test::kGroupsOperator, {mm::test::i32(2049, 12)});
  EXPECT_FALSE(run.result);
  ASSERT_EQ(mm::test::repliesOf(run).size(), 1u);
  EXPECT_EQ(mm::test::repliesOf(run)[0], "plain 0 The storage policies that use the library could not be read.");
}

TEST(SlotNames, NumberFromNameAndNameFromNumber) {
  EvMediaMgr mgr;
  const struct {
    const char* name;
    int number;
  } names[] = {{"slot 12", 12}, {"abcd", 0}, {"slot ", 0}, {"slot x1", 0}, {"xxxxx42", 42}, {"slot  -7", -7}};
  for (const auto& n : names) {
    std::string copy = n.name;
    EXPECT_EQ(mgr.getSlotNumberFromSlotName(copy.data()), n.number) << n.name;
  }
  const struct {
    int number;
    const char* name;
  } numbers[] = {{12345678, "slot 1234567"}, {-1000000, "slot -100000"}, {0, "slot 0"}, {-5, "slot -5"}};
  for (const auto& n : numbers) {
    std::unique_ptr<char[]> name(mgr.getSlotNameFromSlotNumber(n.number));
    EXPECT_STREQ(name.get(), n.name);
  }
}

}  // namespace
