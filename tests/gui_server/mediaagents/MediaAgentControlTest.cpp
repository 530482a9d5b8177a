// The media agent control request through the host-call entry, one table of
// requests over the small database of MediaAgentControlFixture.h, each
// checked for its replies, audit records, alerts and the rows and outside
// calls it left: the walk and its access rules, set properties, the renames,
// the elements that act when met and the client property document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "platform/db/DBtran.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"

namespace {

using mm::effects::Family;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::mediaagentcontrol;

// The trailing space is part of the text: the refused online check appends its own reason straight
// after it, while an operation met before any check has been made answers with this sentence alone
// and still ends in the space.
const std::string kRefused = "The user does not have the rights to perform this operation. ";
// Ends without a trailing space, because the staging answers built below start with one of their
// own. Standing alone in a reply it means that nothing is reported as kept; with those sentences
// behind it, part of the change had already been committed.
const std::string kPropertiesNotSet = "Failed to set the MediaAgent properties.";
// What a staging cache step that failed after a commit adds to its answer.
std::string stagingStored(const std::string& path) {
  // The index cache [/idx] is written into the text, so this fits the fixture's one access path
  // and no other. PATH is the value in the row after the failure, not the one asked for:
  // stagingStored("") gives "path is []", the answer when the switch was stored but the path was
  // not.
  return " Stored: the MediaAgent's index cache at [/idx] uses a staging cache directory, whose stored path is [" +
         path + "].";
}
std::string stagingPathNotStored(const std::string& path) {
  // Here PATH is the requested one, as sent and with its slash. It follows stagingStored("") in
  // the two cases where the path never reached the row: the tool found it not valid, or the update
  // of the row failed.
  return " Not stored: the staging cache path [" + path + "].";
}
// Closes each of the three partial answers. The order there is fixed: what was stored, what was
// not, then this sentence.
const std::string kMountServiceNotTold =
    " Not done: the MediaAgent's mount service was not told to reload its index cache settings; restart the "
    "MediaAgent's services.";

// The property document naming CLIENTID with KEYS (their XML).
Element document(int clientId, const std::string& keys = "") {
  // The closing zero byte belongs to the element's value. std::to_string turns the whole chain
  // into std::string additions, so + '\0' appends one character; on a bare literal the same
  // expression would be pointer arithmetic and append nothing. KEYS goes in unescaped and must be
  // well-formed XML already. The client name is "c" whoever is meant, so the cases turn on the id
  // alone.
  return {9002, "<EVGui_GenericXMLClientProperty><registryTaskResp><client clientName=\"c\" _type_=\"3\" clientId=\"" +
                    std::to_string(clientId) + "\" />" + keys +
                    "</registryTaskResp></EVGui_GenericXMLClientProperty>" + '\0'};
}
std::string key(const std::string& path, const std::string& name, const std::string& value) {
  // The parameters run path, name, value, but the attributes are f1 name, f3 value, f4 path;
  // swapping two strings would still compile. An audit record joins them again: path Software\A,
  // name one, value 1 is expected as [Software\A\one,1], and an empty path leaves no separator, as
  // in [three,3].
  return "<f3 f1=\"" + name + "\" f2=\"REG_SZ\" f3=\"" + value + "\" f4=\"" + path + "\"/>";
}

// The mount service takes the index cache notice.
void mountServiceAnswers(TestDb&) {
  // Both answers are needed, since the notice is an attach followed by a send. An outside call
  // that no case has answered counts as failed, so leaving out the attach gives the failure cases
  // below, where the send is never reached.
  answer(Family::RemoteService, "Attach_RemoteService", 0);
  answer(Family::RemoteService, "SendXDRMessage", 0);
}

// An aggregate filled by position in the table, so the order of the fields is part of every case:
// a new field goes at the end with a default, or the existing entries shift. To reach a later
// field a case must fill the ones before it, which is why many pass {} and nullptr.
struct Case {
  const char* name;
  int user;
  // Order matters, because the walk takes elements one after another: values gather until an
  // operation element uses them. A value placed after the operation misses it, and an element that
  // acts when met does its work at its own place in the list.
  std::vector<Element> elements;
  // Written as operation, status and message: "15 1" is operation 15 done, "15 0 text" the same
  // operation failed with its text, and "plain" stands where a reply carries no operation.
  // Operation 0 answers a request that held no operation element. An empty list expects no reply
  // at all, as with another user's browser session.
  std::vector<std::string> replies;
  // One string for each record, its details separated by spaces and their arguments in brackets,
  // so one change of attributes can give a single string with several details. The default of none
  // makes a case fail when a record appears that it did not announce.
  std::vector<std::string> audits = {};
  std::vector<std::string> alerts = {};
  // Runs before the request. Rows put in here are the starting point, and triggers made here let
  // one chosen write fail while the others go through. It is also the place to answer outside
  // calls, which fail otherwise.
  std::function<void(TestDb&)> prepare = nullptr;  // rows and answers beyond the fixture
  // Giving a check replaces the comparison of the main file's rows, so such a case has to look at
  // whatever must have stayed the same by itself. Cases for refusals mostly leave it out and get
  // the stricter comparison.
  std::function<void(TestDb&)> check = nullptr;    // rows and calls; none: no row of the main file changed
  // When not 0, the session's row decides whether the request is served: it must be open and
  // belong to the user of the case. Both session cases use 7 and differ in the UserId of that row.
  unsigned int browserSession = 0;                 // the console's session the request names (0: none)
};

// GoogleTest prints a parameter it has no printer for as raw bytes, which would make a failing
// case hard to tell from its neighbours.
MM_PRINTS_CASE_NAME(Case)

const Element kSet = op(15);

// Client 7, a media agent of no user's own: an update cache agent.
void agent7(TestDb& db) { db.insert("APP_Client", {{"id", 7}, {"name", std::string("cache7")}}); }

// Element 4107 names the media agent whose right is checked, 2055 the one that is changed, and
// cases that let the two differ show that the second is checked as well. The ids of 8 bytes guard
// against cutting: 4294967297 is 2^32 + 1, whose low 32 bits are 1, an id that exists here, so a
// cut id would act on a real media agent. A client id that large in a document is skipped instead,
// and the request still answers "0 1".
std::vector<Case> cases() {
  return {
      // The walk and its access checks.
      {"no operation element: status 1 with operation 0", kOperator, mediaAgent1(), {"0 1"}},
      {"an operation before any check is refused and changes nothing",
       kOperator,
       {op(15), i32(4107, kMediaAgent), i32(8147, 5), op(15)},
       {"15 0 " + kRefused}},
      {"a refused media agent id: plain reply, one alert, nothing else",
       kViewer,
       {i32(4106, 2), i32(4107, kMediaAgent), i32(8147, 5), op(15)},
       {"plain 0 " + noMediaAgentRight(kViewer, kMediaAgent)},
       {},
       {refusalAlert(kViewer, noMediaAgentRight(kViewer, kMediaAgent))},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{}); }},
      {"a media agent id of 8 bytes past 32 bits is refused, never cut to its first four",
       kViewer,
       {{4107, std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8)}, op(15)},
       {"0 0 The request names id [4294967297], which does not fit an id."}},
      {"a media agent id of 8 bytes that fits is the id",
       kViewer,
       {{4107, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8)}, op(15)},
       {"plain 0 " + noMediaAgentRight(kViewer, 1)},
       {},
       {refusalAlert(kViewer, noMediaAgentRight(kViewer, 1))}},
      {"a media agent of another domain is refused",
       kOperator,
       {i32(4106, 9), i32(4107, kMediaAgent), op(15)},
       {"plain 0 Domain [9] is not the domain of this central server: none of its entities is changed here."},
       {},
       {refusalAlert(kOperator,
                     "Domain [9] is not the domain of this central server: none of its entities is changed here.")}},
      {"an unknown operation", kOperator, withMediaAgent1({op(99)}), {"99 0 Unknown operation."}},
      // A media agent kept here (its MMHost row) whose client row is missing.
      {"a media agent without a client row is answered with operation id 9104",
       kDomainOperator,
       {i32(4106, 2), i32(4107, 77), i32(8147, 5), op(15)},
       {"9104 0 Failed to get the client information of the MediaAgent."},
       {},
       {},
       [](TestDb& db) { db.insert("MMHost", {{"ClientId", 77}}); }},
      // A user who manages every media agent would see it: told it does not
      // exist, with no refusal alert (no right of his was refused); another
      // is refused the right, with its alert.
      {"a media agent this domain does not keep is refused, said not to exist to a domain-wide right",
       kDomainOperator,
       {i32(4106, 2), i32(4107, 77), idText(2055, 77, "nothing"), {8153, "x"}, op(15)},
       {"plain 0 MediaAgent [77] does not exist."},
       {},
       {}},
      {"a media agent this domain does not keep is refused the right to a user of one media agent",
       kOperator,
       {i32(4106, 2), i32(4107, 77), i32(8147, 5), op(15)},
       {"plain 0 " + noMediaAgentRight(kOperator, 77)},
       {},
       {refusalAlert(kOperator, noMediaAgentRight(kOperator, 77))}},
      {"a refused library id ends the request with the plain reply",
       kOperator,
       withMediaAgent1({i32(4108, 3), op(15)}),
       {"plain 0 User [1] does not have the right to administer library [3]."},
       {},
       {"2000/12/1: User [1] does not have the right to administer library [3]."},
       [](TestDb& db) { db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", std::string("Lib3")}}); }},
      {"device detection that nothing answers fails and ends the request",
       kOperator,
       withMediaAgent1({op(58), op(71)}),
       {"58 0 The operation could not be performed on the MediaAgent."},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The call is recorded although nothing answered it. That it stands alone is the proof
         // that the walk ended: operation 71 comes next in the request and would have added a scan
         // call of its own.
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"LibraryHardware detectDeviceOnMA 1"});
       }},
      {"an operating-system scan answered 0 succeeds once; later elements are not walked",
       kOperator,
       withMediaAgent1({op(71), i32(8147, 5), op(15)}),
       {"71 1"},
       {},
       {},
       [](TestDb&) { answer(Family::LibraryHardware, "PerformOSScanForNewDevices", 0); }},
      {"retention days of a new-configuration media agent: in its pool and its client property",
       kOperator,
       withMediaAgent1({i32(8359, 30), op(15)}),
       {"15 1"},
       {"5400007a 11/1 550004e1[ma1,15,30]", "5400007a 11/1 55000187[1,15,30]"},
       {"2000/7/1: Index Cache retention time changed from [15] to [30] days on Index Cache [1]."},
       nullptr,
       [](TestDb& db) {
         // One element, 8359 with 30, has to reach two places, the pool's row and the client
         // property. Each change leaves a record of its own with the old 15 and the new 30, while
         // a single alert covers both.
         EXPECT_EQ(number(db, "SELECT AgeingDays FROM IdxPool WHERE IdxPoolId = 1"), 30);
         // Client properties hold text, so the days are compared as "30" here and as a number in
         // the pool.
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'IdxAgeDays'"), "30");
       }},
      {"operation 156 without a profile element changes no profile, raises its event and does operation 15's work",
       kOperator,
       withMediaAgent1({idText(9097, 1, "cache1"), i32(8147, 5), op(156)}),
       {"156 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 55000370[] 55000376[]"},
       {},
       nullptr,
       [](TestDb& db) {
         // Events live in the platform file, not in the main one the other queries read, hence the
         // extra argument. The profile's name in the message comes from element 9097, and the
         // event is raised although no profile changed.
         EXPECT_EQ(text(db, "SELECT message FROM Events", mm::db::DbFile::Platform),
                   "Index cache server profile [cache1] was set for MediaAgent [ma1].");
         EXPECT_EQ(number(db, "SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
         // The attribute write and its audit record are the same as operation 15 gives for the
         // value 5, which shows that operation 156 runs that work too.
         EXPECT_EQ(number(db, "SELECT Attribute FROM MMHost WHERE ClientId = 1"), 5);
       }},
      {"a refused online check does not end the walk; the next operation is refused",
       kViewer,
       {i32(7460, 1), op(15)},
       {"15 0 " + kRefused + noMediaAgentRight(kViewer, 0)},
       {},
       {refusalAlert(kViewer, noMediaAgentRight(kViewer, 0))}},
      {"an element longer than the copy buffer answers the cut walk",
       kOperator,
       withMediaAgent1({{8153, std::string(5000, 'x')}, kSet}),
       {"0 0 The request holds an element that does not fit it."}},

      // Set properties: attributes.
      {"attributes 0 to 5: stored while the rights check's read stays open, the changed bits audited",
       kOperator,
       withMediaAgent1({i32(8147, 5), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 55000370[] 55000376[]"},
       {},
       nullptr,
       [](TestDb& db) {
         // 5 is binary 101, so two bits differ from the stored 0, and the record has two details
         // after the one with the host name. The case after this sends 0x10800: the low 12 bits
         // keep 0x800 and drop 0x10000, and bit 11 is stored without a detail.
         EXPECT_EQ(number(db, "SELECT Attribute FROM MMHost WHERE ClientId = 1"), 5);
         // The request has no element 8148, so the interval keeps its 3600 seconds. The two
         // interval cases below start from that value and compare whole hours: 7199 / 3600 is 1,
         // as before, and is stored without a record, while 7200 / 3600 is 2 and is audited as
         // [1,2].
         EXPECT_EQ(number(db, "SELECT ScanIntervalInSec FROM MMHost WHERE ClientId = 1"), 3600);
       }},
      {"only the low 12 bits are stored; bit 11 is not audited",
       kOperator,
       withMediaAgent1({i32(8147, 0x10800), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT Attribute FROM MMHost WHERE ClientId = 1"), 0x800); }},
      {"an interval change within the hour is stored, not audited",
       kOperator,
       withMediaAgent1({i32(8147, 0), i32(8148, 7199), kSet}),
       {"15 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT ScanIntervalInSec FROM MMHost WHERE ClientId = 1"), 7199); }},
      {"an interval change of an hour is audited in hours",
       kOperator,
       withMediaAgent1({i32(8147, 0), i32(8148, 7200), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550004fd[1,2]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT ScanIntervalInSec FROM MMHost WHERE ClientId = 1"), 7200); }},
      {"data loss prevention on: both switches, the registry work, the alert",
       kOperator,
       withMediaAgent1({i32(8147, 0x4000), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550005a3[]"},
       {"2000/7/1: Data loss prevention was switched on."},
       nullptr,
       [](TestDb& db) {
         // The switch is kept as two properties of the client, and both must be '1', so a count of
         // 1 would mean that half of it was written.
         EXPECT_EQ(db.count("APP_ClientProp",
                            "componentNameId = 1 AND attrName IN ('enableDLP', 'dlpEnableAutomaticDecryption') "
                            "AND attrVal = '1'"),
                   2);
         // The registry change is queued as work for the client and not made within the request,
         // so no outside call has to be answered for this case.
         EXPECT_EQ(db.count("WorkQueue", "kind = 26 AND entityId = 1"), 1);
         // 0x4000 is bit 14, above the 12 bits that are stored, so the attributes stay 0 and the
         // setting is found in the client properties alone.
         EXPECT_EQ(number(db, "SELECT Attribute FROM MMHost WHERE ClientId = 1"), 0);
       }},
      {"attributes of a media agent that was not guarded are refused where they change",
       kOperator,
       {i32(4106, 2), i32(4107, kMediaAgent), idText(2055, kOtherMediaAgent, "ma2"), i32(8147, 5), kSet},
       {"15 0 " + noMediaAgentRight(kOperator, kOtherMediaAgent)},
       {},
       {refusalAlert(kOperator, noMediaAgentRight(kOperator, kOtherMediaAgent))}},
      {"attributes of a media agent without a host row cannot be read",
       kDomainOperator,
       {i32(4106, 2), i32(4107, kClient), idText(2055, kClient, "client5"), i32(8147, 5), kSet},
       {"15 0 Failed to get the MediaAgent attributes."}},
      // A client row alone, as mmhost's demo shows with client 3 added: the
      // missing host row is the failed read, answered alike; nothing changes.
      {"a media agent named by 4107 and 2055 with a client row and no host row: its attributes cannot be read",
       kDomainOperator,
       {i32(4106, 2), i32(4107, 3), idText(2055, 3, "ma3"), i32(8147, 5), kSet},
       {"15 0 Failed to get the MediaAgent attributes."},
       {},
       {},
       [](TestDb& db) {
         // The reverse of the 9104 case further up, which has the MMHost row and lacks the client.
         // Here the client is found, so the failure comes from operation 15 itself and carries its
         // number.
         db.insert("APP_Client",
                   {{"id", 3}, {"name", std::string("ma3")}, {"net_hostname", std::string("ma3.example.test")}});
       }},

      // Set properties: description, reservations, data interface.
      {"description elements are joined",
       kOperator,
       withMediaAgent1({{8153, "ab"}, {8153, std::string("c") + '\0'}, kSet}),
       {"15 1"},
       {"5400007a 11/1 550001cb[old] 550001cc[abc]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(text(db, "SELECT clientDescription FROM APP_Client WHERE id = 1"), "abc"); }},
      // A browser session serves the user who opened it alone: another
      // user's open session is answered as a closed one.
      {"another user's open browser session: no reply, nothing changed",
       kOperator,
       withMediaAgent1({{8153, std::string("other-session") + '\0'}, kSet}),
       {},
       {},
       {},
       [](TestDb& db) { db.insert("BrowserSessions", {{"SessionId", 7}, {"UserId", kViewer}, {"Closed", 0}}); },
       nullptr,
       7},
      {"the user's own open browser session is served",
       kOperator,
       withMediaAgent1({{8153, std::string("other-session") + '\0'}, kSet}),
       {"15 1"},
       {"5400007a 11/1 550001cb[old] 550001cc[other-session]"},
       {},
       [](TestDb& db) { db.insert("BrowserSessions", {{"SessionId", 7}, {"UserId", kOperator}, {"Closed", 0}}); },
       [](TestDb& db) {
         // The element's closing zero byte must not reach the column. The text is the same as in
         // the case before, so the two differ in nothing but the owner of session 7.
         EXPECT_EQ(text(db, "SELECT clientDescription FROM APP_Client WHERE id = 1"), "other-session");
       },
       7},
      // A trigger refusing the update (a constraint the frame does not
      // see): a failure, the description as it was and no record of a change.
      {"a description a trigger refuses answers failure and audits nothing",
       kOperator,
       withMediaAgent1({{8153, std::string("Primary media agent") + '\0'}, kSet}),
       {"15 0 Failed to set the description of the MediaAgent."},
       {},
       {},
       [](TestDb& db) {
         // In SQLite, RAISE(ABORT) undoes the refused statement but leaves the transaction open,
         // so the request itself has to notice the error and give up. Naming the column keeps
         // other updates of APP_Client working, and the failure stays with the description.
         db.exec("CREATE TRIGGER NoDescription BEFORE UPDATE OF clientDescription ON APP_Client "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       [](TestDb& db) { EXPECT_EQ(text(db, "SELECT clientDescription FROM APP_Client WHERE id = 1"), "old"); }},
      {"an unchanged description writes and audits nothing",
       kOperator,
       withMediaAgent1({{8153, "old"}, kSet}),
       {"15 1"}},
      {"reservations stored and audited, the same value too",
       kOperator,
       withMediaAgent1({i32(9155, 4), kSet}),
       {"15 1"},
       {"5400007a 11/1 550000c3[ma1.example.test] 550004fb[4,4]"}},
      {"reservations that cannot be stored are not audited",
       kOperator,
       withMediaAgent1({i32(9155, 8), kSet}),
       {"15 0 Failed to set the maximum number of reservations of the MediaAgent."},
       {},
       {},
       [](TestDb& db) {
         // The case before stores 4 over 4 and is audited even so. With the write refused the
         // record must be missing, which shows that it depends on the write having succeeded. No
         // check is given, so the rows are compared as unchanged.
         db.exec("CREATE TRIGGER noReservations BEFORE UPDATE OF MaxReservations ON MMHost "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
       }},
      {"a changed data interface is stored and told in the alert",
       kOperator,
       withMediaAgent1({idText(2374, 0, "eth1"), kSet}),
       {"15 1"},
       {},
       {"2000/7/1:     The data interface of the MediaAgent was changed to [eth1]."},
       [](TestDb& db) { db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("DataPipeInterface")},
                                                     {"Value", std::string("eth0")}}); },
       [](TestDb& db) {
         // The stored eth0 put in by the preparation makes this a change. The row of client 1 is
         // updated although the element's number is 0, so the media agent is not taken from this
         // element. The change is told in an alert and leaves no audit record.
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'DataPipeInterface'"),
                   "eth1");
       }},

      // Set properties: the staging cache path.
      {"staging switch 2 fails before anything is validated",
       kOperator,
       withMediaAgent1({{9495, words({2}) + "/s" + '\0'}, kSet}),
       {"15 0 " + kPropertiesNotSet},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{}); }},
      {"a staging path is validated without its trailing slash and stored with it; the mount service is told",
       kOperator,
       withMediaAgent1({{9495, words({1}) + "/s/" + '\0'}, kSet}),
       {"15 1"},
       {},
       {},
       [](TestDb& db) {
         // All three calls must succeed for "15 1": the validation answered below, then the attach
         // and the send of the notice.
         mountServiceAnswers(db);
         answer(Family::MoveDir, "validatepath", 0);
       },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
         // The slash is taken off for the tool alone: the call below has "/s", the row keeps "/s/"
         // as it was sent.
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/s/");
         // The list fixes the order too. The path is validated before the service is attached, so
         // the service is not told to reload settings that were never accepted. The texts include
         // the arguments, so a changed timeout, message type or payload fails the case.
         EXPECT_EQ(mm::test::callTextsWithArguments(db),
                   (std::vector<std::string>{
                       R"(MoveDir validatepath ma1: ["os=4","MoveDir","-op","validatepath","-dst","/s"])",
                       R"(RemoteService Attach_RemoteService ma1.example.test*ma1: ["KvMountdServer","timeout=180"])",
                       R"(RemoteService SendXDRMessage ma1.example.test*ma1: )"
                       R"(["KvMountdServer","timeout=180","type=0x190000d0","000000006d613100"])"}));
       }},
      {"a staging path holding a quote is refused before the tool and answered status 8",
       kOperator,
       withMediaAgent1({{9495, words({1}) + "/s\"x" + '\0'}, kSet}),
       {"15 8 The directory tool could not be run on the MediaAgent."},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The attempt is recorded even though the path was turned down before the tool ran. The
         // answer has no "Stored" part, unlike that of a path the tool finds not valid: there the
         // tool's run had already committed the switch.
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"MoveDir validatepath ma1"});
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "");
       }},
      {"a staging path longer than the access path holds is refused before anything changes",
       kOperator,
       withMediaAgent1({{9495, words({1}) + std::string(1025, 'p') + '\0'}, kSet}),
       {"15 0 " + kPropertiesNotSet}},
      {"a path the tool finds not valid",
       kOperator,
       withMediaAgent1({{9495, words({1}) + "/s" + '\0'}, kSet}),
       {"15 8 The intermediate cache directory path is not valid on the MediaAgent." + stagingStored("") +
        stagingPathNotStored("/s") + kMountServiceNotTold},
       {},
       {},
       [](TestDb&) { answer(Family::MoveDir, "validatepath", 0x23000251); },
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1); }},
      {"a mount service that does not answer fails the operation; the path stays stored",
       kOperator,
       withMediaAgent1({{9495, words({0}) + '\0'}, kSet}),
       {"15 0 " + kPropertiesNotSet},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // Switch 0 with an empty path asks for no validation, so there is no MoveDir call. The
         // unanswered attach is the first call and also the last, because the send depends on it.
         EXPECT_EQ(mm::test::callTexts(db),
                   std::vector<std::string>{"RemoteService Attach_RemoteService ma1.example.test*ma1"});
       }},
      // The tool's run commits the switch, the notice's attach the path: a
      // later failure keeps them, and its answer says what was stored and
      // what was not.
      {"a mount service that cannot be told after the path was stored: path and switch stay, the answer says so",
       kOperator,
       withMediaAgent1({{9495, words({1}) + "/stage/" + '\0'}, kSet}),
       {"15 0 " + kPropertiesNotSet + stagingStored("/stage/") + kMountServiceNotTold},
       {},
       {},
       [](TestDb&) { answer(Family::MoveDir, "validatepath", 0); },
       [](TestDb& db) {
         // The validation is answered and the mount service is not, so the failure falls after
         // both values are committed. A rollback at that point can no longer take them back, which
         // is why switch and path are both expected to stay.
         EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "/stage/");
       }},
      {"a path that cannot be stored after its validation: the switch stays, the answer says the path was not stored",
       kOperator,
       withMediaAgent1({{9495, words({1}) + "/stage/" + '\0'}, kSet}),
       {"15 0 " + kPropertiesNotSet + stagingStored("") + stagingPathNotStored("/stage/") + kMountServiceNotTold},
       {},
       {},
       [](TestDb& db) {
         // Without this answer the operation would already fail at the validation, and the trigger
         // below would never be reached.
         answer(Family::MoveDir, "validatepath", 0);
         // The trigger fires for updates that set StagingCachePath, so the switch, written by an
         // earlier statement, goes through. This case depends on the two being written apart: one
         // statement for both columns would be refused as a whole.
         db.exec("CREATE TRIGGER NoStagingPath BEFORE UPDATE OF StagingCachePath ON IdxAccessPath "
                 "BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(number(db, "SELECT Flags FROM IdxAccessPath WHERE IdxAccessPathId = 1"), 1);
         EXPECT_EQ(text(db, "SELECT StagingCachePath FROM IdxAccessPath WHERE IdxAccessPathId = 1"), "");
         // No attach follows, since the notice is not attempted once the path could not be stored.
         // The answer says the same through its last sentence.
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"MoveDir validatepath ma1"});
       }},
      {"jobs running on the media agent keep its staging path",
       kOperator,
       withMediaAgent1({{9495, words({1}) + "/s" + '\0'}, kSet}),
       {"15 0 Jobs are running on the MediaAgent: its intermediate index cache path cannot be changed now."},
       {},
       {},
       [](TestDb& db) {
         // The job is tied to the media agent by the short name "ma1", as the row has no client
         // id, so renaming the fixture's client would leave this job unmatched. The empty check
         // below lifts the comparison of rows for this case.
         db.insert("JMJobInfo", {{"jobId", 90}, {"opType", 4}, {"state", 1},
                                 {"shortMediaAgent", std::string("ma1")}});
       },
       [](TestDb&) {}},

      // Renames.
      {"first group: the remote update fails, the client row keeps its host name",
       kOperator,
       withMediaAgent1({idText(7916, kMediaAgent, "ma1new.example.test"), op(1)}),
       {"1 14"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The client is told before its row is changed. With no answer prepared the call fails,
         // the reply is status 14 without a text, and the old host name must still be there.
         EXPECT_EQ(text(db, "SELECT net_hostname FROM APP_Client WHERE id = 1"), "ma1.example.test");
         // The call goes to the new host name, the one the client is to be reached by. The case
         // after this changes the name alone, and there the call goes to the stored host.
         EXPECT_EQ(mm::test::callTexts(db),
                   std::vector<std::string>{"RemoteService RemoteClientUpdate ma1new.example.test"});
       }},
      {"first group: a new name told to the client, stored and audited",
       kOperator,
       withMediaAgent1({idText(7915, kMediaAgent, "ma1b"), op(1)}),
       {"1 1"},
       {"5400007a 0/0 550000cb[ma1,ma1b]"},
       {},
       [](TestDb&) { answer(Family::RemoteService, "RemoteClientUpdate", 0); },
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT name FROM APP_Client WHERE id = 1"), "ma1b");
         // Old and new name travel together with the client's id. The host is the stored one
         // because the request has no element 7916.
         EXPECT_EQ(mm::test::callTextsWithArguments(db),
                   std::vector<std::string>{R"(RemoteService RemoteClientUpdate ma1.example.test: )"
                                            R"(["clientId=1","oldClientName=ma1","newClientName=ma1b"])"});
       }},
      {"second group: the host renamed in the pairs named by it and in the proxy hosts; later elements not walked",
       kOperator,
       withMediaAgent1({idText(7919, kMediaAgent, "ma1new.example.test"), op(2), {9775, words({1700000000, 3})}}),
       {"2 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // Unlike the first group, this one changes rows without calling the client, so no outside
         // call is answered for it.
         EXPECT_EQ(text(db, "SELECT net_hostname FROM APP_Client WHERE id = 1"), "ma1new.example.test");
         // The host name is also copied into other tables, and a copy left behind would point to a
         // host that no longer goes by that name. Pair 1 names its interface by the host name and
         // has to follow.
         EXPECT_EQ(text(db, "SELECT srcInterface FROM archPipeline WHERE pipelineId = 1"), "ma1new.example.test");
         // Pair 2 is named by an address, not by the old host name, and must stay: the replacement
         // goes by matching text, not by the client the pair belongs to.
         EXPECT_EQ(text(db, "SELECT srcInterface FROM archPipeline WHERE pipelineId = 2"), "10.0.0.1");
         EXPECT_EQ(text(db, "SELECT attrVal FROM APP_ClientProp WHERE attrName = 'proxy host name'"),
                   "ma1new.example.test");
         // The maintenance element after the operation would have added a row here. None shows
         // that operation 2 ends the walk, where operation 15 lets it go on.
         EXPECT_EQ(db.count("MMEntityAction"), 0);
       }},
      {"a rename of another client without its right is refused, nothing renamed",
       kOperator,
       withMediaAgent1({idText(7918, kClient, "x"), op(2)}),
       {"2 0 " + noClientRight(kOperator, kClient)},
       {},
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
      {"a rename of another client with its right",
       kClientAdmin,
       withMediaAgent1({idText(7920, kClient, "cs2.example.test"), op(2)}),
       {"2 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(text(db, "SELECT ctHostName FROM APP_Client WHERE id = 5"), "cs2.example.test"); }},
      {"a name longer than its column is refused with the group's failure",
       kOperator,
       withMediaAgent1({idText(7918, kMediaAgent, std::string(511, 'n')), op(2)}),
       {"2 0"}},

      // Elements that act when met.
      {"update cache agent 0 to 5 resets agent 5",
       kDomainOperator,
       withMediaAgent1({i32(8059, 5)}),
       {"0 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The former agent is 0, which means none, so one row is expected and not two. Changing
         // from 5 to 7 further down gives two, one for the agent left and one for the agent taken.
         EXPECT_EQ(db.rows("SELECT AgentId, Status FROM UpdateAgentCacheStatus ORDER BY AgentId").size(), 1u);
         EXPECT_EQ(number(db, "SELECT Status FROM UpdateAgentCacheStatus WHERE AgentId = 5"), 3);
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'UpdateCacheAgentId'"),
                   "5");
         EXPECT_EQ(text(db, "SELECT message FROM Events", mm::db::DbFile::Platform),
                   "Client [cs] now uses software update cache agent [5].");
       }},
      // The update cache agent as the properties give it, {agent; name}: its
      // first word is the agent; a negative one names none.
      {"update cache agent {7; name} as the properties give it: agent 7",
       kDomainOperator,
       withMediaAgent1({idText(8059, 7, "cache\tseven")}),
       {"0 1"},
       {},
       {},
       agent7,
       [](TestDb& db) {
         // The number in front is stored as text, and the name behind it plays no part. Client 7
         // has to be put in first, because the fixture does not have it.
         EXPECT_EQ(text(db, "SELECT Value FROM ClientProperty WHERE ClientId = 1 AND Name = 'UpdateCacheAgentId'"),
                   "7");
       }},
      {"update cache agent -1 is refused",
       kOperator,
       withMediaAgent1({idText(8059, -1, "none")}),
       {"0 0 The request names id [-1], which does not fit an id."},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(db.count("ClientProperty", "Name = 'UpdateCacheAgentId'"), 0); }},
      {"update cache agent 5 to 7 resets both",
       kDomainOperator,
       withMediaAgent1({i32(8059, 7)}),
       {"0 1"},
       {},
       {},
       [](TestDb& db) { agent7(db); db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("UpdateCacheAgentId")},
                                                     {"Value", std::string("5")}}); },
       [](TestDb& db) { EXPECT_EQ(db.count("UpdateAgentCacheStatus", "AgentId IN (5, 7) AND Status = 3"), 2); }},
      {"update cache agent 5 to 1 resets only 5",
       kDomainOperator,
       withMediaAgent1({i32(8059, 1)}),
       {"0 1"},
       {},
       {},
       [](TestDb& db) { db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string("UpdateCacheAgentId")},
                                                     {"Value", std::string("5")}}); },
       [](TestDb& db) {
         // The new agent is client 1, the media agent itself, and it gets no row. The total count
         // is needed beside the next line: finding agent 5 alone would not show that agent 1 was
         // left out.
         EXPECT_EQ(db.count("UpdateAgentCacheStatus"), 1);
         EXPECT_EQ(db.count("UpdateAgentCacheStatus", "AgentId = 5"), 1);
       }},
      {"no cache status is reset when the optimal sync-up is off",
       kDomainOperator,
       withMediaAgent1({i32(8059, 5)}),
       {"0 1"},
       {},
       {},
       [](TestDb& db) { db.insert("Registry", {{"Section", std::string("UpdateFlags")},
                                               {"Name", std::string("nPerformOptimalSyncup")},
                                               {"Value", std::string("0")}}); },
       [](TestDb& db) { EXPECT_EQ(db.count("UpdateAgentCacheStatus"), 0); }},
      {"a maintenance element of four bytes sets its time with zone 0",
       kOperator,
       withMediaAgent1({{9775, words({1700000000})}}),
       {"0 1"},
       {"5400007a 0/0 550000c3[] 550003ed[MediaAgent Maintenance] 550003f2[MediaAgent Maintenance]"},
       {},
       nullptr,
       [](TestDb& db) {
         // One row must exist before the two queries below mean anything, since they read the
         // table without a condition. Elsewhere the element has a second word, as in {1700000000,
         // 3}; with four bytes there is none, and the zone falls back to 0.
         EXPECT_EQ(db.rows("SELECT TimeZone, Time FROM MMEntityAction WHERE EntityType = 10 AND EntityId = 1 "
                           "AND Action = 16")
                       .size(),
                   1u);
         EXPECT_EQ(number(db, "SELECT TimeZone FROM MMEntityAction"), 0);
         EXPECT_EQ(number(db, "SELECT Time FROM MMEntityAction"), 1700000000);
       }},
      {"a change made before a refusal is undone, unaudited",
       kOperator,
       withMediaAgent1({{9775, words({1700000000, 3})}, i32(4107, kOtherMediaAgent)}),
       {"plain 0 " + noMediaAgentRight(kOperator, kOtherMediaAgent)},
       {},
       {refusalAlert(kOperator, noMediaAgentRight(kOperator, kOtherMediaAgent))}},
      {"a maintenance time that cannot be stored answers failure and keeps nothing",
       kOperator,
       withMediaAgent1({{7164, std::string("/patches") + '\0'}, {9775, words({1700000000, 3})}}),
       {"0 0 The information could not be read from or written to the database."},
       {},
       {},
       [](TestDb& db) {
         // The patch path comes first in the request and its write succeeds; the trigger stops the
         // maintenance time that follows it.
         db.exec("CREATE TRIGGER NoMaintenance BEFORE INSERT ON MMEntityAction BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("MMEntityAction"), 0);
         // This is the point of the case: the earlier element's property is gone too, so elements
         // that act when met share one transaction and are kept or undone together.
         EXPECT_EQ(db.count("ClientProperty", "Name = 'PatchLocalLocation'"), 0);
       }},
      {"a patch cache path before any media agent acts on media agent 0, refused without its right",
       kOperator,
       {{7164, std::string("/patches") + '\0'}},
       {"plain 0 " + noMediaAgentRight(kOperator, 0)},
       {},
       {refusalAlert(kOperator, noMediaAgentRight(kOperator, 0))}},
      {"an update cache agent before any media agent names media agent 0, which is not found",
       kDomainOperator,
       {i32(8059, 5)},
       {"0 0 Media agent [0] was not found: none of its settings was changed."},
       {},
       {},
       {},
       [](TestDb& db) { EXPECT_EQ(db.count("ClientProperty", "Name = 'UpdateCacheAgentId'"), 0); }},
      {"a patch cache path equal to the stored one is not written",
       kViewer,
       {{7164, std::string("/patches") + '\0'}},
       {"0 1"},
       {},
       {},
       [](TestDb& db) { db.insert("ClientProperty", {{"ClientId", 0}, {"Name", std::string("PatchLocalLocation")},
                                                     {"Value", std::string("/patches")}}); }},

      // The client property document.
      {"a document with three differences: three audit records written at once, pushed",
       kOperator,
       withMediaAgent1({document(kMediaAgent, key("Software\\A", "one", "1") + key("Software\\A", "two", "2") +
                                                  key("", "three", "3"))}),
       {"0 1"},
       {"5400007a 3/1 55000700[Software\\A\\one,1]", "5400007a 3/1 55000700[Software\\A\\two,2]",
        "5400007a 3/1 55000700[three,3]"},
       {},
       [](TestDb&) { answer(Family::RegistryPush, "pushRegistryKeysToClient", 0); },
       [](TestDb& db) {
         // Each key gives a row and a record of its own, but the client is called once, after all
         // three are saved.
         EXPECT_EQ(db.count("ClientRegistryKeys", "ClientId = 1"), 3);
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RegistryPush pushRegistryKeysToClient ma1"});
       }},
      // The push's call commits the keys saved with their records.
      {"a push the client does not take is logged: the request is served, the keys stay, audited",
       kOperator,
       withMediaAgent1({document(kMediaAgent, key("", "three", "3"))}),
       {"0 1"},
       {"5400007a 3/1 55000700[three,3]"},
       {},
       [](TestDb&) { answer(Family::RegistryPush, "pushRegistryKeysToClient", 5); },
       [](TestDb& db) {
         // The push was answered with 5 and the key is still there, together with its record, so
         // the stored keys can differ from what the client has until a later push succeeds.
         EXPECT_EQ(db.count("ClientRegistryKeys", "ClientId = 1"), 1);
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{"RegistryPush pushRegistryKeysToClient ma1"});
       }},
      {"a save of the registry keys that fails answers failure, nothing pushed",
       kOperator,
       withMediaAgent1({document(kMediaAgent, key("", "three", "3"))}),
       {"0 0 The information could not be read from or written to the database."},
       {},
       {},
       [](TestDb& db) {
         // Lets the document be read and compared as usual and fails at the first key written.
         db.exec("CREATE TRIGGER NoKeys BEFORE INSERT ON ClientRegistryKeys BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(db.count("ClientRegistryKeys"), 0);
         // No answer was prepared for a push either, but the empty list shows that none was tried:
         // keys that were not stored must not reach the client.
         EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
       }},
      {"a document of another client without its right is refused",
       kOperator,
       withMediaAgent1({document(kClient, key("", "k", "v"))}),
       {"0 0 " + noClientRight(kOperator, kClient)},
       {},
       {refusalAlert(kOperator, noClientRight(kOperator, kClient))}},
      // A client without a row: said not to exist to a user who manages
      // every client (who would see it), the right refused to another.
      {"a document naming a client without a row, to a user who manages every client: said not to exist",
       kDomainOperator,
       withMediaAgent1({document(9, key("", "k", "v"))}),
       {"0 0 Client [9] does not exist."},
       {},
       {},
       [](TestDb& db) {
         // Entity 0 gives the right on every client rather than on one. The case needs this row
         // because the user's wide right in the other cases is over media agents, and without a
         // right over clients the answer would be the refusal that the next case expects.
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", kDomainOperator},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityClient},
                                       {"EntityId", 0},
                                       {"DomainId", 2}});
       },
       [](TestDb& db) { EXPECT_EQ(db.count("ClientRegistryKeys"), 0); }},
      {"a document naming a client without a row, to a user of one client: the right refused",
       kClientAdmin,
       withMediaAgent1({document(9, key("", "k", "v"))}),
       {"0 0 " + noClientRight(kClientAdmin, 9)},
       {},
       {refusalAlert(kClientAdmin, noClientRight(kClientAdmin, 9))}},
      {"a document naming a client id past 32 bits is skipped, not read as a cut id",
       kOperator,
       withMediaAgent1({{9002, "<EVGui_GenericXMLClientProperty><registryTaskResp><client clientId=\"4294967297\"/>" +
                                   key("", "k", "v") + "</registryTaskResp></EVGui_GenericXMLClientProperty>" + '\0'}}),
       {"0 1"}},
      {"a document without a client id is ignored",
       kOperator,
       withMediaAgent1({{9002, std::string("<EVGui_GenericXMLClientProperty><registryTaskResp/>"
                                           "</EVGui_GenericXMLClientProperty>") + '\0'}}),
       {"0 1"}},
      // Whole or nothing: the first operation's change goes with the
      // second's failed write.
      {"two operations, the second's index cache write failing: nothing stays",
       kOperator,
       withMediaAgent1({{8153, std::string("Primary media agent") + '\0'}, kSet, i32(8360, 30), kSet}),
       {"15 0 The index cache settings could not be stored in the database."},
       {},
       {},
       [](TestDb& db) {
         // Aimed at the second operation alone: the first writes the description and does not
         // touch IdxCache. A single reply is expected, so the first operation's success must not
         // be announced before the whole request has held.
         db.exec("CREATE TRIGGER NoIndexCache BEFORE UPDATE ON IdxCache BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       [](TestDb& db) {
         EXPECT_EQ(text(db, "SELECT clientDescription FROM APP_Client WHERE id = 1"), "old");
         // The request asked for 30, and the stored 20 has to remain.
         EXPECT_EQ(number(db, "SELECT AgeingDiskSpacePercent FROM IdxCache WHERE IdxCacheId = 1"), 20);
       }},
      {"a change whose audit record cannot be written answers failure and keeps nothing",
       kOperator,
       withMediaAgent1({{8153, std::string("no-audit") + '\0'}, kSet}),
       {"plain 0 The information could not be read from or written to the database."},
       {},
       {},
       [](TestDb& db) { mm::test::refuseRecords(db, "audit record"); },
       [](TestDb& db) { EXPECT_EQ(text(db, "SELECT clientDescription FROM APP_Client WHERE id = 1"), "old"); }},
      {"a media agent of operating system 3 takes no registry keys",
       kOperator,
       withMediaAgent1({document(kMediaAgent, key("", "k", "v"))}),
       {"0 1"},
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE APP_Client SET simOperatingSystemId = 9 WHERE id = 1"); },
       [](TestDb& db) { EXPECT_EQ(db.count("ClientRegistryKeys"), 0); }},
  };
}

// Holds no state of its own. It exists to tie the Case parameter to the test below, and what a
// case needs is set up by the call there.
class MediaAgentControl : public testing::TestWithParam<Case> {};

// One body serves the whole table, so a new behaviour is covered by adding a case and not another
// test. Whatever a case wants looked at beyond replies, audits and alerts goes into its check.
TEST_P(MediaAgentControl, RepliesAuditsAlertsAndRows) {
  runRequestCase(GetParam(), false);
}

// ValuesIn copies the cases, so passing the temporary vector is fine, and GoogleTest evaluates the
// expression when it is initialised, after main has started. The test names come from the case
// names; GoogleTest requires them to be unique within the suite, so two cases must not share a
// name.
INSTANTIATE_TEST_SUITE_P(Requests, MediaAgentControl, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
