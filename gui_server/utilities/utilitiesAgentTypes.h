// Exported answers about agent (application) types: whether the file system
// is of the Unix kind, the agent family, whether backup sets are
// case-sensitive, and the default number of backup streams.
//
// Thread-safety: every function may be called from any thread.
#pragma once

// True for the agent types whose file system is of the Unix kind.
bool IsUnixTypeFS(unsigned long agentType);

// The agent family: 1, 2, 3 or 4 for the known families, 0 otherwise.
int GetSCPWexType(unsigned long agentType);

// True for the agent types whose backup sets are case-sensitive.
bool IsBackupSetCaseSensitive(unsigned long agentType);

// The default number of backup streams (0, 2, 4 or 5) for an agent of
// AGENTTYPE on client CLIENTID and instance INSTANCEID, or -1 for agent types
// without a default.  CONTEXT is passed on to the platform calls.
int getDefaultNumberofBackupStreams(int agentType, int clientId, int instanceId, void* context);
