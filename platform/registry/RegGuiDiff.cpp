// RegGuiDiff: changes appended to the consoles' list of differences.
#include "platform/registry/RegGuiDiff.h"

// Turns each reported change into one list entry whose texts are told apart by position alone, so
// readers depend on the order in which they are pushed.
void RegGuiDiff::keyAdded(const std::string& key, const std::string& value) {
  differences_.push_back({KvRegistryManagerSvr::kMsgKeyAdded, {key, value}});
}

void RegGuiDiff::keyChanged(const std::string& key, const std::string& oldValue, const std::string& newValue) {
  differences_.push_back({KvRegistryManagerSvr::kMsgKeyChanged, {key, oldValue, newValue}});
}

void RegGuiDiff::warning(const std::string&) {}
