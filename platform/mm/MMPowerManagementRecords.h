// Records of the cloud power management services (KVMMCloudVMInfo): the
// registration of power management registry keys on hosts, and the
// parameters of an operation on a cloud virtual machine.
//
// Layout contracts with those services: fields, order and widths are fixed.
// Ownership: MMPowerManagementRegReq does not own its id arrays (the caller
// allocates them and frees them after the call).  Thread-safety: a record
// belongs to the thread that built it.
#pragma once

#include <string>

#include "platform/mm/MMSRequest.h"

static_assert(sizeof(std::string) == 32, "the records' texts are 32-byte strings");

// Hosts whose power management registry key is added or removed (64 bytes).
struct MMPowerManagementRegReq {
  MMSRequestHdr hdr;
  int numHostsToAdd = 0;
  int* hostIdsToAdd = nullptr;
  int numHostsToRemove = 0;
  int* hostIdsToRemove = nullptr;
};

// One operation on a cloud virtual machine (56 bytes).  The constructor sets
// only the text; every number is 0 until the caller sets it.
struct CloudVMPowerManagementParams {
  long long hostId = 0;
  std::string text;
  int operation = 0;
  int code2 = 0;
  int value3 = 0;  // -1 from the media agent XML services
};
