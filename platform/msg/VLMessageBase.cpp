// Field access of VLMessageBase: by field number, the two-number forms and
// the one-number readers, all resolved through the class declaration.
#include "platform/msg/VLMessageBase.h"

#include <algorithm>
#include <atomic>
#include <charconv>

#include "platform/log/LogSink.h"
#include "platform/msg/MessageFields.h"
#include "platform/msg/XmlCodec.h"

using mm::msg::FieldType;
using mm::msg::MsgClass;
using mm::msg::MsgField;
using Fields = VLMessageBase::Fields;
using Slot = VLMessageBase::Fields::Slot;

namespace {

std::atomic<bool> g_failNextInitialize{false};

void fault(const char* tag, const std::string& text) { mm::log::write(mm::log::Level::Error, tag, text); }

// The faults of a field that a caller names wrongly, built out of the
// setters' way (they are called for every field of every reply).
[[gnu::cold, gnu::noinline]] void fieldFault(const char* tag, const MsgClass& cls, int field, const char* what) {
  fault(tag, cls.qualifiedName + " field " + std::to_string(field) + what);
}
[[gnu::cold, gnu::noinline]] void wrongType(const char* tag, const MsgClass& cls, const MsgField& f) {
  fieldFault(tag, cls, f.number, (std::string(" is a ") + mm::msg::fieldTypeName(f.type)).c_str());
}
[[gnu::cold, gnu::noinline]] void noField(const char* tag, const MsgClass& cls, int field) {
  fault(tag, cls.qualifiedName + " has no field " + std::to_string(field));
}
[[gnu::cold, gnu::noinline]] void notWritable(const char* tag, int field, const std::string& className) {
  fault(tag, "field " + std::to_string(field) + " cannot be written: " + className);
}

bool isInteger(FieldType t) { return t == FieldType::Int32 || t == FieldType::Int64 || t == FieldType::Bool; }

}  // namespace

static_assert(sizeof(Fields) % alignof(Slot) == 0, "the slots follow the store");

namespace {

// The stores a thread keeps from dropped messages, by class, for its next
// messages of the class.  A reply builds and drops a message per listed
// row; the next reply of its kind then makes none.  What is kept is bounded
// (kKeptPerClass stores of a class, kKeptBytes in all: their slots and the
// storage their texts and lists keep), so the heap a thread holds does not
// grow with the requests it serves.
//
// Thread-safety: each thread has its own.  A store dropped by another thread
// than the one that made it joins the dropping thread's stores.
constexpr size_t kKeptPerClass = 64;
constexpr size_t kKeptBytes = 256 * 1024;
// A text or list holding more than this much is given back, not kept (a
// list of messages by its items: the storage they leave is not known).
constexpr size_t kKeptTextCapacity = 64;
constexpr size_t kKeptListCapacity = 64;

size_t storeBytes(size_t slots) { return sizeof(Fields) + slots * sizeof(Slot); }

struct KeptStores {
  std::vector<std::vector<Fields*>> byClass;  // by MsgClass::ordinal
  size_t bytes = 0;
  ~KeptStores();
};

// Set once the thread's KeptStores is destroyed: a message dropped after it
// (at thread or process exit) destroys its store.
thread_local bool t_keptStoresGone = false;

KeptStores& keptStores() {
  thread_local KeptStores kept;
  return kept;
}

// True for a class of the registry, whose ordinal is its own; stores of a
// class built elsewhere (tests) are not kept.
bool keepable(const MsgClass* cls) { return cls != nullptr && cls->registered; }

}  // namespace

Fields* Fields::takeKept(const MsgClass* cls) {
  if (t_keptStoresGone || !keepable(cls)) return nullptr;
  KeptStores& kept = keptStores();
  if (cls->ordinal >= kept.byClass.size() || kept.byClass[cls->ordinal].empty()) return nullptr;
  Fields* fields = kept.byClass[cls->ordinal].back();
  kept.byClass[cls->ordinal].pop_back();
  kept.bytes -= fields->keptBytes_;
  return fields;
}

VLMessageBase::FieldsPtr Fields::make(const MsgClass* cls) {
  if (Fields* kept = takeKept(cls)) return FieldsPtr(kept);
  const size_t count = cls ? cls->fields.size() : 0;
  FieldsPtr fields(new (::operator new(storeBytes(count))) Fields());
  fields->cls_ = cls;
  // Making a slot throws nothing, so the count may follow the slots.
  for (size_t i = 0; i < count; ++i) new (&fields->declared()[i]) Slot(cls->fields[i].type, cls->fields[i].cls);
  fields->count_ = count;
  return fields;
}

VLMessageBase::FieldsPtr Fields::copy(const Fields& other) {
  if (Fields* kept = takeKept(other.cls_)) {
    // A kept store of the class: its slots take the values over the storage
    // they kept.  A failed copy leaves slots of the right types behind, and
    // the store is dropped as usual.
    FieldsPtr fields(kept);
    for (size_t i = 0; i < other.count_; ++i) fields->declared()[i] = other.declared()[i];
    fields->untyped = other.untyped;
    return fields;
  }
  FieldsPtr fields(new (::operator new(storeBytes(other.count_))) Fields());
  fields->cls_ = other.cls_;
  fields->untyped = other.untyped;
  // A copy may throw: the count covers the slots made so far.
  for (; fields->count_ < other.count_; ++fields->count_)
    new (&fields->declared()[fields->count_]) Slot(other.declared()[fields->count_]);
  return fields;
}

void Fields::destroy(Fields* fields) {
  for (size_t i = 0; i < fields->count_; ++i) fields->declared()[i].~Slot();
  fields->~Fields();
  ::operator delete(fields);
}

void Fields::drop(Fields* fields) {
  const MsgClass* cls = fields->cls_;
  if (t_keptStoresGone || !keepable(cls) || fields->count_ != cls->fields.size()) return destroy(fields);
  KeptStores& kept = keptStores();
  const auto full = [&kept, cls] {
    return cls->ordinal < kept.byClass.size() && kept.byClass[cls->ordinal].size() >= kKeptPerClass;
  };
  if (full()) return destroy(fields);  // the common end of a long list's items
  // What the store would hold once cleared: its slots and the storage its
  // texts and lists keep.
  size_t bytes = storeBytes(fields->count_);
  const auto heapText = [](const std::string& t) { return t.capacity() > std::string().capacity() ? t.capacity() : 0; };
  for (size_t i = 0; i < fields->count_; ++i) {
    Slot& s = fields->declared()[i];
    switch (s.type) {
      case FieldType::Password:
        // Kept bytes of a password would outlive the message.
        std::fill(s.text().begin(), s.text().end(), '\0');
        [[fallthrough]];
      case FieldType::Text:
      case FieldType::Bytes:
        if (s.text().capacity() > kKeptTextCapacity) std::string().swap(s.text());
        bytes += heapText(s.text());
        break;
      case FieldType::ObjectList:
        if (s.list().size() > kKeptListCapacity) s.list() = MessageList(s.list().itemClass());
        bytes += s.list().size() * sizeof(VLMessageBase);
        break;
      case FieldType::IntList:
        if (s.numbers().capacity() > kKeptListCapacity) std::vector<int64_t>().swap(s.numbers());
        bytes += s.numbers().capacity() * sizeof(int64_t);
        break;
      case FieldType::TextList:
        if (s.texts().capacity() > kKeptListCapacity) std::vector<std::string>().swap(s.texts());
        bytes += s.texts().capacity() * sizeof(std::string);
        break;
      default: break;
    }
    // Nested messages and list items are dropped here, each store by
    // itself (and perhaps kept), before the bounds are looked at again.
    s.empty();
  }
  fields->untyped.clear();
  if (kept.bytes + bytes > kKeptBytes || full()) return destroy(fields);
  try {
    if (cls->ordinal >= kept.byClass.size()) kept.byClass.resize(mm::msg::allClasses().size());
    kept.byClass[cls->ordinal].push_back(fields);
  } catch (...) {
    return destroy(fields);  // no room to keep it: it is only destroyed
  }
  fields->keptBytes_ = bytes;
  kept.bytes += bytes;
}

KeptStores::~KeptStores() {
  t_keptStoresGone = true;
  for (std::vector<Fields*>& stores : byClass)
    for (Fields* fields : stores) Fields::drop(fields);
}

void Slot::empty() {
  // Unset slots too: a caller may have filled a list through a pointer it
  // kept after clearField.
  set = false;
  switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool: num() = 0; break;
    case FieldType::Text:
    case FieldType::Bytes:
    case FieldType::Password: text().clear(); break;
    case FieldType::Object: object().reset(); break;
    case FieldType::ObjectList: list().clear(); break;
    case FieldType::IntList: numbers().clear(); break;
    case FieldType::TextList: texts().clear(); break;
  }
}

void Fields::clear() {
  for (size_t i = 0; i < count_; ++i) declared()[i].empty();
  untyped.clear();
}

void VLMessageBase::FieldsDeleter::operator()(Fields* fields) const { Fields::drop(fields); }

Slot::Slot(FieldType t, const MsgClass* itemClass) : type(t) {
  switch (t) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool: break;  // the variant starts as the number 0
    case FieldType::Text:
    case FieldType::Bytes:
    case FieldType::Password: value_.emplace<std::string>(); break;
    case FieldType::Object: value_.emplace<std::optional<VLMessageBase>>(); break;
    case FieldType::ObjectList: value_.emplace<MessageList>(itemClass); break;
    case FieldType::IntList: value_.emplace<std::vector<int64_t>>(); break;
    case FieldType::TextList: value_.emplace<std::vector<std::string>>(); break;
  }
}

bool Slot::present() const {
  if (!set) return false;
  switch (type) {
    case FieldType::ObjectList: return !list().empty();
    case FieldType::IntList: return !numbers().empty();
    case FieldType::TextList: return !texts().empty();
    default: return true;
  }
}

// --- Process-wide start ------------------------------------------------------

int VLMessageBase::Initialize() {
  if (g_failNextInitialize.exchange(false)) {
    mm::log::write(mm::log::Level::Debug, "VLMessageBase::Initialize", "start refused by the test hook");
    return -1;
  }
  const std::vector<std::string>& errors = mm::msg::declarationErrors();
  for (const std::string& e : errors) fault("VLMessageBase::Initialize", "bad class declaration: " + e);
  return errors.empty() ? 0 : -1;
}

void VLMessageBase::failNextInitializeForTest() { g_failNextInitialize = true; }

// --- Construction ------------------------------------------------------------

VLMessageBase::VLMessageBase(int namespaceId, int classValue)
    : namespaceId_(namespaceId),
      classValue_(classValue),
      cls_(mm::msg::findClass(namespaceId, classValue)),
      fields_(Fields::make(cls_)) {}

VLMessageBase::VLMessageBase(const MsgClass* cls)
    : namespaceId_(cls->namespaceId), classValue_(cls->classValue), cls_(cls), fields_(Fields::make(cls)) {}

VLMessageBase::VLMessageBase(UntypedTag) : untyped_(true), fields_(Fields::make(nullptr)) {}

VLMessageBase::VLMessageBase(const VLMessageBase& o)
    : namespaceId_(o.namespaceId_),
      classValue_(o.classValue_),
      cls_(o.cls_),
      untyped_(o.untyped_),
      fields_(o.fields_ ? Fields::copy(*o.fields_) : Fields::make(o.cls_)) {}

VLMessageBase::VLMessageBase(VLMessageBase&& o) noexcept = default;

VLMessageBase& VLMessageBase::operator=(const VLMessageBase& o) {
  if (this != &o) {
    VLMessageBase copy(o);
    *this = std::move(copy);
  }
  return *this;
}

VLMessageBase& VLMessageBase::operator=(VLMessageBase&& o) noexcept = default;

VLMessageBase::~VLMessageBase() = default;

uint32_t VLMessageBase::typeCode() const { return cls_ ? cls_->typeCode : 0; }

std::string VLMessageBase::className() const {
  if (cls_) return cls_->qualifiedName;
  if (untyped_) return "untyped message";
  return "undeclared class " + std::to_string(namespaceId_) + "/" + std::to_string(classValue_);
}

bool VLMessageBase::operator==(const VLMessageBase& o) const {
  if (cls_ != o.cls_ || untyped_ != o.untyped_ || namespaceId_ != o.namespaceId_ || classValue_ != o.classValue_)
    return false;
  // Compare the present slots only: an empty list equals an absent one.
  // Both messages are of one class, so their declared slots pair up.
  static const FieldsPtr kEmpty = Fields::make(nullptr);
  const Fields& fa = fields_ ? *fields_ : *kEmpty;
  const Fields& fb = o.fields_ ? *o.fields_ : *kEmpty;
  const size_t declared = std::max(fa.declaredCount(), fb.declaredCount());
  for (size_t i = 0; i < declared; ++i) {
    const Slot* a = i < fa.declaredCount() && fa.declared()[i].present() ? &fa.declared()[i] : nullptr;
    const Slot* b = i < fb.declaredCount() && fb.declared()[i].present() ? &fb.declared()[i] : nullptr;
    if (!a != !b || (a && !a->sameValue(*b))) return false;
  }
  auto ia = fa.untyped.begin(), ib = fb.untyped.begin();
  for (;;) {
    while (ia != fa.untyped.end() && !ia->second.present()) ++ia;
    while (ib != fb.untyped.end() && !ib->second.present()) ++ib;
    if (ia == fa.untyped.end() || ib == fb.untyped.end()) return ia == fa.untyped.end() && ib == fb.untyped.end();
    if (ia->first != ib->first || !ia->second.sameValue(ib->second)) return false;
    ++ia;
    ++ib;
  }
}

bool MessageList::operator==(const MessageList& o) const { return itemClass_ == o.itemClass_ && items_ == o.items_; }

bool MessageList::admits(const VLMessageBase& item) const {
  if (item.untyped_ == (itemClass_ == nullptr) && (!itemClass_ || item.cls_ == itemClass_)) return true;
  fault("MessageList::append", "a " + item.className() + " does not belong in a list of " +
                                   (itemClass_ ? itemClass_->qualifiedName : std::string("untyped messages")));
  return false;
}

int MessageList::append(const VLMessageBase& item) {
  if (!admits(item)) return -1;
  items_.push_back(item);
  return 0;
}

int MessageList::append(VLMessageBase&& item) {
  if (!admits(item)) return -1;
  items_.push_back(std::move(item));
  return 0;
}

// --- Field lookup ------------------------------------------------------------

namespace {

// The store of a message of CLS, made when the message has none (moved from).
Fields& storeOf(VLMessageBase::FieldsPtr& fields, const MsgClass* cls) {
  if (!fields) fields = Fields::make(cls);
  return *fields;
}

// The slot of declared field F of CLS, marked set.
Slot& slotOf(VLMessageBase::FieldsPtr& fields, const MsgClass& cls, const MsgField& f) {
  Slot& s = storeOf(fields, &cls).of(cls, f);
  s.set = true;
  return s;
}

}  // namespace

const MsgField* VLMessageBase::fieldForWrite(int field, const char* tag) const {
  if (!cls_) {
    notWritable(tag, field, className());
    return nullptr;
  }
  const MsgField* f = cls_->byNumber(field);
  if (!f) noField(tag, *cls_, field);
  return f;
}

const MsgField* VLMessageBase::checkedPosition(int position, int field, const char* tag) const {
  const MsgField* f = fieldForWrite(field, tag);
  if (f && f->position != position) {
    fault(tag, cls_->qualifiedName + " field " + std::to_string(field) + " is at position " +
                   std::to_string(f->position) + ", not " + std::to_string(position));
    return nullptr;
  }
  return f;
}

namespace {

// The field of a typed message that a read names, checked against the
// types the reader takes; null (logged) when there is none.
template <typename Pred>
const MsgField* readable(const MsgClass* cls, int field, Pred ok, const char* tag) {
  const MsgField* f = cls->byNumber(field);
  if (!f) {
    noField(tag, *cls, field);
    return nullptr;
  }
  if (!ok(f->type)) {
    wrongType(tag, *cls, *f);
    return nullptr;
  }
  return f;
}

// The slot of declared field F of CLS when it is set, else null.
const Slot* setSlot(const VLMessageBase::FieldsPtr& fields, const MsgClass& cls, const MsgField* f) {
  if (!fields || !f) return nullptr;
  const Slot& s = fields->of(cls, *f);
  return s.set ? &s : nullptr;
}

// The slot of field FIELD of an untyped message, or null.
const Slot* untypedSlot(const VLMessageBase::FieldsPtr& fields, int field) {
  if (!fields) return nullptr;
  auto it = fields->untyped.find(field);
  return it == fields->untyped.end() ? nullptr : &it->second;
}

}  // namespace

// --- By field number ---------------------------------------------------------

bool VLMessageBase::isSet(int field) const {
  const Slot* s = cls_ ? setSlot(fields_, *cls_, cls_->byNumber(field)) : untypedSlot(fields_, field);
  return s && s->present();
}

void VLMessageBase::clearField(int field) {
  if (!fields_) return;
  if (!cls_) {
    fields_->untyped.erase(field);
  } else if (const MsgField* f = cls_->byNumber(field)) {
    fields_->of(*cls_, *f) = Slot(f->type, f->cls);
  }
}

int VLMessageBase::setInt(int field, int64_t value) {
  const MsgField* f = fieldForWrite(field, "VLMessageBase::setInt");
  if (!f) return -1;
  if (!isInteger(f->type)) {
    wrongType("VLMessageBase::setInt", *cls_, *f);
    return -1;
  }
  if (f->type == FieldType::Int32 && (value < INT32_MIN || value > INT32_MAX)) {
    fieldFault("VLMessageBase::setInt", *cls_, field, (": " + std::to_string(value) + " does not fit 32 bits").c_str());
    return -1;
  }
  slotOf(fields_, *cls_, *f).num() = f->type == FieldType::Bool ? (value != 0) : value;
  return 0;
}

int64_t VLMessageBase::getInt(int field) const {
  if (untyped_) {
    const Slot* s = untypedSlot(fields_, field);
    int64_t v = 0;
    if (s && s->type == FieldType::Text) {
      const char* end = s->text().data() + s->text().size();
      auto [p, ec] = std::from_chars(s->text().data(), end, v);
      if (ec != std::errc() || p != end) v = 0;
    }
    return v;
  }
  if (!cls_) return 0;
  const Slot* s = setSlot(fields_, *cls_, readable(cls_, field, isInteger, "VLMessageBase::getInt"));
  return s ? s->num() : 0;
}

int VLMessageBase::setText(int field, std::string_view value) {
  const MsgField* f = fieldForWrite(field, "VLMessageBase::setText");
  if (!f) return -1;
  if (f->type != FieldType::Text) {
    wrongType("VLMessageBase::setText", *cls_, *f);
    return -1;
  }
  if (value.find('\0') != std::string_view::npos) {
    fieldFault("VLMessageBase::setText", *cls_, field, ": text holds a NUL byte");
    return -1;
  }
  slotOf(fields_, *cls_, *f).text().assign(value);
  return 0;
}

const std::string* VLMessageBase::findText(int field) const {
  const Slot* s = nullptr;
  if (untyped_) {
    s = untypedSlot(fields_, field);
  } else if (cls_) {
    s = setSlot(fields_, *cls_,
                readable(cls_, field, [](FieldType t) { return t == FieldType::Text; }, "VLMessageBase::findText"));
  }
  return s && s->type == FieldType::Text ? &s->text() : nullptr;
}

std::string VLMessageBase::getText(int field) const {
  const std::string* t = findText(field);
  return t ? *t : std::string();
}

int VLMessageBase::setBytes(int field, std::string_view value) {
  const MsgField* f = fieldForWrite(field, "VLMessageBase::setBytes");
  if (!f) return -1;
  if (f->type != FieldType::Bytes) {
    wrongType("VLMessageBase::setBytes", *cls_, *f);
    return -1;
  }
  slotOf(fields_, *cls_, *f).text().assign(value);
  return 0;
}

int VLMessageBase::setPassword(int field, std::string_view value) {
  const MsgField* f = fieldForWrite(field, "VLMessageBase::setPassword");
  if (!f) return -1;
  if (f->type != FieldType::Password) {
    wrongType("VLMessageBase::setPassword", *cls_, *f);
    return -1;
  }
  if (value.find('\0') != std::string_view::npos) {
    fieldFault("VLMessageBase::setPassword", *cls_, field, ": password holds a NUL byte");
    return -1;
  }
  slotOf(fields_, *cls_, *f).text().assign(value);
  return 0;
}

const std::string* VLMessageBase::findPassword(int field) const {
  if (untyped_ || !cls_) return nullptr;
  const Slot* s = setSlot(fields_, *cls_,
                          readable(cls_, field, [](FieldType t) { return t == FieldType::Password; },
                                   "VLMessageBase::findPassword"));
  return s && s->type == FieldType::Password ? &s->text() : nullptr;
}

const std::string* VLMessageBase::findBytes(int field) const {
  if (untyped_ || !cls_) return nullptr;
  const Slot* s = setSlot(fields_, *cls_,
                          readable(cls_, field, [](FieldType t) { return t == FieldType::Bytes; },
                                   "VLMessageBase::findBytes"));
  return s && s->type == FieldType::Bytes ? &s->text() : nullptr;
}

VLMessageBase* VLMessageBase::object(int field) {
  if (untyped_) {
    // Nested elements of an untyped message are read, never created.
    MessageList* l = list(field);
    return l && !l->empty() ? &l->at(0) : nullptr;
  }
  const MsgField* f = fieldForWrite(field, "VLMessageBase::object");
  if (!f) return nullptr;
  if (f->type != FieldType::Object || !f->cls) {
    wrongType("VLMessageBase::object", *cls_, *f);
    return nullptr;
  }
  Slot& s = slotOf(fields_, *cls_, *f);
  if (!s.object()) s.object().emplace(VLMessageBase(f->cls));
  return &*s.object();
}

const VLMessageBase* VLMessageBase::findObject(int field) const {
  if (untyped_) {
    const Slot* s = untypedSlot(fields_, field);
    return s && s->type == FieldType::ObjectList && !s->list().empty() ? &s->list().at(0) : nullptr;
  }
  if (!cls_) return nullptr;
  const Slot* s = setSlot(fields_, *cls_, readable(cls_, field, [](FieldType t) { return t == FieldType::Object; },
                                                   "VLMessageBase::findObject"));
  return s && s->object() ? &*s->object() : nullptr;
}

int VLMessageBase::setObject(int field, const VLMessageBase& value) {
  VLMessageBase* target = object(field);
  if (!target) return -1;
  if (value.cls_ != target->cls_ || value.untyped_) {
    fault("VLMessageBase::setObject", cls_->qualifiedName + " field " + std::to_string(field) + " holds a " +
                                          target->className() + ", not a " + value.className());
    return -1;
  }
  if (&value != target) *target = value;
  return 0;
}

namespace {

// The slot of a list field of TYPE, created when absent; null (logged) when
// the field is missing or of another type.
Slot* listSlot(const MsgClass* cls, VLMessageBase::FieldsPtr& fields, const MsgField* f, FieldType type,
               const char* tag) {
  if (!f) return nullptr;
  if (f->type != type) {
    wrongType(tag, *cls, *f);
    return nullptr;
  }
  return &slotOf(fields, *cls, *f);
}

// The set slot of list field FIELD of a typed message, read as TYPE; null
// (logged when the class has no such list) otherwise.
const Slot* readableList(const MsgClass* cls, const VLMessageBase::FieldsPtr& fields, int field, FieldType type,
                         const char* tag) {
  if (!cls) return nullptr;
  return setSlot(fields, *cls, readable(cls, field, [type](FieldType t) { return t == type; }, tag));
}

}  // namespace

MessageList* VLMessageBase::list(int field) {
  if (untyped_) {
    if (!fields_) return nullptr;
    auto it = fields_->untyped.find(field);
    return it != fields_->untyped.end() && it->second.type == FieldType::ObjectList ? &it->second.list() : nullptr;
  }
  Slot* s = listSlot(cls_, fields_, fieldForWrite(field, "VLMessageBase::list"), FieldType::ObjectList,
                     "VLMessageBase::list");
  return s ? &s->list() : nullptr;
}

const MessageList* VLMessageBase::findList(int field) const {
  const Slot* s = untyped_ ? untypedSlot(fields_, field)
                           : readableList(cls_, fields_, field, FieldType::ObjectList, "VLMessageBase::findList");
  return s && s->type == FieldType::ObjectList ? &s->list() : nullptr;
}

std::vector<int64_t>* VLMessageBase::numbers(int field) {
  Slot* s = listSlot(cls_, fields_, fieldForWrite(field, "VLMessageBase::numbers"), FieldType::IntList,
                     "VLMessageBase::numbers");
  return s ? &s->numbers() : nullptr;
}

const std::vector<int64_t>* VLMessageBase::findNumbers(int field) const {
  const Slot* s = readableList(cls_, fields_, field, FieldType::IntList, "VLMessageBase::findNumbers");
  return s ? &s->numbers() : nullptr;
}

std::vector<std::string>* VLMessageBase::texts(int field) {
  Slot* s = listSlot(cls_, fields_, fieldForWrite(field, "VLMessageBase::texts"), FieldType::TextList,
                     "VLMessageBase::texts");
  return s ? &s->texts() : nullptr;
}

const std::vector<std::string>* VLMessageBase::findTexts(int field) const {
  const Slot* s = readableList(cls_, fields_, field, FieldType::TextList, "VLMessageBase::findTexts");
  return s ? &s->texts() : nullptr;
}

// --- Two-number forms --------------------------------------------------------

int VLMessageBase::setint64(int position, int field, int64_t value) {
  return checkedPosition(position, field, "VLMessageBase::setint64") ? setInt(field, value) : -1;
}

int VLMessageBase::setstring(int position, int field, std::string_view value) {
  return checkedPosition(position, field, "VLMessageBase::setstring") ? setText(field, value) : -1;
}

VLMessageBase* VLMessageBase::getObjectAccessor(int position, int field) {
  if (untyped_) return object(field);
  return checkedPosition(position, field, "VLMessageBase::getObjectAccessor") ? object(field) : nullptr;
}

int VLMessageBase::setObjectAccessor(int position, int field, const VLMessageBase& value) {
  return checkedPosition(position, field, "VLMessageBase::setObjectAccessor") ? setObject(field, value) : -1;
}

MessageList* VLMessageBase::getlistobject(int position, int field) {
  if (untyped_) return list(field);
  return checkedPosition(position, field, "VLMessageBase::getlistobject") ? list(field) : nullptr;
}

int VLMessageBase::setlistobject(int position, int field, const MessageList& value) {
  if (!checkedPosition(position, field, "VLMessageBase::setlistobject")) return -1;
  MessageList* target = list(field);
  if (!target) return -1;
  if (value.itemClass_ != target->itemClass_) {
    fault("VLMessageBase::setlistobject", cls_->qualifiedName + " field " + std::to_string(field) +
                                              " takes no list of other items");
    return -1;
  }
  if (&value != target) *target = value;
  return 0;
}

// --- One-number readers ------------------------------------------------------

int64_t VLMessageBase::getint64(int position) const {
  if (untyped_) return getInt(position);
  if (!cls_) return 0;
  const MsgField* f = cls_->byPosition(position);
  if (!f) {
    fault("VLMessageBase::getint64", cls_->qualifiedName + " has no field at position " + std::to_string(position));
    return 0;
  }
  return getInt(f->number);
}

const std::string* VLMessageBase::getstringByRef(int position) const {
  if (untyped_) return findText(position);
  if (!cls_) return nullptr;
  const MsgField* f = cls_->byPosition(position);
  if (!f) {
    fault("VLMessageBase::getstringByRef", cls_->qualifiedName + " has no field at position " + std::to_string(position));
    return nullptr;
  }
  return findText(f->number);
}

// --- XML ---------------------------------------------------------------------

int VLMessageBase::serialize(std::string& text) const {
  std::string why;
  if (!mm::msg::XmlCodec::write(*this, text, why)) {
    fault("VLMessageBase::serialize", className() + ": " + why);
    return -1;
  }
  return 0;
}

int VLMessageBase::unserialize(const std::string& text) {
  std::string why;
  if (!mm::msg::XmlCodec::read(*this, text, why)) {
    mm::log::write(mm::log::Level::Debug, "VLMessageBase::unserialize", className() + ": " + why);
    return -1;
  }
  return 0;
}
