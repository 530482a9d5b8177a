// Hand-copied description of the table HMPolicyToRule, checked against its family.
#include "Db/Tbl/HMPolicyToRule.h"
#include "bindings/FamilyExpectation.h"

// Expects a pure link table: both columns form the key, each refers to its own table, and there is
// no identity, so its offset is -1. Two 4-byte columns give 8 bytes.
MM_FAMILY_EXPECTATION(HMPolicyToRule) = {
    .objectName = "HMPolicyToRule",
    .version = "1.2.304.1",
    .structSchema = "i|i|",
    .columnList = "PolicyId, RuleId",
    .columnCount = 2,
    .keys = {"PolicyId", "RuleId"},
    .identity = "",
    .foreignKeys = {{"HMRule", "RuleId", "RuleId"}, {"HMPolicy", "PolicyId", "PolicyId"}},
    .orderBy = "PolicyId, RuleId",
    .rowSize = 8,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 4,
};
