// Parsing and writing of the request documents that native bodies read: the
// message codec's parser, so that a body refuses what every request path
// refuses, and one raw writer.
#include "platform/bodies/RequestDocument.h"

#include <sstream>

#include "platform/msg/XmlDocument.h"

namespace mm::bodies {

pugi::xml_node parseInputDocument(mm::db::NativeCall& call, size_t index, const char* object,
                                  pugi::xml_document& doc) {
  std::string why;
  pugi::xml_node root = mm::msg::parseDocument(doc, mm::db::asText(call.inputs.at(index)), why);
  if (!root) call.error = std::string(object) + ": the request document does not parse: " + why;
  return root;
}

std::string documentText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

}  // namespace mm::bodies
