// FixedRecord: little-endian integers and bounded texts at fixed offsets.
#include "gui_server/frame/RequestRecord.h"

#include <cstring>

#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"

namespace mm::request {

bool FixedRecord::fits(size_t offset, size_t width) const {
  // Checking the width first keeps the subtraction from wrapping; in 800 bytes a 4-byte field fits
  // up to offset 796.
  if (width <= bytes_.size() && offset <= bytes_.size() - width) return true;
  EvDebug().Error("mm::request::FixedRecord", "A field of %zu bytes at offset %zu lies outside a record of %zu bytes",
                  width, offset, bytes_.size());
  return false;
}

void FixedRecord::putLittleEndian(size_t offset, uint64_t value, size_t width) {
  if (!fits(offset, width)) return;
  // Shifting makes the byte order independent of the host: 0x0102 in four bytes becomes 02 01 00
  // 00.
  for (size_t i = 0; i < width; ++i) bytes_[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

void FixedRecord::putText(size_t offset, size_t width, std::string_view text) {
  // A zero width would make width - 1 below wrap to a huge limit.
  if (width == 0 || !fits(offset, width)) return;
  const size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  const size_t length = mm::log::utf8CutLength(text.data(), text.size(), width - 1);
  std::memcpy(&bytes_[offset], text.data(), length);
  // Clears the whole rest, so a shorter text leaves nothing of an earlier longer one.
  std::memset(&bytes_[offset + length], 0, width - length);
}

}  // namespace mm::request
