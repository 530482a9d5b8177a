// The records the media object (KVMMmedInfo) takes and fills: MediaIdInfo,
// one medium of a list handed to it, and LibIdInfo, the library that holds a
// medium.
//
// A text of N bytes holds at most N-1 bytes and its NUL.  Ownership: own
// nothing; copies are plain.  Thread-safety: a record belongs to the thread
// that built it.
#pragma once

// One medium: its id, then its barcode (MMMedia.BarCode; callers that hand
// the media by id alone leave it empty).
struct MediaIdInfo {
  int MediaId = 0;
  char BarCode[257] = {};
};

// The library that holds a medium: its id (0 when the medium is in none) and
// its name as consoles show it (MMLibrary.AliasName).
struct LibIdInfo {
  int LibraryId = 0;
  char LibraryName[513] = {};
};
