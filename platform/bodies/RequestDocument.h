// The request document that a native body takes as an input: parsed with the
// message codec's rules (UTF-8, no entity of a document type expanded, depth
// bounded), refused whole when it does not parse, and written back raw.
//
// Thread-safety: stateless; each call works on its caller's document.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

#include "platform/db/NativeBody.h"

namespace mm::bodies {

// The code a body returns for an input document it refuses (no row, no write).
inline constexpr int kRefusedDocument = mm::db::kErrRefused;

// Parses input INDEX of CALL into DOC and returns its root element; when the
// text does not parse, sets call.error (naming OBJECT and the reason) and
// returns an empty node.
pugi::xml_node parseInputDocument(mm::db::NativeCall& call, size_t index, const char* object,
                                  pugi::xml_document& doc);

// DOC as text: UTF-8, no declaration, no indentation, bytes as they are.
std::string documentText(const pugi::xml_document& doc);

}  // namespace mm::bodies
