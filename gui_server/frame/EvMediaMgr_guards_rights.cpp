// The library rights functions behind the library guard: the administer or
// manage right on a library and, when the media manager parameter
// "MMS2_CONFIG_CHECK_USER_MA_RIGHT" is on, the rights on the media agents
// that control it.  Every question fails closed and is asked of the rights
// layer with the domain given, so these functions inherit its domain rule: a
// domain other than this server's answers no (see EvSecurityMgr).  A library
// with no row is said not to exist to a user who holds the right asked on
// every library (the administrator among them): no right of his is refused,
// and the media agent rule is not asked about a library that is none.
//
// A yes of the media agent rule rests on more than the right it found (the
// media agent's or the library's): on the media agents that control the
// library and on the rule's switch.  So the rule is handed to the frame
// whole (platform/db/RequestGrants.h, a placement question): where the
// library lies for the rule is its row, its controllers and the switch,
// and when another writer changed any of them the whole rule is asked
// again; a library another writer removed ends the request as a failure.
#include <climits>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestPlacement.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMLibraryControllerDB.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"

namespace {

constexpr unsigned long kMsgNoLibraryRightForMA = 0x2300065c;
constexpr unsigned long kMsgLibraryRemoved = 0x230007b0;  // the library
constexpr unsigned long kMsgLibraryHasNoController = 0x2300065d;
constexpr unsigned long kMsgNoControllerRight = 0x2300065e;

// A check whose texts are in LOCALEID: its sequence number carries the
// locale in the top 16 bits.
long long sequenceForLocale(unsigned long localeId) {
  return static_cast<long long>((static_cast<unsigned long long>(localeId) & 0xFFFF) << 48);
}

// The media agent right on one entity, as the media agent rule asks it:
// right 10 in the domain asked (the rights layer answers no for any domain
// but this server's), the user's groups included.
bool holdsManageRight(EvSecurityCheck& check, unsigned long userId, unsigned long domainId, int entityCode,
                      unsigned long entityId) {
  return check.userHasRight(userId, mm::security::kRightManage, false, entityCode, entityId, 0, 0, 0, 0, 0, 0,
                            domainId, true);
}

}  // namespace

bool EvMediaMgr::doMACheck() {
  MMDebug debug;
  MMConfigsDB configs(debug);
  int value = 0;
  return configs.getConfigParamValue("MMS2_CONFIG_CHECK_USER_MA_RIGHT", value, nullptr) == 0 && value != 0;
}

namespace {

using LibraryRight = bool (EvSecurityMgr::*)(unsigned long, unsigned long, unsigned long);

// What a rights function found: granted, refused, nothing decided because
// a right could not be read, or a library with no row (said so).
enum class Found { Granted, Refused, Unread, Missing };

// The media agent rule (canManageMAForLib's): the right on the media agent,
// on the library, or on one of the media agents that control it.  The
// reasons are appended to REFUSAL (the catalogue texts in REPLYLOCALE).  A
// yes grants; without one, a right or a controller list that could not be
// read leaves the rule undecided.
Found mediaAgentRule(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                     unsigned long mediaAgentId, unsigned long localeId, unsigned long replyLocale,
                     std::string& refusal) {
  EvSecurityCheck check(sequenceForLocale(localeId));
  bool unread = false;
  auto appendText = [&](unsigned long messageId) {
    char text[1024];
    refusal += EvGetLocText(messageId, text, sizeof text, replyLocale);
  };
  auto refusedOrUnread = [&] { return unread ? Found::Unread : Found::Refused; };

  if (check.canManageMediaAgent(userId, domainId, mediaAgentId)) return Found::Granted;
  unread = check.readFailed();
  refusal += check.getResponseString();
  if (libraryId == 0) return refusedOrUnread();
  if (holdsManageRight(check, userId, domainId, mm::security::kEntityLibrary, libraryId)) return Found::Granted;
  unread = unread || check.readFailed();
  appendText(kMsgNoLibraryRightForMA);
  if (mediaAgentId != 0) return refusedOrUnread();
  MMDebug debug;
  MMLibraryControllerDB controllers(debug);
  MMLibraryController_t* list = nullptr;
  int count = 0;
  // A library id beyond the table's range has no controllers (and must not
  // wrap onto another library's).
  if (libraryId <= static_cast<unsigned long>(INT_MAX)) {
    const int read = controllers.getListByLibraryId(static_cast<int>(libraryId), list, count, nullptr);
    unread = unread || (read != mm::db::kOk && read != mm::db::kNoData);
  }
  if (list == nullptr) {
    appendText(kMsgLibraryHasNoController);
    return refusedOrUnread();
  }
  bool granted = false;
  for (int i = 0; i < count && !granted; ++i) {
    granted = holdsManageRight(check, userId, domainId, mm::security::kEntityMediaAgent,
                               static_cast<unsigned long>(list[i].ClientId));
    unread = unread || (!granted && check.readFailed());
  }
  MMLibraryControllerDB::DeleteList(list);
  if (granted) return Found::Granted;
  appendText(kMsgNoControllerRight);
  return refusedOrUnread();
}

// Where library LIBRARYID lies for the media agent rule, into FACTS: none
// once it has no row; else kLibraryThere, the client id of each media
// agent that controls it, and the rule's switch while it is on
// (mm::request::addMediaAgentRuleSwitch).  Library 0 (the whole domain)
// has a row of no table and no controllers.
constexpr int64_t kLibraryThere = 0;

mm::db::Regrant readRuleFacts(unsigned long libraryId, mm::db::Places& facts, std::string& why) {
  facts.clear();
  if (libraryId != 0) {
    mm::db::Places there;
    if (const mm::db::Regrant read = mm::request::readPlaces(
            "SELECT LibraryId FROM MMLibrary WHERE LibraryId = ?1", static_cast<int64_t>(libraryId), there, why);
        read != mm::db::Regrant::Holds || there.empty())
      return read;
    if (const mm::db::Regrant read = mm::request::readPlaces(
            "SELECT ClientId FROM MMLibraryController WHERE LibraryId = ?1", static_cast<int64_t>(libraryId), facts,
            why);
        read != mm::db::Regrant::Holds)
      return read;
  }
  facts.push_back(kLibraryThere);
  return mm::request::addMediaAgentRuleSwitch(facts, why);
}

Found libraryRightOrMediaAgent(LibraryRight libraryRight, unsigned long userId, unsigned long domainId,
                               unsigned long libraryId, unsigned long mediaAgentId, unsigned long localeId,
                               unsigned long replyLocale, std::string& refusal);

// Hands the frame the media agent rule that granted LIBRARYRIGHT (null: the
// rule alone) on LIBRARYID, whole: asked again (its texts in LOCALEID)
// whenever the library's row, controllers or the switch changed.
void rememberRule(LibraryRight libraryRight, unsigned long userId, unsigned long domainId, unsigned long libraryId,
                  unsigned long mediaAgentId, unsigned long localeId) {
  mm::db::Places facts;
  std::string ignored;
  if (readRuleFacts(libraryId, facts, ignored) != mm::db::Regrant::Holds) return;
  mm::db::PlacementQuestion question;
  question.where = [libraryId](mm::db::Places& now, std::string& why) { return readRuleFacts(libraryId, now, why); };
  question.rightThere = [=](const mm::db::Places&, const mm::db::Places&, std::string& why) {
    std::string refusal;
    const Found found = libraryRight != nullptr
                            ? libraryRightOrMediaAgent(libraryRight, userId, domainId, libraryId, mediaAgentId,
                                                       localeId, localeId, refusal)
                            : mediaAgentRule(userId, domainId, libraryId, mediaAgentId, localeId, localeId, refusal);
    if (found == Found::Granted) return mm::db::Regrant::Holds;
    why = found == Found::Unread ? mm::request::locText(mm::request::kMsgDatabaseFailure, localeId) : refusal;
    return found == Found::Unread ? mm::db::Regrant::Unread : mm::db::Regrant::Withdrawn;
  };
  question.removed = mm::request::locText(kMsgLibraryRemoved, localeId, static_cast<long>(libraryId));
  const std::string key = std::string("media agent rule ") +
                          (libraryRight == nullptr                               ? "alone"
                           : libraryRight == &EvSecurityMgr::canManageLibrary ? "manage"
                                                                               : "administer") +
                          " " + std::to_string(userId) + " " + std::to_string(domainId) + " " +
                          std::to_string(libraryId) + " " + std::to_string(mediaAgentId);
  mm::db::rememberPlacement(key, std::move(facts), std::move(question));
}

// The library right LIBRARY_RIGHT grants; without it, and with the media agent
// rule on, the media agent rule for the library decides (its texts in
// REPLYLOCALE), and a yes of it is remembered whole (rememberRule).
// REFUSAL gets the library check's text, then the media agent rule's.
Found libraryRightOrMediaAgent(LibraryRight libraryRight, unsigned long userId, unsigned long domainId,
                               unsigned long libraryId, unsigned long mediaAgentId, unsigned long localeId,
                               unsigned long replyLocale, std::string& refusal) {
  EvSecurityCheck check(sequenceForLocale(localeId));
  refusal.clear();
  if ((check.*libraryRight)(userId, domainId, libraryId)) return Found::Granted;
  refusal = check.getResponseString();
  if (check.entityMissing()) return Found::Missing;
  const bool unread = check.readFailed();
  if (!EvMediaMgr::doMACheck()) return unread ? Found::Unread : Found::Refused;
  const Found rule = mediaAgentRule(userId, domainId, libraryId, mediaAgentId, localeId, replyLocale, refusal);
  if (rule == Found::Granted) {
    refusal.clear();
    rememberRule(libraryRight, userId, domainId, libraryId, mediaAgentId, localeId);
    return rule;
  }
  EvDebug().Debug("EvMediaMgr::canManageMAForLib", "libraryId [%lu]: %s", libraryId, refusal.c_str());
  return unread ? Found::Unread : rule;
}

// A rights function's finding as a guard's answer: the refusal with
// REFUSAL, or the failure of rights that could not be read (logged with
// REFUSAL, the reasons gathered).
mm::request::Refusal asRefusal(Found found, const std::string& refusal, unsigned long libraryId,
                               unsigned long localeId) {
  switch (found) {
    case Found::Granted: return {};
    case Found::Refused: return mm::request::Refusal::because(refusal);
    case Found::Missing: return mm::request::Refusal::noSuchEntity(refusal);
    case Found::Unread: break;
  }
  EvDebug().Error("EvMediaMgr::libraryRights", "the rights on library [%lu] could not be read: %s", libraryId,
                  refusal.c_str());
  return mm::request::Refusal::readFailure(localeId);
}

}  // namespace

bool EvMediaMgr::canAdminLibraryMA(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                                   unsigned long mediaAgentId, unsigned long localeId, std::string& refusal) {
  return libraryRightOrMediaAgent(&EvSecurityMgr::canAdminLibrary, userId, domainId, libraryId, mediaAgentId,
                                  localeId, returnLocaleId(getSequenceNumber()), refusal) == Found::Granted;
}

bool EvMediaMgr::canManageLibraryMA(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                                    unsigned long mediaAgentId, unsigned long localeId, std::string& refusal) {
  return libraryRightOrMediaAgent(&EvSecurityMgr::canManageLibrary, userId, domainId, libraryId, mediaAgentId,
                                  localeId, returnLocaleId(getSequenceNumber()), refusal) == Found::Granted;
}

bool EvMediaMgr::canManageMAForLib(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                                   unsigned long mediaAgentId, unsigned long localeId, std::string& refusal) {
  // The catalogue texts come in the locale of the request under way.
  const Found found =
      mediaAgentRule(userId, domainId, libraryId, mediaAgentId, localeId, returnLocaleId(getSequenceNumber()), refusal);
  if (found == Found::Granted) {
    refusal.clear();
    rememberRule(nullptr, userId, domainId, libraryId, mediaAgentId, localeId);
    return true;
  }
  EvDebug().Debug("EvMediaMgr::canManageMAForLib", "libraryId [%lu]: %s", libraryId, refusal.c_str());
  return false;
}

mm::request::Refusal EvMediaMgr::libraryRightRefusal(bool manage, unsigned long userId, unsigned long domainId,
                                                     unsigned long libraryId, unsigned long mediaAgentId,
                                                     unsigned long localeId) {
  std::string refusal;
  const Found found =
      libraryRightOrMediaAgent(manage ? &EvSecurityMgr::canManageLibrary : &EvSecurityMgr::canAdminLibrary, userId,
                               domainId, libraryId, mediaAgentId, localeId, localeId, refusal);
  return asRefusal(found, refusal, libraryId, localeId);
}
