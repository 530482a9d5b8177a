// Binding of the procedure MMGetMAListForSharingMountPath: the media agents
// that a user may see and that have no device controller yet on a mount
// path's device (those it may still be shared with), one row each in client
// id order; the rows of MMGetMAListForLibrary.
// Inputs: user id, mount path id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetMAListForSharingMountPath(PROC, COL, IN)  \
  PROC("MMGetMAListForSharingMountPath", "00010002000200050000") \
  COL(o_mediaAgentId, i)                                         \
  COL(o_mediaAgentName, sN<511>)                                 \
  COL(o_mediaAgentNetworkName, sN<511>)                          \
  COL(o_SystemOsVersion, sN<511>)                                \
  COL(o_SystemHardWare, sN<511>)                                 \
  COL(o_softState, i)                                            \
  COL(o_enabled, i)                                              \
  COL(o_mediaAgentDisplayName, uN<1021>)                         \
  IN(userId, i)                                                  \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMGetMAListForSharingMountPath)
