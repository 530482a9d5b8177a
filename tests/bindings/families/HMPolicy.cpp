// Hand-copied description of the table HMPolicy, checked against its family.
#include "Db/Tbl/HMPolicy.h"
#include "bindings/FamilyExpectation.h"

MM_FAMILY_EXPECTATION(HMPolicy) = {
    .objectName = "HMPolicy",
    .version = "1.15.290.2",
    .structSchema = "i|u513|i|i|i|u|i|i|u1025|b|i|i|i|",
    .columnList = "PolicyId, PolicyName, Flag, DestinationId, InTransitId, Descript, "
                  "OfflineReason, ContainerId, ContainerPattern, ContainerPatternNumber, "
                  "ContainerCapacity, DelayTimeInMinutes, QuitTimeInMinutes",
    .columnCount = 13,
    .keys = {"PolicyId"},
    .identity = "PolicyId",
    // The map ends with HMLocation {InTransitId} and MMContainer; the
    // destination's key to HMLocation is replaced.
    .foreignKeys = {{"HMLocation", "DestinationId", "LocationId"},
                    {"HMLocation", "InTransitId", "LocationId"},
                    {"MMContainer", "ContainerId", "ContainerId"}},
    .orderBy = "PolicyId",
    .rowSize = 1608,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 1600,
};
