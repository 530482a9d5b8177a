// The element walk and view of a request body.
#include "gui_server/frame/RequestElements.h"

#include <algorithm>
#include <cstring>

#include "gui_server/frame/RequestOperationHook.h"
#include "gui_server/frame/RequestReadHook.h"

namespace mm::request {

// Steps through the elements of a request body and reads numbers and texts from each without
// running past its end. The walk makes a typed view of each element it hands out; the view copies
// numbers through two raw readers and notes reads with the read hook, except in the forms that
// name a number for a refusal. The list checks look up the element's type first, then let the view
// judge its number.
int ElementView::rawWord(size_t index) const {
  int value = 0;
  const size_t at = index * 4;
  // The test comes before the subtraction, which would wrap for a word past the end; memcpy is
  // used because an element may lie at an unaligned address.
  if (at < size_) std::memcpy(&value, data_ + at, std::min<size_t>(4, size_ - at));
  return value;
}

long long ElementView::rawWord64(size_t offset) const {
  long long value = 0;
  if (offset < size_) std::memcpy(&value, data_ + offset, std::min<size_t>(8, size_ - offset));
  return value;
}

void ElementView::noteFirstWord() const {
  if (type_ == 0) return;
  const int value = rawWord(0);
  detail::noteElementRead(type_, test::ReadForm::Word32, 0,
                          std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
}

int ElementView::word(size_t index) const {
  const int value = rawWord(index);
  if (type_ != 0)
    detail::noteElementRead(type_, test::ReadForm::Word32, index * 4,
                            std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
  return value;
}

long long ElementView::word64(size_t offset) const {
  const long long value = rawWord64(offset);
  if (type_ != 0)
    detail::noteElementRead(type_, test::ReadForm::Word64, offset,
                            std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
  return value;
}

std::optional<int> ElementView::id() const {
  noteFirstWord();
  if (rawWord(0) < 0) return std::nullopt;
  // On a little-endian host, 2^32 + 7 in eight bytes has 1 at byte 4 and gives nothing, while 7 in
  // eight bytes gives 7. An empty element gives 0.
  for (size_t at = 4; at < size_; ++at)
    if (data_[at] != 0) return std::nullopt;
  return rawWord(0);
}

unsigned long ElementView::idNamed() const {
  // A short element goes through int so that its sign widens: -1 in four bytes stays -1, where
  // rawWord64 would zero-fill it to 4294967295.
  const long long value = size_ <= 4 ? rawWord(0) : rawWord64(0);
  return static_cast<unsigned long>(value);
}

std::optional<int> ElementView::leadingId() const {
  noteFirstWord();
  if (rawWord(0) < 0) return std::nullopt;
  return rawWord(0);
}

unsigned long ElementView::leadingIdNamed() const { return static_cast<unsigned long>(static_cast<long>(rawWord(0))); }

std::optional<int> ElementView::value() const {
  noteFirstWord();
  // The sign matters both ways: 2^31 in eight bytes has a negative first word but zero bytes after
  // it, so it is refused.
  const char sign = rawWord(0) < 0 ? '\xff' : '\0';
  for (size_t at = 4; at < size_; ++at)
    if (data_[at] != sign) return std::nullopt;
  return rawWord(0);
}

long long ElementView::valueNamed() const { return size_ <= 4 ? rawWord(0) : rawWord64(0); }

std::string_view ElementView::text(size_t offset) const {
  // Never a null pointer, even empty: callers copy the text with memcpy.
  if (offset >= size_) return std::string_view("", 0);
  const std::string_view rest(data_ + offset, size_ - offset);
  // Without a NUL, find gives npos and substr keeps the whole rest.
  const std::string_view text = rest.substr(0, rest.find('\0'));
  detail::noteElementRead(type_, test::ReadForm::Text, offset, text);
  return text;
}

bool idDoesNotFit(std::span<const unsigned int> idTypes, unsigned int type, const ElementView& e) {
  // An element outside the list ends the test before id() runs, so this check notes no read for
  // it.
  return std::find(idTypes.begin(), idTypes.end(), type) != idTypes.end() && !e.id();
}

bool valueDoesNotFit(std::span<const unsigned int> valueTypes, unsigned int type, const ElementView& e) {
  return std::find(valueTypes.begin(), valueTypes.end(), type) != valueTypes.end() && !e.value();
}

bool leadingIdDoesNotFit(std::span<const unsigned int> leadingIdTypes, unsigned int type, const ElementView& e) {
  return std::find(leadingIdTypes.begin(), leadingIdTypes.end(), type) != leadingIdTypes.end() && !e.leadingId();
}

bool leadingIdOrNoneDoesNotFit(std::span<const unsigned int> noneTypes, unsigned int type, const ElementView& e) {
  if (std::find(noneTypes.begin(), noneTypes.end(), type) == noneTypes.end()) return false;
  // -1 must be let through first, since leadingId() refuses every negative; -2 is still refused.
  return e.word(0) != -1 && !e.leadingId();
}

bool idOrNoneDoesNotFit(std::span<const unsigned int> noneTypes, unsigned int type, const ElementView& e) {
  if (std::find(noneTypes.begin(), noneTypes.end(), type) == noneTypes.end()) return false;
  // value() rather than word(0): 2^32 - 1 in eight bytes has a first word of -1 but gives nothing
  // here, and id() then refuses it.
  return e.value() != -1 && !e.id();
}

ElementWalk::ElementWalk(const MessageInfo& info) {
  // The walker only reads the body.  No copy buffer: each element is read
  // where it lies (a copy would cost a zeroed 4 KB per request and a copy
  // per element), and kElementCapacity still bounds what it hands out.
  walker_.setBuffer(const_cast<char*>(info.body), MessageInfo::kBodyCapacity, nullptr,
                    MessageInfo::kElementCapacity, info.header.elementCount, false);
}

bool ElementWalk::next() {
  if (over_) return false;
  const char* data = started_ ? walker_.getNext(&type_, &length_) : walker_.getFirst(&type_, &length_);
  started_ = true;
  if (data == nullptr) {
    over_ = true;
    current_ = ElementView();
    return false;
  }
  current_ = ElementView(data, length_, type_);
  // The views built below carry type 0, so value() and word() note nothing for them.
  if (type_ == detail::kOperationElementType) {
    // The walk's own look at the code, no read of the handler's.
    if (!ElementView(data, length_).value()) {
      // Run as its low half, a wider code would run another operation.
      operationDoesNotFit_ = true;
      // The walker met no limit of its own here, so the flag above is what makes cutShort() true.
      over_ = true;
      current_ = ElementView();
      return false;
    }
    // Reached only once value() accepted the code, so word(0) is the whole of it.
    detail::atOperationElement(static_cast<unsigned int>(ElementView(data, length_).word(0)));
  }
  return true;
}

}  // namespace mm::request
