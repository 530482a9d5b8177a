// Hand-copied description of the table MMPowerMgmtHost, checked against its family.
#include "Db/Tbl/MMPowerMgmtHost.h"
#include "bindings/FamilyExpectation.h"

// Expects setValues to be true, which the test compares with the family's hasSetValues flag.
// HostId is the key but not an identity, and refers to MMHost under another name, ClientId.
// PowerStateTransitTime takes eight bytes, so it is aligned from 60 to 64.
MM_FAMILY_EXPECTATION(MMPowerMgmtHost) = {
    .objectName = "MMPowerMgmtHost",
    .version = "1.1.2.7",
    .structSchema = "i|i|b|i|i|i|i|b|i|i|s|i|b|",
    .columnList = "HostId, isEnabled, LastPowerMgmtUpdateTime, ControllerNode, PowerStatus, Flags, "
                  "NoPowerOff, LastAccessTime, UseCountForIndexServer, FailedPowerOperation, "
                  "FailureReason, ClientGroupId, PowerStateTransitTime",
    .columnCount = 13,
    .keys = {"HostId"},
    .identity = "",
    .foreignKeys = {{"MMHost", "HostId", "ClientId"}},
    .orderBy = "HostId",
    .rowSize = 72,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 64,
    .setValues = true,
};
