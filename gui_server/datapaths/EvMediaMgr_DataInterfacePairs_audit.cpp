// The audit of data interface pair changes: the pair record, the sorting of
// a request's deletions and creations into the four change lists, and the
// three audit records of a change.
//
// The records are written on the request's thread and held by the request
// transaction: kept with the change, undone with it.  A name of an end
// that cannot be read fails the audit, and the change with it: a record
// with the name missing would stand for the change.  A client or client
// group without a row is no failed read: its name is empty.
#include <cstring>
#include <string>

#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVClientGroup.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"

namespace {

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

// The name of an end, its client group's when GROUPID is non-zero, else its
// client's, into NAME: empty for a group or client without a row (no read
// failed; the pair is recorded with an empty name); false (logged) when it
// cannot be read.
bool endName(uint64_t clientId, int64_t groupId, std::string& name, EvDebug& log) {
  name.clear();
  if (groupId != 0) {
    KVClientGroup group(static_cast<int>(groupId));
    const int code = group.getName(name, nullptr);
    if (code == 0 || code == mm::db::kNoData) return true;
    log.error("The name of client group [%lld] could not be read: %s", static_cast<long long>(groupId),
              group.getErrorString());
    return false;
  }
  KVClient client(static_cast<int>(clientId));
  const int code = client.getName(name, nullptr);
  if (code == 0 || code == mm::db::kNoData) return true;
  log.error("The name of client [%llu] could not be read: %s", static_cast<unsigned long long>(clientId),
            client.getErrorString());
  return false;
}

// One record of OPERATION for USER with a parameter of MESSAGEID per item of
// each list (the status as a fifth argument when WITHSTATUS); written only
// when it holds a parameter.  False (logged) when a name or the record
// could not be written.
bool writeRecord(int operation, int user, bool withStatus,
                 std::initializer_list<std::pair<int, const std::vector<PipelinePairSetItem>*>> lists, EvDebug& log) {
  mm::request::AuditRecord record(KvEntities::EntityType{}, 0, operation, user);
  for (const auto& [messageId, items] : lists) {
    for (const PipelinePairSetItem& item : *items) {
      std::string source;
      std::string destination;
      if (!endName(item.srcClientId, item.srcGroupId, source, log) ||
          !endName(item.destClientId, item.destGroupId, destination, log))
        return false;
      if (withStatus) {
        record.param(messageId, source, std::string(item.srcInterface), destination,
                     std::string(item.destInterface), static_cast<unsigned long>(item.status));
      } else {
        record.param(messageId, source, std::string(item.srcInterface), destination,
                     std::string(item.destInterface));
      }
    }
  }
  if (record.params() == 0 || record.write() == 0) return true;
  log.error("The audit record [0x%x] of the data interface pair change was not written.", operation);
  return false;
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

bool writePairAudit(const PairChanges& changes, int userId, EvDebug& log) {
  log.debugLvl(7, "Logging Add/Delete/Edit DIP operations to Audit Trail");
  return writeRecord(kAuditDeletedPairs, userId, true, {{kParamPair, &changes.deleted}}, log) &&
         writeRecord(kAuditAddedPairs, userId, true, {{kParamPair, &changes.added}}, log) &&
         writeRecord(kAuditEditedPairs, userId, false,
                     {{kParamEditedNonZeroStatus, &changes.editedNonZeroStatus},
                      {kParamEditedZeroStatus, &changes.editedZeroStatus}},
                     log);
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
