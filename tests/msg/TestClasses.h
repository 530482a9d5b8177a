// A class with a field of every type, built for the tests outside the
// declared tables, and a message factory for it.
#pragma once

#include "platform/msg/MessageClass.h"
#include "platform/msg/XmlCodec.h"

namespace mm::msg::test {

// Test_AllTypes: 1 Int32, 2 Int64, 3 Bool, 4 Text, 5 Object (Test_Item),
// 6 ObjectList (Test_Item), 7 IntList, 8 TextList; positions follow the
// text-takes-four numbering.  Test_Item: 1 Int64 "id", 2 Text "name",
// 3 Object (Test_Item) "child".
inline const MsgClass& itemClass() {
  static MsgClass c;
  static const bool built = [] {
    c.namespaceId = 0x7f;
    c.classValue = 2;
    c.qualifiedName = "Test::Item";
    c.rootName = "Test_Item";
    c.fields = {{1, 1, FieldType::Int64, "id", nullptr},
                {2, 2, FieldType::Text, "name", nullptr},
                {3, 6, FieldType::Object, "child", &c}};
    completeClass(c);
    return true;
  }();
  (void)built;
  return c;
}

inline const MsgClass& allTypesClass() {
  static const MsgClass c = [] {
    MsgClass k;
    k.namespaceId = 0x7f;
    k.classValue = 1;
    k.qualifiedName = "Test::AllTypes";
    k.rootName = "Test_AllTypes";
    k.fields = {{1, 1, FieldType::Int32, "", nullptr},
                {2, 2, FieldType::Int64, "big", nullptr},
                {3, 3, FieldType::Bool, "flag", nullptr},
                {4, 4, FieldType::Text, "text", nullptr},
                {5, 8, FieldType::Object, "item", &itemClass()},
                {6, 9, FieldType::ObjectList, "items", &itemClass()},
                {7, 10, FieldType::IntList, "ids", nullptr},
                {8, 11, FieldType::TextList, "names", nullptr}};
    for (MsgField& f : k.fields)
      if (f.xmlName.empty()) f.xmlName = "f" + std::to_string(f.number);
    completeClass(k);
    return k;
  }();
  return c;
}

inline VLMessageBase makeAllTypes() { return XmlCodec::make(&allTypesClass()); }
inline VLMessageBase makeItem() { return XmlCodec::make(&itemClass()); }

}  // namespace mm::msg::test
