// The element types of the library control request as one declared table
// (how each is stored, its mark, its list, what it does at once), the
// storing itself, and the elements whose arrival does more than store a
// value: the library and library id elements run the access guard, the
// domain and media agent elements name them on the request's alert, media
// types given by name get their ids, and the destination location element
// is checked.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/RequestReadHook.h"
#include "platform/mm/KVMMDBbase.h"

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgInvalidLocation = 0x23000327;
constexpr unsigned short kLibraryRecordSize = 4 + kTextSize;  // id, then a name of at most 1,023 characters
constexpr unsigned short kScheduleItemSize = 84;
constexpr unsigned short kTimeZoneSize = 136;
constexpr unsigned short kScratchPoolSize = 284;
constexpr int kKindDestination = 0x2;
constexpr int kKindSource = 0x1;

constexpr ElementRule skip(unsigned int type) { return {type, Store::Skip, 0, type, Mark::None, false, nullptr}; }
constexpr ElementRule f4(unsigned int type, Mark mark = Mark::Given, Act act = nullptr) {
  return {type, Store::F4, 4, type, mark, false, act};
}
constexpr ElementRule f8(unsigned int type, Mark mark = Mark::Given, Act act = nullptr) {
  return {type, Store::F8, 8, type, mark, false, act};
}
constexpr ElementRule record(unsigned int type, Mark mark = Mark::Given, Act act = nullptr,
                             unsigned short size = kCopySize) {
  return {type, Store::Record, size, type, mark, false, act};
}
constexpr ElementRule fixed(unsigned int type, unsigned short size, Mark mark, Act act = nullptr) {
  return {type, Store::Fixed, size, type, mark, false, act};
}
constexpr ElementRule appended(unsigned int type) { return {type, Store::Appended, 0, type, Mark::Given, false, nullptr}; }
constexpr ElementRule listed(ElementRule rule) {
  rule.listed = true;
  return rule;
}
constexpr ElementRule overlay(unsigned int type, unsigned int slot, Mark mark) {
  return {type, Store::Overlay, kCopySize, slot, mark, false, nullptr};
}

using R = Request;
constexpr Mark kNone = Mark::None;

// Every type the request accepts, ascending.
constexpr ElementRule kElements[] = {
    record(kLibraryElement, Mark::Given, &R::libraryElement, kLibraryRecordSize),
    skip(2052),  // row end
    f8(2223),    // enabled state
    record(2225, Mark::Given, &R::mediaTypeByName),  // media type: of an import, or of a mount path
    record(kTaskDescription, kNone, nullptr, kTextSize),
    fixed(kTimeZone, kTimeZoneSize, kNone, &R::timeZoneElement),
    f4(kOperation, kNone, &R::operationElement),
    fixed(kScheduleItem, kScheduleItemSize, kNone, &R::scheduleItem),
    f4(kDomain, kNone, &R::domainElement),
    f4(4107, kNone, &R::mediaAgentElement),
    f4(kLibraryIdElement, Mark::Given, &R::libraryIdElement),
    f4(4109),  // spare group id
    listed(f4(kMediaId)),
    f4(4115, kNone),  // drive id
    f4(4116, kNone),
    f4(4117),  // count of new media to identify
    record(kExportLocationText),
    record(4119, kNone),
    record(kDrivePool),
    f4(kLibraryType, kNone),
    record(kMountPath),
    f4(8088),
    f4(8089),
    record(kContainer, Mark::Given, &R::containerElement),
    f4(8108),  // container capacity
    record(8118, kNone, &R::renameDrivePool),
    f4(8122),  // the library's maximum drives to switch
    f8(8124, kNone, &R::maxDrivesToSwitch),
    f4(8145),  // mount path reserve space
    f4(8146),  // mount path maximum data to write
    record(8149, kNone, &R::capForAction),
    appended(8154),  // library description
    appended(8158),  // media description
    f8(8161),
    record(8179, kNone, &R::mediaTypeByName),
    fixed(8182, kScratchPoolSize, Mark::Given),
    f4(8187),
    f4(8188),
    f4(8189),
    f4(8190),  // test-unit-ready interval
    f4(8191),  // mount path attribute bits
    f8(8192),  // read retry interval and attempts
    f4(8194, kNone),
    record(kLibraryController),
    record(8251),  // library alias
    f4(8270),
    f4(8271),  // mount path maximum concurrent writers
    f4(8273),  // low watermark
    f4(8283),
    f4(8313),
    f4(8314),  // library attribute bits
    f4(8323),  // mount timeout
    f4(8324),  // unmount timeout
    record(8325),
    f4(8326),
    record(8346),
    f4(8347),
    f4(kControllerEnable),
    f4(8351, Mark::WhenOne),
    f4(kSwitchFirst),
    f4(kSwitchSecond),
    record(8398, kNone),  // barcode text
    f4(8407),             // mount path type
    record(kDeviceName),
    f4(8410),  // device enabled
    f4(8423),  // rename the device
    f8(8431, kNone, &R::deviceController),
    f8(8442),  // media appendable
    f8(8456),  // drive cleaning
    record(8464, kNone, &R::destinationLocation),
    record(kExportLocation, kNone, &R::exportLocation, kTextSize),
    record(8480),  // element address direction and start slot
    overlay(8486, 8486, Mark::Given),  // barcode pattern
    listed(overlay(8487, 8486, kNone)),  // barcode pattern reference: the same value
    f8(8491),  // cache mount period
    f4(8497, kNone),
    f4(8562, Mark::WhenOne),
    f8(9082),  // overwrite standalone media
    f4(9129),  // extended library attribute bits
    f8(9147, Mark::Given, &R::accessOnly),
    f4(kThresholdPercentage, Mark::Given, &R::thresholdPercentage),
    f4(9153, Mark::Given, &R::thresholdVariation),
    f4(9158),
    f4(9159),
    f4(9211, Mark::Given, &R::chunkSize),
    f4(9214),  // minimum plug-and-play disk size
    f4(9251),
    f4(9602),  // warning watermark
    f4(9657),  // out-of-space alert days
    record(9678, kNone),
    record(9679, kNone),
    f8(9788),  // hybrid cloud
    record(9819, Mark::WhenIdSet),  // credential
};

static_assert(std::size(kElements) == 93, "the library control request accepts 93 element types");
static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const ElementRule& a, const ElementRule& b) { return a.type < b.type; }),
              "element rules must be in ascending type order");

}  // namespace

const ElementRule* findElementRule(unsigned int type) {
  const auto* it = std::lower_bound(std::begin(kElements), std::end(kElements), type,
                                    [](const ElementRule& r, unsigned int t) { return r.type < t; });
  return it != std::end(kElements) && it->type == type ? it : nullptr;
}

int RequestState::word(unsigned int slot, size_t index) const {
  const std::string_view bytes = value(slot);
  if (bytes.size() < (index + 1) * 4) return 0;
  int word = 0;
  std::memcpy(&word, bytes.data() + index * 4, 4);
  mm::request::detail::noteElementRead(slot, mm::request::test::ReadForm::Word32, index * 4, bytes.substr(index * 4, 4));
  return word;
}

void RequestState::setWord(unsigned int slot, size_t index, int word) {
  std::string& bytes = values[slot];
  if (bytes.size() < (index + 1) * 4) bytes.resize((index + 1) * 4, '\0');
  std::memcpy(bytes.data() + index * 4, &word, 4);
}

std::string_view RequestState::value(unsigned int slot) const {
  const auto it = values.find(slot);
  return it == values.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view RequestState::textAt(unsigned int slot, size_t offset) const {
  const std::string_view bytes = value(slot);
  if (bytes.size() <= offset) return {};
  const std::string_view rest = bytes.substr(offset);
  const std::string_view text = rest.substr(0, std::min(rest.size(), rest.find('\0')));
  mm::request::detail::noteElementRead(slot, mm::request::test::ReadForm::Text, offset, text);
  return text;
}

void Request::store(const ElementRule& rule, const mm::request::ElementView& element) {
  if (rule.store == Store::Skip) return;
  const char* data = element.data();
  const size_t length = element.size();
  std::string& value = state_.values[rule.slot];
  switch (rule.store) {
    case Store::Skip:
      break;
    case Store::F4:
    case Store::F8:
    case Store::Fixed:
      value.assign(rule.size, '\0');
      std::memcpy(value.data(), data, std::min<size_t>(length, rule.size));
      break;
    case Store::Record:
      value.assign(rule.size, '\0');
      std::memcpy(value.data(), data, std::min<size_t>(length, rule.size - 1u));
      break;
    case Store::Overlay:
      if (value.size() < rule.size) value.resize(rule.size, '\0');
      std::memcpy(value.data(), data, std::min<size_t>(length, rule.size));
      break;
    case Store::Appended:
      value.append(element.text());
      break;
  }
  switch (rule.mark) {
    case Mark::None: break;
    case Mark::Given: state_.marks.insert(rule.type); break;
    case Mark::WhenOne:
      if (state_.word(rule.slot) == 1) {
        state_.marks.insert(rule.type);
      } else {
        state_.marks.erase(rule.type);
      }
      break;
    case Mark::WhenIdSet:
      if (state_.word(rule.slot) != 0) state_.marks.insert(rule.type);
      break;
  }
  if (rule.listed) state_.lists[rule.type].push_back(state_.word(rule.slot));
}

Step Request::libraryElement(const ElementRule& rule) {
  const std::string_view name = state_.textAt(rule.slot, 4);
  name.copy(state_.libraryName, sizeof state_.libraryName - 1);
  state_.libraryName[std::min(name.size(), sizeof state_.libraryName - 1)] = '\0';
  state_.libraryNameLookedUp = false;
  alert_.setLibraryName(state_.libraryName);
  runGuard(state_.word(rule.slot));
  return Step::Next;
}

Step Request::libraryIdElement(const ElementRule& rule) {
  alert_.setLibraryId(state_.word(rule.slot), nullptr);
  runGuard(state_.word(rule.slot));
  return Step::Next;
}

Step Request::domainElement(const ElementRule& rule) {
  alert_.setDomionId(state_.word(rule.slot), nullptr);
  return Step::Next;
}

Step Request::mediaAgentElement(const ElementRule& rule) {
  const int mediaAgentId = state_.word(rule.slot);
  if (mediaAgentId != 0) alert_.setMediaAgentId(mediaAgentId, nullptr);
  return Step::Next;
}

Step Request::mediaTypeByName(const ElementRule& rule) {
  if (state_.word(rule.slot) == 0) {
    const std::string name(state_.textAt(rule.slot, 4));
    state_.setWord(rule.slot, 0, KVMMDBbase::convertMedTypeString(name.c_str()));
  }
  return Step::Next;
}

Step Request::timeZoneElement(const ElementRule& rule) {
  // The name need not end within its 128 bytes: it is logged bounded.
  const std::string_view name = state_.textAt(rule.slot, 8);
  responder_.log().debug("TIME_ZONE_ITEM [%d], [%d], [%.*s]", state_.word(rule.slot), state_.word(rule.slot, 1),
                          static_cast<int>(std::min(name.size(), sizeof(TimeZoneItem::name))), name.data());
  return Step::Next;
}

Step Request::destinationLocation(const ElementRule& rule) {
  // A location is named by its id, or a destination to create by its name;
  // the kind bits say which end it is (the destination bit first).
  const int id = state_.word(rule.slot);
  const int kind = state_.word(rule.slot, 1);
  if (id != 0 && (kind & kKindDestination)) {
    state_.destinationLocationId = id;
  } else if (id != 0 && (kind & kKindSource)) {
    state_.sourceLocationId = id;
  } else if (id == 0 && (kind & kKindSource)) {
    state_.sourceLocationId = 0;
  } else if (id == 0 && (kind & kKindDestination) && !state_.textAt(rule.slot, 8).empty()) {
    state_.createDestination = true;
  } else {
    return failWalk(text(kMsgInvalidLocation));
  }
  return Step::Next;
}

Step Request::exportLocation(const ElementRule& rule) {
  const int id = state_.word(rule.slot);
  if (id != 0) {
    state_.exportLocationId = id;
  } else if (!state_.textAt(rule.slot, 8).empty()) {
    state_.createExportLocation = true;
  } else {
    state_.exportLocationId = 0;
  }
  return Step::Next;
}

Step Request::containerElement(const ElementRule& rule) {
  static constexpr std::string_view kTokens[] = {"<DOMIONNUMBER>", "<DATE>",        "<TIME>",
                                                 "<DAY>",          "<DESTINATION>", "<NUMBERSTART>"};
  const std::string_view name = state_.textAt(rule.slot, 4);
  for (std::string_view token : kTokens)
    if (name.find(token) != std::string_view::npos) state_.containerPattern = true;
  return Step::Next;
}

void Request::runGuard(int libraryId) {
  const mm::request::Refusal refused = state_.scope.admit(mgr_, who(), state_.word(kDomain), libraryId);
  if (refused.deniesRight()) guardRefusals_.emplace_back(alert_, refused);
}

}  // namespace mm::librarycontrol
