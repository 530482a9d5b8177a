// EvAlertEx: the alert record's setters, event messages and copy.
#include "platform/audit/EvAlertEx.h"

#include <cstdarg>
#include <cstdio>

// Keeps the state of one alert, which setters fill field by field and Clear resets for reuse.
// Names and the comment share one text table, addressed by fixed positions. Event messages depend
// on call order: SetComments sets the id, value and count that later text insertions reuse.
EvAlertEx::EvAlertEx() { Clear(); }
EvAlertEx::EvAlertEx(const EvAlertEx& other) = default;
EvAlertEx& EvAlertEx::operator=(const EvAlertEx& other) = default;
EvAlertEx::~EvAlertEx() = default;

EvAlertEx& EvAlertEx::Clear() {
  libraryId_ = mediaAgentId_ = domionId_ = alertId_ = condition_ = 0;
  conditionCleared_ = false;
  for (std::string& t : texts_) t.clear();
  whomId_ = 0;
  eventMessages_.clear();
  commentValue_ = currentMessageId_ = eventCounter_ = 0;
  msgString_.clear();
  phaseDetails_.clear();
  return *this;
}

void EvAlertEx::setDomionId(long id, const char* name) {
  domionId_ = id;
  texts_[kDomionNameText] = name ? name : "";
}

void EvAlertEx::setMediaAgentId(long id, const char* name) {
  mediaAgentId_ = id;
  texts_[kMediaAgentNameText] = name ? name : "";
}

void EvAlertEx::setLibraryId(long id, const char* name) {
  libraryId_ = id;
  texts_[kLibraryNameText] = name ? name : "";
}

void EvAlertEx::setLibraryName(const char* name) { texts_[kLibraryNameText] = name ? name : ""; }

void EvAlertEx::setComment(std::string comment) { texts_[kCommentText] = std::move(comment); }

void EvAlertEx::setWhomId(long userId, const char* /*name*/) { whomId_ = userId; }

// Measures first, then writes. The old text is cleared at the start, so neither the format nor an
// argument may point into it. A null or empty result leaves the message empty.
void EvAlertEx::fmtMsgString(const char* format, ...) {
  msgString_.clear();
  if (!format) return;
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it gets a copy and the writing pass keeps the
  // original.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    // Makes room for the terminating zero, cut off again below: "id 42" has n = 5, so the size
    // goes to 6 and back to 5.
    msgString_.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(msgString_.data(), msgString_.size(), format, args);
    msgString_.resize(static_cast<size_t>(n));
  }
  va_end(args);
}

// After Clear, SetComments(5) << "a" << "b" gives kinds 14, 11 and 11, all with value 5 and
// sequence number 1.
void EvAlertEx::SetComments(unsigned long value) {
  commentValue_ = static_cast<long>(value);
  currentMessageId_ = kCommentMessageId;
  ++eventCounter_;
  eventMessages_.push_back(AlertEventMsg{kCommentMessageId, commentValue_, 14, eventCounter_, {}});
}

EvAlertEx& EvAlertEx::operator<<(const char* text) {
  eventMessages_.push_back(AlertEventMsg{currentMessageId_, commentValue_, 11, eventCounter_, text ? text : ""});
  return *this;
}
