// KvRegistryManagerSvr: client registry values in ClientRegistryKeys, their
// changes reported to a RegDiff, and the push through platform/effects.
#include "platform/registry/KvRegistryManagerSvr.h"

#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/registry/RegDiff.h"

namespace {

// Copies console registry messages into key records, stores the ones that differ from a client's
// rows, and requests a push to that client. The caller links the steps: it hands the filled vector
// to the save, and the save's pushNeeded tells it whether to push. Saving never pushes by itself.
constexpr char kTag[] = "KvRegistryManagerSvr";

enum KeyField { kName = 1, kType = 2, kValue = 3, kPath = 4 };

// Joins path "A\B" and name "Port" into "A\B\Port"; an empty path gives "Port" without a leading
// backslash. Used for reports only, as the table keeps the two apart.
std::string keyText(const std::string& path, const std::string& name) {
  return path.empty() ? name : path + "\\" + name;
}

}  // namespace

int KvRegistryManagerSvr::EvGuiToApp(const MessageList* keys, std::vector<App::RegistryKeyInfo>& appKeys) {
  if (keys == nullptr) return 0;
  for (const VLMessageBase& key : *keys) {
    App::RegistryKeyInfo appKey;
    for (int field : {kName, kType, kValue, kPath}) {
      if (const std::string* text = key.findText(field)) appKey.setText(field, *text);
    }
    // Integer fields 5 to 7 are carried over when set, but the save below stores only the four
    // texts.
    for (int field = 5; field <= 7; ++field) {
      if (key.isSet(field)) appKey.setInt(field, key.getInt(field));
    }
    appKeys.push_back(std::move(appKey));
  }
  return 0;
}

int KvRegistryManagerSvr::saveRegistryKeysFromCLI(const KvEntities::GenericEntity& entity,
                                                  const std::vector<App::RegistryKeyInfo>& keys, RegDiff& diff,
                                                  bool& pushNeeded) {
  const int64_t clientId = entity.getInt(1);
  if (entity.getInt(0) != kClientEntity) {
    EvDebug(kTag).error("Registry keys are saved for clients only, not for entity type [%lld]",
                        static_cast<long long>(entity.getInt(0)));
    return mm::db::kNoData;
  }
  const auto client = mm::db::execSql(mm::db::DbFile::Main, "SELECT id FROM APP_Client WHERE id = ?1", {clientId});
  if (client.code != mm::db::kOk) {
    EvDebug(kTag).error("No client [%lld] to save registry keys for", static_cast<long long>(clientId));
    return client.code;
  }
  for (const App::RegistryKeyInfo& key : keys) {
    const std::string name = key.getText(kName);
    const std::string type = key.getText(kType);
    const std::string value = key.getText(kValue);
    const std::string path = key.getText(kPath);
    if (name.empty()) {
      diff.warning("A registry key of path [" + path + "] has no name and was not saved.");
      continue;
    }
    const auto stored = mm::db::execSql(mm::db::DbFile::Main,
                                        "SELECT Type, Value FROM ClientRegistryKeys"
                                        " WHERE ClientId = ?1 AND Path = ?2 AND Name = ?3",
                                        {clientId, path, name});
    // No row means a new key; any other failure ends the save, leaving earlier keys stored.
    if (stored.code != mm::db::kOk && stored.code != mm::db::kNoData) return stored.code;
    const bool present = stored.code == mm::db::kOk;
    const std::string oldValue = present ? mm::db::asText(stored.rows[0][1]) : "";
    // Skipping here keeps an unchanged key from being reported or causing a push. The comparison
    // is exact text, so "8" and "08" differ.
    if (present && mm::db::asText(stored.rows[0][0]) == type && oldValue == value) continue;
    // The row is keyed by client, path and name. A key listed twice with values "1" then "2" is
    // therefore added first, and the second pass finds that row and reports a change from "1" to
    // "2".
    const auto written = mm::db::execSql(mm::db::DbFile::Main,
                                         "INSERT INTO ClientRegistryKeys (ClientId, Path, Name, Type, Value)"
                                         " VALUES (?1, ?2, ?3, ?4, ?5)"
                                         " ON CONFLICT (ClientId, Path, Name) DO UPDATE"
                                         " SET Type = excluded.Type, Value = excluded.Value",
                                         {clientId, path, name, type, value});
    if (written.code != mm::db::kOk) return written.code;
    // Only ever raised, never cleared, so the caller must start it at false; it stays true if a
    // later key fails.
    pushNeeded = true;
    if (present) {
      diff.keyChanged(keyText(path, name), oldValue, value);
    } else {
      diff.keyAdded(keyText(path, name), value);
    }
  }
  return 0;
}

int KvRegistryManagerSvr::pushRegistryKeysToClient(int clientId, bool) {
  const auto client =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT name FROM APP_Client WHERE id = ?1", {int64_t{clientId}});
  // A name that cannot be read is no reason to push to another target.
  if (client.code != mm::db::kOk && client.code != mm::db::kNoData) return -1;
  // With no client row the decimal id is the target, so id 42 goes out as "42", which the call
  // guard reads as a client id.
  const std::string target = client.code == mm::db::kOk ? mm::db::asText(client.rows[0][0]) : std::to_string(clientId);
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RegistryPush, "pushRegistryKeysToClient", target, ""},
      {"clientId=" + std::to_string(clientId)});
  return answer.reached() && answer.code == 0 ? 0 : -1;
}
