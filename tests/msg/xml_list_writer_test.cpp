// A message written with the items of one list given one at a time: the
// text is byte for byte the message's own serialized form with those items,
// whatever the message holds before and after the list, and a fault in any
// part leaves no text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/MessageFields.h"
#include "platform/msg/XmlListWriter.h"
#include "tests/msg/TestClasses.h"

namespace {

using mm::msg::XmlListWriter;
using mm::msg::test::makeAllTypes;
using mm::msg::test::makeItem;

constexpr int kItems = 6;  // Test_AllTypes' list of Test_Item

VLMessageBase item(int id, const std::string& name) {
  VLMessageBase m = makeItem();
  m.setInt(1, id);
  m.setText(2, name);
  if (id % 2) m.object(3)->setText(2, "child of " + name);
  return m;
}

struct Shape {
  const char* what;
  bool attributes;  // the message's own attributes
  bool before;      // its nested message, written before the list
  bool after;       // its number and text lists, written after it
  int items;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.what; }

class ListWriterShapes : public testing::TestWithParam<Shape> {};

TEST_P(ListWriterShapes, WritesWhatSerializingTheWholeMessageWrites) {
  const Shape& shape = GetParam();
  VLMessageBase head = makeAllTypes();
  if (shape.attributes) {
    head.setInt(2, -7);
    head.setText(4, "a <text> & \"more\"");
  }
  if (shape.before) head.object(5)->setText(2, "before");
  if (shape.after) {
    *head.numbers(7) = {1, 2};
    *head.texts(8) = {"after"};
  }
  VLMessageBase whole = head;
  std::vector<VLMessageBase> items;
  for (int i = 0; i < shape.items; ++i) items.push_back(item(i, "item " + std::to_string(i)));
  for (const VLMessageBase& i : items) whole.list(kItems)->append(i);
  std::string expected;
  ASSERT_EQ(0, whole.serialize(expected));

  XmlListWriter writer(head, kItems);
  VLMessageBase reused = makeItem();  // one message set again for each item
  for (int i = 0; i < shape.items; ++i) {
    reused.setInt(1, i);
    reused.setText(2, "item " + std::to_string(i));
    reused.clearField(3);
    if (i % 2) reused.object(3)->setText(2, "child of item " + std::to_string(i));
    writer.add(reused);
  }
  std::string text = "earlier";
  std::string why;
  ASSERT_TRUE(writer.finish(text, why)) << why;
  EXPECT_EQ(expected, text);
  // A finished writer writes nothing more.
  writer.add(reused);
  std::string again = "kept";
  EXPECT_FALSE(writer.finish(again, why));
  EXPECT_EQ("kept", again);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ListWriterShapes,
    testing::Values(Shape{"empty message, no items", false, false, false, 0},
                    Shape{"empty message, items", false, false, false, 3},
                    Shape{"attributes only, no items", true, false, false, 0},
                    Shape{"attributes and items", true, false, false, 2},
                    Shape{"children around no items", true, true, true, 0},
                    Shape{"children before the items", false, true, false, 4},
                    Shape{"children after the items", false, false, true, 1},
                    Shape{"everything", true, true, true, 5}));

struct Fault {
  const char* what;
  int listField;
  bool foreignItem;
  bool nulInItem;
  bool itemsInHead;
  const char* why;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

class ListWriterFaults : public testing::TestWithParam<Fault> {};

TEST_P(ListWriterFaults, LeaveNoTextAndSayWhy) {
  const Fault& fault = GetParam();
  VLMessageBase head = makeAllTypes();
  head.setText(4, "head");
  if (fault.itemsInHead) head.list(kItems)->append(item(1, "held"));
  XmlListWriter writer(head, fault.listField);
  writer.add(item(1, "first"));
  if (fault.foreignItem) writer.add(makeAllTypes());
  if (fault.nulInItem) {
    VLMessageBase bad = makeItem();
    bad.setInt(1, 2);
    // setText refuses such a text: it is put in the field's slot directly.
    VLMessageBase::Fields::Slot& name = mm::msg::XmlCodec::fields(bad).declared()[1];
    name.text() = std::string("a\0b", 3);
    name.set = true;
    writer.add(bad);
  }
  writer.add(item(3, "after the fault"));
  std::string text = "untouched";
  std::string why;
  EXPECT_FALSE(writer.finish(text, why));
  EXPECT_EQ("untouched", text);
  EXPECT_NE(std::string::npos, why.find(fault.why)) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListWriterFaults,
    testing::Values(Fault{"no such field", 99, false, false, false, "has no list of messages numbered 99"},
                    Fault{"a field that is no list of messages", 7, false, false, false, "has no list of messages"},
                    Fault{"an item of another class", kItems, true, false, false, "an item of another class"},
                    Fault{"a text holding a NUL", kItems, false, true, false, "text holds a NUL byte"},
                    Fault{"a list that already holds items", kItems, false, false, true, "already holds items"}));

}  // namespace
