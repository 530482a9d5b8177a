// Writing barcode patterns: a pattern with its conditions added, changed or
// removed, each whole in one transaction, the default spare group of a
// library, and the stand-alone labelling pattern of a library.  The library
// control request calls these too, so each keeps to its own transaction (a
// savepoint when the caller holds one) and reports its failure in a text.
//
// A pattern's conditions follow its condition bits: one condition per bit
// among 1, 2, 4, 8, 16 and 32, in that order, or, when bit 64 (stand-alone
// labelling) is set, the type 64 condition alone.  A pattern of exactly bit
// 64 is named "StandAloneMediaLabel_<seconds since 1970>" whenever it is
// created or changed; any other pattern keeps the record's name, which must
// fit the 128 characters a pattern row holds (a longer one is refused, never
// cut).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Db/Tbl/MMSpareGroup.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/BarcodePatternItem.h"
#include "platform/mm/KVMMDBBarCodePatterns.h"
#include "platform/mmdb/MMSpareGroupToPatternsDB.h"

namespace {

const char kAddTag[] = "EvMediaMgr::addBarCodePatternAndConditions";
const char kUpdateTag[] = "EvMediaMgr::updateBarCodePatternAndConditions";
const char kRemoveTag[] = "EvMediaMgr::removeBarCodePatternAndConditions";
const char kLabellingTag[] = "EvMediaMgr::createStdAlnLabelling";

constexpr int kStandAloneLabel = 64;
constexpr size_t kPatternNameMax = sizeof(MMBarCodePatterns_t::name) - 1;

using TextField = char (barcodePatternItem::*)[barcodePatternItem::kTextSize];

// A condition type and the record fields of its two values (the second
// null: an empty second value).
struct ConditionField {
  int type;
  TextField first;
  TextField second;
};

constexpr ConditionField kConditions[] = {
    {1, &barcodePatternItem::beginsWith, nullptr},
    {2, &barcodePatternItem::endsWith, nullptr},
    {4, &barcodePatternItem::contains, nullptr},
    {8, &barcodePatternItem::excludes, nullptr},
    {16, &barcodePatternItem::rangeFrom, &barcodePatternItem::rangeTo},
    {32, &barcodePatternItem::excludeRangeFrom, &barcodePatternItem::excludeRangeTo},
};
constexpr ConditionField kLabelCondition = {kStandAloneLabel, &barcodePatternItem::furtherText, nullptr};

// The text of a record field, up to its NUL or the field's end.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Copies TEXT into a zeroed record field that holds it whole.
template <size_t N>
void setField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

std::string standAloneName() {
  char name[64];
  std::snprintf(name, sizeof name, "StandAloneMediaLabel_%lld", static_cast<long long>(std::time(nullptr)));
  return name;
}

// The name a pattern of ITEM is written with: generated for a stand-alone
// labelling pattern when GENERATE, else the record's.  False, with ERROR
// set, when the record's name does not fit a pattern row.
bool patternName(const barcodePatternItem& item, bool generate, std::string& name, std::string& error) {
  if (generate && item.patternType == kStandAloneLabel) {
    name = standAloneName();
    return true;
  }
  name = fieldText(item.name);
  if (name.size() <= kPatternNameMax) return true;
  error = "The pattern name is longer than " + std::to_string(kPatternNameMax) + " characters.";
  return false;
}

MMBarCodePatterns_t patternRow(const barcodePatternItem& item, const std::string& name) {
  MMBarCodePatterns_t row;
  row.patternId = item.patternId;
  setField(row.name, name);
  row.flag = item.flag;
  setField(row.description, fieldText(item.description));
  return row;
}

// Adds the conditions of ITEM's condition bits to pattern PATTERNID on TRAN.
// False, with ERROR set, at the first that fails.
bool addConditions(KVMMDBBarCodePatterns& patterns, const barcodePatternItem& item, int patternId, DBtran* tran,
                   EvDebug& log, std::string& error) {
  std::vector<const ConditionField*> wanted;
  if (item.patternType & kStandAloneLabel) {
    wanted.push_back(&kLabelCondition);
  } else {
    for (const ConditionField& c : kConditions)
      if (item.patternType & c.type) wanted.push_back(&c);
  }
  for (const ConditionField* c : wanted) {
    MMBarCodePatternConditions_t condition;
    condition.patternId = patternId;
    condition.conditionType = c->type;
    setField(condition.value, fieldText(item.*(c->first)));
    if (c->second != nullptr) setField(condition.secondValue, fieldText(item.*(c->second)));
    if (patterns.addPatternCondition(condition, tran) != 0) {
      log.error("Unable to add barcode Pattern");
      error = mm::request::lastErrorText(patterns);
      return false;
    }
  }
  return true;
}

// Starts WRAPPER's own transaction (or takes the caller's).  False, with
// ERROR the transaction's text, when it cannot be started.
bool startTran(TranWrapper& wrapper, EvDebug& log, std::string& error) {
  std::string text;
  const int code = wrapper.ensureTran(text);
  if (code == 0) return true;
  log.debug("Error starting transaction %s", text.c_str());
  error = text.empty() ? "The transaction could not be started (error " + std::to_string(code) + ")." : text;
  return false;
}

bool commit(TranWrapper& wrapper, EvDebug& log, std::string& error) {
  std::string text;
  if (wrapper.commitIfOwnTran(text) == 0) return true;
  log.error("Error committing transaction %s", text.c_str());
  error = text;
  return false;
}

}  // namespace

bool EvMediaMgr::addBarCodePatternAndConditions(barcodePatternItem item, int& newId, std::string& error,
                                                DBtran* tran) {
  EvDebug log(kAddTag);
  std::string name;
  if (!patternName(item, false, name, error)) {
    log.error("Unable to add barcode Pattern: %s", error.c_str());
    return false;
  }
  TranWrapper wrapper(tran, kAddTag);
  if (!startTran(wrapper, log, error)) return false;
  KVMMDBBarCodePatterns patterns;
  int id = 0;
  if (patterns.addPattern(patternRow(item, name), id, wrapper.tran()) != 0) {
    log.error("Unable to add barcode Pattern");
    error = mm::request::lastErrorText(patterns);
    return false;
  }
  if (!addConditions(patterns, item, id, wrapper.tran(), log, error) || !commit(wrapper, log, error)) return false;
  newId = id;
  return true;
}

bool EvMediaMgr::updateBarCodePatternAndConditions(barcodePatternItem item, std::string& error) {
  EvDebug log(kUpdateTag);
  std::string name;
  if (!patternName(item, true, name, error)) {
    log.error("Unable to change barcode Pattern: %s", error.c_str());
    return false;
  }
  TranWrapper wrapper(nullptr, kUpdateTag);
  if (!startTran(wrapper, log, error)) return false;
  KVMMDBBarCodePatterns patterns;
  if (patterns.changePattern(patternRow(item, name), wrapper.tran()) != 0) {
    log.error("Unable to change barcode Pattern");
    error = mm::request::lastErrorText(patterns);
    return false;
  }
  if (patterns.removeAllPatternConditions(item.patternId, wrapper.tran()) != 0) {
    log.error("Unable to add barcode Pattern");
    error = mm::request::lastErrorText(patterns);
    return false;
  }
  return addConditions(patterns, item, item.patternId, wrapper.tran(), log, error) && commit(wrapper, log, error);
}

bool EvMediaMgr::removeBarCodePatternAndConditions(int patternId, std::string& error, int mode) {
  EvDebug log(kRemoveTag);
  TranWrapper wrapper(nullptr, kRemoveTag);
  if (!startTran(wrapper, log, error)) return false;
  KVMMDBBarCodePatterns patterns;
  if (patterns.removeAllPatternConditions(patternId, wrapper.tran()) != 0) {
    log.error("Unable to remove Pattern conditions");
    error = mm::request::lastErrorText(patterns);
    return false;
  }
  MMDebug debug(kRemoveTag);
  MMSpareGroupToPatternsDB links(debug);
  if (mode == 0) {
    MMSpareGroupToPatterns_t* list = nullptr;
    int count = 0;
    if (links.getSpareGroups(patternId, list, count, wrapper.tran()) != 0) {
      log.error("Unable to check Barcode Pattern to SpareGroup Associations");
      error = mm::request::lastErrorText(links);
      return false;
    }
    MMSpareGroupToPatternsDB::DeleteList(list, "", count);
    if (count > 0) {
      log.error("Exist Barcode Pattern to SpareGroup Associations");
      error.clear();
      return false;
    }
  } else {
    // A library id drops every association of its default spare group; the
    // removed pattern's own associations go in either case, so that no
    // association outlives its pattern.
    const bool dropped =
        (mode < 0 || links.deleteBySpareGroupId(getDefaultSpareGroupForLib(mode), wrapper.tran()) == 0) &&
        links.deleteByPatternId(patternId, wrapper.tran()) == 0;
    if (!dropped) {
      log.error("Unable to remove barcode Pattern to SpareGroup Associations");
      error = mm::request::lastErrorText(links);
      return false;
    }
  }
  if (patterns.removePattern(patternId, wrapper.tran()) != 0) {
    log.error("Unable to remove barcode Pattern");
    error = mm::request::lastErrorText(patterns);
    return false;
  }
  return commit(wrapper, log, error);
}

int EvMediaMgr::getDefaultSpareGroupForLib(int libraryId) {
  MMSpareGroup groups(nullptr);
  groups.setWhere("LibraryId = %d and SpareGroupType = 2", libraryId);
  groups.setOrderBy("SpareGroupId");
  return getOneRow(&groups, false, -1, 0) == 0 ? groups.getDataPtr()->SpareGroupId : 0;
}

bool EvMediaMgr::createStdAlnLabelling(int libraryId, barcodePatternItem item, std::string& error) {
  EvDebug log(kLabellingTag);
  const int group = getDefaultSpareGroupForLib(libraryId);
  if (group == 0) {
    log.debug("Library [%d] has no default spare group: no labelling pattern is created", libraryId);
    return false;
  }
  TranWrapper wrapper(nullptr, kLabellingTag);
  if (!startTran(wrapper, log, error)) return false;
  setField(item.name, standAloneName());
  item.patternType = kStandAloneLabel;
  int patternId = 0;
  if (!addBarCodePatternAndConditions(item, patternId, error, wrapper.tran())) {
    log.debug("%s", error.c_str());
    return false;
  }
  KVMMDBBarCodePatterns patterns;
  if (patterns.reassociatePatterns({patternId}, group, wrapper.tran()) != 0) {
    log.error("Unable to associate barcode Pattern to SpareGroup");
    error = mm::request::lastErrorText(patterns);
    return false;
  }
  return commit(wrapper, log, error);
}
