// Inside of the data-access layer: the prepared statements of one connection,
// kept by their SQL text and reused (a small LRU).  A statement is leased for
// one use: bound, stepped, then given back, which resets it and clears its
// bindings, so nothing a caller left mid-step reaches the next user.  A
// statement still leased when the same text is asked for again (two cursors
// over one query) is prepared anew and finalized when given back.  A caller
// that leases one text again and again (a keyed lookup) keeps a Hint, which
// finds its statement again without hashing the text while the cache has
// evicted nothing since.
//
// Ownership: the cache owns its statements; clear() finalizes them and must
// run before the connection closes.  Thread-safety: none; a cache belongs to
// one connection of one thread.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/StatementHint.h"

namespace mm::db::detail {

class StatementCache {
 public:
  struct Entry;
  // One statement in use.  TRAILING: SQL held more than one statement (only
  // the first was prepared).  DRAINS: the statement writes or ends the read
  // snapshot (BEGIN, ROLLBACK), so open cursors of the connection are read
  // ahead before it runs.
  struct Lease {
    sqlite3_stmt* stmt = nullptr;
    Entry* entry = nullptr;  // null: prepared for this use only
    bool trailing = false;
    bool drains = false;
  };

  // Where the last lease of one SQL text came from: that cache, its entry,
  // and the cache's epoch then (any eviction or clear starts a new epoch, so
  // a hint never reaches an entry that is gone).
  using Hint = StatementHint;

  explicit StatementCache(size_t capacity = 64) : m_capacity(capacity), m_epoch(newEpoch()) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // Leases the first statement of SQL on DB.  Returns an SQLite code; an
  // SQL text of only blanks and comments gives SQLITE_OK with a null stmt.
  // HINT, when given, is tried first and set to this lease's entry.
  int acquire(sqlite3* db, const std::string& sql, Lease& lease, Hint* hint = nullptr);
  // Gives LEASE back (reset, bindings cleared); LEASE is emptied.
  void release(Lease& lease);
  // Finalizes every statement (leased ones too: their leases must not be used again).
  void clear();
  size_t size() const { return m_entries.size(); }

 private:
  // Epochs are unique in the process, so a hint names one cache's one epoch
  // even after that cache is gone and another took its address.
  static uint64_t newEpoch();
  void lease(std::list<Entry>::iterator it, Lease& lease, Hint* hint);

  size_t m_capacity;
  uint64_t m_epoch;
  std::list<Entry> m_entries;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;  // keys view Entry::sql
};

struct StatementCache::Entry {
  std::string sql;
  std::list<Entry>::iterator self;  // its place in m_entries
  sqlite3_stmt* stmt = nullptr;
  bool busy = false;
  bool trailing = false;
  bool drains = false;
};

// True when WORD is UPPER without regard to ASCII case.  REQUIRES: UPPER is
// in upper-case ASCII letters (clearing bit 5 upper-cases a letter and never
// makes another byte one).
inline bool isWordIgnoringCase(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if ((static_cast<unsigned char>(word[k]) & ~0x20u) != static_cast<unsigned char>(upper[k])) return false;
  }
  return true;
}

// True when SQL's first word (after blanks, compared without regard to case)
// is one of WORDS.  REQUIRES: each word is in upper-case ASCII letters.
bool firstWordIs(const char* sql, std::initializer_list<std::string_view> words);
// True when SQL's first word starts or ends a transaction in a way that open
// reads must not span (BEGIN, ROLLBACK).
inline bool endsReadSnapshot(const char* sql) { return firstWordIs(sql, {"BEGIN", "ROLLBACK"}); }

}  // namespace mm::db::detail
