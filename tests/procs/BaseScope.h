// Sets the process-wide database base (DBtable::b_newDBBase) for one scope
// and puts the earlier value back.
#pragma once

#include "platform/db/DBtable.h"

namespace mm::test {

class BaseScope {
 public:
  explicit BaseScope(int base) : m_saved(DBtable::b_newDBBase) { DBtable::b_newDBBase = base; }
  ~BaseScope() { DBtable::b_newDBBase = m_saved; }
  BaseScope(const BaseScope&) = delete;
  BaseScope& operator=(const BaseScope&) = delete;

 private:
  int m_saved;
};

}  // namespace mm::test
