// Binding of the procedure MMGetStoragePolicyCopyDetails, read as one XML
// text (SprocWrapper): the App_GetStoragePolicyCopyResp document of the copy
// that an App_GetStoragePolicyCopyReq document names, the empty text for a
// copy that does not exist.  Input: the request document.  A document that
// does not parse gives an error code and no text.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetStoragePolicyCopyDetails(PROC, COL, IN)  \
  PROC("MMGetStoragePolicyCopyDetails", "00010001000400110000") \
  COL(o_xml, s)                                                 \
  IN(requestXml, s)

MM_PROC_FAMILY(MMGetStoragePolicyCopyDetails)
