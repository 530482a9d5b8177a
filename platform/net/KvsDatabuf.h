// The buffers and descriptors of CKvNetwork's binary (XDR) messages:
// kvsDatabuf_v2, the body of a message sent or received; kvsExecuteRemoteDllType,
// the remote library a session attaches to; kvsHostProtocolHeader, a
// received message's protocol header (callers pass none).
//
// Ownership: a kvsDatabuf_v2 pointed at an outside block
// (setExternalBuffer) never frees it; a body received without one is held by
// the buffer and freed with it (or by CKvNetwork::FreeReceivedMessage).
// Thread-safety: a buffer belongs to one thread.
#pragma once

#include <cstddef>
#include <vector>

class kvsDatabuf_v2 {
 public:
  kvsDatabuf_v2() = default;
  kvsDatabuf_v2(const kvsDatabuf_v2&) = delete;
  kvsDatabuf_v2& operator=(const kvsDatabuf_v2&) = delete;

  // Points the buffer at the SIZE bytes of DATA (the caller's block), which
  // it sends from and receives into; any body held is dropped.
  void setExternalBuffer(void* data, size_t size) {
    external_ = static_cast<unsigned char*>(data);
    size_ = data == nullptr ? 0 : size;
    held_.clear();
  }

  unsigned char* data() { return external_ != nullptr ? external_ : held_.data(); }
  const unsigned char* data() const { return external_ != nullptr ? external_ : held_.data(); }
  size_t size() const { return external_ != nullptr ? size_ : held_.size(); }

  // Stores a received BODY: into the outside block, cut to its size (the
  // rest of the block left as it was), or held whole when there is none.
  // Returns the number of bytes stored.
  size_t store(const std::vector<unsigned char>& body);
  // Drops a held body (an outside block is left alone).
  void release() { held_.clear(); }

 private:
  unsigned char* external_ = nullptr;
  size_t size_ = 0;
  std::vector<unsigned char> held_;
};

// The remote library a session attaches to: two names of at most 256
// characters each, NUL-filled.
struct kvsExecuteRemoteDllType {
  char libraryName[257] = {};
  char entryName[257] = {};
};

// The protocol header of a received message; no member is read here.
struct kvsHostProtocolHeader {};
