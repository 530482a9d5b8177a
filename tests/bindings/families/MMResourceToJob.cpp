// Hand-copied description of the table MMResourceToJob, checked against its family.
#include "Db/Tbl/MMResourceToJob.h"
#include "bindings/FamilyExpectation.h"

// Expects seventeen four-byte integers, so rowSize is 17 * 4 = 68 and the last offset 64. The key
// RCID is the tenth column, not the first, and identityOffset -1 means that the tests supply its
// value. DestMediaGroupId refers to MediaGroupId, so the local and referenced names differ.
MM_FAMILY_EXPECTATION(MMResourceToJob) = {
    .objectName = "MMResourceToJob",
    .version = "1.19.14.1",
    .structSchema = "i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|",
    .columnList = "ReservationId, JobId_h, JobId_l, Priority, PreEmptable, InUse, ReserveBitMask, "
                  "ReleaseTime, ReservationType, RCID, PrimaryRCID, ClientTokenId, "
                  "DestMediaGroupId, LogicalReleased, Flag, CIEngineCoreId, AppClientId",
    .columnCount = 17,
    .keys = {"RCID"},
    .identity = "",
    .foreignKeys = {{"MMResource", "ReservationId", "ReservationId"},
                    {"MMMediaGroup", "DestMediaGroupId", "MediaGroupId"}},
    .orderBy = "RCID",
    .rowSize = 68,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 64,
};
