// Containers, export locations and customer identifiers through the media
// movement engine: the rows after each change, moves of media between
// containers, and the refusals that leave every row as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MovementFixture.h"
#include "platform/movement/CTMIronMountaisCustomerId.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/KVMMContainer.h"
#include "platform/movement/KVMMDBExportLocation.h"
#include "platform/movement/MMContainerDB.h"
#include "platform/movement/MMExportLocationDB.h"
#include "platform/movement/MovementErrors.h"

namespace {

using mm::test::MovementTest;
namespace errors = mm::movement;

// Drives the container, export location and customer identifier classes against the fixture's
// world and reads the tables back after each change. The first step of a test usually creates a
// row whose new id comes back through the argument, and later steps update, use and delete that
// row by this id. Refused calls are checked by comparing a snapshot of all committed rows taken
// before with one taken after. The order of steps matters, since a container with media or a
// location used by a policy cannot be deleted. This helper supplies a valid container record,
// which the tests then spoil in one respect at a time.
MMContainerInfo container(const char* name, int capacity) {
  MMContainerInfo info;
  std::strcpy(info.containerName, name);
  info.capacity = capacity;
  info.mediaTypeId = 3;
  std::strcpy(info.description, "blue case");
  std::strcpy(info.trackingId, "TRK-1");
  return info;
}

TEST_F(MovementTest, ContainerMovesChangeTheMediasContainer) {
  KVMMContainer containers(1);
  MMContainerInfo box = container("Box C", 12);
  ASSERT_EQ(containers.addContainer(box), 0);
  // The call writes the new id into box. It must lie above 32, the highest container id the
  // fixture inserted.
  ASSERT_GT(box.containerId, kBoxB);
  MMDebug debug;
  MMContainerDB store(debug);
  MMContainer_t row;
  ASSERT_EQ(store.getInfo(box.containerId, row, nullptr), 0);
  EXPECT_STREQ(row.containerName, "Box C");
  EXPECT_EQ(row.capacity, 12);
  EXPECT_STREQ(row.description, "blue case");
  EXPECT_STREQ(row.trackingId, "TRK-1");

  const auto mediaIn = [&](int id) {
    return lines("SELECT MediaId FROM MMMedia WHERE ContainerId = ?1 ORDER BY MediaId", {int64_t{id}});
  };
  // Media 41 and 42 start in Box A. Medium 43 starts with ContainerId 0, meaning in no container,
  // and must not be swept along.
  ASSERT_EQ(containers.moveMediaBetweenContainers(kBoxA, box.containerId), 0);
  EXPECT_TRUE(mediaIn(kBoxA).empty());
  EXPECT_EQ(mediaIn(box.containerId), (std::vector<std::string>{"41", "42"}));
  EXPECT_EQ(mediaIn(0), std::vector<std::string>{"43"});
  // Emptying sets the media's ContainerId to 0 and keeps their rows. It has to come before
  // deleteContainer below, which refuses a container that still holds media.
  ASSERT_EQ(containers.removeMediaFromContainer(box.containerId), 0);
  EXPECT_EQ(mediaIn(0), (std::vector<std::string>{"41", "42", "43"}));

  // The copy keeps the containerId, and that is how updateContainer finds the row although the
  // name changes.
  MMContainerInfo changed = box;
  std::strcpy(changed.containerName, "Box D");
  changed.capacity = 30;
  ASSERT_EQ(containers.updateContainer(changed), 0);
  ASSERT_EQ(store.getInfo(box.containerId, row, nullptr), 0);
  EXPECT_STREQ(row.containerName, "Box D");
  EXPECT_EQ(row.capacity, 30);
  ASSERT_EQ(containers.deleteContainer(box.containerId), 0);
  EXPECT_EQ(store.getInfo(box.containerId, row, nullptr), mm::db::kNoData);
  EXPECT_STREQ(row.containerName, "Box D");  // untouched
}

TEST_F(MovementTest, RefusedContainerChangesLeaveEveryRow) {
  // Box A holds media; Box B is the container of a policy.
  db.insert("HMPolicy", {{"PolicyId", 5}, {"PolicyName", "p"}, {"ContainerId", kBoxB}});
  // Taken after the policy row is inserted, so that row belongs to the state each refused call
  // must leave.
  const auto before = db.committedRows();
  MMContainerInfo tooLong = container("x", 1);
  // 1025 characters are one more than the 1024 allowed.
  std::memset(tooLong.trackingId, 't', 1025);
  // Differs from the fixture's "Box A" only in case, and still counts as the same name.
  MMContainerInfo taken = container("BOX a", 1);
  // The name is free, so the refusal can only come from id 999, which has no row.
  MMContainerInfo unknown = container("Other", 1);
  unknown.containerId = 999;
  // Box B exists and would take the name of Box A. The name check must look at other containers'
  // rows, not just at whether the id is known.
  MMContainerInfo renamed = container("Box A", 1);
  renamed.containerId = kBoxB;
  const struct {
    const char* what;
    std::function<int(KVMMContainer&)> call;
    int code;
  } cases[] = {
      {"tracking id over 1024", [&](KVMMContainer& c) { return c.addContainer(tooLong); }, errors::kErrNameTooLong},
      {"name in use", [&](KVMMContainer& c) { return c.addContainer(taken); }, errors::kErrContainerNameInUse},
      {"update unknown", [&](KVMMContainer& c) { return c.updateContainer(unknown); }, errors::kErrContainerNotFound},
      {"rename onto another", [&](KVMMContainer& c) { return c.updateContainer(renamed); },
       errors::kErrContainerNameInUse},
      {"delete with media", [&](KVMMContainer& c) { return c.deleteContainer(kBoxA); }, errors::kErrContainerNotEmpty},
      {"delete a policy's", [&](KVMMContainer& c) { return c.deleteContainer(kBoxB); },
       errors::kErrContainerReferenced},
      {"move into unknown", [&](KVMMContainer& c) { return c.moveMediaBetweenContainers(kBoxA, 999); },
       errors::kErrContainerNotFound},
      {"empty unknown", [&](KVMMContainer& c) { return c.removeMediaFromContainer(999); },
       errors::kErrContainerNotFound},
  };
  for (const auto& c : cases) {
    // A new object for each case, so the error read below was set by this call and not by the one
    // before.
    KVMMContainer containers(1);
    EXPECT_EQ(c.call(containers), c.code) << c.what;
    int code = 0;
    char text[1024] = {};
    // The stored error must carry the same code the call returned, together with a text that is
    // not empty.
    containers.GetLastError(code, text, sizeof text);
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_NE(text[0], '\0') << c.what;
    EXPECT_EQ(db.committedRows(), before) << c.what;
  }
}

TEST_F(MovementTest, ContainerFlagEdits) {
  MMDebug debug;
  MMContainerDB store(debug);
  // Kind is the bit to edit; a value other than 0 sets it and 0 clears it. The result is 0 for a
  // change, 1 when the bit already was so, and -1 for a refusal. Traced on Box A: setting 2 gives
  // 2, setting it again changes nothing, setting 4 gives 6, clearing 2 gives 4, and kind 0 or
  // container 999 leaves 4.
  const struct {
    int id;
    int kind;
    int value;
    int result;
    int64_t flag;  // after the call
  } steps[] = {{kBoxA, 2, 1, 0, 2},  {kBoxA, 2, 1, 1, 2},   {kBoxA, 4, 7, 0, 6}, {kBoxA, 2, 0, 0, 4},
               {kBoxA, 0, 1, -1, 4}, {999, 2, 1, -1, 4}};
  for (const auto& s : steps) {
    EXPECT_EQ(store.editContainerFlag(s.id, s.kind, s.value, nullptr), s.result) << s.id << "/" << s.kind;
    // Reads Box A even in the step that names 999, to show that the failed edit did not land on
    // another row.
    EXPECT_EQ(number("SELECT Flag FROM MMContainer WHERE ContainerId = ?1", {int64_t{kBoxA}}), s.flag);
  }
}

// The store with its add, which the handlers reach only through their one
// place (gui_server/frame/ExportLocations.h).
class LocationStore : public KVMMDBExportLocation {
 public:
  using KVMMDBExportLocation::KVMMDBExportLocation;
  using KVMMDBExportLocation::addExportLocation;
};

TEST_F(MovementTest, ExportLocationsAddedChangedAndRemoved) {
  MMDebug debug;
  LocationStore locations(debug);
  // Receives the id of the new location, which the reads, the update and the removal below all
  // use.
  int id = 0;
  ASSERT_EQ(locations.addExportLocation(id, "Iron Vault", 1, "north", nullptr), 0);
  MMExportLocationDB reader(debug);
  MMExportLocation_t row;
  ASSERT_EQ(reader.getInfo(id, row, nullptr), 0);
  EXPECT_STREQ(row.ExportLocation, "Iron Vault");
  EXPECT_EQ(row.Type, 1);
  ASSERT_EQ(locations.updateExportLocation(id, "Iron Vault 2", 2, "south", nullptr), 0);
  ASSERT_EQ(reader.getInfo(id, row, nullptr), 0);
  EXPECT_STREQ(row.ExportLocation, "Iron Vault 2");
  EXPECT_STREQ(row.Descript, "south");

  const std::string tooLong(257, 'v');
  const auto before = db.committedRows();
  // A refused add must not touch the caller's id, and -5 could not be mistaken for a new one.
  int unchanged = -5;
  EXPECT_EQ(locations.addExportLocation(unchanged, "", 1, "", nullptr), errors::kErrEmptyName);
  EXPECT_EQ(locations.addExportLocation(unchanged, tooLong.c_str(), 1, "", nullptr), errors::kErrNameTooLong);
  // The fixture already has "Vault", and location names are compared without regard to case.
  EXPECT_EQ(locations.addExportLocation(unchanged, "VAULT", 1, "", nullptr), errors::kErrExportLocationInUse);
  // Types 1 and 2 are accepted above; 3 is refused even though the name is free.
  EXPECT_EQ(locations.addExportLocation(unchanged, "New", 3, "", nullptr), errors::kErrInvalidArgument);
  EXPECT_EQ(locations.updateExportLocation(999, "New", 1, "", nullptr), errors::kErrInvalidExportLocation);
  EXPECT_EQ(unchanged, -5);
  EXPECT_EQ(db.committedRows(), before);
  char text[1025] = {};
  EXPECT_NE(locations.getLastError(text, sizeof text)[0], '\0');

  // The vault is the destination of a policy: it stays.
  CTMPolicy policies(debug);
  tPolicyInfo info = policy("To vault", -1);
  // The helper would also name the truck as transit location. Without it the policy refers to the
  // vault alone, as its destination.
  info.inTransitLocationId = -1;
  ASSERT_EQ(policies.Create(info, nullptr), 0);
  // Creating the policy wrote rows of its own, so the earlier snapshot can no longer serve for
  // this comparison.
  const auto withPolicy = db.committedRows();
  EXPECT_EQ(locations.removeExportLocation(kVault, nullptr), errors::kErrExportLocationReferenced);
  EXPECT_EQ(db.committedRows(), withPolicy);
  // No policy uses this location, so its removal goes through; removing it a second time is
  // answered as an invalid location.
  ASSERT_EQ(locations.removeExportLocation(id, nullptr), 0);
  EXPECT_EQ(reader.getInfo(id, row, nullptr), mm::db::kNoData);
  EXPECT_EQ(locations.removeExportLocation(id, nullptr), errors::kErrInvalidExportLocation);
}

TEST_F(MovementTest, CustomerIdentifiersAfterEachChange) {
  MMDebug debug;
  CTMIronMountaisCustomerId customers(debug);
  // Turns the current list into "identifier|description" texts, with a null description shown as
  // NULL. It uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a
  // function that returns one.
  const auto listed = [&] {
    HMIronMountainCustomerId_t* list = nullptr;
    int count = -1;
    EXPECT_EQ(customers.GetCustomerIdList(list, count), 0);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      out.push_back(std::string(list[i].customerId) + "|" + (list[i].description ? list[i].description : "NULL"));
    }
    return out;
  };
  EXPECT_TRUE(listed().empty());
  int first = 0;
  int second = 0;
  ASSERT_EQ(customers.CreateCustomerId("ACME-1", "main account", first, nullptr), 0);
  // A null description is kept as null and comes back as such, not as an empty text.
  ASSERT_EQ(customers.CreateCustomerId("ACME-2", nullptr, second, nullptr), 0);
  EXPECT_EQ(listed(), (std::vector<std::string>{"ACME-1|main account", "ACME-2|NULL"}));
  // Replaces both identifier and description, and the row keeps its place in the list.
  ASSERT_EQ(customers.UpdateCustomerId(second, "ACME-3", "spare", nullptr), 0);
  EXPECT_EQ(listed(), (std::vector<std::string>{"ACME-1|main account", "ACME-3|spare"}));
  ASSERT_EQ(customers.DeleteCustomerId(first, nullptr), 0);
  EXPECT_EQ(listed(), std::vector<std::string>{"ACME-3|spare"});

  const std::string tooLong(260, 'c');
  int unused = 0;
  EXPECT_EQ(customers.CreateCustomerId(tooLong.c_str(), "", unused, nullptr), errors::kErrNameTooLong);
  EXPECT_EQ(customers.CreateCustomerId("", "", unused, nullptr), errors::kErrEmptyName);
  // The id in first was deleted above, so it no longer names a row. Update must refuse it and not
  // create the row again, and a second delete is refused the same way.
  EXPECT_EQ(customers.UpdateCustomerId(first, "X", "", nullptr), errors::kErrInvalidArgument);
  EXPECT_EQ(customers.DeleteCustomerId(first, nullptr), errors::kErrInvalidArgument);
  EXPECT_EQ(listed(), std::vector<std::string>{"ACME-3|spare"});
}

}  // namespace
