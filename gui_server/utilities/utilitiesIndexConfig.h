// Whether a media agent uses the new index configuration: its index cache
// settings then live in its client properties and its index directories
// move by catalog migration.
//
// Thread-safety: may be called from any thread; the registry switch is read
// once per process into an atomic value.
#pragma once

// True when RELEASEID is above 15 (release 11.0 or later) and the registry
// switch "Centore"/"nUseNewIdxConfiguration" is on: absent or non-zero.  The
// switch is read at the first call and kept for the life of the process; a
// later change of the value takes effect in a new process only.
bool isMA11OrLater(int releaseId);

// 0 when PATH may name an index cache directory; 0x23000265 for a network
// path (two leading backslashes) without a '/' between its host and share:
// after the backslashes and one trailing '/', the rest holds no '/'.
unsigned int pathSyntaxIsValid(const char* path);

// Tests only: forgets the kept switch, so the next call reads it again.
void resetIndexConfigurationSwitchForTest();
