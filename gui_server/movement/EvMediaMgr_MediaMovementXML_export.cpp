// The export of media through media movement (a binary request the host
// calls by name): elements gather the media, the destination and in-transit
// locations, a container (by id, by a new name, or by a name pattern) and
// its capacity; each operation element (5, the only operation) checks the
// right to manage media movement policies in general and admits each
// medium (a medium without a row, id 0 included, or one stored in a
// library on which the user holds no media movement right is refused, as
// media control's exports refuse it), creates what was named but does not
// exist yet (each audited) and adds a media movement task for the export.
// An element outside the table below is refused; so is a media id element
// whose number does not fit a 32-bit id (read whole, never cut).
//
// The operation code is checked with the rights, before anything is
// created; a container named by its id must be one the user manages, and
// so must each export location named by its id (destination, in-transit:
// a negative id is refused); a location or container the export creates
// needs the add right export location and container control ask (every
// location, else every library; every container, also for a container name
// pattern, which is containers the task makes).  Locations are asked and
// made through the one place of export locations (mm::request::
// ExportLocations).  The request's
// locations, containers and tasks, with their audit
// records, are the request transaction (no outside call is made), which
// the frame commits when the request answers success: a failure leaves
// nothing of the request.
//
// One operation reply: at once on a failure (nothing later runs), else
// after the last element for the last operation.  A location or container
// created for one operation is reused by a later operation of the same
// request.
//
// A domain element (4106) other than this central server's is refused at
// the operation element, before anything is asked or changed: every entity
// kept here is this server's (Responder::foreignDomainRefusal).
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/mm/MMContainerInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/movement/KVMMContainer.h"
#include "platform/msg/MessageNames.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

const char kTag[] = "EvMediaMgr::onMsgPerformExportViaHaulMark";

using Target = LibraryAccessScope::Target;

enum ExportElement : unsigned int {
  kMediaId = 4114,
  kTaskValue = 8497,  // handed to the task unchanged
};

constexpr unsigned int kExport = 5;

// The element whose data is an id alone.
constexpr unsigned int kIdElements[] = {kMediaId};

// Container defaults and the container audit.
constexpr int kDefaultCapacity = 50;
constexpr int kAuditContainerAdded = 0x5400009c;
constexpr int kParamContainerName = 0x550000bb;

// The payloads the request may carry, with their NUL.
constexpr size_t kLocationPayload = 1040;
constexpr size_t kPayload = 1024;
constexpr size_t kContainerNameChars = sizeof(MMContainerInfo::containerName) - 1;

// Tokens that make a container name a pattern, as plain case-sensitive
// substrings.
constexpr std::string_view kPatternTokens[] = {"<DOMIONNUMBER>", "<DATE>",        "<TIME>",
                                               "<DAY>",          "<DESTINATION>", "<NUMBERSTART>"};
bool isPattern(std::string_view name) {
  for (std::string_view token : kPatternTokens)
    if (name.find(token) != std::string_view::npos) return true;
  return false;
}

// A location element: its id, and its name when it is to be created.
struct NamedLocation {
  unsigned int id = 0;
  std::string name;
  bool create = false;  // id 0 seen: create by name
};

class ExportRequest {
 public:
  ExportRequest(EvMediaMgr& mgr, MessageInfo* info)
      : info_(info), responder_(mgr, kTag), who_(responder_.identity()), check_(who_.sequence), debug_(kTag),
        containers_(1) {}

  bool run();

 private:
  // An element; false when it ended the request (answered).
  bool element(unsigned int type, const mm::request::ElementView& e);
  bool location(const mm::request::ElementView& e, size_t payload, NamedLocation& into);
  bool operation(unsigned int code);
  bool createLocation(NamedLocation& location, mm::request::ExportLocations::Kind kind);
  bool createContainer();

  bool fail(const std::string& text) {
    result_ = responder_.answerOperation(code_, kFailed, text);
    return false;
  }
  // A text of the request longer than the CHARS characters it may have.
  bool tooLong(size_t chars) {
    result_ = answerTooLong(responder_, code_, chars);
    return false;
  }

  MessageInfo* info_;
  mm::request::Responder responder_;
  const mm::request::Identity who_;
  EvSecurityCheck check_;
  // The libraries whose media movement right passed.
  LibraryAccessScope mediaScope_;
  MMDebug debug_;
  KVMMContainer containers_;
  std::vector<unsigned long> media_;
  NamedLocation destination_;
  NamedLocation inTransit_;
  unsigned int containerId_ = 0;
  std::string containerName_;
  bool containerSeen_ = false;
  bool containerNamed_ = false;  // an existing container named by its id
  bool containerPattern_ = false;
  bool createContainer_ = false;
  unsigned long capacity_ = kDefaultCapacity;
  bool capacitySeen_ = false;
  unsigned long taskValue_ = 0;
  unsigned int code_ = 0;
  long long domainId_ = 0;  // the domain the request names (none: this central server's)
  bool result_ = false;
};

bool ExportRequest::run() {
  mm::request::ElementWalk walk(*info_);
  while (walk.next())
    if (!element(walk.type(), walk.element())) return result_;
  if (walk.cutShort()) return answerCutShort(responder_, code_, walk);
  return responder_.answerOperation(code_, kSucceeded, "");
}

bool ExportRequest::location(const mm::request::ElementView& e, size_t payload, NamedLocation& into) {
  // The name follows the id and flags and ends with its NUL.
  if (e.size() > payload) return tooLong(payload - 9);
  // The id is the first word by layout (flags follow it): a negative one
  // names no location and is refused, never handed on as a wrapped id.
  if (e.word(0) < 0)
    return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit,
                                      static_cast<unsigned long>(static_cast<long>(e.word(0)))));
  const unsigned int id = static_cast<unsigned int>(e.word(0));
  into.name = std::string(e.text(8));
  if (id != 0)
    into.id = id;
  else
    into.create = true;
  return true;
}

bool ExportRequest::element(unsigned int type, const mm::request::ElementView& e) {
  switch (type) {
    case kRowEnd:
      return true;
    case kDomainId:
      domainId_ = static_cast<long>(e.idNamed());  // read whole, as given
      return true;
    case kOperation:
      return operation(static_cast<unsigned int>(e.word(0)));
    case kMediaId:
      // Read whole: an id that does not fit is refused, never cut.
      if (mm::request::idDoesNotFit(kIdElements, type, e))
        return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
      media_.push_back(static_cast<unsigned int>(e.word(0)));
      return true;
    case kDestination:
      return location(e, kLocationPayload, destination_);
    case kInTransit:
      return location(e, kPayload, inTransit_);
    case kContainer: {
      if (e.size() > kPayload) return tooLong(kPayload - 5);
      // {id; name}: a negative id or one past 32 bits is refused, never cut.
      if (!e.leadingId()) return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
      containerId_ = static_cast<unsigned int>(e.word(0));
      containerNamed_ = containerId_ != 0;
      containerName_ = std::string(e.text(4));
      containerSeen_ = true;
      if (containerId_ == 0 && !containerName_.empty()) {
        if (isPattern(containerName_)) {
          containerPattern_ = true;
        } else {
          if (containerName_.size() > kContainerNameChars) return tooLong(kContainerNameChars);
          createContainer_ = true;
        }
      }
      return true;
    }
    case kContainerCapacity:
      capacity_ = static_cast<unsigned int>(e.word(0));
      capacitySeen_ = true;
      return true;
    case kTaskValue:
      taskValue_ = static_cast<unsigned int>(e.word(0));
      return true;
    default:
      return fail(responder_.loggedText(kMsgUnexpectedElement, type, getMessageName(static_cast<int>(type))));
  }
}

bool ExportRequest::createLocation(NamedLocation& location, mm::request::ExportLocations::Kind kind) {
  if (!location.create || location.name.empty()) return true;
  int id = 0;
  std::string failure;
  mm::request::ExportLocations locations(check_, who_, static_cast<long>(check_.getLocalDomionId()));
  if (locations.make(responder_, location.name, kind, id, failure) != 0) return fail(failure);
  // The element now names the new location: a later operation reuses it.
  location.id = static_cast<unsigned int>(id);
  location.create = false;
  return true;
}

bool ExportRequest::createContainer() {
  if (!createContainer_) return true;
  MMContainerInfo container;
  container.containerId = static_cast<int>(containerId_);
  std::memcpy(container.containerName, containerName_.data(), containerName_.size());
  container.capacity = kDefaultCapacity;
  if (containers_.addContainer(container) != 0) return fail(responder_.failureText(containers_));
  containerId_ = static_cast<unsigned int>(container.containerId);
  createContainer_ = false;
  mm::request::AuditRecord(kEntityContainer, container.containerId, kAuditContainerAdded, who_.user)
      .param(kParamContainerName, containerName_)
      .write();
  return true;
}

bool ExportRequest::operation(unsigned int code) {
  // An operation with no media would export nothing: answered, never left
  // without a reply.
  code_ = code;
  // Every entity exported is this central server's: a request naming
  // another domain is refused before anything is asked or made.
  if (const std::optional<std::string> refused = responder_.foreignDomainRefusal(domainId_)) return fail(*refused);
  if (media_.empty()) return fail(responder_.loggedText(kMsgMissingElement));
  if (const mm::request::Refusal refused =
          EvMediaMgr::movementPolicyRefusal(check_, who_, static_cast<long>(check_.getLocalDomionId()), 0)) {
    responder_.log().error("%s", refused.text().c_str());
    return fail(refused.text());
  }
  // Each medium as media control's exports admit it: a row of its own, and
  // the media movement right on the library it is stored in.
  const long domainId = static_cast<long>(check_.getLocalDomionId());
  for (unsigned long id : media_) {
    if (const mm::request::Refusal refused =
            mediaScope_.admitMovementOf(check_, who_, domainId, Target::Media, static_cast<long>(id))) {
      responder_.log().error("%s", refused.text().c_str());
      return fail(refused.text());
    }
  }
  // Media exported into a container named by its id change it: the user
  // must manage it (an id that names no container is refused so too).
  if (containerNamed_) {
    if (const mm::request::Refusal refused =
            EvMediaMgr::containerRefusal(check_, who_, domainId, static_cast<long>(containerId_))) {
      responder_.log().error("%s", refused.text().c_str());
      return fail(refused.text());
    }
  }
  // Where the media go: the locations named by id (manage each), and what
  // the export makes, with the add right export location and container
  // control ask (every location, else every library; every container: a
  // container name pattern is containers the task makes).
  EvMediaMgr::MovementPlaces places;
  places.destinationLocation = static_cast<long>(destination_.id);
  places.inTransitLocation = static_cast<long>(inTransit_.id);
  mm::request::Refusal refused = EvMediaMgr::placesRefusal(check_, who_, domainId, places);
  const bool newLocation =
      (destination_.create && !destination_.name.empty()) || (inTransit_.create && !inTransit_.name.empty());
  if (!refused && newLocation) refused = mm::request::ExportLocations(check_, who_, domainId).toMake();
  if (!refused && (createContainer_ || containerPattern_))
    refused = EvMediaMgr::containerRefusal(check_, who_, domainId, 0);
  if (refused) {
    responder_.log().error("%s", refused.text().c_str());
    return fail(refused.text());
  }
  if (code != kExport) return fail(responder_.loggedText(kMsgUnknownOperation, code));
  if (!createLocation(destination_, mm::request::ExportLocations::Kind::Destination) ||
      !createLocation(inTransit_, mm::request::ExportLocations::Kind::InTransit) || !createContainer())
    return false;
  EvMediaMovement movement(debug_);
  const long long taskId = movement.addTaskToDB(
      destination_.id, inTransit_.id, media_, 0, 0, taskValue_, 0, who_.sequence,
      static_cast<unsigned long>(static_cast<unsigned int>(who_.user)), containerSeen_ ? containerId_ : 0,
      containerPattern_ ? containerName_.c_str() : "", capacitySeen_ ? capacity_ : kDefaultCapacity, kExport, 0,
      nullptr, 1, 0, 0, nullptr);
  if (taskId == 0) return fail(responder_.loggedText(kMsgTaskNotAdded));
  return true;
}

}  // namespace

bool EvMediaMgr::onMsgPerformExportViaHaulMark(MessageInfo* info) { return ExportRequest(*this, info).run(); }
