// Binding of the procedure MMS2GetHaulMarkPoliciesforLibrary: the media
// movement policies that move media out of or into a library, one row each,
// with their destination.  Inputs: the requesting user and the library.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetHaulMarkPoliciesforLibrary(PROC, COL, IN)  \
  PROC("MMS2GetHaulMarkPoliciesforLibrary", "00d:0000000000000000") \
  COL(o_HaulMarkPolicyId, i)                                        \
  COL(o_HaulMarkPolicyName, uN<1021>)                               \
  COL(o_HaulMarkPolicyType, i)                                      \
  COL(o_Flags, i)                                                   \
  COL(o_LibraryType, i)                                             \
  COL(o_DestinationType, i)                                         \
  COL(o_DestinationId, i)                                           \
  COL(o_DestExpLocType, i)                                          \
  COL(o_DestinationName, uN<1021>)                                  \
  COL(o_Description, u)                                             \
  IN(userId, i)                                                     \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetHaulMarkPoliciesforLibrary)
