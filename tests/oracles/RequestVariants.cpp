// Variants of a corpus request that name other entities (RequestVariants.h).
#include "oracles/RequestVariants.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

namespace mm::test {
namespace {

// The kinds of entity a request names.
enum class Named {
  Library, Medium, Drive, SpareGroup, DrivePool, MountPath, Controller, MediaAgent, Client, IndexCache,
  Store, SubStore, AccessPath, Copy, StoragePolicy, Policy, Action, Rule, Container, Location, Pattern, Domain
};

// Another entity of the same kind that belongs to another library or owner
// in the oracles' databases (scripts/demo/*.sql, fuzz/*.sql): ID's partner,
// else the kind's first entity; nothing when the kind has no other.
std::optional<int64_t> otherThan(Named kind, int64_t id) {
  static const std::map<Named, std::pair<std::map<int64_t, int64_t>, int64_t>> partners = {
      {Named::Library, {{{1, 3}, {3, 1}, {2, 5}, {5, 2}, {20, 1}}, 3}},
      {Named::Medium, {{{1, 4}, {2, 4}, {3, 4}, {4, 1}, {51, 1}, {52, 1}, {200, 1}}, 4}},
      {Named::Drive, {{{1, 3}, {2, 3}, {3, 1}}, 3}},
      {Named::SpareGroup, {{{1, 3}, {50, 3}, {61, 3}, {62, 3}, {63, 3}, {3, 1}}, 3}},
      {Named::DrivePool, {{{1, 2}, {2, 1}, {51, 1}, {52, 1}, {621, 1}, {622, 1}}, 1}},
      {Named::MountPath, {{{1, 51}, {2, 51}, {51, 1}, {52, 1}}, 51}},
      {Named::Controller, {{{1, 3}, {2, 3}, {3, 1}}, 3}},
      {Named::MediaAgent, {{{1, 2}, {2, 1}}, 2}},
      {Named::Client, {{{1, 2}, {2, 1}}, 2}},
      {Named::IndexCache, {{{1, 20}, {20, 1}}, 20}},
      {Named::Store, {{{560, 690}, {690, 560}}, 690}},
      {Named::SubStore, {{{5601, 6901}, {6901, 5601}}, 6901}},
      {Named::AccessPath, {{{560, 690}, {690, 560}}, 690}},
      {Named::Copy, {{{1, 7}, {7, 1}, {160, 1}, {162, 1}}, 1}},
      {Named::StoragePolicy, {{{1, 6}, {6, 1}, {60, 1}, {62, 1}}, 1}},
      {Named::Policy, {{{5801, 5802}, {5802, 5801}}, 5801}},
      {Named::Action, {{{5801, 5803}, {5803, 5801}}, 5801}},
      {Named::Rule, {{}, 5801}},
      {Named::Container, {{{1, 2}, {2, 1}}, 1}},
      {Named::Location, {{{5801, 5802}, {5802, 5801}, {1, 5801}, {7001, 7002}, {7002, 7001}}, 5801}},
      {Named::Pattern, {{{1, 2}, {2, 1}}, 2}},
      {Named::Domain, {{{2, 7}, {0, 7}}, 2}},
  };
  const auto& [pairs, first] = partners.at(kind);
  const auto it = pairs.find(id);
  const int64_t other = it != pairs.end() ? it->second : first;
  if (other == id) return std::nullopt;
  return other;
}

constexpr int64_t kPast32 = int64_t{1} << 32;

// The entity codes of the rights on libraries and export locations.
constexpr int kLibraryCode = 0x801, kLocationCode = 0x803;

// The export locations a location named by its text is varied to: one no
// oracle user holds a right on (scripts/demo/70-media-movement-xml.sql), and
// a name no location has, which makes one (the right to make one: on every
// location, or administering every library, as user 37 does).
constexpr const char* kUnheldLocationName = "Mountain vault";
constexpr int64_t kUnheldLocation = 7001;
constexpr const char* kNewLocationName = "Nowhere vault";

// Where the rights on an entity of KIND are held: the entity code, and the
// query from its id to the entity the rights name (its library, storage
// policy, media agent, policy); code 0: none kept.
std::pair<int, std::string> holderOf(Named kind) {
  constexpr int kLibrary = 0x801, kMediaAgent = 0x800, kClient = 0x806, kStoragePolicy = 0x802,
                kLocation = 0x803, kPolicy = 0x804, kContainer = 0x805;
  switch (kind) {
    case Named::Library: return {kLibrary, ""};
    case Named::Medium: return {kLibrary, "SELECT LibraryId FROM MMMedia WHERE MediaId = ?1"};
    case Named::Drive:
      return {kLibrary, "SELECT p.LibraryId FROM MMDrive d JOIN MMMasterPool p ON p.MasterPoolId = d.MasterPoolId "
                        "WHERE d.DriveId = ?1"};
    case Named::SpareGroup: return {kLibrary, "SELECT LibraryId FROM MMSpareGroup WHERE SpareGroupId = ?1"};
    case Named::DrivePool:
      return {kLibrary, "SELECT p.LibraryId FROM MMDrivePool d JOIN MMMasterPool p ON p.MasterPoolId = d.MasterPoolId "
                        "WHERE d.DrivePoolId = ?1"};
    case Named::MountPath: return {kLibrary, "SELECT LibraryId FROM MMMountPath WHERE MountPathId = ?1"};
    case Named::Controller: return {kLibrary, "SELECT LibraryId FROM MMLibraryController WHERE LibraryControllerId = ?1"};
    case Named::MediaAgent: return {kMediaAgent, ""};
    case Named::Client: return {kClient, ""};
    case Named::IndexCache: return {kMediaAgent, "SELECT ClientId FROM IdxAccessPath WHERE IdxCacheId = ?1"};
    case Named::Store:
      return {kStoragePolicy, "SELECT g.archGroupId FROM archCopySIDBStore s JOIN archGroupCopy g ON g.id = s.CopyId "
                              "WHERE s.SIDBStoreId = ?1"};
    case Named::SubStore:
      return {kStoragePolicy, "SELECT g.archGroupId FROM IdxSIDBSubStore u JOIN archCopySIDBStore s ON s.SIDBStoreId = "
                              "u.SIDBStoreId JOIN archGroupCopy g ON g.id = s.CopyId WHERE u.SubStoreId = ?1"};
    case Named::AccessPath:
      return {kStoragePolicy, "SELECT g.archGroupId FROM IdxSIDBSubStore u JOIN archCopySIDBStore s ON s.SIDBStoreId = "
                              "u.SIDBStoreId JOIN archGroupCopy g ON g.id = s.CopyId WHERE u.IdxAccessPathId = ?1"};
    case Named::Copy: return {kStoragePolicy, "SELECT archGroupId FROM archGroupCopy WHERE id = ?1"};
    case Named::StoragePolicy: return {kStoragePolicy, ""};
    case Named::Policy: return {kPolicy, ""};
    case Named::Action: return {kPolicy, "SELECT PolicyId FROM HMAction WHERE ActionId = ?1"};
    case Named::Container: return {kContainer, ""};
    case Named::Location: return {kLocation, ""};
    case Named::Rule:
    case Named::Pattern:
    case Named::Domain: break;
  }
  return {0, ""};
}

// Binary elements whose data is, or begins with, an id: the kind it names
// and the byte offset of each 32-bit id in an element sent as bytes.
struct IdElement {
  Named kind;
  size_t offset;
};
const std::multimap<int, IdElement>& idElements() {
  static const std::multimap<int, IdElement> elements = {
      {4108, {Named::Library, 0}},    {2049, {Named::Library, 0}},     {8272, {Named::Library, 0}},
      {8463, {Named::Library, 0}},    {4114, {Named::Medium, 0}},      {2250, {Named::Medium, 0}},
      {4115, {Named::Drive, 0}},      {4109, {Named::SpareGroup, 0}},  {4111, {Named::SpareGroup, 0}},
      {8061, {Named::DrivePool, 0}},  {8261, {Named::DrivePool, 0}},   {8085, {Named::MountPath, 0}},
      {8215, {Named::Controller, 0}}, {4107, {Named::MediaAgent, 0}},  {2055, {Named::Client, 0}},
      {7915, {Named::Client, 0}},     {7916, {Named::Client, 0}},      {7917, {Named::Client, 0}},
      {7918, {Named::Client, 0}},     {7919, {Named::Client, 0}},      {7920, {Named::Client, 0}},
      {9097, {Named::IndexCache, 0}}, {8462, {Named::Policy, 0}},      {8460, {Named::Action, 0}},
      {8475, {Named::Rule, 0}},       {8107, {Named::Container, 0}},   {9201, {Named::Container, 0}},
      {8464, {Named::Location, 0}},   {8467, {Named::Location, 0}},    {8487, {Named::Pattern, 0}},
      {4106, {Named::Domain, 0}},     {8468, {Named::StoragePolicy, 0}}, {8468, {Named::Copy, 4}},
  };
  return elements;
}

// The parameter words of the writing lookup handlers that name an entity.
const std::map<std::string, std::pair<size_t, Named>>& idWords() {
  static const std::map<std::string, std::pair<size_t, Named>> words = {
      {"pushFwConfig", {0, Named::Client}},
      {"doEEWakeup", {0, Named::MediaAgent}},
  };
  return words;
}

// XML attributes that name an entity ("id" by its element's name; the
// numbered fields of a few requests by their request's root element).
std::optional<Named> attributeKind(const std::string& root, const std::string& element, const std::string& attribute) {
  if (root == "EVGui_MMChangeLibraryForMediaReq") {
    if (element == root && attribute == "f1") return Named::Library;
    if (element == "f2" && attribute == "val") return Named::Medium;
  }
  static const std::map<std::string, Named> byName = {
      {"libraryId", Named::Library},      {"mediaId", Named::Medium},         {"driveId", Named::Drive},
      {"spareGroupId", Named::SpareGroup}, {"drivePoolId", Named::DrivePool}, {"mountPathId", Named::MountPath},
      {"mediaAgentId", Named::MediaAgent}, {"hostId", Named::MediaAgent},     {"clientId", Named::Client},
      {"storeId", Named::Store},          {"SIDBStoreId", Named::Store},      {"subStoreId", Named::SubStore},
      {"accessPathId", Named::AccessPath}, {"copyId", Named::Copy},           {"storagePolicyId", Named::StoragePolicy},
      {"trackingPolicyId", Named::Policy}, {"locationId", Named::Location},   {"containerId", Named::Container},
      {"domionId", Named::Domain},
  };
  static const std::map<std::string, Named> idOf = {
      {"mediaAgent", Named::MediaAgent}, {"client", Named::Client}, {"source", Named::Client},
      {"destination", Named::Client},    {"library", Named::Library}, {"media", Named::Medium},
  };
  if (attribute == "id") {
    const auto it = idOf.find(element);
    if (it != idOf.end()) return it->second;
    return std::nullopt;
  }
  const auto it = byName.find(attribute);
  if (it != byName.end()) return it->second;
  return std::nullopt;
}

bool wholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 19) return false;
  const size_t start = text[0] == '-' ? 1 : 0;
  return start < text.size() && text.find_first_not_of("0123456789", start) == std::string::npos;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The little-endian 32-bit word at byte OFFSET of HEX, or nothing.
std::optional<int64_t> hexWord(const std::string& hex, size_t offset) {
  if (hex.size() < (offset + 4) * 2) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int hi = hexDigit(hex[(offset + i) * 2]), lo = hexDigit(hex[(offset + i) * 2 + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    value |= static_cast<uint32_t>(hi * 16 + lo) << (8 * i);
  }
  return static_cast<int32_t>(value);
}

std::string withHexWord(std::string hex, size_t offset, int64_t value) {
  static const char* digits = "0123456789abcdef";
  const auto word = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t b = static_cast<uint8_t>(word >> (8 * i));
    hex[(offset + i) * 2] = digits[b >> 4];
    hex[(offset + i) * 2 + 1] = digits[b & 15];
  }
  return hex;
}

std::string hexOf64(int64_t value) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < 8; ++i) {
    const uint8_t b = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

class Collector {
 public:
  Collector(const CorpusRequest& request, const VariedSites& skip) : request_(request), skip_(skip) {
    seen_.insert(key(request));
  }

  // A variant that names VALUE instead of an entity of KIND whose id was
  // ORIGINAL, at SITE, made by MAKE (the request for a value); WIDE makes
  // the one past 32 bits (none: the element has no room for it).  Another
  // entity is named only at a site the reads did not vary.
  template <class Make, class Wide>
  void add(Named kind, int64_t original, const std::string& where, const std::string& site, Make make, Wide wide) {
    if (const std::optional<int64_t> other = otherThan(kind, original); other && !skip_.count(site)) {
      const auto [code, query] = holderOf(kind);
      push(make(*other), where + " names " + std::to_string(*other), true, code, query, *other);
    }
    if (original != 0) push(make(0), where + " names 0", false);
    if (original != -1) push(make(-1), where + " names -1", false);
    const int64_t past = kPast32 + otherThan(kind, original).value_or(original);
    if (std::optional<CorpusRequest> w = wide(past)) push(*w, where + " names " + std::to_string(past), false);
  }

  // The variants that name an export location by its text in place of
  // ORIGINAL at WHERE, made by MAKE (the request naming another): a
  // location no oracle user holds a right on, and a new name (held by
  // whoever may make a location).
  template <class Make>
  void addLocationNames(const std::string& original, const std::string& where, const std::string& site, Make make) {
    if (skip_.count(site)) return;
    if (original != kUnheldLocationName)
      push(make(kUnheldLocationName), where + " names location [" + kUnheldLocationName + "]", true, kLocationCode, "",
           kUnheldLocation);
    if (original != kNewLocationName)
      push(make(kNewLocationName), where + " names a new location [" + kNewLocationName + "]", true, kLibraryCode, "", 0);
  }

  std::vector<RequestVariant> take() { return std::move(out_); }

 private:
  static std::string key(const CorpusRequest& r) {
    std::string k = r.requestText;
    for (const std::string& a : r.args) k += '\0' + a;
    return k;
  }
  void push(CorpusRequest varied, const std::string& what, bool otherEntity, int holderCode = 0,
            const std::string& holderQuery = "", int64_t named = 0) {
    if (!seen_.insert(key(varied)).second) return;
    varied.name = request_.name + " [" + what + "]";
    out_.push_back({std::move(varied), otherEntity, holderCode, holderQuery, named, {}, ""});
  }

  const CorpusRequest& request_;
  const VariedSites& skip_;
  std::set<std::string> seen_;
  std::vector<RequestVariant> out_;
};

void binaryVariants(const CorpusRequest& request, Collector& collect) {
  const size_t handler = handlerPlace(request.args);
  if (handler == std::string::npos) return;
  const bool lookup = std::find(request.args.begin(), request.args.end(), "--lookup") != request.args.end();
  if (lookup) {
    const auto word = idWords().find(request.args[handler]);
    if (word == idWords().end()) return;
    const size_t at = handler + 1 + word->second.first;
    if (at >= request.args.size() || !wholeNumber(request.args[at])) return;
    collect.add(
        word->second.second, std::stoll(request.args[at]), "word " + std::to_string(word->second.first + 1),
        argumentSite(at - handler), [&](int64_t v) {
          CorpusRequest r = request;
          r.args[at] = std::to_string(static_cast<int32_t>(v));
          return r;
        },
        [](int64_t) { return std::optional<CorpusRequest>(); });
    return;
  }
  static const std::regex element(R"(^(\d+)=(i|l|is|x):(.*)$)");
  for (size_t at = handler + 1; at < request.args.size(); ++at) {
    std::smatch m;
    if (!std::regex_match(request.args[at], m, element)) continue;
    const int type = std::stoi(m[1]);
    const std::string form = m[2], value = m[3];
    const auto [first, last] = idElements().equal_range(type);
    for (auto it = first; it != last; ++it) {
      const IdElement id = it->second;
      const std::string where = "element " + std::to_string(type) + (id.offset ? " word 2" : "");
      auto with = [&](const std::string& text) {
        CorpusRequest r = request;
        r.args[at] = text;
        return r;
      };
      if ((form == "i" || form == "l") && wholeNumber(value) && id.offset == 0) {
        collect.add(
            id.kind, std::stoll(value), where, argumentSite(at - handler),
            [&](int64_t v) { return with(m[1].str() + "=" + form + ":" + std::to_string(form == "i" ? static_cast<int32_t>(v) : v)); },
            [&](int64_t v) { return std::optional<CorpusRequest>(with(m[1].str() + "=l:" + std::to_string(v))); });
      } else if (form == "is" && id.offset == 0) {
        const size_t colon = value.find(':');
        if (colon == std::string::npos || !wholeNumber(value.substr(0, colon))) continue;
        const std::string text = value.substr(colon);
        collect.add(
            id.kind, std::stoll(value.substr(0, colon)), where, argumentSite(at - handler),
            [&](int64_t v) { return with(m[1].str() + "=is:" + std::to_string(static_cast<int32_t>(v)) + text); },
            [](int64_t) { return std::optional<CorpusRequest>(); });
      } else if (form == "x") {
        // An id element sent as its 8 bytes: a 64-bit id; else a record
        // whose 32-bit id stands at the offset.
        const bool wide = value.size() == 16 && id.offset == 0 &&
                          (type == 4108 || type == 4114 || type == 4115 || type == 4107 || type == 8460 ||
                           type == 4109 || type == 4111 || type == 8272 || type == 9201 || type == 8487 ||
                           type == 8261 || type == 4106);
        const std::optional<int64_t> original = hexWord(value, id.offset);
        if (!original) continue;
        collect.add(
            id.kind, *original, where, argumentSite(at - handler),
            [&](int64_t v) {
              return with(m[1].str() + "=x:" + (wide ? hexOf64(v) : withHexWord(value, id.offset, v)));
            },
            [&](int64_t v) {
              return wide ? std::optional<CorpusRequest>(with(m[1].str() + "=x:" + hexOf64(v))) : std::nullopt;
            });
      }
    }
  }
}

// One whole-number attribute of an XML text, by its place in the text: the
// root element's name, its element's, its own, its value, and the text with
// another value in its place.
struct NumberAttribute {
  const std::string& root;
  const std::string& element;
  const std::string& name;
  int64_t value;
  size_t at;  // where its value starts in the text
  std::function<std::string(int64_t)> with;
};

// Hands VISIT each whole-number attribute of each element of TEXT.
void eachNumberAttribute(const std::string& text, const std::function<void(const NumberAttribute&)>& visit) {
  static const std::regex tag(R"(<(\w+)([^<>]*?)/?>)");
  static const std::regex attr(R"re(\s(\w+)="(-?\d+)")re");
  std::string root;
  for (auto t = std::sregex_iterator(text.begin(), text.end(), tag); t != std::sregex_iterator(); ++t) {
    const std::string element = (*t)[1];
    if (root.empty()) root = element;
    const size_t attrsAt = static_cast<size_t>(t->position(2));
    const std::string attrs = (*t)[2];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attr); a != std::sregex_iterator(); ++a) {
      if (!wholeNumber((*a)[2])) continue;
      const std::string name = (*a)[1];
      const size_t valueAt = attrsAt + static_cast<size_t>(a->position(2));
      const size_t valueLength = static_cast<size_t>(a->length(2));
      visit({root, element, name, std::stoll((*a)[2]), valueAt, [&, valueAt, valueLength](int64_t v) {
               std::string varied = text;
               varied.replace(valueAt, valueLength, std::to_string(v));
               return varied;
             }});
    }
  }
}

void xmlVariants(const std::string& text, Collector& collect,
                 const std::function<CorpusRequest(const std::string&)>& withText) {
  eachNumberAttribute(text, [&](const NumberAttribute& a) {
    const std::optional<Named> kind = attributeKind(a.root, a.element, a.name);
    if (!kind) return;
    auto varied = [&](int64_t v) { return withText(a.with(v)); };
    collect.add(*kind, a.value, a.element + "@" + a.name, textSite(a.at), varied,
                [&](int64_t v) { return std::optional<CorpusRequest>(varied(v)); });
  });
}

// The wide variants (RequestVariants.h) of the numbers of one request.
class WideCollector {
 public:
  explicit WideCollector(const CorpusRequest& request) : request_(request) {}

  // The number ORIGINAL at WHERE past 32 bits: 2^32 + 1 and, for an
  // original of 2 and more, 2^32 + ORIGINAL (a cut then names what the
  // request named).  WIDE makes the request with a number past 32 bits,
  // FITTING with one that fits (each as the element's form holds it).
  template <class Wide, class Fitting>
  void add(const std::string& where, int64_t original, Wide wide, Fitting fitting) {
    std::vector<int64_t> lows = {1};
    if (original >= 2 && original <= std::numeric_limits<int32_t>::max()) lows.push_back(original);
    for (const int64_t low : lows) {
      WideVariant v;
      v.request = named(wide(kPast32 + low), where + " past 32 bits (" + std::to_string(kPast32 + low) + ")");
      v.cut = named(fitting(low), where + " cut to " + std::to_string(low));
      v.fitting = named(fitting(0), where + " naming 0");
      v.wideFitting = named(wide(kPast32), where + " past 32 bits (" + std::to_string(kPast32) + ")");
      out_.push_back(std::move(v));
    }
  }
  // -1 in place of the id at WHERE, made by MAKE.
  template <class Make>
  void addNegative(const std::string& where, Make make) {
    WideVariant v;
    v.request = named(make(), where + " names -1");
    v.negative = true;
    out_.push_back(std::move(v));
  }
  std::vector<WideVariant> take() { return std::move(out_); }

 private:
  CorpusRequest named(CorpusRequest r, const std::string& what) const {
    r.name = request_.name + " [" + what + "]";
    return r;
  }

  const CorpusRequest& request_;
  std::vector<WideVariant> out_;
};

std::string hexOfText(std::string_view text) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The bytes of HEX, or nothing when it is no hexadecimal text.
std::optional<std::string> bytesOfHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

// True when BYTES is a name ended by its NUL: printable, then one NUL last.
bool isNameWithNul(std::string_view bytes) {
  if (bytes.empty() || bytes.back() != '\0') return false;
  bytes.remove_suffix(1);
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b != 0x7f;
  });
}

// The elements laid out as a first 32-bit word followed by more data, which
// the handler reads by that word whatever follows it: eight bytes of 2^32 +
// 1 are the first word 1 and more data (a second word 1, a text that is not
// used), no number past 32 bits.  An element sent with a name after its
// first word ({id; name}, {id; flag; name}) shows that layout by its form;
// these are the ones a request sends as a number alone, by handler.
bool isFirstWordElement(const std::string& handler, int type) {
  static const std::set<std::pair<std::string, int>> elements = {
      // two 32-bit words
      {"onMsgLibraryControl", 2223},    {"onMsgLibraryControl", 8124},    {"onMsgLibraryControl", 8161},
      {"onMsgLibraryControl", 8192},    {"onMsgLibraryControl", 8431},    {"onMsgLibraryControl", 8442},
      {"onMsgLibraryControl", 8456},    {"onMsgLibraryControl", 8491},    {"onMsgLibraryControl", 9082},
      {"onMsgLibraryControl", 9147},    {"onMsgLibraryControl", 9788},    {"onMsgDriveControl", 2280},
      {"onMsgDriveControl", 8047},      {"onMsgMediaAgentControl", 9107}, {"onMsgIndexCacheControl", 9107},
      // an int, then a text that is not used
      {"onMsgDrivePoolControl", 8229},  {"onMsgMasterDrivePoolControl", 8229},
      {"onMsgMasterDrivePoolControl", 8296},
      // the int passed with a drive pool's new name
      {"onMsgLibraryControl", 8118},
      // an id, then a name or more ({id; name}, {id; barcode},
      // {pattern id; selected; name})
      {"onMsgLibraryControl", 2049},    {"onMsgLibraryControl", 8061},    {"onMsgLibraryControl", 8085},
      {"onMsgLibraryControl", 8215},    {"onMsgLibraryControl", 8409},    {"onMsgLibraryControl", 8487},
      {"onMsgMediaControl", 2240},      {"onMsgMediaControl", 8061},      {"onMsgMediaControl", 8329},
      {"onMsgMediaControl", 9563},      {"onMsgScheduledLibraryOperations", 8061},
      {"onMsgScheduledLibraryOperations", 8221},                          {"onMsgDriveControl", 8365},
      {"onMsgSpareMediaGroupControl", 8487},                              {"onMsgGetMediaList", 7746},
      {"onMsgMediaAgentControl", 2055}, {"onMsgMediaAgentControl", 7915}, {"onMsgMediaAgentControl", 7916},
      {"onMsgMediaAgentControl", 7917}, {"onMsgMediaAgentControl", 7918}, {"onMsgMediaAgentControl", 7919},
      {"onMsgMediaAgentControl", 7920}, {"onMsgMediaAgentControl", 8059}, {"onMsgMediaAgentControl", 9097},
      {"onMsgIndexCacheControl", 9097}, {"onMsgIndexCacheControl", 9430}, {"onMsgTmPolicyControl", 8462},
      {"onMsgContainerControl", 8107},  {"onMsgTmActionControl", 2250},   {"onMsgTmActionControl", 8107},
  };
  return elements.count({handler, type}) != 0;
}

// True when BYTES is a text of at least MINIMUM characters: printable,
// then nothing or NULs.
bool isText(std::string_view bytes, size_t minimum = 1) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  return bytes.size() >= minimum && std::all_of(bytes.begin(), bytes.end(), [](char c) {
           const auto b = static_cast<unsigned char>(c);
           return b >= 0x20 && b != 0x7f;
         });
}

// The four bytes of VALUE as an element sent in four bytes holds them.
std::string fourBytes(int64_t value) {
  const auto word = static_cast<uint32_t>(value);
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &word, 4);
  return bytes;
}

bool isIdElement(int type) {
  const auto [first, last] = idElements().equal_range(type);
  return std::any_of(first, last, [](const auto& e) { return e.second.offset == 0; });
}

void binaryWideVariants(const CorpusRequest& request, WideCollector& collect) {
  const size_t handler = handlerPlace(request.args);
  if (handler == std::string::npos) return;
  if (std::find(request.args.begin(), request.args.end(), "--lookup") != request.args.end()) {
    // Parameter words hold 32 bits: an id word past 31 bits, -1 read
    // unsigned, is the one such number they carry.
    const auto word = idWords().find(request.args[handler]);
    if (word == idWords().end()) return;
    const size_t at = handler + 1 + word->second.first;
    if (at >= request.args.size() || !wholeNumber(request.args[at]) || request.args[at] == "-1") return;
    collect.addNegative("word " + std::to_string(word->second.first + 1), [&] {
      CorpusRequest r = request;
      r.args[at] = "-1";
      return r;
    });
    return;
  }
  static const std::regex element(R"(^(\d+)=(i|l|is|x):(.*)$)");
  for (size_t at = handler + 1; at < request.args.size(); ++at) {
    std::smatch m;
    if (!std::regex_match(request.args[at], m, element)) continue;
    const std::string type = m[1], form = m[2], value = m[3];
    const bool firstWord = isFirstWordElement(request.args[handler], std::stoi(type));
    const bool id = isIdElement(std::stoi(type));
    const std::string where = "element " + type + " (argument " + std::to_string(at - handler) + ")";
    auto with = [&](const std::string& text) {
      CorpusRequest r = request;
      r.args[at] = type + "=" + text;
      return r;
    };
    // An {id; name} element is read by its first word, whatever follows
    // it: it holds no number past 32 bits, only an id that may be -1.
    auto leading = [&](int64_t original, std::string_view name) {
      if (id && original != -1) collect.addNegative(where, [&] { return with("x:ffffffff" + hexOfText(name) + "00"); });
    };
    // A number alone; sent for an element laid out as a first word and
    // more, its first word, which may only be -1.
    auto number = [&](int64_t original, const std::string& negative) {
      if (!firstWord)
        collect.add(
            where, original, [&](int64_t v) { return with("l:" + std::to_string(v)); },
            [&](int64_t v) { return with("l:" + std::to_string(v)); });
      if (id && original != -1) collect.addNegative(where, [&] { return with(firstWord ? "i:-1" : negative); });
    };
    if ((form == "i" || form == "l") && wholeNumber(value)) {
      if (form == "i" && isText(fourBytes(std::stoll(value)), 2)) continue;  // a short text
      number(std::stoll(value), form + ":-1");
    } else if (form == "is") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos || !wholeNumber(value.substr(0, colon))) continue;
      leading(std::stoll(value.substr(0, colon)), value.substr(colon + 1));
    } else if (form == "x") {
      const std::optional<std::string> bytes = bytesOfHex(value);
      if (!bytes || bytes->size() < 4 || isText(*bytes)) continue;
      const int64_t first = *hexWord(value, 0);
      if (bytes->size() > 4 && isNameWithNul(std::string_view(*bytes).substr(4))) {
        if (id) leading(first, std::string_view(*bytes).substr(4, bytes->size() - 5));
      } else if (bytes->size() == 4) {
        number(first, "x:ffffffff");
      } else if (bytes->size() == 8) {
        int64_t whole = 0;
        std::memcpy(&whole, bytes->data(), 8);
        number(whole, "x:ffffffffffffffff");
      }
    }
  }
}

void xmlWideVariants(const std::string& text, WideCollector& collect,
                     const std::function<CorpusRequest(const std::string&)>& withText) {
  std::set<std::pair<std::string, std::string>> seen;  // a list's items once
  eachNumberAttribute(text, [&](const NumberAttribute& a) {
    if (!seen.insert({a.element, a.name}).second) return;
    auto varied = [&](int64_t v) { return withText(a.with(v)); };
    const std::string where = a.element + "@" + a.name;
    collect.add(where, a.value, varied, varied);
    if (attributeKind(a.root, a.element, a.name) && a.value != -1)
      collect.addNegative(where, [&] { return varied(-1); });
  });
}

// Hands WALK the XML text of REQUEST (an XML seed's, or a demo request's
// file) with the function that makes the request with another text;
// nothing for a binary request or a demo request without its file.
using WithText = std::function<CorpusRequest(const std::string&)>;
void withXmlText(const CorpusRequest& request, const std::function<void(const std::string&, const WithText&)>& walk) {
  if (const std::optional<XmlText> xml = xmlTextOf(request)) walk(xml->text, xml->with);
}

// The binary elements that name an export location by its text: a place
// element {id; kind; name} (8464, 8467) whose kind bits name a location
// (below the library bits 0x10), and the export location text 4118.  Each
// is varied to name a location by its name (the id 0, the kind kept).
void binaryLocationNameVariants(const CorpusRequest& request, Collector& collect) {
  const size_t handler = handlerPlace(request.args);
  if (handler == std::string::npos) return;
  static const std::regex element(R"(^(8464|8467|4118)=(x|s):(.*)$)");
  for (size_t at = handler + 1; at < request.args.size(); ++at) {
    std::smatch m;
    if (!std::regex_match(request.args[at], m, element)) continue;
    const std::string type = m[1], form = m[2], value = m[3];
    auto with = [&](const std::string& text) {
      CorpusRequest r = request;
      r.args[at] = type + "=" + text;
      return r;
    };
    const std::string where = "element " + type;
    if (type == "4118" && form == "s") {
      collect.addLocationNames(value, where, argumentSite(at - handler),
                               [&](const std::string& name) { return with("s:" + name); });
      continue;
    }
    if (type == "4118" || form != "x") continue;
    const std::optional<std::string> bytes = bytesOfHex(value);
    if (!bytes || bytes->size() < 8) continue;
    const std::optional<int64_t> kind = hexWord(value, 4);
    if (!kind || *kind <= 0 || *kind >= 0x10) continue;
    const std::string rest = bytes->substr(8);
    const std::string name = rest.substr(0, rest.find('\0'));
    collect.addLocationNames(name, where, argumentSite(at - handler), [&](const std::string& other) {
      return with("x:00000000" + value.substr(8, 8) + hexOfText(other) + "00");
    });
  }
}

// The XML attributes that name an export location by its text: a place's
// locationName (its locationId then 0) and the direct export's
// exportLocation.
void xmlLocationNameVariants(const std::string& text, Collector& collect, const WithText& withText) {
  static const std::regex tag(R"(<(\w+)([^<>]*?)/?>)");
  static const std::regex named(R"re(\s(locationName|exportLocation)="([^"]*)")re");
  static const std::regex byId(R"re(\slocationId="-?\d+")re");
  for (auto t = std::sregex_iterator(text.begin(), text.end(), tag); t != std::sregex_iterator(); ++t) {
    const std::string attrs = (*t)[2];
    std::smatch a;
    if (!std::regex_search(attrs, a, named)) continue;
    const size_t attrsAt = static_cast<size_t>(t->position(2));
    const std::string where = (*t)[1].str() + "@" + a[1].str();
    collect.addLocationNames(a[2], where, textSite(attrsAt + static_cast<size_t>(a.position(2))),
                             [&](const std::string& name) {
      std::string varied = attrs;
      varied.replace(static_cast<size_t>(a.position(2)), static_cast<size_t>(a.length(2)), name);
      varied = std::regex_replace(varied, byId, " locationId=\"0\"");
      return withText(std::string(text).replace(attrsAt, attrs.size(), varied));
    });
  }
}

}  // namespace

std::optional<int64_t> partnerOf(EntityKind kind, int64_t id) {
  static const std::map<EntityKind, Named> named = {
      {EntityKind::Library, Named::Library},         {EntityKind::Medium, Named::Medium},
      {EntityKind::Drive, Named::Drive},             {EntityKind::SpareGroup, Named::SpareGroup},
      {EntityKind::DrivePool, Named::DrivePool},     {EntityKind::MountPath, Named::MountPath},
      {EntityKind::Controller, Named::Controller},   {EntityKind::Client, Named::Client},
      {EntityKind::IndexCache, Named::IndexCache},   {EntityKind::Store, Named::Store},
      {EntityKind::SubStore, Named::SubStore},       {EntityKind::Copy, Named::Copy},
      {EntityKind::StoragePolicy, Named::StoragePolicy}, {EntityKind::Policy, Named::Policy},
      {EntityKind::Action, Named::Action},           {EntityKind::Container, Named::Container},
      {EntityKind::Location, Named::Location},
  };
  return otherThan(named.at(kind), id);
}

std::string argumentSite(size_t argument) { return "argument " + std::to_string(argument); }
std::string textSite(size_t offset) { return "text at " + std::to_string(offset); }

std::optional<XmlText> xmlTextOf(const CorpusRequest& request) {
  if (request.args.empty() || request.args[0] != "xml") return std::nullopt;
  if (request.kind == CorpusKind::XmlRequest) {
    return XmlText{request.requestText, [request](const std::string& t) {
                     CorpusRequest r = request;
                     r.requestText = t;
                     return r;
                   }};
  }
  // A demo request's text is in its file, the last argument.
  std::string text = readRequestFile(request);
  if (text.empty()) return std::nullopt;
  return XmlText{std::move(text), [request](const std::string& t) {
                   CorpusRequest r = request;
                   r.args.back() = kRequestFileMark;
                   r.requestText = t;
                   return r;
                 }};
}

std::vector<RequestVariant> variantsOf(const CorpusRequest& request, const VariedSites& skip) {
  Collector collect(request, skip);
  if (request.args.empty()) return {};
  if (request.args[0] == "bin") {
    binaryVariants(request, collect);
    binaryLocationNameVariants(request, collect);
  }
  withXmlText(request, [&](const std::string& text, const WithText& withText) {
    xmlVariants(text, collect, withText);
    xmlLocationNameVariants(text, collect, withText);
  });
  return collect.take();
}

std::vector<WideVariant> wideVariantsOf(const CorpusRequest& request) {
  WideCollector collect(request);
  if (request.args.empty()) return {};
  if (request.args[0] == "bin") binaryWideVariants(request, collect);
  withXmlText(request, [&](const std::string& text, const WithText& withText) {
    xmlWideVariants(text, collect, withText);
  });
  return collect.take();
}

}  // namespace mm::test
