// The agent type tables.
#include <gtest/gtest.h>

#include <set>

#include "gui_server/utilities/utilitiesAgentTypes.h"

namespace {

// Checks three agent type lookups against tables written out by hand. The two yes/no lookups are
// compared for every type from 0 to 199, so a type wrongly included fails just as a missing one
// does.
TEST(AgentTypes, Tables) {
  const std::set<unsigned long> unix = {13, 17, 18, 19, 20, 21, 29, 36, 38,
                                        40, 48, 63, 64, 66, 74, 75, 88};
  const std::set<unsigned long> caseSensitive = {4, 16, 70};
  for (unsigned long t = 0; t < 200; ++t) {
    EXPECT_EQ(IsUnixTypeFS(t), unix.count(t) == 1) << t;
    EXPECT_EQ(IsBackupSetCaseSensitive(t), caseSensitive.count(t) == 1) << t;
  }
  // Type 64 is in the unix set above yet has family 0 here, so neither grouping can be derived
  // from the other.
  const struct {
    unsigned long type;
    int family;
  } families[] = {{1, 1},  {93, 1}, {11, 2}, {33, 2}, {34, 2}, {42, 2}, {43, 2}, {91, 2},
                  {17, 3}, {18, 3}, {19, 3}, {20, 3}, {21, 3}, {29, 3}, {36, 3}, {38, 3},
                  {63, 3}, {74, 3}, {12, 4}, {86, 4}, {0, 0},  {2, 0},  {64, 0}, {134, 0}};
  for (const auto& f : families) EXPECT_EQ(GetSCPWexType(f.type), f.family) << f.type;
}

}  // namespace
