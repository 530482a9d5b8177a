// The records of the platform's schedule manager that handlers read:
// Schedule_t, a row of the schedule table as the manager hands it out (the
// row buffer of the cursor EvScheduleMgr::getSchedObject gives), and
// ScheduleViewItem, the record the console receives in a schedule view, and
// SchedTemplateItem, the schedule template it may name.
// Both are read as 32-bit words counted from 0.  ScheduleViewSetItem is the
// schedule a request sets (the schedule item element), TimeZoneItem the time
// zone it comes with.  Layout contracts with the schedule manager; a new
// record is all zero.
// Ownership: own nothing.  Thread-safety: a record belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct Schedule_t {
  static constexpr size_t kWords = 633;
  // The handlers read words 0 to 9, 12 to 21 and 629 to 632; word 3 AND 7
  // is the schedule's kind and word 21 holds its flags.
  int32_t word[kWords] = {};
};

struct ScheduleViewItem {
  static constexpr size_t kFields = 22;
  static constexpr size_t kDescriptionSize = 1024;
  int32_t field[kFields] = {};
  // The schedule's description, NUL-terminated; the caller fills it.
  char description[kDescriptionSize] = {};
};

static_assert(offsetof(ScheduleViewItem, description) == 88);

// The schedule a request sets: 21 words (84 bytes); word 1 is 1 when the
// request is scheduled.  The other words are the schedule service's.
struct ScheduleViewSetItem {
  static constexpr size_t kWords = 21;
  int32_t word[kWords] = {};
};

// A time zone: two numbers and a name of up to 128 characters (followed by
// a NUL when shorter).
struct TimeZoneItem {
  int32_t value1 = 0;
  int32_t value2 = 0;
  char name[128] = {};
};

// A schedule template as the schedule view sends it: 20 words (the
// template's id, kind, task type, entity type and entity id, then 0), then
// its description, NUL-terminated.
struct SchedTemplateItem {
  static constexpr size_t kWords = 20;
  int32_t word[kWords] = {};
  char text[4024] = {};
};

static_assert(sizeof(ScheduleViewSetItem) == 84);
static_assert(offsetof(SchedTemplateItem, text) == 80 && sizeof(SchedTemplateItem) == 4104);
static_assert(sizeof(TimeZoneItem) == 136);
