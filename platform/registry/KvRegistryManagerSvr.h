// KvRegistryManagerSvr: the registry values that the central server keeps
// for client computers (ClientRegistryKeys) and pushes to them.
//
//   KvRegistryManagerSvr registry(nullptr);
//   std::vector<App::RegistryKeyInfo> keys;
//   registry.EvGuiToApp(task.findList(3), keys);
//   bool push = false;
//   registry.saveRegistryKeysFromCLI(entity, keys, diff, push);   // diff: a RegDiff
//   if (push) registry.pushRegistryKeysToClient(clientId, false);
//
// A registry value is named by its path and value name (compared without
// regard to case), and holds a type and a value text.  App::RegistryKeyInfo
// and EVGui::RegistryKeyInfo carry them as fields 1 (name), 2 (type), 3
// (value) and 4 (path).
//
// The push goes to the client through platform/effects (family
// RegistryPush, operation "pushRegistryKeysToClient", target the client's
// name): recorded with the client id, answered from configuration, "not
// reachable" when nothing answers.  Values are never part of what is
// recorded.
//
// Transactions: each value is stored by itself, on the thread's open
// transaction when there is one (TRAN is kept for callers that name one).
// Thread-safety: an object belongs to one thread.
#pragma once

#include <string>
#include <vector>

class DBtran;
class MessageList;
class RegDiff;
namespace App {
class RegistryKeyInfo;
}
namespace KvEntities {
class GenericEntity;
}

class KvRegistryManagerSvr {
 public:
  // One change of a client's registry: a message id (an audit parameter)
  // and its texts in order.
  struct registryKeyDiff {
    int messageId = 0;
    std::vector<std::string> texts;
  };
  // The message ids of the changes (ours): a value added (texts: the key,
  // the value) and a value changed (the key, the old and the new value).
  static constexpr int kMsgKeyAdded = 0x55000700;
  static constexpr int kMsgKeyChanged = 0x55000701;

  explicit KvRegistryManagerSvr(DBtran* tran) : tran_(tran) {}

  // Appends to APPKEYS one App::RegistryKeyInfo per EVGui::RegistryKeyInfo
  // of KEYS (null: none), the same fields.  Returns 0.
  int EvGuiToApp(const MessageList* keys, std::vector<App::RegistryKeyInfo>& appKeys);

  // Saves KEYS for the client that ENTITY names (entity type 3, field 1 its
  // id), in order: a value the client does not have is added, one whose
  // type or value differs is replaced, an equal one is left alone.  Each
  // change is reported to DIFF as it is made; a key without a name is
  // skipped with a warning.  PUSHNEEDED becomes true when anything changed.
  // Returns 0; 100 when the entity is not a client of this database
  // (nothing saved); the code of the first store that failed otherwise (the
  // keys before it stay saved and reported).
  int saveRegistryKeysFromCLI(const KvEntities::GenericEntity& entity, const std::vector<App::RegistryKeyInfo>& keys,
                              RegDiff& diff, bool& pushNeeded);

  // Pushes the client's saved values to the client CLIENTID.  0 when the
  // client took them; -1 when it was not reached or refused them (or its
  // name could not be read: nothing is pushed).  The flag
  // is accepted as callers pass it (false).
  int pushRegistryKeysToClient(int clientId, bool);

  // The entity type of a client.
  static constexpr int kClientEntity = 3;

 private:
  DBtran* tran_;
};
