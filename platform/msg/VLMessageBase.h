// VLMessageBase: one message of a declared class, its fields addressed by
// number, and its XML form.
//
// A message is built from its namespace id and class value (or through the
// thin types of MessageClasses.h, e.g. `EVGui::IdName`).  Fields are read and
// written by field number; the two-number forms take (position, field number)
// and the one-number readers take the position, as platform/msg/README.md
// describes.  Setters return 0, or -1 with an error line when the class has no
// such field, the field has another type or a value does not fit.
//
// Ownership: a message owns its fields, nested messages and lists; copies are
// deep.  Pointers returned by the accessors stay valid until the field is
// replaced or cleared, or the message is unserialized, assigned or destroyed.
// Thread-safety: a message is a plain value; distinct messages may be used on
// distinct threads, one message by one thread at a time.  A message may end
// on another thread than the one that made it.
//
// Storage: the field store of a dropped message of a declared class is kept,
// cleared, by the thread that drops it, and the thread's next message of the
// class is made from it (a bounded number per thread; see VLMessageBase.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mm::msg {
struct MsgClass;
struct MsgField;
class XmlCodec;
}  // namespace mm::msg

class MessageList;
class XMLDecoder;

class VLMessageBase {
 public:
  // Process-wide start of the framework: checks the class declarations.
  // May be called any number of times; returns 0 when the declarations are
  // sound, non-zero otherwise (each fault logged).
  static int Initialize();
  // Test hook: the next Initialize() returns non-zero (once).
  static void failNextInitializeForTest();

  // A message of the class declared under NAMESPACEID / CLASSVALUE.  An
  // undeclared pair gives a message that refuses every field and every
  // serialization (see declared()).
  VLMessageBase(int namespaceId, int classValue);
  VLMessageBase(const VLMessageBase& other);
  VLMessageBase(VLMessageBase&& other) noexcept;
  VLMessageBase& operator=(const VLMessageBase& other);
  VLMessageBase& operator=(VLMessageBase&& other) noexcept;
  virtual ~VLMessageBase();

  int namespaceId() const { return namespaceId_; }
  int classValue() const { return classValue_; }
  uint32_t typeCode() const;
  // "EVGui::IdName"; for an undeclared or untyped message its two numbers.
  std::string className() const;
  bool declared() const { return cls_ != nullptr; }
  // The class declaration; null for an undeclared or untyped message.
  const mm::msg::MsgClass* messageClass() const { return cls_; }
  // True for a message that XMLDecoder read without a declared class.
  bool untyped() const { return untyped_; }

  // Same class and same fields with the same values.
  bool operator==(const VLMessageBase& other) const;

  // --- By field number -----------------------------------------------------
  // A field is set once written or read from XML; a list is set while it
  // holds at least one item.
  bool isSet(int field) const;
  void clearField(int field);
  // Integer fields (32-bit, 64-bit, bool); reads 0 when the field is not set.
  // In an untyped message a text field reads as its decimal value (0 when it
  // is none).
  int setInt(int field, int64_t value);
  int64_t getInt(int field) const;
  // Text fields.  A text ends at its first NUL in the platform's texts, so a
  // text holding a NUL byte is refused.
  int setText(int field, std::string_view value);
  std::string getText(int field) const;      // "" when not set
  const std::string* findText(int field) const;  // null when not set
  // Byte fields: any bytes, NUL too (an untyped message has none).
  int setBytes(int field, std::string_view value);
  const std::string* findBytes(int field) const;  // null when not set
  // Password string fields: a text as the peer sent it or as the password
  // preparation left it (pstring reads its clear form); a NUL is refused.
  int setPassword(int field, std::string_view value);
  const std::string* findPassword(int field) const;  // null when not set
  // Nested message: object() creates it empty when the field is not set.
  VLMessageBase* object(int field);
  const VLMessageBase* findObject(int field) const;
  // Stores a copy of VALUE, which must be of the field's class.
  int setObject(int field, const VLMessageBase& value);
  // List fields, created empty when not set; null for a field of another type.
  MessageList* list(int field);
  const MessageList* findList(int field) const;
  std::vector<int64_t>* numbers(int field);
  const std::vector<int64_t>* findNumbers(int field) const;
  std::vector<std::string>* texts(int field);
  const std::vector<std::string>* findTexts(int field) const;

  // --- Two-number forms: (position, field number) --------------------------
  // The field is found by its number; POSITION must be the one declared for
  // it, else the call is refused (a transposed pair is a fault of the caller).
  int setint64(int position, int field, int64_t value);
  int setstring(int position, int field, std::string_view value);
  VLMessageBase* getObjectAccessor(int position, int field);
  int setObjectAccessor(int position, int field, const VLMessageBase& value);
  MessageList* getlistobject(int position, int field);
  int setlistobject(int position, int field, const MessageList& value);

  // --- One-number readers: by position --------------------------------------
  int64_t getint64(int position) const;
  // Null when the field is not set (the caller reads it as empty).
  const std::string* getstringByRef(int position) const;

  // --- XML -----------------------------------------------------------------
  // Writes the message as one XML document into TEXT; 0 on success.  TEXT is
  // left alone on failure.
  int serialize(std::string& text) const;
  // Replaces every field by those of the document TEXT; 0 on success.  A
  // refused document leaves the message as it was.
  int unserialize(const std::string& text);

  // The field store; opaque outside the framework.
  struct Fields;
  struct FieldsDeleter {
    void operator()(Fields* fields) const;
  };
  using FieldsPtr = std::unique_ptr<Fields, FieldsDeleter>;

 private:
  friend class mm::msg::XmlCodec;
  friend class MessageList;
  struct UntypedTag {};
  explicit VLMessageBase(UntypedTag);
  VLMessageBase(const mm::msg::MsgClass* cls);
  const mm::msg::MsgField* fieldForWrite(int field, const char* tag) const;
  const mm::msg::MsgField* checkedPosition(int position, int field, const char* tag) const;

  int namespaceId_ = 0;
  int classValue_ = 0;
  const mm::msg::MsgClass* cls_ = nullptr;
  bool untyped_ = false;
  FieldsPtr fields_;
};

// The items of a list-of-messages field, all of the field's class.
// Ownership: the list owns copies of its items.  Thread-safety: as its message.
class MessageList {
 public:
  // An empty list of ITEMCLASS items (null: items of an untyped message).
  explicit MessageList(const mm::msg::MsgClass* itemClass) : itemClass_(itemClass) {}
  // Appends a copy of ITEM; 0, or -1 (logged) when ITEM is of another class.
  int append(const VLMessageBase& item);
  // The same, taking ITEM's fields over (ITEM is left empty) instead of
  // copying them; ITEM is left as it was when it is refused.
  int append(VLMessageBase&& item);
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // REQUIRES: i < size().
  VLMessageBase& at(size_t i) { return items_.at(i); }
  const VLMessageBase& at(size_t i) const { return items_.at(i); }
  std::vector<VLMessageBase>::const_iterator begin() const { return items_.begin(); }
  std::vector<VLMessageBase>::const_iterator end() const { return items_.end(); }
  void clear() { items_.clear(); }
  const mm::msg::MsgClass* itemClass() const { return itemClass_; }
  bool operator==(const MessageList& other) const;

 private:
  friend class VLMessageBase;
  friend class mm::msg::XmlCodec;
  // True when ITEM is of the list's class; else false, logged.
  bool admits(const VLMessageBase& item) const;
  const mm::msg::MsgClass* itemClass_;  // null in untyped messages
  std::vector<VLMessageBase> items_;
};
