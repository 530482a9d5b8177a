// Binding of the procedure YDMReadQuestionFileXML: the answer to the question
// document that a remote central server returned, read as one row holding one
// XML text (o_mediatypesxml).  Inputs: the central-server GUID of the remote
// domain, the question document.  A question document that is not well-formed
// gives an error code and no row.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_YDMReadQuestionFileXML(PROC, COL, IN)  \
  PROC("YDMReadQuestionFileXML", "00d:0000000000000000") \
  COL(o_mediatypesxml, s)                                \
  IN(centralServerGuid, s)                               \
  IN(questionXml, s)

MM_PROC_FAMILY(YDMReadQuestionFileXML)
