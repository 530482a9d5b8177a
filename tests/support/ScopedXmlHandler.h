// Registers a test's XML handler on a request type code of the process
// dispatch table for the scope's lifetime, moving aside (and restoring at
// the end) a handler already registered there.
//
// Thread-safety: construct and destroy on one thread; other threads may
// dispatch meanwhile.  Not copyable.
#pragma once

#include <optional>

#include "gui_server/EvMediaMgr_xmldispatch_table.h"

namespace mm::test {

class ScopedXmlHandler {
 public:
  ScopedXmlHandler(unsigned long long code, const mm::xmldispatch::Entry& entry);
  ~ScopedXmlHandler();
  ScopedXmlHandler(const ScopedXmlHandler&) = delete;
  ScopedXmlHandler& operator=(const ScopedXmlHandler&) = delete;

  // False when the table refused the entry (see Table::add).
  bool added() const { return added_; }

 private:
  unsigned long long code_;
  std::optional<mm::xmldispatch::Entry> saved_;
  bool added_ = false;
};

}  // namespace mm::test
