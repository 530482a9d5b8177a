// The index cache profiles: the index caches of type 1 in shared pools, each
// with the catalog server that hosts it for others (an index cache server
// profile) or none (a file-system share profile).  Three lookups list them
// from MMS2GetCatalogServerList: every profile (the catalog servers request,
// reply 9429), the server profiles (the media agent properties block) and
// the share profiles.  The query's one input is not read by its text.
#include <string>

#include "Db/Cursor/MMS2GetCatalogServerList.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentInfo.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"

namespace el = mm::request::elements;
using namespace mm::mediaagentinfo;

namespace {

// Which profiles a lookup keeps.
enum class Profiles { All, Servers, Shares };

// Adds the rows of the profiles KEEP selects to the reply open on MGR: every
// profile as {server}, {profile}, {index cache} and a row end; a server or
// share profile as {profile} and a row end.
void listProfiles(EvMediaMgr& mgr, const char* tag, unsigned long input, Profiles keep, const char* errorFormat) {
  EvDebug log(tag);
  MMS2GetCatalogServerList profiles(nullptr);
  profiles.setIsolationType(4);
  profiles.setValues(static_cast<int>(input));  // not read by the query
  const int read = mm::request::eachRow(profiles, [&](const MMS2GetCatalogServerList_t& p) {
    if (keep == Profiles::Servers && p.o_clientid == 0) return;
    if (keep == Profiles::Shares && p.o_clientid != 0) return;
    if (keep == Profiles::All) el::addIdText(mgr, kCatalogServer, p.o_clientid, p.o_clientname);
    el::addIdText(mgr, kProfile, p.o_profileId, p.o_profileName);
    if (keep == Profiles::All) el::addIdText(mgr, kIndexCache, p.o_profileId, p.o_profileName);
    el::addInt(mgr, kRowEnd, 1);
  });
  if (read != mm::db::kNoData) log.error(errorFormat, profiles.getErrorStr(read));
}

}  // namespace

bool EvMediaMgr::lookupIndexCacheProfiles(MessageInfo*, unsigned long input) {
  listProfiles(*this, "EvMediaMgr::lookupIndexCacheProfiles", input, Profiles::All,
               "Error retrieving Index Cache profile list, error = %s");
  return true;
}

bool EvMediaMgr::lookupCatalogServers(MessageInfo*, unsigned long input) {
  listProfiles(*this, "EvMediaMgr::lookupCatalogServers", input, Profiles::Servers,
               "Error retrieving Index Cache Server list, error = %s");
  return true;
}

bool EvMediaMgr::lookupFileSystemShare(MessageInfo*, unsigned long input) {
  listProfiles(*this, "EvMediaMgr::lookupFileSystemShare", input, Profiles::Shares,
               "Error retrieving File System Share list, error = %s");
  return true;
}
