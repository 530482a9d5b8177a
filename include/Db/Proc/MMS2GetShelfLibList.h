// Binding of the procedure MMS2GetShelfLibList: the shelf libraries (library
// type 8), or one of them, with their state, vendor, model and number of
// media.  Inputs: the requesting user and a shelf library id, 0 for all.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetShelfLibList(PROC, COL, IN)  \
  PROC("MMS2GetShelfLibList", "00010006004600020000") \
  COL(o_LibraryId, i)                                 \
  COL(o_AliasName, uN<1021>)                          \
  COL(o_LibraryTypeId, i)                             \
  COL(o_librarySoftState, i)                          \
  COL(o_libraryEnabled, i)                            \
  COL(o_libraryBroken, i)                             \
  COL(o_libraryVendor, sN<256>)                       \
  COL(o_libraryModel, sN<256>)                        \
  COL(o_libraryAttribute, i)                          \
  COL(o_libraryInstallTime, i)                        \
  COL(o_libraryTotalNumMedia, i)                      \
  COL(o_libraryDescription, u)                        \
  IN(userId, i)                                       \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetShelfLibList)
