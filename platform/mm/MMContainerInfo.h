// MMContainerInfo: a media container as KVMMContainer::addContainer and
// updateContainer take it.  A layout contract with that class: fields,
// order and widths are fixed.  A new record is all zero.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMContainerInfo {
  int containerId = 0;
  char containerName[256] = {};
  int flag = 0;
  int capacity = 0;  // media per container
  int mediaTypeId = 0;
  char description[3072] = {};
  char trackingId[3072] = {};
};
