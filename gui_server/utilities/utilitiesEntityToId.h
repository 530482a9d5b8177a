// The name-to-id conversion of a request document: the ids of the entity
// references that carry only a name, filled in by the procedure
// EntityNameToIdConverter.
//
// Thread-safety: stateless; runs on the calling thread's connection.
#pragma once

#include <string>

// DOCUMENT becomes the converted document (an XML 1.0 declaration followed
// by it; empty when the procedure gave no text): true.  False when the
// procedure failed (logged with its error text): DOCUMENT is unchanged.
bool EntityToIdConverter(std::string& document);
