// Argument kinds, container copies, moves and clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audit/EvMessageContainer.h"

namespace {

// Checks the message container that audit parameters are built from. Values streamed in become
// arguments tagged with a kind chosen by their C++ type, and texts are copied. The later cases
// separate what SetMessageID, ClearParameters and Clear each reset, and then compare copies and
// moves with their source.
TEST(ArgumentInfo, KindsByValueType) {
  EvMessageContainer c;
  int64_t big = -3;  // int64_t is long here
  c << 5 << 6u << big << 8ul << 9ll << "text";
  const std::vector<int> kinds = {5, 6, 7, 8, 9, 11};
  ASSERT_EQ(kinds.size(), c.argumentCount());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], c.arguments()[i].kind) << i;
  EXPECT_EQ(5, c.arguments()[0].asSigned());
  EXPECT_EQ(-3, c.arguments()[2].asSigned());
  EXPECT_EQ("text", c.arguments()[5].text);
}

TEST(ArgumentInfo, TextIsCopied) {
  EvMessageContainer c;
  {
    std::string temp = "temporary";
    c << temp.c_str();
    // The source is overwritten and then destroyed before the check, so only a copy taken during
    // the streaming can still read "temporary".
    temp.assign("overwritten");
  }
  EXPECT_EQ("temporary", c.arguments()[0].text);
}

TEST(EvMessageContainer, SetMessageIdClearAndCopy) {
  EvMessageContainer c;
  c.SetMessageID(0x55000001, true);
  c << 1 << "a";
  // With false the id changes and both arguments stay; the call with true further down drops them.
  c.SetMessageID(0x55000002, false);
  EXPECT_EQ(0x55000002, c.getMessageId());
  EXPECT_EQ(2u, c.argumentCount());
  c.SetMessageID(0x55000003, true);
  EXPECT_EQ(0x55000003, c.getMessageId());
  EXPECT_EQ(0u, c.argumentCount());

  c << 7;
  c.entities().entity[2] = 9;
  EvMessageContainer copy(c);
  EXPECT_EQ(c.getMessageId(), copy.getMessageId());
  EXPECT_EQ(c.getSecondValue(), copy.getSecondValue());
  EXPECT_EQ(c.arguments(), copy.arguments());
  EXPECT_EQ(c.entities(), copy.entities());
  EvMessageContainer assigned;
  // The old argument is there so that assignment must replace the list; appending would leave two
  // arguments.
  assigned << "old";
  assigned = c;
  EXPECT_EQ(c.arguments(), assigned.arguments());

  // ClearParameters drops the arguments but keeps the id and the entity value 9; Clear below
  // resets those as well.
  c.ClearParameters();
  EXPECT_EQ(0x55000003, c.getMessageId());
  EXPECT_EQ(0u, c.argumentCount());
  EXPECT_EQ(9, c.entities().entity[2]);
  c.Clear();
  EXPECT_EQ(0, c.getMessageId());
  EXPECT_EQ(0, c.entities().entity[2]);
}

// A move carries the id, arguments and entities whole and leaves the source
// cleared, so a container reused after it starts empty.
TEST(EvMessageContainer, MoveCarriesEverythingAndClearsTheSource) {
  EvMessageContainer c;
  c.SetMessageID(0x55000004, true);
  c << 5 << "text";
  c.entities().entity[1] = 3;
  // Taken before the move, because c is emptied by it and could no longer serve as the reference.
  const EvMessageContainer expected(c);

  EvMessageContainer moved(std::move(c));
  EvMessageContainer assigned;
  assigned << "old";
  assigned = std::move(moved);
  EXPECT_EQ(expected.getMessageId(), assigned.getMessageId());
  EXPECT_EQ(expected.arguments(), assigned.arguments());
  EXPECT_EQ(expected.entities(), assigned.entities());
  // Both kinds of move are covered: c was emptied by move construction, moved by move assignment.
  for (const EvMessageContainer* source : {&c, &moved}) {
    EXPECT_EQ(0, source->getMessageId());
    EXPECT_EQ(0u, source->argumentCount());
    EXPECT_EQ(0, source->entities().entity[1]);
  }
}

}  // namespace
