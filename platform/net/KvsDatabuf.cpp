// kvsDatabuf_v2: storing a received body.
#include "platform/net/KvsDatabuf.h"

#include <algorithm>
#include <cstring>

// Fills the outside block as far as it reaches, otherwise keeps a full copy, and returns the bytes
// stored.
size_t kvsDatabuf_v2::store(const std::vector<unsigned char>& body) {
  if (external_ == nullptr) {
    held_ = body;
    return held_.size();
  }
  const size_t n = std::min(size_, body.size());
  // An empty body's data() may be null, which memcpy must not get even for zero bytes.
  if (n > 0) std::memcpy(external_, body.data(), n);
  return n;
}
