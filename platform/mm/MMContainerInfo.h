// MMContainerInfo: a media container as KVMMContainer::addContainer and
// updateContainer take it.  A layout contract with that class: fields,
// order and widths are fixed.  Fields named IntN, BlockN (N = position) have
// no meaning that this library reads.  A new record is all zero.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMContainerInfo {
  int containerId = 0;
  char containerName[256] = {};
  int Int3 = 0;
  int Int4 = 0;
  int Int5 = 0;
  char Block6[3072] = {};
  char Block7[3072] = {};
};
