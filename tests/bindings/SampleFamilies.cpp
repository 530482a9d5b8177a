// The members of the test-only families.
#include "bindings/SampleFamilies.h"

#include "Db/TableFamilyDefine.h"

MM_DEFINE_TABLE_FAMILY(KindSample)
MM_DEFINE_TABLE_FAMILY(RaceSample)
