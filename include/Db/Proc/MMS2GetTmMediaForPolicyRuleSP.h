// Binding of the procedure MMS2GetTmMediaForPolicyRuleSP: the media that a
// media movement policy's rule selects, one row per side (volume) of each
// medium, the rows of one medium together, with where the medium is, its
// library, volume, storage policy copy and due-back time.  Inputs: two words
// of the request passed through, the policy, and the requesting user.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetTmMediaForPolicyRuleSP(PROC, COL, IN)  \
  PROC("MMS2GetTmMediaForPolicyRuleSP", "00010017020800040000") \
  COL(o_MediaId, i)                                             \
  COL(o_BarCode, sN<256>)                                       \
  COL(o_UniqueId, sN<256>)                                      \
  COL(o_MediaLocation, i)                                       \
  COL(o_ExportLocation, uN<1021>)                               \
  COL(o_MediaTypeId, i)                                         \
  COL(o_MediaFlags, i)                                          \
  COL(o_ExternalGUID, sN<256>)                                  \
  COL(o_IsCleaningMedia, i)                                     \
  COL(o_MediaStatus, i)                                         \
  COL(o_slotId, i)                                              \
  COL(o_slotName, sN<256>)                                      \
  COL(o_driveId, i)                                             \
  COL(o_driveAliasName, uN<1021>)                               \
  COL(o_libraryId, i)                                           \
  COL(o_libraryAliasName, uN<1021>)                             \
  COL(o_lastWriteLibraryId, i)                                  \
  COL(o_lastWriteLibName, uN<1021>)                             \
  COL(o_mediaAttributes, i)                                     \
  COL(o_IsAged, i)                                              \
  COL(o_IsInMediaGroup, i)                                      \
  COL(o_MediaSideId, i)                                         \
  COL(o_VolumeId, i)                                            \
  COL(o_VolumeFlags, i)                                         \
  COL(o_DueBackTime, sN<256>)                                   \
  COL(o_DueBackTimeInt, b)                                      \
  COL(o_ArchGroupId, i)                                         \
  COL(o_ArchGroupCopyId, i)                                     \
  COL(o_ArchGroupName, uN<1021>)                                \
  COL(o_ArchGroupCopyName, uN<1021>)                            \
  IN(firstParameter, i)                                         \
  IN(policyId, i)                                               \
  IN(thirdParameter, i)                                         \
  IN(userId, i)

MM_PROC_FAMILY(MMS2GetTmMediaForPolicyRuleSP)
