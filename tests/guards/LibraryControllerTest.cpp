// The controller list of a library: controller order, no list for a library
// without controllers, and a database error reported with no list.
#include <gtest/gtest.h>

#include "RightsFixture.h"
#include "platform/db/FaultHook.h"
#include "platform/mmdb/MMLibraryControllerDB.h"

namespace {

using LibraryControllers = mm::test::DbTest;

TEST_F(LibraryControllers, ListsInControllerOrderOrNone) {
  mm::test::RightsDb rights(db);
  // Client 300 goes in before client 100, so sorting by ClientId would give 100, 300 and fail;
  // library 21's row between them must be left out, giving a count of 2.
  rights.addController(20, 300);
  rights.addController(21, 5);
  rights.addController(20, 100);
  MMDebug debug;
  MMLibraryControllerDB controllers(debug);
  MMLibraryController_t* list = nullptr;
  int count = -1;

  ASSERT_EQ(controllers.getListByLibraryId(20, list, count, nullptr), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0].ClientId, 300);
  EXPECT_EQ(list[1].ClientId, 100);
  EXPECT_EQ(list[1].LibraryId, 20);
  EXPECT_EQ(list[1].LibraryControllerActive, 1);
  // The caller frees the list; DeleteList also nulls the pointer, so the null checks below start
  // from a cleared one.
  MMLibraryControllerDB::DeleteList(list);
  EXPECT_EQ(list, nullptr);

  EXPECT_EQ(controllers.getListByLibraryId(22, list, count, nullptr), 100);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(controllers.getDBError(), 100);

  // Armed only now, so the earlier lookups cannot use up the failure.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  const int code = controllers.getListByLibraryId(20, list, count, nullptr);
  EXPECT_NE(code, 0);
  // 100 means no rows, so an error must stay distinct from it.
  EXPECT_NE(code, 100);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(controllers.getDBError(), code);
}

}  // namespace
