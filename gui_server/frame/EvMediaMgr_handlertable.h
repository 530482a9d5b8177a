// What the XML dispatch table and the host call table share: entries by
// key under a reader-writer lock, and the process table filled once, on
// first use, from the generated list of handler areas.  Each table adds its
// own refusal rules and log lines around it.
//
// Thread-safety: every member may be called from any thread.
// Ownership: entries are copied in and out; they hold plain function
// pointers and static names only.
#pragma once

#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace mm::handlers {

template <class Key, class Entry>
class KeyedEntries {
 public:
  KeyedEntries() = default;
  KeyedEntries(const KeyedEntries&) = delete;
  KeyedEntries& operator=(const KeyedEntries&) = delete;

  // False, with the table unchanged, when KEY is already there.
  bool add(const Key& key, const Entry& entry) {
    std::unique_lock lock(mutex_);
    return entries_.emplace(key, entry).second;
  }
  // False when KEY was not there.
  bool remove(const Key& key) {
    std::unique_lock lock(mutex_);
    return entries_.erase(key) == 1;
  }
  // Copies the entry of KEY into *OUT; false when there is none.
  bool find(const Key& key, Entry* out) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    *out = it->second;
    return true;
  }
  // Every key, ascending.
  std::vector<Key> keys() const {
    std::shared_lock lock(mutex_);
    std::vector<Key> all;
    all.reserve(entries_.size());
    for (const auto& kv : entries_) all.push_back(kv.first);
    return all;
  }

 private:
  mutable std::shared_mutex mutex_;
  std::map<Key, Entry> entries_;
};

// The process's one TABLE, filled by FILL on first use, once, whichever
// thread comes first.
template <class Table, void (*Fill)(Table&)>
Table& filledOnce() {
  static Table table;
  static std::once_flag filled;
  std::call_once(filled, [] { Fill(table); });
  return table;
}

}  // namespace mm::handlers
