// The library rights functions behind the library guard: the administer or
// manage right on a library and, when the media manager parameter
// "MMS2_CONFIG_CHECK_USER_MA_RIGHT" is on, the rights on the media agents
// that control it.  Every question fails closed and is asked of the rights
// layer with the domain given, so these functions inherit its domain rule: a
// domain other than this server's answers no (see EvSecurityMgr).
#include <climits>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMLibraryControllerDB.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"

namespace {

constexpr unsigned long kMsgNoLibraryRightForMA = 0x2300065c;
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

// The library right LIBRARY_RIGHT grants; without it, and with the media agent
// rule on, the media agent rule for the library decides.  REFUSAL gets the
// library check's text, then the media agent rule's.
bool libraryRightOrMediaAgent(EvMediaMgr& mgr, LibraryRight libraryRight, unsigned long userId,
                              unsigned long domainId, unsigned long libraryId, unsigned long mediaAgentId,
                              unsigned long localeId, std::string& refusal) {
  EvSecurityCheck check(sequenceForLocale(localeId));
  refusal.clear();
  if ((check.*libraryRight)(userId, domainId, libraryId)) return true;
  refusal = check.getResponseString();
  if (!mgr.doMACheck()) return false;
  return mgr.canManageMAForLib(userId, domainId, libraryId, mediaAgentId, localeId, refusal);
}

}  // namespace

bool EvMediaMgr::canAdminLibraryMA(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                                   unsigned long mediaAgentId, unsigned long localeId, std::string& refusal) {
  return libraryRightOrMediaAgent(*this, &EvSecurityMgr::canAdminLibrary, userId, domainId, libraryId,
                                  mediaAgentId, localeId, refusal);
}

bool EvMediaMgr::canManageLibraryMA(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                                    unsigned long mediaAgentId, unsigned long localeId, std::string& refusal) {
  return libraryRightOrMediaAgent(*this, &EvSecurityMgr::canManageLibrary, userId, domainId, libraryId,
                                  mediaAgentId, localeId, refusal);
}

bool EvMediaMgr::canManageMAForLib(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                                   unsigned long mediaAgentId, unsigned long localeId, std::string& refusal) {
  EvSecurityCheck check(sequenceForLocale(localeId));
  // The catalogue texts come in the locale of the request under way.
  const unsigned long replyLocale = returnLocaleId(getSequenceNumber());
  auto appendText = [&](unsigned long messageId) {
    char text[1024];
    refusal += EvGetLocText(messageId, text, sizeof text, replyLocale);
  };

  bool granted = check.canManageMediaAgent(userId, domainId, mediaAgentId);
  if (!granted) {
    refusal += check.getResponseString();
    if (libraryId != 0) {
      granted = holdsManageRight(check, userId, domainId, mm::security::kEntityLibrary, libraryId);
      if (!granted) {
        appendText(kMsgNoLibraryRightForMA);
        if (mediaAgentId == 0) {
          MMDebug debug;
          MMLibraryControllerDB controllers(debug);
          MMLibraryController_t* list = nullptr;
          int count = 0;
          // A library id beyond the table's range has no controllers (and
          // must not wrap onto another library's).
          if (libraryId <= static_cast<unsigned long>(INT_MAX))
            controllers.getListByLibraryId(static_cast<int>(libraryId), list, count, nullptr);
          if (list == nullptr) {
            appendText(kMsgLibraryHasNoController);
          } else {
            for (int i = 0; i < count && !granted; ++i)
              granted = holdsManageRight(check, userId, domainId, mm::security::kEntityMediaAgent,
                                         static_cast<unsigned long>(list[i].ClientId));
            MMLibraryControllerDB::DeleteList(list);
            if (!granted) appendText(kMsgNoControllerRight);
          }
        }
      }
    }
  }
  if (granted) {
    refusal.clear();
    return true;
  }
  EvDebug().Debug("EvMediaMgr::canManageMAForLib", "libraryId [%lu]: %s", libraryId, refusal.c_str());
  return false;
}
