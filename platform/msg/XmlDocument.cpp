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

// More attributes than this on one element are checked for repeats by
// sorting their names instead of comparing each pair.
constexpr size_t kPairwiseAttributes = 16;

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

// The reference at S (just after its '&'); as characterReference.
size_t reference(const char* s, std::string* out, const char*& fault) {
  if (s[0] == '#') return characterReference(s, out, fault);
  static constexpr struct {
    std::string_view name;  // with its ';'
    char stands;
  } kPredefined[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
  for (const auto& e : kPredefined) {
    if (std::strncmp(s, e.name.data(), e.name.size()) == 0) {
      if (out) *out += e.stands;
      return e.name.size();
    }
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

bool refuse(std::string& why, const std::string& what) {
  why = kBad + what;
  return false;
}

bool repeatedAttribute(pugi::xml_node element, std::vector<const char*>& names) {
  names.clear();
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) names.push_back(a.name());
  if (names.size() <= kPairwiseAttributes) {
    for (size_t i = 1; i < names.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (std::strcmp(names[i], names[j]) == 0) return true;
    return false;
  }
  std::sort(names.begin(), names.end(), [](const char* x, const char* y) { return std::strcmp(x, y) < 0; });
  for (size_t i = 1; i < names.size(); ++i)
    if (std::strcmp(names[i], names[i - 1]) == 0) return true;
  return false;
}

bool checkElement(pugi::xml_node element, std::vector<const char*>& names, std::string& value, std::string& why) {
  if (element.first_attribute() != element.last_attribute() && repeatedAttribute(element, names))
    return refuse(why, std::string("an attribute given twice on ") + element.name());
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* v = a.value();
    const char* mark = std::strpbrk(v, "<&");
    if (!mark) continue;
    if (std::strchr(mark, '<')) return refuse(why, std::string("a '<' in the value of attribute ") + a.name());
    const char* fault = nullptr;
    if (!resolveReferences(v, mark, &value, fault))
      return refuse(why, std::string(fault) + " in the value of attribute " + a.name());
    a.set_value(value.c_str());  // a reference to NUL was refused, so the text is whole
  }
  return true;
}

bool checkText(pugi::xml_node text, std::string& why) {
  const char* v = text.value();
  if (std::strstr(v, "]]>")) return refuse(why, "\"]]>\" in element text");
  const char* amp = std::strchr(v, '&');
  const char* fault = nullptr;
  if (amp && !resolveReferences(v, amp, nullptr, fault)) return refuse(why, std::string(fault) + " in element text");
  return true;
}

// Walks ROOT's tree in document order without recursion.
bool checkTree(pugi::xml_node root, std::string& why) {
  std::vector<const char*> names;
  std::string value;
  int depth = 0;
  pugi::xml_node n = root;
  for (;;) {
    if (n.type() == pugi::node_element) {
      if (depth > kMaxXmlDepth) return refuse(why, "elements nested deeper than " + std::to_string(kMaxXmlDepth));
      if (!checkElement(n, names, value, why)) return false;
    } else if (n.type() == pugi::node_pcdata && !checkText(n, why)) {
      return false;
    }
    if (pugi::xml_node child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    while (n != root && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == root) return true;
    n = n.next_sibling();
  }
}

}  // namespace

pugi::xml_node parseDocument(pugi::xml_document& doc, const std::string& text, std::string& why) {
  // parse_fragment keeps text outside the root as nodes, so it can be
  // refused; references are left in place for checkTree.
  constexpr unsigned kOptions = (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_escapes;
  const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
  if (!r) {
    why = std::string(kBad) + r.description() + " at offset " + std::to_string(r.offset);
    return {};
  }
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
  if (!root) {
    why = std::string(kBad) + "no root element";
    return {};
  }
  if (!checkTree(root, why)) return {};
  return root;
}

}  // namespace mm::msg
