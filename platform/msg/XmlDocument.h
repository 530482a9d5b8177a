// Parsing of one XML document for the message codec: pugixml parses, and one
// pass of ours refuses what pugixml lets through although it is not
// well-formed, so that every path that reads a document refuses the same
// texts for the same reasons.  A reader that walks the tree anyway runs the
// same checks in its own walk (parseUnchecked, DocumentChecks).
//
// Thread-safety: the functions are stateless and each call works on its
// caller's document; a DocumentChecks belongs to one walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace mm::msg {

// Elements nested deeper than this below the root are refused, so that no
// document can drive the recursive readers of the codec arbitrarily deep.
inline constexpr int kMaxXmlDepth = 64;

// Parses TEXT (UTF-8, never auto-detected) into DOC and returns its root
// element.  Refused, with an empty node and WHY: a parse error; no root
// element, several, or text beside it; elements nested deeper than
// kMaxXmlDepth; an attribute given twice on one element; a '<' in an
// attribute value; an '&' that starts no reference to one of the five
// predefined entities or to a character (a document type's own entities are
// never expanded); a character reference to NUL, to a surrogate or beyond
// U+10FFFF; "]]>" in element text; a NUL byte anywhere.  Attribute values
// come back with their references replaced.
pugi::xml_node parseDocument(pugi::xml_document& doc, const std::string& text, std::string& why);

// The same in two halves, for a reader that walks the tree anyway and runs
// the checks in its own walk: parseUnchecked refuses what pugixml and the
// top level tell (a parse error, the root, text beside it, a NUL byte) and
// leaves references in place; then DocumentChecks must see every node of the
// root's tree before the document counts as well-formed.
pugi::xml_node parseUnchecked(pugi::xml_document& doc, const std::string& text, std::string& why);

// The checks of one document's nodes.  Each returns false with WHY for the
// first fault.  Not thread-safe: scratch space of one walk.
class DocumentChecks {
 public:
  // ELEMENT, DEPTH levels below the root: the depth, its attributes (no name
  // twice, no '<' in a value, every reference sound and replaced in place).
  bool element(pugi::xml_node element, int depth, std::string& why);
  // The same for a reader that takes the values as it checks them: open(),
  // then attribute() for each attribute in turn, then close().  attribute()
  // takes the attribute's NAME and VALUE as the document holds them and
  // points VALUE at the value with its references replaced (valid until the
  // next call); it leaves the document as it is.  KEY is a number the reader
  // gives NAME and no other name of the element (the index of the field it
  // reads), or -1: below 64 it makes the check for a name given twice one
  // bit, otherwise the name is compared with the element's others.
  bool open(pugi::xml_node element, int depth, std::string& why);
  bool attribute(pugi::xml_node element, const char* name, int key, const char*& value, std::string& why);
  bool close(pugi::xml_node element, std::string& why);
  // A child that is not an element: element text holds sound references
  // and no "]]>"; other kinds hold nothing to check.
  bool other(pugi::xml_node node, std::string& why);
  // TOP (an element DEPTH levels below the root) and everything below it,
  // without recursion.
  bool subtree(pugi::xml_node top, int depth, std::string& why);

 private:
  // The attribute names of one element, to find a name given twice: up to
  // kPairwise each compared with those before it (first two bytes, then
  // whole); beyond, all sorted at the end, so that no choice of names makes
  // the check quadratic.
  static constexpr size_t kPairwise = 16;
  bool addName(const char* name);
  bool repeatedAmongMany();
  // The rest of attribute() for a VALUE of attribute NAME whose first '<' or
  // '&' is at MARK.
  [[gnu::noinline]] bool replaceReferences(const char* name, const char* mark, const char*& value, std::string& why);

  const char* names_[kPairwise];
  unsigned short heads_[kPairwise];
  size_t count_ = 0;
  uint64_t keysSeen_ = 0;  // bit KEY of every keyed name of the element
  std::vector<const char*> many_;
  std::string value_;  // a value with its references replaced
};

}  // namespace mm::msg
