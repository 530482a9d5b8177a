// Binding of the procedure MMGetXMLCompatibleLibrariesForMediaList: the
// libraries to which the media that a request document lists can be moved,
// one row per library (id and display name), none when no library fits.
// Input: the request document (EVGui::MMGetCompatibleLibrariesForMediaReq) as
// the requester sent it.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetXMLCompatibleLibrariesForMediaList(PROC, COL, IN)  \
  PROC("MMGetXMLCompatibleLibrariesForMediaList", "00d:0000000000000000") \
  COL(r_LibraryId, i)                                                     \
  COL(r_LibraryAliasName, sN<257>)                                        \
  IN(request, s)

MM_PROC_FAMILY(MMGetXMLCompatibleLibrariesForMediaList)
