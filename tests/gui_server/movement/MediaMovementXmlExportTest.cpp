// The export of media through media movement: one table over the element
// requests (containers by pattern, by a new name, by id; locations by name,
// empty, reused by a second operation; refusals, each medium's among them),
// read back from the reply,
// the media movement tasks' arguments, the new rows and the audit records;
// then the rights table of the area's writing requests and the sweep of
// each write path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MediaMovementXmlFixture.h"
#include "gui_server/frame/RequestIds.h"
#include "platform/db/DBtran.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

// Carries the id in 32 bits, so the row that tests an id past that range builds its 4114 element
// with i64 instead. Media add up over a request: an operation takes each medium named before it,
// not only those since the last operation.
Element media(int id) { return i32(4114, id); }

// The media movement tasks as "destination/in-transit media container
// 'pattern' capacity operation value6".
Lines tasks(mm::test::TestDb& db) {
  // Reads the tasks back in the order they were stored, so a table row can expect them by
  // position. An example of a line is "13/0 101 0 '' 50 5 0": destination 13, no in-transit place,
  // medium 101, no container, empty pattern, capacity 50, operation 5, value6 0.
  Lines out;
  for (const std::string& arguments : linesOf(db, "SELECT arguments FROM Tasks ORDER BY id")) {
    // Arguments that are not JSON throw here and fail the test. The object is const, so operator[]
    // adds no missing key: each key read below must be present in the arguments.
    const nlohmann::json a = nlohmann::json::parse(arguments);
    std::string mediaList;
    // Joins the ids with commas in the order of the array, without sorting, so the order in which
    // the task lists its media is part of what is compared.
    for (const auto& m : a["mediaIds"]) mediaList += (mediaList.empty() ? "" : ",") + std::to_string(m.get<long>());
    // The number after the slash is the in-transit place, although its key is exportLocationId:
    // the request that goes to the vault (11) through the truck (12) is expected as "11/12".
    out.push_back(std::to_string(a["destinationLocationId"].get<long>()) + "/" +
                  std::to_string(a["exportLocationId"].get<long>()) + " " + mediaList + " " +
                  std::to_string(a["containerId"].get<long>()) + " '" + a["containerPattern"].get<std::string>() +
                  "' " + std::to_string(a["containerCapacity"].get<long>()) + " " +
                  std::to_string(a["operation"].get<long>()) + " " + std::to_string(a["value6"].get<long>()));
  }
  return out;
}

// The world's own boxes end at id 32 (Box A is 31, Box B is 32), so a higher id belongs to a
// container the request made. The first one reads "33|Crate|50", with capacity 50 even where the
// request's capacity element says 20.
Lines newContainers(mm::test::TestDb& db) {
  return linesOf(db, "SELECT ContainerId || '|' || ContainerName || '|' || Capacity FROM MMContainer "
                     "WHERE ContainerId > 32 ORDER BY ContainerId");
}

// Each row sends one list of elements as one request and compares everything it may leave behind:
// replies, tasks, locations, containers and audit records. Empty lists are checks too: for a
// refused request they demand that nothing was made, even when the location or container came
// before the element that is refused.
TEST(ExportViaMovement, Cases) {
  // The text stops at the bracket because replies are compared only up to the expected length, so
  // what the message says inside the brackets is not checked.
  const std::string unexpected = "The request holds an element of unexpected type [8462] (";
  const struct {
    const char* name;
    // The order matters, as an operation works on what stands before it. With medium 101, "Road",
    // operation 5, medium 102, operation 5, the first task gets 101 and the second 101,102, both
    // through the one new location 13. Element 8464 names the destination and 8467 the in-transit
    // place.
    std::vector<Element> elements;
    int user;
    // A reply starts with the operation and 1 for success or 0 for failure. Requests refused over
    // an element itself, such as an id or a text that does not fit, are answered with operation 0.
    Lines replies;  // a reply's text compared up to the length given
    Lines tasks;
    Lines locations;
    Lines containers;
    Lines audits;
    std::function<void(mm::test::TestDb&)> prepare = nullptr;  // rows beyond the world
  } cases[] = {
      {"a container pattern with the date token",
       {media(101), media(102), idText(8107, 0, "BOX-<DATE>"), i32(8497, 9), op(5)}, kMover, {"5 1"},
       {"0/0 101,102 0 'BOX-<DATE>' 50 5 9"}, {}, {}, {}},
      {"a container pattern by a user who may not add containers is refused: no task",
       {media(101), idText(8107, 0, "BOX-<DATE>"), op(5)}, kWeeklyOnly,
       {"5 0 User [3] does not have the required right on entity [0]."}, {}, {}, {}, {},
       [](mm::test::TestDb& db) {
         // Gives user 3 the right on every movement policy, so that the container right is what is
         // left to refuse him. Without it the missing policy right could give the same text, which
         // also names entity [0].
         grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
       }},
      {"a plain container name: created with capacity 50; the capacity element goes to the task",
       {media(101), idText(8107, 0, "Crate"), i32(8108, 20), op(5)}, kMover, {"5 1"}, {"0/0 101 33 '' 20 5 0"}, {},
       {"33|Crate|50"}, {"5400009c 130/33 550000bb[Crate]"}},
      {"a container by id: handed over unchanged", {media(101), idText(8107, kBoxA, "Box A"), op(5)}, kMover,
       {"5 1"}, {"0/0 101 31 '' 50 5 0"}, {}, {}, {}},
      {"a container by id that the user does not manage is refused before anything is created",
       {media(101), location(8464, 0, 0x2, "Depot"), idText(8107, kBoxB, "Box B"), op(5)}, kWeeklyOnly,
       {"5 0 User [3] does not have the required right on entity [32]."}, {}, {}, {}, {},
       [](mm::test::TestDb& db) {
         // With the policy right in place the refusal names entity [32], which is Box B. "Depot"
         // stands before the container in the request, yet must not be made.
         grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
       }},
      {"a container by id that the user manages", {media(101), idText(8107, kBoxA, "Box A"), op(5)}, kWeeklyOnly,
       {"5 1"}, {"0/0 101 31 '' 50 5 0"}, {}, {}, {},
       [](mm::test::TestDb& db) {
         // The same grant as in the Box B row above, so the different result comes from the
         // container: this user manages Box A and not Box B.
         grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
       }},
      {"a negative container id names no container: refused, never stored as a huge id",
       {media(101), idText(8107, -1, ""), op(5)}, kMover,
       {"0 0 The request names id [-1], which does not fit an id."}, {}, {}, {}, {}},
      {"locations by name; an empty name creates nothing",
       {i32(4106, 2), media(101), location(8464, 0, 0x2, "Depot"), location(8467, 0, 0x2, ""), op(5)}, kMover,
       {"5 1"}, {"13/0 101 0 '' 50 5 0"}, {"13|Depot|1"}, {}, {"54000099 53/13 55000122[Depot] 55000123[]"}},
      {"locations by id", {media(101), location(8464, kVault, 0x2, "Vault"), location(8467, kTruck, 0x2, "Truck"),
                           op(5)}, kMover, {"5 1"}, {"11/12 101 0 '' 50 5 0"}, {}, {}, {}},
      {"two operations: the location made once, two tasks",
       {media(101), location(8467, 0, 0x2, "Road"), op(5), media(102), op(5)}, kMover, {"5 1"},
       {"0/13 101 0 '' 50 5 0", "0/13 101,102 0 '' 50 5 0"}, {"13|Road|2"}, {},
       {"54000099 53/13 55000122[Road] 55000124[]"}},
      {"another domain is refused before anything is asked or made",
       {i32(4106, 3), media(101), location(8464, 0, 0x2, "Depot"), op(5)}, kMover,
       {"5 0 Domain [3] is not the domain of this central server: none of its entities is changed here."}, {}, {}, {},
       {}},
      {"an operation before any medium", {op(5), media(101)}, kMover,
       {"5 0 An element that the operation needs is missing from the request."}, {}, {}, {}, {}},
      {"an element outside the table", {media(101), idText(8462, 1, "Weekly"), op(5)}, kMover, {"0 0 " + unexpected},
       {}, {}, {}, {}},
      {"an unknown operation creates nothing",
       {media(101), location(8464, 0, 0x2, "Depot"), idText(8107, 0, "Crate"), op(7)}, kMover,
       {"7 0 Unknown library operation [7]."}, {}, {}, {}, {}},
      {"a second operation that fails undoes the first: one request",
       {media(101), location(8464, 0, 0x2, "Depot"), op(5), idText(8107, 0, "box a"), op(5)}, kMover, {"5 0 "}, {},
       {}, {}, {}},
      {"a user without the right", {media(101), location(8464, 0, 0x2, "Depot"), idText(8107, 0, "Crate"), op(5)},
       kViewer, {"5 0 User [2] does not have the required right on entity [0]."}, {}, {}, {}, {}},
      {"a destination name past the element's bound", {media(101), location(8464, 0, 0x2, std::string(1040, 'd'))},
       kMover, {"0 0 A text of the request is longer than the 1031 characters its field holds."}, {}, {}, {}, {}},
      {"a container name of 256 characters", {media(101), idText(8107, 0, std::string(256, 'c')), op(5)}, kMover,
       {"0 0 A text of the request is longer than the 255 characters its field holds."}, {}, {}, {}, {}},
      {"a container name taken", {media(101), idText(8107, 0, "box a"), op(5)}, kMover, {"5 0 "}, {}, {}, {}, {}},
      // Each medium is admitted as media control's exports admit it: a row
      // of its own and the media movement right on its stored library,
      // before anything is created.
      {"a media id past 32 bits is refused, never cut to medium 101",
       {mm::test::i64(4114, (int64_t{1} << 32) + 101), op(5)}, kMover,
       {"0 0 The request names id [4294967397], which does not fit an id."}, {}, {}, {}, {}},
      {"media without a row, or 0, are refused before anything is created",
       {media(101), media(999), media(0), location(8464, 0, 0x2, "Depot"), op(5)}, kMover,
       {"5 0 User [1] does not have the required right on entity [999]."}, {}, {}, {}, {}},
      {"a medium of a library the user may not move media of",
       {media(101), media(103), idText(8107, 0, "Crate"), op(5)}, kWeeklyOnly,
       {"5 0 User [3] does not have the right to move the media of library [2]."}, {}, {}, {}, {},
       [](mm::test::TestDb& db) {
         // Medium 101 is in library 1, whose media this user may move, so medium 103 of library 2
         // alone causes the refusal. One such medium refuses the whole request, and "Crate" is not
         // made.
         grant(db, kWeeklyOnly, mm::security::kRightManage, mm::security::kEntityMovementPolicy, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new database for each row keeps the expected ids fixed whatever ran before: the first new
    // location is always 13 and the first new container 33.
    mm::test::TestDb fresh;
    addXmlWorld(fresh);
    // Runs after the world is filled, since it adds rights to the world's users; most rows leave
    // it empty, and calling an empty std::function would throw.
    if (c.prepare) c.prepare(fresh);
    EvMediaMgr mgr;
    const Lines replies = repliesOf(mm::test::callHost(mgr, kExportViaMovement, c.user, request(c.elements)));
    // Must stop the test on a difference, because the loop below uses the index of a reply to read
    // the expected ones.
    ASSERT_EQ(replies.size(), c.replies.size());
    // Compares only the start of the reply: "5 0 " accepts any failure text of operation 5. A
    // reply shorter than expected still fails, as substr then returns all of it.
    for (size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i].substr(0, c.replies[i].size()), c.replies[i]);
    EXPECT_EQ(tasks(fresh), c.tasks);
    EXPECT_EQ(newLocations(fresh), c.locations);
    EXPECT_EQ(newContainers(fresh), c.containers);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audits);
    // Holds for refused requests as well: a transaction left open would show here as a count above
    // 0.
    EXPECT_EQ(mm::db::openTranCount(), 0u);
  }
}

// A request naming another user, or a user without the right, leaves no
// row, audit record or outside call in any writing request of the area.
TEST(MediaMovementXmlRights, RefusedRequestsLeaveNothing) {
  const std::string otherUser = "The request names user [2], not the user [1] it runs for.";
  Api::CreateHaulMarkPolicyReq create;
  entity(create.object(1), 1, 0, "Nightly");
  // Kind 2 takes the destination from field 3, here a new name. A refusal that came too late would
  // leave "Depot" as a new row in the comparison below.
  create.object(1)->object(5)->setInt(1, 2);
  entity(create.object(1)->object(5), 3, 0, "Depot");
  KvEntities::LibraryEntity library;
  library.setInt(0, kTape);
  create.object(1)->object(3)->list(1)->append(library);
  // Value kind 0 is refused with a code of its own, so kind 1 is set to let the refusal come from
  // the user and not from the criteria.
  create.object(1)->object(3)->object(4)->object(4)->setInt(1, 1);
  Api::UpdateHaulMarkPolicyReq update;
  entity(update.object(1), 1, kWeekly, "Weekly");
  update.object(1)->object(5)->setInt(1, 2);
  entity(update.object(1)->object(5), 3, 0, "Depot");
  Api::DeleteHaulMarkPolicyReq remove;
  // The delete request holds the policy entity directly in its field 2, while create and update
  // hold a policy object in field 1.
  entity(&remove, 2, kWeekly, "Weekly");
  const struct {
    const char* name;
    unsigned long long code;
    const VLMessageBase* request;
  } requests[] = {{"create", kCreatePolicy, &create}, {"update", kUpdatePolicy, &update},
                  {"delete", kDeletePolicy, &remove}};
  for (const auto& r : requests) {
    SCOPED_TRACE(r.name);
    mm::test::TestDb fresh;
    addXmlWorld(fresh);
    // Taken once and compared after both refused calls, so a row left by either of them shows.
    const auto before = fresh.committedRows();
    EXPECT_EQ(outcome(ask(r.code, *r.request, kViewer)).first, 1);
    // The header is set on a copy because the table's request is const. User 1 may make these
    // changes, so the refusal comes only from the header naming user 2.
    VLMessageBase named = *r.request;
    header(named, kViewer);
    EXPECT_EQ(outcome(ask(r.code, named, kMover)), std::make_pair(1LL, otherUser));
    EXPECT_EQ(fresh.committedRows(), before);
    EXPECT_TRUE(mm::test::auditTexts(fresh).empty());
    EXPECT_TRUE(mm::test::alertTexts(fresh).empty());
    EXPECT_TRUE(mm::test::callTexts(fresh).empty());
  }
}

// An update takes media from the libraries its rule names: user 3, who
// manages policy 1 and moves the media of library 1 alone, may name library
// 1, not library 2 (nothing changes); the right on every policy does not
// answer for a library either.
TEST(MediaMovementXmlRights, AnUpdateAsksTheRightOnEachSourceLibrary) {
  const struct {
    const char* name;
    int user;
    // The value -1 is a marker and not an id: the ids here are int, which cannot hold the one past
    // 32 bits that this row needs.
    std::vector<int> libraries;
    std::pair<long long, std::string> outcome;
  } cases[] = {
      {"a library whose media the user moves", kWeeklyOnly, {kTape}, {0, "The policy was updated."}},
      {"and one whose media it may not move", kWeeklyOnly, {kTape, kShelf},
       {1, "User [3] does not have the right to move the media of library [2]."}},
      {"a source id past 32 bits", kWeeklyOnly, {-1},
       {mm::request::kMsgIdDoesNotFit, "The request names id [4294967298], which does not fit an id."}},
      {"any library, for a user of every policy", kMover, {kShelf},
       {1, "User [1] does not have the right to move the media of library [2]."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb fresh;
    addXmlWorld(fresh);
    // Removes user 1's rights on all libraries at once (entity id 0) and leaves his right on every
    // policy, which the last row shows is not enough. The rows of user 3 are not affected.
    fresh.exec("DELETE FROM SecEntityRights WHERE PrincipalId = ?1 AND EntityCode = ?2 AND EntityId = 0",
               {kMover, mm::security::kEntityLibrary});
    Api::UpdateHaulMarkPolicyReq update;
    entity(update.object(1), 1, kWeekly, "Weekly");
    for (int id : c.libraries) {
      KvEntities::LibraryEntity library;
      // The marker becomes 4294967296 + 2 = 4294967298. Cut to 32 bits it would be 2, the shelf
      // library, so the expected text proves that the full number was read and refused.
      library.setInt(0, id == -1 ? (1LL << 32) + 2 : id);
      update.object(1)->object(3)->list(1)->append(library);
    }
    // Taken after the rights were removed, so that this change of the test's own does not count as
    // one made by the request.
    const auto before = fresh.committedRows();
    EXPECT_EQ(outcome(ask(kUpdatePolicy, update, c.user)), c.outcome);
    if (c.outcome.first != 0) {
      EXPECT_EQ(fresh.committedRows(), before);
      EXPECT_TRUE(mm::test::auditTexts(fresh).empty());
    }
  }
}

// The times of rows written in another second than the run without faults
// do not count; jobs only count.
mm::test::Snapshot withoutJobTimes(mm::test::Snapshot snapshot) {
  snapshot = withoutTimes(std::move(snapshot));
  // Each job row becomes the same word, so two snapshots differ only if their number of jobs does.
  // find leaves a snapshot without this table as it is, where operator[] would add an empty entry.
  if (auto it = snapshot.find("JMJobInfo"); it != snapshot.end())
    for (std::string& row : it->second) row = "job";
  return snapshot;
}

// Runs each write path under the fault sweep. The requests differ in what they write or ask first:
// new locations by name, places by id, the rule's sources, a schedule task, a deletion, and last
// the binary export.
TEST(MediaMovementXmlFaultSweep, WritePaths) {
  Api::CreateHaulMarkPolicyReq create;
  entity(create.object(1), 1, 0, "Nightly");
  create.object(1)->object(5)->setInt(1, 2);
  entity(create.object(1)->object(5), 3, 0, "Depot");
  // A second new location, so this create passes two commit points before its policy is made, and
  // a failure between them must leave "Depot" alone.
  entity(create.object(1), 4, 0, "Road");
  KvEntities::LibraryEntity library;
  library.setInt(0, kTape);
  create.object(1)->object(3)->list(1)->append(library);
  create.object(1)->object(3)->object(4)->object(4)->setInt(1, 1);
  create.object(1)->object(8)->list(5)->append(TMMsg::SubTaskInfo());
  Api::UpdateHaulMarkPolicyReq update;
  entity(update.object(1), 1, kWeekly, "Weekly");
  update.object(1)->object(5)->setInt(1, 2);
  entity(update.object(1)->object(5), 3, 0, "Depot");
  entity(update.object(1), 4, 0, "Road");
  // An update of the rule: its sources are read and asked first.
  Api::UpdateHaulMarkPolicyReq updateRule;
  entity(updateRule.object(1), 1, kWeekly, "Weekly");
  updateRule.object(1)->object(3)->list(1)->append(library);
  // Sets a criteria field too, so that the update writes the rule's criteria as well as its source
  // list.
  updateRule.object(1)->object(3)->object(4)->setInt(6, 1);
  // Places named by id: each right is read before the update.
  Api::UpdateHaulMarkPolicyReq updatePlaces;
  entity(updatePlaces.object(1), 1, kWeekly, "Weekly");
  // Kind 3 takes the shelf library from field 4, where kind 2 takes an export location from field
  // 3.
  updatePlaces.object(1)->object(5)->setInt(1, 3);
  entity(updatePlaces.object(1)->object(5), 4, kShelf);
  entity(updatePlaces.object(1), 4, kTruck);
  Api::CreateHaulMarkPolicyReq createPlaces;
  entity(createPlaces.object(1), 1, 0, "Placed");
  createPlaces.object(1)->object(5)->setInt(1, 2);
  // Vault and truck are named by id alone, so this create makes no location and has no commit
  // point of that kind on its way.
  entity(createPlaces.object(1)->object(5), 3, kVault);
  entity(createPlaces.object(1), 4, kTruck);
  createPlaces.object(1)->object(3)->list(1)->append(library);
  createPlaces.object(1)->object(3)->object(4)->object(4)->setInt(1, 1);
  Api::DeleteHaulMarkPolicyReq remove;
  entity(&remove, 2, kMonthly, "Monthly");
  const struct {
    const char* name;
    unsigned long long code;
    const VLMessageBase* request;
  } xmlRequests[] = {{"create with new locations and a task", kCreatePolicy, &create},
                     {"update with new locations", kUpdatePolicy, &update},
                     {"update of the rule's sources and criteria", kUpdatePolicy, &updateRule},
                     {"update into the shelf through the truck", kUpdatePolicy, &updatePlaces},
                     {"create into the vault through the truck", kCreatePolicy, &createPlaces},
                     {"delete", kDeletePolicy, &remove}};
  for (const auto& r : xmlRequests) {
    SCOPED_TRACE(r.name);
    mm::test::SweepChecks checks;
    // Each is one request transaction but for the create's new export
    // locations, each kept with its record at a commit point: a failure
    // leaves what the last commit point kept, a success the served work.
    checks.normalize = withoutJobTimes;
    mm::test::SweepRequest sweepRequest;
    sweepRequest.typeCode = r.code;
    sweepRequest.text = mm::test::xml(*r.request);
    sweepRequest.userId = kMover;
    // A sweep that reached no statement would pass without having tested anything, so the count
    // must be above 0.
    EXPECT_GT(mm::test::faultSweep({{}, addXmlWorld}, sweepRequest, checks).statements, 0);
  }
  // This trace lasts to the end of the test, so a failure in the last sweep prints it together
  // with the trace set there.
  SCOPED_TRACE("export with a new location and container");
  mm::test::SweepRequest exportRequest;
  // The export is a binary host call: it is chosen by hostCall and carries its elements in binary,
  // where the XML requests above use typeCode and text.
  exportRequest.hostCall = kExportViaMovement;
  exportRequest.userId = kMover;
  exportRequest.binary = request({media(101), location(8464, 0, 0x2, "Depot"), idText(8107, 0, "Crate"), op(5)});
  // One request transaction: a failure anywhere leaves nothing.
  mm::test::SweepChecks checks;
  checks.normalize = withoutJobTimes;
  EXPECT_GT(mm::test::faultSweep({{}, addXmlWorld}, exportRequest, checks).statements, 0);
  SCOPED_TRACE("export to the vault through the truck, named by id");
  // Only the elements are replaced; the host call, the user and the checks stay as set for the
  // sweep before. With both places named by id, this export creates no location or container.
  exportRequest.binary =
      request({media(101), location(8464, kVault, 0x2, "Vault"), location(8467, kTruck, 0x2, "Truck"), op(5)});
  EXPECT_GT(mm::test::faultSweep({{}, addXmlWorld}, exportRequest, checks).statements, 0);
}

}  // namespace
