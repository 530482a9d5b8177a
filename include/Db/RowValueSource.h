// The source of a row descriptor's values: the binding object that reads rows
// into the descriptor's row struct.  Filling every value object on every fetch
// would copy each text twice per row; instead the source fills them when a
// caller first reads them (KVDBRowBase::getData, getPrimaryData), from the row
// last read, and from then on at each fetch, since the caller may keep the
// value objects and read them after later fetches.
//
// Thread-safety: called on the thread that uses the descriptor and its
// binding object.
#pragma once

namespace mm::db {

class RowValueSource {
 public:
  // A caller is about to read the descriptor's values: they must hold the
  // row last read, now and after every later fetch.
  virtual void valuesRead() = 0;

 protected:
  ~RowValueSource() = default;
};

}  // namespace mm::db
