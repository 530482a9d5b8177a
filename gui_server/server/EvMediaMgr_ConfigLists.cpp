// The configuration lists area: two read-only XML queries of the console's
// configuration pages, the categories (subsystems) of the media manager
// parameters with their display texts, and the current values of the
// parameters a request names.  Both only read, and ask for no right.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Db/Tbl/MMConfigCategory.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvEvent.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/XmlListWriter.h"

MM_XML_DISPATCH_AREA(ConfigLists) {
  MM_XML_HANDLER(table, 0x0d000899, onMsgGetMMConfigSubSystemList, Reads);
  MM_XML_HANDLER(table, 0x0a67c3a2, onMsgGetMMConfigsParamList, Reads);
}

namespace {

const char kCategoryTag[] = "EvMediaMgr::onMsgGetMMConfigSubSystemList";
const char kParamTag[] = "EvMediaMgr::onMsgGetMMConfigsParamList";
constexpr unsigned long long kParamTypeCode = 0x0a67c3a2;

// The catalogue texts that name categories 1 and 2 whatever their row says.
constexpr unsigned long kMediaManagerCategoryText = 0x400001ca;  // "Service Configuration"
constexpr unsigned long kDataAgingCategoryText = 0x400001cb;     // "Data Aging"
constexpr unsigned long kCategoryTextSize = 3971;

// The display text of category ID whose row holds DISPLAYSTRING (null: none);
// for categories 1 and 2 the catalogue's text, written into TEXT.
std::string_view displayText(int id, const char* displayString, char (&text)[kCategoryTextSize]) {
  if (id == 1 || id == 2) {
    text[0] = '\0';
    EvEvent().evPrintf(id == 1 ? kMediaManagerCategoryText : kDataAgingCategoryText, text, sizeof text, 0);
    return text;
  }
  return displayString ? displayString : "";
}

}  // namespace

void EvMediaMgr::onMsgGetMMConfigSubSystemList(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kCategoryTag);
  text.clear();
  MMConfigCategory categories(nullptr);
  categories.setWhere("nConfigSubSystemId != %d ", 0);
  categories.setOrderBy("nConfigSubSystemId ASC");
  // The reply's list is written as the rows come: each row's id, name and
  // display text are the three fields of one MMConfigSubSystem item.
  const EVGui::MMConfigCatagoryResp answer;
  mm::msg::XmlListWriter reply(answer, 1);
  const int code = mm::request::eachRow(categories, [&](const MMConfigCategory_t& row) {
    char catalogueText[kCategoryTextSize];
    reply.addFields({{1, row.nConfigSubSystemId},
                     {2, row.name},
                     {3, displayText(row.nConfigSubSystemId, row.displayString, catalogueText)}});
  });
  if (code != 100) {
    responder.failLogged("Error retrieving MMConfigCategory, error = %s", categories.getErrorStr(code));
    return;
  }
  responder.answerWritten(reply, text, "Failed to serialize MMConfigCatagoryResp Message.");
}

void EvMediaMgr::onMsgGetMMConfigsParamList(std::string& text) {
  mm::request::Responder responder(*this, kParamTag);
  EvDebug& log = responder.log();
  MediaManager::MMConfigsParamReq request;
  if (request.unserialize(text) != 0) {
    // The unread text is left as it is; an empty one would leave the
    // request unanswered, so it gets the failure response.
    responder.failLogged("Failed to unserialize MMConfigsParamReq xml string.");
    if (text.empty()) setXmlFailure(text, kParamTypeCode, 0);
    return;
  }
  text.clear();
  MediaManager::MMConfigsParamResp answer;
  std::vector<MediaManager::MMConfigsParam> found;
  bool failed = false;
  MMDebug debug;
  MMConfigsDB configs(debug);
  const std::vector<std::string>* names = request.findTexts(1);
  const size_t count = names ? names->size() : 0;
  for (size_t k = 0; k < count; ++k) {
    const std::string& name = (*names)[k];
    int value = 0;
    const int code = configs.getConfigParamValue(name.c_str(), value, nullptr);
    if (code == 0) {
      MediaManager::MMConfigsParam parameter;
      parameter.setText(1, name);
      parameter.setInt(2, value);
      found.push_back(std::move(parameter));
      log.debugLvl(3, "MMConfigs Parameter Request [%s], value [%d]", name.c_str(), value);
    } else if (configs.getDBError() == 100) {
      log.debugLvl(3, "MMConfigs Parameter Request [%s] - Dont exist", name.c_str());
    } else {
      answer.object(2)->setInt(1, code);
      log.error("Error occurred while getting MMConfigs value for paramter request [%s], error code [%d]",
                name.c_str(), code);
      failed = true;
      break;
    }
  }
  if (!failed) {
    MessageList* list = answer.list(1);
    for (const MediaManager::MMConfigsParam& parameter : found) list->append(parameter);
  }
  responder.answerSerialized(answer, text, failed, "Failed to serialize MMConfigsParamResp Message.");
}
