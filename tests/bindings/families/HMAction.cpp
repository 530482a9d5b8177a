// Hand-copied description of the table HMAction, checked against its family.
#include "Db/Tbl/HMAction.h"
#include "bindings/FamilyExpectation.h"

MM_FAMILY_EXPECTATION(HMAction) = {
    .objectName = "HMAction",
    .version = "1.12.290.2",
    .structSchema = "i|i|i|i|i|i|i|i|i|i|t|i|i|i|i|i|i|u1025|u1025|i|i|",
    .columnList = "ActionId, PolicyId, JobId_h, JobId_l, JobType, UserId, Flag, InTransitId, "
                  "SourceId, DestinationId, StartTime, ContainerId, ActionType, ActionState, "
                  "ActionQuitTime, SpareGroupId, RecallExpireTime, RecallReason, "
                  "ContainerPattern, ContainerCapacity, ActionStartTime",
    .columnCount = 21,
    .keys = {"ActionId"},
    .identity = "ActionId",
    // Three keys to HMLocation; the last (DestinationId) is the one kept.
    .foreignKeys = {{"HMLocation", "InTransitId", "LocationId"},
                    {"HMLocation", "SourceId", "LocationId"},
                    {"HMLocation", "DestinationId", "LocationId"}},
    .orderBy = "ActionId",
    .rowSize = 2184,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 2180,
};
