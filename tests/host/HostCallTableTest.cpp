// The registry of handlers that the host calls by name: the form read from
// each handler's parameters, the arguments each form receives, and what the
// table refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/AreaSources.h"

namespace {

using mm::hostcalls::CallArgs;
using mm::hostcalls::CallFn;
using mm::hostcalls::CallKind;
using mm::hostcalls::Entry;
using mm::hostcalls::entryFor;

// Checks how entryFor turns a handler's signature into an Entry, and how a Table stores and finds
// entries by name and kind. Small sample handlers stand in for real ones: each returns or writes a
// value that shows which arguments reached it. A call goes from the Entry through CallArgs, which
// carries the request, text and job context, to the handler, and its result comes back as a
// number. Later tests cover the registration macros, the scan of their source lines, and the
// process-wide table that the area files fill.
bool binary(EvMediaMgr&, MessageInfo* info) { return info->userId == 4; }
int constBinary(EvMediaMgr&, const MessageInfo* info) { return info->userId + 1; }
// Doubles the job context, so the table's 21 must come back as 42; a result of 0 would mean the
// argument was not passed on.
long withJob(EvMediaMgr&, MessageInfo*, long long job) { return static_cast<long>(job * 2); }
// Returns nothing, and the entry then reports 0. The appended user id shows that the request
// context came along with the text.
void xmlWithContext(EvMediaMgr&, MessageInfo* info, std::string& text) { text += std::to_string(info->userId); }
int xmlAlone(EvMediaMgr&, std::string& text) {
  text += "!";
  return 7;
}
// In an XML handler the trailing number is the sequence number from the message header, not the
// job context. The test sets these to 99 and 21, so mixing them up would show in the text.
void xmlWithSequence(EvMediaMgr&, std::string& text, long long sequence) { text = std::to_string(sequence); }
int xmlWithUnsignedSequence(EvMediaMgr&, std::string& text, unsigned long sequence) {
  text = std::to_string(sequence);
  return 3;
}

TEST(HostCallTable, EachFormGetsItsArguments) {
  EvMediaMgr mgr;
  auto info = std::make_unique<MessageInfo>();
  info->userId = 4;
  info->header.sequenceNumber = 99;
  std::string text = "t";
  CallArgs args;
  args.info = info.get();
  args.text = &text;
  args.jobContext = 21;

  // Each row gives the expected kind, job flag, result and text for one signature. A bool result
  // of true is reported as 1, and binary handlers must leave the text at "t".
  struct Case {
    Entry entry;
    CallKind kind;
    bool job;
    long long result;
    std::string text;  // the text after the call
  } cases[] = {
      {entryFor<&binary>("binary"), CallKind::Binary, false, 1, "t"},
      {entryFor<&constBinary>("constBinary"), CallKind::Binary, false, 5, "t"},
      {entryFor<&withJob>("withJob"), CallKind::Binary, true, 42, "t"},
      {entryFor<&xmlWithContext>("xmlWithContext"), CallKind::Xml, false, 0, "t4"},
      {entryFor<&xmlAlone>("xmlAlone"), CallKind::Xml, false, 7, "t!"},
      {entryFor<&xmlWithSequence>("xmlWithSequence"), CallKind::Xml, false, 0, "99"},
      {entryFor<&xmlWithUnsignedSequence>("xmlWithUnsignedSequence"), CallKind::Xml, false, 3, "99"},
  };
  for (Case& c : cases) {
    // All rows share the one string that args.text points to, so it is reset before each call;
    // otherwise "t4" from one row would run into the next.
    text = "t";
    EXPECT_EQ(c.entry.kind, c.kind) << c.entry.name;
    EXPECT_EQ(c.entry.takesJobContext, c.job) << c.entry.name;
    EXPECT_EQ(c.entry.call(mgr, args), c.result) << c.entry.name;
    EXPECT_EQ(text, c.text) << c.entry.name;
  }
}

// The parsed forms: the handler gets the request read as its class; a text
// that does not read never reaches it.
int g_parsedCalls = 0;
// Combines both sources: "ct2" is read from the parsed request, while the 4 after the colon is the
// user id from the context. The returned 4 comes from exportMsgType.
long parsedWithContext(EvMediaMgr&, MessageInfo* info, EVGui::GetYDMExportInfo& request, std::string& text) {
  ++g_parsedCalls;
  text = request.getText(3) + ":" + std::to_string(info->userId);
  return static_cast<long>(request.getInt(1));
}
// Takes the request, the incoming text and the answer as separate parameters. Quoting the text in
// the answer proves that the handler saw the original request, and the 9 is the domainId of the
// nested domain element.
int parsedByValue(EvMediaMgr&, EVGui::GetYDMExportInfo request, std::string text, std::string& answer) {
  ++g_parsedCalls;
  answer = "[" + text + "] " + std::to_string(request.findObject(5)->getInt(0));
  return 5;
}

TEST(HostCallTable, ParsedFormsReadTheRequestOrRefuseIt) {
  const std::string request =
      "<EVGui_GetYDMExportInfo exportMsgType=\"4\" remoteCTName=\"ct2\"><domain domainId=\"9\"/>"
      "</EVGui_GetYDMExportInfo>";
  struct Case {
    const char* what;
    Entry entry;
    std::string text;
    long long result;
    std::string answer;  // empty: the failure response
    // Expected number of handler calls, 1 or 0. It also tells the loop whether the row is accepted
    // or refused.
    int calls;
  } cases[] = {
      {"context parsed", entryFor<&parsedWithContext>("a"), request, 4, "ct2:4", 1},
      {"by value parsed", entryFor<&parsedByValue>("b"), request, 5, "[" + request + "] 9", 1},
      {"context refused", entryFor<&parsedWithContext>("a"), "<EVGui_GetYDMExportInfo", -1, "", 0},
      {"by value refused", entryFor<&parsedByValue>("b"), "<EVGui_IdName id=\"1\"/>", -1, "", 0},
  };
  EvMediaMgr mgr;
  auto info = std::make_unique<MessageInfo>();
  info->userId = 4;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.entry.kind, CallKind::Xml);
    ASSERT_NE(c.entry.accepts, nullptr);
    std::string why;
    // accepts must agree with what the call does later: it returns true with no reason for a row
    // whose handler runs, and false with a reason for a refused one.
    EXPECT_EQ(c.entry.accepts(c.text, &why), c.calls == 1);
    EXPECT_EQ(why.empty(), c.calls == 1) << why;
    // The counter is global, so it is cleared after accepts and just before the call; it then
    // counts the handler runs of this row's call alone.
    g_parsedCalls = 0;
    std::string text = c.text;
    CallArgs args;
    args.info = info.get();
    args.text = &text;
    // A new capture for each row keeps the log counts below to that row.
    mm::log::Capture log;
    EXPECT_EQ(c.entry.call(mgr, args), c.result);
    EXPECT_EQ(g_parsedCalls, c.calls);
    if (c.calls) {
      EXPECT_EQ(text, c.answer);
      EXPECT_TRUE(log.lines().empty());
    } else {
      // On refusal the call returns -1 and the request text is replaced by a generic error
      // response, with one error logged that names the expected class.
      long long code = 0;
      std::string message;
      EXPECT_TRUE(mm::xmlfailure::isGenericError(text, &code, &message)) << text;
      EXPECT_EQ(code, mm::xmlfailure::kRequestFailed);
      EXPECT_EQ(log.count(mm::log::Level::Error, "does not read as EVGui::GetYDMExportInfo"), 1);
    }
  }
  // A handler that takes only raw text has nothing to parse beforehand, so its accepts pointer is
  // null and must be tested before use.
  EXPECT_EQ(entryFor<&xmlAlone>("plain").accepts, nullptr);
}

TEST(HostCallTable, FindsByFullOrBareNameAndRefusesRepeats) {
  mm::hostcalls::Table table;
  EXPECT_TRUE(table.add(entryFor<&binary>("EvMediaMgr::onMsgSample")));
  EXPECT_TRUE(table.add(entryFor<&xmlAlone>("test::sample")));
  Entry found;
  EXPECT_TRUE(table.find("EvMediaMgr::onMsgSample", &found));
  EXPECT_TRUE(table.find("onMsgSample", &found));
  EXPECT_STREQ(found.name, "EvMediaMgr::onMsgSample");
  EXPECT_TRUE(table.find("test::sample", &found));
  EXPECT_FALSE(table.find("sample", &found));  // only the class prefix may be left out
  EXPECT_FALSE(table.find("onMsgSampl", &found));

  mm::log::Capture log;
  // withJob is another function with another signature, but its kind is binary too. Name and kind
  // together form the key, so the second add is refused and the first entry stays.
  EXPECT_FALSE(table.add(entryFor<&withJob>("EvMediaMgr::onMsgSample")));  // binary again
  // An entry with a name but no call function is refused as well; both refusals log an error.
  Entry empty;
  empty.name = "noCall";
  EXPECT_FALSE(table.add(empty));
  EXPECT_EQ(log.count(mm::log::Level::Error, "not registered"), 2);
  EXPECT_EQ(table.names(), (std::vector<std::string>{"EvMediaMgr::onMsgSample", "test::sample"}));
}

// One name may carry a binary and an XML handler: each is found by its
// kind, and a lookup without a kind takes the only one, else the binary one.
TEST(HostCallTable, OneNameBinaryAndXmlEachFoundByKind) {
  mm::hostcalls::Table table;
  ASSERT_TRUE(table.add(entryFor<&binary>("EvMediaMgr::onMsgBoth")));
  ASSERT_TRUE(table.add(entryFor<&xmlWithUnsignedSequence>("EvMediaMgr::onMsgBoth")));
  ASSERT_TRUE(table.add(entryFor<&xmlAlone>("EvMediaMgr::onMsgXmlOnly")));
  // Rows with a kind use the three-argument find, the others the form without a kind. The last two
  // rows must miss: one has the name under the other kind only, the other has no entry at all.
  struct Case {
    const char* name;
    std::optional<CallKind> kind;  // none: find(name, out)
    bool found;
    CallFn call;                   // the entry's call when found
  } cases[] = {
      {"onMsgBoth", CallKind::Binary, true, entryFor<&binary>("").call},
      {"EvMediaMgr::onMsgBoth", CallKind::Xml, true, entryFor<&xmlWithUnsignedSequence>("").call},
      {"onMsgBoth", std::nullopt, true, entryFor<&binary>("").call},
      {"onMsgXmlOnly", std::nullopt, true, entryFor<&xmlAlone>("").call},
      {"onMsgXmlOnly", CallKind::Xml, true, entryFor<&xmlAlone>("").call},
      {"onMsgXmlOnly", CallKind::Binary, false, nullptr},
      {"onMsgNone", std::nullopt, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.kind ? (*c.kind == CallKind::Xml ? " xml" : " binary") : " any"));
    Entry found;
    const bool ok = c.kind ? table.find(c.name, *c.kind, &found) : table.find(c.name, &found);
    ASSERT_EQ(ok, c.found);
    if (ok) {
      // Comparing the call pointers identifies the handler behind the entry. The rows build theirs
      // with an empty name because the name plays no part in the pointer.
      EXPECT_EQ(found.call, c.call);
    }
  }
  // Three entries give two names: a name held by both kinds is listed once.
  EXPECT_EQ(table.names(), (std::vector<std::string>{"EvMediaMgr::onMsgBoth", "EvMediaMgr::onMsgXmlOnly"}));
  // Removal takes a kind as well, so the XML entry of the same name survives, and a lookup without
  // a kind now falls to it.
  EXPECT_TRUE(table.remove("EvMediaMgr::onMsgBoth", CallKind::Binary));
  Entry left;
  ASSERT_TRUE(table.find("onMsgBoth", &left));
  EXPECT_EQ(left.kind, CallKind::Xml);
}

// The two other registration forms: a member chosen through a
// member-pointer alias, and an adapter registered under the member's name.
using PrintersForm = int (EvMediaMgr::*)(const MessageInfo*);
// Starts at -1, a value the test does not use as a user id, so the later 6 can only come from the
// adapter having run.
long long g_adapterUser = -1;
long adapterCall(EvMediaMgr&, MessageInfo* info, std::string& text) {
  g_adapterUser = info->userId;
  text = "adapted";
  return 11;
}

TEST(HostCallTable, AliasAndAdapterLinesRegisterUnderTheHandlersName) {
  mm::hostcalls::Table table;
  // The alias spells out the exact member signature, which selects the overload that takes a const
  // MessageInfo pointer.
  EXPECT_TRUE(MM_HOST_CALL_AS(table, onMsgGetServerPrinters, PrintersForm, Reads));
  // The entry's kind follows from the adapter's own parameters: its text argument makes it XML,
  // which is why the lookup below asks for that kind.
  EXPECT_TRUE(MM_HOST_CALL_ADAPTER(table, pushFwConfig, adapterCall, Writes));
  Entry printers;
  ASSERT_TRUE(table.find("onMsgGetServerPrinters", CallKind::Binary, &printers));
  EXPECT_STREQ(printers.name, "EvMediaMgr::onMsgGetServerPrinters");
  Entry adapted;
  ASSERT_TRUE(table.find("pushFwConfig", CallKind::Xml, &adapted));
  EXPECT_STREQ(adapted.name, "EvMediaMgr::pushFwConfig");

  EvMediaMgr mgr;
  auto info = std::make_unique<MessageInfo>();
  info->userId = 6;
  std::string text = "in";
  CallArgs args;
  args.info = info.get();
  args.text = &text;
  EXPECT_EQ(adapted.call(mgr, args), 11);
  EXPECT_EQ(text, "adapted");
  EXPECT_EQ(g_adapterUser, 6);
}

// The source scan reads the alias and adapter lines as host call lines
// naming the handler, so the registration and demo checks cover them.
TEST(HostCallTable, SourceScanReadsAliasAndAdapterLinesAsHostCalls) {
  // The process id in the folder name keeps test processes running at the same time apart.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("hostcall_scan_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The enclosing block closes the stream, so the whole text is on disk before the scan reads
    // it.
    std::ofstream out(folder / "EvMediaMgr_Sample.cpp");
    out << "MM_HOST_CALL_AREA(Sample) {\n"
           "  MM_HOST_CALL(table, onMsgPlain, Reads);\n"
           "  MM_HOST_CALL_AS(table, onMsgGetMediaContents, GetMediaContentsXml, Reads);\n"
           "  MM_HOST_CALL_ADAPTER(table, pushFwConfig, pushFwConfigCall, Writes);\n"
           "  MM_HOST_CALL_FLAG(table, onMsgFlagged, Writes);\n"
           "  MM_HOST_CALL_KEEPS_TEXT(table, onMsgKeeping, Writes);\n"
           "  MM_XML_HANDLER(table, 0x0a000001, onMsgOther, Reads);\n"
           "}\n";
  }
  std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> seen;
  // The given prefix selects the MM_HOST_CALL lines in all their variants. The area header and the
  // MM_XML_HANDLER line are in the sample to show that neither yields a registration.
  for (const auto& r : mm::test::registrationsIn("MM_HOST_CALL", folder.string()))
    seen.emplace_back(r.macro, r.arguments, r.access);
  std::filesystem::remove_all(folder);
  // Only the handler's name is kept as an argument: the table, the alias GetMediaContentsXml and
  // the adapter pushFwConfigCall are left out.
  EXPECT_EQ(seen, (std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
                      {"MM_HOST_CALL", {"onMsgPlain"}, "Reads"},
                      {"MM_HOST_CALL_AS", {"onMsgGetMediaContents"}, "Reads"},
                      {"MM_HOST_CALL_ADAPTER", {"pushFwConfig"}, "Writes"},
                      {"MM_HOST_CALL_FLAG", {"onMsgFlagged"}, "Writes"},
                      {"MM_HOST_CALL_KEEPS_TEXT", {"onMsgKeeping"}, "Writes"}}));
}

// The pruning handlers' registrations say that their success leaves the
// request text as it came (mmhost reads the flag); a plain line does not.
TEST(HostCallTable, KeepsTextLinesMarkTheirEntries) {
  for (const auto& [name, keeps] : {std::pair{"onMsgValidateAndPruneAgedData", true},
                                    {"onMsgInitiatePruningReq", true},
                                    {"onMsgSetDedupDatabasePropertiesReq", false}}) {
    Entry entry;
    ASSERT_TRUE(mm::hostcalls::processTable().find(name, CallKind::Xml, &entry)) << name;
    EXPECT_EQ(entry.successKeepsText, keeps) << name;
  }
}

// A number result registered as a success flag is read as a bool result
// is; the same handler registered plainly is not.
TEST(HostCallTable, FlagLinesReadANumberResultAsASuccessFlag) {
  mm::hostcalls::Table table;
  EXPECT_TRUE(MM_HOST_CALL_FLAG(table, onMsgLibraryControl, Writes));
  Entry flagged;
  ASSERT_TRUE(table.find("onMsgLibraryControl", CallKind::Binary, &flagged));
  EXPECT_TRUE(flagged.resultIsFlag);
  EXPECT_TRUE(flagged.takesJobContext);
  // Built by entryFor without a registration macro: the signature alone does not make a number
  // result a flag.
  Entry plain = mm::hostcalls::entryFor<&EvMediaMgr::onMsgMediaControl>("EvMediaMgr::onMsgMediaControl");
  EXPECT_FALSE(plain.resultIsFlag);
}

// Nothing is added here, so the entry must already be in the process table when the test runs.
TEST(HostCallTable, LibraryAreasAreRegistered) {
  Entry found;
  ASSERT_TRUE(mm::hostcalls::processTable().find("onMsgGetServerPrinters", &found));
  EXPECT_EQ(found.kind, CallKind::Binary);
  EXPECT_FALSE(found.takesJobContext);
}

// Every registration line of every area file reaches the process table.
TEST(HostCallTable, EveryRegistrationOfTheAreaFilesIsInTheProcessTable) {
  const auto registrations = mm::test::registrationsIn("MM_HOST_CALL");
  // An empty scan would let the loop below pass without checking anything.
  ASSERT_FALSE(registrations.empty());
  for (const auto& r : registrations) {
    // Asserted rather than expected, because arguments[0] is read right after.
    ASSERT_EQ(r.arguments.size(), 1u) << r.file;
    Entry found;
    EXPECT_TRUE(mm::hostcalls::processTable().find("EvMediaMgr::" + r.arguments[0], &found))
        << r.arguments[0] << " of " << r.file;
    // An overloaded member's two lines each give their own entry's access.
    ASSERT_TRUE(r.access == "Reads" || r.access == "Writes") << r.arguments[0] << " of " << r.file;
    const auto access = r.access == "Reads" ? mm::db::RequestAccess::Reads : mm::db::RequestAccess::Writes;
    Entry binary, xml;
    const bool asBinary = mm::hostcalls::processTable().find(r.arguments[0], CallKind::Binary, &binary);
    const bool asXml = mm::hostcalls::processTable().find(r.arguments[0], CallKind::Xml, &xml);
    // One matching kind is enough, since a scanned line does not tell which kind it registers.
    // With a Reads line for the binary overload and a Writes line for the XML one, each line finds
    // its match in a different entry.
    EXPECT_TRUE((asBinary && binary.access == access) || (asXml && xml.access == access))
        << r.arguments[0] << " of " << r.file << " is not registered as " << r.access;
  }
}

}  // namespace
