// The job manager client: requests recorded and answered through
// platform/effects.
#include "platform/jobs/EvJobMgr.h"

#include <vector>

#include "platform/effects/Effects.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/MessageWalker.h"

namespace {

// The bytes of REQUEST's elements: the body up to the end of its last
// element that lies whole within it.
std::string elementBytes(const MessageInfo& request) {
  MessageWalker walker;
  walker.setBuffer(const_cast<char*>(request.body), MessageInfo::kBodyCapacity, nullptr, MessageInfo::kBodyCapacity,
                   request.header.elementCount, false);
  size_t end = 0;
  unsigned int length = 0;
  for (char* data = walker.getFirst(nullptr, &length); data; data = walker.getNext(nullptr, &length))
    end = static_cast<size_t>(data - request.body) + length;
  return std::string(request.body, end);
}

std::string hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
  }
  return out;
}

}  // namespace

int EvJobMgr::onMsgBrowse(const MessageInfo* request, long long sequenceNumber, std::string* error) {
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "browse", "JobManager", request->userName},
      {std::to_string(sequenceNumber), std::to_string(request->header.messageType),
       std::to_string(request->header.elementCount), hex(elementBytes(*request))});
  if (!answer.reached()) {
    if (error) *error = answer.detail;
    return -1;
  }
  if (answer.code != 0 && error) *error = answer.output.empty() ? "the job manager refused the browse" : answer.output;
  return answer.code;
}

namespace {

// The one rule for the job manager's answer: a notice that could not be
// made (refused, or not recorded) is -1; once made, the job manager's
// answer is not examined (logged with the call by platform/effects): 0.
int notifyJobManager(const char* operation, const std::vector<std::string>& arguments) {
  const mm::effects::Answer answer =
      mm::effects::notify(mm::effects::Origin{mm::effects::Family::RemoteService, operation, "JobManager", ""}, arguments);
  return answer.outcome == mm::effects::Outcome::Recorded || answer.reached() ? 0 : -1;
}

}  // namespace

int EvJobMgr::convertAllTask(long domainId, long value2, unsigned long userId, long long jobContext, bool flag) {
  return notifyJobManager("convertAllTask", {std::to_string(domainId), std::to_string(value2), std::to_string(userId),
                                             std::to_string(jobContext), flag ? "1" : "0"});
}

int EvJobMgr::convertToTask(long long jobContext, long domainId, long value3, unsigned long userId, long long taskId,
                            long value6) {
  return notifyJobManager("convertToTask", {std::to_string(jobContext), std::to_string(domainId), std::to_string(value3),
                                            std::to_string(userId), std::to_string(taskId), std::to_string(value6)});
}
