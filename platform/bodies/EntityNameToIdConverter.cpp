// Native body of the procedure EntityNameToIdConverter: fills in the ids of
// the entity references of a request document that name their entity but
// carry no id, and returns the whole document as its one text.  An entity
// reference is an element with one of the name attributes of the
// KvEntities classes below; the names are looked up with bound parameters.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bodies/RequestDocument.h"

namespace {

using mm::db::SqlValue;

// One kind of reference: its id and name attributes and how a name becomes
// an id.  Among several entities of one name the lowest id is taken.
struct NameRule {
  const char* idAttribute;
  const char* nameAttribute;
  const char* lookup;  // ?1 the name
};

const NameRule kRules[] = {
    {"libraryId", "libraryName", "SELECT LibraryId FROM MMLibrary WHERE AliasName = ?1 ORDER BY LibraryId LIMIT 1"},
    {"mountPathId", "mountPathName",
     "SELECT MountPathId FROM MMMountPath WHERE MountPathName = ?1 ORDER BY MountPathId LIMIT 1"},
    {"clientId", "clientName", "SELECT id FROM APP_Client WHERE name = ?1 ORDER BY id LIMIT 1"},
    {"mediaAgentId", "mediaAgentName",
     "SELECT c.id FROM APP_Client c JOIN MMHost h ON h.ClientId = c.id WHERE c.name = ?1 ORDER BY c.id LIMIT 1"},
    {"storagePolicyId", "storagePolicyName", "SELECT id FROM archGroup WHERE name = ?1 ORDER BY id LIMIT 1"},
};

// A copy is named within its storage policy: the same element's policy id,
// filled in from its policy name first when need be.
const NameRule kCopyRule = {
    "copyId", "copyName",
    "SELECT id FROM archGroupCopy WHERE name = ?1 AND archGroupId = ?2 ORDER BY id LIMIT 1"};

// An id attribute that is missing, empty or 0 carries no id.
bool hasId(const pugi::xml_node& element, const char* idAttribute) {
  return element.attribute(idAttribute).as_llong(0) != 0;
}

// Sets ELEMENT's id attribute (placed before the name when it is missing)
// from the first row of the rule's lookup; no row leaves it as it was.
int fillId(mm::db::NativeCall& call, pugi::xml_node element, const NameRule& rule,
           const std::vector<SqlValue>& params) {
  pugi::xml_attribute name = element.attribute(rule.nameAttribute);
  if (!name || name.value()[0] == '\0' || hasId(element, rule.idAttribute)) return mm::db::kOk;
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, rule.lookup, params);
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return mm::db::kOk;
  pugi::xml_attribute id = element.attribute(rule.idAttribute);
  if (!id) id = element.insert_attribute_before(rule.idAttribute, name);
  id.set_value(static_cast<long long>(mm::db::asInt(r.rows[0][0])));
  return mm::db::kOk;
}

int convertElement(mm::db::NativeCall& call, pugi::xml_node element) {
  for (const NameRule& rule : kRules) {
    const char* name = element.attribute(rule.nameAttribute).value();
    const int code = fillId(call, element, rule, {std::string(name)});
    if (code != mm::db::kOk) return code;
  }
  const long long policyId = element.attribute("storagePolicyId").as_llong(0);
  if (policyId == 0) return mm::db::kOk;
  return fillId(call, element, kCopyRule,
                {std::string(element.attribute(kCopyRule.nameAttribute).value()), int64_t{policyId}});
}

// Depth-first over every element; the parser bounds the depth.
int convertTree(mm::db::NativeCall& call, pugi::xml_node element) {
  int code = convertElement(call, element);
  for (pugi::xml_node child = element.first_child(); child && code == mm::db::kOk; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) code = convertTree(call, child);
  }
  return code;
}

}  // namespace

// One row: the converted document (unknown names unchanged).  A document that
// does not parse is refused: no row.
MM_NATIVE_READ_BODY(EntityNameToIdConverter) {
  pugi::xml_document doc;
  pugi::xml_node root = mm::bodies::parseInputDocument(call, 0, "EntityNameToIdConverter", doc);
  if (!root) return mm::bodies::kRefusedDocument;
  const int code = convertTree(call, root);
  if (code != mm::db::kOk) return code;
  call.rows.push_back({mm::bodies::documentText(doc)});
  return mm::db::kOk;
}
