// RegCommandlineDiff: the changes of a registry save made for one target
// entity: each change goes on to the RegGuiDiff it wraps, and each warning
// is kept in an App::WarningDetailsForRegistryOperation (and logged).
//
// Fields, in this order: the RegGuiDiff it wraps, the transaction, the
// target entity (a copy), a KvRegistryManagerSvr on the same transaction
// (the service the entity's changes are made through), the warnings; they
// are destroyed in the reverse order.
//
// Ownership: refers to GUI, which must outlive it.  Thread-safety: belongs
// to one thread.
#pragma once

#include "platform/msg/MessageClasses.h"
#include "platform/registry/KvRegistryManagerSvr.h"
#include "platform/registry/RegDiff.h"
#include "platform/registry/RegGuiDiff.h"

class RegCommandlineDiff : public RegDiff {
 public:
  RegCommandlineDiff(RegGuiDiff& gui, const KvEntities::GenericEntity& entity, DBtran* tran)
      : gui_(gui), tran_(tran), entity_(entity), manager_(tran) {}

  void keyAdded(const std::string& key, const std::string& value) override { gui_.keyAdded(key, value); }
  void keyChanged(const std::string& key, const std::string& oldValue, const std::string& newValue) override {
    gui_.keyChanged(key, oldValue, newValue);
  }
  void warning(const std::string& text) override;

  const KvEntities::GenericEntity& entity() const { return entity_; }
  DBtran* transaction() const { return tran_; }
  KvRegistryManagerSvr& manager() { return manager_; }
  const App::WarningDetailsForRegistryOperation& warnings() const { return warnings_; }

 private:
  RegGuiDiff& gui_;
  DBtran* tran_;
  KvEntities::GenericEntity entity_;
  KvRegistryManagerSvr manager_;
  App::WarningDetailsForRegistryOperation warnings_;
};
