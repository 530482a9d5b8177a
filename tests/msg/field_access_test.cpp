// Field access: by number, the two-number forms, the one-number readers,
// nested messages, lists, copies, and the refusals of each.
#include <gtest/gtest.h>

#include <climits>

#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "tests/msg/TestClasses.h"

namespace {

using mm::log::Level;

// getInt and getText give 0 and an empty text for an absent field, so a caller who must tell
// absent from zero or empty needs isSet or the null of findText.
TEST(FieldAccess, ByNumberReadsWhatWasWritten) {
  EVGui::GenericResp resp;
  EXPECT_FALSE(resp.isSet(1));
  EXPECT_EQ(0, resp.getInt(1)) << "an absent integer reads 0";
  EXPECT_EQ(nullptr, resp.findText(2));
  EXPECT_EQ("", resp.getText(2));
  ASSERT_EQ(0, resp.setInt(1, -1));
  ASSERT_EQ(0, resp.setText(2, "failed"));
  EXPECT_TRUE(resp.isSet(1));
  EXPECT_EQ(-1, resp.getInt(1));
  EXPECT_EQ("failed", resp.getText(2));
  resp.clearField(2);
  EXPECT_FALSE(resp.isSet(2));
}

TEST(FieldAccess, PositionFormsFollowTheDeclaredPosition) {
  // Field 6 of a media agent reference sits at position 15.
  KvEntities::MediaAgentEntity ma;
  // The setters take position, then field number, then value; the readers below take the position
  // alone. Here position 0 and field 0 coincide, while 15 and 6 do not.
  ASSERT_EQ(0, ma.setint64(0, 0, 7));
  ASSERT_EQ(0, ma.setstring(1, 1, "ma1"));
  ASSERT_EQ(0, ma.setstring(15, 6, "Media Agent One"));
  EXPECT_EQ(7, ma.getint64(0));
  ASSERT_NE(nullptr, ma.getstringByRef(15));
  EXPECT_EQ("Media Agent One", *ma.getstringByRef(15));
  EXPECT_EQ("Media Agent One", ma.getText(6));
  EXPECT_TRUE(ma.isSet(6)) << "presence is tested by field number";
}

// The setters run while the array is initialised, so every refusal has happened before the first
// check. The NUL case passes its length, 3, because a plain literal would end after the "a".
TEST(FieldAccess, RefusesWhatTheClassDoesNotHold) {
  mm::log::Capture capture;
  KvEntities::MediaAgentEntity ma;
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"transposed position and number", ma.setstring(6, 15, "x")},
      {"wrong position", ma.setint64(3, 0, 1)},
      {"undeclared field", ma.setInt(9, 1)},
      {"text into an integer field", ma.setText(0, "1")},
      {"integer into a text field", ma.setInt(1, 1)},
      {"text holding NUL", ma.setText(1, std::string("a\0b", 3))},
  };
  for (const Case& c : cases) EXPECT_EQ(-1, c.result) << c.what;
  EXPECT_FALSE(ma.isSet(1));
  EXPECT_FALSE(ma.isSet(0));
  EXPECT_EQ(nullptr, ma.getstringByRef(6)) << "no field sits at position 6";
  // Six refused setters should log at least six errors naming the class; more are allowed, so
  // extra logging does not break the test.
  EXPECT_GE(capture.count(Level::Error, "KvEntities::MediaAgentEntity"), 6);
}

TEST(FieldAccess, Int32AndBoolFieldsKeepTheirRange) {
  mm::log::Capture capture;
  VLMessageBase m = mm::msg::test::makeAllTypes();
  EXPECT_EQ(0, m.setInt(1, INT32_MIN));
  EXPECT_EQ(INT32_MIN, m.getInt(1));
  // The sum is made in 64 bits, since INT32_MAX + 1 would overflow a plain int. The field must
  // refuse 2147483648 rather than wrap it to INT32_MIN.
  EXPECT_EQ(-1, m.setInt(1, int64_t{INT32_MAX} + 1));
  EXPECT_EQ(INT32_MIN, m.getInt(1)) << "a refused value changes nothing";
  // A bool field does not refuse other integers: 5 is accepted and reads back as 1.
  EXPECT_EQ(0, m.setInt(3, 5));
  EXPECT_EQ(1, m.getInt(3));
}

TEST(FieldAccess, NestedObjectsAreCreatedOnDemandAndTyped) {
  mm::log::Capture capture;
  KvEntities::MessageHeader header;
  // findObject only looks and gives null for an absent part, whereas getObjectAccessor creates it.
  // Code that merely tests for a part must use the first, or it sets the field.
  EXPECT_EQ(nullptr, header.findObject(1));
  VLMessageBase* user = header.getObjectAccessor(1, 1);
  ASSERT_NE(nullptr, user);
  EXPECT_EQ("KvEntities::UserEntity", user->className());
  EXPECT_TRUE(header.isSet(1)) << "an object once created is set";
  KvEntities::LibraryEntity library;
  EXPECT_EQ(-1, header.setObjectAccessor(1, 1, library)) << "a library is no user part";
  KvEntities::UserEntity other;
  other.setInt(0, 9);
  ASSERT_EQ(0, header.setObjectAccessor(1, 1, other));
  other.setInt(0, 10);
  EXPECT_EQ(9, header.findObject(1)->getInt(0)) << "the field holds a copy";
}

TEST(FieldAccess, ListsHoldCopiesOfTheirClassOnly) {
  mm::log::Capture capture;
  VLMessageBase m = mm::msg::test::makeAllTypes();
  MessageList* items = m.getlistobject(9, 6);
  ASSERT_NE(nullptr, items);
  EXPECT_FALSE(m.isSet(6)) << "an empty list is not set";
  VLMessageBase item = mm::msg::test::makeItem();
  // The same item is changed and appended twice. The list reads back 1 and 2 only because append
  // stored a copy each time.
  item.setInt(1, 1);
  ASSERT_EQ(0, items->append(item));
  item.setInt(1, 2);
  ASSERT_EQ(0, items->append(item));
  // The refused append must leave the list as it was, hence the size of 2 below.
  EXPECT_EQ(-1, items->append(KvEntities::LibraryEntity()));
  ASSERT_EQ(2u, items->size());
  EXPECT_EQ(1, items->at(0).getInt(1));
  EXPECT_EQ(2, items->at(1).getInt(1));
  EXPECT_TRUE(m.isSet(6));
  m.numbers(7)->push_back(5);
  m.texts(8)->push_back("x");
  EXPECT_EQ(nullptr, m.numbers(8)) << "a text list is no number list";
}

TEST(FieldAccess, CopiesAreDeep) {
  VLMessageBase a = mm::msg::test::makeAllTypes();
  a.object(5)->setText(2, "first");
  VLMessageBase b = a;
  EXPECT_EQ(a, b);
  // The change is made inside a nested message, where a copy sharing its parts would alter a as
  // well.
  b.object(5)->setText(2, "second");
  EXPECT_EQ("first", a.findObject(5)->getText(2));
  EXPECT_NE(a, b);
  a = b;
  EXPECT_EQ("second", a.findObject(5)->getText(2));
}

}  // namespace
