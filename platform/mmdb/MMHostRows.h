// The records that MMHostDB fills for a media agent host: MMHost_t (one row
// of the table MMHost) and MMGetMediaAgentInfo_t (a media agent's facts
// gathered from several tables).
//
// Both are layout contracts with MMHostDB: fields, order, widths and text
// sizes are fixed.  Fields named IntN, BigN, TextN or BlockN (N = position)
// have no meaning that this library reads.  A text of N bytes holds at most
// N-1 characters and its NUL; a block is a zero-filled character array.
//
// Ownership: each record owns its one heap text (allocated with new[]),
// which the destructor frees; copies are deleted so it is freed once.
// Thread-safety: a record belongs to the thread that built it.
#pragma once

// One row of the table MMHost.  A media agent counts as online only when
// both MMHostSoftState and MMHostEnabled are non-zero.
struct MMHost_t {
  int ClientId = 0;
  int MMHostType = 0;
  int MMHostSoftState = 0;
  int MMHostEnabled = 0;
  int OfflineReason = 0;
  long long Big6 = 0;
  int ScanIntervalInSec = 0;
  char Text8[1025] = {};
  char Text9[2049] = {};
  char Text10[1025] = {};
  int RolesBitMask = 0;
  int Attribute = 0;  // attribute bits; 0x8000: cloud power management enabled
  int Int13 = 0;
  char* Text14 = nullptr;  // owned; null when absent
  int MaxReservations = 0;
  int Int16 = 0;
  int Int17 = 0;
  int Int18 = 0;

  MMHost_t() = default;
  ~MMHost_t();
  MMHost_t(const MMHost_t&) = delete;
  MMHost_t& operator=(const MMHost_t&) = delete;
};

// A media agent's facts.  ReleaseId 15 or less marks a release that does
// not take start or stop requests for ongoing pruning.
struct MMGetMediaAgentInfo_t {
  int Int1 = 0;
  int Int2 = 0;
  int SoftState = 0;
  int Enabled = 0;
  int OfflineReason = 0;
  int Attribute = 0;  // attribute bits; 0x10 maintenance mode
  int ReleaseId = 0;
  int Int8 = 0;
  int Int9 = 0;
  char IndexCachePath[256] = {};
  char Text11[256] = {};
  char Text12[256] = {};
  int Int13 = 0;
  int IndexRetentionDays = 0;
  int MaxReservations = 0;
  char HostName[511] = {};  // block
  char BuildText[256] = {};
  char* Description = nullptr;  // owned; null when the media agent has none
  char OSVersion[256] = {};
  char DisplayName[1021] = {};
  char IndexCacheText[2049] = {};  // block
  int IndexCacheFlag = 0;
  long long IndexCacheBig23 = 0;
  long long IndexCacheBig24 = 0;
  int IndexCacheInt25 = 0;
  long long IndexCacheBig26 = 0;
  long long IndexCacheBig27 = 0;
  long long IndexCacheBig28 = 0;
  int RansomwareProtection = 0;

  MMGetMediaAgentInfo_t() = default;
  ~MMGetMediaAgentInfo_t();
  MMGetMediaAgentInfo_t(const MMGetMediaAgentInfo_t&) = delete;
  MMGetMediaAgentInfo_t& operator=(const MMGetMediaAgentInfo_t&) = delete;
};
