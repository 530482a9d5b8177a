// The library control request through the host-call entry, one table of
// requests over the small database of LibraryControlFixture.h, each checked
// for its replies, audit records, alerts and the rows it left: the walk and
// its access rules, the element actions, the controller and library state
// operations, the scope that keeps a request inside the libraries whose
// guard passed, and the ends of the walk.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "support/CaseNames.h"
#include "platform/db/DBtran.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"

namespace {

using mm::db::SqlRow;
using mm::test::TestDb;
using namespace mm::test::librarycontrol;
using Case = RequestCase;
using mm::effects::Family;

// The trailing space is part of the expected text: a reason may follow it, as in refusedLibrary().
// Where a check refuses without giving a reason, as when 9152 comes first, the reply ends right
// after this space. The domain check of 4060 answers its reason without this prefix, so that case
// spells its text out.
const std::string kRefused = "The user does not have the rights to perform this operation. ";
// A complete expected reply. It starts with the word plain where other replies carry an operation
// code, and the 0 after it is the failure flag. A request that passed the checks of its 4060
// element and still stored no schedule ends with this text, and its changes are rolled back.
const std::string kNotScheduled = "plain 0 The scheduled request was not completed: nothing was scheduled.";

// The full refusal of a library guard, prefix included, so a case puts only the reply code and the
// flag before it. For user 3 and library 1 the second sentence reads "User [3] does not have the
// right to administer library [1]." guardAlert() repeats that sentence, so a change of wording has
// to be made in both.
std::string refusedLibrary(int user, int library) {
  return kRefused + "User [" + std::to_string(user) + "] does not have the right to administer library [" +
         std::to_string(library) + "].";
}
// An entity outside the library the request was admitted for.
std::string elsewhere(int entity, int library, int holder) {
  // The library the request acts on comes before the one that holds the entity, so elsewhere(2, 1,
  // 2) is drive pool 2, sent to library 1 and held by library 2. The entity can be a library
  // itself: elsewhere(1, 2, 1) is library 1 acted on after the guard passed for library 2.
  // kRefused is left out here, and the cases add it themselves.
  return "Entity [" + std::to_string(entity) + "] is not part of library [" + std::to_string(library) +
         "]: it belongs to library [" + std::to_string(holder) + "].";
}
// The alert that goes with refusedLibrary(): the same sentence without the kRefused prefix. The
// user id appears twice, as the last part of the key before the colon and inside the text, so
// guardAlert(3, 1) starts with "2001/12/3: User [3]". A case that lists no alert expects a
// refusal, if there is one, to raise none.
std::string guardAlert(int user, int library) {
  return "2001/12/" + std::to_string(user) + ": User [" + std::to_string(user) +
         "] does not have the right to administer library [" + std::to_string(library) + "].";
}

// Reads the first column of the first row without checking that there is one, so the query must
// match a row. A check that runs after its case deleted the row, as the 77 case does with library
// 1, can't use this helper or the ones built on it.
long long number(TestDb& db, const std::string& sql) { return mm::db::asInt(db.rows(sql)[0][0]); }
// The text counterpart of number(), with the same need for a matching row. The cases for 8118 use
// it to see which name a drive pool ended up with.
std::string name(TestDb& db, const std::string& sql) { return mm::db::asText(db.rows(sql)[0][0]); }
// The flag that a served operation 86 leaves at 0. It is read for library 1 alone; the case that
// has its fix on library 2 undone sets that library's flag in its preparation.
long long broken(TestDb& db) { return number(db, "SELECT LibraryBroken FROM MMLibrary WHERE LibraryId = 1"); }
// The fixture stores 80 here. That is why 9153 alone with a variation of 5 audits 75, and why the
// scheduled cases expect 80 again after their 70 was rolled back.
long long threshold(TestDb& db) { return number(db, "SELECT ThresholdPercentage FROM MMLibrary WHERE LibraryId = 1"); }

// Prepares the reply of the library hardware to one operation, and so belongs in a case's
// preparation, before the request runs. Code 0 lets the operation succeed; another code, such as
// 5000 with "controller busy", makes the request fail with OUTPUT as its text. Without a prepared
// answer the call fails as "not reachable", which the failing cases for 73 and 87 rely on.
void answer(const char* operation, int code, const char* output = "") {
  mm::test::answer(Family::LibraryHardware, operation, "", code, output);
}


// The low 32 bits of this value are zero, so kPast32 + n cut to 32 bits would be just n. kPast32 +
// 50 is 4294967346: a handler that cut it would store a plausible 50, and kPast32 + 86 would run
// operation 86. The cases expect a refusal that names the value in full, or one that runs no
// operation.
constexpr int64_t kPast32 = int64_t{1} << 32;

// Element 4108 does two things: it has the guard ask about the library, and it names the library
// that later elements act on. An {id; name} element 2049 alone gives the guard its library but
// leaves operation 86 nothing to act on, which is why most requests start with this one.
const Element kLibrary1 = i32(4108, 1);
// The disk library, which kDiskOperator may administer and kOperator may not; for library 1 it is
// the other way round. The pair lets a case pass one guard and fail the next within the same
// request.
const Element kLibrary2 = i32(4108, 2);
// The second word, 1, is what makes the request a scheduled one. With 0 or 2 in its place the
// element ends the walk, and the request fails if anything follows it. The cases that need the
// scheduled ending put op(8) last.
const Element kScheduled = {4060, mm::test::words({0, 1, 0, 0})};

// Each entry gives, in order, a name, the user, the elements as sent, the replies, the audit
// records, the alerts, a preparation and a check of the rows. Trailing members may be left out; an
// omitted list is empty, which is how a case says that it expects no audit or alert, and nullptr
// stands for no preparation. A reply reads as code, 1 or 0 for success or failure, then the text:
// "86 1" is operation 86 served. The order of the elements matters, since the walk applies them
// one after the other and the code is that of the last operation reached.
std::vector<Case> cases() {
  return {
      // The walk and access.
      {"no elements: success with code 0", kViewer, {}, {"0 1"}},
      {"an operation without a guard is refused, no alert", kOperator, {op(86)}, {"86 0 " + kRefused}},
      {"a refused library element raises one alert",
       kViewer,
       {idText(2049, 1, "TapeLib1"), op(86)},
       {"86 0 " + refusedLibrary(kViewer, 1)},
       {},
       {guardAlert(kViewer, 1)}},
      // A refusal alert tells of a refusal that ends the request: none for a
      // request that is served.
      {"a library id element after a refused one replaces it: served, no refusal alert",
       kOperator,
       {kLibrary2, kLibrary1, op(86)},
       {"86 1"},
       {"540001d3 9/1 550000bf[Tape library one] 55000506[]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(broken(db), 0); }},
      {"a library id past 32 bits acts on no library: never cut to library 1",
       kOperator,
       {mm::test::i64(4108, (int64_t{1} << 32) + 1), op(86)},
       {"0 0 The request names id [4294967297], which does not fit an id."}},
      {"a barcode pattern reference -1 links no pattern",
       kOperator,
       {kLibrary1, {8487, mm::test::words({-1, 1}) + "Pattern1" + '\0'}, op(16)},
       {"0 0 The request names id [-1], which does not fit an id."}},
      // A value past 32 bits is refused, never stored as its low half; sent
      // in eight bytes that hold it, it is stored as sent in four.
      {"a threshold percentage past 32 bits is refused: never stored as 50",
       kOperator,
       {kLibrary1, mm::test::i64(9152, kPast32 + 50)},
       {"0 0 The value [4294967346] of element 9152 does not fit its field."}},
      {"a threshold percentage of 50 in eight bytes is stored",
       kOperator,
       {kLibrary1, mm::test::i64(9152, 50)},
       {"0 1"},
       {"5400006a 9/1 550000bf[Tape library one] 55000638[50]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(threshold(db), 50); }},
      {"a threshold variation past 32 bits is refused",
       kOperator,
       {kLibrary1, mm::test::i64(9153, kPast32 + 5)},
       {"0 0 The value [4294967301] of element 9153 does not fit its field."}},

      {"a library type past 32 bits is refused",
       kOperator,
       {kLibrary1, mm::test::i64(8081, kPast32 + 1), op(15)},
       {"0 0 The value [4294967297] of element 8081 does not fit its field."}},
      {"a minimum plug-and-play disk size past 32 bits is refused",
       kDiskOperator,
       {kLibrary2, mm::test::i64(9214, kPast32 + 1), op(15)},
       {"0 0 The value [4294967297] of element 9214 does not fit its field."}},
      {"an operation code past 32 bits runs no operation: never operation 86",
       kOperator,
       {kLibrary1, mm::test::i64(4001, kPast32 + 86)},
       {"0 0 The request holds an element that does not fit it."},
       {},
       {},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 1"); }},
      // An {id; name} element is read by its first word, whatever follows
      // it: a control character in the name, or a second word.
      {"a library element whose name holds a tab: the guard asks about library 1",
       kViewer,
       {idText(2049, 1, "Tape\tLib1"), op(86)},
       {"86 0 " + refusedLibrary(kViewer, 1)},
       {},
       {guardAlert(kViewer, 1)}},
      {"a library element {1; 1; name}: the guard asks about library 1",
       kViewer,
       {{2049, mm::test::i64(0, kPast32 + 1).second + "TapeLib1" + '\0'}, op(86)},
       {"86 0 " + refusedLibrary(kViewer, 1)},
       {},
       {guardAlert(kViewer, 1)}},
      {"a library element -1 names no library",
       kOperator,
       {idText(2049, -1, "Tape library one"), op(86)},
       {"0 0 The request names id [-1], which does not fit an id."}},
      {"two operations: the reply carries the second code",
       kOperator,
       {kLibrary1, op(86), op(9)},
       {"9 1"},
       {"540001d3 9/1 550000bf[Tape library one] 55000506[]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(broken(db), 0); }},
      {"86 on a library the user administers, then 86 on one it does not: refused, the first fix undone",
       kDiskOperator,
       {kLibrary2, op(86), kLibrary1, op(86)},
       {"86 0 " + refusedLibrary(kDiskOperator, 1)},
       {},
       {guardAlert(kDiskOperator, 1)},
       [](TestDb& db) { db.exec("UPDATE MMLibrary SET LibraryBroken = 1 WHERE LibraryId = 2"); }},
      {"operation 0 is unknown and ends the request",
       kOperator,
       {kLibrary1, op(0), op(86)},
       {"0 0 Unknown library operation [0]."}},
      {"operation 123 is unknown; later elements are not read",
       kOperator,
       {kLibrary1, op(123), i32(9152, 50)},
       {"123 0 Unknown library operation [123]."}},
      {"operation 15 without a property element changes nothing and writes no audit record",
       kOperator,
       {kLibrary1, op(15)},
       {"15 1"}},
      {"operation 122 is not refused for want of a guard: its own check answers code 15, with its alert",
       kViewer,
       {op(122)},
       {"15 0 " + kRefused + "User [3] does not have the required right on entity [0]."},
       {},
       {"2001/12/3: User [3] does not have the required right on entity [0]."}},

      // The scope: the library acted on must be one whose guard passed.
      {"a library guard passed for one library does not let an operation act on another",
       kDiskOperator,
       {kLibrary1, idText(2049, 2, "DiskLib1"), op(86)},
       {"86 0 " + kRefused + elsewhere(1, 2, 1)},
       {},
       {guardAlert(kDiskOperator, 1)}},
      {"a drive pool of another library is refused",
       kOperator,
       {kLibrary1, {8124, mm::test::words({2, 5})}},
       {"15 0 " + kRefused + elsewhere(2, 1, 2)}},
      {"a mount path of another library is refused",
       kOperator,
       {kLibrary1, idText(8085, 5, "x"), i32(9211, 64)},
       {"15 0 " + kRefused + elsewhere(5, 1, 2)}},
      {"a device controller of another library is refused",
       kOperator,
       {kLibrary1, {8431, mm::test::words({1, 9})}},
       {"15 0 " + kRefused + elsewhere(9, 1, 2)}},
      {"a library controller of another library is refused",
       kOperator,
       {kLibrary1, idText(8215, 8, "lcp8"), op(77)},
       {"77 0 " + kRefused + elsewhere(8, 1, 2)}},
      {"a drive pool that belongs to no library is refused",
       kOperator,
       {kLibrary1, {8124, mm::test::words({99, 5})}},
       {"15 0 " + kRefused + "User [1] does not have the required right on entity [99]."}},

      // Element actions.
      {"9152 first is refused with code 15 and an empty refusal", kOperator, {i32(9152, 50)}, {"15 0 " + kRefused}},
      {"4060 first grants by the domain check",
       kDomainAdmin,
       {kScheduled, op(8)},
       {kNotScheduled}},
      {"4060 refused by the domain check answers code 1 with the bare refusal",
       kOperator,
       {kScheduled, op(8)},
       {"1 0 User [1] does not have the right to administer library [0]."}},
      {"4060 after a refused guard runs no check of its own",
       kViewer,
       {idText(2049, 1, "TapeLib1"), kScheduled, op(8)},
       {"8 0 " + refusedLibrary(kViewer, 1)},
       {},
       {guardAlert(kViewer, 1)}},
      // A schedule item that schedules nothing ends the walk: what follows it
      // is never run, so the request fails and undoes what came before.
      {"4060 whose second word is 0 ends the walk: the operation after it fails the request",
       kOperator,
       {kLibrary1, {4060, mm::test::words({0, 0})}, op(86)},
       {"0 0 The schedule item does not schedule the request: the elements after it were not run."}},
      {"86, then 4060 whose second word is 2 and an element: the fix is undone",
       kOperator,
       {kLibrary1, op(86), {4060, mm::test::words({0, 2})}, i32(9152, 70)},
       {"86 0 The schedule item does not schedule the request: the elements after it were not run."}},
      {"4060 whose second word is 0 as the last element answers success",
       kOperator,
       {kLibrary1, i32(9152, 70), {4060, mm::test::words({0, 0})}},
       {"0 1"},
       {"5400006a 9/1 550000bf[Tape library one] 55000638[70]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT ThresholdPercentage FROM MMLibrary WHERE LibraryId = 1"), 70); }},
      {"8431 asking for the state the controller has writes no audit",
       kDiskOperator,
       {kLibrary2, {8431, mm::test::words({0, 9})}},
       {"0 1"}},
      {"8431 enabling a controller audits the change",
       kDiskOperator,
       {kLibrary2, idText(8085, 5, "x"), idText(8409, 7, "disk7"), {8431, mm::test::words({1, 9})}},
       {"0 1"},
       {"5400006a 52/5 550000bf[Disk library one] 550003f5[/srv/d7,disk7,ma1]"},
       {},
       nullptr,
       [](TestDb& db) {
         // In {1, 9} the first word is the state asked for and the second the controller.
         // Controller 9 starts disabled, as the case before shows by sending {0, 9} and getting no
         // audit, so a 1 here is a real change. The record names entity 52/5 because the request
         // carries mount path 5, which is on the device's library.
         EXPECT_EQ(number(db, "SELECT DeviceControllerEnabled FROM MMDeviceController WHERE DeviceControllerId = 9"), 1);
       }},
      // The record names the entity the switch changes: the request's mount
      // path when the device is on its library, else the device's library.
      {"8431 without a mount path element: the record names the device's library",
       kDiskOperator,
       {kLibrary2, idText(8409, 7, "disk7"), {8431, mm::test::words({1, 9})}},
       {"0 1"},
       {"5400006a 9/2 550000bf[Disk library one] 550003f5[/srv/d7,disk7,ma1]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The row ends up the same as with a mount path element. Leaving that element out changes
         // the entity of the record, from 52/5 to 9/2, and not what is switched.
         EXPECT_EQ(number(db, "SELECT DeviceControllerEnabled FROM MMDeviceController WHERE DeviceControllerId = 9"), 1);
       }},
      {"9152 then 9153 audits the percentage minus the variation",
       kOperator,
       {kLibrary1, i32(9152, 70), i32(9153, 10)},
       {"0 1"},
       {"5400006a 9/1 550000bf[Tape library one] 55000638[70]",
        "5400006a 9/1 550000bf[Tape library one] 55000639[60]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The row keeps the variation as sent, 10, while the record shows the difference, 70 - 10
         // = 60. The 70 is the value the element before it has just written: working from the 80
         // stored before the request would have audited 70.
         EXPECT_EQ(db.rows("SELECT ThresholdPercentage, ThresholdVariation FROM MMLibrary WHERE LibraryId = 1"),
                   (std::vector<SqlRow>{{int64_t{70}, int64_t{10}}}));
       }},
      {"9153 alone audits the stored percentage minus the variation",
       kOperator,
       {kLibrary1, i32(9153, 5)},
       {"0 1"},
       {"5400006a 9/1 550000bf[Tape library one] 55000639[75]"},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT ThresholdVariation FROM MMLibrary WHERE LibraryId = 1"), 5); }},
      {"9153 of the lowest integer audits the stored percentage minus it in full",
       kOperator,
       {kLibrary1, i32(9153, INT_MIN)},
       {"0 1"},
       {"5400006a 9/1 550000bf[Tape library one] 55000639[2147483728]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The record holds 80 - (-2147483648) = 2147483728, which is past the highest 32-bit
         // integer, so the subtraction has to be done in a wider type. The column itself takes the
         // value as sent, since that still fits 32 bits.
         EXPECT_EQ(number(db, "SELECT ThresholdVariation FROM MMLibrary WHERE LibraryId = 1"), INT_MIN);
       }},
      {"9152 of the lowest integer then 9153 audits a difference below the lowest integer",
       kOperator,
       {kLibrary1, i32(9152, INT_MIN), i32(9153, 1)},
       {"0 1"},
       {"5400006a 9/1 550000bf[Tape library one] 55000638[-2147483648]",
        "5400006a 9/1 550000bf[Tape library one] 55000639[-2147483649]"},
       {},
       nullptr,
       [](TestDb& db) {
         // The other end of the range: -2147483648 - 1 = -2147483649 is audited in full and must
         // not wrap round to a positive number. Both columns hold the values sent, as neither of
         // them is past 32 bits by itself.
         EXPECT_EQ(db.rows("SELECT ThresholdPercentage, ThresholdVariation FROM MMLibrary WHERE LibraryId = 1"),
                   (std::vector<SqlRow>{{int64_t{INT_MIN}, int64_t{1}}}));
       }},
      {"9211 with value 0",
       kDiskOperator,
       {kLibrary2, idText(8085, 6, "x"), i32(9211, 0)},
       {"0 1"},
       {"5400006a 52/6 550000bf[Disk library one] 550000c4[/mnt/disk6] 550004ef[]"},
       {},
       nullptr,
       [](TestDb& db) {
         // Mount path 6 starts at 256, as the case with 256 and 512 shows, so the 0 is a stored
         // change and not a value left alone. A new size of 0 has a message of its own, 550004ef,
         // which carries no number.
         EXPECT_EQ(number(db, "SELECT MagneticChunkFileIncrSizeMB FROM MMMountPath WHERE MountPathId = 6"), 0);
       }},
      {"9211 on a mount path whose chunk size was 0",
       kDiskOperator,
       {kLibrary2, idText(8085, 5, "x"), i32(9211, 512)},
       {"0 1"},
       {"5400006a 52/5 550000bf[Disk library one] 550000c4[/mnt/disk5] 550004f0[512]"},
       {},
       nullptr,
       [](TestDb& db) {
         // Mount path 5 starts at 0, so there is no earlier size worth naming: the record uses
         // 550004f0 and carries the new value alone.
         EXPECT_EQ(number(db, "SELECT MagneticChunkFileIncrSizeMB FROM MMMountPath WHERE MountPathId = 5"), 512);
       }},
      {"9211 on a mount path whose chunk size was 256",
       kDiskOperator,
       {kLibrary2, idText(8085, 6, "x"), i32(9211, 512)},
       {"0 1"},
       {"5400006a 52/6 550000bf[Disk library one] 550000c4[/mnt/disk6] 550004f1[256,512]"},
       {},
       nullptr,
       [](TestDb& db) {
         // With a size other than 0 before and after, the record uses 550004f1 and carries both,
         // old first: [256,512]. The old size therefore has to be read before the update
         // overwrites it.
         EXPECT_EQ(number(db, "SELECT MagneticChunkFileIncrSizeMB FROM MMMountPath WHERE MountPathId = 6"), 512);
       }},
      {"8118 renames the pool of the 8061 before it",
       kOperator,
       {kLibrary1, idText(8061, 1, "pool X"), i32(8118, 0)},
       {"0 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(name(db, "SELECT DrivePoolName FROM MMDrivePool WHERE DrivePoolId = 1"), "pool X"); }},
      {"8118 as the views send it, {0; name}: the pool of the 8061 before it renamed",
       kOperator,
       {kLibrary1, idText(8061, 1, "pool X"), idText(8118, 0, "pool X")},
       {"0 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(name(db, "SELECT DrivePoolName FROM MMDrivePool WHERE DrivePoolId = 1"), "pool X"); }},
      {"8118 without 8061 changes nothing", kOperator, {kLibrary1, i32(8118, 0)}, {"0 1"}},
      // A pool named by its id alone keeps its name; a name with a control
      // character is refused and nothing is renamed.
      {"8118 after an 8061 without a name keeps the pool's name", kOperator,
       {kLibrary1, idText(8061, 1, ""), i32(8118, 0)}, {"0 1"}},
      {"8118 after an 8061 whose name holds a control character is refused", kOperator,
       {kLibrary1, idText(8061, 1, "pool\nX"), i32(8118, 0)},
       {"0 0 A name the request gives holds a control character (code 10 at byte 4): it was not stored."}},
      {"8124 sets a pool's maximum drives to switch",
       kOperator,
       {kLibrary1, {8124, mm::test::words({1, 6})}},
       {"0 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(number(db, "SELECT MaxDrivesToSwitch FROM MMDrivePool WHERE DrivePoolId = 1"), 6); }},
      {"8149 sets the CAP of an action",
       kOperator,
       {kLibrary1, {8149, mm::test::words({0, 3}) + "CAP-2" + '\0'}},
       {"0 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // The query has no condition, so this also shows that the request left exactly one row.
         // The library comes from element 4108, the action 3 from the second word of 8149, and the
         // name is stored without the zero byte that ends it in the element.
         EXPECT_EQ(db.rows("SELECT LibraryId, Action, CAPName FROM MMLibraryCAPForAction"),
                   (std::vector<SqlRow>{{int64_t{1}, int64_t{3}, std::string("CAP-2")}}));
       }},
      {"8149 without a library id element is refused: library 0 is no library",
       kOperator,
       {idText(2049, 1, "TapeLib1"), {8149, mm::test::words({0, 3}) + "CAP-2" + '\0'}},
       {"15 0 " + kRefused + "User [1] does not have the required right on entity [0]."}},
      {"an action that fails answers the request's code with the data-access text; earlier changes are undone",
       kDiskOperator,
       {kLibrary2, i32(9152, 70), op(9), idText(8085, 5, "x"), i32(9211, 5)},
       {"9 0 MMMountPath*"},
       {},
       {},
       [](TestDb& db) {
         // Makes SQLite abort an update of MMMountPath, so 9211 fails while the earlier 9152 on
         // MMLibrary still goes through and leaves something to undo. The reply carries code 9
         // because op(9) was the last operation read before the failure.
         db.exec("CREATE TRIGGER RefuseChunkSize BEFORE UPDATE ON MMMountPath BEGIN SELECT RAISE(ABORT, 'refused'); END");
       }},

      // Library controllers and library states.
      {"73 on a library of type 3 does nothing",
       kDiskOperator,
       {kLibrary2, i32(8081, 3), idText(8215, 8, "lcp8"), op(73)},
       {"73 1"},
       {},
       {},
       nullptr,
       [](TestDb& db) { EXPECT_TRUE(mm::test::callTextsWithArguments(db).empty()); }},
      {"73 enables a controller and writes no audit",
       kOperator,
       {kLibrary1, i32(8081, 1), idText(8215, 3, "lcp3"), i32(8349, 1), op(73)},
       {"73 1"},
       {},
       {},
       [](TestDb&) { answer("setLcpEnabled", 0); },
       [](TestDb& db) {
         // Element 8349 gave the state, 1. The controller starts at 0, and the row follows the
         // hardware: in the next case no answer is prepared, the call fails and nothing is
         // changed.
         EXPECT_EQ(number(db, "SELECT LibraryControllerEnabled FROM MMLibraryController WHERE LibraryControllerId = 3"),
                   1);
         // A call is written as family, operation, the object called, then the arguments as a list
         // of strings: here controller 3 and the state 1. Comparing the whole list also shows that
         // the hardware was called once.
         EXPECT_EQ(mm::test::callTextsWithArguments(db), (std::vector<std::string>{"LibraryHardware setLcpEnabled 3: [\"3\",\"1\"]"}));
       }},
      {"73 whose controller does not answer fails and changes nothing",
       kOperator,
       {kLibrary1, i32(8081, 1), idText(8215, 3, "lcp3"), i32(8349, 1), op(73)},
       {"73 0 setLcpEnabled: not reachable"}},
      {"75 switches control and writes no audit",
       kOperator,
       {kLibrary1, i32(8353, 3), i32(8354, 4), op(75)},
       {"75 1"},
       {},
       {},
       [](TestDb&) { answer("switchControl", 0); },
       [](TestDb& db) {
         // The call goes to the controller of 8353, and both ids are passed, 3 first and then 4
         // from 8354. Swapping the two would hand control the wrong way. The case after this one
         // shows that the second controller must be on the request's library too.
         EXPECT_EQ(mm::test::callTextsWithArguments(db), (std::vector<std::string>{"LibraryHardware switchControl 3: [\"3\",\"4\"]"}));
       }},
      {"75 to a controller of another library is refused",
       kOperator,
       {kLibrary1, i32(8353, 3), i32(8354, 8), op(75)},
       {"75 0 " + kRefused + elsewhere(8, 1, 2)}},
      {"77 resets a controller and audits it",
       kOperator,
       {kLibrary1, idText(8215, 3, "lcp3"), op(77)},
       {"77 1"},
       {"540001d3 9/1 550000bf[Tape library one] 550005d0[lcp3] 550005cf[]"},
       {},
       [](TestDb&) { answer("resetController", 0); },
       [](TestDb& db) { EXPECT_EQ(mm::test::callTextsWithArguments(db).size(), 1u); }},
      {"77 on a library without a row is refused before the controller is reset",
       kOperator,
       {kLibrary1, idText(8215, 3, "lcp3"), op(77)},
       {"77 0 " + kRefused + "User [1] does not have the right to administer library [1]."},
       {},
       {"2001/12/1: User [1] does not have the right to administer library [1]."},
       [](TestDb& db) {
         // The answer is prepared although no call is expected: a reset that came too early would
         // then succeed and show up in the list of calls, instead of failing for want of an
         // answer.
         answer("resetController", 0);
         // User 1 passes the guard for library 1 in the other cases; without the library's row the
         // right is refused, and the alert is raised. The check reads the list of calls only, as
         // there is no library row left to query.
         db.exec("DELETE FROM MMLibrary WHERE LibraryId = 1");
       },
       [](TestDb& db) { EXPECT_TRUE(mm::test::callTextsWithArguments(db).empty()); }},
      {"77 answered with an error code fails with the controller's text",
       kOperator,
       {kLibrary1, idText(8215, 3, "lcp3"), op(77)},
       {"77 0 controller busy"},
       {},
       {},
       [](TestDb&) { answer("resetController", 5000, "controller busy"); }},
      {"86 without a library id element does nothing", kOperator, {idText(2049, 1, "TapeLib1"), op(86)}, {"86 1"}},
      {"87 without a container passes container 0 and audits",
       kOperator,
       {kLibrary1, {4118, std::string("Vault") + '\0'}, op(87)},
       {"87 1"},
       {"540000b2 9/1 550000bf[Tape library one] 55000122[Vault]"},
       {},
       [](TestDb&) { answer("markMediaLogicallyExported", 0); },
       [](TestDb& db) {
         // The object called is library 1, and the arguments are the location from 4118, the
         // library and the container. The request has no 8107 element, so the container is passed
         // as "0" and not left out.
         EXPECT_EQ(mm::test::callTextsWithArguments(db),
                   (std::vector<std::string>{"LibraryHardware markMediaLogicallyExported 1: [\"Vault\",\"1\",\"0\"]"}));
       }},
      {"87 that fails answers the platform's text",
       kOperator,
       {kLibrary1, {4118, std::string("Vault") + '\0'}, idText(8107, 0, "box"), op(87)},
       {"87 0 markMediaLogicallyExported: not reachable"}},

      // The end of the walk.
      {"a scheduled request that stored nothing: plain reply, its changes and their audit rolled back",
       kOperator,
       {kLibrary1, kScheduled, i32(9152, 70), op(8)},
       {kNotScheduled},
       {},
       {},
       nullptr,
       [](TestDb& db) {
         // 9152 had set 70 inside the scheduled request. Finding the fixture's 80 shows that the
         // change was taken back together with its audit record, which the case expects to be
         // absent.
         EXPECT_EQ(threshold(db), 80);
         // Neither a schedule nor a task may remain: a row left in one of the two tables would
         // mean that the request was stored in part while its reply says that nothing was
         // scheduled.
         EXPECT_EQ(db.count("Schedules"), 0);
         EXPECT_EQ(db.count("Tasks"), 0);
       }},
      {"a controller is not switched inside a scheduled request: refused before the hardware, rolled back",
       kOperator,
       {kLibrary1, kScheduled, i32(9152, 70), i32(8081, 1), idText(8215, 3, "lcp3"), i32(8349, 1), op(73)},
       {"73 0 setLcpEnabled: " + std::string(mm::effects::kRefusedInTransaction)},
       {},
       {},
       [](TestDb&) { answer("setLcpEnabled", 0); },
       [](TestDb& db) {
         // The threshold change came before the operation that failed, and it belongs to the same
         // transaction, so it goes as well.
         EXPECT_EQ(threshold(db), 80);
         // The hardware had an answer of 0 ready, so a controller still at 0 shows that the call
         // was stopped by the open transaction and not by a missing answer. A hardware change
         // could not be rolled back with the rows, hence the refusal before it.
         EXPECT_EQ(number(db, "SELECT LibraryControllerEnabled FROM MMLibraryController WHERE LibraryControllerId = 3"),
                   0);
         // Read from the platform database file, not the one that holds the library rows. The note
         // of the refused call is still there after the request's changes were rolled back, with
         // the user who asked and the result "refused". One row means that the call was tried
         // once.
         EXPECT_EQ(db.rows("SELECT operation, userName, result FROM PlatformRequests", {}, mm::db::DbFile::Platform),
                   (std::vector<SqlRow>{{std::string("setLcpEnabled"), std::string("operator"), std::string("refused")}}));
       }},
      {"a refusal inside a scheduled request keeps its alert; the request's change is rolled back",
       kOperator,
       {kLibrary1, kScheduled, i32(9152, 70), kLibrary2, op(86)},
       {"86 0 " + refusedLibrary(kOperator, 2)},
       {},
       {guardAlert(kOperator, 2)},
       nullptr,
       [](TestDb& db) { EXPECT_EQ(threshold(db), 80); }},
      {"an invalid destination location ends the walk with its failure",
       kOperator,
       {kLibrary1, {8464, mm::test::words({0, 2}) + '\0'}, op(86)},
       {"0 0 The destination location of the export is not valid."}},
      {"an element longer than the copy buffer ends the walk with a failure",
       kOperator,
       {kLibrary1, op(9), {8398, std::string(5000, 'x')}, op(86)},
       {"9 0 The request holds an element that does not fit it."}},
  };
}

// Empty on purpose: runCase() takes what it needs from the case, so the class serves only to give
// the tests their parameter type.
class LibraryControl : public testing::TestWithParam<Case> {};

// One body for the whole table, so a new request is tested by adding an entry to cases(). Whatever
// a case needs beyond the common comparisons goes into its preparation and check functions.
TEST_P(LibraryControl, RepliesAuditsAlertsAndRows) { runCase(GetParam()); }

// googletest needs a unique name for each parameter, made of letters, digits and underscores. The
// names in the table are free text, so CaseName() supplies the test names, and two entries must
// not share the same text.
INSTANTIATE_TEST_SUITE_P(Requests, LibraryControl, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
