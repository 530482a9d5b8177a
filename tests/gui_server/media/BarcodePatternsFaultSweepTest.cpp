// The barcode pattern control request under the fault sweep: an add with
// its conditions, a change, the two removes, and a request of two adds,
// each run once per statement, commit and audit write it makes, failing
// each in turn.  A failed run leaves nothing: the elements applied before
// the failure are undone with it, and a record that cannot be written
// undoes the change it records.
#include <gtest/gtest.h>

#include <vector>

#include "BarcodePatternsFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::barcodepatterns;
using mm::test::Element;

mm::test::SweepCount sweep(const std::vector<Element>& elements) {
  mm::test::SweepRequest request;
  request.hostCall = kControl;
  request.userId = kAdmin;
  request.binary = mm::test::request(elements);
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) { addFixture(db); }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request);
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
  // The pattern's own transaction (a savepoint of the request's), then the
  // request's.
  EXPECT_EQ(count.commits, 2);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record
}

TEST(BarcodePatternsFaultSweep, Change) { sweep({element(ranged(item(4, 2, 16 | 1, "Vault 2")))}); }

TEST(BarcodePatternsFaultSweep, RemoveWithAssociations) { sweep({element(item(8, 1, 0, "Cleaning"))}); }

TEST(BarcodePatternsFaultSweep, PlainRemove) { sweep({element(item(2, 2, 0, "Vault"))}); }

TEST(BarcodePatternsFaultSweep, TwoAdds) {
  // Each pattern's own transaction, then the request's.
  EXPECT_EQ(sweep({element(item(1, 0, 1, "X")), element(item(1, 0, 1, "Y"))}).commits, 3);
}

}  // namespace
