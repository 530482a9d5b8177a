// LibraryAccessScope on the library control fixture: what a guard admits
// and what check() says of each kind of entity, one table.  A new kind of
// entity adds its rows here.
#include <gtest/gtest.h>

#include <string>

#include "LibraryControlFixture.h"
#include "gui_server/LibraryAccessScope.h"
#include "platform/audit/EvAlertEx.h"

namespace {

using mm::test::TestDb;
using namespace mm::test::librarycontrol;
using Target = LibraryAccessScope::Target;

// One row of the table: which library the guard runs on for the user, then which entity is asked
// about and the answer expected. Rows are filled by position, so a new field belongs at the end
// with a default.
struct Case {
  const char* name;
  int user;
  long guardedLibrary;  // the guard runs on it; -1: no guard runs
  Target kind;
  long id;
  // Empty does not mean allowed: the row where no guard ran expects a refusal with an empty text.
  std::string refusal;  // the refusal's text
  bool allowed = false;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string noRight(int user, int library) {
  return "User [" + std::to_string(user) + "] does not have the right to administer library [" +
         std::to_string(library) + "].";
}
// The entity as the catalogue text shows it: an unsigned number.
std::string noEntity(int user, long entity) {
  // The cast matters for a negative id: -1 is expected as the largest unsigned long,
  // 18446744073709551615 where long has 64 bits.
  return "User [" + std::to_string(user) + "] does not have the required right on entity [" +
         std::to_string(static_cast<unsigned long>(entity)) + "].";
}

// Two refusal texts are told apart here. An entity that belongs to a library outside the scope is
// refused by naming that library, so device controller 9 gives the text for library 2. An id that
// is 0, negative or without a row is refused by naming the id itself, even for the user who covers
// the whole domain.
const Case kCases[] = {
    {"library in scope", kOperator, 1, Target::Library, 1, "", true},
    {"library out of scope", kOperator, 1, Target::Library, 2, noRight(kOperator, 2)},
    {"library 0", kOperator, 1, Target::Library, 0, noEntity(kOperator, 0)},
    {"library without a row", kOperator, 1, Target::Library, 99, noEntity(kOperator, 99)},
    {"negative id", kOperator, 1, Target::Library, -1, noEntity(kOperator, -1)},
    {"drive pool in scope", kOperator, 1, Target::DrivePool, 1, "", true},
    {"drive pool out of scope", kOperator, 1, Target::DrivePool, 2, noRight(kOperator, 2)},
    {"drive pool without a row", kOperator, 1, Target::DrivePool, 99, noEntity(kOperator, 99)},
    {"device controller out of scope", kOperator, 1, Target::DeviceController, 9, noRight(kOperator, 2)},
    {"device controller in scope", kDiskOperator, 2, Target::DeviceController, 9, "", true},
    {"mount path out of scope", kOperator, 1, Target::MountPath, 5, noRight(kOperator, 2)},
    {"mount path in scope", kDiskOperator, 2, Target::MountPath, 6, "", true},
    {"library controller in scope", kOperator, 1, Target::LibraryController, 3, "", true},
    {"library controller out of scope", kOperator, 1, Target::LibraryController, 8, noRight(kOperator, 2)},
    {"library controller 0", kOperator, 1, Target::LibraryController, 0, noEntity(kOperator, 0)},
    {"the whole domain covers every library", kDomainAdmin, 0, Target::Library, 2, "", true},
    {"the whole domain covers no library without a row", kDomainAdmin, 0, Target::Library, 99,
     noEntity(kDomainAdmin, 99)},
    {"the whole domain covers no controller 0", kDomainAdmin, 0, Target::LibraryController, 0,
     noEntity(kDomainAdmin, 0)},
    {"no guard ran: refused without a text", kOperator, -1, Target::Library, 1, ""},
    {"the last guard refused: its text", kViewer, 1, Target::Library, 1, noRight(kViewer, 1)},
};

class Scope : public testing::TestWithParam<Case> {};

TEST_P(Scope, Check) {
  const Case& c = GetParam();
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  MessageInfo info;
  info.userId = c.user;
  EvMediaMgr::RequestScope request(mgr, info);
  // The user reaches the manager only through info, so the identity is read while the request
  // scope is open.
  const mm::request::Identity who = mgr.identity();
  LibraryAccessScope scope;
  EvAlertEx alert;
  // The guard's own answer is dropped on purpose: its outcome stays in the scope, and check() must
  // report it. Library 0 still runs the guard, as the whole-domain rows need.
  if (c.guardedLibrary >= 0) scope.guard(mgr, who, alert, 0, c.guardedLibrary);
  const mm::request::Refusal refused = scope.check(c.kind, c.id, who);
  // A refusal converts to true, so its negation means allowed.
  EXPECT_EQ(!refused, c.allowed);
  EXPECT_EQ(refused.text(), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, Scope, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& info) {
  // GoogleTest accepts only letters, digits and underscores in case names and needs them unique.
  // "library 0" becomes "library0", so two names differing only in spaces or punctuation would
  // clash.
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

TEST(ScopeMarks, EachGuardReplacesTheMarksAndEveryPassStaysCovered) {
  TestDb db;
  addFixture(db);
  EvMediaMgr mgr;
  MessageInfo info;
  info.userId = kOperator;
  EvMediaMgr::RequestScope request(mgr, info);
  const mm::request::Identity who = mgr.identity();
  LibraryAccessScope scope;
  EvAlertEx alert;
  EXPECT_FALSE(scope.checked());
  scope.guard(mgr, who, alert, 0, 1);
  EXPECT_TRUE(scope.checked() && scope.granted());
  // A refused guard withdraws the earlier grant, although library 1 had passed.
  EXPECT_TRUE(static_cast<bool>(scope.guard(mgr, who, alert, 0, 2)));
  EXPECT_FALSE(scope.granted());
  EXPECT_EQ(scope.refusal(), noRight(kOperator, 2));
  scope.guard(mgr, who, alert, 0, 1);
  // After library 1 passes again its drive pool is allowed, while the refused guard on library 2
  // has left nothing covered there.
  EXPECT_FALSE(scope.check(Target::DrivePool, 1, who));
  EXPECT_EQ(scope.check(Target::DrivePool, 2, who).text(), noRight(kOperator, 2));
}

}  // namespace
