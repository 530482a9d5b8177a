// Test helpers that fill a family's row struct with values made from a
// seed, compare a fetched row with them, and choose a row by its key
// (or identity) through the where clause of the data-access layer.
#pragma once

#include <string>

#include "Db/TableFamilyDesc.h"
#include "platform/db/DBtable.h"

namespace mm::test {

// Fills every column but the identity column of ROW (a row of FAMILY):
// numbers from SEED and the column's position, texts "r<seed>c<pos>" cut
// to fit, heap texts replaced.
void fillRow(const mm::db::TableFamilyDesc& family, void* row, int seed);
// Empty when ROW holds what fillRow(SEED) wrote (the identity column
// holding IDENTITY); else a description of the first difference.
std::string rowDifference(const mm::db::TableFamilyDesc& family, const void* row, int seed,
                          long long identity);
// The identity column's value in ROW, or -1 without one.
long long identityOf(const mm::db::TableFamilyDesc& family, const void* row);
// Sets BINDING's where clause to the key columns of the row fillRow(SEED)
// wrote, or to IDENTITY when the family has no key.  Returns the layer's
// code, or -1 when the key cannot be expressed (more than four columns, or
// a column that is neither a number nor a text).
int whereRow(const mm::db::TableFamilyDesc& family, DBtable& binding, int seed,
             long long identity);

}  // namespace mm::test
