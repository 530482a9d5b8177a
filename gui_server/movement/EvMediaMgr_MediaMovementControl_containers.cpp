// The container control request: media containers added (1), deleted (2),
// changed (3), emptied (129), their media moved into another container
// (136) and a flag set on each listed container (9736), through the
// container service KVMMContainer and MMContainerDB, with the audit records
// of adds, deletes, updates and flag changes on entity 130.
//
// An update is audited against the container's row read before it (its
// stored name first, then the new name): compared with the row read after
// the update, an applied change would never be audited.  A delete and a
// flag edit name each container by its stored name, read before it is
// changed, never by the name its element carried.
//
// Rights: the right to manage the container, at each operation element
// before anything is changed: on the container of the last container
// element, for a delete or flag edit on every listed container first (one
// refused: its text is the answer and no container is touched), for a move
// of media on the target container too; an add needs the right on every
// container (container 0), whatever container the element names.  Names
// longer than 255 characters, descriptions and tracking ids longer than
// 3,071 are refused, and so are a target container element (9201) and a
// capacity element (8108) whose number does not fit 32 bits: they are read
// whole, never cut; and a container element whose id (its first four
// bytes) is negative.  The name an add or update stores holds no control
// character (RequestNames.h); an update whose container element has no
// name keeps the stored name.
//
// The request's writes are the request transaction, with a named commit
// point after each operation and after each container of a delete or flag
// edit (keepDone): a failure answered leaves the earlier operations, and
// the earlier containers of a delete or flag edit, done with their records,
// and undoes only what the failing step began.
//
// A domain element (4106) other than this central server's is refused at
// the operation element, before anything is asked or changed: every entity
// kept here is this server's (Responder::foreignDomainRefusal).
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/mm/MMContainerInfo.h"
#include "platform/movement/KVMMContainer.h"
#include "platform/movement/MMContainerDB.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

const char kTag[] = "EvMediaMgr::onMsgContainerControl";

constexpr unsigned int kAdd = 1;
constexpr unsigned int kDelete = 2;
constexpr unsigned int kUpdate = 3;
constexpr unsigned int kRemoveMedia = 129;
constexpr unsigned int kMoveMedia = 136;
constexpr unsigned int kEditFlag = 9736;

constexpr int kAuditAdded = 0x5400009c;
constexpr int kAuditChanged = 0x5400009d;
constexpr int kAuditDeleted = 0x5400009e;
constexpr int kParamContainerName = 0x550000bb;
constexpr int kParamCapacity = 0x550000bc;
constexpr int kParamTrackingId = 0x550000bd;
constexpr int kParamFlagSet = 0x5500058e;
constexpr int kParamFlagCleared = 0x5500058d;

// The flag kind whose changes are audited.
constexpr int kAuditedFlagKind = 2;

// A delete or flag edit that fails at a later container: the containers
// before it stay done with their records (keepDone), and the reply says so.
constexpr unsigned long kMsgEarlierContainersStay = 0x230007a8;  // the failure's own text

constexpr size_t kNameChars = sizeof(MMContainerInfo::containerName) - 1;
constexpr size_t kLongTextChars = sizeof(MMContainerInfo::description) - 1;

// The failure TEXT of a delete or flag edit at its DONE-th listed
// container: with containers done before it, said with them.
bool answerListFailure(mm::request::Responder& responder, unsigned int code, size_t done, const std::string& text) {
  return responder.answerOperation(code, kFailed,
                                   done == 0 ? text : responder.text(kMsgEarlierContainersStay, text));
}

void copyText(char* field, std::string_view text) {
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

// The stored name of container ID into NAME, read in the write turn that
// changes it, for its record: the element's name is only what the request
// carried.  A container with no row leaves NAME empty: the change refuses
// it with the service's own text.  False when the read failed (CONTAINERS
// holds why).
bool storedName(MMContainerDB& containers, int id, std::string& name) {
  MMContainer_t stored{};
  const int read = containers.getInfo(id, stored, nullptr);
  if (read != mm::db::kOk && read != mm::db::kNoData) return false;
  name = stored.containerName;
  return true;
}

}  // namespace

bool EvMediaMgr::onMsgContainerControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  MMDebug debug(kTag);
  KVMMContainer service(1);
  MMContainerDB containers(debug);
  MMContainerInfo record;
  std::vector<int> listedIds;
  std::string elementName;
  int elementId = 0;
  bool containerSeen = false;
  int targetId = 0;
  int flagKind = 0;
  int flagValue = 0;
  unsigned int code = 0;
  long long domainId = 0;  // none named: this central server's
  mm::request::ElementWalk walk(*info);
  // The elements whose data is an id or a count alone (the target of a
  // move, the capacity): read whole, never cut.  The container element's id
  // is its first four bytes (a name follows): a negative one names no
  // container and is refused, never asked about as a container of its own.
  static constexpr unsigned int kIdElements[] = {kTargetContainer, kContainerCapacity};
  static constexpr unsigned int kLeadingIdElements[] = {kContainer};
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    if (mm::request::idDoesNotFit(kIdElements, walk.type(), e))
      return responder.answerOperation(code, kFailed,
                                       responder.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
    if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, walk.type(), e))
      return responder.answerOperation(code, kFailed,
                                       responder.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
    switch (walk.type()) {
      case kRowEnd:
        break;
      case kDomainId:
        domainId = static_cast<long>(e.idNamed());  // read whole, as given
        break;
      case kContainer:
        if (e.text(4).size() > kNameChars) return answerTooLong(responder, code, kNameChars);
        elementId = e.word(0);
        elementName = std::string(e.text(4));
        record.containerId = elementId;
        copyText(record.containerName, elementName);
        containerSeen = true;
        if (elementId != 0) listedIds.push_back(elementId);
        break;
      case kContainerCapacity:
        record.capacity = e.word(0);
        break;
      case kContainerDescription:
        if (e.text().size() > kLongTextChars) return answerTooLong(responder, code, kLongTextChars);
        copyText(record.description, e.text());
        break;
      case kContainerFlag:
        record.flag = e.word(0);
        break;
      case kContainerMediaType:
        record.mediaTypeId = e.word(0);
        break;
      case kContainerTrackingId:
        if (e.text().size() > kLongTextChars) return answerTooLong(responder, code, kLongTextChars);
        copyText(record.trackingId, e.text());
        break;
      case kTargetContainer:
        targetId = e.word(0);
        break;
      case kContainerFlagKind:
        flagKind = e.word(0);
        break;
      case kContainerFlagValue:
        flagValue = e.word(0);
        break;
      case kOperation: {
        if (!containerSeen) return responder.answerOperation(code, kFailed, responder.text(kMsgMissingElement));
        code = static_cast<unsigned int>(e.word(0));
        if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domainId))
          return responder.answerOperation(code, kFailed, *refused);
        const unsigned long domain = static_cast<unsigned long>(check.getLocalDomionId());
        // Every container the operation acts on, the last element's first;
        // an add makes a new one, which only the right on every container
        // allows, whatever id the element names; a move of media puts them
        // in the target container too.
        std::vector<int> checked{code == kAdd ? 0 : elementId};
        if (code == kDelete || code == kEditFlag) checked.insert(checked.end(), listedIds.begin(), listedIds.end());
        if (code == kMoveMedia) checked.push_back(targetId);
        for (int id : checked) {
          if (const mm::request::Refusal refused =
                  EvMediaMgr::containerRefusal(check, who, static_cast<long>(domain), static_cast<unsigned int>(id))) {
            responder.log().error("%s", refused.text().c_str());
            return responder.answerOperation(code, kFailed, refused.text());
          }
        }
        // The name an add or update stores follows the names' rule.
        if (code == kAdd || code == kUpdate) {
          if (const std::optional<std::string> refused = mm::request::nameRefusal(elementName, who.locale)) {
            responder.log().error("The name of container [%d] is refused: %s", elementId, refused->c_str());
            return responder.answerOperation(code, kFailed, *refused);
          }
        }
        switch (code) {
          case kAdd:
            if (service.addContainer(record) != 0)
              return responder.answerOperation(code, kFailed, responder.failureText(service));
            mm::request::AuditRecord(kEntityContainer, record.containerId, kAuditAdded, who.user)
                .param(kParamContainerName, elementName)
                .write();
            break;
          case kDelete:
            for (size_t i = 0; i < listedIds.size(); ++i) {
              std::string name;
              if (!storedName(containers, listedIds[i], name))
                return answerListFailure(responder, code, i, responder.failureText(containers));
              if (service.deleteContainer(listedIds[i]) != 0)
                return answerListFailure(responder, code, i, responder.failureText(service));
              mm::request::AuditRecord(kEntityContainer, listedIds[i], kAuditDeleted, who.user)
                  .param(kParamContainerName, name)
                  .write();
              if (const std::optional<bool> answered = keepDone(responder, code)) return *answered;
            }
            break;
          case kUpdate: {
            // The request is compared with the row as it was before the
            // update: read after it, the row would show the request's own
            // values and an applied change would go unaudited.
            MMContainer_t stored{};
            const bool read = containers.getInfo(elementId, stored, nullptr) == 0;
            if (!read) responder.log().error("Container [%d] could not be read before its update", elementId);
            // A container named by its id alone keeps its name.
            if (mm::request::keepsStoredName(elementName)) {
              if (!read) return responder.answerOperation(code, kFailed, responder.failureText(containers));
              elementName = stored.containerName;
              if (elementName.size() > kNameChars) return answerTooLong(responder, code, kNameChars);
              copyText(record.containerName, elementName);
            }
            if (service.updateContainer(record) != 0)
              return responder.answerOperation(code, kFailed, responder.failureText(service));
            mm::request::AuditRecord audit(kEntityContainer, elementId, kAuditChanged, who.user);
            audit.param(kParamContainerName, std::string(stored.containerName));
            if (elementName != stored.containerName) audit.param(kParamNewName, elementName);
            if (stored.capacity != record.capacity) audit.param(kParamCapacity, stored.capacity, record.capacity);
            if (std::strcmp(stored.trackingId, record.trackingId) != 0)
              audit.param(kParamTrackingId, std::string(stored.trackingId), std::string(record.trackingId));
            if (audit.params() > 1) audit.write();
            break;
          }
          case kRemoveMedia:
            if (service.removeMediaFromContainer(record.containerId) != 0)
              return responder.answerOperation(code, kFailed, responder.failureText(service));
            break;
          case kMoveMedia:
            if (service.moveMediaBetweenContainers(record.containerId, targetId) != 0)
              return responder.answerOperation(code, kFailed, responder.failureText(service));
            break;
          case kEditFlag:
            for (size_t i = 0; flagKind > 0 && i < listedIds.size(); ++i) {
              std::string name;
              if (!storedName(containers, listedIds[i], name))
                return answerListFailure(responder, code, i, responder.failureText(containers));
              const int r = containers.editContainerFlag(listedIds[i], flagKind, flagValue, nullptr);
              if (r == -1)
                return answerListFailure(responder, code, i,
                                         responder.loggedText(kMsgFlagEditFailed, std::to_string(listedIds[i])));
              if (r == 0 && flagKind == kAuditedFlagKind)
                mm::request::AuditRecord(KvEntities::EntityType{}, 0, kAuditChanged, who.user)
                    .param(flagValue != 0 ? kParamFlagSet : kParamFlagCleared, name)
                    .write();
              if (const std::optional<bool> answered = keepDone(responder, code)) return *answered;
            }
            break;
          default:
            return answerUnknownOperation(responder, code);
        }
        if (const std::optional<bool> answered = keepDone(responder, code)) return *answered;
        break;
      }
      default:
        responder.logUnprocessed(walk.type());
        break;
    }
  }
  if (walk.cutShort()) return answerCutShort(responder, code, walk);
  return responder.answerOperation(code, kSucceeded, "", 0, record.containerId != 0 ? static_cast<unsigned long>(kContainer) : 0UL,
                                   static_cast<unsigned int>(record.containerId));
}
