// The field store behind a VLMessageBase.  Shared by VLMessageBase.cpp and
// the XML codec only.
//
// A message of a declared class holds one slot per declared field, in
// declaration order, made with the message in the store's own allocation:
// field i of MsgClass::fields is slot i, so that reading, writing and
// comparing never search or allocate per field.  An untyped message holds the field numbers its document
// named, each once, by number.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/msg/MessageClass.h"
#include "platform/msg/VLMessageBase.h"

struct VLMessageBase::Fields {
  // A slot holds the value of its type only, so that making and dropping
  // the slots of a message costs little.  In an untyped message a slot is a
  // Text (an attribute) or an ObjectList (child elements).
  // REQUIRES: each accessor is called on a slot of its type (Int32, Int64
  // and Bool share num()).
  class Slot {
   public:
    explicit Slot(mm::msg::FieldType t, const mm::msg::MsgClass* itemClass);

    mm::msg::FieldType type;
    bool set = false;  // written or read; cleared by clearField

    int64_t& num() { return std::get<int64_t>(value_); }
    int64_t num() const { return std::get<int64_t>(value_); }
    std::string& text() { return std::get<std::string>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }
    std::optional<VLMessageBase>& object() { return std::get<std::optional<VLMessageBase>>(value_); }
    const std::optional<VLMessageBase>& object() const { return std::get<std::optional<VLMessageBase>>(value_); }
    MessageList& list() { return std::get<MessageList>(value_); }
    const MessageList& list() const { return std::get<MessageList>(value_); }
    std::vector<int64_t>& numbers() { return std::get<std::vector<int64_t>>(value_); }
    const std::vector<int64_t>& numbers() const { return std::get<std::vector<int64_t>>(value_); }
    std::vector<std::string>& texts() { return std::get<std::vector<std::string>>(value_); }
    const std::vector<std::string>& texts() const { return std::get<std::vector<std::string>>(value_); }

    // Set, and for a list holding an item.
    bool present() const;
    // Unset and empty, as a new slot, keeping the storage of a text or of a
    // number or text list; a nested message or list item ends.
    void empty();
    // Same type and value (presence is the caller's to compare).
    bool sameValue(const Slot& other) const { return type == other.type && value_ == other.value_; }

   private:
    std::variant<int64_t, std::string, std::optional<VLMessageBase>, MessageList, std::vector<int64_t>,
                 std::vector<std::string>>
        value_;
  };

  // The store of a message of CLS (null: an untyped or undeclared message,
  // which has no declared slots), made in one allocation with its slots
  // right after it, or one the thread kept from a dropped message of CLS
  // (see drop).
  static FieldsPtr make(const mm::msg::MsgClass* cls);
  // A deep copy of OTHER.
  static FieldsPtr copy(const Fields& other);
  // The end of a store: a store of a declared class is cleared and kept by
  // the thread for its next message of the class while the thread keeps
  // few enough (a reply's list items are then made without allocating);
  // otherwise it is destroyed.  Passwords are wiped, and texts and lists
  // holding much are given back, before a store is kept.
  static void drop(Fields* fields);

  // The slots of the declared fields, by declaration order.
  Slot* declared() { return reinterpret_cast<Slot*>(this + 1); }
  const Slot* declared() const { return reinterpret_cast<const Slot*>(this + 1); }
  // The slot of declared field F of the store's class.
  Slot& of(const mm::msg::MsgClass& cls, const mm::msg::MsgField& f) { return declared()[&f - cls.fields.data()]; }

  size_t declaredCount() const { return count_; }
  // Every slot unset and empty, as in a new store, keeping the storage of
  // texts and of number and text lists for the next values.  The nested
  // messages and list items it drops end as any message does (drop).
  void clear();

  std::map<int, Slot> untyped;  // an untyped message: by field number

 private:
  Fields() = default;
  static void destroy(Fields* fields);
  // A store of CLS the thread kept, or null.
  static Fields* takeKept(const mm::msg::MsgClass* cls);
  const mm::msg::MsgClass* cls_ = nullptr;  // the class of the declared slots
  size_t keptBytes_ = 0;  // while kept by a thread: what it holds (drop)
  size_t count_ = 0;  // slots made so far
};
