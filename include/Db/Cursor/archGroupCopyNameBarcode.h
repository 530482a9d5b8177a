// Binding of the query archGroupCopyNameBarcode (class
// ArchGroupCopyNameBarcode): the names of a copy and of its storage policy
// with the barcode of one medium; no row when either is missing.
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_ArchGroupCopyNameBarcode \
  "SELECT\tAG.name, AGC.name, M.Barcode \n" \
  "FROM\tarchGroup AG, archGroupCopy AGC, MMMedia M \n" \
  "WHERE\tAG.id = AGC.archGroupId AND AGC.id = %d AND M.MediaId = %d"

#define MM_FAMILY_ArchGroupCopyNameBarcode(QUERY, COL, IN)             \
  QUERY("archGroupCopyNameBarcode", MM_BATCH_ArchGroupCopyNameBarcode) \
  COL(policyName, uN<577>)                                             \
  COL(copyName, uN<257>)                                               \
  COL(barcode, sN<257>)                                                \
  IN(copyId, i)                                                        \
  IN(mediaId, i)

MM_QUERY_FAMILY(ArchGroupCopyNameBarcode)
