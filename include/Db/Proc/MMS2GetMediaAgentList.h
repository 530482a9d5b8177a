// Binding of the procedure MMS2GetMediaAgentList: the media agents that a
// user may see (a right on the media agent or on every media agent of the
// domain, or the administrator), one row each in client id order, with
// their state, software and platform facts and the user's rights on each as
// capability bits (1 << RightId).  User 0 sees none.
// Inputs: user id, then two integers every caller passes as 0 (unused).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetMediaAgentList(PROC, COL, IN)  \
  PROC("MMS2GetMediaAgentList", "00010047001200080000") \
  COL(o_hostClientId, i)                                \
  COL(o_hostName, sN<256>)                              \
  COL(o_hostDisplayName, sN<256>)                       \
  COL(o_hostNetworkName, sN<256>)                       \
  COL(o_hostType, i)                                    \
  COL(o_softState, i)                                   \
  COL(o_enabled, i)                                     \
  COL(o_MAOfflineReason, i)                             \
  COL(o_ReleaseId, i)                                   \
  COL(o_SoftWareRelease, sN<256>)                       \
  COL(o_SoftWareBuildId, sN<256>)                       \
  COL(o_SystemOsVersion, sN<256>)                       \
  COL(o_SystemHardWare, sN<256>)                        \
  COL(o_SystemOsId, i)                                  \
  COL(o_numLibraries, i)                                \
  COL(o_isCentorServer, i)                              \
  COL(o_isVirtualClient, i)                             \
  COL(o_attribute, i)                                   \
  COL(o_isPreConfigured, i)                             \
  COL(o_patchStatus, i)                                 \
  COL(o_isMACatalogServer, i)                           \
  COL(o_isEDCDiscovered, i)                             \
  COL(o_MAMaxReservations, i)                           \
  COL(o_flags, i)                                       \
  COL(o_description, s)                                 \
  COL(o_Capabilities, b)                                \
  COL(o_InstalledTime, i)                               \
  IN(userId, i)                                         \
  IN(second, i)                                         \
  IN(third, i)

MM_PROC_FAMILY(MMS2GetMediaAgentList)
