// Binding of the query MMS2GetLibListForEZTapeRotate: the libraries of types
// 1 and 2, one row each, with their spare media, slot and tape counts for
// tape rotation.  Input: an int that the batch does not use (callers pass 2).
#pragma once

#include "Db/CallFamily.h"

// Collects one row per library in a temporary table, fills the four counts
// one update each, returns the rows and drops the table.  The low-water mark
// is that of the library's spare group of type 2 with the lowest id.
#define MM_BATCH_MMS2GetLibListForEZTapeRotate                                                           \
  "if object_id('tempdb.dbo.#tmpResults') is not null DROP TABLE #tmpResults \n"                         \
  "create table #tmpResults (libraryId int, libraryAttribute int, extendedAttributes int, "              \
  "libraryTypeId int, librarySoftState int, LibraryEnalbed int, LibraryBroken int, "                     \
  "BarCodeReaderPresent int, DriveCount int, LibraryStatusReason int, numSpares int, "                   \
  "DefSGlowWaterMark int, numTotalSlots int, numTapes int, libraryName nvarchar(1024), "                 \
  "description nvarchar(max)) \n"                                                                        \
  "insert into #tmpResults select ML.LibraryId, ML.LibraryAttribute, ML.ExtendedAttributes, "            \
  "ML.LibraryTypeId, ML.LibrarySoftState, ML.LibraryEnabled, ML.LibraryBroken, "                         \
  "ML.BarCodeReaderPresent, ML.DriveCount, ML.LibraryStatusReason, 0, 0, 0, 0, ML.AliasName, "           \
  "ML.Descript \n"                                                                                       \
  "from MMLibrary ML where ML.LibraryId > 0 AND ML.LibraryTypeId IN(1, 2) \n"                            \
  "update #tmpResults set numSpares = (select count(*) from MMMedia MM "                                 \
  "where MM.LibraryId = #tmpResults.LibraryId AND MM.IsInMediaGroup = 0 AND MM.MediaLocation IN(1, 2) "  \
  "AND MM.SpareGroupId IN (select MS.SpareGroupId from MMSpareGroup MS "                                 \
  "where MS.LibraryId = MM.LibraryId AND SpareGroupType = 2)) \n"                                        \
  "update #tmpResults set DefSGlowWaterMark = (select top 1 MS.LowWaterMark from MMSpareGroup MS "       \
  "where MS.LibraryId = #tmpResults.LibraryId AND SpareGroupType = 2 order by MS.SpareGroupId) \n"       \
  "update #tmpResults set numTotalSlots = (select count(*) from MMSlot MSL "                             \
  "where MSL.BayId IN (select MB.BayId from MMBay MB where MB.LibraryId = #tmpResults.LibraryId)) \n"    \
  "update #tmpResults set numTapes = (select count(*) from MMMedia MM "                                  \
  "where MM.LibraryId = #tmpResults.LibraryId AND MM.MediaLocation IN(1, 2)) \n"                         \
  "select libraryId, libraryAttribute, extendedAttributes, libraryTypeId, librarySoftState, "            \
  "LibraryEnalbed, LibraryBroken, BarCodeReaderPresent, DriveCount, LibraryStatusReason, numSpares, "    \
  "DefSGlowWaterMark, numTotalSlots, numTapes, libraryName, description from #tmpResults \n"             \
  "DROP TABLE #tmpResults"

// The COL entries follow the final select list one for one, including the spellings of the
// temporary table's columns, so both must change together. o_numTapes counts the library's media
// at locations 1 and 2. o_numSpares counts the part of those that is in no media group and belongs
// to one of the library's spare groups of type 2, so it never exceeds o_numTapes under unchanged
// data. With 10 such media, 4 of them in media groups and 5 of the other 6 in a type 2 spare
// group, the row shows 10 tapes and 5 spares.
#define MM_FAMILY_MMS2GetLibListForEZTapeRotate(QUERY, COL, IN)                   \
  QUERY("MMS2GetLibListForEZTapeRotate", MM_BATCH_MMS2GetLibListForEZTapeRotate) \
  COL(o_libraryId, i)                                                            \
  COL(o_libraryAttribute, i)                                                     \
  COL(o_extendedAttributes, i)                                                   \
  COL(o_libraryTypeId, i)                                                        \
  COL(o_librarySoftState, i)                                                     \
  COL(o_LibraryEnalbed, i)                                                       \
  COL(o_LibraryBroken, i)                                                        \
  COL(o_BarCodeReaderPresent, i)                                                 \
  COL(o_DriveCount, i)                                                           \
  COL(o_LibraryStatusReason, i)                                                  \
  COL(o_numSpares, i)                                                            \
  COL(o_DefSGlowWaterMark, i)                                                    \
  COL(o_numTotalSlots, i)                                                        \
  COL(o_numTapes, i)                                                             \
  COL(o_libraryName, uN<4097>)                                                   \
  COL(o_description, u)                                                          \
  IN(unused, i)

// The insert puts 0 in the four count columns and the updates then overwrite them for each
// library. A library without media or slots keeps 0, since count(*) over nothing is 0, but one
// without a spare group of type 2 gets NULL as its low-water mark, because a subquery without a
// row yields NULL. Slots are reached through the library's bays and are counted whether or not
// they hold a tape. The temporary table lives as long as its session, so the drop at the start
// lets the batch run again on a connection where an earlier run stopped before its own drop.
MM_QUERY_FAMILY(MMS2GetLibListForEZTapeRotate)
