// KvFwCtrlClnt: the firewall control service's client: pushes the firewall
// configuration of a client to that client, through platform/effects
// (family FirewallPush, operation "pushFwCfg", target the client's name).
// With nothing configured the client is "not reachable", which is an error.
//
// Thread-safety: an object belongs to one thread; it keeps no state.  The
// call is refused while the thread holds a main-file write transaction.
#pragma once

#include "platform/net/CZuError.h"

class KvFwCtrlClnt {
 public:
  KvFwCtrlClnt() = default;
  KvFwCtrlClnt(const KvFwCtrlClnt&) = delete;
  KvFwCtrlClnt& operator=(const KvFwCtrlClnt&) = delete;

  // Success when the push was answered with code 0; otherwise an error whose
  // text says why (no such client, a name that may not be sent, refused,
  // not reached, or the answer's code and output).
  CZuError pushFwCfg(int clientId);
};
