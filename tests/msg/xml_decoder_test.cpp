// XMLDecoder with KvXMLContextInfo (typed and untyped documents) and the
// element names of getMessageName.
#include <gtest/gtest.h>

#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/MessageNames.h"
#include "platform/msg/XMLDecoder.h"

namespace {

// With no class to name the fields, the number after the "f" becomes the field number. The
// attribute "name" and the element "other" have no such form and are skipped, so the f9 inside
// "other" does not set field 9.
TEST(XMLDecoder, ReadsAnUndeclaredDocumentByFieldNumber) {
  XMLDecoder decoder;
  KvXMLContextInfo context(0x01000bd0);  // a code no class is declared under
  const std::string doc =
      "<KVGui_SomeProfileReq f1=\"OPERATION_CREATE\" f3=\"ma \x92 1\" f4=\"35\" f5=\"-2\" f6=\"12x\" name=\"skip\">"
      "<f10 f1=\"10\" f2=\"20\"/><f7 f1=\"a\"/><f7 f1=\"b\"/><other f9=\"1\"/></KVGui_SomeProfileReq>";
  VLMessageBase* m = decoder.unSerialize(doc, &context);
  ASSERT_NE(nullptr, m) << context.error();
  EXPECT_TRUE(m->untyped());
  EXPECT_EQ("KVGui_SomeProfileReq", context.rootName());
  ASSERT_NE(nullptr, m->getstringByRef(1));
  EXPECT_EQ("OPERATION_CREATE", *m->getstringByRef(1));
  EXPECT_EQ("ma \x92 1", *m->getstringByRef(3));
  EXPECT_EQ(nullptr, m->getstringByRef(2)) << "a missing text is null";
  EXPECT_EQ(35, m->getint64(4));
  EXPECT_EQ(-2, m->getint64(5));
  EXPECT_EQ(0, m->getint64(6)) << "a text that is no number reads 0";
  EXPECT_EQ(0, m->getint64(8)) << "a missing integer reads 0";
  // Child elements are kept by number too: f10 occurs once and is found as an object, while the
  // two f7 elements form a list in document order.
  const VLMessageBase* nested = m->findObject(10);
  ASSERT_NE(nullptr, nested);
  EXPECT_EQ(20, nested->getint64(2));
  ASSERT_NE(nullptr, m->findList(7));
  EXPECT_EQ(2u, m->findList(7)->size());
  EXPECT_EQ("b", m->findList(7)->at(1).getText(1));
  EXPECT_FALSE(m->isSet(9));
}

TEST(XMLDecoder, ReadsADeclaredClassTyped) {
  XMLDecoder decoder;
  KvXMLContextInfo byCode(KVGui::GenericResp::kTypeCode);
  VLMessageBase* m = decoder.unSerialize("<KVGui_GenericResp errorCode=\"-1\" errorMessage=\"no\"/>", &byCode);
  ASSERT_NE(nullptr, m);
  EXPECT_FALSE(m->untyped());
  EXPECT_EQ(-1, m->getInt(1));
  // Without a context the decoder has only the root name to go by; EVGui_IdName leads to type code
  // 0x0d000003.
  m = decoder.unSerialize("<EVGui_IdName id=\"4\" name=\"four\"/>", nullptr);
  ASSERT_NE(nullptr, m) << "the root names the class";
  EXPECT_EQ(0x0d000003u, m->typeCode());
  EXPECT_EQ("four", m->getText(2));
}

// Type code 0 asks for no particular class, yet the "wrongly typed" case still fails: its root
// names a declared class, whose id must be a number.
TEST(XMLDecoder, RefusesWithAReason) {
  mm::log::Capture capture;
  XMLDecoder decoder;
  struct Case {
    const char* what;
    uint32_t typeCode;
    const char* doc;
  } cases[] = {
      {"not well-formed", 0, "<a f1=\"1\">"},
      {"another class than asked", KVGui::GenericResp::kTypeCode, "<EVGui_GenericResp/>"},
      {"wrongly typed", 0, "<EVGui_IdName id=\"x\"/>"},
      {"two roots", 0, "<a/><b/>"},
  };
  for (const Case& c : cases) {
    KvXMLContextInfo context(c.typeCode);
    EXPECT_EQ(nullptr, decoder.unSerialize(c.doc, &context)) << c.what;
    EXPECT_FALSE(context.error().empty()) << c.what;
  }
  // The decoder that has just refused four documents must still read a good one, and a successful
  // read leaves the error text empty.
  KvXMLContextInfo ok;
  EXPECT_NE(nullptr, decoder.unSerialize("<a/>", &ok));
  EXPECT_TRUE(ok.error().empty());
}

// An unknown type falls back to its decimal digits, with the sign kept for negative numbers.
TEST(MessageNames, KnownTypesByNameOthersByNumber) {
  EXPECT_EQ("MSG_ELEMENT_OPERATION", getMessageName(4001));
  EXPECT_EQ("MSG_ELEMENT_ROW_END", getMessageName(2052));
  EXPECT_EQ("12345", getMessageName(12345));
  EXPECT_EQ("-3", getMessageName(-3));
}

}  // namespace
