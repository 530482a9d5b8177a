// The export location, container and customer identifier control requests
// through the host's entry, on the media movement fixture: each request's
// table of cases (replies, rows, audit records), the rights fallback of
// export locations and the per-container rights of deletes and flag edits.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MediaMovementControlFixture.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

// The reply's prefix is left out because it differs by handler: an operation without its element
// is answered "0 0 " by the customer and container requests but "1 0 " by the location request,
// where the code is that of the operation refused.
const std::string kMissing = "An element that the operation needs is missing from the request.";

// One row of a test's table: a request, the user who sends it and the complete outcome expected.
// Rows are brace-initialised by position, so a new field belongs at the end or every table has to
// change.
struct Case {
  const char* name;
  // Order matters: an operation element works on what was listed before it, so one request can
  // hold several operations, such as create A, create B.
  std::vector<Element> elements;
  int user;
  // Each text is the operation code, then 1 for success or 0 for failure, then the error text on
  // failure: "16 1" or "7 0 Unknown ...". A text with '@' stands for one the test works out at run
  // time, and the test's loop has to know it.
  Lines replies;
  // Values joined by '|' in the column order of the test's query; a NULL would show as the word
  // NULL, an empty text as nothing between the bars.
  Lines rows;     // what the query of the test shows afterwards
  // Compared as a whole list, so an empty list asserts that the request wrote no record.
  Lines records;  // the audit records
};

// Adds the table loop to the fixture. Tests that need different expectations for some replies
// write their own loop over the same Case rows.
class MovementControl : public MovementControlTest {
 protected:
  // Runs the cases one after another on the same database, so RESET has to bring back every row
  // that QUERY shows. QUERY needs an ORDER BY, since the rows are compared as an ordered list.
  void runCases(const char* handler, const std::vector<Case>& cases, const std::string& query,
                const std::function<void()>& reset) {
    for (const Case& c : cases) {
      // Names the case in a failure message; the checks are EXPECTs, so a failing case does not
      // stop the ones after it.
      SCOPED_TRACE(c.name);
      reset();
      // After the reset, so that records left by the previous case, or by the reset itself, are
      // not counted for this one.
      clearAudits();
      // The request is sent here, as the argument of the check; the two checks below read the
      // state it leaves and have to stay after it.
      EXPECT_EQ(send(handler, c.elements, c.user), c.replies);
      EXPECT_EQ(lines(query), c.rows);
      EXPECT_EQ(audits(), c.records);
    }
  }
};

TEST_F(MovementControl, CustomerIdentifiers) {
  // Row 7 gives the update and delete cases something to address, and new entries the id 8 to
  // expect.
  db.insert("HMIronMountainCustomerId", {{"Id", 7}, {"CustomerId", std::string("OLD-7")},
                                         {"Descript", std::string("kept")}});
  // One character more than the 1023 the field holds, the shortest text that has to be refused.
  const std::string tooLong(1024, 'x');
  // A request gets one reply, that of its last operation or of the one that failed. With
  // description "first", then A, create, B, create, the rows are 8|A|first and 9|B|first but the
  // reply is a single "16 1". After a failure the rest is not run: "never" gets no row, while C,
  // created earlier, stays.
  const std::vector<Case> cases = {
      {"create without a description passes an empty one",
       {idText(8115, 0, "CUST-1"), op(16)}, kMover, {"16 1"},
       {"7|OLD-7|kept", "8|CUST-1|"}, {"540000a9 21/0 55000141[CUST-1]"}},
      {"a description stays for later operations",
       {text(9703, "first"), idText(8115, 0, "A"), op(16), idText(8115, 0, "B"), op(16)}, kMover, {"16 1"},
       {"7|OLD-7|kept", "8|A|first", "9|B|first"},
       {"540000a9 21/0 55000141[A]", "540000a9 21/0 55000141[B]"}},
      // A deletion's record names the identifier the row stored, never the
      // element's text.
      {"update and delete address the entry by the element's id",
       {idText(8115, 7, "NEW-7"), text(9703, "new"), op(3), idText(8115, 7, "gone"), op(2)}, kMover, {"2 1"},
       {}, {"540000aa 21/0 55000141[NEW-7]", "540000ab 21/0 55000141[NEW-7]"}},
      {"a deletion records the stored identifier, not the element's", {idText(8115, 7, "CUST-FAKE"), op(2)}, kMover,
       {"2 1"}, {}, {"540000ab 21/0 55000141[OLD-7]"}},
      {"a failed delete names the identifier; the earlier create stays with its record",
       {idText(8115, 0, "C"), op(16), idText(8115, 99, "NOPE"), op(2), idText(8115, 0, "never"), op(16)}, kMover,
       {"2 0 Customer identifier [NOPE] could not be deleted."}, {"7|OLD-7|kept", "8|C|"},
       {"540000a9 21/0 55000141[C]"}},
      {"an operation before any identifier element", {op(16)}, kMover, {"0 0 " + kMissing}, {"7|OLD-7|kept"}, {}},
      {"an unknown operation", {idText(8115, 0, "D"), op(7)}, kMover, {"7 0 Unknown library operation [7]."},
       {"7|OLD-7|kept"}, {}},
      {"an identifier longer than its field is refused, not cut",
       {idText(8115, 0, tooLong), op(16)}, kMover,
       {"0 0 A text of the request is longer than the 1023 characters its field holds."}, {"7|OLD-7|kept"}, {}},
      {"a quote is stored as it is", {idText(8115, 0, "O'Brien'); --"), op(16)}, kMover, {"16 1"},
       {"7|OLD-7|kept", "8|O'Brien'); --|"}, {"540000a9 21/0 55000141[O'Brien'); --]"}},
  };
  // COALESCE shows a NULL description as an empty text, so these cases do not tell the two apart.
  runCases(kCustomerControl, cases, "SELECT Id, CustomerId, COALESCE(Descript, '') FROM HMIronMountainCustomerId ORDER BY Id",
           [&] {
             // Entries added by the last case go, so the next new id is 8 again.
             db.exec("DELETE FROM HMIronMountainCustomerId WHERE Id <> 7");
             // Needs no WHERE: after the delete above, row 7 is the one row that can be left. It
             // undoes the case that renames the entry.
             db.exec("UPDATE HMIronMountainCustomerId SET CustomerId = 'OLD-7', Descript = 'kept'");
             // The deletion cases remove row 7 itself; the update then touches nothing and the row
             // has to be inserted again.
             if (lines("SELECT Id FROM HMIronMountainCustomerId").empty())
               db.insert("HMIronMountainCustomerId", {{"Id", 7}, {"CustomerId", std::string("OLD-7")},
                                                      {"Descript", std::string("kept")}});
           });
}

// Has its own loop instead of runCases because two kinds of refusal answer with texts that come
// from the store.
TEST_F(MovementControl, ExportLocations) {
  // What a refused request has to leave unchanged: id, name, type and description.
  const Lines fixture = {"11|Vault|1|", "12|Truck|2|"};
  // The flags choose the type: 0x6 has bit 4 set and gives type 1, 0xa (8 + 2) lacks it and gives
  // type 2. The refused add uses "vault", which differs from the stored "Vault" in case alone. The
  // records end in 55000123 for a location of type 1 and 55000124 for type 2.
  const std::vector<Case> cases = {
      {"an add answers the new id; flag 4 makes type 1",
       {location(8464, 0, 0x6, "Depot"), text(8476, "north"), op(1)}, kMover, {"1 1"},
       {"11|Vault|1|", "12|Truck|2|", "13|Depot|1|north"}, {"54000099 53/13 55000122[Depot] 55000123[]"}},
      {"without flag 4 an added location has type 2",
       {location(8464, 0, 0xa, "Van"), op(1)}, kMover, {"1 1"},
       {"11|Vault|1|", "12|Truck|2|", "13|Van|2|"}, {"54000099 53/13 55000122[Van] 55000124[]"}},
      {"a rename is audited with the old and the new name",
       {location(8464, kVault, 0x6, "Vault 2"), op(3)}, kMover, {"3 1"},
       {"11|Vault 2|1|", "12|Truck|2|"}, {"5400009a 53/11 55000122[Vault] 55000011[Vault 2] 55000123[]"}},
      {"a change of type or description alone is not audited",
       {location(8464, kVault, 0xa, "Vault"), text(8476, "moved"), op(3)}, kMover, {"3 1"},
       {"11|Vault|2|moved", "12|Truck|2|"}, {}},
      {"a remove", {location(8464, kTruck, 0xa, "Truck"), op(2)}, kMover, {"2 1"}, {"11|Vault|1|"},
       {"5400009b 53/12 55000122[Truck]"}},
      // The record names the location removed as it was stored, whatever
      // name the element carried.
      {"a remove naming another name: the record names the stored one",
       {location(8464, kTruck, 0xa, "Fake name"), op(2)}, kMover, {"2 1"}, {"11|Vault|1|"},
       {"5400009b 53/12 55000122[Truck]"}},
      {"the general library right stands in for the location right",
       {location(8464, kTruck, 0xa, "Truck"), op(2)}, kLibraryAdmin, {"2 1"}, {"11|Vault|1|"},
       {"5400009b 53/12 55000122[Truck]"}},
      {"both rights refused: both texts",
       {location(8464, kTruck, 0xa, "Truck"), op(2)}, kViewer,
       {"2 0 User [2] does not have the required right on entity [12]. User [2] does not have the right to "
        "administer library [0]."},
       fixture, {}},
      {"an operation without a location element", {op(1)}, kMover, {"1 0 " + kMissing}, fixture, {}},
      {"an unknown operation", {location(8464, 0, 0x6, "X"), op(5)}, kMover,
       {"5 0 Unknown library operation [5]."}, fixture, {}},
      {"an add refused by the store answers the text of its code",
       {location(8464, 0, 0x6, "vault"), op(1)}, kMover, {"1 0 " + std::string("@14")}, fixture, {}},
      {"an add and then an add refused by the store: the first stays with its record",
       {location(8464, 0, 0x6, "Depot"), op(1), location(8464, 0, 0x6, "vault"), op(1)}, kMover,
       {"1 0 " + std::string("@14")}, {"11|Vault|1|", "12|Truck|2|", "13|Depot|1|"},
       {"54000099 53/13 55000122[Depot] 55000123[]"}},
      {"a remove refused by the store answers its own text",
       {location(8464, 99, 0x6, "None"), op(2)}, kMover, {"2 0 @store"}, fixture, {}},
      {"a name longer than its field is refused",
       {location(8464, 0, 0x6, std::string(1024, 'n')), op(1)}, kMover,
       {"0 0 A text of the request is longer than the 1023 characters its field holds."}, fixture, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMExportLocation");
    // SQLite remembers the highest id of an AUTOINCREMENT table even after its rows are deleted.
    // Without this line the case after "Depot" would get 14; with it, the inserts of 11 and 12
    // below make the next id 13 in each case.
    db.exec("DELETE FROM sqlite_sequence WHERE name = 'MMExportLocation'");
    db.insert("MMExportLocation", {{"ExportLocationId", kVault}, {"ExportLocation", std::string("Vault")}, {"Type", 1}});
    db.insert("MMExportLocation", {{"ExportLocationId", kTruck}, {"ExportLocation", std::string("Truck")}, {"Type", 2}});
    clearAudits();
    const HostCallRun run = call(kLocationControl, c.elements, c.user);
    Lines replies = repliesOf(run);
    // Texts that come from the store are checked by their source.
    if (c.replies[0] == "1 0 @14") {
      // Asks the manager for the text of code 14 instead of repeating its wording in the table.
      EXPECT_EQ(replies, Lines{"1 0 " + errorText(14)});
    } else if (c.replies[0] == "2 0 @store") {
      // An ASSERT because replies[0] is read next; on failure it leaves the whole test, not just
      // this case.
      ASSERT_EQ(replies.size(), 1u);
      // rfind from position 0 can match at the start alone, so this checks the prefix: operation
      // 2, failed.
      EXPECT_EQ(replies[0].rfind("2 0 ", 0), 0u);
      // The wording is left open; it just must not be the localized text of code 13.
      EXPECT_NE(replies[0], "2 0 " + errorText(13));
    } else {
      EXPECT_EQ(replies, c.replies);
    }
    // The columns are named because the table's last column holds a time, which no expected row
    // could state.
    EXPECT_EQ(lines("SELECT ExportLocationId, ExportLocation, Type, COALESCE(Descript, '') FROM MMExportLocation "
                    "ORDER BY ExportLocationId"),
              c.rows);
    EXPECT_EQ(audits(), c.records);
  }
}

// The extra location element of the success reply: the added location's id,
// none for a request whose location element has id 0 and that adds nothing.
TEST_F(MovementControl, ExportLocationReplyCarriesTheId) {
  // The fixture is made anew for the test, so the first location added after 11 and 12 gets id 13.
  const HostCallRun added = call(kLocationControl, {location(8464, 0, 0x6, "Depot"), op(1)});
  ASSERT_EQ(added.replies.size(), 1u);
  const auto* extra = added.replies[0].find(8464);
  // find gives a null pointer when the reply has no such element, so this has to stop the test
  // before the bytes are read.
  ASSERT_NE(extra, nullptr);
  // Id 13 and a flags word of 0, although the request sent flags 0x6; no name follows.
  EXPECT_EQ(extra->bytes, mm::test::words({13, 0}));
  const HostCallRun none = call(kLocationControl, {location(8464, 0, 0x6, "X"), op(7)});
  ASSERT_EQ(none.replies.size(), 1u);
  EXPECT_EQ(none.replies[0].find(8464), nullptr);
}

TEST_F(MovementControl, Containers) {
  // The last two columns are the description and the tracking id. They are empty texts, not NULL,
  // so the query below needs no COALESCE.
  const Lines fixture = {"31|Box A|0|10|0||", "32|Box B|0|10|0||"};
  // Box A holds a medium and Box B none: the delete of both expects Box B to go and Box A to be
  // refused with code 461.
  db.insert("MMMedia", {{"MediaId", 41}, {"BarCode", std::string("B41")}, {"ContainerId", kBoxA}});
  // Container elements add up until an operation uses them, and a delete skips one with id 0. An
  // update's record lists just what changed: capacity 10 to 12 gives 550000bc[10,12], tracking id
  // empty to T2 gives 550000bd[,T2]. In a flag edit 9734 is the flag bit and 9735 = 1 sets it, so
  // 2 turns Flag 0 into 2. User 3 may manage Box A alone, so a delete listing both is refused
  // before either goes.
  const std::vector<Case> cases = {
      {"an add", {idText(8107, 0, "Box C"), i32(8108, 4), text(8109, "blue"), text(9304, "TRK"), op(1)}, kMover,
       {"1 1"}, {"31|Box A|0|10|0||", "32|Box B|0|10|0||", "33|Box C|0|4|0|blue|TRK"},
       {"5400009c 130/33 550000bb[Box C]"}},
      // The row compared is the one read before the update: an applied
      // change is audited, the stored (old) name first.
      {"an applied update is audited against the row read before it",
       {idText(8107, kBoxB, "Box B2"), i32(8108, 12), text(9304, "T2"), op(3)}, kMover, {"3 1"},
       {"31|Box A|0|10|0||", "32|Box B2|0|12|0||T2"},
       {"5400009d 130/32 550000bb[Box B] 55000011[Box B2] 550000bc[10,12] 550000bd[,T2]"}},
      {"an update that changes nothing is not audited", {idText(8107, kBoxB, "Box B"), i32(8108, 10), op(3)},
       kMover, {"3 1"}, fixture, {}},
      {"a delete of every listed container", {idText(8107, kBoxB, "Box B"), idText(8107, 0, ""), op(2)}, kMover,
       {"2 1"}, {"31|Box A|0|10|0||"}, {"5400009e 130/32 550000bb[Box B]"}},
      // The records name what is stored, never what the element carried.
      {"a delete records the stored name", {idText(8107, kBoxB, "Box other"), op(2)}, kMover, {"2 1"},
       {"31|Box A|0|10|0||"}, {"5400009e 130/32 550000bb[Box B]"}},
      {"a flag edit records the stored name", {idText(8107, kBoxA, "Box other"), i32(9734, 2), i32(9735, 1), op(9736)},
       kMover, {"9736 1"}, {"31|Box A|2|10|0||", "32|Box B|0|10|0||"}, {"5400009d 0/0 5500058e[Box A]"}},
      {"a delete failing on the second keeps the first, with its record",
       {idText(8107, kBoxB, "Box B"), idText(8107, kBoxA, "Box A"), op(2)}, kMover, {"2 0 @461"},
       {"31|Box A|0|10|0||"}, {"5400009e 130/32 550000bb[Box B]"}},
      {"an add and then a refused delete of a container that does not exist: the add stays with its record",
       {idText(8107, 0, "Box C"), i32(8108, 20), op(1), idText(8107, 999, "nothing"), op(2)}, kMover,
       {"2 0 Container [999] does not exist."},
       {"31|Box A|0|10|0||", "32|Box B|0|10|0||", "33|Box C|0|20|0||"}, {"5400009c 130/33 550000bb[Box C]"}},
      {"a flag edit of kind 2 audits each changed container",
       {idText(8107, kBoxA, "Box A"), idText(8107, kBoxB, "Box B"), i32(9734, 2), i32(9735, 1), op(9736)}, kMover,
       {"9736 1"}, {"31|Box A|2|10|0||", "32|Box B|2|10|0||"},
       {"5400009d 0/0 5500058e[Box A]", "5400009d 0/0 5500058e[Box B]"}},
      {"a flag edit of another kind writes no record",
       {idText(8107, kBoxA, "Box A"), i32(9734, 4), i32(9735, 1), op(9736)}, kMover, {"9736 1"},
       {"31|Box A|4|10|0||", "32|Box B|0|10|0||"}, {}},
      {"a flag edit of a container this domain does not keep is refused, said not to exist to a domain-wide right",
       {idText(8107, 99, "None"), i32(9734, 2), i32(9735, 1), op(9736)}, kMover,
       {"9736 0 Container [99] does not exist."}, fixture, {}},
      {"media removed from a container", {idText(8107, kBoxA, "Box A"), op(129)}, kMover, {"129 1"}, fixture, {}},
      {"an operation before any container element", {op(1)}, kMover, {"0 0 " + kMissing}, fixture, {}},
      {"an unknown operation", {idText(8107, kBoxA, "Box A"), op(5)}, kMover, {"5 0 Unknown library operation [5]."},
       fixture, {}},
      {"a delete checks every listed container, not only the last",
       {idText(8107, kBoxB, "Box B"), idText(8107, kBoxA, "Box A"), op(2)}, kWeeklyOnly,
       {"2 0 User [3] does not have the required right on entity [32]."}, fixture, {}},
      {"the right on the one container acted on", {idText(8107, kBoxA, "Box A"), i32(8108, 10), op(3)},
       kWeeklyOnly, {"3 1"}, fixture, {}},
      {"a name longer than its field is refused", {idText(8107, 0, std::string(256, 'b')), op(1)}, kMover,
       {"0 0 A text of the request is longer than the 255 characters its field holds."}, fixture, {}},
      // A container named by its id alone keeps its name; a name with a
      // control character is never stored.
      {"an update whose container element has no name keeps the stored name",
       {idText(8107, kBoxB, ""), i32(8108, 12), op(3)}, kMover, {"3 1"},
       {"31|Box A|0|10|0||", "32|Box B|0|12|0||"}, {"5400009d 130/32 550000bb[Box B] 550000bc[10,12]"}},
      {"an add of a name with a control character is refused", {idText(8107, 0, "Box\tC"), op(1)}, kMover,
       {"1 0 A name the request gives holds a control character (code 9 at byte 3): it was not stored."}, fixture, {}},
      {"a rename to a name with a control character is refused", {idText(8107, kBoxA, "Box\x01"), op(3)}, kMover,
       {"3 0 A name the request gives holds a control character (code 1 at byte 3): it was not stored."}, fixture, {}},
      {"an empty container element adds a container without a name", {{8107, ""}, op(1)}, kMover, {"1 1"},
       {"31|Box A|0|10|0||", "32|Box B|0|10|0||", "33||0|0|0||"}, {"5400009c 130/33 550000bb[]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMContainer");
    // Restarts the ids, so that an added container is 33 in every case that adds one.
    db.exec("DELETE FROM sqlite_sequence WHERE name = 'MMContainer'");
    db.insert("MMContainer", {{"ContainerId", kBoxA}, {"ContainerName", std::string("Box A")}, {"Capacity", 10}});
    db.insert("MMContainer", {{"ContainerId", kBoxB}, {"ContainerName", std::string("Box B")}, {"Capacity", 10}});
    // Operation 129 takes the medium out of Box A; putting it back keeps the cases independent of
    // their order.
    db.exec("UPDATE MMMedia SET ContainerId = 31 WHERE MediaId = 41");
    clearAudits();
    const Lines replies = send(kContainerControl, c.elements, c.user);
    // The expected text is a fixed sentence about the containers already handled, followed by the
    // manager's text for code 461, which is looked up here.
    if (c.replies[0] == "2 0 @461")
      EXPECT_EQ(replies, Lines{"2 0 The containers handled before this failure stay done with their records; the rest "
                               "of the request was not done: " + errorText(461)});
    else
      EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(lines("SELECT ContainerId, ContainerName, Flag, Capacity, MediaTypeId, Descript, TrackingId FROM MMContainer ORDER BY ContainerId"),
              c.rows);
    EXPECT_EQ(audits(), c.records);
  }
}

// Emptying a container and moving its media into the target container.
TEST_F(MovementControl, ContainerMedia) {
  // One medium goes through the whole test, from 31 to 32 to 0. The requests build on each other
  // and cannot be reordered.
  db.insert("MMMedia", {{"MediaId", 41}, {"BarCode", std::string("B41")}, {"ContainerId", kBoxA}});
  // A target id past 32 bits is refused, never cut to Box B: the media stay.
  EXPECT_EQ(send(kContainerControl,
                 {idText(8107, kBoxA, "Box A"), mm::test::i64(9201, (int64_t{1} << 32) + kBoxB), op(136)}),
            Lines{"0 0 The request names id [4294967328], which does not fit an id."});
  // The refused id 4294967328 is 2^32 + 32, whose low 32 bits are 32. Had it been cut, the medium
  // would now be in Box B and this would read 32.
  EXPECT_EQ(lines("SELECT ContainerId FROM MMMedia WHERE MediaId = 41"), Lines{"31"});
  // The same move with a target that fits, given as a 32-bit element: the operation takes element
  // 9201 in either width.
  EXPECT_EQ(send(kContainerControl, {idText(8107, kBoxA, "Box A"), i32(9201, kBoxB), op(136)}), Lines{"136 1"});
  EXPECT_EQ(lines("SELECT ContainerId FROM MMMedia WHERE MediaId = 41"), Lines{"32"});
  EXPECT_EQ(send(kContainerControl, {idText(8107, kBoxB, "Box B"), op(129)}), Lines{"129 1"});
  // 0 means in no container; the medium's row itself stays.
  EXPECT_EQ(lines("SELECT ContainerId FROM MMMedia WHERE MediaId = 41"), Lines{"0"});
  // Covers all three requests: neither the refused move, the move nor the emptying writes an audit
  // record.
  EXPECT_TRUE(audits().empty());
}

// The success reply of an add carries the new container's id (element 8107,
// id only).
TEST_F(MovementControl, ContainerReplyCarriesTheId) {
  const HostCallRun added = call(kContainerControl, {idText(8107, 0, "Box C"), op(1)});
  ASSERT_EQ(added.replies.size(), 1u);
  const auto* extra = added.replies[0].find(8107);
  ASSERT_NE(extra, nullptr);
  // A single word, unlike the location reply, which has a flags word after the id. 33 follows the
  // fixture's containers 31 and 32.
  EXPECT_EQ(extra->bytes, mm::test::words({33}));
}

}  // namespace
