// Binding of the procedure MMS2GetMediaListInContainer: the media in one
// container, or the media in no container at one export location, one row
// per medium.  Inputs: the container (0 for a location) and the export
// location (0 for a container).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaListInContainer(PROC, COL, IN)  \
  PROC("MMS2GetMediaListInContainer", "00010012021000030000") \
  COL(o_MediaId, i)                                           \
  COL(o_UniqueId, sN<65>)                                     \
  COL(o_BarCode, sN<65>)                                      \
  COL(o_LibraryId, i)                                         \
  COL(o_LibAliasName, uN<1021>)                               \
  COL(o_Attributes, i)                                        \
  COL(o_MediaLocation, i)                                     \
  COL(o_ExportLocId, i)                                       \
  COL(o_ExportLocName, uN<1021>)                              \
  COL(o_DueBackDateInt, b)                                    \
  COL(o_DueBackDateChar, sN<256>)                             \
  COL(o_IsAged, i)                                            \
  COL(o_MediaGroupId, i)                                      \
  COL(o_MediaSideNum, i)                                      \
  COL(o_VolumeFlag, i)                                        \
  COL(o_archiveGroupId, i)                                    \
  COL(o_archiveGroupName, uN<1021>)                           \
  COL(o_archiveGroupCopyId, i)                                \
  COL(o_archiveGroupCopyName, uN<1021>)                       \
  IN(containerId, i)                                          \
  IN(locationId, i)

MM_PROC_FAMILY(MMS2GetMediaListInContainer)
