// The settings of one media agent (0x1e2fe3c8): the settings table (what is
// compared, written, audited and answered), the index directory moves that
// follow the commit, and the failures that must leave nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MediaAgentSettingsFixture.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/effects/Family.h"
#include "support/CaseNames.h"

namespace {

using mm::effects::Family;
using mm::request::locText;
using mm::test::MediaAgentSettingsTest;
using mm::test::TestDb;

constexpr unsigned long long kCode = 0x1e2fe3c8;

// One settings request and what it must leave behind. The test runs setUp against the fixture's
// database, sends a request built from settings, description and requestName, then compares code,
// text, audit and jobs before handing over to check. A null setUp or check is skipped, so a case
// lists only what it needs.
struct Case {
  const char* name;
  // Fills the properties message of the request. A field left unset is absent from the request,
  // which is different from a field set to the stored value.
  std::function<void(App::MediaAgentProperties&)> settings;
  // With nullopt the request gives no description. The stored one is "first agent", so a value
  // differing from it only in case counts as unchanged.
  std::optional<std::string> description;
  std::function<void(TestDb&)> setUp;
  long long code;                // the answer's error code
  std::string text;              // its text ("" none)
  // Compared as a whole and in order, so an empty list demands that no record exists. A case
  // answering -1 can still expect a record, when part of the request was committed before the
  // failure.
  std::vector<std::string> audit;
  // Only the ids the reply reports. A job can be made without being listed here: the case that
  // switches the logs cache off expects an empty list and counts the row in JMJobInfo instead.
  std::vector<long long> jobs;   // response field 3
  // Takes the base fixture because MediaAgentSettings is declared after this struct. The lambdas
  // cast back to it for hostRow, description and delayedEnd; the cast holds because the only
  // caller is the TEST_P body of that class.
  std::function<void(MediaAgentSettingsTest&, TestDb&)> check;
  // Last with a default, so the cases that leave it out send the name matching the id. The cases
  // passing "ma2" make name and id disagree.
  const char* requestName = "ma1";  // the name the request carries beside the id
};
MM_PRINTS_CASE_NAME(Case)

class MediaAgentSettings : public MediaAgentSettingsTest, public testing::WithParamInterface<Case> {
 public:
  // The host row of ma1: enabled, attribute, reservations.
  std::string hostRow() {
    // One string lets a case compare the three columns at once. An untouched ma1 reads "1,256,5";
    // Attribute is printed in decimal, so 0x100 with bit 0x10 added shows as 272.
    return value("SELECT MMHostEnabled || ',' || Attribute || ',' || MaxReservations FROM MMHost WHERE ClientId = 1");
  }
  std::string description() { return value("SELECT clientDescription FROM APP_Client WHERE id = 1"); }
  std::string delayedEnd() {
    // Prints the zone before the time, the reverse of the field order in the message: a request
    // with time 120 and zone 5 reads back as "5,120".
    return value("SELECT TimeZone || ',' || Time FROM MMEntityAction WHERE EntityType = 10 AND EntityId = 1 AND "
                 "Action = 16");
  }
};

// Both controls answer: every job stops, every reset is taken.
void jobControlAnswers(TestDb&) {
  // Registered without naming a job, so jobs 41 and 42 both get this answer. The case that needs
  // one stop to fail registers its answers per job instead.
  mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", "", 0);
  mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
}

std::vector<Case> cases() {
  const std::string maintenance = "MediaAgent Maintenance";
  return {
      {"all settings as stored, the description differing only in case: no write, no audit",
       [](App::MediaAgentProperties& p) {
         // These four values equal what is stored: enabled 1, 5 reservations, 15 retention days
         // and bit 0x20 clear. Any write or record here would mean that a setting was taken as
         // changed just for being present.
         p.setInt(1, 1);
         p.setInt(7, 5);
         p.setInt(6, 15);
         p.setInt(8, 0);
       },
       std::string("FIRST Agent"), nullptr, 0, "", {}, {},
       [](MediaAgentSettingsTest&, TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
       }},
      {"ransomware protection is written and audited whenever it is given",
       [](App::MediaAgentProperties& p) {
         // Already stored as 1, so it adds nothing to the record. The one entry expected beyond
         // the name comes from field 27.
         p.setInt(1, 1);
         p.setInt(27, 1);
       },
       std::nullopt, nullptr, 0, "", {"5400007a 11/1 550000c3[ma1] 550005a3[]"}, {}, nullptr},
      {"maintenance on with a delayed end (time 120, zone 5): bit 0x10, the end stored, both pairs audited",
       [](App::MediaAgentProperties& p) {
         p.setInt(4, 1);
         p.setInt(23, 0);  // only its presence counts
         KvEntities::EnableTimeInfo when;
         when.setInt(0, 120);
         when.setInt(2, 5);
         p.setObject(24, when);
       },
       std::nullopt, nullptr, 0, "",
       {"5400007a 11/1 550000c3[ma1] 5500033f[] 550003ed[" + maintenance + "] 550003f2[" + maintenance + "]"},
       {},
       [](MediaAgentSettingsTest& t, TestDb&) {
         // 256 is 0x100; maintenance sets bit 0x10, giving 0x110 or 272, while the enabled state
         // and the reservations stay as they were.
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "1,272,5");  // 0x110
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).delayedEnd(), "5,120");
       }},
      {"maintenance on without field 23 keeps a stored delayed end",
       [](App::MediaAgentProperties& p) {
         // Maintenance still goes on and is audited, but without field 23 the time 300 given below
         // is not used: the stored row stays "2,90" and the record has no pair for the delayed
         // end.
         p.setInt(4, 1);
         KvEntities::EnableTimeInfo when;
         when.setInt(0, 300);
         p.setObject(24, when);
       },
       std::nullopt,
       [](TestDb& db) {
         // The same type, id and action that delayedEnd selects, so the check reads this very row.
         db.insert("MMEntityAction", {{"EntityType", 10}, {"EntityId", 1}, {"Action", 16}, {"TimeZone", 2},
                                      {"Time", 90}});
       },
       0, "", {"5400007a 11/1 550000c3[ma1] 5500033f[]"}, {},
       [](MediaAgentSettingsTest& t, TestDb&) { EXPECT_EQ(static_cast<MediaAgentSettings&>(t).delayedEnd(), "2,90"); }},
      {"maintenance off when it is off still clears the delayed end, unaudited",
       [](App::MediaAgentProperties& p) { p.setInt(4, 0); }, std::nullopt,
       [](TestDb& db) {
         // The host row keeps its Attribute of 256, where bit 0x10 is clear. Maintenance is
         // therefore off already and the request changes nothing but this leftover row.
         db.insert("MMEntityAction", {{"EntityType", 10}, {"EntityId", 1}, {"Action", 16}, {"TimeZone", 2},
                                      {"Time", 90}});
       },
       0, "", {}, {},
       [](MediaAgentSettingsTest& t, TestDb&) {
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).delayedEnd(), "<none>");
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "1,256,5");
       }},
      // The clearing of the delayed end is the one write whose failure is
      // only logged: maintenance goes off, audited, and the request is served.
      {"maintenance off whose delayed end cannot be cleared: logged, the rest served",
       [](App::MediaAgentProperties& p) { p.setInt(4, 0); }, std::nullopt,
       [](TestDb& db) {
         // Maintenance has to be on at the start, 0x110, so that switching it off is a real
         // change. That is why this case expects a record and the preceding one does not.
         db.exec("UPDATE MMHost SET Attribute = 0x110 WHERE ClientId = 1");
         db.insert("MMEntityAction", {{"EntityType", 10}, {"EntityId", 1}, {"Action", 16}, {"TimeZone", 2},
                                      {"Time", 90}});
         // RAISE(ABORT) undoes just the failing DELETE and leaves the transaction open, so the
         // attribute change made in the same request can still be committed.
         db.exec("CREATE TRIGGER keep_delayed_end BEFORE DELETE ON MMEntityAction BEGIN SELECT RAISE(ABORT, "
                 "'refused by the test'); END");
       },
       0, "", {"5400007a 11/1 550000c3[ma1] 55000340[]"}, {},
       [](MediaAgentSettingsTest& t, TestDb&) {
         // The row survives because its deletion was refused, while the attribute went from 272
         // back to 256: the failure did not take the other write with it.
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).delayedEnd(), "2,90");
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "1,256,5");
       }},
      {"offline, bit 0x20, reservations and description: each written and audited, other bits kept",
       [](App::MediaAgentProperties& p) {
         p.setInt(1, 0);
         p.setInt(8, 1);
         p.setInt(7, 8);
       },
       std::string("second agent"), nullptr, 0, "",
       {"5400007a 11/1 550000c3[ma1] 550001a8[] 55000374[] 550004fb[5,8] 550001cb[first agent] 550001cc[second agent]"},
       {},
       [](MediaAgentSettingsTest& t, TestDb&) {
         // 256 plus bit 0x20 is 288. Bit 0x100 must survive, so the attribute has to be changed by
         // bit and not overwritten.
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "0,288,8");  // 0x120
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).description(), "second agent");
       }},
      {"online and description changed, then the retention days fail: -1, nothing changed, no audit",
       [](App::MediaAgentProperties& p) {
         // Going offline is a valid change on its own. It is here so that there is something to
         // take back when the write of the retention days is refused.
         p.setInt(1, 0);
         p.setInt(6, 30);
       },
       std::string("second agent"),
       [](TestDb& db) { MediaAgentSettingsTest::refuseWrites(db, "ClientProperty", "NEW.Name = 'IdxAgeDays'"); },
       -1, locText(0x42000028, 0, 15, 30), {}, {},
       [](MediaAgentSettingsTest& t, TestDb&) {
         // The refusal covers only the IdxAgeDays row, so the earlier writes to the host row and
         // the description could have succeeded. Finding the old values shows that these settings
         // are committed together or not at all.
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "1,256,5");
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).description(), "first agent");
         EXPECT_EQ(t.property("IdxAgeDays"), "15");
       }},
      {"retention days changed: stored and audited with the name and both numbers",
       [](App::MediaAgentProperties& p) { p.setInt(6, 30); }, std::nullopt, nullptr, 0, "",
       {"5400007a 11/1 550000c3[ma1] 550004e1[ma1,15,30]"}, {},
       [](MediaAgentSettingsTest& t, TestDb&) { EXPECT_EQ(t.property("IdxAgeDays"), "30"); }},
      {"an index cache location differing only in case is a move: jobs stopped in order, cache disabled, one job",
       [](App::MediaAgentProperties& p) { p.setObject(10, MediaAgentSettingsTest::path("/IDX")); }, std::nullopt,
       [](TestDb& db) {
         // The ids matter for the expected answer: with 41 and 42 in the job table, the migration
         // job is reported as 43. In the case that starts with no jobs the new ones are 1 and 2.
         MediaAgentSettingsTest::runningJob(db, 41);
         MediaAgentSettingsTest::runningJob(db, 42);
         jobControlAnswers(db);
       },
       0, "", {"5400007a 11/1 550000c3[ma1] 550004e3[ma1,/idx,/IDX]"}, {43},
       [](MediaAgentSettingsTest& t, TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41",
                                                                      "RemoteService stopAndSetNonResumeableFlag 42"}));
         EXPECT_EQ(t.property("IdxCacheEnabled"), "0");
         EXPECT_EQ(t.property("IdxDisabledReason"), "1");
         // The job's configuration names both locations, the GUIDs and the
         // stopped jobs in order.
         const std::string option = t.value("SELECT arguments FROM Tasks");
         // The search is case-sensitive, so "/IDX" and "/idx" are two separate demands: the new
         // location and the old one must both be in the stored arguments.
         for (const char* part : {"/IDX", "/idx", "ma1", "guid-1", "cfg-1", "41", "42"})
           EXPECT_NE(option.find(part), std::string::npos) << part << " in " << option;
       }},
      {"the same index cache location: no job, no entry, no parameter",
       [](App::MediaAgentProperties& p) { p.setObject(10, MediaAgentSettingsTest::path("/idx")); }, std::nullopt,
       nullptr, 0, "", {}, {},
       [](MediaAgentSettingsTest& t, TestDb& db) {
         // Counts every job, not just those of type 5018, so a move to the stored location may not
         // create a job of any kind.
         EXPECT_EQ(db.count("JMJobInfo"), 0);
         EXPECT_EQ(t.property("IdxCacheEnabled"), "<none>");
       }},
      {"three running jobs, the third not stopped: the first two woken in order, -1, cache not disabled; the "
       "committed offline state stays and is audited",
       [](App::MediaAgentProperties& p) {
         // Combined with the move to show where the commit lies: the settings table is committed
         // before the first job is stopped, so this change outlives the failure of the move.
         p.setInt(1, 0);
         p.setObject(10, MediaAgentSettingsTest::path("/new"));
       },
       std::nullopt,
       [](TestDb& db) {
         // Three jobs, with the failure at the last, leave two stopped jobs to wake, enough to
         // check the order as well.
         for (int job : {41, 42, 43}) MediaAgentSettingsTest::runningJob(db, job);
         // Job 43 gets no answer. Its stop is still attempted and listed among the calls, but it
         // counts as not stopped, which ends the move with -1.
         for (const char* job : {"41", "42"})
           mm::test::answer(Family::RemoteService, "stopAndSetNonResumeableFlag", job, 0);
         mm::test::answer(Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", 0);
       },
       -1, locText(0x2300023f, 0), {"5400007a 11/1 550000c3[ma1] 550001a8[]"}, {},
       [](MediaAgentSettingsTest& t, TestDb& db) {
         // Only 41 and 42 are woken, in the order they were stopped. Job 43 gets no wake-up
         // because its stop did not succeed.
         EXPECT_EQ(mm::test::callTexts(db),
                   (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41",
                                             "RemoteService stopAndSetNonResumeableFlag 42",
                                             "RemoteService stopAndSetNonResumeableFlag 43",
                                             "RemoteService ResetNonresumableFlagAndWakeup 41",
                                             "RemoteService ResetNonresumableFlagAndWakeup 42"}));
         EXPECT_EQ(t.property("IdxCacheEnabled"), "<none>");
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "0,256,5");
         EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 0);
       }},
      {"a catalog migration job that cannot be made: the cache's marks undone, the stopped jobs woken again in "
       "order, -1",
       [](App::MediaAgentProperties& p) { p.setObject(10, MediaAgentSettingsTest::path("/new")); }, std::nullopt,
       [](TestDb& db) {
         for (int job : {41, 42}) MediaAgentSettingsTest::runningJob(db, job);
         jobControlAnswers(db);
         db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("IdxCacheEnabled")},
                                      {"Value", std::string("1")}});
         db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("IdxDisabledReason")},
                                      {"Value", std::string("0")}});
         // The job's arguments are stored in Tasks, so without the table the job cannot be made.
         // The failure comes late, after both jobs were stopped and the cache was marked, so both
         // steps have to be undone.
         db.exec("DROP TABLE Tasks");
       },
       -1, locText(0x2300023f, 0), {}, {},
       [](MediaAgentSettingsTest& t, TestDb& db) {
         EXPECT_EQ(mm::test::callTexts(db), (std::vector<std::string>{"RemoteService stopAndSetNonResumeableFlag 41",
                                                                      "RemoteService stopAndSetNonResumeableFlag 42",
                                                                      "RemoteService ResetNonresumableFlagAndWakeup 41",
                                                                      "RemoteService ResetNonresumableFlagAndWakeup 42"}));
         EXPECT_EQ(t.property("IdxCacheEnabled"), "1");
         EXPECT_EQ(t.property("IdxDisabledReason"), "0");
       }},
      // The cache move's record is written before the logs cache move's
      // job calls, which commit it: a record each.
      {"cache move and logs cache change in one request: two jobs, the cache move's first, a record each",
       [](App::MediaAgentProperties& p) {
         // No logs cache location is stored, so the second record has an empty old location,
         // [ma1,,/logs], while the first names /idx as the old one.
         p.setObject(10, MediaAgentSettingsTest::path("/idx2"));
         App::IndexLogsCacheInfo logs;
         logs.setInt(2, 1);
         logs.setObject(3, MediaAgentSettingsTest::path("/logs"));
         p.setObject(28, logs);
       },
       std::nullopt, nullptr, 0, "",
       {"5400007a 11/1 550000c3[ma1] 550004e3[ma1,/idx,/idx2]", "5400007a 11/1 550000c3[ma1] 550004e3[ma1,,/logs]"},
       {1, 2}, nullptr},
      {"logs cache switched off at its own location: the job runs unreported and unaudited",
       [](App::MediaAgentProperties& p) {
         // Field 2 is the state and field 3 the location. The stored state is 1 and the location
         // is the same, so the switch to 0 alone is what brings about the job.
         App::IndexLogsCacheInfo logs;
         logs.setInt(2, 0);
         logs.setObject(3, MediaAgentSettingsTest::path("/logs"));
         p.setObject(28, logs);
       },
       std::nullopt,
       [](TestDb& db) {
         db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("IdxLogsCacheStatus")},
                                      {"Value", std::string("1")}});
         db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("IdxLogsCachePath")},
                                      {"Value", std::string("/logs")}});
       },
       0, "", {}, {},
       [](MediaAgentSettingsTest&, TestDb& db) { EXPECT_EQ(db.count("JMJobInfo", "opType = 5018"), 1); }},
      {"logs cache on at its current location: no move",
       [](App::MediaAgentProperties& p) {
         // State and location both equal the stored rows. Together with the preceding case this
         // shows that either a changed state or a changed location is needed for a job.
         App::IndexLogsCacheInfo logs;
         logs.setInt(2, 1);
         logs.setObject(3, MediaAgentSettingsTest::path("/logs"));
         p.setObject(28, logs);
       },
       std::nullopt,
       [](TestDb& db) {
         db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("IdxLogsCacheStatus")},
                                      {"Value", std::string("1")}});
         db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("IdxLogsCachePath")},
                                      {"Value", std::string("/logs")}});
       },
       0, "", {}, {},
       [](MediaAgentSettingsTest&, TestDb& db) { EXPECT_EQ(db.count("JMJobInfo"), 0); }},
      // The records name the media agent of the id by its stored name, never
      // by the name the request carries beside it.
      {"the request names ma2 beside the id of ma1: the description of ma1 changed, the records name ma1",
       [](App::MediaAgentProperties& p) { p.setInt(6, 30); }, std::string("x32"), nullptr, 0, "",
       {"5400007a 11/1 550000c3[ma1] 550001cb[first agent] 550001cc[x32] 550004e1[ma1,15,30]"}, {},
       [](MediaAgentSettingsTest& t, TestDb&) {
         // The changes reached the media agent with id 1 although the request says "ma2", so the
         // id alone decides which rows are written.
         EXPECT_EQ(static_cast<MediaAgentSettings&>(t).description(), "x32");
         EXPECT_EQ(t.property("IdxAgeDays"), "30");
       },
       "ma2"},
      {"a stored name that cannot be read: -1, nothing changed, no record",
       [](App::MediaAgentProperties& p) { p.setInt(1, 0); }, std::string("x32"),
       [](TestDb& db) { db.exec("DELETE FROM APP_Client WHERE id = 1"); }, -1, locText(0x230001e3, 0), {}, {},
       [](MediaAgentSettingsTest& t, TestDb&) { EXPECT_EQ(static_cast<MediaAgentSettings&>(t).hostRow(), "1,256,5"); },
       "ma2"},
      {"a media agent without a host row: -1, its text, nothing done",
       [](App::MediaAgentProperties& p) { p.setInt(1, 0); }, std::nullopt,
       [](TestDb& db) { db.exec("DELETE FROM MMHost WHERE ClientId = 1"); }, -1, locText(0x230003c1, 0), {}, {},
       nullptr},
  };
}

// Runs each case through the same steps: prepare the database, dispatch, then compare the reply
// and the records. The case's own check comes last, as it may look at anything the request left in
// the database.
TEST_P(MediaAgentSettings, WritesWhatDiffersAuditsAndAnswers) {
  const Case& c = GetParam();
  // Has to run before the dispatch, since it puts in place the rows, triggers and prepared answers
  // that the request will meet.
  if (c.setUp) c.setUp(db);
  const std::string answer =
      dispatch(kCode, settingsRequest(c.settings, c.description, mm::test::MediaAgentSettingsTest::kMediaAgent,
                                      c.requestName));
  ASSERT_FALSE(answer.empty());
  const auto reply = read<App::SetMediaAgentPropertiesResp>(answer);
  const VLMessageBase* status = reply.findObject(2);
  // Fatal, because the next lines read through this pointer; the raw answer is printed to show
  // what came back instead.
  ASSERT_NE(status, nullptr) << answer;
  EXPECT_EQ(status->getInt(1), c.code) << answer;
  EXPECT_EQ(status->getText(2), c.text);
  std::vector<long long> jobs;
  // The cast is there because numbers is called on a non-const message. A null result leaves jobs
  // empty, so a reply without field 3 equals an expected empty list.
  if (const std::vector<int64_t>* ids = const_cast<App::SetMediaAgentPropertiesResp&>(reply).numbers(3))
    jobs.assign(ids->begin(), ids->end());
  EXPECT_EQ(jobs, c.jobs);
  EXPECT_EQ(mm::test::auditTexts(db), c.audit);
  // Checked for failing cases too: whether the request commits or rolls back, it may not leave a
  // transaction open on the connection.
  EXPECT_EQ(mm::db::openTranCount(), 0u);
  if (c.check) c.check(*this, db);
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaAgentSettings, testing::ValuesIn(cases()), mm::test::CaseName());

// Sends XML text straight to the dispatcher, since "<nothing/>" is not something settingsRequest
// can build. Each refusal must still come back as a readable reply with a code and a text.
TEST_F(MediaAgentSettingsTest, RequestsThatCannotBeServedAreRefusedWholeAndNeverEmpty) {
  struct Refusal {
    const char* name;
    std::string text;
    long long code;
    std::string answerText;
  };
  const Refusal refusals[] = {
      {"not a request", "<nothing/>", -1, locText(0x23000452, 0)},
      {"an id wider than 32 bits", mm::test::xml(settingsRequest([](App::MediaAgentProperties& p) { p.setInt(1, 0); },
                                                       std::nullopt, (1LL << 32) + 1)),
       -1, locText(mm::request::kMsgIdDoesNotFit, 0, static_cast<unsigned long>((1LL << 32) + 1))},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // A copy is needed because dispatchXml replaces the request in this string with the answer,
    // and the table entry is const.
    std::string text = r.text;
    mm::test::dispatchXml(mgr, kCode, kAdmin, text);
    ASSERT_FALSE(text.empty());
    const auto reply = read<App::SetMediaAgentPropertiesResp>(text);
    EXPECT_EQ(reply.findObject(2)->getInt(1), r.code);
    EXPECT_EQ(reply.findObject(2)->getText(2), r.answerText);
    // The wide id is 2^32 + 1, whose low 32 bits are 1, the id of ma1. Had it been cut to 32 bits,
    // the request would have switched ma1 offline; the stored 1 shows that it was refused before
    // any write.
    EXPECT_EQ(value("SELECT MMHostEnabled FROM MMHost WHERE ClientId = 1"), "1");
  }
}

}  // namespace
