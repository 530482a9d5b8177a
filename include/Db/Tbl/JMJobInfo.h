// Binding of the table JMJobInfo: the job service's table of jobs, one row
// per job keyed by job id and Domion id.  Submitted jobs and their states
// are rows of it; the media manager reads it to learn whether jobs still
// run (a state other than 5 and 2).  Eleven heap texts, owned by the row.
#pragma once

#include "Db/TableFamily.h"

// The eleven heap texts are the ten columns with code s plus activeFile, which has code u.
// failureReason, alertName and foreignToken are sized texts instead, declared as 257, 257 and
// 4097, and a longer value does not fit them. For the test whether a job still runs, the column is
// state and not displayState, which is a separate field: a row with state 3 counts as running, one
// with state 2 or 5 does not. lastStateChangeTime is b while jobStartTime, attemptStartTime and
// serverEndTime are i, so comparing them mixes two types.
#define MM_FAMILY_JMJobInfo(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("JMJobInfo", "1.63.208.5")                                              \
  COL(jobId, b)                                                                 \
  COL(initFrom, i)                                                              \
  COL(opType, i)                                                                \
  COL(userId, i)                                                                \
  COL(clientPriority, i)                                                        \
  COL(opPriority, i)                                                            \
  COL(appPriority, i)                                                           \
  COL(combPriority, i)                                                          \
  COL(currentPhase, i)                                                          \
  COL(jobStartTime, i)                                                          \
  COL(attemptStartTime, i)                                                      \
  COL(serverEndTime, i)                                                         \
  COL(jobElapsedTime, i)                                                        \
  COL(elapsedTime, i)                                                           \
  COL(lastStartOrRun, i)                                                        \
  COL(phaseParams, s)                                                           \
  COL(restartString, s)                                                         \
  COL(startAttempts, i)                                                         \
  COL(runAttempts, i)                                                           \
  COL(state, i)                                                                 \
  COL(pendingCause, i)                                                          \
  COL(restartable, i)                                                           \
  COL(appArgs, s)                                                               \
  COL(numOfFailures, i)                                                         \
  COL(failureReason, sN<257>)                                                   \
  COL(preemptable, i)                                                           \
  COL(taskLinkID, i)                                                            \
  COL(percentcomplete, i)                                                       \
  COL(displayState, i)                                                          \
  COL(domionId, i)                                                              \
  COL(resourcesAllocated, i)                                                    \
  COL(currentContext, i)                                                        \
  COL(libraryList, s)                                                           \
  COL(driveList, s)                                                             \
  COL(opUsername, s)                                                            \
  COL(phaseOnSuccess, i)                                                        \
  COL(interruptedPhase, i)                                                      \
  COL(errorType, i)                                                             \
  COL(licenseVerified, i)                                                       \
  COL(currentPhaseName, s)                                                      \
  COL(timeToComplete, i)                                                        \
  COL(lastUpdateFromClient, i)                                                  \
  COL(lastStateChangeTime, b)                                                   \
  COL(jobCategory, i)                                                           \
  COL(recoveredFromServiceRestart, i)                                           \
  COL(noOfGUIMonitors, i)                                                       \
  COL(isScheduledAlert, i)                                                      \
  COL(jobBasedAlertId, i)                                                       \
  COL(alertName, sN<257>)                                                       \
  COL(shortMediaAgent, s)                                                       \
  COL(seqNumber, b)                                                             \
  COL(activeFile, u)                                                            \
  COL(guiAlertColorLevel, i)                                                    \
  COL(jobDescription, s)                                                        \
  COL(xmlJobInfo, s)                                                            \
  COL(subOpType, i)                                                             \
  COL(foreignToken, sN<4097>)                                                   \
  COL(preparedJobId, b)                                                         \
  KEY(jobId)                                                                    \
  KEY(domionId)                                                                 \
  FOREIGN_KEY(jobId, JMJobStats, jobId, domionId, domionId)

// The foreign key makes this table the middle of a chain: a row of JMAdminJobInfoTable refers to a
// row here, which refers to one in JMJobStats, each time by the pair of job id and Domion id.
// Where the database enforces these keys, a new job's rows go in from JMJobStats to JMJobInfo to
// JMAdminJobInfoTable and are deleted in the reverse order. The key columns stand far apart, jobId
// first and domionId thirtieth, so code that works by position can't take the first two columns as
// the key. With no IDENTITY entry, the job id has to be given when a row is inserted.
MM_TABLE_FAMILY(JMJobInfo)
