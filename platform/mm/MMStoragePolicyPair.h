// MMStoragePolicyPair: one storage policy copy that writes to a library, as
// KVMMDBLibInfo::getStoragePolicyCopyPair gives them: the copy's storage
// policy and the copy, by id and name, and the media agent of the copy's
// first data path into the library.  A text of N bytes holds at most N - 1
// bytes and its NUL; a new record is all zero.
//
// Ownership: owns nothing; copies are plain.  Thread-safety: a record
// belongs to the thread that built it.
#pragma once

struct MMStoragePolicyPair {
  int storagePolicyId = 0;          // archGroup.id
  int copyId = 0;                   // archGroupCopy.id
  char storagePolicyName[577] = {};  // archGroup.name
  char copyName[257] = {};          // archGroupCopy.name
  char mediaAgentName[511] = {};    // APP_Client.name of the data path's HostClientId ("" when none)
};
