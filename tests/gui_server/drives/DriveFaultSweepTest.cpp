// The writing paths of the drive requests under the fault sweep: each run
// once per statement, commit and platform-file write it makes, failing each
// in turn.  The drive control request's changes are the request
// transaction, committed with the request audit record before each hardware
// call and after each operation that keeps its own record (39, 81, 53,
// 125): a failure leaves the rows and records as committed at the last of
// these points (or as before the request), and so does a throw from each
// call; a
// name that an audit record shows and cannot be read fails the request.
// Only what a failed cleaning or SCSI-2 release writes about its own
// failure may stay beyond that.  The XML edit, unload and replace leave
// nothing since their last outside call on any failure: an audit record
// that cannot be written fails them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveControlFixture.h"
#include "platform/msg/MessageClasses.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::drives;
using mm::test::Snapshot;
using mm::test::SweepReply;

// What a failed cleaning or a failed SCSI-2 release writes at once about
// its own failure (the cleaning's minor event 0x23000419, the release's
// record 0x54000065): a failed run may leave it.
bool failureRecord(const std::string& table, const std::string& row) {
  if (table == "platform.Events") return row.find("|" + std::to_string(0x23000419) + "|") != std::string::npos;
  if (table == "platform.AuditTrail") return row.find("|" + std::to_string(0x54000065) + "|") != std::string::npos;
  return false;
}

void answerEveryCall() {
  for (const char* operation : {"resetDrive", "physicalUnmountFromDrive", "autoCleanDrive", "readOML", "stampMedia",
                                "doScsi2ReleaseReset"})
    hardware(operation, "", 0, "done");
}

// The fixture with a reservation of drive 11 by job 500, which does not run.
void addSweepFixture(mm::test::TestDb& db) {
  addFixture(db);
  db.insert("MMResource", {{"ReservationId", 7}, {"DriveId", 11}, {"MasterPoolId", 1}});
  db.insert("MMResourceToJob", {{"RCID", 70}, {"ReservationId", 7}, {"JobId_l", 500}});
  answerEveryCall();
}

// The fixture without reservations.
void addFreeFixture(mm::test::TestDb& db) {
  addFixture(db);
  answerEveryCall();
}

// The fixture with the reservation, where the operator manages export
// location 6, at which a stamp places its medium.
void addLocationFixture(mm::test::TestDb& db) {
  addSweepFixture(db);
  manageLocation(db, kOperator, 6);
}

mm::test::SweepCount sweepControl(const std::vector<Element>& elements,
                                  void (*fixture)(mm::test::TestDb&) = addSweepFixture) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = kControlHandler;
  sweepRequest.userId = kOperator;
  sweepRequest.binary = request(elements);
  mm::test::SweepChecks checks;
  checks.failureRecord = failureRecord;
  checks.throwFromCalls = true;
  const mm::test::SweepCount count = mm::test::faultSweep({{}, fixture}, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  return count;
}

const Element kLibrary1 = i32(4108, 1);

TEST(DriveFaultSweep, ControlPropertyChanges) {
  sweepControl({kLibrary1, drive(11), i32(2280, 1), op(15)});
  sweepControl({kLibrary1, drive(11), text(8252, "Drive A2"), op(15)});
  sweepControl({kLibrary1, drive(11), text(8157, "Cleaned weekly"), op(15)});
  sweepControl({kLibrary1, drive(11), i32(9208, 0x100), op(15)});
}

TEST(DriveFaultSweep, ControlControllerEnabled) {
  sweepControl({kLibrary1, drive(11), idText(8365, 101, "ctl A"), i32(8133, 1)});
}

TEST(DriveFaultSweep, ControlCountersFixedAndAccessible) {
  EXPECT_EQ(sweepControl({kLibrary1, drive(11), op(39)}).platformWrites, 1);  // its audit record
  sweepControl({kLibrary1, drive(11), op(81)});
  sweepControl({kLibrary1, drive(12), idText(8365, 102, "ctl B"), op(131)});
}

// The rename and the counter reset stay, each with its record, at the reset's
// commit point; the later change of state is undone by a failure after it.
TEST(DriveFaultSweep, ControlKeptResetThenChange) {
  EXPECT_EQ(sweepControl({kLibrary1, drive(12), text(8252, "renamed-alias"), op(15), op(39), i32(2280, 0), op(15)},
                         addFreeFixture)
                .commits,
            2);
}

// The rename is committed, audited, before the reset asks the hardware.
TEST(DriveFaultSweep, ControlRenameThenReset) {
  EXPECT_EQ(sweepControl({kLibrary1, drive(12), text(8252, "renamed-alias"), op(15), op(12)}, addFreeFixture)
                .outsideCalls,
            1);
}

// The drives and the pool they are reset into are read before the calls.
TEST(DriveFaultSweep, ControlResetIntoAPool) {
  EXPECT_EQ(sweepControl({kLibrary1, drive(11), drive(12), i32(8261, 1), op(12)}).outsideCalls, 2);
}

TEST(DriveFaultSweep, ControlMountsAndReservations) {
  sweepControl({kLibrary1, drive(11), drive(12), op(42)});
  sweepControl({kLibrary1, drive(11), i32(8261, 1), op(53)});
  sweepControl({kLibrary1, drive(11), text(8398, "B41"), text(4118, "Vault"), op(116)}, addLocationFixture);
  sweepControl({kLibrary1, drive(11), op(121)});
  sweepControl({kLibrary1, drive(13), op(125)}, addFreeFixture);
}

// "-1" when TEXT is no generic response, else its code.
long long genericCode(const std::string& text) {
  EVGui::GenericResp answer;
  return answer.unserialize(text) == 0 ? answer.getInt(1) : -1;
}

mm::test::SweepCount sweepXml(unsigned long long typeCode, const std::string& request) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.typeCode = typeCode;
  sweepRequest.text = request;
  sweepRequest.userId = kOperator;
  mm::test::SweepChecks checks;
  checks.failed = [](const SweepReply& reply) { return !reply.returned || genericCode(reply.text) != 0; };
  const mm::test::SweepCount count = mm::test::faultSweep({{}, addSweepFixture}, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  return count;
}

TEST(DriveFaultSweep, XmlEdit) {
  const mm::test::SweepCount count = sweepXml(0x0d4c6c54, editRequest(11, 1, 0x180));
  EXPECT_EQ(count.commits, 1);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record, written with the commit
}

TEST(DriveFaultSweep, XmlUnloadAndReplace) {
  for (int operation : {0, 3}) sweepXml(0x0cb7fcb2, operationRequest(11, operation));
}

}  // namespace
