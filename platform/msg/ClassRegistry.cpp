// The registry of declared message classes, built once from the tables in
// platform/msg/classes/*.def.  Each .def is expanded here into calls that add
// its classes; class references between fields are resolved once every
// namespace is in, and every rule of the declarations is checked.
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/msg/MessageClass.h"

namespace mm::msg {

namespace {

// Turns the declaration tables into class descriptors and indexes them by number, type code and
// two spellings of the name. The first lookup makes registry() run the whole build: declareAll
// replays the tables as Builder calls, then resolve links fields to the classes they name. After
// that the find functions only read the maps, whose pointers all lead into one deque of
// descriptors. A fault does not stop the build; it is recorded as text and the class stays in the
// list.
struct FieldDecl {
  int number;
  int position;
  FieldType type;
  const char* name;      // "" when the field has no known name
  const char* classRef;  // "Namespace::Class" of Object / ObjectList fields
};

// The one number of a namespace id and class value (each 32 bits).
uint64_t classKey(int namespaceId, int classValue) {
  // The casts to uint32_t keep a negative number from spreading sign bits into the other half.
  // Namespace 0x0d with value 5 gives 0x0000000d00000005.
  return (static_cast<uint64_t>(static_cast<uint32_t>(namespaceId)) << 32) | static_cast<uint32_t>(classValue);
}

struct Registry {
  std::deque<MsgClass> classes;  // stable addresses
  std::vector<const MsgClass*> ordered;
  std::unordered_map<uint64_t, const MsgClass*> byKey;  // by classKey
  std::unordered_map<uint32_t, const MsgClass*> byTypeCode;
  // The transparent std::less<> lets a string_view be looked up without first building a
  // std::string.
  std::map<std::string, const MsgClass*, std::less<>> byRoot;
  std::map<std::string, const MsgClass*, std::less<>> byName;
  std::vector<std::string> errors;
};

class Builder {
 public:
  explicit Builder(Registry& r) : r_(r) {}

  // Must come before the add calls of its namespace. Resetting lastValue_ to -1 lets each
  // namespace start its class values again from 0.
  void beginNamespace(const char* name, int id) {
    ns_ = name;
    nsId_ = id;
    lastValue_ = -1;
    const char* known = namespaceName(id);
    if (!known || ns_ != known) fault(ns_, "namespace id " + std::to_string(id) + " belongs to another namespace");
  }

  void add(const char* name, int value, uint32_t typeCode, std::initializer_list<FieldDecl> fields) {
    const std::string qualified = ns_ + "::" + name;
    // Compares with the class just before, not the highest so far: values 3, 9, 5, 6 report only
    // the 5.
    if (value <= lastValue_)
      fault(qualified, "class value " + std::to_string(value) + " is not above the previous class's");
    lastValue_ = value;
    // For namespace 0x0d a code such as 0x0d000123 passes, since shifting by 24 leaves 0x0d. Code
    // 0 means the class has none.
    if (typeCode != 0 && static_cast<int>(typeCode >> 24) != nsId_)
      fault(qualified, "type code does not carry the namespace id in its top byte");
    MsgClass& c = r_.classes.emplace_back();
    c.namespaceId = nsId_;
    c.classValue = value;
    c.typeCode = typeCode;
    c.qualifiedName = qualified;
    c.rootName = ns_ + "_" + name;
    std::set<std::string> names;
    std::set<int> positions;
    int lastNumber = -1;
    for (const FieldDecl& d : fields) {
      MsgField f;
      f.number = d.number;
      f.position = d.position;
      f.type = d.type;
      f.xmlName = *d.name ? std::string(d.name) : "f" + std::to_string(d.number);
      const std::string where = "field " + std::to_string(d.number);
      if (d.number <= lastNumber) fault(qualified, where + ": numbers must ascend");
      lastNumber = d.number;
      // A negative position is reported without entering the set, so it cannot also count as
      // taken.
      if (d.position < 0 || !positions.insert(d.position).second)
        fault(qualified, where + ": position " + std::to_string(d.position) + " is negative or taken");
      // Generated names count too: a field named f7 collides with an unnamed field 7.
      if (!names.insert(f.xmlName).second) fault(qualified, where + ": name " + f.xmlName + " is taken");
      // The size before the push is the index this field is about to get. An index is kept because
      // growth of the vector may move the fields.
      if (d.classRef) refs_.push_back({&c, c.fields.size(), d.classRef});
      c.fields.push_back(std::move(f));
    }
    completeClass(c);
    // On a duplicate, emplace keeps the first class, so lookups go on finding that one.
    if (!r_.byKey.emplace(classKey(nsId_, value), &c).second) fault(qualified, "class value declared twice");
    if (typeCode != 0 && !r_.byTypeCode.emplace(typeCode, &c).second) fault(qualified, "type code declared twice");
    if (!r_.byRoot.emplace(c.rootName, &c).second) fault(qualified, "class name declared twice");
    // Needs no check of its own: a repeated qualified name also repeats the root name, reported
    // just above.
    r_.byName.emplace(c.qualifiedName, &c);
    // Taken before the push, so it equals the class's index in ordered; the per-thread message
    // stores are indexed by it.
    c.ordinal = r_.ordered.size();
    c.registered = true;
    r_.ordered.push_back(&c);
  }

  // Runs after every add, so a class may refer to one declared later or to itself. An unresolved
  // reference leaves cls null, and VLMessageBase::object then refuses the field.
  void resolve() {
    for (const Ref& ref : refs_) {
      auto it = r_.byName.find(ref.target);
      MsgField& f = ref.owner->fields[ref.index];
      if (it == r_.byName.end())
        fault(ref.owner->qualifiedName, "field " + std::to_string(f.number) + ": no class " + ref.target);
      else
        f.cls = it->second;
    }
  }

 private:
  struct Ref {
    MsgClass* owner;
    size_t index;
    std::string target;
  };
  void fault(const std::string& cls, const std::string& what) { r_.errors.push_back(cls + ": " + what); }

  Registry& r_;
  std::string ns_;
  int nsId_ = 0;
  int lastValue_ = -1;
  std::vector<Ref> refs_;
};

void declareAll(Builder& b) {
#define MSG_NAMESPACE(ns, id) b.beginNamespace(#ns, id);
#define MSG_NAMESPACE_END()
// Leaves the call and its braced list open for the field macros, whose trailing commas the list
// allows; MSG_END closes both.
#define MSG_CLASS(cname, value, code) b.add(#cname, value, code, {
#define MSG_FIELD(num, pos, type, fname) FieldDecl{num, pos, FieldType::type, #fname, nullptr},
#define MSG_OBJECT(num, pos, ns, cls, fname) FieldDecl{num, pos, FieldType::Object, #fname, #ns "::" #cls},
#define MSG_LIST(num, pos, ns, cls, fname) FieldDecl{num, pos, FieldType::ObjectList, #fname, #ns "::" #cls},
#define MSG_END() });
#include "platform/msg/classes/KVGui.def"
#include "platform/msg/classes/MediaManager.def"
#include "platform/msg/classes/TMMsg.def"
#include "platform/msg/classes/EVGui.def"
#include "platform/msg/classes/KvEntities.def"
#include "platform/msg/classes/KvUsers.def"
#include "platform/msg/classes/App.def"
#include "platform/msg/classes/Indexing.def"
#include "platform/msg/classes/Api.def"
#undef MSG_NAMESPACE
#undef MSG_NAMESPACE_END
#undef MSG_CLASS
#undef MSG_FIELD
#undef MSG_OBJECT
#undef MSG_LIST
#undef MSG_END
}

const Registry& registry() {
  // Initialization of a local static runs once even when threads race. Nothing called during the
  // build may call registry(), as re-entering the initialization is undefined.
  static const Registry r = [] {
    Registry built;
    Builder b(built);
    declareAll(b);
    b.resolve();
    // Returned in place or moved, never copied: a move keeps the deque's elements where they are,
    // so the pointers in the maps stay valid.
    return built;
  }();
  return r;
}

template <typename Map, typename Key>
const MsgClass* lookup(const Map& m, const Key& k) {
  auto it = m.find(k);
  return it == m.end() ? nullptr : it->second;
}

}  // namespace

const char* fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Int32: return "32-bit integer";
    case FieldType::Int64: return "64-bit integer";
    case FieldType::Bool: return "bool";
    case FieldType::Text: return "text";
    case FieldType::Object: return "message";
    case FieldType::ObjectList: return "list of messages";
    case FieldType::IntList: return "list of numbers";
    case FieldType::TextList: return "list of texts";
    case FieldType::Bytes: return "bytes";
    case FieldType::Password: return "password";
  }
  return "?";
}

void completeClass(MsgClass& cls) {
  // Both results are reset first, so a repeated call does not append the openings twice.
  cls.hasChildFields = false;
  cls.attributeOpenings.clear();
  for (const MsgField& f : cls.fields) {
    cls.attributeOpenings.push_back(" " + f.xmlName + "=\"");
    if (f.type == FieldType::Object || f.type == FieldType::ObjectList || f.type == FieldType::IntList ||
        f.type == FieldType::TextList) {
      cls.hasChildFields = true;
    }
  }
}

// The result points into fields itself, which Fields::of relies on to compute the slot index by
// pointer subtraction.
const MsgField* MsgClass::byNumber(int number) const {
  for (const MsgField& f : fields)
    if (f.number == number) return &f;
  return nullptr;
}

// Matches only a field's first position: for a text at position 4, asking for 5 does not find it.
const MsgField* MsgClass::byPosition(int position) const {
  for (const MsgField& f : fields)
    if (f.position == position) return &f;
  return nullptr;
}

const MsgClass* findClass(int namespaceId, int classValue) {
  return lookup(registry().byKey, classKey(namespaceId, classValue));
}
const MsgClass* findClassByTypeCode(uint32_t typeCode) {
  // Classes without a type code are not indexed, so 0 identifies none of them.
  return typeCode == 0 ? nullptr : lookup(registry().byTypeCode, typeCode);
}
const MsgClass* findClassByRootName(std::string_view rootName) { return lookup(registry().byRoot, rootName); }
const MsgClass* findClassByName(std::string_view qualifiedName) { return lookup(registry().byName, qualifiedName); }
const std::vector<const MsgClass*>& allClasses() { return registry().ordered; }
// VLMessageBase::Initialize logs each entry and fails when there is one.
const std::vector<std::string>& declarationErrors() { return registry().errors; }

// Reads no registry state, so the Builder can call it while the registry is still being built. A
// new namespace needs a case here, or beginNamespace records a fault.
const char* namespaceName(int namespaceId) {
  switch (namespaceId) {
    case 0x01: return "KVGui";
    case 0x0a: return "MediaManager";
    case 0x0c: return "TMMsg";
    case 0x0d: return "EVGui";
    case 0x12: return "KvEntities";
    case 0x14: return "KvUsers";
    case 0x1e: return "App";
    case 0x30: return "Indexing";
    case 0x76: return "Api";
  }
  return nullptr;
}

}  // namespace mm::msg
