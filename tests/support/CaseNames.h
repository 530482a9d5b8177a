// Names for table-driven tests whose cases carry a `name` text:
//
//   struct Case { const char* name; ... };
//   MM_PRINTS_CASE_NAME(Case)      // GoogleTest prints a case as its name
//   INSTANTIATE_TEST_SUITE_P(Requests, Suite, testing::ValuesIn(cases()), mm::test::CaseName());
//
// CaseName makes a test name of the case name's letters and digits (at most
// 60) and the case's index, which keeps names unique.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace mm::test {

struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char* p = info.param.name; *p && name.size() < 60; ++p)
      if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name + "_" + std::to_string(info.index);
  }
};

}  // namespace mm::test

#define MM_PRINTS_CASE_NAME(Case) \
  [[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
