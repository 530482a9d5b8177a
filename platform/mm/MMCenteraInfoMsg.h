// MMCenteraInfoMsg: one Centera cluster of a mount path as
// KVMMCentera::getCenteraInfoByMountPath fills it.  A layout contract with
// that class: fields, order and widths are fixed.  A new record is all zero
// with empty texts.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMCenteraInfoMsg {
  int ClusterRowId = 0;             // MMCenteraCluster.CenteraClusterId
  char FriendlyName[512] = {};      // the name consoles show for the cluster
  char ClusterId[512] = {};         // the cluster's own id
  char HostName[512] = {};          // its network host
  char Text4[512] = {};
  long long FreeSpace = 0;
  long long Capacity = 0;
  char Text7[512] = {};
  int Port = 0;                     // 0: the default port
};
