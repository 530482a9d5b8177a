// Every writing request's numbers made ones that do not fit: each demo
// request and seed that reaches a registration saying its handler writes is
// run, as its own user, with each number it carries past 32 bits (2^32 + 1,
// and 2^32 + the number) and each id -1 (RequestVariants.h, wideVariantsOf);
// an element laid out as a first 32-bit word followed by more data ({id;
// name}, an int and a text) holds no number past 32 bits, only its -1.
// A handler refuses such a number, never cuts it; the test fails when a run
// is served and
//   - past 32 bits: did what the request asking the value the cut leaves (1,
//     or the number) does (served alike, the same rows, records and outside
//     calls), where the request asking another value that fits (0) does
//     otherwise, and the request asking 2^32 does what that one does: the
//     cut value was stored or asked (a reading as a flag, any number but 0
//     alike, passes);
//   - -1 in place of an id: left a row, record or call that shows
//     4294967295, the -1 read as an unsigned 32-bit id.
// A run that is refused, or served with nothing changed, passes.  The
// requests run in kParts tests so `ctest -j` spreads them.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "oracles/FaultedRun.h"
#include "oracles/OracleSuite.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RequestVariants.h"
#include "oracles/RunTexts.h"

namespace mm::test {
namespace {

constexpr int kParts = 8;

// What one run did: whether it was served, and its rows, records and calls
// as texts (clock columns masked).
struct WideRun {
  bool served = false;
  std::map<std::string, std::string> texts;
};

WideRun runOf(const CorpusRequest& request) {
  const FaultedRun run = runWithFault(request, RunFault{});
  EXPECT_EQ(run.error, "") << commandLine(request, request.user);
  WideRun out;
  out.served = !oracleContext(request, run.run).failed;
  out.texts = runTexts(run.changes, {}, Texts::RowsRecordsAndCalls);
  return out;
}

bool alike(const WideRun& a, const WideRun& b) { return a.served == b.served && a.texts == b.texts; }

std::string joined(const std::map<std::string, std::string>& texts) {
  std::string out;
  for (const auto& [key, text] : texts) out += "  " + text + "\n";
  return out;
}

bool showsNegativeReadUnsigned(const std::map<std::string, std::string>& texts) {
  static const std::regex unsignedMinusOne("(^|[^0-9])" + std::to_string(kNegativeReadUnsigned) + "([^0-9]|$)");
  for (const auto& [key, text] : texts)
    if (std::regex_search(text, unsignedMinusOne)) return true;
  return false;
}

class WideValues : public OracleSuite<int> {};

TEST_P(WideValues, NoWritingRequestIsServedWithANumberCutTo32Bits) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  size_t writing = 0;
  for (const CorpusRequest& request : all) {
    if (!registeredWriting(request.handler)) continue;
    if (writing++ % kParts != static_cast<size_t>(GetParam())) continue;
    for (const WideVariant& variant : wideVariantsOf(request)) {
      const int user = variant.request.user;
      const WideRun wide = runOf(variant.request);
      if (!wide.served || wide.texts.empty()) continue;
      if (variant.negative) {
        EXPECT_FALSE(showsNegativeReadUnsigned(wide.texts))
            << commandLine(variant.request, user) << "\nwas served with -1 read as " << kNegativeReadUnsigned
            << ":\n" << joined(wide.texts);
        continue;
      }
      const WideRun cut = runOf(variant.cut);
      if (!alike(cut, wide)) continue;
      const WideRun fitting = runOf(variant.fitting);
      if (alike(fitting, cut)) continue;  // the number changes nothing
      if (!alike(runOf(variant.wideFitting), fitting)) continue;  // not read as its low half
      ADD_FAILURE() << commandLine(variant.request, user) << "\nwas served as its number cut to 32 bits, as\n"
                    << commandLine(variant.cut, user) << "\nis:\n" << joined(wide.texts);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, WideValues, ::testing::Range(0, kParts));

}  // namespace
}  // namespace mm::test
