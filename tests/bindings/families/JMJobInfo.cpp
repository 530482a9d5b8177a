// Hand-copied description of the table JMJobInfo, checked against its family.
#include "Db/Tbl/JMJobInfo.h"
#include "bindings/FamilyExpectation.h"

// Pins down a wide row keyed by two columns that lie far apart: jobId is the first column and
// domionId the thirtieth. The test builds its key condition from the order in keys, giving jobId =
// ?AND domionId = ?, so reordering that list changes the expected text even if the columns stay
// put. Both columns refer to JMJobStats as one composite key, joined by the true flag. Near the
// end, foreignToken takes 4097 bytes from 804 to 4901, so preparedJobId is aligned up to 4904 and
// ends the row at 4912.
MM_FAMILY_EXPECTATION(JMJobInfo) = {
    .objectName = "JMJobInfo",
    .version = "1.63.208.5",
    .structSchema = "b|i|i|i|i|i|i|i|i|i|i|i|i|i|i|s|s|i|i|i|i|i|s|i|"
                    "s257|i|i|i|i|i|i|i|s|s|s|i|i|i|i|s|i|i|b|i|i|i|i|"
                    "i|s257|s|b|u|i|s|s|i|s4097|b|",
    .columnList = "jobId, initFrom, opType, userId, clientPriority, opPriority, appPriority, "
                  "combPriority, currentPhase, jobStartTime, attemptStartTime, serverEndTime, "
                  "jobElapsedTime, elapsedTime, lastStartOrRun, phaseParams, restartString, "
                  "startAttempts, runAttempts, state, pendingCause, restartable, appArgs, "
                  "numOfFailures, failureReason, preemptable, taskLinkID, percentcomplete, "
                  "displayState, domionId, resourcesAllocated, currentContext, libraryList, "
                  "driveList, opUsername, phaseOnSuccess, interruptedPhase, errorType, "
                  "licenseVerified, currentPhaseName, timeToComplete, lastUpdateFromClient, "
                  "lastStateChangeTime, jobCategory, recoveredFromServiceRestart, "
                  "noOfGUIMonitors, isScheduledAlert, jobBasedAlertId, alertName, "
                  "shortMediaAgent, seqNumber, activeFile, guiAlertColorLevel, "
                  "jobDescription, xmlJobInfo, subOpType, foreignToken, preparedJobId",
    .columnCount = 58,
    .keys = {"jobId", "domionId"},
    .identity = "",
    .foreignKeys = {{"JMJobStats", "jobId", "jobId"},
                    {"JMJobStats", "domionId", "domionId", true}},
    .orderBy = "jobId, domionId",
    .rowSize = 4912,
    .firstOffset = 0,
    .identityOffset = -1,
    .lastOffset = 4904,
};
