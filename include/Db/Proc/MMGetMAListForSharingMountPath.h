// Binding of the procedure MMGetMAListForSharingMountPath: the media agents
// that a user may see and that have no device controller yet on a mount
// path's device (those it may still be shared with), one row each in client
// id order; the rows of MMGetMAListForLibrary.
// Inputs: user id, mount path id.
#pragma once

#include "Db/CallFamily.h"
#include "Db/Proc/MMGetMAListForLibrary.h"

#define MM_FAMILY_MMGetMAListForSharingMountPath(PROC, COL, IN)  \
  PROC("MMGetMAListForSharingMountPath", "00010002000200050000") \
  MM_MEDIA_AGENT_LIST_COLUMNS(COL)                               \
  IN(userId, i)                                                  \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMGetMAListForSharingMountPath)
