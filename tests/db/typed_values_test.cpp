// Typed column values: null and updated states, bounded raw stores, text forms.
#include <gtest/gtest.h>

#include <cstring>

#include "Db/CAutoMemory.h"
#include "Db/KVDBDataType.h"

TEST(TypedValues, DefaultConstructedValuesAreNullNotUpdatedWithTheirTypeCode) {
  KVDBInt i;
  KVDBFloat f;
  KVDBInt64 b;
  KVDB_datetime t;
  KVDB_string s;
  const KVDBDataTypeBase* values[] = {&i, &f, &b, &t, &s};
  // Matched by position with values above; a type added to one array must be added to the other
  // and to the loop bound.
  const int codes[] = {1, 2, 4, 5, 6};
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(values[k]->isNull());
    EXPECT_EQ(values[k]->getUpdated(), NotUpdated);
    EXPECT_FALSE(values[k]->isStrCurrent());
    EXPECT_EQ(values[k]->getStr(), "");
    EXPECT_EQ(values[k]->getDataType(), codes[k]);
  }
  // Null is a separate flag: the stored value of a null number is still a readable zero.
  EXPECT_EQ(i.value(), 0);
  EXPECT_EQ(b.value(), 0);
  EXPECT_EQ(f.value(), 0.0f);
}

TEST(TypedValues, ValueConstructorsGiveNonNullUpdatedValues) {
  KVDBInt seven(7);
  // 1LL << 33 is 8589934592, too wide for 32 bits, so a cut-off value would show.
  KVDBInt64 big(1LL << 33);
  KVDB_string abc("abc");
  KVDB_string empty("");
  EXPECT_FALSE(seven.isNull());
  EXPECT_EQ(seven.getUpdated(), Updated);
  EXPECT_EQ(seven.value(), 7);
  EXPECT_EQ(big.value(), 1LL << 33);
  EXPECT_EQ(big.getUpdated(), Updated);
  EXPECT_EQ(abc.value(), "abc");
  EXPECT_FALSE(abc.isNull());
  // Empty text is a value and differs from null.
  EXPECT_FALSE(empty.isNull());
  EXPECT_EQ(empty.value(), "");
}

TEST(TypedValues, TextBecomingNullHoldsEmptyTextAndStaysEmpty) {
  KVDB_string abc("abc");
  abc.setInternalNull(true);
  EXPECT_TRUE(abc.isNull());
  EXPECT_EQ(abc.value(), "");
  // Clearing the flag does not bring "abc" back; the text was dropped when the value became null.
  abc.setInternalNull(false);
  EXPECT_FALSE(abc.isNull());
  EXPECT_EQ(abc.value(), "");
}

TEST(TypedValues, SetInternalNullWithTheSameValueKeepsTheTextCurrent) {
  KVDBInt v(5);
  v.setString();
  ASSERT_TRUE(v.isStrCurrent());
  // The flag is already false, so nothing changes and the rendered text stays valid. The real
  // change to null below makes it out of date.
  v.setInternalNull(false);
  EXPECT_TRUE(v.isStrCurrent());
  v.setInternalNull(true);
  EXPECT_FALSE(v.isStrCurrent());
}

TEST(TypedValues, SetDataStoresBytesAndLeavesTheNullFlag) {
  KVDBInt i;
  int32_t n = 1234;
  EXPECT_TRUE(i.setData(reinterpret_cast<const char*>(&n), 0, 4, false));
  EXPECT_EQ(i.value(), 1234);
  // setData copies bytes and nothing else, so a caller storing into a null value must clear the
  // flag itself.
  EXPECT_TRUE(i.isNull());

  KVDBInt64 b;
  int64_t m = 0x0102030405060708LL;
  EXPECT_TRUE(b.setData(reinterpret_cast<const char*>(&m), 0, 8, false));
  EXPECT_EQ(b.value(), m);
}

TEST(TypedValues, SetDataAtAnOffsetReplacesOnlyThoseBytes) {
  KVDBInt i(0);
  const char two[2] = {0x11, 0x22};
  ASSERT_TRUE(i.setData(two, 2, 2, false));
  // Built with the same byte copy, so the expectation holds for either byte order. On a
  // little-endian machine the bytes 00 00 11 22 read as 0x22110000.
  int32_t expected = 0;
  std::memcpy(reinterpret_cast<char*>(&expected) + 2, two, 2);
  EXPECT_EQ(i.value(), expected);
}

// Offset plus length may not exceed the width. For the 4-byte int, 0+5, 2+3 and 4+1 each reach 5,
// and a negative offset or length is refused as well.
TEST(TypedValues, SetDataBeyondTheWidthIsRefusedAndChangesNothing) {
  struct Case {
    int offset, length;
  } cases[] = {{0, 5}, {2, 3}, {4, 1}, {-1, 2}, {0, -1}};
  const char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (const Case& c : cases) {
    KVDBInt i(42);
    // Rendered first, so the test can see that a refused store leaves the text current too.
    i.setString();
    EXPECT_FALSE(i.setData(bytes, c.offset, c.length, false)) << c.offset << "+" << c.length;
    EXPECT_EQ(i.value(), 42);
    EXPECT_TRUE(i.isStrCurrent());
  }
  KVDBInt64 b(1);
  // 1+8 is 9, one past the 8-byte width. Below, 8+9 is 17 against 16 for the datetime, while 0+16
  // just fits.
  EXPECT_FALSE(b.setData(bytes, 1, 8, false));
  KVDB_datetime t;
  EXPECT_FALSE(t.setData(bytes, 8, 9, false));
  EXPECT_TRUE(t.setData(bytes, 0, 16, false));
}

TEST(TypedValues, SetStringRendersThroughTheFormatText) {
  KVDBFloat f;
  float x = 2.5f;
  f.setData(reinterpret_cast<const char*>(&x), 0, 4, false);
  f.setString();
  char expected[100];
  // The expected text uses the same format constant, so changing the format does not break this
  // test.
  std::snprintf(expected, sizeof expected, KVDB_float_format, static_cast<double>(x));
  EXPECT_EQ(f.getStr(), expected);
  EXPECT_TRUE(f.isStrCurrent());

  // Written as a subtraction because 9223372036854775808 does not fit a long long literal before
  // the minus is applied.
  KVDBInt64 b(-9223372036854775807LL - 1);
  b.setString();
  EXPECT_EQ(b.getStr(), "-9223372036854775808");
  EXPECT_LE(b.getStr().size(), 99u);
  EXPECT_EQ(KVDBInt::getFormatString(), KVDB_int_format);
}

TEST(TypedValues, TimestampRecordsStartZeroed) {
  KVTIMESTAMP_STRUCT ts;
  const char zero[16] = {};
  // Compares raw bytes, so all 16 must be zero and not just the named fields.
  EXPECT_EQ(std::memcmp(&ts, zero, 16), 0);
  DB_DATETIME dt;
  dt.year = 2024;
  dt.text[0] = 'x';
  dt.flag = 1;
  dt.clear();
  EXPECT_EQ(dt.year, 0);
  EXPECT_EQ(dt.second, 0);
  EXPECT_EQ(dt.fraction, 0u);
  EXPECT_EQ(dt.text[0], '\0');
  EXPECT_EQ(dt.flag, 0);
}

TEST(TypedValues, AutoMemoryFreesOnlyWhatItOwns) {
  char* kept = new char[8];
  {
    CAutoMemory<char> m;
    // Attached with false, the array is not owned, so leaving the scope must not free it.
    m.attach(kept, false);
  }
  kept[0] = 'k';  // still ours: the sanitizer build reports a use after free otherwise
  delete[] kept;
  {
    CAutoMemory<char> m(16);
    m.Release();
    // The first Release frees the array and leaves a null pointer, so a repeated call and the
    // destructor must not free it again.
    m.Release();
    EXPECT_EQ(m.get(), nullptr);
  }
}
