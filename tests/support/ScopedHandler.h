// Registers a test's handler in a process table for the scope's lifetime:
// an XML handler on a request type code (moving aside, and restoring at the
// end, a handler already registered there), or a host call under its name.
//
// Thread-safety: construct and destroy on one thread; other threads may
// dispatch meanwhile.  Not copyable.
#pragma once

#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"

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

// REQUIRES: no host call of the entry's name and kind is registered.
class ScopedHostCall {
 public:
  explicit ScopedHostCall(const mm::hostcalls::Entry& entry);
  ~ScopedHostCall();
  ScopedHostCall(const ScopedHostCall&) = delete;
  ScopedHostCall& operator=(const ScopedHostCall&) = delete;

  bool added() const { return added_; }

 private:
  std::string name_;
  mm::hostcalls::CallKind kind_;
  bool added_ = false;
};

}  // namespace mm::test
