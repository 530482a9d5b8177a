// RowDescriptorSlot: where a binding object on the new base keeps its row
// descriptor, made the first time anyone looks at it.
//
// A descriptor holds one value object per column, each a heap object under
// its column's name; building and freeing them cost more than a one-row read
// of a wide table, and requests read their rows through the row struct.  So
// the binding names the family's maker (setMaker) and the descriptor is made
// at the first get(): its table then feeds it as if it had been fed since the
// binding was built (DBtable::adoptRowDescriptor), so its values hold the row
// last read, filled when a caller reads them.
//
// The slot reads like the pointer it replaces: `slot->getData()`, `*slot`,
// `slot != nullptr` (true on the new base, where there is always one to make).
//
// Ownership: the slot owns the descriptor it made; reset() or the slot's end
// deletes it.  Thread-safety: as its DBtable (one thread at a time).
#pragma once

class DBtable;
class KVDBRowBase;

class RowDescriptorSlot {
 public:
  using Maker = KVDBRowBase* (*)();

  explicit RowDescriptorSlot(DBtable& table) : table_(table) {}
  ~RowDescriptorSlot() { reset(); }
  RowDescriptorSlot(const RowDescriptorSlot&) = delete;
  RowDescriptorSlot& operator=(const RowDescriptorSlot&) = delete;

  // MAKER makes the descriptor at the first get(); null: the object has none.
  // REQUIRES: no descriptor made yet.
  void setMaker(Maker maker) { maker_ = maker; }
  // True while a descriptor is due but not made yet.
  bool pending() const { return maker_ != nullptr && made_ == nullptr; }
  // The descriptor, made now when it is due; null when the object has none.
  KVDBRowBase* get() const;
  // Deletes the descriptor (its table must have stopped feeding it); none is
  // made after.
  void reset();

  operator KVDBRowBase*() const { return get(); }
  KVDBRowBase* operator->() const { return get(); }
  KVDBRowBase& operator*() const { return *get(); }

 private:
  DBtable& table_;
  Maker maker_ = nullptr;
  mutable KVDBRowBase* made_ = nullptr;
};
