// The cached host settings and the SQL function host_setting(name).
//
// The cache is filled from the thread's connection to the platform file and
// belongs to one database generation: a reopened database, or a write through
// setHostSetting, makes the next read load it again.  A load that raced with
// such a change is used by its reader but not kept.
#include "platform/db/HostSettingCache.h"

#include <strings.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/db/Engine.h"
#include "platform/log/LogSink.h"

namespace mm::db::detail {
namespace {

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using Settings = std::map<std::string, std::string, NoCaseLess>;

struct Cache {
  std::mutex mutex;
  uint64_t epoch = 0;  // bumped by forgetHostSettings
  uint64_t generation = 0;
  uint64_t loadedEpoch = 0;
  std::shared_ptr<const Settings> settings;  // null: not loaded for (generation, epoch)
};

Cache& cache() {
  static Cache c;
  return c;
}

// Reads every setting; null when the database cannot be read (logged).
std::shared_ptr<const Settings> load() {
  std::string error;
  sqlite3* db = connection(DbFile::Platform, error);
  if (db == nullptr) return nullptr;
  SqlResult r;
  runStatement(db, "SELECT name, value FROM HostSettings", {}, {}, 0, false, r);
  if (!r.ok()) {
    mm::log::write(mm::log::Level::Error, "mm::db::hostSetting", describe(r.code, r.error));
    return nullptr;
  }
  auto settings = std::make_shared<Settings>();
  for (const SqlRow& row : r.rows) {
    if (!isNull(row[1])) (*settings)[asText(row[0])] = asText(row[1]);
  }
  return settings;
}

std::shared_ptr<const Settings> current() {
  Cache& c = cache();
  const uint64_t generation = databaseGeneration();
  uint64_t epoch;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.settings && c.generation == generation && c.loadedEpoch == c.epoch) return c.settings;
    epoch = c.epoch;
  }
  std::shared_ptr<const Settings> loaded = load();
  if (loaded) {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.epoch == epoch && databaseGeneration() == generation) {
      c.settings = loaded;
      c.generation = generation;
      c.loadedEpoch = epoch;
    }
  }
  return loaded;
}

void hostSettingFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const unsigned char* name = sqlite3_value_text(argv[0]);
  std::string value;
  if (name == nullptr || !cachedHostSetting(reinterpret_cast<const char*>(name), value)) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_text(context, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool cachedHostSetting(const std::string& name, std::string& value) {
  std::string path;
  if (!processDatabase(path)) return false;
  std::shared_ptr<const Settings> settings = current();
  if (!settings) return false;
  auto it = settings->find(name);
  if (it == settings->end()) return false;
  value = it->second;
  return true;
}

void forgetHostSettings() {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  ++c.epoch;
  c.settings.reset();
}

int registerHostSettingFunction(sqlite3* db) {
  // Deterministic: a statement that compares each row with a setting asks
  // for it once per run, not once per row (a setting changed takes effect at
  // the next run of a statement).
  return sqlite3_create_function_v2(db, "host_setting", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    &hostSettingFunction, nullptr, nullptr, nullptr);
}

}  // namespace mm::db::detail
