// MMSanSwitchInfo: one SAN switch proxy as KVMMSanDataPath keeps it: its id
// in the switch list (-1 for a switch being added), its name, the two texts
// the console shows beside it, and its password as prepared for storage
// (sealed; never sent to a requester).  A layout contract with that class:
// fields, order and widths are fixed.  A new record has id 0 and every text
// zero over its whole width.
// Ownership: owns nothing; copied by assignment.  Thread-safety: a record
// belongs to the thread that built it.
#pragma once

struct MMSanSwitchInfo {
  int switchId = 0;
  char switchName[256] = {};
  char firstText[256] = {};
  char secondText[1024] = {};
  char password[2048] = {};
};
