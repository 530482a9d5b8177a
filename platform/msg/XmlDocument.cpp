// One well-formed document: pugixml parses without replacing references, so
// that an undeclared entity or a reference to NUL stays visible, and then one
// iterative walk over the tree checks depth, attributes and texts and
// replaces the references in attribute values.  Most values hold no '&' and
// no '<' and cost one scan; the walk keeps no stack, so a document nested a
// million deep is refused without recursion.
#include "platform/msg/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace mm::msg {
namespace {

constexpr const char* kBad = "not well-formed: ";

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character reference "#NNN;" or "#xHHH;" at S (just after its '&').
// Returns the bytes up to and including the ';' and appends the character
// to OUT (when given); 0 with FAULT when it is malformed or names no
// character that a document may hold.
size_t characterReference(const char* s, std::string* out, const char*& fault) {
  const bool hex = s[1] == 'x';
  size_t i = hex ? 2 : 1;
  const size_t first = i;
  uint32_t cp = 0;
  for (int d; (d = digitValue(s[i], hex)) >= 0; ++i) {
    if (cp <= 0x10FFFF) cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  if (i == first || s[i] != ';') {
    fault = "a malformed character reference";
    return 0;
  }
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    fault = "a character reference to NUL, to a surrogate or beyond U+10FFFF";
    return 0;
  }
  if (out) appendUtf8(*out, cp);
  return i + 1;
}

// True when S begins with WORD (S ends at its NUL, which WORD never holds).
bool startsWith(const char* s, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i)
    if (s[i] != word[i]) return false;
  return true;
}

// The reference at S (just after its '&'); as characterReference.
size_t reference(const char* s, std::string* out, const char*& fault) {
  std::string_view name;  // with its ';'
  char stands = 0;
  switch (s[0]) {
    case '#': return characterReference(s, out, fault);
    case 'l': name = "lt;", stands = '<'; break;
    case 'g': name = "gt;", stands = '>'; break;
    case 'q': name = "quot;", stands = '"'; break;
    case 'a':
      if (s[1] == 'm') name = "amp;", stands = '&';
      else name = "apos;", stands = '\'';
      break;
    default: break;
  }
  if (!name.empty() && startsWith(s, name)) {
    if (out) *out += stands;
    return name.size();
  }
  size_t i = 0;
  while (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '-' || s[i] == '.') ++i;
  fault = i > 0 && s[i] == ';' ? "a reference to an undeclared entity" : "an '&' that starts no reference";
  return 0;
}

// Checks every reference of TEXT from AMP (its first '&') on; with OUT,
// OUT becomes TEXT with the references replaced.
bool resolveReferences(const char* text, const char* amp, std::string* out, const char*& fault) {
  if (out) out->assign(text, static_cast<size_t>(amp - text));
  const char* p = amp;
  while (p) {
    const size_t n = reference(p + 1, out, fault);
    if (n == 0) return false;
    p += 1 + n;
    const char* next = std::strchr(p, '&');
    if (out) out->append(p, next ? static_cast<size_t>(next - p) : std::strlen(p));
    p = next;
  }
  return true;
}

// The refusals are out of the checks' way: a sound document never calls them.
[[gnu::cold, gnu::noinline]] bool refuse(std::string& why, const std::string& what) {
  why = kBad + what;
  return false;
}

[[gnu::cold, gnu::noinline]] bool tooDeep(std::string& why) {
  return refuse(why, "elements nested deeper than " + std::to_string(kMaxXmlDepth));
}

[[gnu::cold, gnu::noinline]] bool repeated(std::string& why, const char* element) {
  return refuse(why, std::string("an attribute given twice on ") + element);
}

// pugixml reads a NUL as the end of the document and drops what follows.
bool holdsNul(const std::string& text, std::string& why) {
  if (!std::memchr(text.data(), '\0', text.size())) return false;
  refuse(why, "a NUL byte in the document");
  return true;
}

}  // namespace

bool DocumentChecks::addName(const char* name) {
  if (count_ == kPairwise) {
    if (many_.empty()) many_.assign(names_, names_ + count_);
    many_.push_back(name);
    return true;
  }
  const auto head = static_cast<unsigned short>(static_cast<unsigned char>(name[0]) << 8 |
                                                (name[0] ? static_cast<unsigned char>(name[1]) : 0));
  for (size_t j = 0; j < count_; ++j)
    if (heads_[j] == head && std::strcmp(names_[j], name) == 0) return false;
  names_[count_] = name;
  heads_[count_++] = head;
  return true;
}

bool DocumentChecks::repeatedAmongMany() {
  if (many_.empty()) return false;
  const auto less = [](const char* x, const char* y) { return std::strcmp(x, y) < 0; };
  const auto same = [](const char* x, const char* y) { return std::strcmp(x, y) == 0; };
  std::sort(many_.begin(), many_.end(), less);
  return std::adjacent_find(many_.begin(), many_.end(), same) != many_.end();
}

bool DocumentChecks::open(pugi::xml_node, int depth, std::string& why) {
  if (depth > kMaxXmlDepth) return tooDeep(why);
  count_ = 0;
  keysSeen_ = 0;
  many_.clear();
  return true;
}

bool DocumentChecks::attribute(pugi::xml_node element, const char* name, int key, const char*& value,
                               std::string& why) {
  if (key >= 0 && key < 64) {
    const uint64_t bit = uint64_t{1} << key;
    if (keysSeen_ & bit) return repeated(why, element.name());
    keysSeen_ |= bit;
  } else if (!addName(name)) {
    return repeated(why, element.name());
  }
  // Most values are short and hold neither '<' nor '&': they cost this one
  // scan.
  static constexpr struct Stops {
    bool at[256] = {};
    constexpr Stops() { at[0] = at[static_cast<unsigned char>('<')] = at[static_cast<unsigned char>('&')] = true; }
  } kStops;
  const char* mark = value;
  while (!kStops.at[static_cast<unsigned char>(*mark)]) ++mark;
  return *mark == '\0' || replaceReferences(name, mark, value, why);
}

bool DocumentChecks::replaceReferences(const char* name, const char* mark, const char*& value, std::string& why) {
  if (*mark == '<' || std::strchr(mark, '<'))
    return refuse(why, std::string("a '<' in the value of attribute ") + name);
  const char* fault = nullptr;
  if (!resolveReferences(value, mark, &value_, fault))
    return refuse(why, std::string(fault) + " in the value of attribute " + name);
  value = value_.c_str();  // a reference to NUL was refused, so the text is whole
  return true;
}

bool DocumentChecks::close(pugi::xml_node element, std::string& why) {
  if (repeatedAmongMany()) return repeated(why, element.name());
  return true;
}

bool DocumentChecks::element(pugi::xml_node element, int depth, std::string& why) {
  if (!open(element, depth, why)) return false;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* value = a.value();
    if (!attribute(element, a.name(), -1, value, why)) return false;
    if (value == value_.c_str()) a.set_value(value);
  }
  return close(element, why);
}

bool DocumentChecks::other(pugi::xml_node node, std::string& why) {
  if (node.type() != pugi::node_pcdata) return true;
  const char* text = node.value();
  if (std::strstr(text, "]]>")) return refuse(why, "\"]]>\" in element text");
  const char* amp = std::strchr(text, '&');
  const char* fault = nullptr;
  if (amp && !resolveReferences(text, amp, nullptr, fault)) return refuse(why, std::string(fault) + " in element text");
  return true;
}

bool DocumentChecks::subtree(pugi::xml_node top, int depth, std::string& why) {
  pugi::xml_node n = top;
  for (;;) {
    if (n.type() == pugi::node_element) {
      if (!element(n, depth, why)) return false;
    } else if (!other(n, why)) {
      return false;
    }
    if (pugi::xml_node child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    while (n != top && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == top) return true;
    n = n.next_sibling();
  }
}

pugi::xml_node parseUnchecked(pugi::xml_document& doc, const std::string& text, std::string& why) {
  if (holdsNul(text, why)) return {};
  constexpr unsigned kOptions = (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_escapes;
  const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
  if (!r) {
    why = std::string(kBad) + r.description() + " at offset " + std::to_string(r.offset);
    return {};
  }
  // parse_fragment keeps text outside the root as nodes, so it can be refused.
  pugi::xml_node root;
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      why = std::string(kBad) + "text outside the root element";
      return {};
    }
    if (n.type() != pugi::node_element) continue;
    if (root) {
      why = std::string(kBad) + "more than one root element";
      return {};
    }
    root = n;
  }
  if (!root) why = std::string(kBad) + "no root element";
  return root;
}

pugi::xml_node parseDocument(pugi::xml_document& doc, const std::string& text, std::string& why) {
  pugi::xml_node root = parseUnchecked(doc, text, why);
  DocumentChecks checks;
  if (root && !checks.subtree(root, 0, why)) return {};
  return root;
}

}  // namespace mm::msg
