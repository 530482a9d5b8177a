// The call guard's declaration of outside calls
// (platform/security/CallGuardCalls.cpp) and the rights oracle's map of
// them (fuzz/oracles/RightsCalls.cpp) are kept apart, so that one cannot
// hide a fault of the other; this test holds them to each other both ways:
// every call one of them names by its family and operation, the other
// names too, by the same operation or by a rule that takes any call of
// the family.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/oracles/RightsRules.h"
#include "platform/security/CallGuard.h"

namespace {

using Named = std::set<std::pair<std::string, std::string>>;

struct Map {
  Named operations;            // (family, operation) named by a rule
  std::set<std::string> wide;  // families a rule takes any call of
};

bool names(const Map& map, const std::pair<std::string, std::string>& call) {
  return map.operations.count(call) != 0 || map.wide.count(call.first) != 0;
}

// The calls RULES name: each rule's family and operations (none: any call
// of the family).
template <class Rules>
Map mapOf(const Rules& rules) {
  Map map;
  for (const auto& rule : rules) {
    if (rule.operations.empty()) map.wide.insert(rule.family);
    for (const std::string& operation : rule.operations) map.operations.insert({rule.family, operation});
  }
  return map;
}

TEST(CallGuardMap, TheGuardAndTheRightsOracleNameTheSameCalls) {
  const Map guard = mapOf(mm::security::callguard::ruleNames());
  const Map oracle = mapOf(mm::oracle::rights::callRuleOperations());
  for (const auto& call : oracle.operations)
    EXPECT_TRUE(names(guard, call)) << call.first << " " << call.second
                                    << " is mapped by the rights oracle, but the call guard names no rule for it";
  for (const auto& call : guard.operations)
    EXPECT_TRUE(names(oracle, call)) << call.first << " " << call.second
                                     << " is named by the call guard, but the rights oracle maps no rule for it";
  EXPECT_EQ(guard.wide, oracle.wide) << "the families whose every call a rule takes differ";
}

}  // namespace
