// Binding of the procedure MMGetLibSpaceInfoXML: the space of a library, or
// of one mount path of it, as one XML text read through
// SprocWrapper<MMGetLibSpaceInfoXML, MMGetLibSpaceInfoXML_t>, which alone
// creates and deletes the binding object.  Inputs: the library id and the
// mount path id (0: the whole library).
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetLibSpaceInfoXML(PROC, COL, IN)  \
  PROC("MMGetLibSpaceInfoXML", "00010009000000000000") \
  IN(libraryId, i)                                     \
  IN(mountPathId, i)

MM_PROC_FAMILY(MMGetLibSpaceInfoXML)
