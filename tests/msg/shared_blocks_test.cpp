// The message blocks several handler areas fill and read by position: each
// position the consoles read reaches its field through the two-number
// accessors, an unsigned 32-bit value travels whole, and a block written is
// read back the same.
#include <gtest/gtest.h>

#include <string>

#include "platform/msg/MessageClasses.h"

namespace {

struct Slot {
  int position;
  int field;
};

// A 32-bit value, a 64-bit value and a text at their positions; nested
// blocks by their accessor.
TEST(SharedBlocks, DeduplicationRecordsByPosition) {
  EVGui::DDBDetails details;
  for (Slot s : {Slot{1, 1}, Slot{2, 2}, Slot{11, 5}, Slot{12, 6}, Slot{14, 8}, Slot{22, 13}, Slot{23, 14},
                 Slot{31, 22}, Slot{38, 26}, Slot{44, 32}, Slot{53, 38}, Slot{56, 41}, Slot{57, 42}}) {
    EXPECT_EQ(details.setint64(s.position, s.field, s.position), 0) << s.position;
    EXPECT_EQ(details.getint64(s.position), s.position);
  }
  for (Slot s : {Slot{3, 3}, Slot{7, 4}, Slot{18, 12}, Slot{45, 33}}) {
    EXPECT_EQ(details.setstring(s.position, s.field, "text " + std::to_string(s.position)), 0) << s.position;
  }
  EXPECT_NE(details.setint64(44, 33, 1), 0);  // a transposed pair is refused
  EXPECT_EQ(details.setint64(12, 6, 4294967295LL), 0);  // an unsigned job count of -1
  VLMessageBase* delay = details.getObjectAccessor(55, 40);
  ASSERT_NE(delay, nullptr);
  delay->setInt(1, 34);
  delay->setInt(2, 1700000000);

  std::string xml;
  ASSERT_EQ(details.serialize(xml), 0);
  EVGui::DDBDetails back;
  ASSERT_EQ(back.unserialize(xml), 0);
  EXPECT_TRUE(back == details);
  EXPECT_EQ(back.getint64(12), 4294967295LL);
  ASSERT_NE(back.getstringByRef(45), nullptr);
  EXPECT_EQ(*back.getstringByRef(45), "text 45");

  EVGui::DDBEngines engine;
  for (Slot s : {Slot{13, 7}, Slot{19, 13}, Slot{23, 17}, Slot{30, 24}, Slot{35, 26}, Slot{51, 42}, Slot{55, 46}}) {
    EXPECT_EQ(engine.setint64(s.position, s.field, s.position), 0) << s.position;
  }
  EXPECT_EQ(engine.setstring(31, 25, "75.00"), 0);
  ASSERT_NE(engine.getObjectAccessor(11, 5), nullptr);
  ASSERT_NE(engine.getObjectAccessor(52, 43), nullptr);
  engine.getObjectAccessor(11, 5)->setText(2, "policy one");
  ASSERT_EQ(engine.serialize(xml), 0);
  EVGui::DDBEngines engineBack;
  ASSERT_EQ(engineBack.unserialize(xml), 0);
  EXPECT_TRUE(engineBack == engine);
}

TEST(SharedBlocks, ScaleOutHardwareDocument) {
  MediaManager::WSPlatformHwInfo hw;
  hw.setInt(14, 1);
  ASSERT_EQ(hw.object(2)->setstring(9, 3, "SN-1"), 0);
  VLMessageBase fan(MediaManager::kNamespaceId, MediaManager::WSFanInfo::kClassValue);
  ASSERT_EQ(fan.setstring(5, 2, "Absent"), 0);
  ASSERT_EQ(fan.setInt(9, 0), 0);
  ASSERT_NE(hw.list(13), nullptr);
  ASSERT_EQ(hw.list(13)->append(fan), 0);
  std::string xml;
  ASSERT_EQ(hw.serialize(xml), 0);
  MediaManager::WSPlatformHwInfo back;
  ASSERT_EQ(back.unserialize(xml), 0);
  EXPECT_EQ(back.getint64(14), 1);
  EXPECT_EQ(back.findObject(2)->getText(3), "SN-1");
  ASSERT_NE(back.findList(13), nullptr);
  EXPECT_TRUE(back == hw);
}

}  // namespace
