// Media queries that answer from the database or the storage policy
// manager without the list builder: the search for one medium by barcode or
// unique id, the media holding the data of jobs, the erasable media of a
// library, the media a drive can use by its recording format, and the raw
// media prediction of a restore (which sends no reply).
//
// The texts of the search and of the media of jobs sit at fixed offsets
// after the parameter words (the search text at byte 8, the name at 16, the
// job ids at 272); each is read within the request body, up to its NUL or
// the body's end.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Db/Proc/MMS2GetErasableMediaAndSideList.h"
#include "Db/Proc/MMS2GetMediaListByDriveRecFmt.h"
#include "gui_server/media/EvMediaMgr_MediaLists.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/EvRestoreTask.h"
#include "platform/jobs/KVManageDBForJM.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/policy/ArchiveManagerCT.h"

using namespace mm::medialists;
namespace el = mm::request::elements;

namespace {

const char kSearchTag[] = "EvMediaMgr::onMsgSearchMedia";
const char kForJobTag[] = "EvMediaMgr::onMsgGetMediaForJob";
const char kErasableTag[] = "EvMediaMgr::lookupErasableMediaList";
const char kRecFmtTag[] = "EvMediaMgr::lookupMediaListByDriveRecFmt";
const char kPredictionTag[] = "EvMediaMgr::onMsgMediaPrediction";

constexpr unsigned long kMountPath = 8085;
constexpr unsigned long kMediaGroup = 9151;
constexpr unsigned long kAged = 8193;

// Offsets after the start of the parameter words (word 1).
constexpr size_t kSearchTextOffset = 8;
constexpr size_t kNameOffset = 16;
constexpr size_t kNameSize = 256;
constexpr size_t kJobIdsOffset = 272;
// A job id of the job id text holds at most this many characters.
constexpr size_t kJobIdCharacters = 11;
constexpr int kRestoreJobType = 5;
// Word 1 and word 2 lie in the request header; the body holds the words
// from word 3 on, so an offset after the words is 8 bytes less in the body.
constexpr size_t kHeaderWordsSize = 8;

// The text at OFFSET after the parameter words, within the body.
std::string_view textAfterWords(const MessageInfo& info, size_t offset, size_t size = MessageInfo::kBodyCapacity) {
  const size_t start = offset - kHeaderWordsSize;
  const mm::request::ElementView body(info.body + start, std::min(size, MessageInfo::kBodyCapacity - start));
  return body.text(0);
}

// The ids of a job id text: separated by commas, each cut to its first
// kJobIdCharacters characters; empty ids are skipped.
std::vector<std::string> jobIdsOf(std::string_view text) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view id = text.substr(start, (comma == std::string_view::npos ? text.size() : comma) - start);
    if (!id.empty()) ids.emplace_back(id.substr(0, kJobIdCharacters));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ids;
}

}  // namespace

std::string mm::medialists::jobListXml(const std::vector<std::string>& ids) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("r");
  for (const std::string& id : ids) root.append_child("h").append_attribute("jobId").set_value(id.c_str());
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

bool EvMediaMgr::onMsgSearchMedia(MessageInfo* info) {
  const std::string text(textAfterWords(*info, kSearchTextOffset));
  KVMMmedInfo medium(1);
  int mediaId = 0;
  medium.getMediaIdForBarUniqId(text.c_str(), info->parameterWord(2) == 0, mediaId);
  begin(kMediaSearchReply, info->header.sequenceNumber, &info->connection, true);
  if (mediaId < 1) {
    EvDebug().Debug(kSearchTag, "No medium has the barcode or unique id [%s]", text.c_str());
    el::addInt(*this, kRowEnd, 1);
  } else {
    medium.setMediaId(mediaId);
    const char* barcode = medium.getBarCode();
    el::addIdText(*this, kMedium, mediaId, barcode != nullptr ? barcode : "");
    lookupMediaProperties(static_cast<unsigned long>(mediaId));
  }
  end(0);
  return true;
}

bool EvMediaMgr::onMsgGetMediaForJob(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kForJobTag, kMediaForJobReply, {2, 3}, [&] {
    const std::string jobText(textAfterWords(*info, kJobIdsOffset));
    if (jobText.empty()) {
      el::addInt(*this, kRowEnd, 0);
      return true;
    }
    const std::vector<std::string> ids = jobIdsOf(jobText);
    const std::string name(textAfterWords(*info, kNameOffset, kNameSize));
    const int storagePolicyId = static_cast<int>(info->parameterWord(3));
    int copyId = static_cast<int>(info->parameterWord(2));
    if (copyId == 0 && !name.empty() && storagePolicyId != 0)
      copyId = static_cast<int>(getArchGroupCopyInfo(static_cast<unsigned long>(storagePolicyId), name.c_str()));

    GetMediaListByJobCopyArgs_t args;
    args.jobXml = jobListXml(ids);
    args.Big32 = info->parameterWord(1);
    args.storagePolicyId = storagePolicyId;
    args.copyId = copyId;
    args.Big56 = info->parameterWord(4);
    // The type of the first job decides: a restore job's media are those
    // it reads.
    const long long firstJob = ids.empty() ? 0 : std::strtoll(ids.front().c_str(), nullptr, 10);
    int jobType = 0;
    KVManageDBForJM::GetJobTypeForJobID(firstJob, jobType, KVManageDBForJM::getDefaultDomionID(), nullptr, nullptr);
    ArchiveManagerCT manager(nullptr);
    GetMediaListByJobCopyRet_t media;
    const int read = jobType == kRestoreJobType ? manager.getMediaListForRestoreJob(args.jobXml, &media)
                                                : manager.getMediaListByJobCopy(&args, &media);
    if (read != 0) {
      EvDebug().Error(kForJobTag, "Get volumes for job(s) %s failed.", jobText.c_str());
      return true;
    }
    const std::string notAvailable = mm::request::locText(kMsgNotAvailable, identity().locale);
    for (const GetMediaListByJobCopyEl_t& m : media.media) {
      const bool onMountPath = (m.mediaFlags & 0x8) != 0;
      el::addInt(*this, kDisplayAttributes, static_cast<int>(m.mediaFlags));
      if (onMountPath) el::addIdText(*this, kMountPath, static_cast<int>(m.locationId), m.locationName);
      el::addText(*this, kUniqueId, m.uniqueId);
      el::addIdText(*this, kMedium, static_cast<int>(m.mediaId), m.barcode);
      if (!onMountPath)
        el::addTwoIdsText(*this, kLocation, static_cast<int>(m.locationType), static_cast<int>(m.locationId),
                          m.locationName);
      el::addInts(*this, kMediaGroup,
                  {static_cast<int>(m.mediaGroupId), static_cast<int>(m.streamNumber), static_cast<int>(m.Big9)});
      KVMMmedInfo medium(static_cast<int>(m.mediaId), 1);
      LibIdInfo library;
      if (medium.getLibForMedia(static_cast<int>(m.mediaId), library) == 0) {
        el::addIdText(*this, kLibrary, library.LibraryId, library.LibraryName);
      } else {
        EvDebug().Debug(kForJobTag, "Error retrieving the library Info for the Media %lld", m.mediaId);
        el::addIdText(*this, kLibrary, 0, notAvailable);
      }
      el::addIdText(*this, kStoragePolicy, storagePolicyId, m.storagePolicyName);
      el::addIdText(*this, kCopy, copyId, m.copyName);
      el::addInt(*this, kRowEnd, 0);
    }
    return true;
  });
}

bool EvMediaMgr::onMsgGetErasableMediaList(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetErasableMediaList", kErasableMediaReply, {2},
                                   [&] { return lookupErasableMediaList(info->parameterWord(1), info->parameterWord(2)); });
}

bool EvMediaMgr::onMsgGetMediaListByDriveRecFmt(MessageInfo* info) {
  return mm::request::answerLookup(
      *this, info, "EvMediaMgr::onMsgGetMediaListByDriveRecFmt", kDriveMediaReply, {2},
      [&] { return lookupMediaListByDriveRecFmt(info->parameterWord(1), info->parameterWord(2)); });
}

bool EvMediaMgr::lookupErasableMediaList(unsigned long, unsigned long libraryId) {
  const std::optional<int> library = mm::request::unsignedToId32(libraryId);
  if (!library) {
    EvDebug().Error(kErasableTag, "Library id [%lu] does not fit an id", libraryId);
    return true;
  }
  MMS2GetErasableMediaAndSideList media(nullptr);
  media.setIsolationType(4);
  media.setValues(*library);
  const int read = mm::request::eachRow(media, [&](const MMS2GetErasableMediaAndSideList_t& r) {
    el::addIdText(*this, kMedium, r.MediaId, r.MediaBarCode);
    el::addText(*this, kUniqueId, r.MediaUniqueId);
    el::addIdText(*this, kSideName, r.MediaSideId, r.MediaSideName);
    el::addInt(*this, kDisplayAttributes, r.MediaAttributes);
    el::addInt(*this, kRowEnd, 0);
  });
  if (read != mm::db::kNoData)
    EvDebug().Debug(kErasableTag, "Error retrieving the list of Erasable Media for the library %lu, error = %s",
                    libraryId, media.getErrorStr(read));
  return true;
}

bool EvMediaMgr::lookupMediaListByDriveRecFmt(unsigned long, unsigned long driveId) {
  const std::optional<int> drive = mm::request::unsignedToId32(driveId);
  if (drive) {
    MMS2GetMediaListByDriveRecFmt media(nullptr);
    media.setIsolationType(4);
    media.setValues(*drive);
    const int read = mm::request::eachRow(media, [&](const MMS2GetMediaListByDriveRecFmt_t& r) {
      if (r.o_isCleaningMedia != 0 || r.o_isWormMedia != 0 || r.o_isDeprecatable != 0) return;
      el::addIdText(*this, kMedium, r.o_mediaId, r.o_mediabarCode);
      el::addIdText(*this, kSideName, r.o_mediaSideId, r.o_sideName);
      el::addInt(*this, kAged, r.o_isAged);
    });
    if (read != mm::db::kNoData)
      EvDebug().Debug(kRecFmtTag, "Error retrieving the list of compatible media list for the drive %lu, error = %s",
                      driveId, media.getErrorStr(read));
  } else {
    EvDebug().Error(kRecFmtTag, "Drive id [%lu] does not fit an id", driveId);
  }
  el::addInt(*this, kRowEnd, 0);
  return true;
}

bool EvMediaMgr::onMsgMediaPrediction(MessageInfo* info) {
  enum Element : unsigned int {
    kScope = 8521,
    kCopyPrecedence = 4092,
    kTimeFrom = 8382,
    kTimeTo = 8381,
    kMode = 8193,
    kApplication = 2106,
    kRun = 2052,
  };
  EvDebug log(kPredictionTag);
  // The last value of each element; a value shorter than its element reads
  // its missing bytes as zero.
  unsigned int scope[5] = {};
  unsigned int precedence = 0;
  unsigned int timeFrom = 0;
  unsigned int timeTo = 0;
  int mode = 0;
  unsigned int appId = 0;
  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    switch (walk.type()) {
      case kScope:
        for (size_t i = 0; i < 5; ++i) scope[i] = static_cast<unsigned int>(e.word(i));
        break;
      case kCopyPrecedence: precedence = static_cast<unsigned int>(e.word(1)); break;
      case kTimeFrom: timeFrom = static_cast<unsigned int>(e.word(0)); break;
      case kTimeTo: timeTo = static_cast<unsigned int>(e.word(0)); break;
      case kMode: mode = e.word(0); break;
      case kApplication: appId = static_cast<unsigned int>(e.word(0)); break;
      case kRun: {
        log.debug("DomionId=%u, ClientId=%u, AppTypeId=%u, InstanceId=%u, BackupSetId=%u, Copy=%u, TimeFrom=%u, "
                  "TimeTo=%u, appId=%lu",
                  scope[0], scope[1], scope[2], scope[3], scope[4], precedence, timeFrom, timeTo,
                  static_cast<unsigned long>(appId));
        EvRestoreTask task;
        task.setTaskParameters(info->header.sequenceNumber, 0, 0, 0, scope[0], scope[1], scope[4], 0, timeFrom, timeTo,
                               scope[2], scope[3], 0, 0);
        task.setArchGroupCopyPrecedence(static_cast<int>(precedence));
        if (apiRawMediaPredictionV5_9(&task, mode, appId, nullptr) != 0) {
          log.debug("apiRawMediaPrediction() Failed.");
        } else {
          log.debug("Raw Media Prediction was done successfully.");
        }
        break;
      }
      default: break;
    }
  }
  // Elements after one that does not fit were never read: the request is
  // not taken as done.
  if (walk.cutShort()) {
    mm::request::Responder(*this, kPredictionTag)
        .failLogged("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    return false;
  }
  return true;
}
