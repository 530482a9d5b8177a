// Hand-copied description of the table simInstalledPackages, checked against its family.
#include "Db/Tbl/SimInstalledPackages.h"
#include "bindings/FamilyExpectation.h"

// Expects an identity, id, that is not part of the key ClientId, simPackageID. Rows are therefore
// read back in key order, not insertion order. The object name begins with a small s while the
// class name has a capital: the binding must report the former, the row descriptor the latter.
MM_FAMILY_EXPECTATION(SimInstalledPackages) = {
    .objectName = "simInstalledPackages",
    .version = "1.15.276.7",
    .structSchema = "i|i|i|t|s26|i|i|s|s|s511|i|i|i|s|s|i|i|",
    .columnList = "id, ClientId, simPackageID, OpTime, OpType, UserID, HighestSP, "
                  "AdditionalPatches, MissingPatches, Node, IsActive, SpMinorVersion, Baseline, "
                  "BaselineDeltaSP, BaselineDeltaUpdate, SPVersionId, UPNumber",
    .columnCount = 17,
    .keys = {"ClientId", "simPackageID"},
    .identity = "id",
    .foreignKeys = {{"APP_client", "ClientId", "id"},
                    {"simPackage", "simPackageID", "id"}},
    .orderBy = "ClientId, simPackageID",
    .rowSize = 680,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 676,
};
