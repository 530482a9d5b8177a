// The domain migration procedures run through their bindings: the remote
// central servers of YDMRemoteCentralServer (none, names that fill their
// fields exactly, their order), and the answer to a remote question document
// (the media types it names that this server has, each once, in the order
// named; a document that does not parse, or that leans on an entity of a
// document type, refused with no row).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/YDMReadQuestionFileXML.h"
#include "Db/Proc/YDM_GRCGetRemoteCentorList.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;

class DomainMigrationBodies : public mm::test::DbTest {};

TEST_F(DomainMigrationBodies, NoRemoteServerGivesNoRow) {
  YDM_GRCGetRemoteCentorList p(nullptr);
  EXPECT_TRUE(readRows(p, [](const YDM_GRCGetRemoteCentorList_t& r) { return r.o_ChildId; }).empty());
}

TEST_F(DomainMigrationBodies, RemoteServersInChildOrderFillingTheirFields) {
  const std::string client(255, 'c');
  const std::string host(255, 'h');
  const std::string display(1020, 'd');
  db.insert("YDMRemoteCentralServer",
            {{"ClientName", "ct-b"}, {"InterfaceName", "b.example"}, {"DisplayName", "B"}, {"ChildId", 9}});
  db.insert("YDMRemoteCentralServer",
            {{"ClientName", client}, {"InterfaceName", host}, {"DisplayName", display}, {"ChildId", 3}});
  using Row = std::tuple<std::string, std::string, std::string, int>;
  for (int base : {0, 1}) {
    SCOPED_TRACE(base);
    BaseScope scope(base);
    YDM_GRCGetRemoteCentorList p(nullptr);
    const std::vector<Row> rows = readRows(p, [](const YDM_GRCGetRemoteCentorList_t& r) {
      return Row{r.o_YDClientName, r.o_InterfaceName, r.o_DisplayName, r.o_ChildId};
    });
    EXPECT_EQ(rows, (std::vector<Row>{Row{client, host, display, 3}, Row{"ct-b", "b.example", "B", 9}}));
  }
}

class QuestionBody : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("MMMediaType", {{"MediaTypeId", 4}, {"MediaTypeName", "LTO7"}});
    db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", "DLT"}});
  }

  // The answer text, or the code when the call fails.
  std::string answer(const std::string& questions, int* code = nullptr) {
    YDMReadQuestionFileXML p(nullptr);
    p.setValues("ct-guid-1", questions.c_str());
    const int rc = getOneRow(&p, false, -1, 0);
    if (code) *code = rc;
    if (rc != 0) return "";
    return p.getDataPtr()->o_mediatypesxml ? p.getDataPtr()->o_mediatypesxml : "(null)";
  }
};

TEST_F(QuestionBody, NamedMediaTypesOfThisServerOnceInTheOrderNamed) {
  struct Case {
    const char* what;
    const char* questions;
    const char* answer;
  } cases[] = {
      {"none named", "<Questions/>", "<YDMMediaTypes ctGUID=\"ct-guid-1\"/>"},
      {"nested, case-blind, repeated, unknown left out",
       "<Questions><Library><MediaType name=\"dlt\"/></Library><MediaType name=\"AIT\"/>"
       "<MediaType name=\"LTO7\"/><MediaType name=\"DLT\"/><MediaType/></Questions>",
       "<YDMMediaTypes ctGUID=\"ct-guid-1\"><MediaType id=\"2\" name=\"DLT\"/>"
       "<MediaType id=\"4\" name=\"LTO7\"/></YDMMediaTypes>"},
      {"the root itself", "<MediaType name=\"lto7\"/>",
       "<YDMMediaTypes ctGUID=\"ct-guid-1\"><MediaType id=\"4\" name=\"LTO7\"/></YDMMediaTypes>"},
      {"a name holding a quote is bound", "<Q><MediaType name=\"x' OR '1'='1\"/></Q>",
       "<YDMMediaTypes ctGUID=\"ct-guid-1\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int code = -1;
    EXPECT_EQ(answer(c.questions, &code), c.answer);
    EXPECT_EQ(code, 0);
  }
}

TEST_F(QuestionBody, DocumentsThatDoNotParseAreRefusedWithoutARow) {
  for (const char* bad : {"", "<Questions>", "not xml",
                          "<!DOCTYPE q [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><q><MediaType name=\"&e;\"/></q>"}) {
    SCOPED_TRACE(bad);
    int code = 0;
    EXPECT_EQ(answer(bad, &code), "");
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 100);
  }
}

}  // namespace
