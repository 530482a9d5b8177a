// The declared vocabulary: classes, type codes and field layout, the soundness
// of every declaration, and the process-wide start with its test hook.
#include <gtest/gtest.h>

#include "platform/log/LogSink.h"
#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::msg::FieldType;
using mm::msg::findClass;

// Each error becomes its own non-fatal failure, so one run lists every faulty declaration instead
// of stopping at the first. An empty list runs the loop zero times and passes.
TEST(DeclaredClasses, DeclarationsAreSound) {
  for (const std::string& e : mm::msg::declarationErrors()) ADD_FAILURE() << e;
  EXPECT_EQ(0, VLMessageBase::Initialize());
  EXPECT_EQ(0, VLMessageBase::Initialize()) << "may be called again";
}

// The hook arms a single failure: the call after it returns non-zero and uses it up, and the next
// returns 0. That second call also leaves the process started again for the tests that follow.
TEST(DeclaredClasses, TestHookFailsTheNextStartOnly) {
  mm::log::Capture capture;
  VLMessageBase::failNextInitializeForTest();
  EXPECT_NE(0, VLMessageBase::Initialize());
  EXPECT_EQ(0, VLMessageBase::Initialize());
}

// One row of the table below. In each row the top byte of typeCode equals ns, as 0x0d does in
// 0x0df2be27; the lower three bytes are not the class value.
struct ClassCase {
  int ns;
  int value;
  uint32_t typeCode;
  const char* name;
};

class SharedClass : public testing::TestWithParam<ClassCase> {};

// The lookup by namespace and value and the lookup by type code must give the same object, so
// pointers are compared, not contents. A message built from the pair must then report that code
// too.
TEST_P(SharedClass, IsDeclaredWithItsTypeCode) {
  const ClassCase& c = GetParam();
  const mm::msg::MsgClass* cls = findClass(c.ns, c.value);
  ASSERT_NE(nullptr, cls) << c.name;
  EXPECT_EQ(c.name, cls->qualifiedName);
  EXPECT_EQ(c.typeCode, cls->typeCode);
  EXPECT_EQ(cls, mm::msg::findClassByTypeCode(c.typeCode));
  VLMessageBase m(c.ns, c.value);
  EXPECT_EQ(c.typeCode, m.typeCode());
}

// A class value is unique only within its namespace: value 1 stands here under 0x0d, 0x0c and 0x76
// for three different classes, so lookups need both numbers.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, SharedClass,
    testing::Values(ClassCase{0x01, 0, 0x010003f0, "KVGui::GenericResp"},
                    ClassCase{0x0d, 1, 0x0df2be27, "EVGui::GenericResp"},
                    ClassCase{0x0c, 1, 0x0cf2be27, "TMMsg::GenericResp"},
                    ClassCase{0x1e, 1595, 0x1ef2be27, "App::GenericResp"},
                    ClassCase{0x76, 1, 0x76f2be27, "Api::GenericResp"},
                    ClassCase{0x0d, 171, 0x0d000002, "EVGui::ErrorInfo"},
                    ClassCase{0x0d, 187, 0x0d000003, "EVGui::IdName"},
                    ClassCase{0x12, 12, 0x120c6c5e, "KvEntities::LibraryEntity"},
                    ClassCase{0x12, 14, 0x12d560e4, "KvEntities::MediaAgentEntity"},
                    ClassCase{0x12, 46, 0x128c0c7a, "KvEntities::GenericEntity"},
                    ClassCase{0x12, 15, 0x128053ae, "KvEntities::UserEntity"},
                    ClassCase{0x12, 53, 0x121286fd, "KvEntities::LocaleEntity"},
                    ClassCase{0x12, 74, 0x12454ea9, "KvEntities::MessageHeader"},
                    ClassCase{0x12, 126, 0x12d1a3da, "KvEntities::StoragePoolEntity"},
                    ClassCase{0x12, 28, 0x12bde257, "KvEntities::ClientGroupEntity"},
                    ClassCase{0x0d, 75, 0x0dcea420, "EVGui::DDBDetails"},
                    ClassCase{0x0d, 340, 0x0d5d004f, "EVGui::DDBEngines"},
                    ClassCase{0x0a, 164, 0x0a055eac, "MediaManager::WSPlatformHwInfo"}));

TEST(DeclaredClasses, GenericResponsesCarryCodeAndText) {
  for (const char* name : {"KVGui::GenericResp", "EVGui::GenericResp", "TMMsg::GenericResp", "App::GenericResp",
                           "Api::GenericResp", "EVGui::ErrorInfo"}) {
    const mm::msg::MsgClass* cls = mm::msg::findClassByName(name);
    ASSERT_NE(nullptr, cls) << name;
    // Both fields are asserted before they are dereferenced below, so a missing one fails the test
    // instead of crashing it.
    ASSERT_NE(nullptr, cls->byNumber(1));
    ASSERT_NE(nullptr, cls->byNumber(2));
    EXPECT_EQ(FieldType::Int64, cls->byNumber(1)->type) << name;
    EXPECT_EQ(FieldType::Text, cls->byNumber(2)->type) << name;
  }
}

// The typed wrappers take no arguments, so they must supply the pair themselves: namespace 30 is
// the 0x1e of the App row above.
TEST(DeclaredClasses, ThinTypesAreTheirClasses) {
  KVGui::GenericResp kv;
  EXPECT_EQ(0x010003f0u, kv.typeCode());
  EXPECT_EQ(0x010003f0u, KVGui::GenericResp::kTypeCode);
  App::GenericResp app;
  EXPECT_EQ(30, app.namespaceId());
  EXPECT_EQ(1595, app.classValue());
  KvEntities::MediaAgentEntity ma;
  EXPECT_EQ("KvEntities::MediaAgentEntity", ma.className());
}

TEST(DeclaredClasses, RequestHeaderNestsUserAndLocale) {
  KvEntities::MessageHeader header;
  // Field number 0 is an ordinary field here, not a marker for "none". object() creates the nested
  // message on first use, so nothing has to be set beforehand.
  ASSERT_EQ(0, header.object(1)->setInt(0, 42));
  ASSERT_EQ(0, header.object(2)->setInt(0, 1033));
  std::string xml;
  ASSERT_EQ(0, header.serialize(xml));
  EXPECT_EQ("<KvEntities_MessageHeader><user userId=\"42\"/><locale localeId=\"1033\"/></KvEntities_MessageHeader>",
            xml);
}

// Building a message of an unknown class succeeds; only its use is refused. The output string
// starts with a known text to show that a failed serialize leaves it alone.
TEST(DeclaredClasses, UndeclaredClassRefusesFieldsAndXml) {
  mm::log::Capture capture;
  VLMessageBase m(0x0d, 999999);
  EXPECT_FALSE(m.declared());
  EXPECT_NE(0, m.setInt(1, 1));
  std::string xml = "unchanged";
  EXPECT_NE(0, m.serialize(xml));
  EXPECT_EQ("unchanged", xml);
  EXPECT_NE(0, m.unserialize("<EVGui_X/>"));
}

}  // namespace
