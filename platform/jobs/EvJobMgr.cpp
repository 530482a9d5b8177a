// The job manager client: requests recorded and answered through
// platform/effects.
#include "platform/jobs/EvJobMgr.h"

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
