// EvScheduleMgr: the schedule manager of one schedule that a request sets
// up, and scheduleViewSetItem, the schedule service's entry that hands a
// console's schedule to it.
//
// A manager holds the schedule, its time zone and the request transaction
// it will be stored in; it writes nothing (no row of Schedules) until the
// operation that schedules work stores it, so a request that stores nothing
// leaves no schedule behind.
//
// Ownership: the transaction is the caller's and must outlive the manager.
// Thread-safety: a manager belongs to the thread of its request.  Not
// copyable.
#pragma once

#include "platform/jobs/ScheduleRecords.h"

class DBtran;
class EvAlertEx;
struct MessageInfo;

class EvScheduleMgr {
 public:
  // The first argument is accepted as callers pass it (0) and selects
  // nothing.  TRANSACTION: the transaction the schedule will be stored in.
  EvScheduleMgr(int, DBtran* transaction);
  EvScheduleMgr(const EvScheduleMgr&) = delete;
  EvScheduleMgr& operator=(const EvScheduleMgr&) = delete;

  // The time zone of the schedule's times.
  void setTimeZoneData(const TimeZoneItem& zone) { m_zone = zone; }
  const TimeZoneItem& timeZone() const { return m_zone; }

  // The schedule as the console set it.
  void setItem(const ScheduleViewSetItem& item) { m_item = item; }
  const ScheduleViewSetItem& item() const { return m_item; }

  DBtran* transaction() const { return m_transaction; }

 private:
  DBtran* m_transaction;
  TimeZoneItem m_zone;
  ScheduleViewSetItem m_item;
};

// Hands ITEM, the console's schedule, to MANAGER and returns the manager the
// request goes on with (MANAGER itself); null when there is no manager.
// The second argument and ALERT are accepted as callers pass them (0 and the
// request's alert); nothing is written or sent.
// REQUIRES: ITEM is not null.
EvScheduleMgr* scheduleViewSetItem(MessageInfo* context, int, ScheduleViewSetItem* item, EvScheduleMgr* manager,
                                   EvAlertEx& alert);
