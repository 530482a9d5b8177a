// What the data interface pair requests share: the pair record of a change
// (PipelinePairSetItem), the four change lists with the rule that sorts a
// request's deletions and creations into them (PairChanges), and the audit
// records of a change (writePairAudit), and the rights on a pair's end
// (pairEndRefusal).
//
// A data interface pair (a pipeline) routes data from a network interface of
// a source end to one of a destination end, each end a client or a client
// group (group id non-zero).  A change request deletes the pipelines it
// replaces, then creates the requested pairs; the sorting turns the two
// into what changed:
//   - a created pair equal to a deleted one: unchanged, audited nowhere;
//   - a created pair with the ends and interfaces of a deleted one but
//     another status: edited (to a non-zero status, or to zero);
//   - any other created pair: added; what stays deleted: deleted.
// The audit writes one record per non-empty kind, in the order deleted
// (0x5400021d), added (0x540001c1), edited (0x5400021e), on the request's
// thread: the records are held by the request transaction, kept with the
// change or undone with it.
//
// Thread-safety: records are values; writePairAudit runs on the thread that
// serves the request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui_server/frame/RequestRefusal.h"

class EvDebug;
class EvSecurityCheck;

class ArchiveManagerCT;
class DBtran;
class MessageList;
struct MessageInfo;
namespace mm::request {
class Responder;
}

// The text that pipeline replies carry for the empty interface name of a
// client group end.
inline constexpr const char* kNoDefaultInterface = "No Default Interface";

struct PipelinePairSetItem {
  static constexpr size_t kInterfaceSize = 256;  // 255 characters and the NUL

  uint64_t srcClientId = 0;
  uint64_t destClientId = 0;
  uint64_t status = 0;  // a 32-bit status held in 64 bits
  char srcInterface[kInterfaceSize] = {};
  char destInterface[kInterfaceSize] = {};
  int64_t srcGroupId = 0;   // 0: the source end is a client
  int64_t destGroupId = 0;  // 0: the destination end is a client

  PipelinePairSetItem() = default;
  PipelinePairSetItem(const PipelinePairSetItem& other) = default;
  PipelinePairSetItem& operator=(const PipelinePairSetItem& other) = default;

  // Same ends, interfaces (byte for byte) and status.
  bool operator==(const PipelinePairSetItem& other) const;
  // Same ends and interfaces, another status.
  bool isSamePairWithDifferentStatus(const PipelinePairSetItem& other) const;

  // True when NAME fits an interface field (at most 255 bytes).
  static bool fits(std::string_view name) { return name.size() < kInterfaceSize; }
  // Copies NAME into FIELD.  REQUIRES: fits(NAME).
  static void setInterface(char (&field)[kInterfaceSize], std::string_view name);
};

// The four change lists of one request.
struct PairChanges {
  std::vector<PipelinePairSetItem> added;
  std::vector<PipelinePairSetItem> deleted;
  std::vector<PipelinePairSetItem> editedNonZeroStatus;
  std::vector<PipelinePairSetItem> editedZeroStatus;

  // A stored pipeline the request deleted.
  void removed(const PipelinePairSetItem& item) { deleted.push_back(item); }
  // A requested pair the request created: sorted against the deletions.
  void created(const PipelinePairSetItem& item);
  bool empty() const {
    return added.empty() && deleted.empty() && editedNonZeroStatus.empty() && editedZeroStatus.empty();
  }
};

// Writes the audit records of CHANGES for USERID, each held by the request
// transaction.  False (logged under LOG's tag) when the name of an end
// cannot be read or a record cannot be written: the change must then fail,
// as a record with a name missing would stand for it.
bool writePairAudit(const PairChanges& changes, int userId, EvDebug& log);

// Fills the ids of each pair of PAIRS (a list of EVGui::ArchPipeLineInfo)
// that names an end by reference: a client id of 0 (field 1 or 2) from the
// client entity (field 6 or 7: its id, else its name looked up), a group id
// of 0 (field 3 or 5) from the group entity (field 8 or 9) likewise.  Ids
// the request gives stay; a name that resolves to nothing leaves 0.
void parseEntityAndUpdateId(MessageList& pairs);

// Appends one item per pair of PAIRS (a list of EVGui::ArchPipeLineInfo) to
// ITEMS, in order: client ids read as unsigned 32-bit values, status and
// group ids as 32-bit values, interface names cut to 255 bytes (the change
// requests refuse longer names before they get here).
void convertStructPipelinePairSetItemToClass(std::vector<PipelinePairSetItem>& items, const MessageList& pairs);

// What a step on the stored pipelines of a pair did.
enum class PairStep { Done, ListFailed, DeleteFailed, CreateFailed };

// Deletes every stored pipeline between the ends of PAIR in TRAN, each
// appended to CHANGES as removed (with PAIR's ids and the pipeline's
// interfaces and status).  ListFailed, or DeleteFailed with the pipeline in
// FAILEDPIPELINE, stops at the first failure.
PairStep deletePipelinesOf(ArchiveManagerCT& manager, const PipelinePairSetItem& pair, DBtran* tran,
                           PairChanges& changes, int64_t& failedPipeline);
// Creates PAIR in TRAN: Done or CreateFailed.
PairStep createPipeline(ArchiveManagerCT& manager, const PipelinePairSetItem& pair, DBtran* tran);

// The rights on one end of a data interface pair, asked on CHECK for USER,
// who may not manage the central server: the client right on its client
// CLIENTID (client 0: every client of the domain), and, when it names a
// client group (GROUPID non-zero), the right on every client, as an end of
// a group alone asks it: a group's pipelines carry the data of clients
// the user may not manage.  Empty when allowed; else the refusal, CHECK's
// response text.  Every change that takes a pair end asks it.
mm::request::Refusal pairEndRefusal(EvSecurityCheck& check, unsigned long user, uint64_t clientId, int64_t groupId);

// Parameter words 1 to COUNT of a lookup request read as ids; nothing, with
// the plain failure reply (kMsgIdDoesNotFit) sent through RESPONDER, when
// one does not fit.  Element 0 of the result is unused (words count from 1).
std::optional<std::vector<int>> idWordsOrRefuse(mm::request::Responder& responder, const MessageInfo& info,
                                                size_t count);
