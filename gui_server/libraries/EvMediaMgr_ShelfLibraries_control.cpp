// The shelf library control request: an element request whose operation
// elements install a shelf library (16), uninstall it (2), change its
// enabled state, alias and description (15) or create media in it (119)
// from a list of barcodes or from one shelf media element, each with the
// elements received before it.
//
// Transaction: the request's changes are the frame's request transaction
// (it makes no outside call), with a named commit point after each
// operation that succeeded: a later failure leaves the earlier operations
// done and undoes what the failing one began, the export location made for
// its new media included.  One more commit point: when media were created
// from barcodes but fewer than given, those created stay, with their
// records, and the answer says fewer were created.  When none was created
// nothing of that operation stays.  An export location for the new media
// that cannot be made fails the operation: media are never created without
// the location the request named.
//
// Right: media movement on the shelf library of the shelf library element
// (the shelf guard: only a library stored with type 8 passes), at every
// operation element before anything changes; an install asks it of every
// library of the domain (id 0: only a grant on the whole domain passes),
// whatever library the element names; no alert.  The spare group that
// created media go into must be one of that shelf library's, and the
// export location they are placed at is asked through the one place of
// export locations (mm::request::ExportLocations): the manage right on one
// named by id, the add right of export location control for one it makes
// by name.
//
// Answers: the first failure or refusal as one operation reply of status 0
// with its text; otherwise one operation reply of status 1 with the last
// operation code (0 when the request held none).
//
// Audit: every medium created is recorded, one record per medium (its
// entity, the shelf library's name, its barcode), held with it: kept when
// the medium stays, also when fewer were created than asked; an export
// location made for them is recorded as export location control records
// it.  The other operations write no record: an installed, changed or
// uninstalled shelf library leaves only its row.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "platform/log/EvEvent.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/MediaIdRecords.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kTag[] = "EvMediaMgr::onMsgShelfLibraryControl";

enum Element : unsigned int {
  kOperation = 4001,
  kDomain = 4106,
  kSpareGroup = 4109,
  kBarcode = 2251,
  kDescription = 8154,
  kShelfLibrary = 8180,
  kShelfMedia = 8181,
  kDestination = 8464,
};

// The elements whose data is an id alone: read whole, never cut.
constexpr unsigned int kIdElements[] = {kDomain, kSpareGroup};

enum Code : unsigned long { kUninstall = 2, kChange = 15, kInstall = 16, kCreateMedia = 119 };

constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;

constexpr unsigned long kMsgAccessRefused = 0x4200000c;  // the refusal
constexpr unsigned long kMsgDescriptionNotSet = 0x230003b2;  // the library id
constexpr unsigned long kMsgFewerMedia = 0x230002b5;
constexpr unsigned long kMsgNotStored = 0x230001e3;  // the database did not keep the change

// The record of each medium created.
constexpr int kEntityMedium = 46;
constexpr int kAuditMediumCreated = 0x54000231;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamBarcode = 0x55000019;

// The new shelf library row.
constexpr int kShelfLibraryType = 8;
const char kShelfVendor[] = "Korvane";
const char kShelfModel[] = "Shelf Library";
const char kShelfFirmware[] = "1.1";

// The alias of the shelf library element: at offset 32, at most 255 bytes.
constexpr size_t kAliasOffset = 32;
constexpr size_t kAliasMax = 255;

// A value of an element and whether the request gave it.
template <class T>
struct Given {
  T value{};
  bool given = false;
  void set(T v) {
    value = std::move(v);
    given = true;
  }
};

struct Destination {
  int id = 0;
  int value = 0;
  std::string name;
};

class ShelfControl {
 public:
  ShelfControl(EvMediaMgr& mgr, MessageInfo* info) : mgr_(mgr), info_(info), responder_(mgr, kTag) {}

  bool run() {
    mm::request::ElementWalk walk(*info_);
    unsigned long code = 0;
    while (walk.next()) {
      const mm::request::ElementView e = walk.element();
      if (mm::request::idDoesNotFit(kIdElements, walk.type(), e))
        return responder_.answerOperation(code, kFailed,
                                          responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
      switch (walk.type()) {
        case kDomain: domainId_ = e.word(0); break;
        case kShelfLibrary:
          libraryId_ = e.word(0);
          enabled_ = e.word(2);
          alias_ = std::string(e.text(kAliasOffset).substr(0, kAliasMax));
          break;
        case kSpareGroup: spareGroup_.set(e.word(0)); break;
        case kShelfMedia:
          shelfMediaValue_ = e.word(0);
          shelfMediaText_.set(std::string(e.text(4)));
          break;
        case kBarcode:
          barcodes_.push_back(std::string(e.text()));
          break;
        case kDestination:
          destination_.set(Destination{e.word(0), e.word(1), std::string(e.text(8))});
          break;
        case kDescription: {
          std::string piece = description_.value + std::string(e.text());
          description_.set(std::move(piece));
          break;
        }
        case kOperation: {
          code = static_cast<unsigned int>(e.word(0));
          if (std::optional<std::string> failure = operation(code))
            return responder_.answerOperation(code, kFailed, *failure);
          if (mm::request::commitPoint(responder_.log(), "an operation that succeeded stays") != 0)
            return responder_.answerOperation(code, kFailed, text(kMsgNotStored));
          break;
        }
        default:
          responder_.logUnprocessed(walk.type());
          break;
      }
    }
    if (walk.cutShort()) return responder_.answerOperation(code, kFailed, text(mm::request::kMsgWalkCutShort));
    return responder_.answerOperation(code, kSucceeded, "");
  }

 private:
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return responder_.text(id, args...);
  }

  // The right, then the operation: its failure text, or nothing.  An
  // install makes a library that has no row to ask about: the right is
  // asked of every library of the domain (id 0), whatever library the
  // shelf library element names.  Media created into a spare group go into
  // a group of the shelf library only.
  std::optional<std::string> operation(unsigned long code) {
    const mm::request::Identity& who = responder_.identity();
    EvSecurityCheck check(who.sequence);
    LibraryAccessScope scope;
    const long library = code == kInstall ? 0 : static_cast<unsigned int>(libraryId_);
    mm::request::Refusal refused = scope.admitShelf(check, who, domainId_, library);
    if (!refused && code == kCreateMedia && spareGroup_.given && spareGroup_.value != 0)
      refused = scope.checkWithin(LibraryAccessScope::Target::SpareGroup, spareGroup_.value, library, who);
    // The export location the new media are placed at: the manage right on
    // the one named by id, the add right for one to make by its name.
    if (!refused && code == kCreateMedia && destination_.given) {
      mm::request::ExportLocations locations(check, who, domainId_);
      refused = destination_.value.id != 0 ? locations.byId(destination_.value.id) : locations.toMake();
    }
    if (refused) {
      responder_.log().error("%s", refused.answerText(kMsgAccessRefused, 0).c_str());
      return refused.answerText(kMsgAccessRefused, who.locale);
    }
    switch (code) {
      case kInstall: return install();
      case kUninstall: return uninstall();
      case kChange: return change();
      case kCreateMedia: return createMedia(code);
      default:
        responder_.log().error("Unsupported operation type [%lu] specified.", code);
        return std::nullopt;
    }
  }

  std::optional<std::string> describe(int libraryId) {
    KVMMDBLibInfo libraryData;
    if (libraryData.setDescription(libraryId, description_.value.c_str(), nullptr) == -1) {
      const std::string failure = text(kMsgDescriptionNotSet, libraryId);
      responder_.log().error("%s", mm::request::locText(kMsgDescriptionNotSet, 0, libraryId).c_str());
      return failure;
    }
    return std::nullopt;
  }

  std::optional<std::string> install() {
    MMLibrary_t row;
    row.LibraryTypeId = kShelfLibraryType;
    mm::log::copyTextCut(alias_, row.LibraryName, sizeof row.LibraryName);
    mm::log::copyTextCut(alias_, row.AliasName, sizeof row.AliasName);
    mm::log::copyTextCut(kShelfVendor, row.LibraryVendor, sizeof row.LibraryVendor);
    mm::log::copyTextCut(kShelfModel, row.LibraryModel, sizeof row.LibraryModel);
    mm::log::copyTextCut(kShelfFirmware, row.FirmwareRevision, sizeof row.FirmwareRevision);
    MMDebug debug(kTag);
    MMLibraryDB libraries(debug);
    int newId = 0;
    if (libraries.installLibrary(row, "", newId, nullptr) != 0) return responder_.failureText(libraries);
    if (row.LibraryId != 0 && description_.given) return describe(row.LibraryId);
    return std::nullopt;
  }

  std::optional<std::string> uninstall() {
    MMDebug debug(kTag);
    MMLibraryDB libraries(debug);
    if (libraries.uninstallLibrary(libraryId_, nullptr) != 0) return responder_.failureText(libraries);
    return std::nullopt;
  }

  std::optional<std::string> change() {
    // The library as it stands: a read that fails is a failure, never a
    // library taken as disabled (its enabled state would be left alone).
    MMDebug debug(kTag);
    MMLibraryDB libraries(debug);
    MMLibrary_t row;
    if (libraries.getInfo(libraryId_, row) != 0) return responder_.failureText(libraries);
    KVMMlibInfo library(1);
    library.setLibraryId(libraryId_);
    int result = 0;
    if (row.LibraryEnabled == 1 && enabled_ == 0) result = library.disableLibrary();
    if (row.LibraryEnabled == 0 && enabled_ == 1) result = library.enableLibrary();
    if (result == -1) return responder_.failureText(library);
    const std::string currentAlias = row.AliasName[0] != '\0' ? row.AliasName : "UnKnown";
    if (alias_ != currentAlias && library.setAliasName(alias_.c_str()) != 0) return responder_.failureText(library);
    if (description_.given) return describe(libraryId_);
    return std::nullopt;
  }

  std::optional<std::string> createMedia(unsigned long code) {
    int locationId = 0;
    if (destination_.given) {
      locationId = destination_.value.id;
      if (locationId == 0) {
        const mm::request::Identity& who = responder_.identity();
        EvSecurityCheck check(who.sequence);
        std::string failure;
        if (mm::request::ExportLocations(check, who, domainId_)
                .make(responder_, destination_.value.name, mm::request::ExportLocations::Kind::Destination,
                      locationId, failure) != 0) {
          responder_.log().error("Failed to add export Location %s", failure.c_str());
          return failure;
        }
      }
    }
    KVMMDBLibInfo libraryData;
    const int spareGroup = spareGroup_.given ? spareGroup_.value : 0;
    int count = 0;
    std::vector<MediaIdInfo> created;
    if (shelfMediaText_.given) {
      if (libraryData.createMediaForShelf(libraryId_, spareGroup, shelfMediaText_.value.c_str(), shelfMediaValue_,
                                          locationId, count, nullptr, &created) != 0)
        return responder_.failureText(libraryData);
      if (count == 0) return std::string("Failed to add media for shelf. Reason: There are duplicate barcodes present.");
      recordCreated(created);
      return std::nullopt;
    }
    if (!barcodes_.empty()) {
      if (libraryData.createMediaForShelf(libraryId_, spareGroup, barcodes_, locationId, count, nullptr, &created) != 0)
        return responder_.failureText(libraryData);
      recordCreated(created);
      if (count >= 0 && static_cast<size_t>(count) < barcodes_.size()) {
        // The media created stay, each with its record: the answer tells
        // that fewer were.  None created: the failure undoes the request.
        if (count > 0 &&
            mm::request::commitPoint(responder_.log(), "media created from fewer barcodes than given stay") != 0)
          return text(kMsgNotStored);
        char failure[1024] = {};
        EvEvent event;
        event.evPrintf(kMsgFewerMedia, failure, sizeof failure, responder_.identity().sequence);
        responder_.log().error("%s", failure);
        return std::string(failure);
      }
      return std::nullopt;
    }
    char failure[128];
    std::snprintf(failure, sizeof failure, "Protocol error. Necessary input is missing t process this operation: %lu",
                  code);
    responder_.log().error("%s", failure);
    return std::string(failure);
  }

  // One record per medium of CREATED, made in the shelf library, for the
  // request's user, held with the media it tells of: the shelf library's
  // stored name (one that cannot be read refuses the request's writes) and
  // the medium's barcode.
  void recordCreated(const std::vector<MediaIdInfo>& created) {
    if (created.empty()) return;
    char name[EvMediaMgr::kLibraryNameSize];
    const std::string library = EvMediaMgr::getLibraryName(static_cast<unsigned int>(libraryId_), name);
    for (const MediaIdInfo& medium : created)
      mm::request::AuditRecord(kEntityMedium, medium.MediaId, kAuditMediumCreated, responder_.identity().user)
          .param(kParamLibraryName, library)
          .param(kParamBarcode, std::string(medium.BarCode))
          .write();
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  int domainId_ = 0;
  int libraryId_ = 0;
  int enabled_ = 0;
  std::string alias_;
  Given<int> spareGroup_;
  int shelfMediaValue_ = 0;
  Given<std::string> shelfMediaText_;
  std::vector<std::string> barcodes_;
  Given<Destination> destination_;
  Given<std::string> description_;
};

}  // namespace

bool EvMediaMgr::onMsgShelfLibraryControl(MessageInfo* info) {
  ShelfControl request(*this, info);
  return request.run();
}
