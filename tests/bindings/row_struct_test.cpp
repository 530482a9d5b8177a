// Row structs: defaults, and copies that own their heap texts.
#include <gtest/gtest.h>

#include <cstring>

#include "bindings/SampleFamilies.h"

namespace {

char* heapText(const char* text) {
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

TEST(RowStruct, StartsEmpty) {
  KindSample_t row;
  EXPECT_STREQ(row.code, "");
  EXPECT_STREQ(row.nlabel, "");
  EXPECT_EQ(row.part, 0);
  EXPECT_EQ(row.big, 0);
  EXPECT_EQ(row.stamp, 0);
  EXPECT_EQ(row.ratio, 0.0f);
  EXPECT_EQ(row.taken.year, 0);
  EXPECT_STREQ(row.taken.text, "");
  EXPECT_EQ(row.note, nullptr);
  EXPECT_EQ(row.nnote, nullptr);
}

TEST(RowStruct, CopyOwnsItsHeapTexts) {
  KindSample_t target;
  target.nnote = heapText("replaced");
  {
    KindSample_t source;
    std::strcpy(source.code, "k1");
    source.part = 7;
    source.big = 1LL << 40;
    source.taken.year = 2024;
    source.note = heapText("abc");
    target = source;
    EXPECT_NE(target.note, source.note);
  }  // the source frees its own text
  EXPECT_STREQ(target.code, "k1");
  EXPECT_EQ(target.part, 7);
  EXPECT_EQ(target.big, 1LL << 40);
  EXPECT_EQ(target.taken.year, 2024);
  EXPECT_STREQ(target.note, "abc");
  EXPECT_EQ(target.nnote, nullptr);  // the source's was null: the old text is freed

  KindSample_t copy(target);
  EXPECT_STREQ(copy.note, "abc");
  EXPECT_NE(copy.note, target.note);

  KindSample_t& same = target;
  target = same;  // assigning a row to itself keeps its text
  EXPECT_STREQ(target.note, "abc");
}

TEST(RowStruct, SetValuesCopiesTheWholeRow) {
  KindSample binding(nullptr);
  KindSample_t row;
  row.part = 3;
  row.note = heapText("whole row");
  binding.setValues(&row);
  EXPECT_EQ(binding.getDataPtr()->part, 3);
  EXPECT_STREQ(binding.getDataPtr()->note, "whole row");
  EXPECT_NE(binding.getDataPtr()->note, row.note);
}

}  // namespace
