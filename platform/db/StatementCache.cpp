// The per-connection statement cache.
#include "platform/db/StatementCache.h"

#include <atomic>
#include <cctype>

namespace mm::db::detail {
namespace {

// A null P counts as blank. A comment does not: for "SELECT 1; -- x" the tail is " -- x", so the
// statement is marked trailing.
bool onlyBlank(const char* p) {
  while (p && *p) {
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    ++p;
  }
  return true;
}


int prepare(sqlite3* db, const std::string& sql, unsigned flags, sqlite3_stmt*& stmt, bool& trailing, bool& drains) {
  const char* tail = nullptr;
  // The length counts the terminating null, which spares SQLite a copy of the text.
  int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()) + 1, flags, &stmt, &tail);
  if (rc != SQLITE_OK || stmt == nullptr) return rc;
  trailing = !onlyBlank(tail);
  // SQLite reports a plain BEGIN and a ROLLBACK as read-only, so the first word has to be tested
  // as well.
  drains = !sqlite3_stmt_readonly(stmt) || endsReadSnapshot(sql.c_str());
  return SQLITE_OK;
}

}  // namespace

// Runs once or twice for every statement run: the first word is found once
// and held against each of WORDS.
bool firstWordIs(const char* sql, std::initializer_list<std::string_view> words) {
  while (*sql && std::isspace(static_cast<unsigned char>(*sql))) ++sql;
  const auto inWord = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  const char* end = sql;
  while (inWord(*end)) ++end;
  // The word ends at the first byte that is no ASCII letter or digit, so "begin;" gives "begin".
  // Text opening with a comment gives an empty word, which matches nothing.
  const std::string_view first(sql, static_cast<size_t>(end - sql));
  for (std::string_view word : words) {
    if (isWordIgnoringCase(first, word)) return true;
  }
  return false;
}

uint64_t StatementCache::newEpoch() {
  // Epochs start at 1, so the 0 of a fresh hint matches no cache.
  static std::atomic<uint64_t> epochs{0};
  return epochs.fetch_add(1) + 1;
}

void StatementCache::lease(std::list<Entry>::iterator it, Lease& lease, Hint* hint) {
  // splice relinks the node without moving the entry, so the iterators in m_index and the entry
  // pointers in hints stay good.
  m_entries.splice(m_entries.begin(), m_entries, it);
  it->busy = true;
  lease = Lease{it->stmt, &*it, it->trailing, it->drains};
  if (hint) *hint = Hint{this, m_epoch, &*it, hint->fixedText};
}

int StatementCache::acquire(sqlite3* db, const std::string& sql, Lease& lease, Hint* hint) {
  lease = Lease();
  // The entry pointer may be followed only after cache and epoch both match; an eviction since
  // then may have freed the entry.
  if (hint && hint->cache == this && hint->epoch == m_epoch) {
    Entry* entry = static_cast<Entry*>(hint->entry);
    if (!entry->busy && (hint->fixedText || entry->sql == sql)) {
      this->lease(entry->self, lease, hint);
      return SQLITE_OK;
    }
  }
  // The hint is emptied first, so it stays empty when this call ends in a statement that is not
  // cached.
  if (hint) *hint = Hint{nullptr, 0, nullptr, hint->fixedText};
  auto found = m_index.find(std::string_view(sql));
  if (found != m_index.end()) {
    if (!found->second->busy) {
      this->lease(found->second, lease, hint);
      return SQLITE_OK;
    }
    // In use by an open cursor: a statement of its own for this use.
    return prepare(db, sql, 0, lease.stmt, lease.trailing, lease.drains);
  }
  Entry entry;
  entry.sql = sql;
  int rc = prepare(db, sql, SQLITE_PREPARE_PERSISTENT, entry.stmt, entry.trailing, entry.drains);
  // Nothing has been inserted yet, so a text that fails or holds no statement evicts nothing and
  // is not cached.
  if (rc != SQLITE_OK || entry.stmt == nullptr) return rc;
  if (m_entries.size() >= m_capacity) {
    // Evict the least recently used statement that is not leased.
    for (auto it = m_entries.end(); it != m_entries.begin();) {
      --it;
      if (it->busy) continue;
      // The index key views the entry's own text, so it must go before the entry does.
      m_index.erase(std::string_view(it->sql));
      sqlite3_finalize(it->stmt);
      m_entries.erase(it);
      // This outdates hints to surviving entries too; their next acquire goes through m_index and
      // renews them.
      m_epoch = newEpoch();
      break;
    }
  }
  if (m_entries.size() >= m_capacity) {
    lease = Lease{entry.stmt, nullptr, entry.trailing, entry.drains};  // every entry is leased
    return SQLITE_OK;
  }
  m_entries.push_front(std::move(entry));
  m_entries.front().self = m_entries.begin();
  // The key must view the text inside the list node, since the local entry was moved from and ends
  // with this call.
  m_index.emplace(std::string_view(m_entries.front().sql), m_entries.begin());
  this->lease(m_entries.begin(), lease, hint);
  return SQLITE_OK;
}

void StatementCache::release(Lease& lease) {
  if (lease.stmt == nullptr) return;
  if (lease.entry) {
    // The result is ignored because sqlite3_reset repeats the error of the last step, which is no
    // failure of the reset.
    sqlite3_reset(lease.stmt);
    sqlite3_clear_bindings(lease.stmt);
    lease.entry->busy = false;
  } else {
    sqlite3_finalize(lease.stmt);
  }
  lease = Lease();
}

void StatementCache::clear() {
  for (Entry& entry : m_entries) sqlite3_finalize(entry.stmt);
  m_entries.clear();
  m_index.clear();
  m_epoch = newEpoch();
}

}  // namespace mm::db::detail
