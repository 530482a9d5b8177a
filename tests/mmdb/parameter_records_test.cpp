// The records of the media manager parameter requests: the SAN switch
// proxy and the barcode pattern records start empty, and a pattern record's
// copy ends every text within its field.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/mm/MMBarCodePatternRecords.h"
#include "platform/mm/MMSanSwitchInfo.h"

namespace {

// Taking the array by reference lets N be deduced, so the whole field is compared. Bytes left
// behind the first NUL fail the check too, which a string comparison would miss.
template <size_t N>
bool allZero(const char (&text)[N]) {
  const char zeros[N] = {};
  return std::memcmp(text, zeros, N) == 0;
}

TEST(ParameterRecords, NewRecordsAreEmpty) {
  const MMSanSwitchInfo sw;
  EXPECT_EQ(sw.switchId, 0);
  EXPECT_TRUE(allZero(sw.switchName) && allZero(sw.firstText) && allZero(sw.secondText) && allZero(sw.password));
  // The password starts at 4 + 256 + 256 + 1024 = 1540 and the record ends at 3588, so there is no
  // padding between the fields or at the end.
  EXPECT_EQ(offsetof(MMSanSwitchInfo, password), 4u + 256 + 256 + 1024);
  EXPECT_EQ(sizeof(MMSanSwitchInfo), 4u + 256 + 256 + 1024 + 2048);

  const MMBarCodePatterns_t pattern;
  EXPECT_EQ(pattern.patternId, 0);
  EXPECT_EQ(pattern.flag, 0);
  EXPECT_TRUE(allZero(pattern.name) && allZero(pattern.description));
  const MMBarCodePatternConditions_t condition;
  EXPECT_EQ(condition.conditionType, 0);
  EXPECT_TRUE(allZero(condition.value) && allZero(condition.secondValue));
}

TEST(ParameterRecords, PatternCopiesEndEveryTextWithinItsField) {
  MMBarCodePatterns_t pattern;
  pattern.patternId = 7;
  pattern.flag = 3;
  // Every byte is filled, so the source has no end of text. The copy must supply it: 128
  // characters remain, followed by a NUL.
  std::memset(pattern.name, 'n', sizeof pattern.name);  // no NUL anywhere
  std::strcpy(pattern.description, "range of LTO");
  const MMBarCodePatterns_t copy(pattern);
  EXPECT_EQ(copy.patternId, 7);
  EXPECT_EQ(copy.flag, 3);
  EXPECT_EQ(std::string(copy.name), std::string(128, 'n'));
  EXPECT_STREQ(copy.description, "range of LTO");

  MMBarCodePatternConditions_t condition;
  condition.patternId = 7;
  condition.conditionType = 0x10;
  std::strcpy(condition.value, "A00000");
  std::memset(condition.secondValue, 'z', sizeof condition.secondValue);
  // The target is built first and assigned afterwards, so the assignment operator is tested here
  // rather than the copy constructor used above.
  MMBarCodePatternConditions_t assigned;
  assigned = condition;
  EXPECT_EQ(assigned.patternId, 7);
  EXPECT_EQ(assigned.conditionType, 0x10);
  EXPECT_STREQ(assigned.value, "A00000");
  EXPECT_EQ(std::string(assigned.secondValue), std::string(256, 'z'));
}

}  // namespace
