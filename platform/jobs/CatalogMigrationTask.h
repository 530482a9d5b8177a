// The catalog migration task of a media agent: a task submitted to the task
// manager (EvTaskMgr) whose one sub-task (operation 5018) carries, as its
// catalog migration option, the media agent and an index directory
// configuration for the media agent's index service to carry out.
//
// Thread-safety: reentrant.
#pragma once

#include <string>

// Submits the task for media agent CLIENTID with CONFIGURATION (a serialized
// Indexing::IdxDirectoryConfiguration) and sets JOBID to the job made.
// 0 on success; 0xb0001 when the message framework cannot start; the
// serialization's or the task manager's error code; -1 (JOBID -1) when the
// task manager's reply names no job.
int CreateCatalogMigrationTaskForJob(int clientId, std::string configuration, long long& jobId);
// The same, logging the job id on success.
int CreateCatalogMigrationTaskForJob(int clientId, std::string configuration);

namespace mm::jobs {

// The create-task request of a catalog migration for CLIENTID.
std::string catalogMigrationRequest(int clientId, const std::string& configuration, int& serializeError);
// The first job id of a create-task reply REPLY into JOBID: 0, or -1 (JOBID
// -1, logged) when the reply lists none.
int jobIdOfCreateTaskReply(const std::string& reply, long long& jobId);

}  // namespace mm::jobs
