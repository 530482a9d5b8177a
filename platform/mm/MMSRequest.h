// Request records of the media manager object API: the common headers
// MMSRequestHdr and MMSResponseHdr, and the mount path pruning request.
//
// Layout contracts with the object classes that take them: fields, order and
// widths are fixed.  Fields named IntN, BigN (N = position) have no meaning
// that this library reads.  A new record is all zero.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMSRequestHdr {
  int Int1 = 0;
  long long Big2 = 0;
  int Int3 = 0;
  int Int4 = 0;
  int Int5 = 0;
  int Int6 = 0;
};

// The header of the responses of the media manager object services.
struct MMSResponseHdr {
  int Int1 = 0;
  char Bytes2[4] = {};
  int Int3 = 0;
  long long Big4 = 0;
  int Int5 = 0;
  int Int6 = 0;
};

// Start or stop the pruning under way on a mount path
// (KVMMmountPath::performStartStopPruningConfig).  Operation 0 asks for
// nothing and is never sent.
struct MMStartStopOnGoingPruningReq {
  static constexpr int kMountPathLevel = 1;
  static constexpr int kEnablePruning = 1;
  static constexpr int kDisablePruning = 2;

  MMSRequestHdr hdr;
  int requestLevel = 0;  // kMountPathLevel
  int operation = 0;     // kEnablePruning or kDisablePruning
  int mountPathId = 0;
  int Int5 = 0;
  int origDomainId = 0;  // origYDdomionID of the mount path's row
  int Int7 = 0;
  int Int8 = 0;
  int Int9 = 0;
  long long Big10 = 0;
  long long Big11 = 0;
  long long Big12 = 0;
  int Int13 = 0;
};
