// The steps the pair change requests take on the stored pipelines of one
// pair through the storage policy manager, and the id words of the area's
// lookup requests.
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/policy/ArchiveManagerCT.h"

// Asks the manager for the pipelines between the pair's two ends, by clients and groups but not by
// interface, and deletes them one by one, handing TRAN to each call. The first failure ends the
// loop with the earlier deletions already made and noted in CHANGES, and this function rolls
// nothing back. FAILEDPIPELINE is set only with DeleteFailed; an empty list gives Done.
PairStep deletePipelinesOf(ArchiveManagerCT& manager, const PipelinePairSetItem& pair, DBtran* tran,
                           PairChanges& changes, int64_t& failedPipeline) {
  GetArchPipeLineListArgs_t args;
  args.srcClientId = pair.srcClientId;
  args.destClientId = pair.destClientId;
  args.srcClientGroupId = pair.srcGroupId;
  args.destClientGroupId = pair.destGroupId;
  args.tran = tran;
  GetArchPipeLineListRet_t list;
  if (manager.getArchPipeLineList(&args, &list) != 0) return PairStep::ListFailed;
  for (const ArchPipelineListEl_t& pipe : list.list) {
    DeleteArchPipeLineArgs_t remove;
    remove.pipelineId = pipe.pipelineId;
    remove.tran = tran;
    DeleteArchPipeLineRet_t removed;
    if (manager.deleteArchPipeLine(&remove, &removed) != 0) {
      failedPipeline = pipe.pipelineId;
      return PairStep::DeleteFailed;
    }
    // Noted only once the deletion succeeded: the ends come from the request, but status and
    // interfaces from the stored row, which may differ from those requested.
    PipelinePairSetItem old = pair;
    old.status = static_cast<uint32_t>(pipe.status);
    PipelinePairSetItem::setInterface(old.srcInterface, pipe.srcInterface);
    PipelinePairSetItem::setInterface(old.destInterface, pipe.destInterface);
    changes.removed(old);
  }
  return PairStep::Done;
}

// Makes no check for a pipeline already stored between these ends; any non-zero code from the
// manager becomes CreateFailed.
PairStep createPipeline(ArchiveManagerCT& manager, const PipelinePairSetItem& pair, DBtran* tran) {
  CreateArchPipelineArgs_t args;
  args.srcClientId = pair.srcClientId;
  args.destClientId = pair.destClientId;
  args.srcInterface = pair.srcInterface;
  args.destInterface = pair.destInterface;
  args.status = static_cast<int32_t>(pair.status);
  args.srcClientGroupId = pair.srcGroupId;
  args.destClientGroupId = pair.destGroupId;
  args.tran = tran;
  CreateArchPipelineRet_t ret;
  return manager.createArchPipeline(&args, &ret) == 0 ? PairStep::Done : PairStep::CreateFailed;
}

// Stops at the first word refused; the callers then return 0 without adding an answer.
std::optional<std::vector<int>> idWordsOrRefuse(mm::request::Responder& responder, const MessageInfo& info,
                                                size_t count) {
  // One slot more than COUNT, so that words[n] is request word n: a count of 7 gives indexes 0 to
  // 7, and slot 0 stays 0.
  std::vector<int> words(count + 1, 0);
  for (size_t n = 1; n <= count; ++n) {
    const std::optional<int> word = mm::request::idWordOrRefuse(responder, info, n);
    if (!word) return std::nullopt;
    words[n] = *word;
  }
  return words;
}
