// A message written in its XML form with the items of one of its lists
// given one at a time, for a reply that lists rows as it reads them: the
// text is what serializing the message with those items in that list would
// give, and no message is kept per item (one item message can be set again
// for each row).
//
//   EVGui::MMConfigCatagoryResp answer;         // every field but the list
//   mm::msg::XmlListWriter reply(answer, 1);    // its list field 1
//   EVGui::MMConfigSubSystem item;               // every field set for each row
//   for (each row) { item.setText(2, ...); reply.add(item); }
//   std::string text, why;
//   if (!reply.finish(text, why)) ...           // WHY tells what failed
//
// Thread-safety: a writer belongs to one thread.  REQUIRES: the message
// lives and stays unchanged until finish(), and its list holds no items.
// The writing itself is XmlCodec's (XmlCodec.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class VLMessageBase;

namespace mm::msg {

struct MsgField;

class XmlListWriter {
 public:
  // Writes MESSAGE up to its list of messages numbered LISTFIELD.
  XmlListWriter(const VLMessageBase& message, int listField);
  XmlListWriter(const XmlListWriter&) = delete;
  XmlListWriter& operator=(const XmlListWriter&) = delete;

  // Writes ITEM as the list's next item.  A fault (an item of another
  // class, a text holding a NUL) is kept: finish() reports it, and nothing
  // more is written.
  void add(const VLMessageBase& item);
  // One field of an item given as a value the caller holds (addFields): a
  // number for an Int32, Int64 or Bool field, a text for a Text field.
  struct Value {
    Value(int number, int64_t value) : field(number), number(value) {}
    Value(int number, std::string_view value) : field(number), text(value), isText(true) {}
    int field;
    int64_t number = 0;
    std::string_view text;
    bool isText = false;
  };
  // Writes as the list's next item what add() writes for a message of the
  // list's class with just these fields set, each to its value.  A value
  // its field cannot take (a field the class lacks, a text for a number or
  // a number for a text, a number beyond a 32-bit field, a field given
  // twice, a text holding a NUL) is a fault kept as add() keeps one.  No
  // message is set: the texts are read where they lie, once.
  void addFields(std::initializer_list<Value> values) { addFields(values.begin(), values.size()); }
  void addFields(const Value* values, size_t count);
  // The rest of the message, and the whole text into OUT; false with WHY
  // (OUT unchanged) when any part could not be written.  It ends the
  // writer: what comes after it is refused.
  bool finish(std::string& out, std::string& why);

 private:
  const VLMessageBase& message_;
  const MsgField* list_ = nullptr;
  size_t listIndex_ = 0;  // of list_ among the class's fields
  std::string text_;      // written so far: used_ bytes of it
  size_t used_ = 0;
  bool opened_ = false;  // the start tag is closed for a child
  std::string why_;      // the first fault
  // The fields of the last item given in the class's order and written (up
  // to 16 of them), checked: an item that gives the same fields in the same
  // order, each a number or a text as before, is written without looking
  // them up again.
  struct KnownField {
    int field;
    bool isText;
    bool isInt32;  // its values are checked against 32 bits each time
    bool isBool;
    std::string_view opening;  // ' NAME="', the class's own text
    size_t index;              // among the class's fields
  };
  std::array<KnownField, 16> known_{};
  size_t knownCount_ = 0;  // none known
  size_t knownRoom_ = 0;   // the known item's longest form, less its texts' escaped bytes
  bool addKnown(const Value* values, size_t count);
};

}  // namespace mm::msg
