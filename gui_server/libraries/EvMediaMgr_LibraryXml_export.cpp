// Media export from a tape library: operation 24 of the library operation
// request hands the export to media movement (a media movement task turned
// into a job), and the direct export (ExportMediaOperation, reached by the
// host through its adapter) exports the media at once through the media
// object.  Both make sure the export locations they need exist, check the
// library's type and that every medium is in the library, and write one
// audit record of the export.
//
// Right: the media movement policy right on the whole domain
// (movementPolicyRefusal with policy 0), asked first, before any export
// location is created.  The export through media movement comes after the
// operation request's manage right on the library; the direct export's
// adapter asks the media movement right on the library instead
// (LibraryAccessScope::admitMovement), whose media alone may be exported
// (each medium is checked to lie in it), both before calling the export.
// Then, before anything is made, the export locations through their one
// place (mm::request::ExportLocations): the manage right on each location
// the export sends media to, named by id or by its stored name, and the
// add right of export location control for one it makes, which is
// recorded as export location control records it (the direct export's
// too).
//
// Transaction: the export locations created and the media movement task
// are the request transaction, committed (with the locations' audit
// records) by the outside call that asks the job service or the library:
// an export location created before a later check fails is rolled back
// with its audit record.  A job service that does not take the task fails
// the export (the task stays stored, with its locations).
#include <pugixml.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kMovementTag[] = "EvMediaMgr::ExportMediaOperationUsingHM";
const char kDirectTag[] = "EvMediaMgr::ExportMediaOperation";

constexpr int kErrNoMedia = 52002;
constexpr int kErrLibraryDoesNotExport = 389;
constexpr int kErrMediaNotInLibrary = 400;
constexpr unsigned long kMsgJobManagerNotReached = 0x23000030;
constexpr unsigned long kMsgNoSuchMedium = 0x2300074a;  // the media id

constexpr unsigned long kDomain = 2;

constexpr int kEntityLibrary = 9;
constexpr int kEntityExportLocation = 53;
constexpr int kAuditExportLocation = 0x54000099;
constexpr int kAuditExport = 0x5400002f;
constexpr int kParamLocationName = 0x55000122;
constexpr int kParamDestination = 0x55000123;
constexpr int kParamExportLocation = 0x55000124;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamBarcodes = 0x55000005;

// The media movement task of an export: its operation and container
// capacity as media movement reads them.
constexpr unsigned long kMovementCapacity = 50;
constexpr unsigned long kMovementExport = 122;

bool exportsMedia(int libraryType) {
  return libraryType == 1 || libraryType == 2 || libraryType == 4 || libraryType == 5;
}

void auditLocation(int user, int locationId, const std::string& name, int role) {
  mm::request::AuditRecord(kEntityExportLocation, locationId, kAuditExportLocation, user)
      .param(kParamLocationName, name)
      .param(role)
      .write();
}

// What both exports share: the failure code and text, the barcode list,
// the library and media objects, and the answer.
class Export {
 public:
  Export(EvMediaMgr& mgr, const char* tag, int libraryId)
      : mgr_(mgr), responder_(mgr, tag), library_(1), libraryId_(libraryId) {
    library_.setLibraryId(libraryId);
    answer_.setInt(1, 0);
  }

  mm::request::Responder& responder() { return responder_; }

  // A failure of media manager error CODE (0: none) with TEXT.
  long fail(int code, const std::string& text = "") {
    char buffer[1025] = {};
    text.copy(buffer, sizeof buffer - 1);
    if (code != 0) mgr_.getLocalizedErrorString(code, buffer, sizeof buffer);
    answer_.setInt(1, -1);
    answer_.setText(2, EvMediaMgr::MyLocalText(buffer));
    return finish();
  }
  // The library's type must export media: else false, failed with 389.
  bool libraryExports() {
    const int type = library_.getLibraryTypeId();
    if (exportsMedia(type)) return true;
    if (type == -1 && library_.GetErrorCode() != 0) {
      // Not read: a failure of its own, never a library that exports nothing.
      int code = 0;
      char text[1025] = {};
      library_.GetLastError(code, text, sizeof text);
      responder_.log().error("%s", text);
      fail(0, text);
      return false;
    }
    responder_.log().error("Invalid library type [%d] for export. library {[%d][%s]}", type, libraryId_,
                           library_.getLibAliasName(nullptr));
    fail(kErrLibraryDoesNotExport);
    return false;
  }

  // Every medium of MEDIAIDS must be in the library: they are the media the
  // record names.  False once one fails (answered).
  bool mediaInLibrary(const std::vector<int>& mediaIds) {
    media_ = mediaIds;
    KVMMmedInfo medium(1);
    for (int mediaId : mediaIds) {
      char barcode[1024];
      EvMediaMgr::getMediaBarcode(static_cast<unsigned long>(mediaId), barcode);
      medium.setMediaId(mediaId);
      LibIdInfo info;
      if (medium.getLibForMedia(mediaId, info) != 0) {
        responder_.log().error("Unable to get library info for media {[%d],[%s]}", mediaId, barcode);
        int code = 0;
        char text[1025] = {};
        medium.GetLastError(code, text, sizeof text);
        responder_.log().error("%s", text);
        // A medium without a row is no failed read: said as such, never as
        // the text of the "no row" code.
        if (code == mm::db::kNoData) {
          fail(0, responder_.text(kMsgNoSuchMedium, static_cast<long>(mediaId)));
        } else {
          fail(code, text);
        }
        return false;
      }
      if (info.LibraryId != libraryId_) {
        responder_.log().error("Media {[%d],[%s] is not in library {[%d],[%s]}", mediaId, barcode, info.LibraryId,
                               info.LibraryName);
        fail(kErrMediaNotInLibrary);
        return false;
      }
    }
    return true;
  }

  // The audit record of the export and the success answer.
  long succeed() {
    writeExportRecord();
    return finish();
  }
  // The audit record of the export (the library's name through the frame's
  // reader: one that cannot be read fails the request's writes), with the
  // names and barcodes as stored after the export's call, which let other
  // writers in.
  void writeExportRecord() {
    char name[EvMediaMgr::kLibraryNameSize];
    mm::request::AuditRecord(kEntityLibrary, libraryId_, kAuditExport, responder_.identity().user)
        .param(kParamLibraryName,
               std::string(EvMediaMgr::getLibraryName(static_cast<unsigned int>(libraryId_), name)))
        .param(kParamBarcodes, storedBarcodes())
        .write();
  }
  // The success answer of an export whose record is written.
  long answerSuccess() { return finish(); }

 private:
  // The barcodes of the media the request names, as stored now,
  // ", "-joined.
  std::string storedBarcodes() const {
    std::string joined;
    for (int mediaId : media_) {
      char barcode[1024];
      EvMediaMgr::getMediaBarcode(static_cast<unsigned long>(mediaId), barcode);
      if (!joined.empty()) joined += ", ";
      joined += barcode;
    }
    return joined;
  }

  long finish() {
    responder_.answerSerialized(answer_, text_ != nullptr ? *text_ : scratch_, answer_.getInt(1) != 0,
                                "Error [%d] return from EVGui::GenericResp::serialize.");
    return 0;
  }

 public:
  // The request text the answer replaces.
  void answerInto(std::string& text) { text_ = &text; }

 private:
  EvMediaMgr& mgr_;
  mm::request::Responder responder_;
  KVMMlibInfo library_;
  int libraryId_;
  EVGui::GenericResp answer_;
  std::vector<int> media_;  // the media the request exports
  std::string* text_ = nullptr;
  std::string scratch_;
};

// The rights of a direct export of LIBRARYID's media: the media movement
// policy right on the whole domain, then media movement on the library.
mm::request::Refusal movementRefusal(EvSecurityCheck& check, const mm::request::Identity& who, int libraryId) {
  if (mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(check, who, kDomain, 0)) return refused;
  LibraryAccessScope scope;
  return scope.admitMovement(check, who, kDomain, libraryId);
}

// A location of the export options (KvEntities::LocationEntity): its id and
// name, or nothing when the field is not set.
struct Location {
  long long id = 0;
  std::string name;
};
std::optional<Location> locationOf(const VLMessageBase* options, int field) {
  const VLMessageBase* entity = options != nullptr ? options->findObject(field) : nullptr;
  if (entity == nullptr) return std::nullopt;
  return Location{entity->getInt(0), entity->getText(1)};
}

}  // namespace

long EvMediaMgr::ExportMediaOperationUsingHM(MessageInfo* /*info*/, TMMsg::LibraryOperationRequest& message,
                                             std::string& xml) {
  const std::optional<int> libraryId = mm::request::toId32(message.getInt(1));
  Export exporter(*this, kMovementTag, libraryId.value_or(0));
  exporter.answerInto(xml);
  mm::request::Responder& responder = exporter.responder();
  const mm::request::Identity& who = responder.identity();
  if (!libraryId) return exporter.fail(0, responder.text(mm::request::kMsgIdDoesNotFit, message.getInt(1)));

  // The right comes first: a user who may not export creates no location.
  EvSecurityCheck check(who.sequence);
  if (const mm::request::Refusal refused = movementPolicyRefusal(check, who, kDomain, 0)) {
    responder.log().debug("User has no right to export or recall media via haul mark");
    responder.log().error("%s", refused.text().c_str());
    return exporter.fail(0);
  }

  // Where the media go: a location named by id, the manage right on it; a
  // destination of id below 1 names a new location, or the one of its name
  // when there is one (the manage right on it); an export location of id
  // below 1 is always a new one.  A location made needs the add right.  All
  // asked before anything is made.  A location the request reaches is shown
  // (in the task and the records) by its stored name, never by a name the
  // request gives beside its id.
  const VLMessageBase* options = message.findObject(3);
  MMDebug debug(kMovementTag);
  mm::request::ExportLocations locations(check, who, kDomain);
  std::optional<Location> destination = locationOf(options, 3);
  std::optional<Location> exportLocation = locationOf(options, 4);
  bool makeDestination = false;
  const bool destinationByName = destination && destination->id < 1;
  mm::request::Refusal refused;
  if (destinationByName) {
    int stored = 0;
    refused = locations.byName(destination->name, stored);
    destination->id = stored;
    makeDestination = stored == 0;
    if (!refused && !makeDestination) refused = locations.byId(stored, destination->name);
  } else if (destination) {
    refused = locations.byId(destination->id, destination->name);
  }
  const bool makeExportLocation = exportLocation && exportLocation->id < 1;
  if (!refused && exportLocation && !makeExportLocation)
    refused = locations.byId(exportLocation->id, exportLocation->name);
  if (!refused && (makeDestination || makeExportLocation)) refused = locations.toMake();
  if (refused) {
    responder.log().error("%s", refused.text().c_str());
    return exporter.fail(0, refused.text());
  }
  if (makeDestination) {
    int newId = 0;
    std::string failure;
    if (const int code = locations.make(responder, destination->name, mm::request::ExportLocations::Kind::Destination,
                                        newId, failure);
        code != 0)
      return exporter.fail(0, failure);
    destination->id = newId;
  } else if (destinationByName) {
    // A destination that names a location of that name already: recorded
    // as the added one is.
    auditLocation(who.user, static_cast<int>(destination->id), destination->name, kParamDestination);
  }
  if (exportLocation) {
    if (makeExportLocation) {
      int newId = 0;
      std::string failure;
      if (const int code = locations.make(responder, exportLocation->name,
                                          mm::request::ExportLocations::Kind::InTransit, newId, failure);
          code != 0)
        return exporter.fail(0, failure);
      exportLocation->id = newId;
    } else {
      // Given by id: not made, but recorded as the export's location.
      auditLocation(who.user, static_cast<int>(exportLocation->id), exportLocation->name, kParamExportLocation);
    }
  }

  std::vector<int> mediaIds;
  if (const MessageList* media = options != nullptr ? options->findList(1) : nullptr) {
    for (size_t i = 0; i < media->size(); ++i) {
      const std::optional<int> mediaId = mm::request::toId32(media->at(i).getInt(1));
      if (!mediaId) return exporter.fail(0, responder.text(mm::request::kMsgIdDoesNotFit, media->at(i).getInt(1)));
      mediaIds.push_back(*mediaId);
    }
  }
  if (mediaIds.empty()) {
    responder.log().error("No media to export");
    return exporter.fail(kErrNoMedia);
  }
  if (!exporter.libraryExports() || !exporter.mediaInLibrary(mediaIds)) return 0;

  std::vector<unsigned long> taskMedia(mediaIds.begin(), mediaIds.end());
  EvMediaMovement movement(debug);
  const long long taskId = movement.addTaskToDB(
      static_cast<unsigned long>(destination ? destination->id : 0),
      static_cast<unsigned long>(exportLocation ? exportLocation->id : 0), taskMedia, 0, 0, 0, 1, who.sequence,
      static_cast<unsigned long>(who.user), 0, "", kMovementCapacity, kMovementExport, 0,
      destination ? destination->name.c_str() : "", 1, 0, 0, nullptr);
  if (taskId < 1) {
    responder.log().error("Unable to create task for exporting media VIA Haul mark policy");
    return exporter.fail(0);
  }
  // The record goes with the task: the commit before the job manager is
  // told keeps both.
  exporter.writeExportRecord();
  EvJobMgr jobs;
  // The job manager's answer is not examined (EvJobMgr.h): only a notice
  // that could not be made leaves the stored task unstarted.
  if (jobs.convertToTask(who.sequence, 2, 0, static_cast<unsigned long>(who.user), taskId, 4) < 0) {
    responder.log().error("The job manager was not told to start the export task [%lld]", taskId);
    return exporter.fail(0, responder.text(kMsgJobManagerNotReached));
  }
  return exporter.answerSuccess();
}

long EvMediaMgr::ExportMediaOperation(int libraryId, const char* exportLocation, std::vector<unsigned int>& mediaIds,
                                      std::string& xml) {
  Export exporter(*this, kDirectTag, libraryId);
  exporter.answerInto(xml);
  mm::request::Responder& responder = exporter.responder();
  // The location the export names: the one of that name (the manage right
  // on it), else a new one (the add right), made and recorded.
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  mm::request::ExportLocations locations(check, who, kDomain);
  const std::string name = exportLocation != nullptr ? exportLocation : "";
  int locationId = 0;
  bool make = false;
  if (const mm::request::Refusal refused = locations.byNameOrNew(name, locationId, make)) {
    responder.log().error("%s", refused.text().c_str());
    return exporter.fail(0, refused.text());
  }
  // An empty name names none: the store refuses to make it.
  if (make || locationId == 0) {
    std::string failure;
    if (locations.make(responder, name, mm::request::ExportLocations::Kind::Destination, locationId, failure) != 0)
      return exporter.fail(0, failure);
  }
  if (!exporter.libraryExports()) return 0;
  if (mediaIds.empty()) {
    responder.log().error("No media to export");
    return exporter.fail(kErrNoMedia);
  }
  std::vector<int> ids;
  for (unsigned int id : mediaIds) {
    const std::optional<int> mediaId = mm::request::unsignedToId32(id);
    if (!mediaId) return exporter.fail(0, responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(id)));
    ids.push_back(*mediaId);
  }
  if (!exporter.mediaInLibrary(ids)) return 0;
  std::vector<MediaIdInfo> records(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) records[i].MediaId = ids[i];
  KVMMmedInfo medium(1);
  if (medium.exportMediaBulk(records.data(), static_cast<int>(records.size()), exportLocation, -1, false, 0,
                             nullptr) != 0) {
    int code = 0;
    char text[1025] = {};
    medium.GetLastError(code, text, sizeof text);
    if (code != KVMMmedInfo::kExportWaitsForUnblock && code != KVMMmedInfo::kExportWaitsForUnblockToo) {
      responder.log().error("%s", text);
      return exporter.fail(code, text);
    }
    responder.log().debug("Unblocking media export request has been sent.");
  }
  return exporter.succeed();
}

// The host call of the direct export: the request's root element names the
// library (libraryId), the export location (exportLocation) and the media
// (mediaIds, ids separated by commas: "11,12").  Asks the media movement
// right on the domain before anything is created.
long exportMediaOperationCall(EvMediaMgr& mgr, MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(mgr, kDirectTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::GenericResp refusal;
  refusal.setInt(1, -1);
  std::optional<int> libraryId;
  std::vector<unsigned int> mediaIds;
  std::string location;
  pugi::xml_document document;
  bool readable = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (readable) {
    const pugi::xml_node root = document.document_element();
    char* end = nullptr;
    const std::string library = root.attribute("libraryId").as_string();
    const long long value = std::strtoll(library.c_str(), &end, 10);
    if (!library.empty() && *end == '\0') libraryId = mm::request::toId32(value);
    location = root.attribute("exportLocation").as_string();
    // Our form of the list: media ids separated by commas ("11,12").
    const std::string list = root.attribute("mediaIds").as_string();
    size_t start = 0;
    while (readable && !list.empty()) {
      const size_t comma = list.find(',', start);
      const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const long long id = std::strtoll(item.c_str(), &end, 10);
      const std::optional<int> fits = mm::request::toId32(id);
      if (item.empty() || *end != '\0' || !fits || *fits < 0)
        readable = false;
      else
        mediaIds.push_back(static_cast<unsigned int>(*fits));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (!readable || !libraryId) {
    responder.log().error("The export request cannot be read: refused");
    refusal.setText(2, EvMediaMgr::MyLocalText(responder.text(0x23000452)));
    responder.answerSerialized(refusal, text, true);
    return 0;
  }
  EvSecurityCheck check(who.sequence);
  if (const mm::request::Refusal refused = movementRefusal(check, who, *libraryId)) {
    responder.log().error("%s", refused.text().c_str());
    refusal.setText(2, EvMediaMgr::MyLocalText(refused.text()));
    responder.answerSerialized(refusal, text, true);
    return 0;
  }
  return mgr.ExportMediaOperation(*libraryId, location.c_str(), mediaIds, text);
}
