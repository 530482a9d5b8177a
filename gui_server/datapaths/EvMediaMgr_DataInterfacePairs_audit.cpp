// The audit of data interface pair changes: the pair record, the sorting of
// a request's deletions and creations into the four change lists, and the
// thread that writes the three audit records of a committed change.
//
// The thread reads only its own record (copies of the lists) and the names
// of the ends; its records have no transaction and are written at once.  A
// name that cannot be read is written empty: the change stands committed
// whatever the audit finds.
#include <cstring>
#include <memory>
#include <string>

#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVClientGroup.h"
#include "platform/db/Database.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"
#include "platform/sys/KvThread.h"
#include "platform/sys/WorkerThreads.h"

namespace {

const char kThreadTag[] = "logDIPOperationsToAuditTrail";

constexpr int kAuditDeletedPairs = 0x5400021d;
constexpr int kAuditAddedPairs = 0x540001c1;
constexpr int kAuditEditedPairs = 0x5400021e;
constexpr int kParamPair = 0x550005df;
constexpr int kParamEditedNonZeroStatus = 0x550005e1;
constexpr int kParamEditedZeroStatus = 0x550005e0;

bool sameEnds(const PipelinePairSetItem& a, const PipelinePairSetItem& b) {
  return a.srcClientId == b.srcClientId && a.destClientId == b.destClientId && a.srcGroupId == b.srcGroupId &&
         a.destGroupId == b.destGroupId && std::strcmp(a.srcInterface, b.srcInterface) == 0 &&
         std::strcmp(a.destInterface, b.destInterface) == 0;
}

// The name of an end: its client group's when GROUPID is non-zero, else its
// client's; empty when it cannot be read.
std::string endName(uint64_t clientId, int64_t groupId) {
  std::string name;
  if (groupId != 0) {
    KVClientGroup group(static_cast<int>(groupId));
    group.getName(name, nullptr);
  } else {
    KVClient client(static_cast<int>(clientId));
    client.getName(name, nullptr);
  }
  return name;
}

// One record of OPERATION for USER with a parameter of MESSAGEID per item of
// each list (the status as a fifth argument when WITHSTATUS); written only
// when it holds a parameter.
void writeRecord(int operation, int user, bool withStatus,
                 std::initializer_list<std::pair<int, const std::vector<PipelinePairSetItem>*>> lists) {
  mm::request::AuditRecord record(KvEntities::EntityType{}, 0, operation, user);
  for (const auto& [messageId, items] : lists) {
    for (const PipelinePairSetItem& item : *items) {
      const std::string source = endName(item.srcClientId, item.srcGroupId);
      const std::string destination = endName(item.destClientId, item.destGroupId);
      if (withStatus) {
        record.param(messageId, source, std::string(item.srcInterface), destination,
                     std::string(item.destInterface), static_cast<unsigned long>(item.status));
      } else {
        record.param(messageId, source, std::string(item.srcInterface), destination,
                     std::string(item.destInterface));
      }
    }
  }
  if (record.params() > 0) record.write();
}

}  // namespace

bool PipelinePairSetItem::operator==(const PipelinePairSetItem& other) const {
  return sameEnds(*this, other) && status == other.status;
}

bool PipelinePairSetItem::isSamePairWithDifferentStatus(const PipelinePairSetItem& other) const {
  return sameEnds(*this, other) && status != other.status;
}

void PipelinePairSetItem::setInterface(char (&field)[kInterfaceSize], std::string_view name) {
  const size_t n = name.size() < kInterfaceSize ? name.size() : kInterfaceSize - 1;
  std::memset(field, 0, kInterfaceSize);
  std::memcpy(field, name.data(), n);
}

void PairChanges::created(const PipelinePairSetItem& item) {
  for (auto it = deleted.begin(); it != deleted.end(); ++it) {
    if (*it == item) {
      deleted.erase(it);
      return;
    }
  }
  for (auto it = deleted.begin(); it != deleted.end(); ++it) {
    if (it->isSamePairWithDifferentStatus(item)) {
      deleted.erase(it);
      (item.status != 0 ? editedNonZeroStatus : editedZeroStatus).push_back(item);
      return;
    }
  }
  added.push_back(item);
}

void logDIPOperationsToAuditTrail(void* params) {
  const std::unique_ptr<PipeLineGUIAuditThreadParams> p(static_cast<PipeLineGUIAuditThreadParams*>(params));
  EvDebug().DebugLvl(7, kThreadTag, "Logging Add/Delete/Edit DIP operations to Audit Trail");
  writeRecord(kAuditDeletedPairs, p->userId, true, {{kParamPair, &p->deletedPairs}});
  writeRecord(kAuditAddedPairs, p->userId, true, {{kParamPair, &p->addedPairs}});
  writeRecord(kAuditEditedPairs, p->userId, false,
              {{kParamEditedNonZeroStatus, &p->editedPairsNonZeroStatus},
               {kParamEditedZeroStatus, &p->editedPairsZeroStatus}});
  mm::db::closeThreadConnections();
  WorkerThreads::finished();
}

void startPairAudit(const PairChanges& changes, int userId, const char* tag) {
  if (changes.empty()) return;
  auto params = std::make_unique<PipeLineGUIAuditThreadParams>();
  params->addedPairs = changes.added;
  params->deletedPairs = changes.deleted;
  params->editedPairsNonZeroStatus = changes.editedNonZeroStatus;
  params->editedPairsZeroStatus = changes.editedZeroStatus;
  params->userId = userId;
  EvDebug log(tag);
  log.debugLvl(7, "Creating a separete thread to log DIP operations to Audit Trail");
  WorkerThreads::started();
  KvThread thread;
  if (const int code = thread.createThread(logDIPOperationsToAuditTrail, params.get())) {
    WorkerThreads::finished();
    log.error("The audit thread of the data interface pair changes could not be started: error [%d]", code);
    return;  // PARAMS is still ours and goes here
  }
  params.release();  // the thread's now
}

void convertStructPipelinePairSetItemToClass(std::vector<PipelinePairSetItem>& items, const MessageList& pairs) {
  for (const VLMessageBase& pair : pairs) {
    PipelinePairSetItem item;
    const VLMessageBase* source = pair.findObject(1);
    const VLMessageBase* destination = pair.findObject(2);
    item.srcClientId = source ? static_cast<uint32_t>(source->getInt(1)) : 0;
    item.destClientId = destination ? static_cast<uint32_t>(destination->getInt(1)) : 0;
    item.status = static_cast<uint32_t>(pair.getInt(4));  // the 32-bit status, as stored
    PipelinePairSetItem::setInterface(item.srcInterface, source ? source->getText(2) : std::string());
    PipelinePairSetItem::setInterface(item.destInterface, destination ? destination->getText(2) : std::string());
    item.srcGroupId = static_cast<int32_t>(pair.getInt(3));
    item.destGroupId = static_cast<int32_t>(pair.getInt(5));
    items.push_back(item);
  }
}
