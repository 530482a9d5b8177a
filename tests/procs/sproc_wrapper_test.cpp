// The XML procedure wrapper: reading a procedure's one-text result from a
// native or SQL body, the declaration in front of it, the empty text, and
// what a failed run, read or close leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "Db/SprocWrapper.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "procs/TestFamilies.h"
#include "support/TestDb.h"

namespace {

using mm::db::NativeCall;
using mm::test::DbTest;

// Global because xmlBody is registered as a plain function pointer and has no other way to reach a
// test's text. SetUp puts the summary back before each test.
std::string g_xml;  // what the native XML body answers

// Answers one row with one column, the shape the wrapper reads. An empty g_xml still gives a row,
// so that case is a result without text, not a result without rows.
int xmlBody(NativeCall& call) {
  call.rows.push_back({mm::db::SqlValue(g_xml)});
  return mm::db::kOk;
}

// A procedure binding whose run, read and close can be made to fail, and
// which counts its closes.
struct Scripted_t {};
class Scripted : public DBtable {
 public:
  explicit Scripted(DBtran* tran) : DBtable("TestXmlOnly", 0, tran) { m_objectKind = 2; }
  Scripted_t* getDataPtr() { return &m_row; }
  // A scripted code returns before the base class is asked, so the body does not run at all; with
  // 0 the real cursor opens. getXMLResult below is scripted the same way.
  int openCursor() override { return s_openCode ? s_openCode : DBtable::openCursor(); }
  int getXMLResult(std::string& xml) override { return s_readCode ? s_readCode : DBtable::getXMLResult(xml); }
  int closeCursor() override {
    // The base class still closes, so a scripted failure changes the answer and not the closing
    // itself. The base's own code is dropped; the caller sees s_closeCode.
    ++s_closes;
    DBtable::closeCursor();
    return s_closeCode;
  }

  // Static, so that a test can set them before the wrapper makes its cursor and read the close
  // count after both are gone.
  static int s_openCode, s_readCode, s_closeCode, s_closes;

 private:
  Scripted_t m_row;
};
int Scripted::s_openCode = 0;
int Scripted::s_readCode = 0;
int Scripted::s_closeCode = 0;
int Scripted::s_closes = 0;

// Reaches the open mark, which nothing in the wrapper sets.
class OpenedWrapper : public SprocWrapper<Scripted, Scripted_t> {
 public:
  OpenedWrapper() : SprocWrapper("Test::opened", nullptr) { m_open = true; }
};

class SprocWrapperTest : public DbTest {
 protected:
  void SetUp() override {
    mm::db::registerNativeBody("TestXmlOnly", &xmlBody);
    g_xml = "<summary count=\"2\"/>";
    // Being static, the scripted codes outlive a test; one left over from a failure case would
    // make the next test fail.
    Scripted::s_openCode = Scripted::s_readCode = Scripted::s_closeCode = Scripted::s_closes = 0;
  }
};

struct HeaderCase {
  bool xml11;
  bool addHeader;
  const char* expected;
};

TEST_F(SprocWrapperTest, ReadsTheWholeTextBehindTheDeclarationAsked) {
  const HeaderCase cases[] = {
      {false, true, "<?xml version='1.0' encoding='utf-8' ?><summary count=\"2\"/>"},
      {true, true, "<?xml version='1.1' encoding='utf-8' ?><summary count=\"2\"/>"},
      {false, false, "<summary count=\"2\"/>"},
      {true, false, "<summary count=\"2\"/>"},
  };
  for (const HeaderCase& c : cases) {
    SprocWrapper<TestXmlOnly, TestXmlOnly_t> sp("Test::read", nullptr);
    sp.getCursor()->setValues(5, 0);
    // The result must replace this text, not follow it.
    std::string xml = "earlier";
    EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, c.xml11, c.addHeader), 0);
    EXPECT_EQ(xml, c.expected);
    EXPECT_EQ(sp.getErrorString(), "");
  }
}

TEST_F(SprocWrapperTest, ReadsTheOneTextColumnOfASqlBody) {
  mm::db::registerSqlBody("TestXmlColumn", "SELECT '<lib id=\"' || ?1 || '\"/>' AS o_xml;");
  SprocWrapper<TestXmlColumn, TestXmlColumn_t> sp("Test::column", nullptr);
  sp.getCursor()->setValues(17);
  std::string xml;
  ASSERT_EQ(sp.getXMLFromCursor(xml, nullptr, false, true), 0) << sp.getErrorString();
  EXPECT_EQ(xml, "<?xml version='1.0' encoding='utf-8' ?><lib id=\"17\"/>");
  // The wrapper hands out the cursor's own row, so both pointers must be the same address.
  EXPECT_EQ(sp.getDataPtr(), sp.getCursor()->getDataPtr());
}

TEST_F(SprocWrapperTest, AnEmptyTextLeavesTheCallersTextAsItWas) {
  g_xml = "";
  SprocWrapper<TestXmlOnly, TestXmlOnly_t> sp("Test::empty", nullptr);
  sp.getCursor()->setValues(5, 0);
  std::string xml = "kept";
  // An empty text counts as success, and although a declaration is asked for, none is written on
  // its own.
  EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, false, true), 0);
  EXPECT_EQ(xml, "kept");
}

struct FailureCase {
  const char* what;
  int openCode, readCode, closeCode;
  int closes;  // close calls made by getXMLFromCursor
};

TEST_F(SprocWrapperTest, AFailureLeavesTheTextAndKeepsTheDatabasesErrorText) {
  const FailureCase cases[] = {
      {"run fails", mm::db::kErrBusy, 0, 0, 1},
      {"read fails", 0, mm::db::kErrStatement, 0, 1},
      {"close fails after a good read", 0, 0, mm::db::kErrBusy, 1},
      {"run fails, close fails too", mm::db::kErrStatement, 0, mm::db::kErrBusy, 1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scripted::s_openCode = c.openCode;
    Scripted::s_readCode = c.readCode;
    Scripted::s_closeCode = c.closeCode;
    Scripted::s_closes = 0;
    mm::log::Capture log;
    std::string expected;
    {
      SprocWrapper<Scripted, Scripted_t> sp("Test::fail", nullptr);
      std::string xml = "untouched";
      std::string err = "none";
      EXPECT_EQ(sp.getXMLFromCursor(xml, &err, false, true), -1);
      EXPECT_EQ(xml, "untouched");
      // The first failure in the order run, read, close gives the text. In the last case the run
      // fails with kErrStatement and the close with kErrBusy, so the text for kErrStatement is
      // expected.
      const int code = c.openCode ? c.openCode : c.readCode ? c.readCode : c.closeCode;
      expected = sp.getCursor()->getErrorStr(code);
      EXPECT_EQ(sp.getErrorString(), expected);
      EXPECT_EQ(err, expected);
      EXPECT_EQ(Scripted::s_closes, c.closes);
    }
    EXPECT_EQ(Scripted::s_closes, c.closes);  // the destructor closes nothing more
    // A close that fails inside getXMLFromCursor is reported through the error text, not through
    // the log line that closeCursor writes.
    EXPECT_EQ(log.count(mm::log::Level::Debug, "Close Cursor"), 0);
  }
}

TEST_F(SprocWrapperTest, AFailedRunFromTheDatabaseKeepsItsTextWithoutACopy) {
  mm::db::registerSqlBody("TestXmlColumn", "SELECT '<lib/>' AS o_xml;");
  SprocWrapper<TestXmlColumn, TestXmlColumn_t> sp("Test::fault", nullptr);
  sp.getCursor()->setValues(1);
  // Armed after the body is registered and the value set, so that the first statement counted is
  // the procedure's run.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  std::string xml = "untouched";
  EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, false, true), -1);
  mm::db::fault::clearFaults();
  EXPECT_EQ(xml, "untouched");
  EXPECT_EQ(sp.getErrorString(), sp.getCursor()->getErrorStr(mm::db::kErrInjected));
  EXPECT_FALSE(sp.getErrorString().empty());
}

TEST_F(SprocWrapperTest, CloseCursorActsOnlyOnAnOpenResultAndLogsAFailedClose) {
  {
    SprocWrapper<Scripted, Scripted_t> closed("Test::closed", nullptr);
    EXPECT_EQ(closed.closeCursor(nullptr), 0);
    EXPECT_EQ(Scripted::s_closes, 0);
  }
  Scripted::s_closeCode = mm::db::kErrBusy;
  mm::log::Capture log;
  {
    OpenedWrapper opened;
    std::string err;
    // closeCursor hands back the database's own code, where getXMLFromCursor turns a failure into
    // -1.
    EXPECT_EQ(opened.closeCursor(&err), mm::db::kErrBusy);
    EXPECT_EQ(err, opened.getErrorString());
    EXPECT_EQ(Scripted::s_closes, 1);
    // The mark goes even when the close fails, so neither this call nor the destructor closes a
    // second time.
    EXPECT_EQ(opened.closeCursor(nullptr), 0);  // the mark was cleared
  }
  EXPECT_EQ(Scripted::s_closes, 1);
  // The line stops before the error text, so the count does not depend on its wording.
  const std::string line = "Close Cursor on [TestXmlOnly] SProcedure failed. Error [";
  EXPECT_EQ(log.count(mm::log::Level::Debug, line), 1);
  EXPECT_TRUE(log.contains("Test::opened"));
  {
    // s_closeCode is still kErrBusy, so the destructor's close fails too and adds a second log
    // line.
    OpenedWrapper dropped;  // the destructor closes a result still marked open
  }
  EXPECT_EQ(Scripted::s_closes, 2);
  EXPECT_EQ(log.count(mm::log::Level::Debug, line), 2);
}

}  // namespace
