// EvAlertEx: an alert raised to administrators: alert id, condition, the
// user concerned, the Domion, library or media agent it concerns, a comment,
// event messages and a message text.  sendAlert writes the alert as a row of
// the platform file's Alerts table (with the thread's transaction, see
// below); an alert may be sent more than once, each time in its current
// state.
//
// Thread-safety: a record belongs to one handler call.  Copyable (a copy
// holds every field, texts and lists included).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/audit/AlertEventMsg.h"

class EvAlertEx {
 public:
  // The message id of a comment event message.
  static constexpr long kCommentMessageId = 0x4a00003f;
  // Positions in the text table.
  static constexpr size_t kDomionNameText = 0;
  static constexpr size_t kMediaAgentNameText = 7;
  static constexpr size_t kLibraryNameText = 8;
  static constexpr size_t kCommentText = 16;
  static constexpr size_t kTextCount = 30;

  EvAlertEx();
  EvAlertEx(const EvAlertEx& other);
  EvAlertEx& operator=(const EvAlertEx& other);
  ~EvAlertEx();

  // Every field to 0, false or empty.
  EvAlertEx& Clear();

  void setAlert(long alertId) { alertId_ = alertId; }
  void setCondition(long condition) { condition_ = condition; }
  void SetConditionCleared(bool cleared) { conditionCleared_ = cleared; }
  // Set the id and the name; a null name sets an empty name.
  void setDomionId(long id, const char* name);
  void setMediaAgentId(long id, const char* name);
  void setLibraryId(long id, const char* name);
  void setLibraryName(const char* name);
  void setComment(std::string comment);
  // Sets the whom id; the name is not stored.
  void setWhomId(long userId, const char* name);

  // The message text itself; callers assign to it or extend it.
  std::string& getMsgString() { return msgString_; }
  // Sets the message text from a printf-style format and its arguments.
  void fmtMsgString(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Stores VALUE as the comment value, makes 0x4a00003f the current message
  // id, counts one event and appends the comment event message.
  void SetComments(unsigned long value);
  // Appends a text event message under the current message id, comment
  // value and event count.
  EvAlertEx& operator<<(const char* text);

  // Writes the alert as a row of Alerts in the platform file.  An alert
  // sent while the thread holds a transaction on the main file belongs to
  // it, as an audit record does (EvGuiAudit.h): written on its commit,
  // dropped with its rollback.  Returns 0, or -1 when the row could not be
  // written (an error line says why).  The three arguments are accepted as
  // callers pass them (0, 0, 0).
  int sendAlert(int, int, int);
  // Writes the alert now whatever the thread holds: for an alert about the
  // request itself (an attempt that was refused), which stands whether or
  // not the request's changes are kept.  Returns as sendAlert.
  int sendAlertAtOnce();

  long getMediaAgentId() const { return mediaAgentId_; }
  long getLibraryId() const { return libraryId_; }
  long getDomionId() const { return domionId_; }
  long getAlertId() const { return alertId_; }
  long getCondition() const { return condition_; }
  bool getConditionCleared() const { return conditionCleared_; }
  long getWhomId() const { return whomId_; }
  const std::string& text(size_t index) const { return texts_[index]; }
  const std::vector<AlertEventMsg>& eventMessages() const { return eventMessages_; }
  const std::vector<InfoManagementPhaseDetails>& phaseDetails() const { return phaseDetails_; }
  long getCommentValue() const { return commentValue_; }
  long getCurrentMessageId() const { return currentMessageId_; }
  long getEventCounter() const { return eventCounter_; }

  bool operator==(const EvAlertEx&) const = default;

 private:
  int send(bool atOnce);

  long libraryId_ = 0;
  long mediaAgentId_ = 0;
  long domionId_ = 0;
  long alertId_ = 0;
  long condition_ = 0;
  bool conditionCleared_ = false;
  std::array<std::string, kTextCount> texts_;
  long whomId_ = 0;
  std::vector<AlertEventMsg> eventMessages_;
  long commentValue_ = 0;
  long currentMessageId_ = 0;
  long eventCounter_ = 0;
  std::string msgString_;
  std::vector<InfoManagementPhaseDetails> phaseDetails_;
};
