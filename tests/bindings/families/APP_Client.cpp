// Hand-copied description of the table APP_Client, checked against its family.
#include "Db/Tbl/APP_Client.h"
#include "bindings/FamilyExpectation.h"

// Expects a 3240-byte row that mixes inline text with clientDescription, whose bare s has no
// length and takes 8 bytes in the row. displayName starts at 2724 and its 511 bytes end at 3235,
// which rounds up to 3240. The compiler joins the split literals, so each piece but the last needs
// its own trailing separator.
MM_FAMILY_EXPECTATION(APP_Client) = {
    .objectName = "APP_Client",
    .version = "1.63.2.10",
    .structSchema = "i|s511|i|s511|s511|x|x|i|x|s511|s|s511|i|i|i|i|i|i|i|x|"
                    "i|s65|i|s511|",
    .columnList = "id, name, simOperatingSystemId, net_hostname, client_password, refTime, "
                  "modified, offlineEntity, offlineTimeStamp, ctHostName, clientDescription, "
                  "jobResultDir, clientSkewTime, kvdPort, tidorcPort, status, releaseId, "
                  "spaceCheckFlags, ccpId, ccpTime, origYDId, GUID, specialClientFlags, "
                  "displayName",
    .columnCount = 24,
    .keys = {"id"},
    .identity = "id",
    .foreignKeys = {{"simOperatingSystem", "simOperatingSystemId", "id"},
                    {"simAllOrvexRel", "releaseId", "id"}},
    .orderBy = "id",
    .rowSize = 3240,
    .firstOffset = 0,
    .identityOffset = 0,
    .lastOffset = 2724,
};
