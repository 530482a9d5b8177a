// Members of the test-only families of TestFamilies.h.
#include "procs/TestFamilies.h"

#include "Db/CallFamilyDefine.h"

// Defines the members that the test-only procedure and query families declare in the header, one
// macro line per family; a family added there needs its line here.
MM_DEFINE_PROC_FAMILY(TestPlainText)
MM_DEFINE_PROC_FAMILY(TestIntThenNational)
MM_DEFINE_PROC_FAMILY(TestTextThenInt)
MM_DEFINE_PROC_FAMILY(TestWide)
MM_DEFINE_PROC_FAMILY(TestXmlOnly)
MM_DEFINE_PROC_FAMILY(TestXmlColumn)
MM_DEFINE_PROC_FAMILY(TestNoInputs)
MM_DEFINE_PROC_FAMILY(TestCountedRows)
MM_DEFINE_PROC_FAMILY(TestNativeWrite)
MM_DEFINE_QUERY_FAMILY(TestMixedQuery)
MM_DEFINE_QUERY_FAMILY(TestCountedQuery)
MM_DEFINE_QUERY_FAMILY(TestNoConversion)
