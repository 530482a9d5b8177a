// KVMMCloudVMInfo: power operations on a media agent that runs as a virtual
// machine in a cloud, asked of the cloud power control through
// platform/effects (family CloudPower): each call is recorded, and its
// answer comes from the configured answers.  Nothing here changes a row:
// the machine's state is what the power control reports.
//
// The answer of a call: its code is the operation's result (0 done); its
// output is "STATUS [ERRORCODE [TEXT]]": the status the control reports and,
// after a failure, its error code and text.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMPowerManagementRecords.h"

class KVMMCloudVMInfo : public KVMMbase {
 public:
  // The cloud virtual machine HOSTID (a media agent's client id); KIND is
  // the kind of object the platform builds (1: a media agent) and is kept.
  KVMMCloudVMInfo(int kind, int hostId) : m_kind(kind), m_hostId(hostId) {}

  // Operation code 5: the machine's power status is refreshed.  The call
  // only informs (platform/effects/CallRoles.h, purpose "power status
  // refresh"); every other operation acts on the machine.
  static constexpr int kRefreshPowerStatus = 5;

  // Runs the operation PARAMS names (operation code, second code, third
  // value) on the machine PARAMS.hostId.  Returns the control's result (0
  // done) and sets STATUS to the status it reports; a failed result keeps
  // the answer's error code and text (GetLastError).  -1, STATUS untouched
  // and the code -1 with "not reachable" (or the refusal) kept, when
  // nothing answered.  A power status refresh the control did not take
  // returns 0 with STATUS untouched and what became of it in notTaken().
  int performCloudVMOperations(const CloudVMPowerManagementParams& params, int& status);

  // Asks that the power management registry key be added on the hosts of
  // REQUEST's add list and removed on those of its remove list (one call,
  // target the hosts in that order, arguments "add=ID,..." and
  // "remove=ID,...").  The call only informs (platform/effects/CallRoles.h):
  // 0, also when the hosts did not take it (what became of it in
  // notTaken()).
  // REQUIRES: each count is 0 or its array holds that many ids.
  int AddOrRemoveRegistryKeyForPowerManagement(const MMPowerManagementRegReq& request);

  int kind() const { return m_kind; }
  int hostId() const { return m_hostId; }

 private:
  int m_kind;
  int m_hostId;
};
