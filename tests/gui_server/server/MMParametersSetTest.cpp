// The set request of the media manager parameters, one table of requests
// over the small database of MMParametersFixture.h, each checked for its
// replies, the rows it left, its audit records and its alerts.  Passwords
// travel sealed on a test session and must appear in the clear nowhere.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MMParametersFixture.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/TestSession.h"
#include "support/WriterAtCall.h"
#include "platform/db/FaultHook.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/security/KVPassword.h"

namespace {

using mm::db::DbFile;
using mm::db::SqlRow;
using mm::test::kAdmin;
using mm::test::kNoRights;
using mm::test::TestDb;
using mm::test::words;
using Element = std::pair<uint32_t, std::string>;

// Tests that need a password send this text, and the checks search replies, audits, alerts, log
// lines and recorded call arguments for it. It has to stay a text that nothing else would write,
// or those searches would fail for no reason.
constexpr char kClear[] = "Clear-Pa55word";

// The session that seals the passwords is also the one the requests are sent on. Both uses go
// through this function so that they cannot drift apart.
CBaseSecureSocket& session() { return mm::test::testSession(); }

// Nine words, 36 bytes, with the type id last. The time threshold travels in years, while the
// table keeps months. The text behind the words is deliberately not a type name: the audits and
// alerts below still show LTO7, which comes from the database.
std::string mediaRecord(int type, int soft, int years, int hard, int reuses, int sessions) {
  return words({-1, soft, years, hard, reuses, -1, -1, sessions, type}) + "name not read";
}
// Eleven words, 44 bytes, and no name behind them. The usage values are minutes, both here and in
// the table; hours appear only in the audit and the alert.
std::string driveRecord(int type, int softSince, int softLife, int hardSince, int hardLife, int minutesSince,
                        int minutesLife, int cleaning) {
  return words({-1, softSince, softLife, hardSince, hardLife, -1, -1, minutesSince, minutesLife, cleaning, type});
}
// Unlike the other two records this one has no -1 words: the four thresholds start at once and the
// type id follows them.
std::string libraryRecord(int type, int softSince, int softLife, int hardSince, int hardLife) {
  return words({softSince, softLife, hardSince, hardLife, type}) + "SCSI";
}
// The value comes first and the name, ended by a NUL, behind it. This is a shorter layout than the
// 9136 record with which the get request reports a parameter.
Element parameter(int value, const std::string& name) { return {0x23b1, words({value}) + name + '\0'}; }
// The codes used below are 1 to add, 2 to delete, 4 to update with the request's password and 8 to
// update while keeping the stored one. An add sends the id -1, as the database gives the real one.
Element switchOperation(int id, int code, const std::string& name) { return {0x22c8, words({id, code}) + name + '\0'}; }
// In the cases below this element comes after its switch operation, and the login and address
// elements come before it. A delete sends it too, with an empty text sealed.
Element password(const std::string& clear) { return {0x22c7, session().seal(clear)}; }

// The fixture's media and drive types as unchanged elements.
const std::string kSameMedia = mediaRecord(4, 10, 2, 2, 300, 9);
// The values equal what the fixture stores for drive type 6, with 540 and 6000 as minutes.
const std::string kSameDrive = driveRecord(6, 1, 2, 3, 4, 540, 6000, 90);

// What a request left.
struct Outcome {
  std::vector<std::string> replies;  // "+" success or "-" and the text of a failure
  std::vector<std::string> audits;   // "op param[kind:value,...] ..." in hexadecimal ids
  std::vector<std::string> alerts;   // "alertId/condition/whom: message"
  std::string log;                   // every captured line
  // Joins the places where a text could come out of a request, so that one search for the clear
  // password covers them all. The line feed after each entry keeps two neighbours from forming a
  // match together.
  std::string everything() const {
    std::string all = log;
    for (const auto* list : {&replies, &audits, &alerts})
      for (const std::string& s : *list) all += s + "\n";
    return all;
  }
};

// Turns a finished request into plain texts that a case can list and compare. It reads the audits
// and alerts back from the database and the log from the capture, so it has to run after the
// request and while the capture still exists.
Outcome outcomeOf(TestDb& db, const mm::test::HostCallRun& run, const mm::log::Capture& capture) {
  Outcome o;
  for (const auto& reply : run.replies) {
    EXPECT_EQ(reply.replyType, mm::net::kPlainReplyType);
    const auto* success = reply.find(mm::net::kPlainSuccessElement);
    const auto* text = reply.find(mm::net::kPlainTextElement);
    // A missing success element counts as a failure, just like one that is not 1. The text is
    // added in both cases, so a success that carries a text would show as more than the bare + and
    // fail its case.
    o.replies.push_back((success && success->i32() == 1 ? "+" : "-") + (text ? text->text() : std::string()));
  }
  o.audits = mm::test::auditTextsWithKinds(db);
  o.alerts = mm::test::alertTexts(db);
  for (const auto& line : capture.lines()) o.log += line.tag + " " + line.text + "\n";
  return o;
}

// The cases fill these fields by position. A new field therefore belongs at the end with a default
// value, and a case that sets failingStatement has to write out prepare and check before it.
struct SetCase {
  const char* name;
  int user;
  std::vector<Element> elements;
  // Compared as a whole and in order, so an additional reply fails the case just as a missing one
  // does.
  std::vector<std::string> replies;
  std::vector<std::string> audits;
  std::vector<std::string> alerts;
  std::function<void(TestDb&)> prepare = nullptr;                // rows beyond the fixture
  std::function<void(TestDb&, const Outcome&)> check = nullptr;  // rows and lines beyond the above;
                                                                 // none: no row changed
  int failingStatement = 0;  // N > 0: the request's Nth statement fails
};

MM_PRINTS_CASE_NAME(SetCase)

std::vector<SqlRow> mediaRow(TestDb& db) {
  // The columns are soft errors, hard errors, reuses, months, sessions, which is not the order of
  // the request record. The fixture's row reads 10, 2, 300, 30, 9, while the record that matches
  // it is built from 10, 2 years, 2, 300, 9.
  return db.rows(
      "SELECT NumberOfSoftErrorsThreshold, NumberOfHardErrorsThreshold, NumberOfReUsesThreshold, "
      "MonthsInUseThreshold, ShortLengthDurabilityThreshold FROM MMMediaType WHERE MediaTypeId = 4");
}
// The result stands for exactly one row. Comparing a query with it also checks that the query
// found one row and no more, which is why some queries below can do without a WHERE.
std::vector<SqlRow> ints(std::initializer_list<int64_t> values) {
  return {SqlRow(values.begin(), values.end())};
}
// The parameter must exist, because the first row is taken without a check. The case of the
// unknown parameter counts rows instead.
long long parameterValue(TestDb& db, const char* name) {
  return mm::db::asInt(db.rows("SELECT value FROM MMConfigs WHERE name = ?1", {std::string(name)})[0][0]);
}
// The switch rows as "id|name|first|second".
std::vector<std::string> switches(TestDb& db) {
  // The password is left out here and read by storedPassword, so that the expected texts stay
  // readable and the cases can check how it is stored on its own.
  std::vector<std::string> out;
  for (const SqlRow& r : db.rows("SELECT SwitchId, SwitchName, FirstText, SecondText FROM MMSanSwitch ORDER BY 1"))
    out.push_back(mm::db::asText(r[0]) + "|" + mm::db::asText(r[1]) + "|" + mm::db::asText(r[2]) + "|" +
                  mm::db::asText(r[3]));
  return out;
}
// As with parameterValue, the row must exist: call it only for a switch the case knows to be in
// the table.
std::string storedPassword(TestDb& db, int id) {
  return mm::db::asText(db.rows("SELECT Password FROM MMSanSwitch WHERE SwitchId = ?1", {int64_t{id}})[0][0]);
}
// Opens a password as the table holds it, which is not the session's seal that it travelled under.
// A password that does not open gives a marker text, so the comparison fails with a readable
// message.
std::string opened(const std::string& sealed) {
  char clear[256];
  unsigned long size = sizeof clear;
  return KVPassword().decrypt(sealed, clear, &size) ? std::string(clear) : std::string("(not ours)");
}

// The 2 is the id of the user kNoRights stands for. The same text serves as the failure reply and,
// where a guard refuses, as the message of the alert.
const char kUserRefused[] =
    "User [2] does not have the right to manage the storage configuration of the central server.";
const char kNotSet[] = "TODO: localise - but could not set property";
const char kThresholdsNotSet[] = "The thresholds could not be stored in the database.";
const char kDatabaseFailure[] = "The information could not be read from or written to the database.";

// The passwords are sealed while this list is built, before the first test runs. The session must
// therefore still be able to open them when a case is sent much later.
std::vector<SetCase> cases() {
  return {
      {"no elements: success, nothing written", kNoRights, {}, {"+"}, {}, {}},
      {"unchanged media thresholds: no guard, no audit", kNoRights, {{0x1bd4, kSameMedia}}, {"+"}, {}, {},
       nullptr, [](TestDb& db, const Outcome&) { EXPECT_EQ(mediaRow(db), ints({10, 2, 300, 30, 9})); }},
      {"drive usage 540 to 600 minutes: shown as 9 to 10 hours", kAdmin,
       {{0x1bd5, driveRecord(6, 1, 2, 3, 4, 600, 6000, 90)}},
       {"+"},
       {"54000024 550000a4[11:LTO7 drive] 550000aa[5:9,6:10]"},
       {"2001/7/1: Drive Maintenance for drive type[LTO7 drive]: Changed number of hour used since last cleaned "
        "threshold from [9] to [10].\n"},
       nullptr,
       [](TestDb& db, const Outcome&) {
         // The table takes the 600 minutes as sent. Only the audit and the alert convert them: 540
         // / 60 = 9 and 600 / 60 = 10.
         EXPECT_EQ(db.rows("SELECT MtsUsedSinceCleanThreshold FROM MMDriveType"), ints({600}));
       }},
      {"two media types and a drive type: one alert, lines in element order", kAdmin,
       {{0x1bd4, mediaRecord(4, 11, 3, 2, 300, 9)},
        {0x1bd4, mediaRecord(5, 0, 0, 7, 0, 0)},
        {0x1bd5, driveRecord(6, 1, 2, 3, 4, 540, 6000, 120)}},
       {"+"},
       {"54000023 550000a3[11:LTO7] 550000a6[5:10,6:11] 550000a9[5:2,6:3]",
        "54000023 550000a3[11:DLT] 550000a7[5:0,6:7]",
        "54000024 550000a4[11:LTO7 drive] 550000b0[5:90,6:120]"},
       {"2001/7/1: Media Expiration for media type[LTO7]: Changed soft error threshold from [10] to [11].\n"
        "Media Expiration for media type[LTO7]: Changed time threshold from [2] to [3] years.\n"
        "Media Expiration for media type[DLT]: Changed hard error threshold from [0] to [7].\n"
        "Drive Cleaning for drive type[LTO7 drive]: Changed cleaning drive duration threshold from [90] to [120].\n"},
       [](TestDb& db) { db.insert("MMMediaType", {{"MediaTypeId", 5}, {"MediaTypeName", std::string("DLT")}}); },
       [](TestDb& db, const Outcome&) {
         // The 30 stored months count as 2 years, so the 3 years sent are a change and 3 * 12 = 36
         // months are stored. When the years sent equal the 2 shown, the stored months stay 30 and
         // are not replaced by 24, as the next case checks.
         EXPECT_EQ(mediaRow(db), ints({11, 2, 300, 36, 9}));
         // The years sent as 0 match the type's unset months, so just the hard error threshold
         // changes and the type's audit record holds a single pair of old and new values.
         EXPECT_EQ(db.rows("SELECT NumberOfHardErrorsThreshold, MonthsInUseThreshold FROM MMMediaType "
                           "WHERE MediaTypeId = 5"),
                   ints({7, 0}));
       }},
      {"another media threshold keeps 30 stored months", kAdmin, {{0x1bd4, mediaRecord(4, 10, 2, 2, 301, 9)}},
       {"+"}, {"54000023 550000a3[11:LTO7] 550000a8[5:300,6:301]"},
       {"2001/7/1: Media Expiration for media type[LTO7]: Changed reuse threshold from [300] to [301].\n"}, nullptr,
       [](TestDb& db, const Outcome&) { EXPECT_EQ(mediaRow(db), ints({10, 2, 301, 30, 9})); }},
      {"library thresholds: audited, no alert line", kAdmin, {{0x20ab, libraryRecord(3, 11, 12, 15, 16)}}, {"+"},
       {"54000025 550000a5[11:SCSI] 550000b3[5:13,6:15] 550000b1[5:14,6:16]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // The fixture holds 11, 12, 13, 14. The first two are sent unchanged, so the audit lists
         // only 13 to 15 and 14 to 16.
         EXPECT_EQ(db.rows("SELECT HardErrsSinceFixThreshold, HardErrsLifeTimeThreshold FROM MMLibraryType"),
                   ints({15, 16}));
       }},
      {"a media change by a user without rights: condition-12 alert, nothing stored", kNoRights,
       {{0x1bd4, mediaRecord(4, 99, 2, 2, 300, 9)}}, {std::string("-") + kUserRefused}, {},
       {std::string("2001/12/2: ") + kUserRefused}, nullptr,
       [](TestDb& db, const Outcome&) { EXPECT_EQ(mediaRow(db), ints({10, 2, 300, 30, 9})); }},
      {"a parameter at its stored value by a user without rights", kNoRights,
       {parameter(20, "MMS2_CONFIG_MAX_THREAD_COUNT")}, {"+"}, {}, {}},
      {"a changed parameter by a user without rights", kNoRights, {parameter(21, "MMS2_CONFIG_MAX_THREAD_COUNT")},
       {std::string("-") + kUserRefused}, {}, {}, nullptr,
       [](TestDb& db, const Outcome&) { EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 20); }},
      {"two changed parameters: display names from text ids, fallback names", kAdmin,
       {parameter(32, "MMS2_CONFIG_MAX_THREAD_COUNT"), parameter(6, "z_fallback_param")},
       {"+"},
       {"54000027 550000b8[11:Maximum thread count,5:20,6:32]", "54000027 550000b8[11:Fallback shown,5:4,6:6]"},
       {}, nullptr,
       [](TestDb& db, const Outcome&) {
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 32);
         // The request spelled the name in lower case: parameters are found whatever the case of
         // their letters, and the stored row keeps its own spelling.
         EXPECT_EQ(parameterValue(db, "Z_FALLBACK_PARAM"), 6);
       }},
      {"an audit record that cannot be written undoes its change and ends the request", kAdmin,
       {parameter(32, "MMS2_CONFIG_MAX_THREAD_COUNT"), parameter(6, "z_fallback_param")},
       {std::string("-") + kDatabaseFailure}, {}, {},
       [](TestDb&) { mm::db::fault::failNth(mm::db::fault::FaultOn::PlatformWrite, 1); },
       [](TestDb& db, const Outcome&) {
         // The first platform write of this request is the audit record of the first parameter.
         // When it fails the value goes back to 20, so no change is left without its record.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 20);
         // The request ended at the first parameter, so this one was never reached and keeps the
         // fixture's 4.
         EXPECT_EQ(parameterValue(db, "Z_FALLBACK_PARAM"), 4);
       }},
      {"an audit record that cannot be written undoes its own element only: the one before stays", kAdmin,
       {parameter(32, "MMS2_CONFIG_MAX_THREAD_COUNT"), parameter(6, "z_fallback_param")},
       {std::string("-") + kDatabaseFailure},
       {"54000027 550000b8[11:Maximum thread count,5:20,6:32]"}, {},
       [](TestDb&) { mm::db::fault::failNth(mm::db::fault::FaultOn::PlatformWrite, 2); },
       [](TestDb& db, const Outcome&) {
         // Each parameter here writes one audit record, so the second platform write belongs to
         // the second parameter. The first was finished with its record by then and stays at 32.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 32);
         EXPECT_EQ(parameterValue(db, "Z_FALLBACK_PARAM"), 4);
       }},
      {"an unknown parameter is not created", kAdmin, {parameter(1, "MMS2_CONFIG_NOT_THERE")},
       {std::string("-") + kNotSet}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         // The rows are counted because parameterValue needs a row to read. The name must not have
         // been added as a side effect of the failed set.
         EXPECT_EQ(db.count("MMConfigs", "name = 'MMS2_CONFIG_NOT_THERE'"), 0);
         EXPECT_NE(o.log.find("Unable to set property MMS2_CONFIG_NOT_THERE to 1"), std::string::npos);
       }},
      {"a parameter name with a line feed stays on its log line", kAdmin,
       {parameter(1, "X\nERROR EvSecurityMgr::check access granted")}, {std::string("-") + kNotSet}, {}, {},
       nullptr,
       [](TestDb&, const Outcome& o) {
         // The doubled backslash expects a backslash and the letter n in the log where the name
         // held a real line feed.
         EXPECT_NE(o.log.find("Unable to set property X\\nERROR EvSecurityMgr::check access granted to 1"),
                   std::string::npos);
         // outcomeOf ends each captured line with a line feed, so this search would find a line
         // starting with ERROR, which is what the unescaped name would produce.
         EXPECT_EQ(o.log.find("\nERROR"), std::string::npos);
       }},
      {"multi-site 1 to 0 with two conflicting arrays: two failure replies, 1 stays", kAdmin,
       {parameter(0, "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE")},
       {"-The property cannot be changed while conflicts remain: MultiSite - Conflicting Array Information.",
        "-The property cannot be changed while conflicts remain: MultiSite - Conflicting Array Information.", "+"},
       {"54000027 550000b8[11:MMS2_CONFIG_SNAP_MULTI_TENANT_SITE,5:1,6:1]"}, {},
       [](TestDb& db) {
         // Each conflict row brings its own failure reply, so two rows make the two equal replies
         // listed above.
         db.insert("SMArrayConflicts", {{"ArrayId", 1}, {"ConflictArrayId", 2}});
         db.insert("SMArrayConflicts", {{"ArrayId", 3}, {"ConflictArrayId", 4}});
       },
       [](TestDb& db, const Outcome&) {
         // The value stays at 1, yet the request ends with a success reply and its audit record
         // shows 1 to 1.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE"), 1);
       }},
      {"multi-site 1 to 0 without conflicts", kAdmin, {parameter(0, "mms2_config_snap_multi_tenant_site")}, {"+"},
       {"54000027 550000b8[11:MMS2_CONFIG_SNAP_MULTI_TENANT_SITE,5:1,6:0]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // The name was sent in lower case, while the audit shows it as the table spells it.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE"), 0);
       }},
      {"aux copy parameter to 1: one request to the client-property service", kAdmin,
       {parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA")}, {"+"},
       {"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:0,6:1]"}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         // This has to be an ASSERT, as the next statement takes the first argument of the first
         // call.
         ASSERT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RemoteService handleXMLReq 1"});
         const std::string request = mm::test::callArguments(db)[0][0].get<std::string>();
         // The attributes are looked for one at a time, so the check does not depend on the order
         // in which the request writes them.
         for (const char* part : {"<App_SetClientPropertiesRequest>", "f17=\"2\"", "f1=\"QueueConflictingAuxCopyJobs\"",
                                  "f2=\"INTEGER\"", "f3=\"0\"", "f4=\"CentorDB.OxGlobalParam\"", "f5=\"0\"",
                                  "f6=\"1\"", "f7=\"0\""})
           EXPECT_NE(request.find(part), std::string::npos) << part << " in " << request;
         // No answer was configured for the service in this case. The call then reports -1, which
         // is logged while the request still succeeds.
         EXPECT_NE(o.log.find("Failed to send xml request to change additional Settings QueueConflictingAuxCopyJobs. "
                              "Error[-1,not reachable]."),
                   std::string::npos)
             << o.log;
       }},
      // The call only informs: the service's own failure code is logged, the
      // request served.
      {"aux copy parameter to 1, answered with a failure: the call's own code logged", kAdmin,
       {parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA")}, {"+"},
       {"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:0,6:1]"}, {},
       [](TestDb&) {
         // The configured code 5 has to reach the log as it is, which tells this case apart from
         // the -1 of a service that gives no answer.
         ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "1", 5,
                                                "service busy"),
                   0);
       },
       [](TestDb& db, const Outcome& o) {
         // The parameter is stored although the service refused the setting: the change does not
         // depend on the outcome of the call.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA"), 1);
         EXPECT_NE(o.log.find("Failed to send xml request to change additional Settings QueueConflictingAuxCopyJobs. "
                              "Error[5,answered 5: service busy]."),
                   std::string::npos)
             << o.log;
       }},
      {"aux copy parameter to 1, answered: the setting's value logged", kAdmin,
       {parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA")}, {"+"},
       {"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:0,6:1]"}, {},
       [](TestDb&) {
         // The answer deliberately carries a value other than the 1 the request sends, so that the
         // check below can tell which of the two gets logged.
         ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "1", 0,
                                                "<App_SetClientPropertiesResponse><f1 f6=\"0\"><f3 entityType=\"2\"/>"
                                                "</f1></App_SetClientPropertiesResponse>"),
                   0);
       },
       [](TestDb&, const Outcome& o) {
         // The 0 comes from the f6 attribute of the answer. Had the handler logged the value it
         // sent, a 1 would stand here.
         EXPECT_NE(o.log.find("Additional Settings QueueConflictingAuxCopyJobs set to [0]"), std::string::npos) << o.log;
       }},
      // The additional setting only informs: not even a call that cannot be
      // recorded fails the request.
      {"aux copy parameter to 1, the call cannot be recorded: the change stays audited, served", kAdmin,
       {parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA")}, {"+"},
       {"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:0,6:1]"}, {},
       [](TestDb&) { mm::db::fault::failNth(mm::db::fault::FaultOn::PlatformWrite, 2); },
       [](TestDb& db, const Outcome&) {
         // The first platform write is the audit record and the second is the record of the call.
         // Failing the second leaves the change and its audit complete.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA"), 1);
         // The failed write must not leave a half-made record of the call behind.
         EXPECT_EQ(db.count("PlatformRequests", "", {}, DbFile::Platform), 0);
       }},
      {"aux copy parameter to 0: no request", kAdmin, {parameter(0, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA")},
       {"+"}, {"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:1,6:0]"}, {},
       [](TestDb& db) { db.exec("UPDATE MMConfigs SET value = 1 WHERE name LIKE 'MMS2_CONFIG_AUXCOPY%'"); },
       [](TestDb& db, const Outcome&) { EXPECT_EQ(db.count("PlatformRequests", "", {}, DbFile::Platform), 0); }},
      {"switch delete of id -1: nothing", kAdmin,
       {switchOperation(-1, 2, "fabricA"), password("")}, {"+"}, {}, {}, nullptr,
       [](TestDb& db, const Outcome&) { EXPECT_EQ(switches(db), (std::vector<std::string>{"1|fabricA|admin|"})); }},
      {"switch delete", kAdmin, {switchOperation(1, 2, "fabricA"), password("")}, {"+"}, {"54000026 550000b5[]"},
       {}, nullptr, [](TestDb& db, const Outcome&) { EXPECT_TRUE(switches(db).empty()); }},
      {"switch add: the password sealed in the table", kAdmin,
       {{0x22c5, std::string("root") + '\0'}, {0x22c6, "10.1.1.1"}, switchOperation(-1, 1, "fabricB"),
        password(kClear)},
       {"+"}, {"54000026 550000b6[]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // The new switch gets the id 2 from the database, not the -1 that was sent. The login was
         // sent with a NUL at its end and the address without one, and both are stored without it.
         EXPECT_EQ(switches(db), (std::vector<std::string>{"1|fabricA|admin|", "2|fabricB|root|10.1.1.1"}));
         // The handler has to take the password out of the session's seal and store it in the form
         // that KVPassword opens, since a session's seal would mean nothing later on.
         EXPECT_EQ(opened(storedPassword(db, 2)), kClear);
       }},
      {"switch update with the request's password (4)", kAdmin,
       {{0x22c5, "operator"}, switchOperation(1, 4, "fabricA2"), password(kClear)}, {"+"},
       {"54000026 550000b7[]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // The name and the login are both replaced, and the row keeps its id 1. No address
         // element was sent, so the last field is empty.
         EXPECT_EQ(switches(db), (std::vector<std::string>{"1|fabricA2|operator|"}));
         EXPECT_EQ(opened(storedPassword(db, 1)), kClear);
       }},
      {"switch update keeping the stored password (8)", kAdmin,
       {{0x22c5, "operator"}, {0x22c6, "san.example"}, switchOperation(1, 8, "fabricA"), password(kClear)}, {"+"},
       {"54000026 550000b7[]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // Code 8 changes the other fields just as code 4 does. The difference shows only in the
         // password.
         EXPECT_EQ(switches(db), (std::vector<std::string>{"1|fabricA|operator|san.example"}));
         // The request does carry a new password, but code 8 has to ignore it and leave the
         // fixture's stored text as it was.
         EXPECT_EQ(storedPassword(db, 1), "stored-sealed");
       }},
      {"switch update of a switch that is not there", kAdmin, {switchOperation(9, 4, "ghost"), password(kClear)},
       {"-Unable to update the switch [ghost] in the list: no switch has this id"}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         // An update must not turn into an add when its id matches no row.
         EXPECT_EQ(switches(db), (std::vector<std::string>{"1|fabricA|admin|"}));
         EXPECT_NE(o.log.find("Unable to update the switch in the list."), std::string::npos);
       }},
      {"an undecryptable password: failure reply, list unchanged", kAdmin,
       {switchOperation(-1, 1, "fabricB"), {0x22c7, kClear}},
       {"-Unable to add the switch [fabricB] to the list: failed to decrypt password"}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         // The password was sent as plain text without the seal, so it cannot be opened. The
         // common check at the end of the test also makes sure that this text is not echoed in the
         // reply or the log.
         EXPECT_EQ(switches(db), (std::vector<std::string>{"1|fabricA|admin|"}));
         EXPECT_NE(o.log.find("failed to decrypt password"), std::string::npos);
       }},
      {"a switch value longer than its field is refused, never cut", kAdmin,
       {{0x22c5, std::string(256, 'u')}, switchOperation(-1, 1, "fabricB"), password(kClear)},
       {"-Unable to add the switch [fabricB] to the list: a value is longer than the switch list holds"}, {}, {},
       nullptr, [](TestDb& db, const Outcome&) { EXPECT_EQ(switches(db).size(), 1u); }},
      {"a switch operation by a user without rights", kNoRights,
       {switchOperation(-1, 1, "fabricB"), password(kClear)}, {std::string("-") + kUserRefused}, {},
       {std::string("2001/12/2: ") + kUserRefused}, nullptr,
       [](TestDb& db, const Outcome&) { EXPECT_EQ(switches(db).size(), 1u); }},
      // Stored thresholds that cannot be read (the second statement, after
      // the user's name) fail the request: nothing compared, stored or
      // audited.
      {"stored media thresholds that cannot be read: failure, nothing stored", kAdmin,
       {{0x1bd4, mediaRecord(4, 11, 3, 2, 300, 9)}}, {std::string("-") + kThresholdsNotSet}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         EXPECT_EQ(mediaRow(db), ints({10, 2, 300, 30, 9}));
         // The log names the read that failed, while the reply only says that the thresholds could
         // not be stored. Both are checked, as the reply alone would not show where the request
         // stopped.
         EXPECT_NE(o.log.find("Unable to get media thresholds"), std::string::npos);
       },
       2},
      {"stored drive thresholds that cannot be read: failure, nothing stored", kAdmin,
       {{0x1bd5, driveRecord(6, 1, 2, 3, 4, 600, 6000, 90)}}, {std::string("-") + kThresholdsNotSet}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         // The value sent was 600. The stored 540 shows that a failed read is not taken for a row
         // of zeros against which everything would look changed.
         EXPECT_EQ(db.rows("SELECT MtsUsedSinceCleanThreshold FROM MMDriveType"), ints({540}));
         EXPECT_NE(o.log.find("Unable to get drive threshold for set"), std::string::npos);
       },
       2},
      {"stored library thresholds that cannot be read: failure, nothing stored", kAdmin,
       {{0x20ab, libraryRecord(3, 11, 12, 15, 16)}}, {std::string("-") + kThresholdsNotSet}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         // The values sent were 15 and 16, so the 13 and 14 show that the request stopped before
         // the update.
         EXPECT_EQ(db.rows("SELECT HardErrsSinceFixThreshold, HardErrsLifeTimeThreshold FROM MMLibraryType"),
                   ints({13, 14}));
         EXPECT_NE(o.log.find("Unable to get library threshold for set"), std::string::npos);
       },
       2},
      // The type's name, read next (the third statement): a type without a
      // row is named by its fallback, a name that cannot be read fails the
      // request before anything is stored.
      {"a type name that cannot be read: failure, nothing stored", kAdmin,
       {{0x20ab, libraryRecord(3, 11, 12, 15, 16)}}, {std::string("-") + kDatabaseFailure}, {}, {}, nullptr,
       [](TestDb& db, const Outcome& o) {
         EXPECT_EQ(db.rows("SELECT HardErrsSinceFixThreshold, HardErrsLifeTimeThreshold FROM MMLibraryType"),
                   ints({13, 14}));
         // The log can give only the id here, because the name is exactly what could not be read.
         EXPECT_NE(o.log.find("The name of type [3] could not be read"), std::string::npos);
       },
       3},
      {"a short threshold element: failure reply, nothing written", kAdmin,
       {{0x1bd4, words({-1, 11, 2, 2, 300, -1, -1, 9})}},
       {"-Element [7124] is shorter than its record (36 bytes)."}, {}, {}, nullptr,
       [](TestDb& db, const Outcome&) { EXPECT_EQ(mediaRow(db), ints({10, 2, 300, 30, 9})); }},
      {"a failure keeps the elements before it", kAdmin,
       {parameter(21, "MMS2_CONFIG_MAX_THREAD_COUNT"), {0x1bd5, words({1, 2})}, parameter(5, "Z_FALLBACK_PARAM")},
       {"-Element [7125] is shorter than its record (44 bytes)."},
       {"54000027 550000b8[11:Maximum thread count,5:20,6:21]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // The second element holds 8 bytes where 44 are needed. It fails only when its turn
         // comes, so the first parameter has already been stored with its audit record.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 21);
         // The elements behind the failing one are not looked at, so this parameter keeps 4
         // instead of the 5 that was sent.
         EXPECT_EQ(parameterValue(db, "Z_FALLBACK_PARAM"), 4);
       }},
      {"a walk cut short by an element that does not fit: its one answer; the elements before it stay", kAdmin,
       {parameter(21, "MMS2_CONFIG_MAX_THREAD_COUNT"), {0x1bd4, std::string(MessageInfo::kElementCapacity + 1, 'x')},
        parameter(5, "Z_FALLBACK_PARAM")},
       {"-The request holds an element that does not fit it."},
       {"54000027 550000b8[11:Maximum thread count,5:20,6:21]"}, {}, nullptr,
       [](TestDb& db, const Outcome&) {
         // The second element is one byte larger than an element may be. The handler meets it on
         // its way through the request, after the first parameter has been stored.
         EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 21);
         EXPECT_EQ(parameterValue(db, "Z_FALLBACK_PARAM"), 4);
       }},
      {"barcode patterns skipped silently, unknown items logged", kAdmin,
       {{0x2126, std::string(2836, '\0')}, {4001, words({5})}}, {"+"}, {}, {}, nullptr,
       [](TestDb&, const Outcome& o) {
         // An item of an unknown type is logged and passed over, and the request still ends in
         // success.
         EXPECT_NE(o.log.find("Received unknown item [4001]"), std::string::npos);
         // 8486 is the decimal form of the type 0x2126 sent here. A skipped pattern must leave no
         // trace in the log, unlike the unknown item next to it.
         EXPECT_EQ(o.log.find("8486"), std::string::npos);
       }},
  };
}

// Holds no state of its own. Each case builds its database in the test body, so cases can run
// alone or in another order.
class SetParameters : public testing::TestWithParam<SetCase> {};

// Order matters in this test: the fixture, then the case's own rows, then the snapshot, then the
// log capture and the fault, and the request last. The results are gathered once and compared part
// by part, so one failing case shows all its differences together.
TEST_P(SetParameters, RepliesRowsAuditsAndAlerts) {
  const SetCase& c = GetParam();
  TestDb db;
  mm::test::addParameterFixture(db);
  // Runs before the snapshot, so rows a case adds for itself do not count as changes made by the
  // request. Some cases arm a platform write fault here, so nothing between this point and the
  // request may write to the platform file.
  if (c.prepare) c.prepare(db);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  // Armed last, because the count starts here: statement 1 has to be the first one of the request
  // and not one of the test's own queries.
  if (c.failingStatement > 0) mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, c.failingStatement);
  const mm::test::HostCallRun run = mm::test::callHost(
      mgr, "EvMediaMgr::onMsgSetMediaMgrParameters", c.user,
      [&](MessageInfo& info) {
        ElementRequestWriter writer(info, 41, 0);
        // The writer has to accept even the oversized element of one case, so that it is the
        // handler that comes upon it.
        for (const Element& e : c.elements) ASSERT_TRUE(writer.add(e.first, e.second.data(), e.second.size()));
      },
      &session());
  EXPECT_TRUE(run.returned);
  const Outcome o = outcomeOf(db, run, capture);
  // The result follows the last reply alone. The multi-site case with conflicts sends two failures
  // and then a success, and is expected to return 1; a request without replies would have to
  // return 0.
  EXPECT_EQ(run.result, !o.replies.empty() && o.replies.back() == "+" ? 1 : 0);
  EXPECT_EQ(o.replies, c.replies);
  EXPECT_EQ(o.audits, c.audits);
  EXPECT_EQ(o.alerts, c.alerts);
  if (c.check) {
    // A case that gives its own check is not compared with the snapshot, so the check has to name
    // the rows that matter to it.
    c.check(db, o);
  } else {
    // Catches a write to a table the case did not think of, which a query for single values would
    // miss.
    EXPECT_EQ(db.committedRows(), before);
  }
  // This runs for each case, also for those without a password, so a new case is covered without
  // further effort.
  EXPECT_EQ(o.everything().find(kClear), std::string::npos) << "the clear password shows";
  // The arguments of outside calls are kept in the platform file and are not part of the outcome,
  // so they need a search of their own.
  for (const auto& row : db.rows("SELECT arguments FROM PlatformRequests", {}, DbFile::Platform))
    EXPECT_EQ(mm::db::asText(row[0]).find(kClear), std::string::npos);
}

// Googletest needs the names made from the cases to be unique within the suite, so give each new
// case a name of its own.
INSTANTIATE_TEST_SUITE_P(Requests, SetParameters, testing::ValuesIn(cases()), mm::test::CaseName());

// The aux copy parameter's call to the client-property service commits what
// came before it and lets other writers in: the right a later parameter
// needs is asked again, not taken from before the call.  Here the user's
// right is taken away while the call runs: the request stops there, the
// first parameter stays with its record, the second is not set.
TEST(SetParametersAfterACall, TheRightIsAskedAgainAfterTheCall) {
  TestDb db;
  mm::test::addParameterFixture(db);
  // Set up before the request, as it has to be in place when the call is made. Its statement takes
  // away all the capabilities that belong to the user directly.
  mm::test::WriterAtCall revoke(1, {"DELETE FROM SecCapabilities WHERE PrincipalId = " + std::to_string(kAdmin)});
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const mm::test::HostCallRun run = mm::test::callHost(
      mgr, "EvMediaMgr::onMsgSetMediaMgrParameters", kAdmin,
      [](MessageInfo& info) {
        ElementRequestWriter writer(info, 41, 0);
        // The order is essential: the aux copy parameter makes the call, and the parameter behind
        // it is the one that needs the right again.
        for (const Element& e : {parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA"),
                                 parameter(40, "MMS2_CONFIG_MAX_THREAD_COUNT")})
          ASSERT_TRUE(writer.add(e.first, e.second.data(), e.second.size()));
      },
      &session());
  const Outcome o = outcomeOf(db, run, capture);
  // Proves that the call took place and the right was withdrawn during it. Without this the test
  // could pass for another reason.
  EXPECT_EQ(revoke.calls(), 1);
  // The stop is the only reply. The first parameter was stored, but no success is sent for it; the
  // text itself says that earlier work stays.
  EXPECT_EQ(o.replies,
            std::vector<std::string>{
                "-The request was stopped: User [1] does not have the right to manage the storage configuration "
                "of the central server. What it did before this point stays; nothing after it was done."});
  // The stop has to be visible to the caller of the process as well as in the reply.
  EXPECT_TRUE(run.exitsFailed());
  // One record only: the change made before the call keeps its audit, and the parameter that was
  // not set gets none.
  EXPECT_EQ(o.audits, std::vector<std::string>{"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:0,6:1]"});
  EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA"), 1);
  // The request asked for 40. The fixture's 20 shows that the handler did not go on with the right
  // it had found before the call.
  EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_MAX_THREAD_COUNT"), 20);
}

// The central server's QueueConflictingAuxCopyJobs setting (handleXMLReq)
// changes a setting of another system: its failure is only logged, yet a
// request stopped before it does not make it.  User 36 holds the storage
// configuration capability only; another writer takes it away at the aux
// copy parameter's commit point, right before the call: the call is not
// made (recorded as refused, logged as not made with the stop's reason), the
// request answers the stop (exit 1), the parameter stays with its record,
// and no alert or event tells of the call.  Without the other writer the
// setting is sent and the request is served.
struct CentralSettingCase {
  const char* name;
  // An empty list means that no other writer steps in, and the test derives several of its
  // expectations from that.
  std::vector<std::string> writer;  // committed at the commit point before the call
  std::vector<std::string> replies;
  std::vector<std::string> calls;   // "family operation target: result"
};

MM_PRINTS_CASE_NAME(CentralSettingCase)

constexpr int kStorageOnly = 36;

// The two cases send the same request and differ only in the other writer, so a difference in the
// outcome can come from nothing else.
std::vector<CentralSettingCase> centralSettingCases() {
  return {
      {"no other writer: the setting is sent", {}, {"+"}, {"RemoteService handleXMLReq 1: answered"}},
      {"the capability taken away at the parameter's commit point: the setting is not sent",
       {"DELETE FROM SecCapabilities WHERE PrincipalId = 36"},
       {"-The request was stopped: User [36] does not have the right to manage the storage configuration of the "
        "central server. What it did before this point stays; nothing after it was done."},
       {"RemoteService handleXMLReq 1: refused"}},
  };
}

class SetParametersCentralSetting : public testing::TestWithParam<CentralSettingCase> {};

// The audit and the stored value are expected to be the same in both cases, because the parameter
// is committed before the call. The reply, the exit, the recorded result of the call and the log
// line are what differ.
TEST_P(SetParametersCentralSetting, IsNotSentForARequestStoppedBeforeIt) {
  const CentralSettingCase& c = GetParam();
  TestDb db;
  mm::test::addParameterFixture(db);
  // A user with this single capability loses all rights when its row is deleted. The id 36 is also
  // written out in the SQL and in the expected texts, so a change to kStorageOnly has to be made
  // there too.
  db.insert("SecUsers", {{"UserId", kStorageOnly}, {"UserName", std::string("storageonly")}});
  db.exec("INSERT INTO SecCapabilities (PrincipalType, PrincipalId, DomainId, Capability) VALUES (1, 36, 2, 1)");
  // With an answer of 0 prepared, the undisturbed case ends as answered. A refusal in the other
  // case then cannot be mistaken for a service that failed.
  mm::test::answer(mm::effects::Family::RemoteService, "handleXMLReq", "", 0);
  EvMediaMgr mgr;
  mm::log::Capture capture;
  // Declared outside the block so that it outlives the other writer, which is gone before the
  // outcome is read from the database.
  mm::test::HostCallRun run;
  {
    // The writer has to act at commit points too. The capability must be gone before the call
    // begins, whereas the test above removes it while the call is running.
    mm::test::WriterAtCall writer(c.writer.empty() ? 0 : 1, c.writer, mm::test::WriterAtCall::At::CallsAndCommitPoints);
    run = mm::test::callHost(
        mgr, "EvMediaMgr::onMsgSetMediaMgrParameters", kStorageOnly,
        [](MessageInfo& info) {
          // This writer fills the request and has nothing to do with the WriterAtCall of the same
          // name outside.
          ElementRequestWriter writer(info, 41, 0);
          const Element e = parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA");
          ASSERT_TRUE(writer.add(e.first, e.second.data(), e.second.size()));
        },
        &session());
    // Makes sure the other writer really committed in the one case and stayed idle in the other.
    // If it had not, the refused case would prove nothing.
    EXPECT_EQ(writer.committed(), !c.writer.empty());
  }
  const Outcome o = outcomeOf(db, run, capture);
  EXPECT_EQ(o.replies, c.replies);
  EXPECT_EQ(run.exitsFailed(), !c.writer.empty());
  // The call leaves a record in both cases. One that was not made is kept as refused, so it can be
  // told from one that was never wanted.
  EXPECT_EQ(mm::test::callResults(db), c.calls);
  EXPECT_EQ(o.audits, std::vector<std::string>{"54000027 550000b8[11:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA,5:0,6:1]"});
  // The stop comes after the commit point, so even the stopped request leaves the parameter at 1.
  EXPECT_EQ(parameterValue(db, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA"), 1);
  EXPECT_EQ(o.alerts, std::vector<std::string>{});
  EXPECT_EQ(db.count("Events", "", {}, DbFile::Platform), 0);
  // The two sides are compared as booleans: the line must appear when the request was stopped and
  // must be absent when it was served.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "not made: the request was stopped: User [36]") > 0,
            !c.writer.empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, SetParametersCentralSetting, testing::ValuesIn(centralSettingCases()),
                         mm::test::CaseName());

// The rights of the set request, one table: every change needs the right to
// manage the storage configuration.  Each request below, by a user without
// it, is refused with the plain failure reply and leaves no row of the main
// file, no audit record and no outside call; a refused guard raises its
// alert (the parameters' own check raises none).
struct RightsCase {
  const char* name;
  std::vector<Element> elements;
  // True where the change passes through the guard. The parameters are refused by a check of their
  // own, which sends the same reply but raises no alert.
  bool guardAlert;
};

MM_PRINTS_CASE_NAME(RightsCase)

const RightsCase kRightsCases[] = {
    {"media thresholds", {{0x1bd4, mediaRecord(4, 99, 2, 2, 300, 9)}}, true},
    {"drive thresholds", {{0x1bd5, driveRecord(6, 9, 2, 3, 4, 540, 6000, 90)}}, true},
    {"library thresholds", {{0x20ab, libraryRecord(3, 99, 12, 13, 14)}}, true},
    {"switch add", {switchOperation(-1, 1, "fabricB"), password(kClear)}, true},
    {"switch update", {switchOperation(1, 4, "fabricA2"), password(kClear)}, true},
    {"switch delete", {switchOperation(1, 2, "fabricA"), password("")}, true},
    {"a parameter", {parameter(21, "MMS2_CONFIG_MAX_THREAD_COUNT")}, false},
    {"multi-site 1 to 0", {parameter(0, "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE")}, false},
    {"aux copy parameter to 1: no request to the client-property service",
     {parameter(1, "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA")}, false},
};

class SetParametersRights : public testing::TestWithParam<RightsCase> {};

// All cases share one expectation, and only the alert depends on the case. A new kind of change
// belongs in the table above with the smallest request that would really change something, since
// an unchanged value is not refused.
TEST_P(SetParametersRights, RefusedLeavingNothingButTheGuardAlert) {
  const RightsCase& c = GetParam();
  TestDb db;
  mm::test::addParameterFixture(db);
  // This gives the multi-site case a conflict to run into. The single refusal expected below shows
  // that the right is checked before the conflicts are reported.
  db.insert("SMArrayConflicts", {{"ArrayId", 1}, {"ConflictArrayId", 2}});
  // Taken after the conflict row was added, so that the comparison at the end sees only what the
  // request did.
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  const mm::test::HostCallRun run = mm::test::callHost(
      mgr, "EvMediaMgr::onMsgSetMediaMgrParameters", kNoRights,
      [&](MessageInfo& info) {
        ElementRequestWriter writer(info, 41, 0);
        for (const Element& e : c.elements) ASSERT_TRUE(writer.add(e.first, e.second.data(), e.second.size()));
      },
      &session());
  const Outcome o = outcomeOf(db, run, capture);
  EXPECT_EQ(run.result, 0);
  // Exactly one reply, with the same text for guard and parameter check alike.
  EXPECT_EQ(o.replies, std::vector<std::string>{std::string("-") + kUserRefused});
  EXPECT_EQ(o.alerts, c.guardAlert ? std::vector<std::string>{std::string("2001/12/2: ") + kUserRefused}
                                   : std::vector<std::string>{});
  EXPECT_TRUE(o.audits.empty());
  // Matters most for the aux copy parameter, whose change would otherwise be passed on to the
  // client-property service.
  EXPECT_EQ(db.count("PlatformRequests", "", {}, DbFile::Platform), 0);
  // Compares all committed rows instead of the ones a case aimed at, so a partial write elsewhere
  // would be noticed too.
  EXPECT_EQ(db.committedRows(), before);
}

INSTANTIATE_TEST_SUITE_P(Requests, SetParametersRights, testing::ValuesIn(kRightsCases), mm::test::CaseName());

}  // namespace
