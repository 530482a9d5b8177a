// The registry of hand-copied family descriptions.
#include "bindings/FamilyExpectation.h"

namespace mm::test {
namespace {

// The map is a function-local static, built on the first call, so registrations that run during
// static initialisation find it ready whatever order the source files initialise in.
std::map<std::string, RegisteredExpectation>& registry() {
  static std::map<std::string, RegisteredExpectation> all;
  return all;
}

}  // namespace

// emplace keeps the first entry, so registering a className again changes nothing and returns
// false.
bool addFamilyExpectation(const char* className, const FamilyExpectation* expected,
                          FamilyProbe probe) {
  return registry().emplace(className, RegisteredExpectation{expected, probe}).second;
}

const std::map<std::string, RegisteredExpectation>& familyExpectations() { return registry(); }

}  // namespace mm::test
