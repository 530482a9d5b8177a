// A test's handlers registered for a scope (see the header).
#include "support/ScopedHandler.h"

namespace mm::test {

// Puts a test's handler into a process table on construction and takes it out on destruction. For
// an XML handler, an entry already on the code is set aside first and put back last.
ScopedXmlHandler::ScopedXmlHandler(unsigned long long code, const mm::xmldispatch::Entry& entry) : code_(code) {
  auto& table = mm::xmldispatch::processTable();
  mm::xmldispatch::Entry old;
  if (table.find(code, &old)) {
    saved_ = old;
    table.remove(code);
  }
  added_ = table.add(code, entry);
}

ScopedXmlHandler::~ScopedXmlHandler() {
  auto& table = mm::xmldispatch::processTable();
  if (added_) table.remove(code_);
  if (saved_) table.add(code_, *saved_);
}

// The name is copied because the destructor needs it for the removal; a null name becomes an empty
// one.
ScopedHostCall::ScopedHostCall(const mm::hostcalls::Entry& entry)
    : name_(entry.name ? entry.name : ""), kind_(entry.kind), added_(mm::hostcalls::processTable().add(entry)) {}

ScopedHostCall::~ScopedHostCall() {
  // When the table refused the entry, whatever stands under this name and kind is not this
  // object's and stays.
  if (added_) mm::hostcalls::processTable().remove(name_, kind_);
}

}  // namespace mm::test
