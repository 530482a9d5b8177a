// A fixed binary record of a reply element, laid out byte by byte: the
// peers read these records by offset, little-endian, with texts
// NUL-terminated inside fields of fixed width.  A new record is all zero, so
// reserved bytes and the rest of a short text stay 0.
//
//   mm::request::FixedRecord record(800);
//   record.putInt32(0, row.archCopyId);
//   record.putInt64(16, row.sealedTime);               // sign-extended
//   record.putText(32, 256, row.archGroupCopyName);    // at most 255 bytes
//   reply.add(9623, record.data(), record.size());
//
// A text longer than its field is cut to the field's width less one byte,
// at a UTF-8 character boundary.
//
// REQUIRES: every field lies inside the record (checked: a field outside
// it is not written and logged).
// Ownership: a value.  Thread-safety: belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mm::request {

class FixedRecord {
 public:
  explicit FixedRecord(size_t size) : bytes_(size, '\0') {}

  void putInt32(size_t offset, int32_t value) { putLittleEndian(offset, static_cast<uint32_t>(value), 4); }
  void putInt64(size_t offset, int64_t value) { putLittleEndian(offset, static_cast<uint64_t>(value), 8); }
  // TEXT into the WIDTH bytes at OFFSET, NUL-terminated.
  void putText(size_t offset, size_t width, std::string_view text);

  const char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

 private:
  bool fits(size_t offset, size_t width) const;
  void putLittleEndian(size_t offset, uint64_t value, size_t width);

  std::string bytes_;
};

}  // namespace mm::request
