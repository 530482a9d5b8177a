// The library control request: one element request that gathers parameter
// elements, runs an operation at each operation element with the values
// gathered so far, and ends with exactly one answer: the first failure, or
// one success reply carrying the last operation code, or for a scheduled
// request that stored nothing the plain reply.
//
// Rights: the library and library id elements run the library access guard
// (its alert on a refusal); the last result decides whether operations may
// run, and every library whose guard passed joins the request's scope, the
// only libraries an action or operation may change (LibraryAccessScope).
//
// Transactions: a scheduled request (its schedule item element) opens the
// request transaction, and every change made after it shares that
// transaction, which the end of the walk rolls back when no operation stored
// the schedule.  An unscheduled request's changes commit one by one, so a
// failure part-way keeps the changes before it.
//
// This file holds the set-up, the walk, the table of operation codes and the
// end of the walk; the element table, element actions and operations are in
// the files of the same prefix (EvMediaMgr_LibraryControl.h).
#include "gui_server/EvMediaMgr_LibraryControl.h"

#include <algorithm>
#include <iterator>

#include "gui_server/EvMediaMgr_hostcalls_entry.h"
#include "platform/mm/KVMMbase.h"
#include "platform/mmdb/MMS2BaseError.h"
#include "platform/msg/MessageNames.h"
#include "platform/net/MessageWalker.h"

MM_HOST_CALL_AREA(LibraryControl) {
  MM_HOST_CALL(table, onMsgLibraryControl);
}

int EvMediaMgr::onMsgLibraryControl(MessageInfo* info, long long jobContext) {
  mm::librarycontrol::Request request(*this, info, jobContext);
  return request.run();
}

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgScheduleNotStored = 0x23000314;
constexpr unsigned long kMsgUnknownOperation = 0x23000318;  // the code
constexpr unsigned long kMsgNotScheduled = 0x23000319;
constexpr unsigned long kMsgPlaceholder = 0x23000373;
constexpr unsigned long kMsgChangeAudited = 0x230003b5;
constexpr unsigned long kMsgNotAvailable = 0x23000706;    // the code, the operation's name
constexpr unsigned long kMsgElementTooLong = 0x23000707;
constexpr size_t kPlaceholderSize = 128;
constexpr unsigned long kBodySize = 63536;
constexpr long kAlertId = 2001;
constexpr long kAlertCondition = 7;
constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;
constexpr unsigned int kPropertyCode = 15;
constexpr unsigned int kOwnRightsCode = 122;  // checks its own right

// What an operation code does: nothing, not available here, or its body.
enum class Run { Nothing, NotAvailable, Body };

struct Operation {
  unsigned int code;
  Run run;
  const char* name;
  Step (Request::*body)();
};

using R = Request;

// Every code the request knows, ascending; any other code is unknown.
constexpr Operation kOperations[] = {
    {1, Run::NotAvailable, "add a mount path", nullptr},
    {2, Run::NotAvailable, "delete a mount path or uninstall the library", nullptr},
    {4, Run::NotAvailable, "import media", nullptr},
    {5, Run::NotAvailable, "export media", nullptr},
    {8, Run::Nothing, "", nullptr},
    {9, Run::Nothing, "", nullptr},
    {10, Run::Nothing, "", nullptr},
    {11, Run::Nothing, "", nullptr},
    {12, Run::NotAvailable, "reset the library", nullptr},
    {14, Run::Nothing, "", nullptr},
    {15, Run::NotAvailable, "change library properties", nullptr},
    {16, Run::NotAvailable, "create a scratch pool", nullptr},
    {35, Run::NotAvailable, "identify media into a spare group", nullptr},
    {40, Run::NotAvailable, "import media", nullptr},
    {45, Run::NotAvailable, "migrate a magnetic library", nullptr},
    {71, Run::NotAvailable, "full scan", nullptr},
    {72, Run::NotAvailable, "inventory", nullptr},
    {73, Run::Body, "enable or disable a library controller", &R::enableController},
    {75, Run::Body, "switch library control", &R::switchControl},
    {77, Run::Body, "reset a library controller", &R::resetController},
    {86, Run::Body, "mark the library fixed", &R::markFixed},
    {87, Run::Body, "mark media logically exported", &R::markExported},
    {100, Run::NotAvailable, "erase media", nullptr},
    {101, Run::NotAvailable, "erase media", nullptr},
    {kOwnRightsCode, Run::NotAvailable, "export media through a media movement policy", nullptr},
};

static_assert(std::is_sorted(std::begin(kOperations), std::end(kOperations),
                             [](const Operation& a, const Operation& b) { return a.code < b.code; }),
              "operations must be in ascending code order");

const Operation* findOperation(unsigned int code) {
  const auto* it = std::lower_bound(std::begin(kOperations), std::end(kOperations), code,
                                    [](const Operation& o, unsigned int c) { return o.code < c; });
  return it != std::end(kOperations) && it->code == code ? it : nullptr;
}

}  // namespace

Request::Request(EvMediaMgr& mgr, MessageInfo* info, long long jobContext)
    : m_mgr(mgr), m_info(info), m_jobContext(jobContext), m_check(info->header.sequenceNumber) {
  m_autoRefresh = m_external.isAutoRefreshSet() != 0;
  char placeholder[kPlaceholderSize];
  EvGetLocText(kMsgPlaceholder, placeholder, sizeof placeholder, locale());
  m_placeholder = placeholder;
  m_alert.setAlert(kAlertId);
  m_alert.setCondition(kAlertCondition);
  m_alert.setWhomId(userId(), nullptr);
}

Request::~Request() = default;

int Request::run() {
  char buffer[kCopySize];
  MessageWalker walker;
  walker.setBuffer(m_info->body, kBodySize, buffer, sizeof buffer, m_info->header.elementCount, false);
  unsigned int type = 0;
  unsigned int length = 0;
  Step step = Step::Next;
  for (char* data = walker.getFirst(&type, &length); data; data = walker.getNext(&type, &length)) {
    const ElementRule* rule = findElementRule(type);
    if (rule == nullptr) {
      m_log.Error(kTag, "Has received an unprocessed element type [%d-%s]", static_cast<int>(type),
                  getMessageName(static_cast<int>(type)).c_str());
      continue;
    }
    store(*rule, data, length);
    if (rule->act == nullptr) continue;
    step = (this->*rule->act)(*rule);
    if (step != Step::Next) break;
  }
  if (step == Step::Answered) return m_result;
  // A walk cut short by an element that does not fit must not answer
  // success for operations it never reached.
  if (step == Step::Next && walker.endedByLimit()) {
    m_log.Error(kTag, "Element [%u] of length [%u] does not fit the request", type, length);
    failWalk(text(true, kMsgElementTooLong));
  }
  return closeWalk();
}

Step Request::operationElement(const ElementRule& rule) {
  const unsigned int code = static_cast<unsigned int>(m_state.word(rule.slot));
  m_state.operationCode = code;
  if (!m_state.accessGranted && code != kOwnRightsCode) return refuseAccess(code);
  if (!m_state.given(kLibraryElement)) {
    m_state.setWord(kLibraryElement, 0, m_state.libraryId());
    lookUpLibraryName(m_state.libraryName);
  }
  m_libInfo.setLibraryId(m_state.libraryId());
  const Operation* operation = findOperation(code);
  if (operation == nullptr) return unknownOperation(code);
  switch (operation->run) {
    case Run::Nothing: return Step::Next;
    case Run::NotAvailable: return notAvailable(code, operation->name);
    case Run::Body: break;
  }
  return (this->*operation->body)();
}

Step Request::notAvailable(unsigned int code, const char* name) {
  m_log.Error(kTag, "%s", text(false, kMsgNotAvailable, static_cast<unsigned long>(code), name).c_str());
  return answer(code, kFailed, text(true, kMsgNotAvailable, static_cast<unsigned long>(code), name));
}

Step Request::unknownOperation(unsigned int code) {
  m_log.Error(kTag, "%s", text(false, kMsgUnknownOperation, static_cast<unsigned long>(code)).c_str());
  return answer(code, kFailed, text(true, kMsgUnknownOperation, static_cast<unsigned long>(code)));
}

int Request::closeWalk() {
  if (!m_state.scheduled && m_state.walkFailed) {
    answer(m_state.operationCode, kFailed, m_state.failureText);
    return 0;
  }
  const long long sequence = m_info->header.sequenceNumber;
  if (m_state.scheduled && m_state.scheduleTakenOver) {
    if (!m_state.scheduleCommitted) {
      sendResponse(sequence, &m_info->connection, 0, text(true, kMsgScheduleNotStored).c_str(), nullptr);
      return 0;
    }
  } else if (m_state.scheduled) {
    if (!m_state.scheduleCommitted)
      sendResponse(sequence, &m_info->connection, 0, text(true, kMsgNotScheduled).c_str(), nullptr);
    if (m_tran.getState() & 0x4) {
      const int code = m_tran.rollbackTran();
      if (code != 0)
        m_log.Error(kTag, "Problems rolling back transaction. Some data may need to be cleaned up. Error[%s]",
                    m_tran.getErrorStr(code));
    }
    m_scheduleMgr.reset();
    m_scheduleTask.reset();
    if (!m_state.scheduleCommitted) return 0;
  }
  sendClosingAlert(m_alert, m_state.alertComment, m_state.changeAudited, locale());
  answer(m_state.operationCode, kSucceeded, "");
  return m_result;
}

void sendClosingAlert(EvAlertEx& alert, std::string comment, bool changeAudited, unsigned long localeId) {
  if (comment.empty()) return;
  if (changeAudited) {
    char audited[kTextSize];
    EvGetLocText(kMsgChangeAudited, audited, sizeof audited, localeId);
    comment.append("\n").append(audited).append("\n");
  }
  alert.setComment(std::move(comment));
  alert.sendAlert(0, 0, 0);
}

Step Request::answer(unsigned long code, unsigned long status, const std::string& text) {
  m_result = EvMediaMgr::sendOperationResponse(m_info->header.sequenceNumber, m_info->connection, code, status,
                                               text.c_str())
                 ? 1
                 : 0;
  return Step::Answered;
}

Step Request::refuse(unsigned long code, const std::string& refusal) {
  m_log.Error(kTag, "%s", text(false, kMsgAccessRefused, refusal).c_str());
  return answer(code, kFailed, text(true, kMsgAccessRefused, refusal));
}

Step Request::checkScope(LibraryAccessScope::Target kind, long id, unsigned long code) {
  std::string refusal;
  if (m_state.scope.allows(kind, id, static_cast<unsigned long>(userId()), locale(), refusal)) return Step::Next;
  return refuse(code, refusal);
}

Step Request::propertyAccess(LibraryAccessScope::Target kind, long id) {
  if (!m_state.accessGranted) return refuseAccess(kPropertyCode);
  return checkScope(kind, id, kPropertyCode);
}

Step Request::failPlatform(const KVMMbase& object, bool logged) {
  int code = 0;
  char buffer[kTextSize];
  object.GetLastError(code, buffer, sizeof buffer);
  if (logged) m_log.Error(kTag, "%s", buffer);
  m_mgr.getLocalizedErrorString(code, buffer, sizeof buffer);
  return answer(m_state.operationCode, kFailed, buffer);
}

Step Request::failData(const MMS2BaseError& object) {
  char buffer[kTextSize];
  object.getLastError(buffer, sizeof buffer);
  m_log.Error(kTag, "%s", buffer);
  m_mgr.getLocalizedErrorString(object.getErrorCode(), buffer, sizeof buffer);
  return answer(m_state.operationCode, kFailed, buffer);
}

Step Request::failWalk(const std::string& text) {
  mm::log::copyTextCut(text, m_state.failureText, sizeof m_state.failureText);
  m_state.walkFailed = true;
  return Step::EndWalk;
}

}  // namespace mm::librarycontrol
