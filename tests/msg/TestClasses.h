// A class with a field of every type, built for the tests outside the
// declared tables, and a message factory for it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/msg/MessageClass.h"
#include "platform/msg/XmlCodec.h"

namespace mm::msg::test {

// Test_AllTypes: 1 Int32, 2 Int64, 3 Bool, 4 Text, 5 Object (Test_Item),
// 6 ObjectList (Test_Item), 7 IntList, 8 TextList; positions follow the
// text-takes-four numbering.  Test_Item: 1 Int64 "id", 2 Text "name",
// 3 Object (Test_Item) "child".
// A class of the test namespace named Test::NAME (root Test_NAME) with
// FIELDS, completed for writing.
inline MsgClass testClass(int classValue, const std::string& name, std::vector<MsgField> fields) {
  MsgClass k;
  k.namespaceId = 0x7f;
  k.classValue = classValue;
  k.qualifiedName = "Test::" + name;
  k.rootName = "Test_" + name;
  k.fields = std::move(fields);
  completeClass(k);
  return k;
}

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
  static const MsgClass c = testClass(1, "AllTypes",
                                      {{1, 1, FieldType::Int32, "f1", nullptr},
                                       {2, 2, FieldType::Int64, "big", nullptr},
                                       {3, 3, FieldType::Bool, "flag", nullptr},
                                       {4, 4, FieldType::Text, "text", nullptr},
                                       {5, 8, FieldType::Object, "item", &itemClass()},
                                       {6, 9, FieldType::ObjectList, "items", &itemClass()},
                                       {7, 10, FieldType::IntList, "ids", nullptr},
                                       {8, 11, FieldType::TextList, "names", nullptr}});
  return c;
}

inline VLMessageBase makeAllTypes() { return XmlCodec::make(&allTypesClass()); }
inline VLMessageBase makeItem() { return XmlCodec::make(&itemClass()); }

}  // namespace mm::msg::test
