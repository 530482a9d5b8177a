// The walk of the spare media group control request, shared by its files
// (this header is theirs alone):
//
//   EvMediaMgr_MediaGroups_spareControl.cpp  the walk, the operations, the schedule and the end step
//   EvMediaMgr_MediaGroups_properties.cpp    operation 15: the group's property change
//
// One request is one walk over the elements: each element either records a
// value or, the operation element, runs one operation with the values seen
// before it.  A step says whether the walk goes on, ends early (the end
// step still answers) or the request has been answered already.
//
// Each operation that succeeded keeps its effect with its records whatever a
// later operation of the request does: a named commit point after it
// (keepOperation), and, in a property change whose step fails, after the
// steps done before it with the operation's record (keepStepsDone).  While
// the request's schedule is open its transaction holds them instead: they
// stay when the schedule is stored, and go with it when it is not.
//
// Ownership: lives on the handler's stack.  Thread-safety: belongs to the
// thread serving the request.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/MMSpareGroup.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestSchedule.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/db/TurnStamp.h"
#include "platform/jobs/ScheduleRecords.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::mediagroups {

enum class Step { Next, EndWalk, Answered };

class SpareGroupControl {
 public:
  SpareGroupControl(EvMediaMgr& mgr, MessageInfo* info);
  SpareGroupControl(const SpareGroupControl&) = delete;
  SpareGroupControl& operator=(const SpareGroupControl&) = delete;

  // Walks the request and answers it; the handler's result.
  bool run();

 private:
  Step element(unsigned int type, const mm::request::ElementView& e);
  Step operation(unsigned int code);
  // The rights of the user on the request's library (alert and reply on a
  // refusal), and that each group the operation changes lies in it.
  Step admit(unsigned int code);
  // Answers REFUSED: a refusal with its alert, a failure to read the rights
  // without one.
  Step refuse(const mm::request::Refusal& refused);

  Step rename();
  Step remove();
  Step move();
  Step identify();
  Step import();
  Step exportMedia();
  Step changeProperties();  // _properties.cpp
  // The named commit point after an operation that succeeded: Next, or the
  // failure answered when the commit failed (the operation's work undone).
  Step keepOperation();
  // The named commit point of a property change whose step failed: AUDIT
  // written when RECORDED (the steps before it changed what it records),
  // then what the steps before it did kept.  Next, or the failure answered
  // when the commit failed.  KEPT tells whether the commit kept them (no
  // schedule open).  _properties.cpp
  Step keepStepsDone(mm::request::AuditRecord& audit, bool recorded, bool& kept);

  Step scheduleItem(const mm::request::ElementView& e);
  // Opens the request's schedule: Next, or the walk ended (logged).
  Step startSchedule();
  Step openExportSchedule();
  // Ends the walk after a failure of the schedule or the export.
  Step endFailed();
  Step submitExport();
  bool endStep();

  // The operation reply of the current code; FAILURE answers status 0.
  Step answer(unsigned long status, const std::string& text, int extraValue = 0);
  Step failPlatform(const KVMMbase& object);
  Step failText(const std::string& text);
  // A change of the database's recorded state asked while the schedule is
  // open: refused before its call.
  Step refusedInsideSchedule(const char* what);
  // Reads group GROUPID's row into ROW (zeroed when there is none) and
  // stamps READIN.  A read that fails refuses the request's writes: the
  // records name the group.
  void readGroup(int groupId, MMSpareGroup_t& row, mm::db::TurnStamp& readIn);
  // Reads the library's name into libraryName_ and stamps its read.
  void readLibraryName();
  // Before an operation: the library name and the group rows the elements
  // named, each read again when the request let others in since it was
  // read (an earlier operation's commit point or call: another writer, or
  // that operation itself, may have changed them), so what the operation
  // decides on and records is what is stored now.
  void readNamedAgain();

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  const mm::request::Identity& who_;
  EvSecurityCheck check_;
  EvAlertEx alert_;

  // What the elements carried.
  int domainId_ = 0;
  int libraryId_ = 0;
  std::string libraryName_;
  mm::db::TurnStamp libraryNameIn_;
  int groupId_ = 0;
  MMSpareGroup_t group_;
  mm::db::TurnStamp groupIn_;
  int targetId_ = 0;
  MMSpareGroup_t target_;
  mm::db::TurnStamp targetIn_;
  std::vector<int> media_;
  std::vector<int> patterns_;
  int mediaCount_ = 0;
  bool lowWaterGiven_ = false;
  int lowWater_ = 0;
  bool highWaterGiven_ = false;
  int highWater_ = 0;
  bool attributesGiven_ = false;
  int attributes_ = 0;
  bool mediaTypeGiven_ = false;
  int defaultMediaType_ = 0;
  bool nameGiven_ = false;
  std::string newName_;
  std::string identifyMediaType_;
  bool exportOption_ = false;
  std::string taskDescription_;
  TimeZoneItem timeZone_;
  ScheduleViewSetItem scheduleItem_;

  unsigned int code_ = 0;  // the current operation code
  bool result_ = false;    // the last reply's result

  // The request's one schedule, and whether a schedule item or an export
  // opened it.
  mm::request::RequestSchedule schedule_;
  bool scheduled_ = false;
  bool failedWithoutSchedule_ = false;
  // Why a schedule item ended the walk early: answered as the failure when
  // elements after it were never run.
  enum class ItemEnd { None, NotScheduling, Again };
  ItemEnd walkEndedBy_ = ItemEnd::None;
};

}  // namespace mm::mediagroups
