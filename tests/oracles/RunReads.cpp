// The reads of a run (RunReads.h).
#include "oracles/RunReads.h"

#include "platform/msg/XmlReadHook.h"

namespace mm::test {

// Gathers what a run reads into one RunReads. While a ReadsWatch is alive, both hooks hold its
// address and add to its sets under mutex_, so equal reads are kept once. The row watch is a
// member, already running when the constructor body sets the hooks, and reads() joins its rows to
// a copy of the sets.
ReadsWatch::ReadsWatch() {
  mm::request::test::setElementReadHook(&ReadsWatch::elementRead, this);
  mm::msg::test::setAttributeReadHook(&ReadsWatch::attributeRead, this);
}

ReadsWatch::~ReadsWatch() {
  mm::request::test::setElementReadHook(nullptr, nullptr);
  mm::msg::test::setAttributeReadHook(nullptr, nullptr);
}

void ReadsWatch::elementRead(void* self, unsigned int type, mm::request::test::ReadForm form, size_t offset,
                             std::string_view value) {
  auto* watch = static_cast<ReadsWatch*>(self);
  std::lock_guard<std::mutex> lock(watch->mutex_);
  watch->reads_.elements.insert({type, form, offset, std::string(value)});
}

// The three strings must not be null, since each is made into a std::string.
void ReadsWatch::attributeRead(void* self, const char* element, const char* attribute, const char* value) {
  auto* watch = static_cast<ReadsWatch*>(self);
  std::lock_guard<std::mutex> lock(watch->mutex_);
  watch->reads_.attributes.insert({element, attribute, value});
}

RunReads ReadsWatch::reads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  RunReads out = reads_;
  out.rows = rows_.rows();
  return out;
}

}  // namespace mm::test
