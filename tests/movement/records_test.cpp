// The media movement records are layout contracts with the engine: every
// field's offset and width and each record's size, worked out by hand from
// the records' tables; copies of the records that own lists are deep; the
// element payloads read into the records as the handlers receive them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/movement/MMContainerRecord.h"
#include "platform/movement/MovementRecords.h"
#include "support/RecordLayout.h"

namespace {

using mm::test::Field;
using mm::test::Record;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Shorthand for the table below. offsetof is only conditionally supported for types that are not
// standard layout, hence the silenced warning around the table.
#define F(R, name, offset, width) MM_LAYOUT_FIELD(R, name, offset, width)

// Gaps between the fields are alignment padding: policyName ends at 4 + 1025 = 1029, and
// description starts at the next multiple of 8, 1032. The description and the lists are library
// types, so their widths of 32 and 24 hold only for a matching standard library and pointer size.
// A field added or resized shifts the offsets after it, and the numbers here have to be worked out
// again.
const std::vector<Record>& records() {
  static const std::vector<Record> all = {
    {"tPolicyInfo", sizeof(tPolicyInfo), 2160, {
        F(tPolicyInfo, policyId, 0, 4), F(tPolicyInfo, policyName, 4, 1025), F(tPolicyInfo, description, 1032, 32),
        F(tPolicyInfo, policyFlag, 1064, 4), F(tPolicyInfo, destExportLocationId, 1068, 4),
        F(tPolicyInfo, destLibraryId, 1072, 4), F(tPolicyInfo, inTransitLocationId, 1076, 4),
        F(tPolicyInfo, ruleId, 1080, 4), F(tPolicyInfo, copyList, 1088, 24), F(tPolicyInfo, reserved, 1112, 4),
        F(tPolicyInfo, containerId, 1116, 4), F(tPolicyInfo, containerPattern, 1120, 1025),
        F(tPolicyInfo, containerCapacity, 2148, 4), F(tPolicyInfo, delayTimeInMinutes, 2152, 4),
        F(tPolicyInfo, quitTimeInMinutes, 2156, 4),}},
    {"tPolicyToCopy", sizeof(tPolicyToCopy), 12, {
        F(tPolicyToCopy, policyId, 0, 4), F(tPolicyToCopy, archGroupId, 4, 4), F(tPolicyToCopy, copyId, 8, 4),}},
    {"tRuleInfo", sizeof(tRuleInfo), 96, {
        F(tRuleInfo, ruleId, 0, 4), F(tRuleInfo, ruleName, 4, 64), F(tRuleInfo, schemaList, 72, 24),}},
    {"tRuleToSchema", sizeof(tRuleToSchema), 1044, {
        F(tRuleToSchema, schemaId, 0, 4), F(tRuleToSchema, schemaType, 4, 4), F(tRuleToSchema, param, 8, 4),
        F(tRuleToSchema, flag, 12, 4), F(tRuleToSchema, text, 16, 1028),}},
    {"tmRuleItem", sizeof(tmRuleItem), 124, {
        F(tmRuleItem, ruleId, 0, 4), F(tmRuleItem, criteriaFlag, 4, 4), F(tmRuleItem, mediaStatusMask, 8, 4),
        F(tmRuleItem, value4, 12, 4), F(tmRuleItem, value8, 16, 4), F(tmRuleItem, value16, 20, 4),
        F(tmRuleItem, value64, 24, 4), F(tmRuleItem, value128, 28, 4), F(tmRuleItem, value256, 32, 4),
        F(tmRuleItem, value2048, 36, 4), F(tmRuleItem, value4096, 40, 4), F(tmRuleItem, value8192, 44, 4),
        F(tmRuleItem, value32, 48, 4), F(tmRuleItem, value512, 52, 4), F(tmRuleItem, value1024, 56, 4),
        F(tmRuleItem, ruleName, 60, 64),}},
    {"tmSourceItem", sizeof(tmSourceItem), 12, {
        F(tmSourceItem, locationId, 0, 4), F(tmSourceItem, locationFlags, 4, 4), F(tmSourceItem, reserved, 8, 4),}},
    {"MMContainer_t", sizeof(MMContainer_t), 14392, {
        F(MMContainer_t, containerId, 0, 4), F(MMContainer_t, containerName, 4, 1025), F(MMContainer_t, flag, 1032, 4),
        F(MMContainer_t, capacity, 1036, 4), F(MMContainer_t, mediaTypeId, 1040, 4),
        F(MMContainer_t, description, 1044, 12289), F(MMContainer_t, dueBackTime, 13336, 8),
        F(MMContainer_t, sidbStoreId, 13344, 4), F(MMContainer_t, Big13352, 13352, 8),
        F(MMContainer_t, trackingId, 13360, 1025), F(MMContainer_t, Int14388, 14388, 4),}},
  };
  return all;
}

#undef F
#pragma GCC diagnostic pop

TEST(MovementRecords, EveryFieldAtItsOffsetWithItsWidth) {
  mm::test::expectLayouts(records());
}

TEST(MovementRecords, NewRecordsAreEmpty) {
  // A const object without an initializer compiles only if its class initialises itself, so these
  // declarations already demand that of the records.
  const tPolicyInfo policy;
  EXPECT_EQ(policy.policyId, 0);
  EXPECT_EQ(policy.ruleId, 0);
  EXPECT_EQ(policy.policyName[0], '\0');
  EXPECT_TRUE(policy.description.empty());
  EXPECT_TRUE(policy.copyList.empty());
  const tRuleInfo rule;
  EXPECT_EQ(rule.ruleId, 0);
  EXPECT_TRUE(rule.schemaList.empty());
  const MMContainer_t container;
  const MMContainer_t zero = [] {
    MMContainer_t z;
    // The cast to void* keeps GCC from warning about raw writes over a class type.
    std::memset(static_cast<void*>(&z), 0, sizeof z);
    return z;
  }();
  // Compares whole objects, padding included, such as the three bytes between containerName's end
  // at 1029 and flag at 1032. Setting the fields one by one would not be enough to guarantee this.
  EXPECT_EQ(std::memcmp(&container, &zero, sizeof container), 0);
}

// The engine's update takes a copy by value: changing the copy afterwards
// must leave the caller's record, its description and its lists as they were.
TEST(MovementRecords, CopiesAreDeep) {
  tPolicyInfo policy;
  policy.policyId = 7;
  std::strcpy(policy.policyName, "Vault");
  std::strcpy(policy.containerPattern, "Box%d");
  policy.description = "weekly";
  policy.copyList.push_back({7, 2, 3});
  tPolicyInfo copy(policy);
  // Changes an element that came from the original; if the lists shared elements, the caller's
  // copyId would turn from 3 to 99.
  copy.copyList.front().copyId = 99;
  copy.copyList.push_back({7, 4, 5});
  copy.description += " run";
  copy.policyName[0] = 'X';
  ASSERT_EQ(policy.copyList.size(), 1u);
  EXPECT_EQ(policy.copyList.front().copyId, 3);
  EXPECT_EQ(policy.description, "weekly");
  EXPECT_STREQ(policy.policyName, "Vault");
  EXPECT_STREQ(copy.containerPattern, "Box%d");

  tRuleInfo rule;
  rule.schemaList.push_back(tRuleToSchema{});
  tRuleInfo ruleCopy(rule);
  ruleCopy.schemaList.front().param = 5;
  EXPECT_EQ(rule.schemaList.front().param, 0);
}

// The element is three ints, optionally followed by a name. Both forms must give the same record,
// so the trailing name is ignored rather than refused.
TEST(MovementRecords, SourceElementKeepsOnlyItsFirstTwelveBytes) {
  const int head[3] = {17, 0x11, 5};
  std::vector<char> bare(12), named(12);
  std::memcpy(bare.data(), head, 12);
  std::memcpy(named.data(), head, 12);
  const std::string name = "Library North";
  named.insert(named.end(), name.begin(), name.end());
  tmSourceItem fromBare, fromNamed;
  ASSERT_TRUE(tmSourceItem::fromElement(bare.data(), bare.size(), fromBare));
  ASSERT_TRUE(tmSourceItem::fromElement(named.data(), named.size(), fromNamed));
  // A bytewise comparison is sound here because three 4-byte fields fill the 12-byte record
  // without padding. It also covers the third int, which is not checked by name.
  EXPECT_EQ(std::memcmp(&fromBare, &fromNamed, sizeof fromBare), 0);
  EXPECT_EQ(fromBare.locationId, 17);
  EXPECT_EQ(fromBare.locationFlags, 0x11u);
  tmSourceItem untouched;
  // One byte short of the head: the element is refused and the record keeps its initial 0.
  EXPECT_FALSE(tmSourceItem::fromElement(bare.data(), 11, untouched));
  EXPECT_EQ(untouched.locationId, 0);
}

// The name follows the fixed head and must fit the 64-byte field with its NUL. So 63 characters
// are accepted and 64 are refused, whether or not the element carries a NUL of its own.
TEST(MovementRecords, RuleElementNameIsHeldWholeOrRefused) {
  std::vector<char> element(tmRuleItem::kHeadSize, 0);
  const int notSet = -1;
  // Offset 48 is value32 in the layout table. A value other than 0 there shows that the head is
  // read along with the name.
  std::memcpy(element.data() + 48, &notSet, 4);
  const struct {
    std::string name;
    bool withNul;
    bool accepted;
  } cases[] = {{"Weekly", true, true},
               {"Weekly", false, true},  // the element ends where the name does
               {"", true, true},
               {std::string(63, 'r'), true, true},
               {std::string(64, 'r'), true, false},
               {std::string(64, 'r'), false, false}};
  for (const auto& c : cases) {
    std::vector<char> data = element;
    data.insert(data.end(), c.name.begin(), c.name.end());
    if (c.withNul) data.push_back('\0');
    tmRuleItem item;
    EXPECT_EQ(tmRuleItem::fromElement(data.data(), data.size(), item), c.accepted) << c.name.size();
    if (c.accepted) {
      EXPECT_EQ(item.ruleName, c.name);
      EXPECT_EQ(item.value32, -1);
    } else {
      // A name that is too long leaves the field empty; it is not cut to 63 characters.
      EXPECT_EQ(item.ruleName[0], '\0');
    }
  }
  tmRuleItem item;
  // The name starts at offset 60, so 59 bytes cannot hold the whole head.
  EXPECT_FALSE(tmRuleItem::fromElement(element.data(), 59, item));
}

}  // namespace
