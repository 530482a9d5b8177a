// Binding of the procedure MMS2UpdateHaulMarkPolicyDetails: changes a media
// movement policy from the XML text of a policy update request; one row
// with the outcome and its text.  Input: the request text.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2UpdateHaulMarkPolicyDetails(PROC, COL, IN)  \
  PROC("MMS2UpdateHaulMarkPolicyDetails", "00d:0000000000000000") \
  COL(o_errorCode, i)                                             \
  COL(o_errorString, u)                                           \
  IN(requestXml, s)

MM_PROC_FAMILY(MMS2UpdateHaulMarkPolicyDetails)
