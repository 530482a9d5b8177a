// Parsing of one XML document for the message codec: pugixml parses, and one
// pass of ours refuses what pugixml lets through although it is not
// well-formed, so that every path that reads a document refuses the same
// texts for the same reasons.
//
// Thread-safety: stateless; each call works on its caller's document.
#pragma once

#include <string>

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

}  // namespace mm::msg
