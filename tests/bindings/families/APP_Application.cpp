// Hand-copied description of the table APP_Application, checked against its family.
#include "Db/Tbl/APP_Application.h"
#include "bindings/FamilyExpectation.h"

// Expects a 400-byte row whose figures can be traced from the schema. The eight leading i columns
// take 4 bytes each and fill 0 to 31, and GUID, the last column, starts at 332. Its 65 bytes end
// at 397, and padding to a multiple of 8 gives 400.
MM_FAMILY_EXPECTATION(APP_Application) = {
    .objectName = "APP_Application",
    .version = "1.38.2.9",
    .structSchema = "i|i|i|i|i|i|i|i|x|x|s257|i|i|x|i|s65|",
    .columnList = "id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID, "
                  "logArchGrpID, refTime, modified, subclientName, subclientStatus, ccpId, "
                  "ccpTime, origYDId, GUID",
    .columnCount = 16,
    .keys = {"id"},
    .identity = "id",
    .foreignKeys = {{"APP_client", "clientId", "id"},
                    {"APP_WexType", "appTypeId", "type"},
                    {"APP_InstanceName", "instance", "id"},
                    {"APP_BackupSetName", "backupSet", "id"},
                    {"archGroup", "logArchGrpID", "id"}},
    .orderBy = "id",
    .rowSize = 400,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 332,
};
