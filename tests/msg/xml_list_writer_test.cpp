// A message written with the items of one list given one at a time: the
// text is byte for byte the message's own serialized form with those items,
// whatever the message holds before and after the list and whether an item
// comes as a message or as field values, and a fault in any part leaves no
// text.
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

// WRITER, which met a fault, finishes with no text and says WHY.
void expectRefused(XmlListWriter& writer, const char* expectedWhy) {
  std::string text = "untouched";
  std::string why;
  EXPECT_FALSE(writer.finish(text, why));
  EXPECT_EQ("untouched", text);
  EXPECT_NE(std::string::npos, why.find(expectedWhy)) << why;
}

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
  expectRefused(writer, fault.why);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListWriterFaults,
    testing::Values(Fault{"no such field", 99, false, false, false, "has no list of messages numbered 99"},
                    Fault{"a field that is no list of messages", 7, false, false, false, "has no list of messages"},
                    Fault{"an item of another class", kItems, true, false, false, "an item of another class"},
                    Fault{"a text holding a NUL", kItems, false, true, false, "text holds a NUL byte"},
                    Fault{"a list that already holds items", kItems, false, false, true, "already holds items"}));

// A list of items with a field of every type a value can be given to, and
// a nested message.
const mm::msg::MsgClass& rowClass() {
  static const mm::msg::MsgClass c =
      mm::msg::test::testClass(5, "Row",
                               {{1, 1, mm::msg::FieldType::Int32, "f1", nullptr},
                                {2, 2, mm::msg::FieldType::Bool, "flag", nullptr},
                                {3, 3, mm::msg::FieldType::Text, "name", nullptr},
                                {4, 7, mm::msg::FieldType::Int64, "big", nullptr},
                                {5, 8, mm::msg::FieldType::Object, "child", &mm::msg::test::itemClass()}});
  return c;
}

const mm::msg::MsgClass& rowsClass() {
  static const mm::msg::MsgClass c =
      mm::msg::test::testClass(6, "Rows",
                               {{1, 1, mm::msg::FieldType::Text, "title", nullptr},
                                {2, 5, mm::msg::FieldType::ObjectList, "rows", &rowClass()}});
  return c;
}

using Values = std::vector<XmlListWriter::Value>;

// The message of rowClass() with VALUES set through its setters.
VLMessageBase rowMessage(const Values& values) {
  VLMessageBase m = mm::msg::XmlCodec::make(&rowClass());
  for (const XmlListWriter::Value& v : values) {
    if (v.isText) m.setText(v.field, v.text);
    else m.setInt(v.field, v.number);
  }
  return m;
}

TEST(ListWriterValues, WriteWhatTheSameFieldsSetInAMessageWrite) {
  const std::string escaped = "<a & \"b\">\t\x01";
  const std::string quotes(1000, '"');
  const std::string brackets(600, '<');
  const std::vector<Values> rows = {
      {},
      {{1, 7}, {2, 1}, {3, "plain"}, {4, -5}},
      {{1, INT32_MIN}, {2, 0}, {3, escaped}, {4, INT64_MIN}},  // the fields of the item before
      {{1, INT32_MAX}, {2, 1}, {3, quotes}, {4, INT64_MAX}},  // too long to write at once
      {{1, 0}, {2, 1}, {3, brackets}, {4, 0}},
      {{4, INT64_MIN}, {3, escaped}, {1, INT32_MIN}},  // out of order
      {{2, 0}, {1, INT32_MAX}},
      {{3, ""}},
      {{4, INT64_MAX}, {2, 1}},
  };
  VLMessageBase head = mm::msg::XmlCodec::make(&rowsClass());
  head.setText(1, "title");
  VLMessageBase whole = head;
  for (const Values& row : rows) whole.list(2)->append(rowMessage(row));
  std::string expected;
  ASSERT_EQ(0, whole.serialize(expected));

  XmlListWriter writer(head, 2);
  for (const Values& row : rows) writer.addFields(row.data(), row.size());
  std::string text;
  std::string why;
  ASSERT_TRUE(writer.finish(text, why)) << why;
  EXPECT_EQ(expected, text);
}

struct ValueFault {
  const char* what;
  Values values;  // the faulty item
  const char* why;
};

void PrintTo(const ValueFault& f, std::ostream* os) { *os << f.what; }

class ListWriterValueFaults : public testing::TestWithParam<ValueFault> {};

TEST_P(ListWriterValueFaults, LeaveNoTextAndSayWhy) {
  const ValueFault& fault = GetParam();
  VLMessageBase head = mm::msg::XmlCodec::make(&rowsClass());
  XmlListWriter writer(head, 2);
  writer.addFields({{1, 1}, {3, "first"}});
  writer.addFields(fault.values.data(), fault.values.size());
  writer.addFields({{1, 3}, {3, "after the fault"}});
  expectRefused(writer, fault.why);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListWriterValueFaults,
    testing::Values(
        ValueFault{"a field the class lacks", {{1, 2}, {9, 1}}, "Test::Row has no field 9"},
        ValueFault{"a text for a number", {{4, "12"}}, "a 64-bit integer field given a text"},
        ValueFault{"a number for a text", {{3, 12}}, "a text field given a number"},
        ValueFault{"a number for a nested message", {{5, 1}}, "a message field given a number"},
        ValueFault{"beyond 32 bits", {{1, int64_t{INT32_MAX} + 1}}, "2147483648 does not fit 32 bits"},
        ValueFault{"below 32 bits", {{1, int64_t{INT32_MIN} - 1}}, "-2147483649 does not fit 32 bits"},
        ValueFault{"a field given twice", {{3, "a"}, {1, 1}, {3, "b"}}, "given twice"},
        ValueFault{"a text holding a NUL", {{3, std::string_view("a\0b", 3)}}, "text holds a NUL byte"},
        // The fields of the item before, which are not looked up again.
        ValueFault{"beyond 32 bits, as before", {{1, int64_t{INT32_MAX} + 1}, {3, "b"}}, "does not fit 32 bits"},
        ValueFault{"a NUL, as before", {{1, 2}, {3, std::string_view("b\0", 2)}}, "text holds a NUL byte"}));

}  // namespace
