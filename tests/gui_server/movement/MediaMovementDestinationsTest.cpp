// Where media movement sends media, asked on every path that gives a policy
// its places or sends media somewhere: the binary policy create, clone and
// change, the XML create and update, and the export through media
// movement.  The right on every media movement policy does not answer for
// a place: user 60 holds it (and moves the tape library's media, the media
// the export names), is refused on each path for want of the one place right
// the case names (nothing changed, no record, no outside call), and is
// served once that right is his.  Then the domain a policy control hands
// the job manager, and the copies a policy links without an association.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaMovementXmlFixture.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

constexpr int kPlacer = 60;  // manages every media movement policy; moves library 1's media

void addPlacesWorld(mm::test::TestDb& db) {
  using namespace mm::security;
  addXmlWorld(db);
  db.insert("SecUsers", {{"UserId", kPlacer}, {"UserName", std::string("placer")}});
  grant(db, kPlacer, kRightManage, kEntityMovementPolicy, 0);
  grant(db, kPlacer, kRightMediaMovement, kEntityLibrary, kTape);
}

// The one right a case's place needs.
struct Place {
  int entityCode;
  int id;
  int right;
};

// An XML create of a policy "Placed" with no source library and a value
// criterion of kind 1; DESTINATION KIND and the entity it names set by SET.
Api::CreateHaulMarkPolicyReq xmlCreate(const std::function<void(VLMessageBase* policy)>& set) {
  Api::CreateHaulMarkPolicyReq create;
  entity(create.object(1), 1, 0, "Placed");
  create.object(1)->object(3)->object(4)->object(4)->setInt(1, 1);
  set(create.object(1));
  return create;
}

// An XML update of "Weekly"; what it changes set by SET.
Api::UpdateHaulMarkPolicyReq xmlUpdate(const std::function<void(VLMessageBase* policy)>& set) {
  Api::UpdateHaulMarkPolicyReq update;
  entity(update.object(1), 1, kWeekly, "Weekly");
  set(update.object(1));
  return update;
}

TEST(PolicyPlaces, EachPlaceIsAskedOnEveryPath) {
  using namespace mm::security;
  // A destination the placer may send media to (media movement on the
  // tape library), beside the place a case asks.
  const Element toTape = location(8464, kTape, 0x1, "Tape one");
  const Element weeklyRule = plainRule(-1, "weekly rule", kWeekly);
  auto binaryRun = [](const char* handler, std::vector<Element> elements) {
    return [handler, elements](int user) { return binaryAnswer(handler, elements, user); };
  };
  auto xmlRun = [](unsigned long long code, const VLMessageBase& request) {
    return [code, request](int user) { return xmlAnswer(code, request, user); };
  };
  const Api::CreateHaulMarkPolicyReq createToShelf = xmlCreate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 1);
    entity(p->object(5), 2, kShelf);
  });
  const Api::CreateHaulMarkPolicyReq createThroughTruck = xmlCreate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 0);
    entity(p, 4, kTruck);
  });
  const Api::UpdateHaulMarkPolicyReq updateToLibrary = xmlUpdate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 1);
    entity(p->object(5), 2, kShelf);
  });
  const Api::UpdateHaulMarkPolicyReq updateToShelf = xmlUpdate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 3);
    entity(p->object(5), 4, kShelf);
  });
  const Api::UpdateHaulMarkPolicyReq updateToTruck = xmlUpdate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 2);
    entity(p->object(5), 3, kTruck);
  });
  const Api::UpdateHaulMarkPolicyReq updateThroughTruck = xmlUpdate([](VLMessageBase* p) { entity(p, 4, kTruck); });
  // Locations named by name only, which the request makes: the add right of
  // export location control (every location, else every library).
  const Api::CreateHaulMarkPolicyReq createThroughNewRoad = xmlCreate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 0);
    entity(p, 4, 0, "Road");
  });
  const Api::UpdateHaulMarkPolicyReq updateToNewDepot = xmlUpdate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 2);
    entity(p->object(5), 3, 0, "Depot");
  });
  const std::string noAddRight =
      "User [60] does not have the required right on entity [0]. User [60] does not have the right to administer "
      "library [0].";
  const struct {
    const char* name;
    Place place;
    std::function<Answer(int user)> run;
    std::string refusal;   // user 60's answer without the place right
    std::string served;    // his answer with it
  } cases[] = {
      {"binary create into the shelf library", {kEntityLibrary, kShelf, kRightMediaMovement},
       binaryRun(kPolicyControl, {idText(8462, 0, "Placed"), location(8464, kShelf, 0x21, "Shelf one"),
                                  plainRule(-1, "placed rule"), op(1)}),
       "1 0 User [60] does not have the right to move the media of library [2].", "1 1"},
      {"binary create into the vault", {kEntityExportLocation, kVault, kRightManage},
       binaryRun(kPolicyControl,
                 {idText(8462, 0, "Placed"), location(8464, kVault, 0x2, "Vault"), plainRule(-1, "placed rule"), op(1)}),
       "1 0 User [60] does not have the required right on entity [11].", "1 1"},
      {"binary create through the truck", {kEntityExportLocation, kTruck, kRightManage},
       binaryRun(kPolicyControl, {idText(8462, 0, "Placed"), toTape, location(8467, kTruck, 0x2, "Truck"),
                                  plainRule(-1, "placed rule"), op(1)}),
       "1 0 User [60] does not have the required right on entity [12].", "1 1"},
      {"binary create into container B", {kEntityContainer, kBoxB, kRightManage},
       binaryRun(kPolicyControl, {idText(8462, 0, "Placed"), toTape, idText(8107, kBoxB, "Box B"),
                                  plainRule(-1, "placed rule"), op(1)}),
       "1 0 User [60] does not have the required right on entity [32].", "1 1"},
      {"binary clone of a policy that sends media to the vault", {kEntityExportLocation, kVault, kRightManage},
       binaryRun(kPolicyControl, {idText(8462, kWeekly, "Weekly copy"), op(115)}),
       "115 0 User [60] does not have the required right on entity [11].", "115 1"},
      {"binary change into the shelf library", {kEntityLibrary, kShelf, kRightMediaMovement},
       binaryRun(kPolicyControl,
                 {idText(8462, kWeekly, "Weekly"), location(8464, kShelf, 0x21, "Shelf one"), weeklyRule, op(3)}),
       "3 0 User [60] does not have the right to move the media of library [2].", "3 1"},
      {"binary change through the truck", {kEntityExportLocation, kTruck, kRightManage},
       binaryRun(kPolicyControl, {idText(8462, kWeekly, "Weekly"), toTape, location(8467, kTruck, 0x2, "Truck"),
                                  weeklyRule, op(3)}),
       "3 0 User [60] does not have the required right on entity [12].", "3 1"},
      {"binary change into container B", {kEntityContainer, kBoxB, kRightManage},
       binaryRun(kPolicyControl,
                 {idText(8462, kWeekly, "Weekly"), idText(8107, kBoxB, "Box B"), toTape, weeklyRule, op(3)}),
       "3 0 User [60] does not have the required right on entity [32].", "3 1"},
      {"binary create making its destination by name", {kEntityExportLocation, 0, kRightManage},
       binaryRun(kPolicyControl, {idText(8462, 0, "Placed"), location(8464, 0, 0x2, "Depot"),
                                  plainRule(-1, "placed rule"), op(1)}),
       "1 0 " + noAddRight, "1 1"},
      {"binary change making its in-transit location by name", {kEntityLibrary, 0, kRightAdminister},
       binaryRun(kPolicyControl,
                 {idText(8462, kWeekly, "Weekly"), toTape, location(8467, 0, 0, "Road"), weeklyRule, op(3)}),
       "3 0 " + noAddRight, "3 1"},
      {"XML create making its in-transit location by name", {kEntityExportLocation, 0, kRightManage},
       xmlRun(kCreatePolicy, createThroughNewRoad), "1 " + noAddRight, "0 "},
      {"XML update making its destination by name", {kEntityExportLocation, 0, kRightManage},
       xmlRun(kUpdatePolicy, updateToNewDepot), "1 " + noAddRight, "0 The policy was updated."},
      {"XML create into the shelf library", {kEntityLibrary, kShelf, kRightMediaMovement},
       xmlRun(kCreatePolicy, createToShelf), "1 User [60] does not have the right to move the media of library [2].",
       "0 "},
      {"XML create through the truck", {kEntityExportLocation, kTruck, kRightManage},
       xmlRun(kCreatePolicy, createThroughTruck), "1 User [60] does not have the required right on entity [12].",
       "0 "},
      {"XML update into the shelf library as a library", {kEntityLibrary, kShelf, kRightMediaMovement},
       xmlRun(kUpdatePolicy, updateToLibrary), "1 User [60] does not have the right to move the media of library [2].",
       "0 The policy was updated."},
      {"XML update into the shelf library as a shelf", {kEntityLibrary, kShelf, kRightMediaMovement},
       xmlRun(kUpdatePolicy, updateToShelf), "1 User [60] does not have the right to move the media of library [2].",
       "0 The policy was updated."},
      {"XML update into the truck", {kEntityExportLocation, kTruck, kRightManage},
       xmlRun(kUpdatePolicy, updateToTruck), "1 User [60] does not have the required right on entity [12].",
       "0 The policy was updated."},
      {"XML update through the truck", {kEntityExportLocation, kTruck, kRightManage},
       xmlRun(kUpdatePolicy, updateThroughTruck), "1 User [60] does not have the required right on entity [12].",
       "0 The policy was updated."},
      {"export to the vault", {kEntityExportLocation, kVault, kRightManage},
       binaryRun(kExportViaMovement, {i32(4114, 101), location(8464, kVault, 0x2, "Vault"), op(5)}),
       "5 0 User [60] does not have the required right on entity [11].", "5 1"},
      {"export through the truck", {kEntityExportLocation, kTruck, kRightManage},
       binaryRun(kExportViaMovement, {i32(4114, 101), location(8467, kTruck, 0x2, "Truck"), op(5)}),
       "5 0 User [60] does not have the required right on entity [12].", "5 1"},
      {"export making a location: the right on every location", {kEntityExportLocation, 0, kRightManage},
       binaryRun(kExportViaMovement, {i32(4114, 101), location(8464, 0, 0x2, "Depot"), op(5)}),
       "5 0 User [60] does not have the required right on entity [0]. User [60] does not have the right to "
       "administer library [0].",
       "5 1"},
      {"export making a location: or administer every library", {kEntityLibrary, 0, kRightAdminister},
       binaryRun(kExportViaMovement, {i32(4114, 101), location(8467, 0, 0x2, "Road"), op(5)}),
       "5 0 User [60] does not have the required right on entity [0]. User [60] does not have the right to "
       "administer library [0].",
       "5 1"},
      {"export making a container: the right on every container", {kEntityContainer, 0, kRightManage},
       binaryRun(kExportViaMovement, {i32(4114, 101), idText(8107, 0, "Crate"), op(5)}),
       "5 0 User [60] does not have the required right on entity [0].", "5 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addPlacesWorld(db);
    const auto rows = db.committedRows();
    const auto records = db.committedRecords();
    const Answer refused = c.run(kPlacer);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.text, c.refusal);
    EXPECT_EQ(db.committedRows(), rows);
    EXPECT_EQ(db.committedRecords(), records);
    EXPECT_TRUE(mm::test::callTexts(db).empty());

    grant(db, kPlacer, c.place.right, c.place.entityCode, c.place.id);
    const Answer served = c.run(kPlacer);
    EXPECT_FALSE(served.refused) << served.text;
    EXPECT_EQ(served.text, c.served);
    EXPECT_NE(db.committedRows(), rows);
  }
}

// The places are those the stored rows name: an id without a row is
// refused (to a user who may use every place of its kind, as one that does
// not exist), whatever right he holds on every policy; an id past 32 bits is refused as such, never cut to
// another place (the XML update's destination library included).
TEST(PolicyPlaces, IdsNameStoredPlacesOnly) {
  const Api::UpdateHaulMarkPolicyReq wideLibrary = xmlUpdate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 1);
    entity(p->object(5), 2, (1LL << 32) + kTape);
  });
  const Api::UpdateHaulMarkPolicyReq wideShelf = xmlUpdate([](VLMessageBase* p) {
    p->object(5)->setInt(1, 3);
    entity(p->object(5), 4, (1LL << 32) + kShelf);
  });
  const struct {
    const char* name;
    int user;
    std::function<Answer(int user)> run;
    std::string answer;
  } cases[] = {
      {"a binary change into a library without a row", kMover,
       [](int user) {
         return binaryAnswer(kPolicyControl, {idText(8462, kWeekly, "Weekly"), location(8464, 9, 0x11, "nowhere"),
                                        plainRule(-1, "weekly rule", kWeekly), op(3)},
                       user);
       },
       "3 0 Library [9] does not exist."},
      {"a binary create through a location without a row", kMover,
       [](int user) {
         return binaryAnswer(kPolicyControl, {idText(8462, 0, "Placed"), location(8464, kVault, 0x2, "Vault"),
                                        location(8467, 99, 0x2, "nowhere"), plainRule(-1, "r"), op(1)},
                       user);
       },
       "1 0 Export location [99] does not exist."},
      {"an XML update of a destination library past 32 bits", kMover,
       [&](int user) { return xmlAnswer(kUpdatePolicy, wideLibrary, user); },
       "587204400 The request names id [4294967297], which does not fit an id."},
      {"an XML update of a shelf destination past 32 bits", kMover,
       [&](int user) { return xmlAnswer(kUpdatePolicy, wideShelf, user); },
       "587204400 The request names id [4294967298], which does not fit an id."},
      // A negative location id names no location: refused, never taken as
      // none (a policy stored without the place it was asked to send media
      // to).
      {"a binary create to destination location -5", kMover,
       [](int user) {
         return binaryAnswer(kPolicyControl, {idText(8462, 0, "NegPol"), location(8464, -5, 0x2, "x"),
                                              plainRule(-1, "r"), op(1)},
                             user);
       },
       "0 0 The request names id [-5], which does not fit an id."},
      {"a binary create through in-transit location -1", kMover,
       [](int user) {
         return binaryAnswer(kPolicyControl, {idText(8462, 0, "NegPol"), location(8464, kVault, 0x2, "Vault"),
                                              location(8467, -1, 0x2, ""), plainRule(-1, "r"), op(1)},
                             user);
       },
       "0 0 The request names id [-1], which does not fit an id."},
      {"an export naming location -1", kMover,
       [](int user) {
         return binaryAnswer(kExportViaMovement, {i32(4114, 101), location(8464, -1, 0x2, "x"), op(5)}, user);
       },
       "0 0 The request names id [-1], which does not fit an id."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addPlacesWorld(db);
    const auto rows = db.committedRows();
    const auto records = db.committedRecords();
    const Answer answer = c.run(c.user);
    EXPECT_TRUE(answer.refused);
    EXPECT_EQ(answer.text, c.answer);
    EXPECT_EQ(db.committedRows(), rows);
    EXPECT_EQ(db.committedRecords(), records);
  }
}

// The job manager hears this central server's domain only: a policy
// control naming another domain is refused before anything is asked,
// written or told (no Tasks row, no job manager call), whatever the
// operation; this server's domain, by 0 or 2, is served.
TEST(PolicyDomain, AnotherDomainIsRefusedBeforeAnything) {
  std::string scheduled(84, '\0');
  scheduled[4] = 1;
  const std::string foreign = "Domain [7] is not the domain of this central server: none of its entities is changed "
                              "here.";
  const struct {
    const char* name;
    std::vector<Element> elements;
    std::string answer;
  } cases[] = {
      {"run now in domain 7", {i32(4106, 7), idText(8462, kWeekly, "Weekly"), op(98)}, "98 0 " + foreign},
      {"a change with a schedule item in domain 7",
       {idText(8462, kWeekly, "Weekly"), {4060, scheduled}, i32(4106, 7), op(3)}, "3 0 " + foreign},
      {"a create with a schedule item in domain 7",
       {idText(8462, 0, "Timed"), location(8464, kTape, 0x11, "Tape one"), plainRule(-1, "timed rule"),
        {4060, scheduled}, i32(4106, 7), op(1)},
       "1 0 " + foreign},
      {"a delete in domain 7", {i32(4106, 7), idText(8462, kMonthly, "Monthly"), op(2)}, "2 0 " + foreign},
      {"domain -1, no id at all", {i32(4106, -1), idText(8462, kWeekly, "Weekly"), op(98)},
       "0 0 The request names id [-1], which does not fit an id."},
      {"run now in this server's domain", {i32(4106, 2), idText(8462, kWeekly, "Weekly"), op(98)}, "98 1"},
      {"run now naming no domain", {i32(4106, 0), idText(8462, kWeekly, "Weekly"), op(98)}, "98 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addPlacesWorld(db);
    const auto rows = db.committedRows();
    const Answer answer = binaryAnswer(kPolicyControl, c.elements, kMover);
    EXPECT_EQ(answer.text, c.answer);
    const bool served = c.answer == "98 1";
    EXPECT_EQ(answer.refused, !served);
    if (served) {
      EXPECT_EQ(linesOf(db, "SELECT entityType || '/' || entityId FROM Tasks"), Lines{"21/1"});
      EXPECT_EQ(mm::test::callTexts(db), Lines{"RemoteService convertToTask JobManager"});
      continue;
    }
    EXPECT_EQ(db.committedRows(), rows);
    EXPECT_TRUE(mm::test::callTexts(db).empty());
  }
}

// The copies a policy links are those the request could name: with no
// association, or one of every storage policy (-1), the user who sees no
// storage policy links none, while naming a copy of storage policy 20 is
// refused; a user who sees it links both its copies either way.
TEST(PolicyCopies, TheDefaultLinksOnlyCopiesTheUserMayName) {
  const struct {
    const char* name;
    bool seesStoragePolicy;
    std::vector<Element> association;
    std::string answer;
    Lines copies;
  } cases[] = {
      {"the default, unseen", false, {}, "3 1", {}},
      {"every storage policy, unseen", false, {{8468, words({-1, 21})}}, "3 1", {}},
      {"copy 21 named, unseen", false, {{8468, words({20, 21})}},
       "3 0 User [60] does not have the required right on entity [21].", {"1|20|21", "1|20|22"}},
      {"the default, seen", true, {}, "3 1", {"1|20|21", "1|20|22"}},
      {"every storage policy, seen", true, {{8468, words({-1, 21})}}, "3 1", {"1|20|21", "1|20|22"}},
      {"copy 21 named, seen", true, {{8468, words({20, 21})}}, "3 1", {"1|20|21"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb db;
    addPlacesWorld(db);
    grant(db, kPlacer, mm::security::kRightManage, mm::security::kEntityExportLocation, kVault);
    // Weekly links both copies as it stands.
    db.exec("INSERT INTO HMPolicyToCopy (PolicyId, ArchGroupId, CopyId) VALUES (1, 20, 21), (1, 20, 22)");
    if (c.seesStoragePolicy)
      grant(db, kPlacer, mm::security::kRightDedupOperations, mm::security::kEntityStoragePolicy, 20);
    std::vector<Element> elements = {idText(8462, kWeekly, "Weekly")};
    elements.insert(elements.end(), c.association.begin(), c.association.end());
    elements.push_back(location(8464, kVault, 0x2, "Vault"));
    elements.push_back(plainRule(-1, "weekly rule", kWeekly));
    elements.push_back(op(3));
    const Answer answer = binaryAnswer(kPolicyControl, elements, kPlacer);
    EXPECT_EQ(answer.text, c.answer);
    EXPECT_EQ(linesOf(db, "SELECT PolicyId || '|' || ArchGroupId || '|' || CopyId FROM HMPolicyToCopy "
                          "ORDER BY CopyId"),
              c.copies);
  }
}

}  // namespace
