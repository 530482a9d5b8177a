// The type names that the media manager parameter handlers show in audit
// records and alert lines: of a library type, a media type and a drive type,
// or a fallback text naming the id when the type has no row.  Defined with
// the other name lookups in EvMediaMgr_entityNames.cpp.
//
// Each writes into BUFFER and returns it; a type without a row is no
// failure (the fallback text), while a read that fails returns null
// (BUFFER holds the fallback text, and the request's writes are refused):
// a caller never shows the fallback for a name it could not read.
// REQUIRES: BUFFER holds at least kTypeNameBufferSize bytes.
// Thread-safety: no state; each call reads on the calling thread.
#pragma once

// The longest name field (33 bytes) or fallback text (44 bytes with its NUL).
inline constexpr unsigned long kTypeNameBufferSize = 44;

// The library type's LibraryTypeName, or "Unknown Library Type [ID]".
char* getLibraryTypeName(unsigned long libraryTypeId, char* buffer);
// The media type's MediaTypeName, or "Unknown Media Type [ID]".
char* getMMS2MediaTypeName(unsigned long mediaTypeId, char* buffer);
// The first 16 bytes of the drive type's DriveTypeName, as a bounded copy
// writes them (a shorter name is followed by NULs up to the 16th byte), and
// nothing at the 17th: a name of 16 characters ends with the NUL the
// caller's buffer already holds there.  Else "Unknown Drive Type [ID]".
// REQUIRES: BUFFER[16] is NUL (the handlers pass zero-filled buffers).
char* getMMS2DriveTypeName(unsigned long driveTypeId, char* buffer);
