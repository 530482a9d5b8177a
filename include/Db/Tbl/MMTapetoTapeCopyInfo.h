// Binding of the table MMTapetoTapeCopyInfo: one tape-to-tape copy per row,
// with its job, source and target media, libraries and media agents, the
// file marks it copies, the drives that read and write, and its progress.
#pragma once

#include "Db/TableFamily.h"

// Describes the table as a list of entries, each a call to a macro that comes in as a parameter,
// so whoever expands the list decides what a column, key or identity turns into. TapeCopyId is
// both the key and the identity. The media, library and media agent ids have no FOREIGN_KEY entry,
// so the list itself ties them to no other table. The backslashes join the list into one logical
// line, so a // comment placed between two entries would swallow all entries after it.
#define MM_FAMILY_MMTapetoTapeCopyInfo(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMTapetoTapeCopyInfo", "1.1.2.2")                                               \
  COL(TapeCopyId, i)                                                                      \
  COL(JobId, b)                                                                           \
  COL(SourceMediaId, i)                                                                   \
  COL(TargetMediaId, i)                                                                   \
  COL(StartFM, i)                                                                         \
  COL(EndFM, i)                                                                           \
  COL(CopyJobStatus, i)                                                                   \
  COL(ReadDriveAccessPath, sN<65>)                                                        \
  COL(WriteDriveAccessPath, sN<65>)                                                       \
  COL(SourceLibraryId, i)                                                                 \
  COL(SourceMediaAgentId, i)                                                              \
  COL(TargetLibraryId, i)                                                                 \
  COL(TargetMediaAgentId, i)                                                              \
  COL(DataToCopyMB, f)                                                                    \
  COL(DataCopiedMB, f)                                                                    \
  COL(CurrentTransferSpeed, f)                                                            \
  COL(LastUpdateTime, i)                                                                  \
  COL(Flags, i)                                                                           \
  KEY(TapeCopyId)                                                                         \
  IDENTITY(TapeCopyId)

// Passes on just the table's name, which has to match the ending of the list macro's name, and the
// list must be defined before this line expands.
MM_TABLE_FAMILY(MMTapetoTapeCopyInfo)
