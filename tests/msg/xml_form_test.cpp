// The XML form: exact round trips of every field type and of awkward texts,
// the written form, and the refusal of malformed, foreign and wrongly typed
// documents.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/XMLDecoder.h"
#include "tests/msg/TestClasses.h"

namespace {

using mm::msg::test::makeAllTypes;
using mm::msg::test::makeItem;

// Fills every field with values that are easy to lose: the ends of the integer ranges, a false
// flag that is still set, empty texts and three levels of nesting. It uses EXPECT because gtest's
// ASSERT macros return without a value and cannot stand in a function that returns one.
VLMessageBase filledAllTypes(const std::string& text) {
  VLMessageBase m = makeAllTypes();
  EXPECT_EQ(0, m.setInt(1, INT32_MIN));
  EXPECT_EQ(0, m.setInt(2, INT64_MAX));
  EXPECT_EQ(0, m.setInt(3, 0));
  EXPECT_EQ(0, m.setText(4, text));
  VLMessageBase* item = m.object(5);
  item->setInt(1, INT64_MIN);
  item->setText(2, text);
  item->object(3)->setText(2, "grandchild");
  VLMessageBase listed = makeItem();
  listed.setInt(1, 1);
  m.list(6)->append(listed);
  // The first list item leaves field 2 unset and the second sets it to an empty text, so a codec
  // that confuses the two fails the round trip.
  listed.setText(2, "");
  m.list(6)->append(listed);
  *m.numbers(7) = {0, -1, INT64_MAX};
  *m.texts(8) = {text, "", " spaced  "};
  return m;
}

class TextRoundTrip : public testing::TestWithParam<std::string> {};

// Equality of the messages alone would miss an unstable written form, so the message read back is
// written once more and must give the same bytes.
TEST_P(TextRoundTrip, EveryFieldTypeSurvivesExactly) {
  const VLMessageBase m = filledAllTypes(GetParam());
  std::string xml;
  ASSERT_EQ(0, m.serialize(xml));
  VLMessageBase back = makeAllTypes();
  ASSERT_EQ(0, back.unserialize(xml)) << xml;
  EXPECT_EQ(m, back) << xml;
  EXPECT_EQ(GetParam(), back.getText(4));
  EXPECT_EQ(GetParam(), (*back.findTexts(8))[0]);
  std::string again;
  ASSERT_EQ(0, back.serialize(again));
  EXPECT_EQ(xml, again);
}

// The literal with "\x9f" is split before the "e" because a hexadecimal escape takes every hex
// digit that follows and would swallow the letter. Line breaks and tabs matter because standard
// XML readers turn raw ones in attribute values into blanks.
INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip,
                         testing::Values(std::string("plain"), std::string(""),
                                         std::string("a<b & c>d \"quoted\" 'single'"),
                                         std::string("don\x92t"),  // a lone Windows-1252 byte
                                         std::string("Gr\xc3\xbc\xc3\x9f"
                                                     "e \xe2\x82\xac"),
                                         std::string("line1\r\nline2\ttab\n"), std::string("  lead and trail  "),
                                         std::string("ctl\x01\x1f"), std::string("&amp; ]]> <!-- -->")));

// Only what would break a double-quoted attribute is escaped: "<" and the double quote become
// references, while ">" and the apostrophe stay as they are.
TEST(XmlForm, GenericResponseHasItsWrittenForm) {
  KVGui::GenericResp resp;
  resp.setInt(1, -1);
  resp.setText(2, "can't <do> \"it\"");
  std::string xml;
  ASSERT_EQ(0, resp.serialize(xml));
  EXPECT_EQ("<KVGui_GenericResp errorCode=\"-1\" errorMessage=\"can't &lt;do> &quot;it&quot;\"/>", xml);
}

// The written form is pugixml's raw print of the same document: reading it
// with pugixml and printing that gives the same bytes, for texts holding
// every byte value but NUL, nested and listed messages, and elements with
// attributes and children, only children or neither.
TEST(XmlForm, WrittenFormIsPugixmlsRawPrintOfIt) {
  // The counter is an int, because a char could never reach 256 and the loop would not end. It
  // starts at 1 since text fields refuse NUL.
  std::string everyByte;
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  // No plain field is set here, so the root has children but no attributes, and the innermost
  // nested message has neither.
  VLMessageBase childrenOnly = makeAllTypes();
  childrenOnly.object(5)->object(3);
  *childrenOnly.texts(8) = {everyByte};
  const std::vector<VLMessageBase> cases = {filledAllTypes(everyByte), filledAllTypes(""), makeAllTypes(),
                                            childrenOnly};
  for (const VLMessageBase& m : cases) {
    std::string xml;
    ASSERT_EQ(0, m.serialize(xml));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size())) << xml;
    // pugixml may hand over its output in several pieces, so write appends instead of assigning.
    struct Printed : pugi::xml_writer {
      std::string text;
      void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } printed;
    // Without format_no_declaration pugixml would put an XML declaration in front, and without
    // format_raw it would add line breaks; either would make the comparison fail.
    doc.save(printed, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    EXPECT_EQ(printed.text, xml);
  }
}

// Texts are scanned for the bytes to escape several bytes at a time: each
// such byte, and the bytes just beside them in value, at every place of
// texts shorter and longer than a scan step, is written as pugixml writes it.
TEST(XmlForm, EachEscapedByteIsFoundAtEveryPlaceOfAText) {
  // 0xa6 and 0xbc are "&" (0x26) and "<" (0x3c) with the top bit set. A scan of several bytes at
  // once that lost that bit would wrongly escape them.
  const std::string bytes = {'\x01', '\t', '\x1f', ' ', '!', '"', '#', '%', '&', '\'', ';', '<', '=', '>', '\x7f',
                             '\x80', '\xa6', '\xbc', '\xdf', '\xe0', '\xff'};
  // The lengths lie at and on both sides of 8 and 16, so the byte is tried in whole steps and in
  // the remainder after them. They add up to 97 places, tried with 21 bytes each: 2037 documents.
  for (size_t length : {1, 7, 8, 9, 15, 16, 17, 24}) {
    for (char c : bytes) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'x');
        text[at] = c;
        KVGui::GenericResp m;
        m.setText(2, text);
        std::string xml;
        ASSERT_EQ(0, m.serialize(xml));
        pugi::xml_document doc;
        // The expected form is built directly in pugixml, not by reading our own output back, so
        // an error made in both writing and reading cannot hide. c_str() loses nothing because the
        // texts hold no NUL.
        doc.append_child("KVGui_GenericResp").append_attribute("errorMessage").set_value(text.c_str());
        std::ostringstream printed;
        doc.save(printed, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        ASSERT_EQ(printed.str(), xml) << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " at " << at
                                      << " of " << length;
      }
    }
  }
}

// Field 1 of the test class has no XML name and is written as "f" and its number. List entries are
// elements of the list's own name with the value in "val".
TEST(XmlForm, UnnamedFieldsAreWrittenByNumber) {
  VLMessageBase m = makeAllTypes();
  m.setInt(1, 3);
  m.numbers(7)->push_back(4);
  std::string xml;
  ASSERT_EQ(0, m.serialize(xml));
  EXPECT_EQ("<Test_AllTypes f1=\"3\"><ids val=\"4\"/></Test_AllTypes>", xml);
}

TEST(XmlForm, UnsetFieldsStayUnset) {
  KvEntities::MediaAgentEntity ma;
  ma.setInt(0, 5);
  std::string xml;
  ASSERT_EQ(0, ma.serialize(xml));
  KvEntities::MediaAgentEntity back;
  ASSERT_EQ(0, back.unserialize(xml));
  EXPECT_TRUE(back.isSet(0));
  EXPECT_FALSE(back.isSet(1));
  EXPECT_FALSE(back.isSet(6));
}

// Skipping covers whole subtrees, such as "unknown" with its child. A plain field is taken from an
// attribute only, so the errorMessage element is treated as unknown and field 2 stays unset.
TEST(XmlForm, ToleratesDeclarationCommentsAndUnknownParts) {
  KVGui::GenericResp resp;
  const std::string doc =
      "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- note -->\n"
      "<KVGui_GenericResp other=\"x\" errorCode=\"7\"><unknown a=\"1\"><deeper/></unknown>"
      "<errorMessage>element, not attribute</errorMessage></KVGui_GenericResp>\n  ";
  ASSERT_EQ(0, resp.unserialize(doc));
  EXPECT_EQ(7, resp.getInt(1));
  EXPECT_FALSE(resp.isSet(2));
}

// The first three references all give "<": by name, decimal 60 and hexadecimal 3c. 128512 is
// U+1F600, four bytes in UTF-8, and &#01; shows that leading zeros and control characters are
// accepted. In f1 the reference must be replaced before the number is parsed, since "&#45;1" is
// -1.
TEST(XmlForm, ReferencesAreReplacedInEveryAttribute) {
  VLMessageBase m = makeAllTypes();
  ASSERT_EQ(0, m.unserialize("<Test_AllTypes text=\"&lt;&#60;&#x3c;&gt;&amp;&quot;&apos;&#xE9;&#128512;&#01;\" "
                             "f1=\"&#45;1\"><names val=\"a&amp;b\"/><item>&amp; text &#xa;</item></Test_AllTypes>"));
  EXPECT_EQ("<<<>&\"'\xc3\xa9\xf0\x9f\x98\x80\x01", m.getText(4));
  EXPECT_EQ(-1, m.getInt(1));
  EXPECT_EQ("a&b", m.findTexts(8)->at(0));
}

// The root, one <item> and DEPTH levels of NAME below it.
std::string nested(int depth, const std::string& name = "child") {
  std::string text = "<Test_AllTypes><item>";
  // One level costs 2n + 5 bytes: n + 2 for the opening tag and n + 3 for the closing one. The 40
  // covers the 23 bytes of the final closing tags. With a million levels of "u" that is about 7
  // MB, so one reservation saves repeated regrowth.
  text.reserve(text.size() + depth * (2 * name.size() + 5) + 40);
  for (int i = 0; i < depth; ++i) text += "<" + name + ">";
  for (int i = 0; i < depth; ++i) text += "</" + name + ">";
  return text + "</item></Test_AllTypes>";
}

// A document refused.  A deeply nested one is made when its test runs (by
// DEPTH and NAME), not when the tests are listed: the parameters are copied
// as every test program starts, and a document of megabytes copied so made
// each start of test_msg slow.
struct Refusal {
  // Names the case in failure messages, through PrintTo below.
  const char* what;
  std::string doc;
  // A document that is not well-formed: the reason given, on the typed
  // path and on the untyped one alike.
  const char* reason = nullptr;
  int depth = 0;  // above 0: the document is nested(depth, name)
  const char* name = "child";

  // The fixed text in doc is ignored when depth is above 0, which is why the nested cases leave it
  // empty.
  std::string document() const { return depth > 0 ? nested(depth, name) : doc; }
};

// gtest finds this overload by the type of its argument and prints the short name, instead of
// dumping the bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class RefusedDocument : public testing::TestWithParam<Refusal> {};

// A refused read must be all or nothing: field 4 is set beforehand, and the whole message must
// equal its earlier copy even when the fault comes after fields that were already read.
TEST_P(RefusedDocument, IsRefusedAndChangesNothing) {
  const Refusal& r = GetParam();
  const std::string doc = r.document();
  mm::log::Capture capture;
  VLMessageBase m = makeAllTypes();
  m.setText(4, "before");
  const VLMessageBase before = m;
  EXPECT_NE(0, m.unserialize(doc));
  EXPECT_EQ(before, m);
  // Cases without a reason end here. Many of them are wrong only for this class, such as a number
  // out of range, so the untyped path need not refuse them.
  if (!r.reason) return;
  EXPECT_TRUE(capture.contains(r.reason));
  XMLDecoder decoder;
  KvXMLContextInfo untyped;
  EXPECT_EQ(nullptr, decoder.unSerialize(doc, &untyped));
  EXPECT_NE(std::string::npos, untyped.error().find(r.reason)) << untyped.error();
}

// Compared as a part of the reported error, so the message may say more around it.
constexpr const char* kBad = "not well-formed";

// The numbers sit just past a limit: 2147483648 is INT32_MAX + 1, 18446744073709551616 is 2^64,
// which would wrap to 0 in unchecked 64-bit arithmetic, and 1114112 is 0x110000, one past the last
// Unicode code point. The NUL cases pass explicit lengths, 16 + 1 + 4 = 21 for the first, because
// a literal would otherwise end at the NUL. The cases with repeated attributes place the repeat
// eighteenth, so a check of the first sixteen only would miss it.
INSTANTIATE_TEST_SUITE_P(
    Documents, RefusedDocument,
    testing::Values(Refusal{"empty", ""}, Refusal{"blank", "  \n"}, Refusal{"parse error", "<Test_AllTypes"},
                    Refusal{"unclosed", "<Test_AllTypes><item>"}, Refusal{"mismatched", "<Test_AllTypes></Other>"},
                    Refusal{"comment only", "<!-- -->"}, Refusal{"two roots", "<Test_AllTypes/><Test_AllTypes/>"},
                    Refusal{"text before root", "x<Test_AllTypes/>"},
                    Refusal{"text after root", "<Test_AllTypes/>x"},
                    Refusal{"cdata outside root", "<Test_AllTypes/><![CDATA[x]]>"},
                    Refusal{"another class", "<Test_Item id=\"1\"/>"},
                    Refusal{"case of the root", "<test_alltypes/>"},
                    Refusal{"int32 not a number", "<Test_AllTypes f1=\"abc\"/>"},
                    Refusal{"int32 empty", "<Test_AllTypes f1=\"\"/>"},
                    Refusal{"int32 blank inside", "<Test_AllTypes f1=\" 1\"/>"},
                    Refusal{"int32 fraction", "<Test_AllTypes f1=\"1.5\"/>"},
                    Refusal{"int32 overflow", "<Test_AllTypes f1=\"2147483648\"/>"},
                    Refusal{"int64 overflow", "<Test_AllTypes big=\"9223372036854775808\"/>"},
                    Refusal{"int64 hex", "<Test_AllTypes big=\"0x10\"/>"},
                    Refusal{"int64 underflow", "<Test_AllTypes big=\"-9223372036854775809\"/>"},
                    Refusal{"int64 twenty digits", "<Test_AllTypes big=\"18446744073709551616\"/>"},
                    Refusal{"int32 underflow", "<Test_AllTypes f1=\"-2147483649\"/>"},
                    Refusal{"int32 plus sign", "<Test_AllTypes f1=\"+1\"/>"},
                    Refusal{"int32 sign alone", "<Test_AllTypes f1=\"-\"/>"},
                    Refusal{"int32 blank after", "<Test_AllTypes f1=\"1 \"/>"},
                    Refusal{"bool word", "<Test_AllTypes flag=\"yes\"/>"},
                    Refusal{"nested wrong type", "<Test_AllTypes><item id=\"one\"/></Test_AllTypes>"},
                    Refusal{"object twice", "<Test_AllTypes><item/><item/></Test_AllTypes>"},
                    Refusal{"list item wrong type", "<Test_AllTypes><items id=\"1\"/><items id=\"x\"/></Test_AllTypes>"},
                    Refusal{"number item without value", "<Test_AllTypes><ids/></Test_AllTypes>"},
                    Refusal{"number item not a number", "<Test_AllTypes><ids val=\"z\"/></Test_AllTypes>"},
                    Refusal{"text item without value", "<Test_AllTypes><names/></Test_AllTypes>"},
                    Refusal{"nested too deep", "", "elements nested deeper than 64", 70},
                    Refusal{"undeclared elements nested too deep", "", "elements nested deeper than 64", 72, "unknown"},
                    Refusal{"nested ten thousand deep", "", "elements nested deeper than 64", 10000, "u"},
                    Refusal{"nested a million deep", "", "elements nested deeper than 64", 1000000, "u"},
                    Refusal{"'<' in an attribute value", "<Test_AllTypes text=\"a<b\"/>", kBad},
                    Refusal{"'<' in an unknown attribute", "<Test_AllTypes other=\"a<b\"/>", kBad},
                    Refusal{"undeclared entity", "<Test_AllTypes text=\"&bogus;\"/>", kBad},
                    Refusal{"entity of a document type", "<!DOCTYPE Test_AllTypes [<!ENTITY e \"expanded\">]>"
                                                         "<Test_AllTypes text=\"&e;\"/>", kBad},
                    Refusal{"'&' that starts no reference", "<Test_AllTypes text=\"a & b\"/>", kBad},
                    Refusal{"reference without ';'", "<Test_AllTypes text=\"&amp\"/>", kBad},
                    Refusal{"attribute given twice", "<Test_AllTypes big=\"1\" big=\"2\"/>", kBad},
                    Refusal{"attribute twice on an unknown element",
                            "<Test_AllTypes><unknown a=\"1\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" "
                            "i=\"\" j=\"\" k=\"\" l=\"\" m=\"\" n=\"\" o=\"\" p=\"\" q=\"\" a=\"2\"/></Test_AllTypes>", kBad},
                    Refusal{"reference to NUL", "<Test_AllTypes text=\"admin&#0;-and-more\"/>", kBad},
                    Refusal{"hexadecimal reference to NUL", "<Test_AllTypes text=\"a&#x000;\"/>", kBad},
                    Refusal{"reference to a surrogate", "<Test_AllTypes text=\"&#xD800;\"/>", kBad},
                    Refusal{"reference beyond Unicode", "<Test_AllTypes text=\"&#1114112;\"/>", kBad},
                    Refusal{"reference without digits", "<Test_AllTypes text=\"&#x;\"/>", kBad},
                    Refusal{"undeclared entity in element text", "<Test_AllTypes><unknown>&bogus;</unknown></Test_AllTypes>", kBad},
                    Refusal{"']]>' in element text", "<Test_AllTypes>]]></Test_AllTypes>", kBad},
                    Refusal{"NUL byte before trailing text", std::string("<Test_AllTypes/>\0junk", 21), kBad},
                    Refusal{"NUL byte in a value", std::string("<Test_AllTypes text=\"a\0b\"/>", 27), kBad},
                    // Faults in the parts the typed reader takes itself, and
                    // after it has taken fields.
                    Refusal{"undeclared entity in a nested message's text",
                            "<Test_AllTypes big=\"5\"><item id=\"1\">&bogus;</item></Test_AllTypes>", kBad},
                    Refusal{"'<' in an unknown attribute of a list item",
                            "<Test_AllTypes><items id=\"1\"/><items id=\"2\" other=\"a<b\"/></Test_AllTypes>", kBad},
                    Refusal{"value given twice on a number item",
                            "<Test_AllTypes><ids val=\"1\" val=\"2\"/></Test_AllTypes>", kBad},
                    Refusal{"fault below a text item", "<Test_AllTypes><names val=\"n\"><x>]]></x></names></Test_AllTypes>",
                            kBad},
                    Refusal{"declared attribute twice beyond sixteen",
                            "<Test_AllTypes text=\"x\" a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" "
                            "i=\"\" j=\"\" k=\"\" l=\"\" m=\"\" n=\"\" o=\"\" p=\"\" text=\"y\"/>", kBad},
                    Refusal{"fault in an unknown element after every field",
                            "<Test_AllTypes f1=\"1\" big=\"2\" flag=\"true\" text=\"t\"><item id=\"3\"/>"
                            "<items id=\"4\"/><ids val=\"5\"/><names val=\"6\"/><unknown a=\"&#0;\"/></Test_AllTypes>",
                            kBad}));

// A read writes into storage kept from earlier reads of the thread: nothing
// of an earlier document, read or refused, nor of a replaced message, shows
// through, and a message left empty by a move reads like any other.
TEST(XmlForm, EachReadHoldsOnlyItsOwnDocument) {
  mm::log::Capture capture;
  const VLMessageBase full = filledAllTypes("full");
  std::string fullXml;
  ASSERT_EQ(0, full.serialize(fullXml));
  VLMessageBase m = makeAllTypes();
  ASSERT_EQ(0, m.unserialize(fullXml));
  VLMessageBase other = makeAllTypes();
  // The fault stands last, after one field of nearly every kind has been read, so anything the
  // reader stored too early would show up in the comparison below.
  EXPECT_NE(0, other.unserialize("<Test_AllTypes big=\"9\" text=\"t\"><items id=\"1\"/><ids val=\"2\"/>"
                                 "<names val=\"n\"/><item id=\"3\"/><unknown>&bogus;</unknown></Test_AllTypes>"));
  EXPECT_EQ(makeAllTypes(), other);
  // Reading replaces the message instead of merging into it: m was full before, and only the flag
  // may remain.
  ASSERT_EQ(0, m.unserialize("<Test_AllTypes flag=\"true\"/>"));
  VLMessageBase onlyFlag = makeAllTypes();
  onlyFlag.setInt(3, 1);
  EXPECT_EQ(onlyFlag, m);
  EXPECT_FALSE(m.isSet(4));
  EXPECT_EQ(nullptr, m.findNumbers(7));
  VLMessageBase again = makeAllTypes();
  ASSERT_EQ(0, again.unserialize(fullXml));
  EXPECT_EQ(full, again);
  VLMessageBase taken = std::move(again);
  EXPECT_EQ(full, taken);
  ASSERT_EQ(0, again.unserialize(fullXml));  // NOLINT(bugprone-use-after-move): a moved-from message is reusable
  EXPECT_EQ(full, again);
  ASSERT_EQ(0, m.unserialize(fullXml));
  EXPECT_EQ(full, m);
  // Nested messages and list items of earlier reads are reused empty.
  const std::string filledNested =
      "<Test_AllTypes><item id=\"1\" name=\"n\"><child id=\"2\" name=\"c\"/></item>"
      "<items id=\"3\" name=\"x\"><child id=\"5\"/></items><items id=\"6\" name=\"y\"/></Test_AllTypes>";
  // The expected value is built with setters, not by reading, so storage left over from a read
  // cannot make both sides wrong in the same way.
  VLMessageBase sparse = makeAllTypes();
  sparse.object(5)->object(3);
  VLMessageBase sparseItem = makeItem();
  sparseItem.setInt(1, 4);
  sparse.list(6)->append(sparseItem);
  // Each round reads the filled document twice, so that its nested messages and list items are
  // replaced while full, and then the sparse one. A name or child left over from them would make m
  // differ from sparse.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(0, m.unserialize(filledNested));
    ASSERT_EQ(0, m.unserialize(filledNested));
    ASSERT_EQ(0, m.unserialize("<Test_AllTypes><item><child/></item><items id=\"4\"/></Test_AllTypes>"));
    EXPECT_EQ(sparse, m) << "round " << round;
  }
}

// Depth is counted below the root: "item" is level 1, so 63 more elements reach level 64, the
// deepest allowed, and 64 more reach 65. Unknown elements count as well, although their content is
// dropped.
TEST(XmlForm, NestingUpToTheLimitIsRead) {
  VLMessageBase m = makeAllTypes();
  EXPECT_EQ(0, m.unserialize(nested(63)));
  EXPECT_EQ(0, m.unserialize(nested(63, "unknown")));
  mm::log::Capture capture;
  EXPECT_NE(0, m.unserialize(nested(64, "unknown")));
}

// A class of seventy number fields: the reader tells a field given twice
// by its place among the first sixty-four and by its name beyond them.
const mm::msg::MsgClass& wideClass() {
  // A local static is built once and lasts until the program ends; messages are made from its
  // address, so it must outlive them.
  static const mm::msg::MsgClass c = [] {
    std::vector<mm::msg::MsgField> fields;
    for (int i = 0; i < 70; ++i) fields.push_back({i, i, mm::msg::FieldType::Int64, "w" + std::to_string(i), nullptr});
    return mm::msg::test::testClass(3, "Wide", std::move(fields));
  }();
  return c;
}

TEST(XmlForm, EachOfSeventyAttributesIsReadOnceAndRefusedTwice) {
  std::string all = "<Test_Wide";
  // Attributes run from w69 down to w0, against the declared order, so a reader that relied on
  // that order would fail. The factor 11 gives each field its own value, w69 being 759, which
  // exposes a value stored in the wrong field.
  for (int i = 69; i >= 0; --i) all += " w" + std::to_string(i) + "=\"" + std::to_string(i * 11) + "\"";
  VLMessageBase m = mm::msg::XmlCodec::make(&wideClass());
  // The closing "/>" is added only here, so that the loop below can append one more attribute to
  // the same text.
  ASSERT_EQ(0, m.unserialize(all + "/>"));
  for (int i = 0; i < 70; ++i) EXPECT_EQ(i * 11, m.getInt(i)) << "w" << i;
  // These are the ends of both ranges: w0 and w63 are the first and last of the first sixty-four,
  // w64 and w69 the first and last beyond them.
  for (const char* twice : {"w0", "w63", "w64", "w69"}) {
    mm::log::Capture capture;
    VLMessageBase again = mm::msg::XmlCodec::make(&wideClass());
    EXPECT_NE(0, again.unserialize(all + " " + twice + "=\"1\"/>")) << twice;
    EXPECT_TRUE(capture.contains("an attribute given twice")) << twice;
    EXPECT_FALSE(again.isSet(0)) << twice;
  }
}

// EVGui_GenericResp has the same attributes as the KVGui class, so only the root name can tell
// them apart. The last check reads the same document into its own class to show that the text
// itself was good.
TEST(XmlForm, HandWrittenDocumentOfAnotherClassIsRefused) {
  mm::log::Capture capture;
  KVGui::GenericResp resp;
  EXPECT_NE(0, resp.unserialize("<EVGui_GenericResp errorCode=\"0\" errorMessage=\"\"/>"));
  EXPECT_NE(0, resp.unserialize("<KvEntities_LibraryEntity libraryId=\"3\" libraryName=\"lib\"/>"));
  EVGui::GenericResp evgui;
  EXPECT_EQ(0, evgui.unserialize("<EVGui_GenericResp errorCode=\"0\" errorMessage=\"\"/>"));
}

// A bytes field (a chunk's key): any bytes, NUL too, written as two
// lowercase hexadecimal digits each; a value that is not such digits
// refuses the document; the text setter refuses the field.
TEST(BytesField, HexadecimalInXmlAnyBytesInMemory) {
  MediaManager::QChunkInfo chunk;
  // The length is needed because the first byte is NUL, which would otherwise end the text at
  // once. The six bytes 00 01 fe ff 20 6b, the last two being the blank and "k", give the twelve
  // digits expected below.
  const std::string key("\x00\x01\xfe\xff k", 6);
  ASSERT_EQ(chunk.setBytes(3, key), 0);
  EXPECT_EQ(chunk.setText(3, "text"), -1);
  std::string text;
  ASSERT_EQ(chunk.serialize(text), 0);
  EXPECT_NE(text.find("hwEncKey=\"0001feff206b\""), std::string::npos) << text;
  MediaManager::QChunkInfo back;
  ASSERT_EQ(back.unserialize(text), 0);
  ASSERT_NE(back.findBytes(3), nullptr);
  EXPECT_EQ(*back.findBytes(3), key);
  EXPECT_EQ(back, chunk);

  // Three ways to fail: an odd number of digits, no digit at all, and a bad second digit after a
  // good first one.
  for (const char* bad : {"abc", "zz", "0g"}) {
    MediaManager::QChunkInfo refused;
    EXPECT_NE(refused.unserialize(std::string("<MediaManager_QChunkInfo hwEncKey=\"") + bad + "\"/>"), 0) << bad;
  }
  // Capital digits are read although only lowercase ones are written; 0A is the single byte 10, a
  // line feed.
  MediaManager::QChunkInfo upper;
  ASSERT_EQ(upper.unserialize("<MediaManager_QChunkInfo hwEncKey=\"0A\"/>"), 0);
  EXPECT_EQ(*upper.findBytes(3), "\n");
}

}  // namespace
