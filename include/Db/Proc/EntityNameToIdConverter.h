// Binding of the procedure EntityNameToIdConverter, read as one XML text
// (SprocWrapper): the request document given, with the id filled in of each
// entity reference that carries a name and no id (library by alias name,
// mount path, client, media agent, storage policy and copy by name); names
// that match nothing stay as they were.  Input: the document.  A document
// that does not parse gives an error code and no text.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_EntityNameToIdConverter(PROC, COL, IN)  \
  PROC("EntityNameToIdConverter", "00010095001200110000") \
  COL(output, s)                                          \
  IN(document, s)

MM_PROC_FAMILY(EntityNameToIdConverter)
