// Procedure and query families that exist only for the tests: input kinds and
// shapes that no declared family of the library has yet (texts, national
// texts, long longs, no result column, a batch without conversion).  Their
// members are defined in TestFamilies.cpp; they are not in callFamilies().
#pragma once

#include "Db/CallFamily.h"

namespace mm::test {
// The bodies that tests of this binary register for the families below; no
// library body may use these names.
inline constexpr const char* kTestBodyNames[] = {"TestXmlOnly", "TestXmlColumn", "TestCountedRows",
                                                 "TestCountedQuery", "TestNativeWrite"};
}  // namespace mm::test

#define MM_FAMILY_TestPlainText(PROC, COL, IN)  \
  PROC("TestPlainText", "00010001000100010000") \
  COL(o_id, i)                                  \
  IN(name, s)

#define MM_FAMILY_TestIntThenNational(PROC, COL, IN)  \
  PROC("TestIntThenNational", "00d:0000000000000000") \
  COL(o_id, i)                                        \
  IN(count, i)                                        \
  IN(name, n)

#define MM_FAMILY_TestTextThenInt(PROC, COL, IN) \
  PROC("TestTextThenInt", "v1.8.12.2.68.1")      \
  COL(o_id, i)                                   \
  IN(name, s)                                    \
  IN(count, i)

#define MM_FAMILY_TestWide(PROC, COL, IN)  \
  PROC("TestWide", "00010002000300040000") \
  COL(o_id, i)                             \
  IN(jobId, b)

// Read as one XML text: no result column.
#define MM_FAMILY_TestXmlOnly(PROC, COL, IN)  \
  PROC("TestXmlOnly", "00010010019000020000") \
  IN(userId, i)                               \
  IN(localeId, i)

// Read as one XML text: one heap-text column.
#define MM_FAMILY_TestXmlColumn(PROC, COL, IN)  \
  PROC("TestXmlColumn", "00010001000200030000") \
  COL(o_xml, s)                                 \
  IN(libraryId, i)

// No input: neither setValues nor setKVDBValues.
#define MM_FAMILY_TestNoInputs(PROC, COL, IN)  \
  PROC("TestNoInputs", "00010001000100010000") \
  COL(o_id, i)

#define MM_FAMILY_TestMixedQuery(QUERY, COL, IN)                                   \
  QUERY("TestMixedQuery", "select %d as a, %lld as b, %d as c, %d as d")           \
  COL(a, i)                                                                        \
  COL(b, b)                                                                        \
  COL(c, i)                                                                        \
  COL(d, i)                                                                        \
  IN(a, i)                                                                         \
  IN(b, b)                                                                         \
  IN(c, i)                                                                         \
  IN(d, i)

#define MM_FAMILY_TestNoConversion(QUERY, COL, IN)  \
  QUERY("testNoConversion", "select 1 as one")      \
  COL(one, i)                                       \
  IN(ignored, i)

// Rows 1..count of (number, its name, a 64-bit multiple, a float, a time).
#define MM_FAMILY_TestCountedRows(PROC, COL, IN)  \
  PROC("TestCountedRows", "00010001000100010000") \
  COL(o_id, i)                                    \
  COL(o_name, sN<16>)                             \
  COL(o_big, b)                                   \
  COL(o_ratio, f)                                 \
  COL(o_when, t)                                  \
  IN(count, i)

#define MM_FAMILY_TestCountedQuery(QUERY, COL, IN)      \
  QUERY("TestCountedQuery", "select rows upto %d")      \
  COL(o_id, i)                                          \
  COL(o_name, s)                                        \
  IN(count, i)

// Its native body (tests/procs/native/) writes two rows, then answers with
// the code it is given.
#define MM_FAMILY_TestNativeWrite(PROC, COL, IN)  \
  PROC("TestNativeWrite", "00010001000100010000") \
  COL(o_count, i)                                 \
  IN(tag, i)                                      \
  IN(code, i)

MM_PROC_FAMILY(TestPlainText)
MM_PROC_FAMILY(TestIntThenNational)
MM_PROC_FAMILY(TestTextThenInt)
MM_PROC_FAMILY(TestWide)
MM_PROC_FAMILY(TestXmlOnly)
MM_PROC_FAMILY(TestXmlColumn)
MM_PROC_FAMILY(TestNoInputs)
MM_PROC_FAMILY(TestCountedRows)
MM_PROC_FAMILY(TestNativeWrite)
MM_QUERY_FAMILY(TestMixedQuery)
MM_QUERY_FAMILY(TestCountedQuery)
MM_QUERY_FAMILY(TestNoConversion)
