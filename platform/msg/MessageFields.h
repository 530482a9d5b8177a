// The field store behind a VLMessageBase: one slot per set field, keyed by
// field number.  Shared by VLMessageBase.cpp and the XML codec only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/msg/MessageClass.h"
#include "platform/msg/VLMessageBase.h"

struct VLMessageBase::Fields {
  // A slot uses the member of its type only.  In an untyped message a slot
  // is a Text (an attribute) or an ObjectList (child elements).
  struct Slot {
    explicit Slot(mm::msg::FieldType t, const mm::msg::MsgClass* itemClass) : type(t), list(itemClass) {}
    mm::msg::FieldType type;
    int64_t num = 0;
    std::string text;
    std::optional<VLMessageBase> object;
    MessageList list;
    std::vector<int64_t> numbers;
    std::vector<std::string> texts;

    // Lists count as set while they hold an item.
    bool present() const;
    bool operator==(const Slot& other) const;
  };
  std::map<int, Slot> slots;
};
