// KvTime: a time in seconds since the epoch as the text consoles show, in
// the host's local time: "YYYY-MM-DD hh:mm:ss".
//
// Thread-safety: reentrant (localtime_r).
#pragma once

// The size of the text KvTime writes into, NUL included.
inline constexpr int kKvTimeTextSize = 256;

// Writes the local time of SECONDS into TEXT and returns TEXT.  A time of 0
// or less (no time) is the empty text, as is a time the host cannot turn
// into a calendar date.  The third argument is accepted as callers pass it
// (0) and not read.
// REQUIRES: TEXT holds kKvTimeTextSize bytes.
char* KvTime(long long seconds, char* text, int);
