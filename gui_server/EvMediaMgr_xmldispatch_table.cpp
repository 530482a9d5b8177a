// The registry of dispatched XML request type codes (see the header).
#include "gui_server/EvMediaMgr_xmldispatch_table.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/log/LogSink.h"

namespace mm::xmldispatch {

Entry::Entry(const char* name, ContextTextFn fn)
    : handler(name), form(HandlerForm::ContextText), contextText(fn) {}
Entry::Entry(const char* name, TextOnlyFn fn)
    : handler(name), form(HandlerForm::TextOnly), textOnly(fn) {}
Entry::Entry(const char* name, ContextTextCodeFn fn)
    : handler(name), form(HandlerForm::ContextTextCode), contextTextCode(fn) {}

namespace {
void logRefusedRegistration(unsigned long long code, const char* handler, const char* why) {
  char line[256];
  std::snprintf(line, sizeof line, "XML request type code [0x%08llx] not registered for %s: %s",
                code, handler ? handler : "(null)", why);
  mm::log::write(mm::log::Level::Error, "XmlDispatchTable::add", line);
}
}  // namespace

bool Table::add(unsigned long long code, const Entry& entry) {
  if (code == kRefusedCode) {
    logRefusedRegistration(code, entry.handler, "the code is refused");
    return false;
  }
  const bool hasCall = (entry.form == HandlerForm::ContextText && entry.contextText) ||
                       (entry.form == HandlerForm::TextOnly && entry.textOnly) ||
                       (entry.form == HandlerForm::ContextTextCode && entry.contextTextCode);
  if (!hasCall) {
    logRefusedRegistration(code, entry.handler, "the handler is null");
    return false;
  }
  std::unique_lock lock(mutex_);
  if (!entries_.emplace(code, entry).second) {
    lock.unlock();
    logRefusedRegistration(code, entry.handler, "the code is already registered");
    return false;
  }
  return true;
}

bool Table::remove(unsigned long long code) {
  std::unique_lock lock(mutex_);
  return entries_.erase(code) == 1;
}

bool Table::find(unsigned long long code, Entry* out) const {
  std::shared_lock lock(mutex_);
  auto it = entries_.find(code);
  if (it == entries_.end()) return false;
  *out = it->second;
  return true;
}

std::vector<unsigned long long> Table::codes() const {
  std::vector<unsigned long long> all;
  {
    std::shared_lock lock(mutex_);
    all.reserve(entries_.size());
    for (const auto& [code, entry] : entries_) all.push_back(code);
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

}  // namespace mm::xmldispatch
