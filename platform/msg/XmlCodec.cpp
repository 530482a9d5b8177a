// Writing and reading the XML form of messages.  The document is
// <Namespace_Class ...>: integers, bools, texts and bytes (in hexadecimal)
// are attributes, each
// nested message and each list item a child element named after its field
// (items of number and text lists carry their value in "val").  Unknown
// attributes and elements are skipped; a wrongly typed value refuses the
// whole document.  XmlListWriter writes a message in turns with the same
// element writer.
#include "platform/msg/XmlCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/msg/MessageFields.h"
#include "platform/msg/XmlDocument.h"
#include "platform/msg/XmlListWriter.h"
#include "platform/msg/XmlReadHook.h"

namespace mm::msg {

namespace {

using Slot = VLMessageBase::Fields::Slot;
const std::string kItemValueName = "val";
constexpr std::string_view kItemValueOpening = " val=\"";

std::string fieldLabel(const MsgClass& cls, const MsgField& f) {
  return cls.qualifiedName + " field " + std::to_string(f.number) + " (" + f.xmlName + ")";
}

// --- Writing -----------------------------------------------------------------
//
// The written form is pugixml's raw output (format_raw, no declaration), made
// directly as text: start tags hold the attributes in field order, then come
// the child elements in field order; an element without children closes its
// start tag ("<Name a=\"1\"/>").  Attribute values escape '&', '<', '"' and
// every byte below 32 ("&#NN;", two digits); other bytes are copied.

// Bytes written as two lowercase hexadecimal digits each (putHex below) are
// read back here: false for a text that is not such digits (an odd count,
// another character).
bool bytesOf(const char* hex, std::string& out) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const size_t length = std::strlen(hex);
  if (length % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < length; i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
  }
  return true;
}

// The first and the last sizeof(Word) of N bytes, N at most twice that.
template <typename Word>
void copyEnds(char* to, const char* from, size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Most copies are a few bytes (a name, a number, a short text): up to 16
// are copied inline, as two stores that may overlap, exactly N bytes.
[[gnu::always_inline]] inline void copyBytes(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copyEnds<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copyEnds<uint32_t>(to, from, n);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// The text being written: bytes are put at the end of the room already made
// (the string's size), which grows by doubling; finish() cuts the string to
// what was written.  Each small put is then a bounds check and a copy.  A
// text written in turns is taken up again with the bytes USED so far.
class TextOut {
 public:
  explicit TextOut(std::string& text, size_t used = 0) : text_(text), used_(used) {}
  size_t used() const { return used_; }
  // Inlined: they are a few instructions each, and a call costs as much.
  [[gnu::always_inline]] void put(char c) {
    *room(1) = c;
    ++used_;
  }
  [[gnu::always_inline]] void put(std::string_view bytes) {
    copyBytes(room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void put(const char* begin, const char* end) { put(std::string_view(begin, static_cast<size_t>(end - begin))); }
  bool hasRoom(size_t bytes) const { return text_.size() - used_ >= bytes; }
  // Room for BYTES more, written through the pointer it returns; advance()
  // then keeps what was written up to END.
  char* reserve(size_t bytes) { return room(bytes); }
  void advance(const char* end) { used_ = static_cast<size_t>(end - text_.data()); }
  void finish() { text_.resize(used_); }
  // Drops what was put after the first USED bytes.
  void rewind(size_t used) { used_ = used; }

 private:
  char* room(size_t bytes) {
    if (text_.size() - used_ < bytes) grow(bytes);
    return text_.data() + used_;
  }
  // Doubles, or takes at once the room reserved for the text.
  void grow(size_t bytes) {
    text_.resize(std::max({used_ + bytes, 2 * text_.size() + 64, text_.capacity()}));
  }
  std::string& text_;
  size_t used_;
};

// Room for what the thread wrote last, up to kReservedAtMost: a reply like
// the one before is written without growing its text step by step, and a
// large reply before a small one costs the small one no large block.
thread_local size_t lastReplySize = 0;

std::string replyRoom() {
  constexpr size_t kReservedAtMost = 64 * 1024;
  std::string text;
  text.reserve(std::min(lastReplySize, kReservedAtMost));
  return text;
}

// The bytes an attribute value cannot carry as they are: '&', '<', '"' and
// every byte below 32 (NUL among them, which no escape can carry).
constexpr struct EscapedBytes {
  bool marks[256] = {};
  constexpr EscapedBytes() {
    for (int c = 0; c < 32; ++c) marks[c] = true;
    marks[static_cast<unsigned char>('&')] = marks[static_cast<unsigned char>('<')] =
        marks[static_cast<unsigned char>('"')] = true;
  }
} kEscaped;

// The first escaped byte of P to END, or END.
#if defined(__SSE2__)
// Sixteen bytes at a time: bit I of the mask is set when byte I is escaped.
unsigned escapedMask(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(31)), x);  // below 32
  const __m128i amp = _mm_cmpeq_epi8(x, _mm_set1_epi8('&'));
  const __m128i lt = _mm_cmpeq_epi8(x, _mm_set1_epi8('<'));
  const __m128i quot = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, amp), _mm_or_si128(lt, quot))));
}

[[gnu::always_inline]] inline const char* plainUntil(const char* p, const char* const end) {
  for (; end - p >= 16; p += 16) {
    if (const unsigned mask = escapedMask(p)) return p + __builtin_ctz(mask);
  }
  // The last few bytes: a handful one by one, more from a copy (nothing is
  // read past END) whose padding is not looked at.
  if (end - p < 6) {
    while (p != end && !kEscaped.marks[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }
  const size_t n = static_cast<size_t>(end - p) & 15;  // below 16 here
  char last[16];
  copyBytes(last, p, n);
  const unsigned mask = escapedMask(last) & ((1u << n) - 1);
  return mask ? p + __builtin_ctz(mask) : end;
}
#else
const char* plainUntil(const char* p, const char* const end) {
  while (p != end && !kEscaped.marks[static_cast<unsigned char>(*p)]) ++p;
  return p;
}
#endif

// Hands PUT the escaped form of TEXT (as above) in pieces: runs of plain
// bytes whole, then each escape; false at a NUL, which the form cannot
// carry (PUT then had part of TEXT).
template <typename Put>
[[gnu::always_inline]] inline bool escapeRuns(std::string_view text, Put&& put) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* plain = p;
    p = plainUntil(p, end);
    put(std::string_view(plain, static_cast<size_t>(p - plain)));
    if (p == end) return true;
    const unsigned char c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '&': put(std::string_view("&amp;")); break;
      case '<': put(std::string_view("&lt;")); break;
      case '"': put(std::string_view("&quot;")); break;
      case 0: return false;
      default: {
        const char digits[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
        put(std::string_view(digits, sizeof digits));
      }
    }
  }
}

// The most bytes one byte of a text becomes ("&quot;"), and the longest
// number attribute value with its closing quote.
constexpr size_t kEscapedAtMost = 6;
constexpr size_t kNumberAtMost = 21;  // "-9223372036854775808\""

// TEXT as an attribute value; false for a text holding a NUL.
bool putEscaped(TextOut& out, std::string_view text) {
  return escapeRuns(text, [&out](std::string_view run) { out.put(run); });
}

void putNumber(TextOut& out, long long value) {
  char digits[24];
  out.put(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void putHex(TextOut& out, const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  for (unsigned char c : bytes) {
    const char pair[] = {kDigits[c >> 4], kDigits[c & 0xf]};
    out.put(std::string_view(pair, 2));
  }
}

// A text value after its opening (' NAME="'): false for a text holding a
// NUL, which the form cannot carry.
[[gnu::always_inline]] inline bool putTextAttribute(TextOut& out, std::string_view opening, std::string_view text) {
  out.put(opening);
  if (!putEscaped(out, text)) return false;
  out.put('"');
  return true;
}

// VALUE as the attribute of field I of CLS, an Int32, Int64 or Bool field.
[[gnu::always_inline]] inline void putNumberAttribute(TextOut& out, const MsgClass& cls, size_t i, int64_t value) {
  out.put(cls.attributeOpenings[i]);
  if (cls.fields[i].type == FieldType::Bool) {
    out.put(value ? "true\"" : "false\"");
    return;
  }
  putNumber(out, static_cast<long long>(value));
  out.put('"');
}

bool writeNode(const VLMessageBase& m, const std::string& name, TextOut& out, std::string& why);

// WHY for text field F of CLS, which holds a NUL byte that no XML text can
// carry.
bool nulText(const MsgClass& cls, const MsgField& f, std::string& why) {
  why = fieldLabel(cls, f) + ": text holds a NUL byte";
  return false;
}

// Puts the start tag of M as element NAME with its attributes, left open
// for its children or its end (putEnd).
bool putStart(const VLMessageBase& m, const std::string& name, TextOut& out, std::string& why) {
  const MsgClass& cls = *m.messageClass();
  if (cls.attributeOpenings.size() != cls.fields.size()) {
    why = cls.qualifiedName + " was not completed (completeClass)";
    return false;
  }
  out.put('<');
  out.put(name);
  const VLMessageBase::Fields* fields = XmlCodec::fields(m);
  if (!fields) return true;
  for (size_t i = 0; i < cls.fields.size(); ++i) {
    const Slot& s = fields->declared()[i];
    if (!s.set) continue;
    const MsgField& f = cls.fields[i];
    switch (f.type) {
      case FieldType::Int32:
      case FieldType::Int64:
      case FieldType::Bool: putNumberAttribute(out, cls, i, s.num()); break;
      case FieldType::Text:
      case FieldType::Password:
        if (!putTextAttribute(out, cls.attributeOpenings[i], s.text())) return nulText(cls, f, why);
        break;
      case FieldType::Bytes:
        out.put(cls.attributeOpenings[i]);
        putHex(out, s.text());
        out.put('"');
        break;
      case FieldType::Object:
      case FieldType::ObjectList:
      case FieldType::IntList:
      case FieldType::TextList: break;  // child elements, below
    }
  }
  return true;
}

// Puts the child elements of M's fields FROM to TO (indexes, TO excluded)
// after its start tag; OPENED tells whether the start tag was closed with
// '>' for a child already, and is set when a child is put.
bool putChildren(const VLMessageBase& m, size_t from, size_t to, TextOut& out, bool& opened, std::string& why) {
  const MsgClass& cls = *m.messageClass();
  const VLMessageBase::Fields* fields = XmlCodec::fields(m);
  if (!fields || !cls.hasChildFields) return true;
  const auto child = [&]() {
    if (!opened) out.put('>');
    opened = true;
  };
  for (size_t i = from; i < to; ++i) {
    const Slot& s = fields->declared()[i];
    if (!s.set) continue;
    const MsgField& f = cls.fields[i];
    switch (f.type) {
      case FieldType::Object:
        if (s.object()) {
          child();
          if (!writeNode(*s.object(), f.xmlName, out, why)) return false;
        }
        break;
      case FieldType::ObjectList:
        for (const VLMessageBase& item : s.list()) {
          child();
          if (!writeNode(item, f.xmlName, out, why)) return false;
        }
        break;
      case FieldType::IntList:
        for (int64_t v : s.numbers()) {
          child();
          out.put('<');
          out.put(f.xmlName);
          out.put(kItemValueOpening);
          putNumber(out, static_cast<long long>(v));
          out.put("\"/>");
        }
        break;
      case FieldType::TextList:
        for (const std::string& t : s.texts()) {
          child();
          out.put('<');
          out.put(f.xmlName);
          if (!putTextAttribute(out, kItemValueOpening, t)) return nulText(cls, f, why);
          out.put("/>");
        }
        break;
      case FieldType::Int32:
      case FieldType::Int64:
      case FieldType::Bool:
      case FieldType::Text:
      case FieldType::Password:
      case FieldType::Bytes: break;  // attributes, above
    }
  }
  return true;
}

// Ends element NAME: an empty element when no child was put (OPENED false).
void putEnd(const std::string& name, TextOut& out, bool opened) {
  if (!opened) {
    out.put("/>");
    return;
  }
  out.put("</");
  out.put(name);
  out.put('>');
}

// Puts the element NAME for M.
bool writeNode(const VLMessageBase& m, const std::string& name, TextOut& out, std::string& why) {
  if (!putStart(m, name, out, why)) return false;
  bool opened = false;  // the start tag is closed with '>'
  if (!putChildren(m, 0, m.messageClass()->fields.size(), out, opened, why)) return false;
  putEnd(name, out, opened);
  return true;
}

// --- Parsing -----------------------------------------------------------------

// A decimal integer of type T that is the whole of S: an optional '-' and at
// least one digit, nothing else (no '+', blank or fraction); false when it
// does not fit T.
template <typename T>
bool parseNumber(const char* s, T& out) {
  using Magnitude = std::make_unsigned_t<T>;
  const bool negative = *s == '-';
  const char* p = s + (negative ? 1 : 0);
  if (*p < '0' || *p > '9') return false;
  Magnitude v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (__builtin_mul_overflow(v, Magnitude{10}, &v) || __builtin_add_overflow(v, Magnitude(*p - '0'), &v))
      return false;
  }
  const Magnitude limit = static_cast<Magnitude>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  if (*p != '\0' || v > limit) return false;
  out = static_cast<T>(negative ? Magnitude{0} - v : v);
  return true;
}

bool parseBool(const char* s, int64_t& out) {
  if (!std::strcmp(s, "true") || !std::strcmp(s, "1")) out = 1;
  else if (!std::strcmp(s, "false") || !std::strcmp(s, "0")) out = 0;
  else return false;
  return true;
}

// Reads one scalar value of TYPE from S.
bool parseScalar(FieldType type, const char* s, int64_t& out) {
  switch (type) {
    case FieldType::Int32: {
      int32_t v = 0;
      if (!parseNumber(s, v)) return false;
      out = v;
      return true;
    }
    case FieldType::Int64: return parseNumber(s, out);
    case FieldType::Bool: return parseBool(s, out);
    default: return false;
  }
}

// The readers walk the document once and run the document checks
// (XmlDocument.h) on every node as they pass it: the attributes of an element
// they read are checked as they are taken, an element they do not read is
// checked with all it holds.  Without CHECKS the document was checked already
// (parseDocument).
struct Walk {
  DocumentChecks* checks;
  std::string& why;

  bool subtree(pugi::xml_node n, int depth) { return !checks || checks->subtree(n, depth, why); }
  bool other(pugi::xml_node n) { return !checks || checks->other(n, why); }
};

bool readNode(VLMessageBase& m, pugi::xml_node node, int depth, Walk& walk);

bool isAttributeField(const MsgField& f) {
  return f.type == FieldType::Int32 || f.type == FieldType::Int64 || f.type == FieldType::Bool ||
         f.type == FieldType::Text || f.type == FieldType::Bytes || f.type == FieldType::Password;
}

bool isChildField(const MsgField& f) {
  switch (f.type) {
    case FieldType::Object:
    case FieldType::ObjectList: return f.cls != nullptr;  // an unresolved class reads nothing
    case FieldType::IntList:
    case FieldType::TextList: return true;
    default: return false;
  }
}

// True when NAME is the field name DECLARED; most names that differ do so
// in their first byte, which is compared without a call.
bool sameName(const std::string& declared, const char* name) {
  return declared[0] == name[0] && std::strcmp(declared.c_str(), name) == 0;
}

// The field that child elements named NAME belong to, or null.
const MsgField* childField(const MsgClass& cls, const char* name) {
  for (const MsgField& f : cls.fields)
    if (isChildField(f) && sameName(f.xmlName, name)) return &f;
  return nullptr;
}

// The index of the field an attribute named NAME belongs to, or -1.
// Documents usually list attributes in declaration order, as the writer
// does, so the search starts at *FROM, the field after the last one found,
// and goes round.
int attributeField(const MsgClass& cls, const char* name, size_t& from) {
  const size_t n = cls.fields.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = from + k < n ? from + k : from + k - n;
    const MsgField& f = cls.fields[i];
    if (isAttributeField(f) && sameName(f.xmlName, name)) {
      from = i + 1;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Calls TAKE(name, key, value) for each attribute of NODE (DEPTH levels
// below the root), each checked before it is taken, its value with its
// references replaced; false as soon as a check or TAKE fails (a failing
// TAKE leaves WHY to the caller).  KEY is FIND(name): a number the reader
// gives that name and no other, or -1 (DocumentChecks::attribute).
template <typename Find, typename Take>
bool attributes(pugi::xml_node node, int depth, Walk& walk, Find find, Take take) {
  if (!walk.checks) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      if (!take(name, find(name), a.value())) return false;
    }
    return true;
  }
  if (!walk.checks->open(node, depth, walk.why)) return false;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    const char* value = a.value();
    const int key = find(name);
    if (!walk.checks->attribute(node, name, key, value, walk.why) || !take(name, key, value)) return false;
  }
  return walk.checks->close(node, walk.why);
}

// The children of NODE (DEPTH levels below the root), which nobody reads:
// checked with all they hold.
bool unreadChildren(pugi::xml_node node, int depth, Walk& walk) {
  if (!walk.checks) return true;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (!(c.type() == pugi::node_element ? walk.subtree(c, depth + 1) : walk.other(c))) return false;
  }
  return true;
}

// Reads CHILD, an element of field F DEPTH levels below the root, into F's slot.
bool readChild(const MsgClass& cls, const MsgField& f, Slot& slot, pugi::xml_node child, int depth, Walk& walk) {
  switch (f.type) {
    // A message is read in place: on a refusal the whole document's
    // message is dropped.
    case FieldType::Object:
      if (slot.object()) {
        walk.why = fieldLabel(cls, f) + ": one message given twice";
        return false;
      }
      return readNode(slot.object().emplace(XmlCodec::make(f.cls)), child, depth, walk);
    case FieldType::ObjectList:
      return readNode(XmlCodec::items(slot.list()).emplace_back(XmlCodec::make(f.cls)), child, depth, walk);
    case FieldType::IntList:
    case FieldType::TextList: {
      const auto missing = [&] {
        walk.why = fieldLabel(cls, f) + ": list item without a " + (f.type == FieldType::IntList ? "number" : "text");
        return false;
      };
      bool found = false;
      const auto find = [](const char* name) { return sameName(kItemValueName, name) ? 0 : -1; };
      const auto take = [&](const char* name, int key, const char* value) {
        if (key != 0 || found) return true;
        found = true;
        detail::noteAttributeRead(child.name(), name, value);
        if (f.type == FieldType::TextList) {
          slot.texts().emplace_back(value);
          return true;
        }
        int64_t n = 0;
        if (!parseNumber(value, n)) return missing();
        slot.numbers().push_back(n);
        return true;
      };
      if (!attributes(child, depth, walk, find, take)) return false;
      if (!found) return missing();
      // What the item holds is read by nobody, but checked.
      return unreadChildren(child, depth, walk);
    }
    default: return walk.subtree(child, depth);
  }
}

// WHY for VALUE, which field F of CLS cannot hold: it is no WHAT.  Out of
// the readers' way, as a sound document never needs it.
[[gnu::cold, gnu::noinline]] bool refuseValue(const MsgClass& cls, const MsgField& f, const char* value,
                                              const char* what, std::string& why) {
  why = fieldLabel(cls, f) + ": \"" + value + "\" is no " + what;
  return false;
}

// The attributes of NODE, each checked as it is taken; those that name
// scalar fields are read.
bool readAttributes(const MsgClass& cls, VLMessageBase::Fields& fields, pugi::xml_node node, int depth,
                    Walk& walk) {
  size_t from = 0;
  const auto find = [&](const char* name) { return attributeField(cls, name, from); };
  const auto take = [&](const char* name, int key, const char* value) {
    if (key < 0) return true;
    detail::noteAttributeRead(node.name(), name, value);
    const MsgField& f = cls.fields[static_cast<size_t>(key)];
    Slot& slot = fields.declared()[key];
    slot.set = true;
    if (f.type == FieldType::Text || f.type == FieldType::Password) {
      slot.text() = value;
    } else if (f.type == FieldType::Bytes) {
      if (!bytesOf(value, slot.text())) return refuseValue(cls, f, value, "hexadecimal bytes", walk.why);
    } else if (!parseScalar(f.type, value, slot.num())) {
      return refuseValue(cls, f, value, fieldTypeName(f.type), walk.why);
    }
    return true;
  };
  return attributes(node, depth, walk, find, take);
}

// NODE, DEPTH levels below the root, into M.  The readers recurse once per
// element they read; the checks refuse an element deeper than kMaxXmlDepth
// before anything of it is read.
bool readNode(VLMessageBase& m, pugi::xml_node node, int depth, Walk& walk) {
  const MsgClass& cls = *m.messageClass();
  VLMessageBase::Fields& fields = XmlCodec::fields(m);
  if (!readAttributes(cls, fields, node, depth, walk)) return false;
  // The child elements: the items of a list stand together, so the field
  // of the last name is tried first.
  const char* lastName = nullptr;
  const MsgField* f = nullptr;
  Slot* slot = nullptr;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) {
      if (!walk.other(child)) return false;
      continue;
    }
    const char* name = child.name();
    if (!lastName || name[0] != lastName[0] || std::strcmp(name, lastName) != 0) {
      lastName = name;
      f = childField(cls, name);
      slot = f ? &fields.of(cls, *f) : nullptr;
      if (slot) slot->set = true;
    }
    // An unknown element is checked, not read.
    if (!(slot ? readChild(cls, *f, *slot, child, depth + 1, walk) : walk.subtree(child, depth + 1))) return false;
  }
  return true;
}

// Field number of an untyped name "f<N>", or -1.
int untypedNumber(const char* name) {
  if (name[0] != 'f' || name[1] < '0' || name[1] > '9') return -1;
  int n = -1;
  return parseNumber(name + 1, n) ? n : -1;
}

bool readUntyped(VLMessageBase& m, pugi::xml_node node, std::string& why) {
  VLMessageBase::Fields& fields = XmlCodec::fields(m);
  for (pugi::xml_attribute a : node.attributes()) {
    const int n = untypedNumber(a.name());
    if (n < 0 || fields.untyped.count(n)) continue;
    detail::noteAttributeRead(node.name(), a.name(), a.value());
    Slot slot(FieldType::Text, nullptr);
    slot.set = true;
    slot.text() = a.value();
    fields.untyped.emplace(n, std::move(slot));
  }
  for (pugi::xml_node c : node.children()) {
    const int n = c.type() == pugi::node_element ? untypedNumber(c.name()) : -1;
    if (n < 0) continue;
    Slot& slot = fields.untyped.emplace(n, Slot(FieldType::ObjectList, nullptr)).first->second;
    slot.set = true;
    if (slot.type != FieldType::ObjectList) continue;  // a name already taken by an attribute
    VLMessageBase item = XmlCodec::makeUntyped();
    if (!readUntyped(item, c, why)) return false;
    XmlCodec::items(slot.list()).push_back(std::move(item));
  }
  return true;
}

}  // namespace

VLMessageBase::Fields& XmlCodec::fields(VLMessageBase& m) {
  if (!m.fields_) m.fields_ = VLMessageBase::Fields::make(m.cls_);
  return *m.fields_;
}

bool XmlCodec::write(const VLMessageBase& msg, std::string& out, std::string& why) {
  if (!msg.messageClass()) {
    why = "only messages of a declared class are written";
    return false;
  }
  std::string written = replyRoom();
  TextOut text(written);
  if (!writeNode(msg, msg.messageClass()->rootName, text, why)) return false;
  text.finish();
  lastReplySize = written.size();
  out = std::move(written);
  return true;
}

// --- XmlListWriter -----------------------------------------------------------

XmlListWriter::XmlListWriter(const VLMessageBase& message, int listField) : message_(message) {
  const MsgClass* cls = message.messageClass();
  list_ = cls ? cls->byNumber(listField) : nullptr;
  if (!cls) {
    why_ = "only messages of a declared class are written";
    return;
  }
  if (!list_ || list_->type != FieldType::ObjectList || !list_->cls) {
    why_ = cls->qualifiedName + " has no list of messages numbered " + std::to_string(listField);
    return;
  }
  listIndex_ = static_cast<size_t>(list_ - cls->fields.data());
  const VLMessageBase::Fields* fields = XmlCodec::fields(message);
  if (fields && !fields->declared()[listIndex_].list().empty()) {
    why_ = fieldLabel(*cls, *list_) + ": the list written item by item already holds items";
    return;
  }
  text_ = replyRoom();
  TextOut out(text_);
  if (putStart(message, cls->rootName, out, why_)) putChildren(message, 0, listIndex_, out, opened_, why_);
  used_ = out.used();
}

void XmlListWriter::add(const VLMessageBase& item) {
  if (!why_.empty()) return;
  if (item.messageClass() != list_->cls) {
    why_ = fieldLabel(*message_.messageClass(), *list_) + ": an item of another class";
    return;
  }
  TextOut out(text_, used_);
  if (!opened_) out.put('>');
  opened_ = true;
  writeNode(item, list_->xmlName, out, why_);  // a fault stays in why_
  used_ = out.used();
}

namespace {

// The attributes of an item given as values: each value checked as the
// message setters check it, and written as putStart writes a set field.  A
// fault goes to WHY; the text written so far is then never used.
class ValueWriter {
 public:
  using Value = XmlListWriter::Value;

  ValueWriter(const MsgClass& cls, TextOut& out, std::string& why) : cls_(cls), out_(out), why_(why) {}

  // The field V names, or null with WHY.
  const MsgField* field(const Value& v) {
    const MsgField* f = cls_.byNumber(v.field);
    if (!f) {
      why_ = cls_.qualifiedName + " has no field " + std::to_string(v.field);
      return nullptr;
    }
    const bool number = f->type == FieldType::Int32 || f->type == FieldType::Int64 || f->type == FieldType::Bool;
    if (v.isText ? f->type != FieldType::Text : !number) {
      why_ = fieldLabel(cls_, *f) + ": a " + fieldTypeName(f->type) + " field given a " + (v.isText ? "text" : "number");
      return nullptr;
    }
    if (f->type == FieldType::Int32 && (v.number < INT32_MIN || v.number > INT32_MAX)) {
      why_ = fieldLabel(cls_, *f) + ": " + std::to_string(v.number) + " does not fit 32 bits";
      return nullptr;
    }
    return f;
  }

  // V as the attribute of F; false (WHY) for a text holding a NUL.
  bool put(const Value& v, const MsgField& f) {
    const size_t i = static_cast<size_t>(&f - cls_.fields.data());
    if (!v.isText) {
      putNumberAttribute(out_, cls_, i, v.number);
      return true;
    }
    return putTextAttribute(out_, cls_.attributeOpenings[i], v.text) || nulText(cls_, f, why_);
  }

 private:
  const MsgClass& cls_;
  TextOut& out_;
  std::string& why_;
};

}  // namespace

bool XmlListWriter::addKnown(const Value* values, size_t count) {
  // An item is written in one piece: in place where the text has room for
  // its longest form (its texts' escapes may make them six times as long),
  // else on the stack and then put.  One with long texts is written piece
  // by piece instead.
  constexpr size_t kStackRoom = 4096;
  if (count != knownCount_ || count == 0) return false;
  size_t room = knownRoom_;
  for (size_t k = 0; k < count; ++k) {
    const Value& v = values[k];
    const KnownField& f = known_[k];
    if (v.field != f.field || v.isText != f.isText) return false;
    if (f.isInt32 && (v.number < INT32_MIN || v.number > INT32_MAX)) return false;  // refused the long way
    room += v.isText ? kEscapedAtMost * v.text.size() : 0;
  }
  TextOut out(text_, used_);
  const bool inPlace = out.hasRoom(room);
  if (!inPlace && room > kStackRoom) return false;
  char stack[kStackRoom];
  char* const start = inPlace ? out.reserve(room) : stack;
  char* p = start;
  const auto put = [&p](std::string_view bytes) {
    copyBytes(p, bytes.data(), bytes.size());
    p += bytes.size();
  };
  if (!opened_) *p++ = '>';
  *p++ = '<';
  put(list_->xmlName);
  for (size_t k = 0; k < count; ++k) {
    const Value& v = values[k];
    const KnownField& f = known_[k];
    put(f.opening);
    if (v.isText) {
      if (!escapeRuns(v.text, put)) {
        nulText(*list_->cls, list_->cls->fields[f.index], why_);
        return true;
      }
      *p++ = '"';
    } else if (f.isBool) {
      put(v.number ? "true\"" : "false\"");
    } else {
      p = std::to_chars(p, p + kNumberAtMost, static_cast<long long>(v.number)).ptr;
      *p++ = '"';
    }
  }
  put("/>");
  if (inPlace) {
    out.advance(p);
  } else {
    out.put(start, p);
  }
  opened_ = true;
  used_ = out.used();
  return true;
}

void XmlListWriter::addFields(const Value* values, size_t count) {
  if (!why_.empty() || addKnown(values, count)) return;
  const MsgClass& cls = *list_->cls;
  const Value* const end = values + count;
  TextOut out(text_, used_);
  if (!opened_) out.put('>');
  out.put('<');
  out.put(list_->xmlName);
  const size_t attributesAt = out.used();
  ValueWriter writer(cls, out, why_);
  // Values given in the class's order (the usual case) are written as they
  // are checked; a field that comes no later than the one before it sends
  // the item the long way: every field checked, one given twice refused,
  // then all written in the class's order over what was written.
  const MsgField* last = nullptr;
  const Value* v = values;
  knownCount_ = 0;
  for (; v != end; ++v) {
    const MsgField* f = writer.field(*v);
    if (!f) return;
    if (last && f <= last) break;
    if (!writer.put(*v, *f)) return;
    last = f;
    const size_t k = static_cast<size_t>(v - values);
    if (k < known_.size()) {
      const size_t index = static_cast<size_t>(f - cls.fields.data());
      known_[k] = KnownField{v->field, v->isText, f->type == FieldType::Int32, f->type == FieldType::Bool,
                             cls.attributeOpenings[index], index};
    }
  }
  if (v != end) {
    for (const Value* given = values; given != end; ++given) {
      const MsgField* f = writer.field(*given);
      if (!f) return;
      for (const Value* earlier = values; earlier != given; ++earlier) {
        if (earlier->field == given->field) {
          why_ = fieldLabel(cls, *f) + ": given twice";
          return;
        }
      }
    }
    out.rewind(attributesAt);
    for (const MsgField& f : cls.fields)
      for (const Value* given = values; given != end; ++given)
        if (given->field == f.number && !writer.put(*given, f)) return;
  }
  out.put("/>");
  opened_ = true;
  used_ = out.used();
  if (v == end && count <= known_.size()) {
    knownCount_ = count;
    knownRoom_ = list_->xmlName.size() + 4;  // '>', '<', "/>"
    for (size_t k = 0; k < count; ++k)
      knownRoom_ += known_[k].opening.size() + (known_[k].isText ? 1 : kNumberAtMost);  // and '"'
  }
}

bool XmlListWriter::finish(std::string& out, std::string& why) {
  if (why_.empty()) {
    const MsgClass& cls = *message_.messageClass();
    TextOut text(text_, used_);
    if (putChildren(message_, listIndex_ + 1, cls.fields.size(), text, opened_, why_)) {
      putEnd(cls.rootName, text, opened_);
      text.finish();
      lastReplySize = text_.size();
      out = std::move(text_);
      why_ = "the reply was finished already";
      return true;
    }
  }
  why = why_;
  return false;
}

namespace {

// The thread's message of the class it last read, kept for its storage: a
// read writes into it (cleared, the storage of its texts and lists kept; its
// nested messages end as any message does, their stores kept by the thread)
// and swaps it with the caller's message on success, so that a refused
// document leaves the caller's message as it was and a read makes no new
// store.  It holds what the last read replaced until the thread's next read.
VLMessageBase& spareMessage(const MsgClass* cls) {
  thread_local std::optional<VLMessageBase> spare;
  if (!spare || spare->messageClass() != cls) {
    spare.emplace(XmlCodec::make(cls));
  } else {
    XmlCodec::fields(*spare).clear();
  }
  return *spare;
}

}  // namespace

bool XmlCodec::read(VLMessageBase& msg, const std::string& text, std::string& why) {
  const MsgClass* cls = msg.messageClass();
  if (!cls) {
    why = "only messages of a declared class are read";
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_node root = parseUnchecked(doc, text, why);
  if (!root) return false;
  if (cls->rootName != root.name()) {
    why = std::string("the document is a ") + root.name() + ", not a " + cls->rootName;
    return false;
  }
  VLMessageBase& fresh = spareMessage(cls);
  // Its scratch space (a value with its references replaced) is kept from
  // read to read; each element's checks start afresh (open).
  thread_local DocumentChecks checks;
  Walk walk{&checks, why};
  if (!readNode(fresh, root, 0, walk)) return false;
  std::swap(msg.fields_, fresh.fields_);
  return true;
}

std::unique_ptr<VLMessageBase> XmlCodec::decode(const std::string& text, const MsgClass* cls, std::string& root,
                                                std::string& why) {
  pugi::xml_document doc;
  pugi::xml_node node = parseDocument(doc, text, why);
  root.clear();
  if (!node) return nullptr;
  root = node.name();
  if (!cls) cls = findClassByRootName(root);
  if (cls) {
    if (cls->rootName != root) {
      why = "the document is a " + root + ", not a " + cls->rootName;
      return nullptr;
    }
    auto m = std::make_unique<VLMessageBase>(make(cls));
    Walk walk{nullptr, why};  // parseDocument checked it
    if (!readNode(*m, node, 0, walk)) return nullptr;
    return m;
  }
  auto m = std::make_unique<VLMessageBase>(makeUntyped());
  if (!readUntyped(*m, node, why)) return nullptr;
  return m;
}

}  // namespace mm::msg
