// The source of a row descriptor's values: the binding object that reads rows
// into the descriptor's row struct.  Filling every value object on every fetch
// would copy each text twice per row; instead the source fills them when a
// caller first reads them (KVDBRowBase::getData, getPrimaryData), from the row
// last read, and from then on at each fetch, since the caller may keep the
// value objects and read them after later fetches.
//
// The link holds in either order of destruction: the binding object unhooks
// itself from the descriptor when it ends or is handed another, and a
// descriptor that ends first, or is handed to another source, tells its
// source, which then never touches it or its values again.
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
  // The descriptor no longer takes its values from this source (it is being
  // destroyed, its value objects standing for this call, or it was handed
  // to another source): forget it and its values.
  virtual void released() = 0;

 protected:
  ~RowValueSource() = default;
};

}  // namespace mm::db
