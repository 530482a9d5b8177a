// The unidentified media group control request: export every medium of a
// library's unidentified group to an export location (6), move media from
// it to a spare group (18), or nothing (7); each operation element runs with
// the values of the elements before it.
//
// Rights: the administer right on the library (LibraryAccessScope::admit),
// asked at each operation element; a refusal answers status 0 and raises no
// alert.  The group and the move's target must lie in that library (the
// scope's check: a right on library A never moves media of library B, and
// each medium a move takes is asked where it lies when it is moved); the
// export location an export names by its text must be one the user manages
// (mm::request::ExportLocations; a text naming no stored location asks
// nothing).
//
// An id element (domain, media agent, library, group, target) is read
// whole: one whose number does not fit a 32-bit id is answered status 0
// (0x23000730) before it is used, never cut to its first word.
//
// Each operation that succeeded (a move with its audit record, an export
// with the export requests it stored) is kept at a named commit point
// (keepDone) before the next element is read: an operation that fails or is
// refused later answers its own failure alone and leaves the earlier ones in
// place.  A commit that fails answers 0x230001e3 and undoes the operation
// that succeeded last.  Those commits (and the export's calls) let other
// writers in: a move after one records the library and groups as stored
// then, read again, not as the elements read them.
#include <memory>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/db/TurnStamp.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/KVMMspareGroup.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMSpareGroupDB.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kTag[] = "EvMediaMgr::onMsgUnidentifiedGroupControl";

enum Element : unsigned int {
  kDomain = 4106,
  kMediaAgent = 4107,
  kLibrary = 4108,
  kGroup = 4110,
  kTarget = 4111,
  kMediaCount = 4117,
  kExportLocation = 4118,
  kRowEnd = 2052,
  kOperation = 4001,
};

// The elements whose data is an id alone.
constexpr unsigned int kIdElements[] = {kDomain, kMediaAgent, kLibrary, kGroup, kTarget};

enum Code : unsigned int { kExportAll = 6, kNothing = 7, kMove = 18 };

constexpr int kEntityMediaGroup = 67;
constexpr int kAuditMove = 0x540000ad;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamGroupName = 0x550000c1;
constexpr int kParamTargetName = 0x550000c2;
constexpr int kParamMediaCount = 0x55000188;

constexpr unsigned long kMsgNotStored = 0x230001e3;  // the database did not keep the operation

struct Group {
  int id = 0;
  MMSpareGroup_t row;
  mm::db::TurnStamp readIn;  // the turn ROW was read in
};

// Group ID's row (zeroed when there is none).  A read that fails refuses
// the request's writes: the move's record names the group.
void readGroup(int id, Group& group) {
  MMDebug debug;
  MMSpareGroupDB groups(debug);
  group.id = id;
  group.row = MMSpareGroup_t();
  if (const int read = groups.getInfo(id, group.row, nullptr); read != mm::db::kOk && read != mm::db::kNoData)
    mm::db::failWrites("spare group [" + std::to_string(id) + "] could not be read");
  group.readIn.stamp();
}

// GROUP's row as stored now: read again when the request let others in
// since it was read (an earlier operation's commit point or export).
void readAgain(Group& group) {
  if (group.id != 0 && !group.readIn.current()) readGroup(group.id, group);
}

// Keeps what the operation that succeeded did, with its record, whatever
// a later operation of the request does.  False when the commit failed
// (logged): the operation's work is undone.
bool keepDone(mm::request::Responder& responder) {
  return mm::request::commitPoint(responder.log(), "an operation that succeeded keeps its effect and record") == 0;
}

}  // namespace

bool EvMediaMgr::onMsgUnidentifiedGroupControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  unsigned long code = 0;
  auto answer = [&](unsigned long status, const std::string& text) {
    return responder.answerOperation(code, status, text);
  };
  int domainId = 0;
  int libraryId = 0;
  std::string libraryName;
  mm::db::TurnStamp libraryNameIn;
  const auto readLibraryName = [&] {
    char name[kLibraryNameSize];
    libraryName = getLibraryName(static_cast<unsigned int>(libraryId), name);
    libraryNameIn.stamp();
  };
  Group group;
  Group target;
  int mediaCount = 0;
  bool located = false;
  std::string location;

  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    // An id is read whole, never cut to its first word.
    if (mm::request::idDoesNotFit(kIdElements, walk.type(), e))
      return answer(0, responder.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
    switch (walk.type()) {
      case kDomain:
        domainId = e.word(0);
        continue;
      case kMediaAgent:
      case kRowEnd:
        continue;
      case kLibrary:
        libraryId = e.word(0);
        readLibraryName();
        continue;
      case kGroup:
        readGroup(e.word(0), group);
        continue;
      case kTarget:
        readGroup(e.word(0), target);
        continue;
      case kMediaCount:
        mediaCount = e.word(0);
        continue;
      case kExportLocation:
        location = std::string(e.text(0));
        located = true;
        continue;
      case kOperation:
        break;
      default:
        responder.logUnprocessed(walk.type());
        continue;
    }
    code = static_cast<unsigned int>(e.word(0));
    // The scope of this operation: the request's library alone.
    LibraryAccessScope scope;
    const long library = static_cast<unsigned int>(libraryId);
    mm::request::Refusal refused = scope.admit(*this, who, domainId, library);
    if (!refused && (code == kExportAll || code == kMove))
      refused = scope.checkWithin(LibraryAccessScope::Target::SpareGroup, group.id, library, who);
    if (!refused && code == kMove)
      refused = scope.checkWithin(LibraryAccessScope::Target::SpareGroup, target.id, library, who);
    // The export location the media are exported to, named by its stored
    // name: the user must manage it.
    if (!refused && code == kExportAll && located) {
      EvSecurityCheck check(who.sequence);
      int locationId = 0;
      refused = mm::request::ExportLocations(check, who, domainId).byName(location, locationId);
    }
    if (refused) {
      responder.log().error("%s", refused.text().c_str());
      return answer(0, refused.text());
    }
    if (code == kNothing) continue;
    if (code == kExportAll) {
      KVMMspareGroup media(group.id, 1);
      int count = 0;
      // Freed on every way out, an exception from the export's outside
      // calls included.
      const std::unique_ptr<MediaIdInfo[], void (*)(MediaIdInfo*)> list(media.getMediaList(count),
                                                                         &KVMMspareGroup::deleteMediaList);
      // A group without media exports nothing; a list that cannot be read
      // is a failure, never taken for an empty group.
      if (list == nullptr && media.GetErrorCode() != 0) return answer(0, responder.failureText(media));
      int failed = 0;
      KVMMmedInfo exporter(1);
      if (count > 0 && located)
        failed = exporter.exportMediaBulk(list.get(), count, location.c_str(), -1, true, 0, nullptr);
      if (failed != 0) return answer(0, responder.failureText(exporter));
      if (!keepDone(responder)) return answer(0, responder.text(kMsgNotStored));
      continue;
    }
    if (code == kMove) {
      // The names the record shows as stored now.
      if (libraryId != 0 && !libraryNameIn.current()) readLibraryName();
      readAgain(group);
      readAgain(target);
      KVMMspareGroup media(group.id, 1);
      // The media the move takes, as the group holds them now: each must
      // lie in the request's library (another writer may have moved one
      // away since the group was asked).
      {
        int count = 0;
        const std::unique_ptr<MediaIdInfo[], void (*)(MediaIdInfo*)> held(media.getMediaList(count),
                                                                          &KVMMspareGroup::deleteMediaList);
        if (held == nullptr && media.GetErrorCode() != 0) return answer(0, responder.failureText(media));
        for (int k = 0; !refused && k < count; ++k)
          refused = scope.checkWithin(LibraryAccessScope::Target::Media, static_cast<long>(held[k].MediaId), library,
                                      who);
        if (refused) {
          responder.log().error("%s", refused.text().c_str());
          return answer(0, refused.text());
        }
      }
      if (media.moveBetweenSpares(target.id, mediaCount) == -1) return answer(0, responder.failureText(media));
      mm::request::AuditRecord audit(kEntityMediaGroup, group.id, kAuditMove, who.user);
      audit.param(kParamLibraryName, libraryName)
          .param(kParamGroupName, std::string(group.row.SpareGroupName))
          .param(kParamTargetName, std::string(target.row.SpareGroupName));
      if (mediaCount != 0) audit.param(kParamMediaCount, static_cast<unsigned int>(mediaCount));
      audit.write();
      if (!keepDone(responder)) return answer(0, responder.text(kMsgNotStored));
      continue;
    }
    const std::string text = "Unsupported operation type [" + std::to_string(code) + "] specified.";
    responder.log().error("%s", text.c_str());
    return answer(0, text);
  }
  if (walk.cutShort()) return answer(0, responder.text(mm::request::kMsgWalkCutShort));
  return answer(1, "");
}
