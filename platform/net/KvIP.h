// KvIP: the addresses of a host name, read from the main file's
// HostAddresses table (no name service is asked: a name the table does not
// hold does not resolve).  A mangled service name "host*client" resolves
// by its host part.
//
// The list is read once, on GetIpList; each entry holds its address as a
// NUL-terminated text kAddressOffset (20) bytes into the entry, behind the
// entry's address family, the resolution mode, its running number (from
// 0) and eight reserved bytes.
//
//   KvIP ip(name, KvIP::kModeClient);
//   int count = 0;
//   for (const KvIP::Entry* e = ip.GetIpList(count); e; e = ip.GetNext()) use(e->address);
//
// Ownership: entries belong to the object, valid until it is destroyed.
// Thread-safety: one object per thread; reads on the thread's connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KvIP {
 public:
  static constexpr int kModeMediaAgent = 2;
  static constexpr int kModeClient = 4;

  struct Entry {
    uint32_t family = 0;  // 4: IPv4, 6: IPv6, 0: another text
    uint32_t mode = 0;
    uint32_t index = 0;
    uint32_t reserved[2] = {0, 0};
    char address[64] = {};
  };
  static constexpr size_t kAddressOffset = 20;

  KvIP(const char* name, int mode);
  KvIP(const KvIP&) = delete;
  KvIP& operator=(const KvIP&) = delete;

  // Resolves the name: the first entry (COUNT the number of entries), or
  // null when the name has no address or the table cannot be read.
  const Entry* GetIpList(int& count);
  // The entry after the last one given, or null at the end.
  const Entry* GetNext();

 private:
  std::string name_;
  int mode_;
  std::vector<Entry> entries_;
  size_t next_ = 0;
};
