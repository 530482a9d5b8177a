// The barcode pattern control request under the fault sweep: an add with
// its conditions, a change, the two removes, and a request of two adds,
// each run once per statement, commit and audit write it makes, failing
// each in turn.  A failed element leaves nothing of itself; the elements
// applied before it stay (each commits by itself).  An audit record that
// cannot be written after its change committed is absorbed: the change
// stands and the reply is the served one.
#include <gtest/gtest.h>

#include <vector>

#include "BarcodePatternsFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::barcodepatterns;
using mm::test::Element;

mm::test::SweepCount sweep(const std::vector<Element>& elements, bool keepsEarlier = false) {
  mm::test::SweepRequest request;
  request.hostCall = kControl;
  request.userId = kAdmin;
  request.binary = mm::test::request(elements);
  mm::test::SweepChecks checks;
  if (keepsEarlier) {
    // The first add stays when the second fails: its pattern, nothing of
    // the second.
    checks.survivors = [](const mm::test::Snapshot& before, const mm::test::Snapshot& served,
                          const mm::test::Snapshot& after) {
      const auto rows = mm::test::mainRows(after);
      const auto kept = mm::test::rowCounts(rows);
      const auto was = mm::test::rowCounts(mm::test::mainRows(before));
      const auto all = mm::test::rowCounts(mm::test::mainRows(served));
      EXPECT_TRUE(rows == mm::test::mainRows(before) ||
                  kept.at("MMBarCodePatterns") == was.at("MMBarCodePatterns") + 1)
          << "a failed run leaves at most the first add";
      EXPECT_LT(kept.at("MMBarCodePatterns"), all.at("MMBarCodePatterns"));
    };
  }
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) { addFixture(db); }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GT(count.statements, 0);
  return count;
}

barcodePatternItem ranged(barcodePatternItem i) {
  std::strncpy(i.rangeFrom, "A000", sizeof i.rangeFrom - 1);
  std::strncpy(i.rangeTo, "A999", sizeof i.rangeTo - 1);
  std::strncpy(i.beginsWith, "A", sizeof i.beginsWith - 1);
  return i;
}

TEST(BarcodePatternsFaultSweep, AddWithConditions) {
  const auto count = sweep({element(ranged(item(1, 0, 16 | 1, "Offsite")))});
  EXPECT_EQ(count.commits, 1);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record
}

TEST(BarcodePatternsFaultSweep, Change) { sweep({element(ranged(item(4, 2, 16 | 1, "Vault 2")))}); }

TEST(BarcodePatternsFaultSweep, RemoveWithAssociations) { sweep({element(item(8, 1, 0, "Cleaning"))}); }

TEST(BarcodePatternsFaultSweep, PlainRemove) { sweep({element(item(2, 2, 0, "Vault"))}); }

TEST(BarcodePatternsFaultSweep, TwoAdds) {
  EXPECT_EQ(sweep({element(item(1, 0, 1, "X")), element(item(1, 0, 1, "Y"))}, true).commits, 2);
}

}  // namespace
