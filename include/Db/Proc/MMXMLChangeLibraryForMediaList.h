// Binding of the procedure MMXMLChangeLibraryForMediaList: moves the media
// that a request document lists to the library that it names, all of them or
// none, and answers exactly one row: errorCode 0 when the media were moved,
// else a failure code with its text (at most 512 characters) in errorString.
// Input: the request document (EVGui::MMChangeLibraryForMediaReq) as the
// requester sent it.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMXMLChangeLibraryForMediaList(PROC, COL, IN)  \
  PROC("MMXMLChangeLibraryForMediaList", "00d:0000000000000000") \
  COL(errorCode, i)                                              \
  COL(errorString, sN<513>)                                      \
  IN(request, s)

MM_PROC_FAMILY(MMXMLChangeLibraryForMediaList)
