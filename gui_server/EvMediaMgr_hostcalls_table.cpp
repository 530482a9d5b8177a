// The registry of handlers that the host calls by name (see the header).
#include "gui_server/EvMediaMgr_hostcalls_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/log/LogSink.h"

namespace mm::hostcalls {

namespace {

constexpr const char* kClassPrefix = "EvMediaMgr::";

bool sameName(const char* registered, const std::string& asked) {
  if (asked == registered) return true;
  const size_t prefix = std::strlen(kClassPrefix);
  return std::strncmp(registered, kClassPrefix, prefix) == 0 && asked == registered + prefix;
}

void logRefused(const char* name, const char* why) {
  mm::log::write(mm::log::Level::Error, "HostCallTable::add",
                 std::string("host call ") + (name ? name : "(null)") + " not registered: " + why);
}

}  // namespace

bool Table::add(const Entry& entry) {
  if (!entry.name || !*entry.name) {
    logRefused(entry.name, "it has no name");
    return false;
  }
  if (!entry.call) {
    logRefused(entry.name, "the handler is null");
    return false;
  }
  std::unique_lock lock(mutex_);
  for (const Entry& e : entries_) {
    if (std::strcmp(e.name, entry.name) == 0) {
      lock.unlock();
      logRefused(entry.name, "the name is already registered");
      return false;
    }
  }
  entries_.push_back(entry);
  return true;
}

bool Table::find(const std::string& name, Entry* out) const {
  std::shared_lock lock(mutex_);
  for (const Entry& e : entries_) {
    if (sameName(e.name, name)) {
      *out = e;
      return true;
    }
  }
  return false;
}

std::vector<std::string> Table::names() const {
  std::vector<std::string> all;
  {
    std::shared_lock lock(mutex_);
    for (const Entry& e : entries_) all.emplace_back(e.name);
  }
  std::sort(all.begin(), all.end());
  return all;
}

Table& processTable() {
  static Table table;
  static std::once_flag filled;
  std::call_once(filled, [] { registerAllAreas(table); });
  return table;
}

}  // namespace mm::hostcalls
