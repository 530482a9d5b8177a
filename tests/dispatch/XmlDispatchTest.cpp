// The XML dispatcher: the whole table of request type codes, the refused
// code, unknown codes, and the calls of one registered handler per form.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"
#include "platform/log/LogSink.h"
#include "support/AreaSources.h"
#include "support/ScopedHandler.h"

namespace {

using mm::xmldispatch::Entry;
using mm::xmldispatch::entryFor;

// The arguments a handler takes, as the registered entry names them.
namespace Form {
// These strings are compared by content with the arguments text that entryFor stores in an Entry,
// so each has to match that text exactly, comma and blank included.
constexpr const char* ContextText = "context, text";
constexpr const char* TextOnly = "text";
constexpr const char* ContextTextCode = "context, text, code";
}  // namespace Form

// Whether a code's handler has landed.  A row flips to Registered when the
// area that builds its handler registers it.
enum class Row { NotYet, Registered, Refused };

// One code the dispatcher knows and what the process table should hold for it. The tests below
// walk these rows in one direction and the table's own codes in the other, so adding or removing a
// handler means changing a row here too.
struct CodeRow {
  unsigned long long code;
  // Null in the refused row, which has no handler, so tests check it before making a string of it.
  const char* handler;
  // Filled in even for the refused row, because the counting test compares it with a std::string,
  // which must not be done with a null pointer.
  const char* form;
  // Decides what is expected of the code: Registered rows must be found in the process table, and
  // the other two states must be absent from it.
  Row state;
};

// Every code the dispatcher knows: 53 handler codes and the refused one.
constexpr CodeRow kCodes[] = {
    {0x01000bc3, "EvMediaMgr::onMsgGetStdAlnDrivesForEZTapeRotate", Form::ContextText, Row::Registered},
    {0x01000bc8, "EvMediaMgr::onMsgSetCatalogProfileReq", Form::ContextText, Row::Registered},
    {0x01000bca, "EvMediaMgr::onMsgSetMediaAgentIndexCacheReq", Form::ContextText, Row::Registered},
    {0x0a000029, "EvMediaMgr::onMsgViewCatalogContents", Form::ContextText, Row::Registered},
    {0x0a00002b, "EvMediaMgr::onMsgMarkMediaToRecatalog", Form::ContextText, Row::Registered},
    {0x0a67c3a2, "EvMediaMgr::onMsgGetMMConfigsParamList", Form::TextOnly, Row::Registered},
    {0x0c7d6120, "EvMediaMgr::onMsgDedupSyncTask", Form::ContextText, Row::Registered},
    {0x0cb7fcb2, "EvMediaMgr::onMsgRunDriveOperations", Form::ContextText, Row::Registered},
    {0x0ce28de3, "EvMediaMgr::onMsgRunLibraryOperations", Form::ContextText, Row::Registered},
    {0x0d0003f5, nullptr, Form::ContextText, Row::Refused},
    {0x0d0003f7, "EvMediaMgr::onMsgGetMAListOfWinAndUnixForSIDB", Form::ContextText, Row::Registered},
    {0x0d00064f, "EvMediaMgr::onMsgGetMediaByJob", Form::ContextText, Row::Registered},
    {0x0d000672, "EvMediaMgr::onMsgGetArchPipeLineListForClient", Form::ContextText, Row::Registered},
    {0x0d000899, "EvMediaMgr::onMsgGetMMConfigSubSystemList", Form::ContextText, Row::Registered},
    {0x0d00089b, "EvMediaMgr::onMsgMMGetCompatibleLibrariesForMediaList", Form::ContextText, Row::Registered},
    {0x0d00089e, "EvMediaMgr::onMsgMMChangeLibraryForMedia", Form::ContextText, Row::Registered},
    {0x0d1bdd3f, "EvMediaMgr::onMsgDedupReportReq", Form::ContextTextCode, Row::Registered},
    {0x0d1d6114, "EvMediaMgr::onMsgGetGSPStoragePools", Form::ContextText, Row::Registered},
    {0x0d1dd520, "EvMediaMgr::onMsgGetDeviceInfoForMPXML", Form::ContextText, Row::Registered},
    {0x0d27012f, "EvMediaMgr::onMsgGetLibraryListXML", Form::ContextText, Row::Registered},
    {0x0d3d96a1, "EvMediaMgr::onMsgDedupReportReq", Form::ContextTextCode, Row::Registered},
    {0x0d4a5886, "EvMediaMgr::onMsgSidbSubStoreMoveStatus", Form::ContextText, Row::Registered},
    {0x0d4c6c54, "EvMediaMgr::onMsgEditDriveProperties", Form::ContextText, Row::Registered},
    {0x0d51930b, "EvMediaMgr::onMsgDedupOperationReq", Form::ContextText, Row::Registered},
    {0x0d5d004f, "EvMediaMgr::onMsgDedupReportReq", Form::ContextTextCode, Row::Registered},
    {0x0d834cbd, "EvMediaMgr::onMsgGetMediaAgentListXML", Form::ContextText, Row::Registered},
    {0x0d86571f, "EvMediaMgr::onMsgGetLibraryInfoXML", Form::ContextText, Row::Registered},
    {0x0d87f245, "EvMediaMgr::onMsgGetGSPStoragePoolDetails", Form::ContextText, Row::Registered},
    {0x0d8fb804, "EvMediaMgr::onMsgDedupReportReq", Form::ContextTextCode, Row::Registered},
    {0x0d9c6d79, "EvMediaMgr::onMsgResyncActiveDedupeEngines", Form::ContextText, Row::Registered},
    {0x0da55482, "EvMediaMgr::onMsgSetArchPipeLineListForClients", Form::ContextText, Row::Registered},
    {0x0da829cf, "EvMediaMgr::onMsgDedupReportReq", Form::ContextTextCode, Row::Registered},
    {0x0db6a1fd, "EvMediaMgr::onMsgGetStoragePoolDetails", Form::ContextText, Row::Registered},
    {0x0dba1686, "EvMediaMgr::onXMLMsgGetHostInterfaces", Form::TextOnly, Row::Registered},
    {0x0dcea420, "EvMediaMgr::onMsgDedupReportReq", Form::ContextTextCode, Row::Registered},
    {0x0dcf4495, "EvMediaMgr::onMsgGetDDBInformation", Form::ContextText, Row::Registered},
    {0x0dd76ef7, "EvMediaMgr::onMsgGetMediaAgentListForLibraryXML", Form::ContextText, Row::Registered},
    {0x0dd827c5, "EvMediaMgr::onMsgParallelDedupControl", Form::ContextText, Row::Registered},
    {0x0de2a2ad, "EvMediaMgr::onMsgGetMediaAgentInfoXML", Form::ContextText, Row::Registered},
    {0x0decb8b0, "EvMediaMgr::onMsgGetDriveInfoXML", Form::ContextText, Row::Registered},
    {0x0df0eb05, "EvMediaMgr::onMsgEditTapeLibraryProperties", Form::ContextText, Row::Registered},
    {0x0df27945, "EvMediaMgr::onMsgGetDatapathMediaAgents", Form::ContextText, Row::Registered},
    {0x0dfec43c, "EvMediaMgr::onMsgGetArchPipeLineListForPair", Form::ContextText, Row::Registered},
    {0x1e01fa09, "EvMediaMgr::onMsgGetStoragePolicyInfoAssociatedToMA", Form::ContextText, Row::Registered},
    {0x1e2fe3c8, "EvMediaMgr::onMsgSetMediaAgentInfoXML", Form::ContextText, Row::Registered},
    {0x1e38c282, "EvMediaMgr::onMsgSetNFSCacheInfo", Form::ContextText, Row::Registered},
    {0x1e5e4d0f, "EvMediaMgr::onMsgGetNFSCacheInfo", Form::ContextText, Row::Registered},
    {0x1e9a84f3, "EvMediaMgr::onMsgGetMediaAgentsXML", Form::TextOnly, Row::Registered},
    {0x760beafb, "EvMediaMgr::onMsgDeleteHMPolicy", Form::ContextText, Row::Registered},
    {0x76198eb6, "EvMediaMgr::onMsgGetLocations", Form::ContextText, Row::Registered},
    {0x76246670, "EvMediaMgr::getHMPolicyDetailsXML", Form::ContextText, Row::Registered},
    {0x763bf69d, "EvMediaMgr::onMsgUpdateHMPolicyXML", Form::ContextText, Row::Registered},
    {0x766bbc4a, "EvMediaMgr::onMsgHMPolicyControl", Form::ContextText, Row::Registered},
    {0x769697bf, "EvMediaMgr::onMsgGetStoragePoolList", Form::ContextText, Row::Registered},
};

// Linear search by the full code value. Null means that the code has no row, which the
// registration test uses to spot a handler under a code nobody listed.
const CodeRow* rowOf(unsigned long long code) {
  for (const auto& row : kCodes)
    if (row.code == code) return &row;
  return nullptr;
}

// Compared with the logged line as a whole, so the wording in the dispatcher and here must change
// together.
constexpr const char* kRefusedLine = "Unsupported XML request [SIDBStoreControlReq], please use ParallelDedupConfigReq";

// The counts hang together: 54 rows less the refused one leave 53 handler codes, and six of those
// share onMsgDedupReportReq, so the distinct handler names are 53 - 5 = 48. The set sizes also
// catch a code pasted twice, since a repeated code would leave fewer than 54 entries.
TEST(XmlDispatchTable, HoldsFiftyFourDistinctCodes) {
  std::set<unsigned long long> codes;
  std::set<std::string> handlers;
  int dedupReportRows = 0;
  for (const auto& row : kCodes) {
    codes.insert(row.code);
    if (row.handler) handlers.insert(row.handler);
    // The std::string makes this a comparison of characters. Two const char pointers would compare
    // addresses, which need not be equal for equal text.
    if (row.form == std::string(Form::ContextTextCode)) ++dedupReportRows;
  }
  EXPECT_EQ(codes.size(), 54u);
  EXPECT_EQ(handlers.size(), 48u);
  EXPECT_EQ(dedupReportRows, 6);
}

// Each code is registered to its handler and form exactly when its row says
// so, and nothing outside the table is registered.
TEST(XmlDispatchTable, RegistrationsMatchTheTable) {
  // This is the table shared by the whole process, filled by the registrations of the area files,
  // and not a table built for the test.
  auto& table = mm::xmldispatch::processTable();
  for (const auto& row : kCodes) {
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << row.code);
    Entry entry;
    const bool found = table.find(row.code, &entry);
    // Checked both ways: a Registered row without a handler fails, and so does a handler
    // registered under a row of another state. The refused code must therefore stay out of the
    // table.
    EXPECT_EQ(found, row.state == Row::Registered);
    if (found && row.handler) {
      EXPECT_STREQ(entry.handler, row.handler);
      EXPECT_STREQ(entry.arguments, row.form);
    }
  }
  // The opposite direction: a registered code without a row fails here. A test that left a
  // temporary handler behind under an unlisted code would also be caught, so such handlers have to
  // be scoped.
  for (unsigned long long code : table.codes())
    EXPECT_NE(rowOf(code), nullptr) << std::hex << "registered code 0x" << code << " is not dispatched";
}

// Gives the table tests a valid, non-null call to register. Its body does not matter because those
// tests never dispatch to it.
void ignoreText(EvMediaMgr&, std::string&) {}

// Every registration line of every area file reaches the process table,
// with the code, handler and access the line names.
TEST(XmlDispatchTable, EveryRegistrationOfTheAreaFilesIsInTheProcessTable) {
  // Each registration found in the sources supplies the code as text, the bare method name and the
  // access word. Comparing them with the live table shows that the line took effect in this
  // process, which reading the sources alone could not show.
  for (const auto& r : mm::test::registrationsIn("MM_XML_HANDLER")) {
    // Asserted, not expected, because both arguments are indexed below.
    ASSERT_EQ(r.arguments.size(), 2u) << r.file;
    Entry entry;
    // Base 0 lets the prefix choose the number base, so a code written as 0x0d27012f is read as
    // hexadecimal.
    ASSERT_TRUE(mm::xmldispatch::processTable().find(std::stoull(r.arguments[0], nullptr, 0), &entry))
        << r.arguments[0] << " of " << r.file;
    // The source line names only the method, while the entry holds the qualified name, so the
    // class prefix is added before comparing.
    EXPECT_EQ(std::string(entry.handler), "EvMediaMgr::" + r.arguments[1]) << r.file;
    // The comparison below takes every word other than Reads as Writes, so a misspelt access word
    // has to be stopped here or it would pass for a writing handler.
    ASSERT_TRUE(r.access == "Reads" || r.access == "Writes") << r.arguments[1] << " of " << r.file;
    EXPECT_EQ(entry.access, r.access == "Reads" ? mm::db::RequestAccess::Reads : mm::db::RequestAccess::Writes)
        << r.arguments[1] << " of " << r.file;
  }
}

// Uses a table of its own, so the process table keeps its registrations. Of the five calls to add
// only the second succeeds, and each of the four refusals logs one error line, which the count at
// the end checks.
TEST(XmlDispatchTable, RefusesTheRefusedCodeDuplicatesAndNullHandlers) {
  mm::xmldispatch::Table table;
  mm::log::Capture capture;
  EXPECT_FALSE(table.add(mm::xmldispatch::kRefusedCode, entryFor<&ignoreText>("h")));
  EXPECT_TRUE(table.add(0x7f000001, entryFor<&ignoreText>("h")));
  // The first registration wins: the handler found afterwards is still "h", not "other".
  EXPECT_FALSE(table.add(0x7f000001, entryFor<&ignoreText>("other")));
  EXPECT_FALSE(table.add(0x7f000002, Entry{"null", "text", nullptr}));
  // This code needs 33 bits. The dispatcher looks only at the low 32, so such a key could never be
  // reached. Its low half, 0x7f000003, is unused in this table, so the refusal cannot be mistaken
  // for a duplicate.
  EXPECT_FALSE(table.add(0x17f000003, entryFor<&ignoreText>("wide")));
  EXPECT_EQ(table.codes(), std::vector<unsigned long long>{0x7f000001});
  Entry kept;
  ASSERT_TRUE(table.find(0x7f000001, &kept));
  EXPECT_STREQ(kept.handler, "h");
  EXPECT_EQ(capture.count(mm::log::Level::Error, "not registered"), 4);
}

// What the dispatcher does with a code that reaches no handler: the text
// stays, and only the refused code logs.
struct UnhandledCase {
  const char* name;
  unsigned long long code;
  std::string text;
  // Depends only on the text left behind: 0 when there is some, -1 when it is empty, even though
  // no handler ran.
  long result;
  // Whether exactly one error line, kRefusedLine, is expected. Otherwise the log must stay empty.
  bool refusedLine;
};

// Makes googletest print the case's name in a failure message instead of the raw bytes of the
// struct.
void PrintTo(const UnhandledCase& c, std::ostream* os) { *os << c.name; }

class DispatchUnhandled : public testing::TestWithParam<UnhandledCase> {};

TEST_P(DispatchUnhandled, LeavesTheTextAndLogsOnlyTheRefusedCode) {
  const auto& c = GetParam();
  EvMediaMgr mgr;
  MessageInfo context;
  context.header.sequenceNumber = 0x0409000000000007LL;
  std::string text = c.text;
  mm::log::Capture capture;
  EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(&context, 1, 2, 3, c.code, text), c.result);
  EXPECT_EQ(text, c.text);
  if (c.refusedLine) {
    // Asserted so that the accesses to the first line below cannot run on an empty list.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, mm::log::Level::Error);
    EXPECT_EQ(capture.lines()[0].tag, "EvMediaMgr::HandleMediaMgrXmlMsg");
    EXPECT_EQ(capture.lines()[0].text, kRefusedLine);
  } else {
    EXPECT_TRUE(capture.lines().empty());
  }
}

// Only the low 32 bits select the code: 0x100d0003f5 keeps 0x0d0003f5 and is refused, while
// 0x100d0003f6 keeps 0x0d0003f6 and is unknown. The top byte of those 32 bits does count, so
// 0x0e0003f5 is not the refused code. The names become test name suffixes and must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, DispatchUnhandled,
    testing::Values(
        UnhandledCase{"Refused", 0x0d0003f5, "<EVGui_SIDBStoreControlReq/>", 0, true},
        UnhandledCase{"RefusedEmpty", 0x0d0003f5, "", -1, true},
        UnhandledCase{"Unknown", 0x0d0003f6, "<x/>", 0, false},
        UnhandledCase{"UnknownEmpty", 0x0d0003f6, "", -1, false},
        UnhandledCase{"RefusedWithHighBits", 0x100d0003f5ULL, "<x/>", 0, true},
        UnhandledCase{"RefusedWithAllHighBits", 0xffffffff0d0003f5ULL, "<x/>", 0, true},
        UnhandledCase{"UnknownWithHighBits", 0x100d0003f6ULL, "<x/>", 0, false},
        UnhandledCase{"OtherNamespace", 0x0e0003f5, "<x/>", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every code whose handler has not landed behaves like an unknown code.
TEST(DispatchNotYetRegistered, EveryCodeLeavesTheText) {
  EvMediaMgr mgr;
  MessageInfo context;
  for (const auto& row : kCodes) {
    if (row.state != Row::NotYet) continue;
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << row.code);
    std::string text = "<request/>";
    mm::log::Capture capture;
    EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(&context, 0, 0, 0, row.code, text), 0);
    EXPECT_EQ(text, "<request/>");
    EXPECT_TRUE(capture.lines().empty());
  }
}

// Handlers registered by the test, one per form, recording their calls.
struct Call {
  // Expected to be 1 after a dispatch, so both a missed handler and a doubled call show.
  int count = 0;
  EvMediaMgr* mgr = nullptr;
  MessageInfo* context = nullptr;
  std::string text;
  // Empty when the handler's form has no code parameter, which a plain number could not tell apart
  // from a code of 0.
  std::optional<unsigned long long> code;
};
// Handlers are given to entryFor as template arguments and cannot carry state of their own, so
// they record here. The tests assign a fresh Call before a dispatch, or the counts would run on
// from the one before.
Call g_call;
std::string g_reply;  // what the handler leaves in the text

// The incoming text is saved before the reply replaces it, because request and response share one
// string.
void recordContextText(EvMediaMgr& mgr, MessageInfo* ctx, std::string& text) {
  ++g_call.count;
  g_call.mgr = &mgr;
  g_call.context = ctx;
  g_call.text = text;
  text = g_reply;
}
// Leaves the context null, which is what the test expects for a form that does not receive it.
void recordTextOnly(EvMediaMgr& mgr, std::string& text) {
  ++g_call.count;
  g_call.mgr = &mgr;
  g_call.text = text;
  text = g_reply;
}
// Records everything the two-argument form does and then adds the code, so the code is set only by
// this form.
void recordContextTextCode(EvMediaMgr& mgr, MessageInfo* ctx, std::string& text, unsigned long long code) {
  recordContextText(mgr, ctx, text);
  g_call.code = code;
}

// A handler form, the code it is dispatched under and which of the optional arguments must arrive.
struct FormCase {
  const char* name;
  unsigned long long code;
  Entry entry;
  bool passesContext;
  bool passesCode;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class DispatchToHandler : public testing::TestWithParam<FormCase> {};

TEST_P(DispatchToHandler, CallsOnceWithItsArgumentsAndReportsAnEmptiedText) {
  const auto& c = GetParam();
  // The codes of the cases all have a Registered row in kCodes, so the recording handler stands in
  // for the real one while this object lives. If it were not added, the real handler would meet a
  // made-up request, hence the assertion below.
  mm::test::ScopedXmlHandler scoped(c.code, c.entry);
  ASSERT_TRUE(scoped.added());
  EvMediaMgr mgr;
  MessageInfo context;
  // The same dispatch with a handler that answers and with one that empties the text: the first
  // must give 0 and the second -1.
  for (const char* reply : {"<response/>", ""}) {
    SCOPED_TRACE(reply);
    g_call = Call{};
    g_reply = reply;
    std::string text = "<request a=\"1\"/>";
    mm::log::Capture capture;
    const long result = mgr.HandleMediaMgrXmlMsg(&context, 0, 0, 0, c.code, text);
    EXPECT_EQ(g_call.count, 1);
    EXPECT_EQ(g_call.mgr, &mgr);
    EXPECT_EQ(g_call.text, "<request a=\"1\"/>");
    // For the text-only form the pointer keeps its initial null, which shows that no context was
    // recorded.
    EXPECT_EQ(g_call.context, c.passesContext ? &context : nullptr);
    if (c.passesCode) {
      ASSERT_TRUE(g_call.code.has_value());
      EXPECT_EQ(*g_call.code, c.code);
    } else {
      EXPECT_FALSE(g_call.code.has_value());
    }
    EXPECT_EQ(text, reply);
    // The first character of an empty reply is the terminating zero, so this reads as 0 for a
    // filled text and -1 for an emptied one.
    EXPECT_EQ(result, *reply ? 0 : -1);
    EXPECT_TRUE(capture.lines().empty());
  }
  // The same code with another namespace byte reaches nothing.
  g_call = Call{};
  std::string text = "<request/>";
  // Flips the lowest bit of the top byte, for example 0x0d27012f to 0x0c27012f. None of the
  // resulting codes has a row in kCodes, so the text must come back untouched.
  EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(&context, 0, 0, 0, c.code ^ 0x01000000ULL, text), 0);
  EXPECT_EQ(g_call.count, 0);
  EXPECT_EQ(text, "<request/>");
  // Bits above the 32 of the code are not part of it: the handler is
  // reached and given the code itself.
  g_reply = "<response/>";
  // Sets bits 33 and 36, for example 0x0d27012f to 0x120d27012f. The call count is still 0 from
  // the reset above, so 1 afterwards belongs to this dispatch alone.
  EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(&context, 0, 0, 0, c.code | 0x1200000000ULL, text), 0);
  EXPECT_EQ(g_call.count, 1);
  if (c.passesCode) {
    // With value_or a missing code shows as a mismatch against 0 instead of reading an empty
    // optional.
    EXPECT_EQ(g_call.code.value_or(0), c.code);
  }
  EXPECT_EQ(text, "<response/>");
}

// Two codes use the same three-argument handler, so a dispatcher passing on a fixed code would
// fail at least one of them.
INSTANTIATE_TEST_SUITE_P(
    Forms, DispatchToHandler,
    testing::Values(
        FormCase{"ContextText", 0x0d27012f, entryFor<&recordContextText>("test::contextText"), true, false},
        FormCase{"TextOnly", 0x0a67c3a2, entryFor<&recordTextOnly>("test::textOnly"), false, false},
        FormCase{"DedupReportCode", 0x0d8fb804, entryFor<&recordContextTextCode>("test::contextTextCode"), true,
                 true},
        FormCase{"OtherDedupReportCode", 0x0d3d96a1, entryFor<&recordContextTextCode>("test::contextTextCode"),
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The form of a registered handler follows its parameters, whatever it
// returns.
long ctxTextLong(EvMediaMgr&, MessageInfo*, std::string& t) { return t.empty() ? 1 : 0; }
// This handler and its neighbours return long, int, bool and nothing, so that a form depending on
// the return type would show up in the test below.
int textInt(EvMediaMgr&, std::string& t) { return static_cast<int>(t.size()); }
bool ctxTextCodeBool(EvMediaMgr&, MessageInfo*, std::string&, unsigned long long c) { return c != 0; }
// Changes the text so that the test can see that the entry's call really reached it.
void ctxTextVoid(EvMediaMgr&, MessageInfo*, std::string& t) { t = "done"; }

TEST(XmlDispatchEntry, DeducesTheFormFromTheParameters) {
  EXPECT_STREQ(entryFor<&ctxTextLong>("a").arguments, Form::ContextText);
  EXPECT_STREQ(entryFor<&textInt>("b").arguments, Form::TextOnly);
  EXPECT_STREQ(entryFor<&ctxTextCodeBool>("c").arguments, Form::ContextTextCode);
  Entry e = entryFor<&ctxTextVoid>("EvMediaMgr::x");
  EXPECT_STREQ(e.handler, "EvMediaMgr::x");
  EvMediaMgr mgr;
  std::string text;
  // Every entry is called with the same four arguments, whatever the handler's form, and the ones
  // the handler lacks are dropped. A null context is fine here because ctxTextVoid does not use
  // it.
  e.call(mgr, nullptr, text, 0);
  EXPECT_EQ(text, "done");
}

}  // namespace
