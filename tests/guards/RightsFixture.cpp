// The standard rights population of the guard tests.
#include "RightsFixture.h"

#include "platform/security/SecurityRights.h"

namespace mm::test {

void RightsDb::populate() {
  using namespace mm::security;
  addUser(kAlice, "alice");
  addUser(kBob, "bob");
  addUser(kCarol, "carol", false);
  addUser(kDave, "dave");
  addUser(kErin, "erin");
  addUser(kFrank, "frank");
  addGroup(10, "ma-operators", true, kDave);
  addGroup(11, "retired", false, kErin);

  grant(kPrincipalUser, kAlice, kRightAdminister, kEntityLibrary, 7);
  grant(kPrincipalUser, kAlice, kRightManage, kEntityMediaAgent, 100);
  grant(kPrincipalUser, kAlice, kRightManage, kEntityLibrary, 8, 5);   // another domain
  grant(kPrincipalUser, kBob, kRightManage, kEntityLibrary, 0);        // every library of domain 2
  grant(kPrincipalUser, kCarol, kRightAdminister, kEntityLibrary, 7);  // disabled user
  grant(kPrincipalGroup, 10, kRightManage, kEntityMediaAgent, 0);      // every media agent, through a group
  grant(kPrincipalGroup, 11, kRightAdminister, kEntityLibrary, 7);     // disabled group
  grantCapability(kPrincipalUser, kAlice, kCapabilityManageStorage);
}

}  // namespace mm::test
