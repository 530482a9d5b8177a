// RegGuiDiff: the changes of a registry save as the consoles list them: one
// KvRegistryManagerSvr::registryKeyDiff per change (its message id and its
// texts) appended to the caller's list.  Warnings are not changes: the list
// holds none (RegCommandlineDiff keeps them).
//
// Ownership: refers to the caller's list, which must outlive it.
// Thread-safety: belongs to one thread.
#pragma once

#include <list>

#include "platform/registry/KvRegistryManagerSvr.h"
#include "platform/registry/RegDiff.h"

class RegGuiDiff : public RegDiff {
 public:
  explicit RegGuiDiff(std::list<KvRegistryManagerSvr::registryKeyDiff>& differences) : differences_(differences) {}

  void keyAdded(const std::string& key, const std::string& value) override;
  void keyChanged(const std::string& key, const std::string& oldValue, const std::string& newValue) override;
  void warning(const std::string& text) override;

 private:
  std::list<KvRegistryManagerSvr::registryKeyDiff>& differences_;
};
