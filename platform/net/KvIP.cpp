// Host name resolution from the HostAddresses table.
#include "platform/net/KvIP.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

// Three 4-byte words and the 8 reserved bytes make 20; a field added before the address would stop
// the build here.
static_assert(offsetof(KvIP::Entry, address) == KvIP::kAddressOffset, "the address text starts 20 bytes in");

namespace {

// Only the result of the parse matters; the buffer is scratch space, sized for the longer IPv6
// form.
uint32_t familyOf(const std::string& address) {
  unsigned char bytes[sizeof(in6_addr)];
  if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return 4;
  if (inet_pton(AF_INET6, address.c_str(), bytes) == 1) return 6;
  return 0;
}

}  // namespace

KvIP::KvIP(const char* name, int mode) : name_(name ? name : ""), mode_(mode) {
  // A service name "host*client" names its host before the '*'.
  if (const size_t star = name_.find('*'); star != std::string::npos) name_.resize(star);
}

// May be called again: it reads the table afresh and restarts GetNext, but entries handed out
// earlier become invalid.
const KvIP::Entry* KvIP::GetIpList(int& count) {
  entries_.clear();
  next_ = 0;
  count = 0;
  if (name_.empty()) return nullptr;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT address FROM HostAddresses WHERE hostName = ?1 ORDER BY ordinal", {name_});
  if (r.code != mm::db::kOk) {
    if (r.code != mm::db::kNoData) EvDebug().Error("KvIP::GetIpList", "The host addresses cannot be read: %s", r.error.c_str());
    return nullptr;
  }
  for (const auto& row : r.rows) {
    const std::string address = mm::db::asText(row[0]);
    // At most 63 characters fit, because the copy below brings no NUL and relies on the zeroed
    // array to end the text.
    if (address.empty() || address.size() >= sizeof(Entry::address)) continue;  // no address fits
    Entry e;
    e.family = familyOf(address);
    e.mode = static_cast<uint32_t>(mode_);
    // Numbered by the entries kept, so a skipped row leaves no gap.
    e.index = static_cast<uint32_t>(entries_.size());
    std::memcpy(e.address, address.data(), address.size());
    entries_.push_back(e);
  }
  count = static_cast<int>(entries_.size());
  // Pointers are handed out only once the list is complete, since push_back may move the entries.
  // An empty list gives null here.
  return GetNext();
}

const KvIP::Entry* KvIP::GetNext() {
  if (next_ >= entries_.size()) return nullptr;
  return &entries_[next_++];
}
