// Variants made from what a run read (ReadVariants.h).
#include "oracles/ReadVariants.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <regex>

#include "gui_server/frame/RequestOperationHook.h"
#include "host/NumberText.h"

namespace mm::test {
namespace {

using mm::request::test::ReadForm;

// Two lower-case digits are written for each byte, high half first, so a byte of 0xa5 gives "a5".
// elementOf reads this form back under the kind x.
std::string hexOf(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 on would be negative and index before the digits,
    // hence the unsigned type.
    const auto b = static_cast<uint8_t>(c);
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes are in the machine's own order and as many as T is wide, which numberOf undoes with
// memcpy. Callers choose the width by casting the value first.
template <class T>
std::string bytesOfNumber(T value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The type and the data of a binary request's element as mmhost writes it
// (TYPE=KIND:VALUE, host/RequestText.cpp); nothing for a word that is none.
std::optional<std::pair<unsigned int, std::string>> elementOf(const std::string& item) {
  static const std::regex form(R"(^(\d+)=(i|l|s|t|is|x):(.*)$)", std::regex::optimize);
  std::smatch m;
  if (!std::regex_match(item, m, form)) return std::nullopt;
  const std::string kind = m[2], value = m[3];
  std::string data;
  try {
    // Kind i gives 4 bytes and l gives 8, s a text with its NUL and t one without, is a 4-byte
    // number followed by a text with its NUL, and x bytes in hex. So "7=is:5:abc" becomes type 7
    // with 8 bytes: the number 5, then abc and a NUL.
    if (kind == "i") {
      data = bytesOfNumber(static_cast<int32_t>(mm::host::parseBits32(value, "")));
    } else if (kind == "l") {
      data = bytesOfNumber(static_cast<int64_t>(mm::host::parseBits64(value, "")));
    } else if (kind == "s") {
      data = value + '\0';
    } else if (kind == "t") {
      data = value;
    } else if (kind == "is") {
      // Only the first colon separates the number from the text, so the text may hold colons of
      // its own.
      const size_t colon = value.find(':');
      if (colon == std::string::npos) return std::nullopt;
      data = bytesOfNumber(static_cast<int32_t>(mm::host::parseBits32(value.substr(0, colon), "")));
      data += value.substr(colon + 1) + '\0';
    } else {
      if (value.size() % 2 != 0) return std::nullopt;
      for (size_t i = 0; i < value.size(); i += 2) {
        const int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        data.push_back(static_cast<char>(hi * 16 + lo));
      }
    }
  } catch (const mm::host::ParseError&) {
    // A number that does not parse makes the word no element, which the caller leaves out, and
    // does not end the making of variants.
    return std::nullopt;
  }
  return std::make_pair(static_cast<unsigned int>(std::stoul(m[1])), data);
}

// The bytes DATA holds at OFFSET, WIDTH of them, zeros past its end (as
// the element view reads them).
std::string bytesAt(const std::string& data, size_t offset, size_t width) {
  // The result starts as zeros and takes only bytes DATA has: of 2 bytes of data, a read of 4 at
  // offset 0 gives those 2 and two zeros. This lets a recorded read that ran past the end still be
  // matched.
  std::string out(width, '\0');
  for (size_t i = 0; i < width && offset + i < data.size(); ++i) out[i] = data[offset + i];
  return out;
}

// DATA with WIDTH bytes at OFFSET replaced by VALUE's.
std::string withBytes(std::string data, size_t offset, const std::string& value) {
  // Replacing past the end would throw, so short data is first filled up with zeros: 4 bytes that
  // take a 4-byte value at offset 4 become 8.
  if (data.size() < offset + value.size()) data.resize(offset + value.size(), '\0');
  data.replace(offset, value.size(), value);
  return data;
}

// DATA with the text at OFFSET (up to its NUL) replaced by TEXT.
std::string withText(const std::string& data, size_t offset, const std::string& text) {
  // What follows the text, from its NUL on, is kept and moves when the new text has another
  // length. Data without a NUL gets one; its length is given because the literal alone would make
  // an empty string. OFFSET must lie within DATA, which the caller checks.
  const size_t end = data.find('\0', offset);
  return data.substr(0, offset) + text + (end == std::string::npos ? std::string("\0", 1) : data.substr(end));
}

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Integers are written bare and other values as quoted text with each quote doubled, so O'Neil
// becomes 'O''Neil'.
std::string sqlLiteral(const mm::db::SqlValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  std::string text = mm::db::asText(value), out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The variants of one request, each made once: a variant reached again by
// another read adds the holders of the entity it names there.
class Variants {
 public:
  // The request, the entities and the right check are kept as references, so they must outlive
  // this object.
  Variants(const CorpusRequest& request, const StoredEntities& entities, const HoldsRight& holds)
      : request_(request), entities_(entities), holds_(holds) {}

  // The entity of KIND the variants point ORIGINAL at: one the user holds
  // no right on, alike where the oracles' databases have one.
  const StoredEntity* target(EntityKind kind, int64_t original) {
    // The choice is remembered, a null one too, so each read that names the same entity is pointed
    // at the same other one and the search runs once for it.
    const auto key = std::make_pair(kind, original);
    if (const auto it = targets_.find(key); it != targets_.end()) return it->second;
    const StoredEntity* chosen = nullptr;
    const std::optional<int64_t> partner = partnerOf(kind, original);
    for (const StoredEntity& e : entities_.all()) {
      // An entity without holders is passed over, since there would be no right to test the user
      // against.
      if (e.kind != kind || e.id == original || e.holders.empty()) continue;
      // A single holder on which the user has the right rules the entity out, as a request naming
      // it could then rightly succeed.
      if (std::any_of(e.holders.begin(), e.holders.end(), [&](const auto& h) { return holds_(h.first, h.second); }))
        continue;
      // The partner ends the search wherever it stands in the list. Without one that qualifies,
      // the first entity that passed the checks stays chosen.
      if (partner && e.id == *partner) {
        chosen = &e;
        break;
      }
      if (!chosen) chosen = &e;
    }
    targets_[key] = chosen;
    return chosen;
  }

  void add(CorpusRequest varied, std::string fixture, const std::string& what, const StoredEntity& named) {
    // The key joins the request text, the fixture and each argument with separators, so that the
    // arguments "ab", "c" and "a", "bc" do not give the same key.
    std::string key = varied.requestText + '\x1f' + fixture;
    for (const std::string& a : varied.args) key += '\0' + a;
    // A change that leaves the request as it was, with no fixture, is no variant.
    if (key == original()) return;
    // The index holds a position and not a pointer, because the vector moves its elements as it
    // grows.
    auto [it, added] = index_.emplace(key, out_.size());
    if (added) {
      RequestVariant v;
      v.request = std::move(varied);
      v.request.name = request_.name + " [" + what + "]";
      v.otherEntity = true;
      v.named = named.id;
      v.fixture = std::move(fixture);
      out_.push_back(std::move(v));
    }
    // A variant reached again keeps its first name and named id and gains only the holders it does
    // not have yet.
    RequestVariant& v = out_[it->second];
    for (const auto& holder : named.holders)
      if (std::find(v.holders.begin(), v.holders.end(), holder) == v.holders.end()) v.holders.push_back(holder);
  }

  // This has to be the last call on the object: the list is moved out while the index still holds
  // positions in it.
  std::vector<RequestVariant> take() { return std::move(out_); }

 private:
  const std::string& original() {
    // The separator keeps a built key from being empty, so an empty one means not built yet. The
    // layout has to stay that of the key in add with an empty fixture, or unchanged requests would
    // pass as variants.
    if (originalKey_.empty()) {
      originalKey_ = request_.requestText + '\x1f';
      for (const std::string& a : request_.args) originalKey_ += '\0' + a;
    }
    return originalKey_;
  }

  const CorpusRequest& request_;
  const StoredEntities& entities_;
  const HoldsRight& holds_;
  std::map<std::pair<EntityKind, int64_t>, const StoredEntity*> targets_;
  std::map<std::string, size_t> index_;
  std::vector<RequestVariant> out_;
  std::string originalKey_;
};

std::string describe(const StoredEntity& e) { return std::string(entityKindName(e.kind)) + " " + std::to_string(e.id); }

// A 32-bit or 64-bit value read as a number.
std::optional<int64_t> numberOf(const ElementRead& read) {
  // Form and size both have to fit, else there is no number. The value is signed: four bytes of
  // 0xff give -1, which the callers skip because only ids above 0 are looked up.
  if (read.form == ReadForm::Word32 && read.value.size() == 4) {
    int32_t v = 0;
    std::memcpy(&v, read.value.data(), 4);
    return v;
  }
  if (read.form == ReadForm::Word64 && read.value.size() == 8) {
    int64_t v = 0;
    std::memcpy(&v, read.value.data(), 8);
    return v;
  }
  return std::nullopt;
}

// Each recorded read is matched to the elements of its type that hold the same bytes at its
// offset. There the id or a name of another entity is written, and the argument is noted in
// VARIED.
void binaryVariants(const CorpusRequest& request, const RunReads& reads, const StoredEntities& entities,
                    Variants& variants, VariedSites& varied) {
  const size_t handler = handlerPlace(request.args);
  // The first argument is read without a check of its own, so the caller has to pass a request
  // that has arguments.
  if (handler == std::string::npos || request.args[0] != "bin") return;
  if (std::find(request.args.begin(), request.args.end(), "--lookup") != request.args.end()) return;
  std::map<size_t, std::pair<unsigned int, std::string>> elements;  // by argument
  // Elements are filed by their argument position, the one withElement replaces. Words that are no
  // element are left out.
  for (size_t at = handler + 1; at < request.args.size(); ++at)
    if (auto e = elementOf(request.args[at])) elements.emplace(at, std::move(*e));

  auto withElement = [&](size_t at, const std::string& data) {
    CorpusRequest r = request;
    // The changed element is written as hex whatever its kind was, since that form can carry any
    // bytes and the data may no longer fit the old one.
    r.args[at] = std::to_string(elements.at(at).first) + "=x:" + hexOf(data);
    return r;
  };
  // The entities the first word of the element at AT, read as a number,
  // names.
  auto firstWordNames = [&](size_t at) {
    std::vector<const StoredEntity*> out;
    const auto& [type, data] = elements.at(at);
    for (const ElementRead& read : reads.elements) {
      if (read.type != type || read.offset != 0 || read.form != ReadForm::Word32) continue;
      // The word counts only where the run read it as a 32-bit number at offset 0 and this element
      // holds that very value.
      if (bytesAt(data, 0, 4) != read.value) continue;
      const std::optional<int64_t> v = numberOf(read);
      if (v && *v > 0)
        for (const StoredEntity* e : entities.withId(*v)) out.push_back(e);
    }
    return out;
  };

  for (const ElementRead& read : reads.elements) {
    if (read.type == mm::request::detail::kOperationElementType) continue;  // the operation, no entity
    // A read tells the element type but not which argument it came from, so each argument of that
    // type with matching bytes is varied in turn.
    for (const auto& [at, element] : elements) {
      const auto& [type, data] = element;
      if (type != read.type) continue;
      const std::string where = "element " + std::to_string(type) + " (argument " + std::to_string(at - handler) + ")";
      if (const std::optional<int64_t> v = numberOf(read)) {
        if (*v <= 0 || bytesAt(data, read.offset, read.value.size()) != read.value) continue;
        // Ids are unique only within a kind, so one number can name several entities. If 12 is the
        // id of two kinds, each gets its own target and its own variant.
        for (const StoredEntity* named : entities.withId(*v)) {
          const StoredEntity* t = variants.target(named->kind, named->id);
          if (!t) continue;
          // The new id takes the width that was read, so the fields behind it keep their places.
          const std::string value = read.form == ReadForm::Word32 ? bytesOfNumber(static_cast<int32_t>(t->id))
                                                                    : bytesOfNumber(static_cast<int64_t>(t->id));
          variants.add(withElement(at, withBytes(data, read.offset, value)), "",
                       where + " at byte " + std::to_string(read.offset) + " names " + describe(*t), *t);
          varied.insert(argumentSite(at - handler));
        }
        continue;
      }
      // A text: the entities it names, and those the id before it names
      // (its new name).
      const size_t end = data.find('\0', read.offset);
      // The offset is tested first because substr throws past the end. The text compared runs to
      // its NUL, or to the end of the data when there is none.
      if (read.offset > data.size() || data.substr(read.offset, end == std::string::npos ? end : end - read.offset) !=
                                           read.value)
        continue;
      std::vector<const StoredEntity*> kinds = entities.named(read.value);
      // Offset 4 is just behind a leading 4-byte number, the layout of kind is. A new name matches
      // no stored entity, so the number before it tells which kind of entity's names to try.
      if (read.offset == 4)
        for (const StoredEntity* e : firstWordNames(at)) kinds.push_back(e);
      for (const StoredEntity* named : kinds) {
        const StoredEntity* t = variants.target(named->kind, named->id);
        if (!t) continue;
        for (const std::string& name : t->names) {
          // Names that differ only in case count as the same, so such a change would test nothing.
          if (sameName(name, read.value)) continue;
          variants.add(withElement(at, withText(data, read.offset, name)), "",
                       where + " text names [" + name + "] of " + describe(*t), *t);
          varied.insert(argumentSite(at - handler));
        }
      }
    }
  }
}

// One attribute of an XML text: its element, name, value and where its
// value stands.
struct TextAttribute {
  std::string element;
  std::string name;
  std::string value;
  // This is an offset in the whole text, not in the tag, so the value can be replaced there
  // directly.
  size_t at;
  size_t tag;  // which tag of the text holds it
};

std::vector<TextAttribute> attributesOf(const std::string& text) {
  // A closing tag does not match, because a name has to follow the opening bracket at once. So the
  // tag count numbers opening and empty tags only, and attributes with the same number stand in
  // one tag.
  static const std::regex tag(R"(<([\w:.-]+)([^<>]*?)/?>)", std::regex::optimize);
  static const std::regex attr(R"re(\s([\w:.-]+)="([^"]*)")re", std::regex::optimize);
  std::vector<TextAttribute> out;
  size_t tags = 0;
  for (auto t = std::sregex_iterator(text.begin(), text.end(), tag); t != std::sregex_iterator(); ++t, ++tags) {
    // The iterator below refers to the characters of this string, so it has to be a named copy
    // that lives through the loop.
    const std::string attrs = (*t)[2];
    const size_t attrsAt = static_cast<size_t>(t->position(2));
    // Both offsets are added up: in <a x="5"/> the attributes start at 2 and the value stands 4
    // further on, so at is 6.
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attr); a != std::sregex_iterator(); ++a)
      out.push_back({(*t)[1], (*a)[1], (*a)[2], attrsAt + static_cast<size_t>(a->position(2)), tags});
  }
  return out;
}

bool wholeNumber(const std::string& text) {
  // Up to 18 characters always fit in 64 bits, so the stoll calls on such a text cannot overflow.
  // A lone minus sign is no number.
  if (text.empty() || text.size() > 18) return false;
  const size_t start = text[0] == '-' ? 1 : 0;
  return start < text.size() && text.find_first_not_of("0123456789", start) == std::string::npos;
}

void xmlVariants(const CorpusRequest& request, const RunReads& reads, const StoredEntities& entities,
                 Variants& variants, VariedSites& varied) {
  const std::optional<XmlText> xml = xmlTextOf(request);
  if (!xml) return;
  const std::vector<TextAttribute> attributes = attributesOf(xml->text);
  // A read is known by element, name and value without its position, so two equal attributes in
  // the text both count as read.
  auto wasRead = [&](const TextAttribute& a) { return reads.attributes.count({a.element, a.name, a.value}) != 0; };
  auto with = [&](const TextAttribute& a, const std::string& value) {
    // The replacement is made in a copy, so the offsets of the other attributes stay true for the
    // next variants.
    return xml->with(std::string(xml->text).replace(a.at, a.value.size(), value));
  };
  for (const TextAttribute& a : attributes) {
    // An operation code names no entity, as the operation element of a
    // binary request does not.
    if (a.value.find('&') != std::string::npos || !wasRead(a) || strcasestr(a.name.c_str(), "operation")) continue;
    const std::string where = a.element + "@" + a.name;
    if (wholeNumber(a.value)) {
      const int64_t v = std::stoll(a.value);
      if (v <= 0) continue;
      for (const StoredEntity* named : entities.withId(v)) {
        const StoredEntity* t = variants.target(named->kind, named->id);
        if (!t) continue;
        variants.add(with(a, std::to_string(t->id)), "", where + " names " + describe(*t), *t);
        varied.insert(textSite(a.at));
      }
      continue;
    }
    // A text: the entities it names, and, for a name, those a number read
    // beside it in its element names (its new name).
    std::vector<const StoredEntity*> kinds = entities.named(a.value);
    // With id="7" name="new" in one tag, "new" may match nothing stored, but 7 names an entity,
    // and the names of that entity's target are then tried in place of "new".
    if (strcasestr(a.name.c_str(), "name") != nullptr)
      for (const TextAttribute& b : attributes)
        if (b.tag == a.tag && wholeNumber(b.value) && wasRead(b) && std::stoll(b.value) > 0)
          for (const StoredEntity* e : entities.withId(std::stoll(b.value))) kinds.push_back(e);
    for (const StoredEntity* named : kinds) {
      const StoredEntity* t = variants.target(named->kind, named->id);
      if (!t) continue;
      for (const std::string& name : t->names) {
        // Names with these characters would have to be escaped inside the quoted value, so they
        // are not used.
        if (sameName(name, a.value) || name.find_first_of("&<\"") != std::string::npos) continue;
        variants.add(with(a, name), "", where + " names [" + name + "] of " + describe(*t), *t);
        varied.insert(textSite(a.at));
      }
    }
  }
}

// The row of the main file C holding ROW's values, or 0 when none or more
// than one does.
int64_t rowOf(sqlite3* c, const RowRead& row) {
  // Without values there would be no condition to search by.
  if (row.values.empty()) return 0;
  std::string sql = "SELECT rowid FROM " + quotedName(row.table) + " WHERE ";
  // IS is used and not an equals sign, since with the latter a NULL column would match nothing.
  for (size_t i = 0; i < row.values.size(); ++i)
    sql += (i == 0 ? "" : " AND ") + quotedName(row.values[i].first) + " IS ?" + std::to_string(i + 1);
  // Two rows are enough to see that the values do not single one out.
  sql += " LIMIT 2";
  sqlite3_stmt* st = nullptr;
  int64_t found = 0;
  if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    for (size_t i = 0; i < row.values.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      const mm::db::SqlValue& v = row.values[i].second;
      // A value of another type is not bound, and SQLite takes an unbound parameter for NULL,
      // which IS then matches.
      if (const auto* n = std::get_if<int64_t>(&v)) {
        sqlite3_bind_int64(st, at, *n);
      } else if (const auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_double(st, at, *d);
      } else if (const auto* s = std::get_if<std::string>(&v)) {
        sqlite3_bind_text(st, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(st) == SQLITE_ROW) {
      found = sqlite3_column_int64(st, 0);
      // A second row makes the match ambiguous, and a fixture could then change a row the run did
      // not read.
      if (sqlite3_step(st) == SQLITE_ROW) found = 0;
    }
  }
  sqlite3_finalize(st);
  return found;
}

// The key columns of TABLE on C (an INTEGER PRIMARY KEY is the row id).
const std::set<std::string>& keyColumns(sqlite3* c, const std::string& table) {
  // The answer is kept for the whole process under the table's name alone, so a table has to have
  // the same key columns in each database this is asked about.
  static std::map<std::string, std::set<std::string>> known;
  auto [it, added] = known.emplace(table, std::set<std::string>());
  if (!added) return it->second;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c, ("PRAGMA table_info(" + quotedName(table) + ")").c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      if (sqlite3_column_int(st, 5) != 0)
        it->second.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  return it->second;
}

// Tables whose rows no variant changes: the rights (pointing a right at
// another entity gives the user a right on it) and SQLite's own.
bool keptTable(const std::string& table) {
  // Both prefixes are compared without regard to case.
  return strncasecmp(table.c_str(), "Sec", 3) == 0 || strncasecmp(table.c_str(), "sqlite_", 7) == 0;
}

// Here the request stays as it is and the stored rows it read are changed by a fixture, an UPDATE
// that points a column at another entity. No argument or text is varied, so no site is noted.
void rowVariants(const CorpusRequest& request, const RunReads& reads, const StoredEntities& entities,
                 Variants& variants, sqlite3* c) {
  // Each (table, column, value) read once, with the rows that held it.
  struct Read {
    mm::db::SqlValue value;
    std::vector<int64_t> rows;
  };
  std::map<std::tuple<std::string, std::string, std::string>, Read> byValue;
  for (const RowRead& row : reads.rows) {
    if (keptTable(row.table)) continue;
    // -1 means not looked up yet and 0 that no single row was found. The search is put off until a
    // column passes the checks below, and is then made once for the row.
    int64_t rowid = -1;  // looked up once a value of it is varied
    for (const auto& [column, value] : row.values) {
      if (StoredEntities::ownColumn(row.table, column)) continue;
      const bool number = std::holds_alternative<int64_t>(value);
      if (!number && !std::holds_alternative<std::string>(value)) continue;
      // A number counts only in a column known to hold ids of a kind. The look-up of that kind
      // further down relies on this when it reads the optional without a test.
      if (number && (std::get<int64_t>(value) <= 0 || !StoredEntities::kindOfColumn(column))) continue;
      if (!number && std::get<std::string>(value).size() < 2) continue;
      // A key column is left alone: changing it would make it another row, and one value set in
      // several rows could break the key.
      if (keyColumns(c, row.table).count(column)) continue;
      if (rowid < 0) rowid = rowOf(c, row);
      // The other columns belong to the same row, which cannot be found either, so the rest of it
      // is skipped.
      if (rowid == 0) break;
      Read& read = byValue[{row.table, column, mm::db::asText(value)}];
      read.value = value;
      if (std::find(read.rows.begin(), read.rows.end(), rowid) == read.rows.end()) read.rows.push_back(rowid);
    }
  }
  // Rows that held the same value in a column are changed together by one statement, such as WHERE
  // rowid IN (1, 4).
  for (const auto& [where, read] : byValue) {
    const auto& [table, column, text] = where;
    std::vector<const StoredEntity*> kinds;
    if (const auto* number = std::get_if<int64_t>(&read.value)) {
      const std::optional<EntityKind> kind = StoredEntities::kindOfColumn(column);
      for (const StoredEntity* e : entities.withId(*number))
        if (e->kind == *kind) kinds.push_back(e);
    } else {
      kinds = entities.named(text);
    }
    std::string rows;
    for (const int64_t r : read.rows) rows += (rows.empty() ? "" : ", ") + std::to_string(r);
    for (const StoredEntity* named : kinds) {
      const StoredEntity* t = variants.target(named->kind, named->id);
      if (!t) continue;
      std::vector<mm::db::SqlValue> values;
      if (std::holds_alternative<int64_t>(read.value)) {
        values.emplace_back(t->id);
      } else {
        // Each other name of the target makes a fixture of its own, while a number has just the
        // one id to take.
        for (const std::string& name : t->names)
          if (!sameName(name, text)) values.emplace_back(name);
      }
      for (const mm::db::SqlValue& value : values) {
        const std::string fixture = "UPDATE " + quotedName(table) + " SET " + quotedName(column) + " = " +
                                    sqlLiteral(value) + " WHERE rowid IN (" + rows + ")";
        variants.add(request, fixture,
                     "row " + table + " " + column + " " + text + " names " + mm::db::asText(value) + " of " +
                         describe(*t),
                     *t);
      }
    }
  }
}

}  // namespace

// All the makers fill one Variants object, so a change reached from several reads comes out once
// with the holders joined. If the database cannot be opened, ERROR is set and the variants of the
// request itself are still returned.
std::vector<RequestVariant> readVariantsOf(const CorpusRequest& request, const RunReads& reads,
                                           const StoredEntities& entities, const HoldsRight& holds,
                                           const std::string& db, VariedSites& varied, std::string& error) {
  Variants variants(request, entities, holds);
  // Both makers are tried, and each returns at once when the request is not of its form. Without
  // arguments neither runs, but the rows read can still be varied.
  if (!request.args.empty()) {
    binaryVariants(request, reads, entities, variants, varied);
    xmlVariants(request, reads, entities, variants, varied);
  }
  sqlite3* c = nullptr;
  // The database is opened read-only, since rows are only looked up here and the fixtures are
  // merely written down as text.
  if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open " + db;
  } else {
    rowVariants(request, reads, entities, variants, c);
  }
  // A failed open can still leave a handle that has to be closed, and closing a null one does
  // nothing.
  sqlite3_close(c);
  return variants.take();
}

}  // namespace mm::test
