// isFileSystemAppType: whether an agent (application) type is one of the
// file system agents: 33 (Windows file system) or 29 (Unix file system),
// the types the procedure AppGetFSAppTypeByClientId gives.
//
// Thread-safety: a pure function.
#pragma once

bool isFileSystemAppType(int appType);
