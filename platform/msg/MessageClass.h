// Descriptors of the declared message classes and the registry that finds
// them by namespace and class value, by type code or by XML root name.
//
// The classes themselves are declared in platform/msg/classes/<Namespace>.def
// (see platform/msg/README.md); this header is what the message framework
// and the XML codec read.  The registry is built once, on first use, and is
// immutable afterwards.
//
// Thread-safety: every function may be called from any thread; descriptors
// live for the whole process and are never changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mm::msg {

// How a field is held and written.  A text takes four positions in the
// numbering of value positions; every other type takes one.
enum class FieldType : uint8_t {
  Int32,       // signed 32-bit value (attribute)
  Int64,       // signed 64-bit value (attribute)
  Bool,        // "true" / "false" (attribute; "1" / "0" read too)
  Text,        // 8-bit text, bytes kept as they are (attribute)
  Object,      // one nested message of a declared class (child element)
  ObjectList,  // messages of a declared class (one child element each)
  IntList,     // 64-bit values (one child element each, value in "val")
  TextList,    // texts (one child element each, text in "val")
  Bytes,       // bytes of any value, NUL too (attribute: two lowercase hexadecimal digits per byte)
  Password,    // a password string: a text (attribute) read and written only through the password accessors
};

const char* fieldTypeName(FieldType type);

struct MsgClass;

struct MsgField {
  int number = 0;    // the field number
  int position = 0;  // the first number of the two-number accessors
  FieldType type = FieldType::Int64;
  std::string xmlName;             // the given name, else "f<number>"
  const MsgClass* cls = nullptr;   // class of Object / ObjectList fields
};

struct MsgClass {
  int namespaceId = 0;
  int classValue = 0;
  uint32_t typeCode = 0;       // 0 where the class has none
  std::string qualifiedName;   // "EVGui::IdName"
  std::string rootName;        // "EVGui_IdName"
  std::vector<MsgField> fields;  // in declaration order (ascending numbers)
  bool registered = false;       // declared in the registry (not built elsewhere, as tests do)
  size_t ordinal = 0;            // its place in allClasses(), when registered
  // Filled by completeClass: ' <xmlName>="' of each field, by index, and
  // whether a field is a nested message or a list (child elements in XML).
  std::vector<std::string> attributeOpenings;
  bool hasChildFields = false;

  const MsgField* byNumber(int number) const;
  const MsgField* byPosition(int position) const;
};

// Fills in what follows from the fields of CLS for writing its XML form:
// attributeOpenings and hasChildFields.  The registry calls it for every
// declared class; a class built elsewhere (tests) calls it once built.
void completeClass(MsgClass& cls);

// Lookups; null when nothing is declared under the key.
const MsgClass* findClass(int namespaceId, int classValue);
const MsgClass* findClassByTypeCode(uint32_t typeCode);
const MsgClass* findClassByRootName(std::string_view rootName);
const MsgClass* findClassByName(std::string_view qualifiedName);

// Every declared class, in namespace and class-value order.
const std::vector<const MsgClass*>& allClasses();

// Faults found in the declarations when the registry was built (duplicate
// numbers, positions or type codes, classes out of order, unresolved class
// references); empty when the declarations are sound.
const std::vector<std::string>& declarationErrors();

// Name of a namespace id ("EVGui"), or null when the id is not one of ours.
const char* namespaceName(int namespaceId);

}  // namespace mm::msg
