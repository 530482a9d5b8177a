// Reading the elements of an element request: the walk over the body of a
// request context (MessageInfo::kBodyCapacity bytes), which hands out no
// element longer than MessageInfo::kElementCapacity bytes, and a view of the
// element it stands on.
//
//   mm::request::ElementWalk walk(*info);
//   while (walk.next()) {
//     const mm::request::ElementView e = walk.element();
//     if (mm::request::idDoesNotFit(kIdElements, walk.type(), e))
//       ...refuse: kMsgIdDoesNotFit naming e.idNamed()   // ids are read whole
//     switch (walk.type()) {
//       case kLibraryId: libraryId = e.word(0); break;     // the id, once it fits
//       case kName: name = std::string(e.text(4)); break;  // the text after an id
//       case kRecord: if (!e.fits(kRecordSize)) ...refuse; break;
//     }
//   }
//   if (walk.cutShort()) ...answer kMsgWalkCutShort in the request's failure form
//
// A walk ends at the element count of the header, at the end of the body, or
// at an element that does not fit (longer than kElementCapacity, reaching
// past the body, or an operation element whose code does not fit 32 bits):
// the last is cutShort(), and the elements after it were never read, so a
// handler must not answer success for them.  The one answer of such a walk
// is the text of kMsgWalkCutShort.
//
// Ownership: the walk owns nothing; a view points into the request's body,
// which the handler only reads, and is valid as long as the body is.
// Thread-safety: one walk belongs to one handler call.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/net/MessageInfo.h"
#include "platform/net/MessageWalker.h"

namespace mm::request {

// "The request holds an element that does not fit it.": the answer of a
// walk cut short.
inline constexpr unsigned long kMsgWalkCutShort = 0x23000707;

// "The value [%lld] of element %lu does not fit its field.": the answer of
// a request refused for a value element that does not fit (ElementView::
// value), naming the value and the element's type.
inline constexpr unsigned long kMsgValueOfElementDoesNotFit = 0x230007ac;

// The data of one element.
class ElementView {
 public:
  ElementView() = default;
  // TYPE: the element's type, which the test-only read hook
  // (RequestReadHook.h) notes with each value read; 0 for a view of bytes
  // that are no element of their own.
  ElementView(const char* data, size_t size, unsigned int type = 0) : data_(data), size_(size), type_(type) {}

  // The raw bytes: no read the read hook notes.
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  std::string_view bytes() const { return {data_, size_}; }
  unsigned int type() const { return type_; }
  // True when the element holds at least N bytes (a record's fixed part).
  bool fits(size_t n) const { return size_ >= n; }
  // The 32-bit word INDEX (bytes 4*INDEX to 4*INDEX+3, host order) over a
  // zeroed value: bytes the element does not hold read as zero, so a
  // two-byte integer element fills the low two bytes of word(0).
  int word(size_t index) const;
  // The 64-bit value at byte OFFSET, read the same way.
  long long word64(size_t offset) const;
  // The element read whole as an id (a domain, library, medium, drive ...
  // element whose data is the id alone), whatever its length: nothing when
  // the number it holds does not fit a 32-bit id (0 to 2^31 - 1), that is
  // when word(0) is negative or a byte past the first four is not zero.
  // Never cut: 2^32 + 7 in eight bytes would act as id 7.  A request
  // refuses such an element in its failure form with the text of
  // kMsgIdDoesNotFit (RequestIds.h) naming idNamed().  An element whose
  // layout puts a text or more values after the id ({id; name}) keeps
  // word(0): its first four bytes are the id.
  std::optional<int> id() const;
  // The number an id element names, for a refusal's text: word(0) for an
  // element of at most four bytes, else word64(0), each taken as a signed
  // value; the text (%ld) shows it as given (-1 as -1).
  unsigned long idNamed() const;
  // The id of an element whose layout is a first 32-bit word followed by
  // more data ({id; name}, {id; barcode}, {id; flag; name}): word(0), as
  // the layout fixes it, or nothing when it is negative (-1 names no
  // entity).  The bytes after the first word are not looked at, whatever
  // they hold: a tab or ESC in a name, or a second word, leaves the id the
  // first four bytes say.  Such an element holds no number past 32 bits:
  // eight bytes of 2^32 + 1 are id 1 followed by a name of one byte.  A
  // request refuses a negative id with the text of kMsgIdDoesNotFit naming
  // leadingIdNamed(), as it refuses an id element that id() refuses.
  std::optional<int> leadingId() const;
  // The number a leading id names, for a refusal's text: word(0) taken as a
  // signed value (-1 as -1).
  unsigned long leadingIdNamed() const;
  // The element read whole as a 32-bit value (a threshold, count, type,
  // time ... element whose data is the number alone), whatever its length:
  // word(0) when the number it holds fits a signed 32-bit field, that is
  // when every byte past the first four is the sign of word(0) (0x00, or
  // 0xff for a negative: -1 sent in eight bytes is -1); nothing otherwise.
  // Never cut: 2^32 + 50 in eight bytes would be stored as 50.  A request
  // refuses such an element in its failure form with the text of
  // kMsgValueOfElementDoesNotFit naming valueNamed().
  std::optional<int> value() const;
  // The number a value element holds, for a refusal's text: word(0) for an
  // element of at most four bytes, else word64(0), each taken as a signed
  // value.
  long long valueNamed() const;
  // The text at byte OFFSET: up to its first NUL, or to the end of the
  // element when it holds none.  Empty past the end.  Its data() is never
  // null, so it may be copied with memcpy whatever its size.
  std::string_view text(size_t offset = 0) const;

 private:
  // word(INDEX) and the 64-bit value at OFFSET, without a note.
  int rawWord(size_t index) const;
  long long rawWord64(size_t offset) const;
  // Notes the 32-bit word at byte 0 as read.
  void noteFirstWord() const;

  const char* data_ = nullptr;
  size_t size_ = 0;
  unsigned int type_ = 0;
};

// True when E, an element of TYPE, is one of IDTYPES (the elements of the
// request whose data is one id alone: domain, library, medium ...) and the
// number it holds does not fit a 32-bit id (ElementView::id): the request
// refuses it in its failure form, with the text of kMsgIdDoesNotFit
// (RequestIds.h) naming E.idNamed(), before it is stored.  Once it passed,
// word(0) is the id.
//
//   constexpr unsigned int kIdElements[] = {kDomain, kLibrary, kMedium};
//   if (mm::request::idDoesNotFit(kIdElements, type, e)) ...refuse
bool idDoesNotFit(std::span<const unsigned int> idTypes, unsigned int type, const ElementView& e);
// True when E, an element of TYPE, is one of VALUETYPES (the elements of
// the request whose data is one 32-bit value alone) and the number it holds
// does not fit a signed 32-bit field (ElementView::value): the request
// refuses it in its failure form, with the text of
// kMsgValueOfElementDoesNotFit naming TYPE and E.valueNamed(), before it is
// stored.  Once it passed, word(0) is the value.
//
//   constexpr unsigned int kValueElements[] = {kLowWaterMark, kThreshold};
//   if (mm::request::valueDoesNotFit(kValueElements, type, e)) ...refuse
bool valueDoesNotFit(std::span<const unsigned int> valueTypes, unsigned int type, const ElementView& e);
// The same for the elements of LEADINGIDTYPES, laid out as a first 32-bit
// id followed by more data ({id; name}): true when E is one of them and its
// first word is negative (ElementView::leadingId); refused naming
// E.leadingIdNamed().  What follows the first word is never looked at.
//
//   constexpr unsigned int kLeadingIdElements[] = {kContainer, kMedium};
//   if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, e)) ...refuse
bool leadingIdDoesNotFit(std::span<const unsigned int> leadingIdTypes, unsigned int type, const ElementView& e);
// The same for the elements of NONETYPES, whose layout lets a leading id of
// -1 name none (an index cache not named): -1 passes, any other leading id
// as leadingIdDoesNotFit says.
bool leadingIdOrNoneDoesNotFit(std::span<const unsigned int> noneTypes, unsigned int type, const ElementView& e);
// The same for the elements of NONETYPES whose data is one id alone and
// whose -1 names none (a history id of an action command): -1, in four or
// eight bytes, passes; any other number as idDoesNotFit says (refused
// naming E.idNamed()).
bool idOrNoneDoesNotFit(std::span<const unsigned int> noneTypes, unsigned int type, const ElementView& e);

// An element laid out as a first 32-bit value followed by more data ("an
// int, then a text that is not used", the number passed with a name) is
// read as word(0) and needs no check: its first word always fits its
// 32-bit field.  It belongs in no list of valueDoesNotFit, which holds the
// elements that are a number alone.

class ElementWalk {
 public:
  // A walk over the elements of INFO's body; nothing is read until next().
  explicit ElementWalk(const MessageInfo& info);
  ElementWalk(const ElementWalk&) = delete;
  ElementWalk& operator=(const ElementWalk&) = delete;

  // Moves to the next element: true when there is one, false when the walk
  // is over (then the walk stays over).
  bool next();
  // The type and length of the element the walk stands on.  After a walk
  // cut short, those of the element that did not fit.
  unsigned int type() const { return type_; }
  unsigned int length() const { return length_; }
  // The element the walk stands on (empty before the first next()).
  ElementView element() const { return current_; }
  // True when the walk ended at an element that does not fit: one longer
  // than kElementCapacity or reaching past the body, or an operation
  // element (4001) whose code does not fit 32 bits (ElementView::value), so
  // no operation runs as the code its low half names.
  bool cutShort() const { return walker_.endedByLimit() || operationDoesNotFit_; }

 private:
  MessageWalker walker_;
  ElementView current_;
  unsigned int type_ = 0;
  unsigned int length_ = 0;
  bool started_ = false;
  bool over_ = false;
  bool operationDoesNotFit_ = false;
};

}  // namespace mm::request
