// KVMMSanDataPath: the list of SAN switch proxies (the table MMSanSwitch).
// A switch's password is kept only as prepared for storage (sealed by
// KVPassword); the list read for display leaves it empty.
//
// Results: 0 on success; getSwitchList -1 on failure; the others the
// database error, or kErrNoRowChanged for a switch id without a row.  The
// error is kept for GetLastError.  Each change is one statement: on the
// thread's open transaction when there is one, else committed by itself.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <string>
#include <vector>

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMSanSwitchInfo.h"

class KVMMSanDataPath : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMSanDataPath(int);

  // Every switch in switch id order, passwords left empty.
  int getSwitchList(std::vector<MMSanSwitchInfo>& list);
  // Adds SWITCHINFO (its id is ignored) and sets its id to the new one.
  int addSanSwitchProxy(MMSanSwitchInfo& switchInfo);
  int deleteSanSwitchProxy(int switchId);
  // The switch SWITCHID, its stored password included, into SWITCHINFO.
  int getSwitchInfo(int switchId, MMSanSwitchInfo& switchInfo);
  // Replaces the name, texts and password of the switch SWITCHID by those
  // of SWITCHINFO.
  int updateSwitchInfo(int switchId, const MMSanSwitchInfo& switchInfo);

 private:
  // CODE kept as the result; 100 (no row) becomes kErrNoRowChanged.
  int changeResult(int code, const std::string& text);
};
