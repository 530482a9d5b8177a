// Native body of the procedure YDMReadQuestionFileXML: answers the question
// document of a remote central server with the media types of this server
// that the questions name.
//
// The question document names a media type by any element MediaType with a
// name attribute, at any depth.  The answer is one document
//
//   <YDMMediaTypes ctGUID="GUID"><MediaType id="4" name="LTO7"/>...</YDMMediaTypes>
//
// with one MediaType per named media type that MMMediaType holds (compared
// without regard to case; this server's id and spelling), in the order the
// questions first name them, each once.  Names this server does not know are
// left out.  GUID is the first input as given.
#include <set>
#include <string>

#include "platform/bodies/RequestDocument.h"

namespace {

// Appends to ANSWER the media type named NAME, unless it is unknown or
// already there (SEEN holds the ids added).
int addMediaType(mm::db::NativeCall& call, const char* name, pugi::xml_node answer, std::set<long long>& seen) {
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main,
                      "SELECT MediaTypeId, MediaTypeName FROM MMMediaType WHERE MediaTypeName = ?1 "
                      "ORDER BY MediaTypeId LIMIT 1",
                      {std::string(name)});
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return mm::db::kOk;
  const long long id = mm::db::asInt(r.rows[0][0]);
  if (!seen.insert(id).second) return mm::db::kOk;
  pugi::xml_node type = answer.append_child("MediaType");
  type.append_attribute("id").set_value(id);
  type.append_attribute("name").set_value(mm::db::asText(r.rows[0][1]).c_str());
  return mm::db::kOk;
}

// ELEMENT and every element below it, depth-first in document order (the
// parser bounds the depth).
int addNamedTypes(mm::db::NativeCall& call, pugi::xml_node element, pugi::xml_node answer,
                  std::set<long long>& seen) {
  pugi::xml_attribute name = element.attribute("name");
  if (std::string(element.name()) == "MediaType" && name) {
    if (int code = addMediaType(call, name.value(), answer, seen)) return code;
  }
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (int code = addNamedTypes(call, child, answer, seen)) return code;
  }
  return mm::db::kOk;
}

}  // namespace

// One row: the answer document.  A question document that does not parse is
// refused: no row.
MM_NATIVE_READ_BODY(YDMReadQuestionFileXML) {
  pugi::xml_document questions;
  pugi::xml_node root = mm::bodies::parseInputDocument(call, 1, "YDMReadQuestionFileXML", questions);
  if (!root) return mm::bodies::kRefusedDocument;

  pugi::xml_document answer;
  pugi::xml_node types = answer.append_child("YDMMediaTypes");
  types.append_attribute("ctGUID").set_value(mm::db::asText(call.inputs.at(0)).c_str());
  std::set<long long> seen;
  if (int code = addNamedTypes(call, root, types, seen)) return code;
  call.rows.push_back({mm::bodies::documentText(answer)});
  return mm::db::kOk;
}
