// The entity checks that handler areas share: permission on a media agent or
// a storage policy copy (EvSecurityNew), library visibility and the
// capability filter (EvVisibilityCheck), the media movement checks
// (EvSecurityCheck), browser sessions and the request-user rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RightsFixture.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/security/EvBrowserSession.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/EvSecurityNew.h"
#include "platform/security/EvVisibilityCheck.h"
#include "platform/security/RequestUser.h"
#include "platform/security/SecurityRights.h"

namespace {

using namespace mm::security;
using mm::test::kAlice;
using mm::test::kBob;
using mm::test::kDave;
using mm::test::kFrank;

// Rights beyond the standard population:
//   media agents 100 and 200 (MMHost); Alice manages 100 (standard), Dave's
//   group every media agent (standard); Bob holds right 226 on 200.
//   storage policy 30 with copies 31 and 32, policy 40 with copy 41; Bob
//   holds right 226 on policy 30, Frank right 4 on every storage policy.
//   libraries 7 (type 3) and 9 (type 8, a shelf); Alice holds right 20 on
//   both, Bob right 20 on the whole domain, Frank manages library 9.
//   movement policy 5, export location 6, container 3: Alice manages each.
class EntityChecks : public mm::test::DbTest {
 protected:
  void SetUp() override {
    mm::test::RightsDb rights(db);
    rights.populate();
    for (long long ma : {100, 200}) db.insert("MMHost", {{"ClientId", ma}});
    db.insert("archGroup", {{"id", 30}, {"name", "sp30"}});
    db.insert("archGroup", {{"id", 40}, {"name", "sp40"}});
    // A copy names its storage policy in archGroupId. Rights are granted on policies only, so a
    // question about copy 32 has to go through this row to reach policy 30.
    db.insert("archGroupCopy", {{"id", 31}, {"archGroupId", 30}, {"name", "primary"}});
    db.insert("archGroupCopy", {{"id", 32}, {"archGroupId", 30}, {"name", "aux"}});
    db.insert("archGroupCopy", {{"id", 41}, {"archGroupId", 40}, {"name", "primary"}});
    db.insert("MMLibrary", {{"LibraryId", 7}, {"LibraryName", "tape7"}, {"LibraryTypeId", 3}});
    db.insert("MMLibrary", {{"LibraryId", 9}, {"LibraryName", "shelf9"}, {"LibraryTypeId", 8}});
    db.insert("HMPolicy", {{"PolicyId", 5}, {"PolicyName", "p5"}});
    db.insert("MMExportLocation", {{"ExportLocationId", 6}, {"ExportLocation", "vault"}});
    db.insert("MMContainer", {{"ContainerId", 3}});
    rights.grant(kPrincipalUser, kBob, 226, kEntityMediaAgent, 200);
    rights.grant(kPrincipalUser, kBob, 226, kEntityStoragePolicy, 30);
    // Entity id 0 makes the row domain-wide: it gives Frank right 4 on copy 41 although no row
    // names policy 40.
    rights.grant(kPrincipalUser, kFrank, 4, kEntityStoragePolicy, 0);
    rights.grant(kPrincipalUser, kAlice, kRightMediaMovement, kEntityLibrary, 7);
    rights.grant(kPrincipalUser, kAlice, kRightMediaMovement, kEntityLibrary, 9);
    rights.grant(kPrincipalUser, kBob, kRightMediaMovement, kEntityLibrary, 0);
    // Frank can manage this library but holds no right 20 on it, which lets the movement checks
    // show that one right does not stand for the other.
    rights.grant(kPrincipalUser, kFrank, kRightManage, kEntityLibrary, 9);
    rights.grant(kPrincipalUser, kAlice, kRightManage, kEntityMovementPolicy, 5);
    rights.grant(kPrincipalUser, kAlice, kRightManage, kEntityExportLocation, 6);
    rights.grant(kPrincipalUser, kAlice, kRightManage, kEntityContainer, 3);
  }
};

// A refusal is still a successful call: the method returns 0 whenever it could decide and gives
// its answer through the first argument. Type 11 asks about a media agent and type 18 about a
// storage policy copy. Right 0 asks whether the entity is visible to the user instead of naming
// one right.
TEST_F(EntityChecks, PermissionOnMediaAgentsAndCopies) {
  struct Case {
    const char* what;
    int right, user, type, id, parent;
    bool allowed;
  } cases[] = {
      {"type 11 right 0: a media agent the user manages is visible", 0, kAlice, 11, 100, 0, true},
      {"type 11 right 0: another media agent is not", 0, kAlice, 11, 200, 0, false},
      {"type 11 right 0: through a group's domain-wide right", 0, kDave, 11, 200, 0, true},
      {"type 11 right 226 on its own media agent", 226, kBob, 11, 200, 0, true},
      {"type 11 right 226 is not right 10", 226, kAlice, 11, 100, 0, false},
      {"type 18 right 226 through the copy's storage policy", 226, kBob, 18, 32, 0, true},
      {"type 18 right 226 on a copy of another policy", 226, kBob, 18, 41, 0, false},
      {"type 18 right 4 by a domain-wide row", 4, kFrank, 18, 41, 0, true},
      {"type 18 right 0: a policy the user holds a right on is visible", 0, kBob, 18, 31, 0, true},
      {"type 18 right 0: another policy is not", 0, kBob, 18, 41, 0, false},
      {"type 18 copy without a row", 4, kFrank, 18, 99, 0, false},
      {"id 0 is not answered by a row for one entity", 226, kBob, 11, 0, 0, false},
      {"id 0 is answered by a domain-wide row", 10, kDave, 11, 0, 0, true},
      {"user 0 holds nothing", 0, 0, 11, 100, 0, false},
      {"another entity type", 0, kAlice, 12, 100, 0, false},
      {"a parent scope", 0, kAlice, 11, 100, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EvSecurityNew checker(nullptr, 0);
    // Starts as the opposite of the expected answer, so a call that leaves it unwritten fails the
    // case.
    bool allowed = !c.allowed;
    // The ninth argument is the parent scope. Only the last case sets it, to 7, and is refused
    // although Alice manages media agent 100.
    EXPECT_EQ(checker.hasPermissionForUserOnEntity(allowed, c.right, c.user, c.type, c.id, 0, 0, 0, c.parent, 0, 0,
                                                   0, 0),
              0);
    EXPECT_EQ(allowed, c.allowed);
    if (!c.allowed) {
      // The text gives the user and the entity id but neither the right nor the entity type, so
      // copy 41 and media agent 41 would read alike.
      EXPECT_EQ(checker.getUTF8ErrorMessage(), "User [" + std::to_string(c.user) +
                                                   "] does not have the required right on entity [" +
                                                   std::to_string(c.id) + "].");
    }
  }
}

// Asks a question that Bob is normally granted, copy 32 through policy 30, so each refusal here
// can come only from the failed statement. Unlike a plain refusal, the call then returns a nonzero
// code.
TEST_F(EntityChecks, PermissionDatabaseFaultIsRefusedWithItsCode) {
  EvSecurityNew checker(nullptr, 0);
  for (int nth : {1, 2}) {  // the copy's row, then the rights row
    SCOPED_TRACE(nth);
    mm::log::Capture log;
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, nth);
    // Starts as true to prove that a failed read clears the answer and does not merely leave it
    // alone.
    bool allowed = true;
    EXPECT_NE(checker.hasPermissionForUserOnEntity(allowed, 226, kBob, 18, 32, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(checker.getUTF8ErrorMessage(), "The rights of user [2] could not be read.");
    // Removes the fault before the next round arms its own, and before the final call, which must
    // run undisturbed.
    mm::db::fault::clearFaults();
  }
  // The same checker answers again once the database does: an earlier failure must not stick to
  // the object.
  bool allowed = false;
  EXPECT_EQ(checker.hasPermissionForUserOnEntity(allowed, 226, kBob, 18, 32, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_TRUE(allowed);
}

// Each case wraps one call in a lambda, since the checks differ in method as well as in arguments.
// The grants in SetUp decide the outcomes: policy 5, location 6 and container 3 belong to Alice,
// and library rights count only as right 20.
TEST_F(EntityChecks, MediaMovementChecks) {
  using Ask = std::function<bool(EvSecurityCheck&)>;
  // These are fragments of the refusal texts. They tell a missing right from a library of the
  // wrong type, so a case cannot pass by being refused for another reason.
  const std::string library = "does not have the right to move the media of library";
  const std::string notShelf = "is not a shelf library";
  const std::string entity = "does not have the required right on entity";
  struct Case {
    const char* what;
    Ask ask;
    bool allowed;
    std::string refusal;  // a part of the refusal text
  } cases[] = {
      {"policy", [](auto& k) { return k.canManageHaulMarkPolicy(kAlice, 0, 5); }, true, ""},
      {"another policy", [](auto& k) { return k.canManageHaulMarkPolicy(kAlice, 0, 6); }, false, entity},
      {"every policy needs a domain-wide row", [](auto& k) { return k.canManageHaulMarkPolicy(kAlice, 2, 0); },
       false, entity},
      {"location", [](auto& k) { return k.canManageHaulMarkLocation(kAlice, 0, 6); }, true, ""},
      {"a policy right is no location right", [](auto& k) { return k.canManageHaulMarkLocation(kAlice, 0, 5); },
       false, entity},
      {"container", [](auto& k) { return k.canManageHaulMarkContainer(kAlice, 0, 3); }, true, ""},
      {"container of another domain", [](auto& k) { return k.canManageHaulMarkContainer(kAlice, 5, 3); }, false,
       "is not the domain of this central server"},
      {"library by right 20", [](auto& k) { return k.canManageHaulMarkLibrary(kAlice, 0, 7); }, true, ""},
      {"managing a library is not moving its media", [](auto& k) { return k.canManageHaulMarkLibrary(kFrank, 0, 9); },
       false, library},
      {"every library by a domain-wide row", [](auto& k) { return k.canManageHaulMarkLibrary(kBob, 0, 0); }, true,
       ""},
      {"shelf on a shelf library", [](auto& k) { return k.canManageHaulMarkShelf(kAlice, 0, 9); }, true, ""},
      {"shelf on a type-3 library", [](auto& k) { return k.canManageHaulMarkShelf(kAlice, 0, 7); }, false, notShelf},
      {"shelf on a library without a row", [](auto& k) { return k.canManageHaulMarkShelf(kBob, 0, 77); }, false,
       notShelf},
      {"shelf id 0 by a domain-wide row", [](auto& k) { return k.canManageHaulMarkShelf(kBob, 0, 0); }, true, ""},
      {"no rights at all", [](auto& k) { return k.canManageHaulMarkLibrary(kFrank, 0, 7); }, false, library},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new check for each case keeps the response text of an earlier refusal out of this one.
    EvSecurityCheck check(0);
    EXPECT_EQ(c.ask(check), c.allowed);
    if (!c.allowed) {
      EXPECT_NE(std::string(check.getResponseString()).find(c.refusal), std::string::npos)
          << check.getResponseString();
    }
  }
}

// Alice holds right 20 on library 9 and it is a shelf, so the answer without a fault is yes. The
// failed read must turn it into a refusal that reports the read, not a missing right.
TEST_F(EntityChecks, MediaMovementCheckFailsClosedOnADatabaseFault) {
  EvSecurityCheck check(0);
  // Only the first statement fails, so the repeated question at the end reads the database
  // normally and is granted.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_FALSE(check.canManageHaulMarkShelf(kAlice, 0, 9));
  EXPECT_STREQ(check.getResponseString(), "The rights of user [1] could not be read.");
  EXPECT_TRUE(check.canManageHaulMarkShelf(kAlice, 0, 9));
}

// One object serves all the questions in turn, and each response text checked must be that of the
// call just before it. Several different rights make a library visible, but a right on media
// agents does not.
TEST_F(EntityChecks, LibraryVisibility) {
  EvVisibilityCheck check(0);
  EXPECT_EQ(check.canSeeLibrary(kAlice, 7), 1);  // administers it
  EXPECT_EQ(check.canSeeLibrary(kAlice, 9), 1);  // right 20 on it
  EXPECT_EQ(check.canSeeLibrary(kDave, 7), 0);   // media agents only
  EXPECT_STREQ(check.getResponseString(), "User [4] does not have the required right on entity [7].");
  EXPECT_EQ(check.canSeeLibrary(kBob, 9), 1);    // every library of the domain
  // Bob's domain-wide row covers every library, yet an id with no row in MMLibrary stays
  // invisible.
  EXPECT_EQ(check.canSeeLibrary(kBob, 77), 0);   // no such library
  // Library 7 was visible to Alice above, so the 0 that follows is due to the fault alone.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_EQ(check.canSeeLibrary(kAlice, 7), 0);
  EXPECT_STREQ(check.getResponseString(), "The rights of user [1] could not be read.");
}

// The selector is a bit number, and that bit must be set in both sets before anything is reported.
// In the second case bits 10 and 20 meet a set with bit 20 only: selector 20 is in both, and the
// result is their intersection, bit 20.
TEST(CapabilityBits, ReportedOnlyWhenBothSetsHoldTheSelectedRight) {
  struct Case {
    unsigned long mode, selector;
    unsigned long long bits1, bits2, result;
  } cases[] = {
      {1, 10, 1ULL << 10 | 1ULL << 20, 1ULL << 10 | 1ULL << 20, 1ULL << 10 | 1ULL << 20},
      {2, 20, 1ULL << 10 | 1ULL << 20, 1ULL << 20, 1ULL << 20},  // only what both hold
      {2, 10, 1ULL << 10, 1ULL << 20, 0},                        // the right missing from one set
      {1, 62, 1ULL << 62, 1ULL << 62, 1ULL << 62},
      {1, 63, ~0ULL, ~0ULL, 0},                                  // no right 63: fails closed
      {0, 10, 1ULL << 10, 1ULL << 10, 0},                        // no filter asked
  };
  for (const Case& c : cases) {
    // A value that no case expects, so the function must write its result even when that is 0.
    unsigned long long result = 99;
    EvVisibilityCheck::GetCapabilityBitsToLook(c.mode, c.selector, c.bits1, c.bits2, result);
    EXPECT_EQ(result, c.result) << c.mode << "/" << c.selector;
  }
}

TEST_F(EntityChecks, BrowserSessions) {
  // Leaves Closed to the column's default, which has to count as open for session 5 to be valid.
  db.insert("BrowserSessions", {{"SessionId", 5}, {"UserId", 1}});
  db.insert("BrowserSessions", {{"SessionId", 6}, {"UserId", 1}, {"Closed", 1}});
  // A session serves only the user who opened it: another user naming it
  // is refused as for a closed one.
  struct Case {
    unsigned long user;
    // Id 0 is valid for users 1 and 2 without any row, while id 7, which has no row either, is
    // refused.
    unsigned long id;
    int valid;
  } cases[] = {{1, 0, 1}, {1, 5, 1}, {1, 6, 0}, {1, 7, 0}, {2, 5, 0}, {2, 0, 1}, {0, 5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(EvBrowserSession(c.user).isBrowserSessionValid(c.id), c.valid) << c.user << "/" << c.id;
  EvBrowserSession sessions(1);
  mm::log::Capture log;
  // User 1 owns session 5 and it is open, so only the failed read can make it invalid here.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_EQ(sessions.isBrowserSessionValid(5), 0);
  // The caller sees the same 0 as for a closed session; the error line is what tells the failure
  // apart.
  EXPECT_EQ(log.count(mm::log::Level::Error, "browser session [5]"), 1);
}

// A request that names user 0 takes the user under way: 0 with 4 gives 4. Any other name must
// equal that user, so 5 with 4 is refused, and so is 4 when nobody is under way.
TEST(RequestUser, ARequestActsOnlyForTheUserUnderWay) {
  struct Case {
    unsigned long named, underway;
    bool accepted;
  } cases[] = {{0, 4, true}, {4, 4, true}, {5, 4, false}, {4, 0, false}};
  for (const Case& c : cases) {
    mm::log::Capture log;
    // A marker value: a refusal must leave the caller's variable as it was, and 77 matches no user
    // in the cases.
    unsigned long user = 77;
    EXPECT_EQ(userOfRequest(c.named, c.underway, "test", user), c.accepted) << c.named << "/" << c.underway;
    EXPECT_EQ(user, c.accepted ? c.underway : 77);
    // Each refusal logs exactly one error under the caller's tag, and an accepted request logs
    // none.
    EXPECT_EQ(log.count(mm::log::Level::Error, "test"), c.accepted ? 0 : 1);
  }
}

}  // namespace
