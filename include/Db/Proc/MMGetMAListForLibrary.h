// Binding of the procedure MMGetMAListForLibrary: the media agents of a
// library that a user may see (library controllers, drive pools, and device
// controllers of its mount paths), one row each in client id order.
// Inputs: user id, library id.
#pragma once

#include "Db/CallFamily.h"

// The row of a media agent list of a library or a mount path (also
// MMGetMAListForSharingMountPath's), in the column order of the view
// MMMediaAgentListView that both bodies read.
#define MM_MEDIA_AGENT_LIST_COLUMNS(COL)   \
  COL(o_mediaAgentId, i)                   \
  COL(o_mediaAgentName, sN<511>)           \
  COL(o_mediaAgentNetworkName, sN<511>)    \
  COL(o_SystemOsVersion, sN<511>)          \
  COL(o_SystemHardWare, sN<511>)           \
  COL(o_softState, i)                      \
  COL(o_enabled, i)                        \
  COL(o_mediaAgentDisplayName, uN<1021>)

#define MM_FAMILY_MMGetMAListForLibrary(PROC, COL, IN)  \
  PROC("MMGetMAListForLibrary", "00010002000200060000") \
  MM_MEDIA_AGENT_LIST_COLUMNS(COL)                      \
  IN(userId, i)                                         \
  IN(libraryId, i)

MM_PROC_FAMILY(MMGetMAListForLibrary)
