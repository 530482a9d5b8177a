// The registry of handlers that the host calls by name (see the header).
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"

#include "platform/log/LogSink.h"

namespace mm::hostcalls {

namespace {

// Checks handler entries before storing them in a table keyed by name and kind together, so a
// binary and an XML handler can share one name, and looks them up by full or bare method name.
constexpr const char* kClassPrefix = "EvMediaMgr::";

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
  if (!entries_.add({entry.name, entry.kind}, entry)) {
    logRefused(entry.name, entry.kind == CallKind::Binary ? "a binary handler of this name is already registered"
                                                           : "an XML handler of this name is already registered");
    return false;
  }
  return true;
}

bool Table::find(const std::string& name, CallKind kind, Entry* out) const {
  // The name is tried as given first, then with the prefix, so onMsgGetDrives reaches
  // EvMediaMgr::onMsgGetDrives.
  return entries_.find({name, kind}, out) || entries_.find({kClassPrefix + name, kind}, out);
}

bool Table::find(const std::string& name, Entry* out) const {
  return find(name, CallKind::Binary, out) || find(name, CallKind::Xml, out);
}

std::vector<std::string> Table::names() const {
  std::vector<std::string> all;
  // Keys ascend by name before kind, so the two kinds of one name are neighbours and comparing
  // with the last name taken drops the repeat.
  for (const auto& key : entries_.keys())
    if (all.empty() || all.back() != key.first) all.push_back(key.first);
  return all;
}

Table& processTable() { return mm::handlers::filledOnce<Table, registerAllAreas>(); }

}  // namespace mm::hostcalls
