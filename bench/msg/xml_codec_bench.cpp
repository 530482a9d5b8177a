// The XML form of messages against pugixml used by hand on the same
// document: serialize (message to text) against building the same element
// tree and saving it, unserialize (text to message) against parsing it and
// reading every value into a plain struct.  Two documents: the declared
// KvEntities::GenericEntity with its eight integer fields, and a record of
// ten fields that uses every field type (texts to escape, a nested
// KvEntities::LibraryEntity, a list of KvEntities::MediaSideEntity, lists of
// numbers and texts).  Each case first checks that both sides write the same
// text, so that they measure one document.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/msg/MessageClass.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/XmlCodec.h"
#include "support/BenchCase.h"

namespace mm::bench {
namespace {

using mm::msg::FieldType;
using mm::msg::MsgClass;

// --- The documents, as plain values --------------------------------------

struct IdName {
  int64_t id = 0;
  std::string name;
};

// The same struct serves both directions by hand: rawWriteRecord reads it and rawReadRecord fills
// it, while recordMessage copies it into a message.
struct Record {
  int64_t mediaId = 0;
  std::string barCode;
  int64_t mediaTypeId = 0;
  bool isAged = false;
  std::string description;
  int64_t retentionExpireTime = 0;
  IdName library;
  std::vector<IdName> sides;
  std::vector<int64_t> jobIds;
  std::vector<std::string> labels;
};

// Built at the first call and then shared by const reference, so the message and the pugixml text
// are made from identical values.
const Record& sampleRecord() {
  static const Record sample = [] {
    Record r;
    r.mediaId = 4711;
    r.barCode = "BC004711L6";
    r.mediaTypeId = 5;
    r.isAged = true;
    // The markup characters <, > and & and the double quotes have to be escaped in an attribute
    // value, so the write cases time escaping and the read cases time decoding.
    r.description = "Rack 3 <east> & \"spare\" tapes, 'do not export'";
    r.retentionExpireTime = 1710004711;
    r.library.id = 12;
    r.library.name = "Library_12 (LTO-9)";
    r.sides = {{47110, "BC004711L6_1"}, {47111, "BC004711L6_2"}};
    r.jobIds = {90004711, 90004712, 90004713};
    r.labels = {"monthly", "offsite"};
    return r;
  }();
  return sample;
}

// The ten-field record's class, built here as the tests build theirs: it
// stands for a request class of that size, which no namespace declares.
const MsgClass& recordClass() {
  // A function-local static keeps one address for the life of the program, so the pointer given to
  // XmlCodec::make stays valid. It also delays the findClass lookups until a case first needs the
  // class.
  static const MsgClass c = [] {
    MsgClass k;
    k.namespaceId = 0x7e;
    k.classValue = 1;
    k.qualifiedName = "Bench::MediaRecord";
    k.rootName = "Bench_MediaRecord";
    // The first number of each entry is the one recordMessage passes to setInt, setText, object or
    // list. The entries stand in the order in which rawWriteRecord appends the same names; keep
    // the two in step, because sameDocument compares whole texts. Only the Object and ObjectList
    // entries name a nested class.
    k.fields = {{1, 1, FieldType::Int64, "mediaId", nullptr},
                {2, 2, FieldType::Text, "barCode", nullptr},
                {3, 6, FieldType::Int32, "mediaTypeId", nullptr},
                {4, 7, FieldType::Bool, "isAged", nullptr},
                {5, 8, FieldType::Text, "description", nullptr},
                {6, 12, FieldType::Int64, "retentionExpireTime", nullptr},
                {7, 13, FieldType::Object, "library",
                 mm::msg::findClass(KvEntities::kNamespaceId, KvEntities::LibraryEntity::kClassValue)},
                {8, 14, FieldType::ObjectList, "sides",
                 mm::msg::findClass(KvEntities::kNamespaceId, KvEntities::MediaSideEntity::kClassValue)},
                {9, 15, FieldType::IntList, "jobIds", nullptr},
                {10, 16, FieldType::TextList, "labels", nullptr}};
    // Called after the last field is in place and before anyone can obtain the class.
    mm::msg::completeClass(k);
    return k;
  }();
  return c;
}

// The record's own fields are numbered from 1, but the nested library and side entities take their
// id as field 0 and their name as field 1.
VLMessageBase recordMessage(const Record& r) {
  VLMessageBase m = mm::msg::XmlCodec::make(&recordClass());
  m.setInt(1, r.mediaId);
  m.setText(2, r.barCode);
  m.setInt(3, r.mediaTypeId);
  // The bool goes in as an integer, yet rawWriteRecord writes the word "true"; the FieldType::Bool
  // entry has to make the codec write that word too, or sameDocument skips the case.
  m.setInt(4, r.isAged);
  m.setText(5, r.description);
  m.setInt(6, r.retentionExpireTime);
  m.object(7)->setInt(0, r.library.id);
  m.object(7)->setText(1, r.library.name);
  for (const IdName& side : r.sides) {
    KvEntities::MediaSideEntity item;
    item.setInt(0, side.id);
    item.setText(1, side.name);
    m.list(8)->append(item);
  }
  *m.numbers(9) = r.jobIds;
  *m.texts(10) = r.labels;
  return m;
}

// GenericEntity: field number and XML name of each of its eight fields.
struct IntAttribute {
  int field;
  const char* name;
};
// Paired by index with kGenericValues: at i = 4, genericMessage sets field 100 to 100200 and
// rawWriteGeneric writes copyId="100200". The order here is also the attribute order of the
// hand-written text.
const IntAttribute kGenericFields[] = {{0, "entityType"},      {5, "subclientId"},   {17, "f17"},
                                       {34, "trackingPolicyId"}, {100, "copyId"},   {105, "storagePolicyId"},
                                       {124, "mediaAgentId"},    {264, "storeId"}};
// Eight entries give 8, which also sizes kGenericValues. A field added above without a value there
// would silently get 0, while a surplus value would not compile.
constexpr int kGenericCount = sizeof kGenericFields / sizeof kGenericFields[0];
const int64_t kGenericValues[kGenericCount] = {3, 7001, 17, 34, 100200, 105300, 124400, 264500};

// The return type is the base class, so the result keeps only what VLMessageBase itself holds; the
// derived type is gone when the cases serialize it.
VLMessageBase genericMessage() {
  KvEntities::GenericEntity m;
  for (int i = 0; i < kGenericCount; ++i) m.setInt(kGenericFields[i].field, kGenericValues[i]);
  return m;
}

// --- pugixml by hand -----------------------------------------------------

struct StringWriter : pugi::xml_writer {
  std::string out;
  // pugixml may deliver the output in several pieces, so each call appends instead of replacing
  // what came before.
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string save(const pugi::xml_document& doc) {
  StringWriter w;
  // Raw format leaves out indentation and line breaks, and the other flag leaves out the XML
  // declaration. Either one would make the text differ from the codec's in sameDocument.
  doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // The string is a member of a local, which a plain return would copy; the explicit move avoids
  // adding that copy to the measured time.
  return std::move(w.out);
}

// load_buffer parses a private copy of TEXT, so the caller's string stays intact for the next
// iteration. The parse result converts to true only when the whole document parsed.
bool load(pugi::xml_document& doc, const std::string& text) {
  return doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
}

std::string rawWriteGeneric(const int64_t* values) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("KvEntities_GenericEntity");
  for (int i = 0; i < kGenericCount; ++i)
    root.append_attribute(kGenericFields[i].name).set_value(static_cast<long long>(values[i]));
  return save(doc);
}

// Only a parse error returns false. A missing root or attribute gives an empty pugixml handle,
// which reads as 0.
bool rawReadGeneric(const std::string& text, int64_t* values) {
  pugi::xml_document doc;
  if (!load(doc, text)) return false;
  pugi::xml_node root = doc.child("KvEntities_GenericEntity");
  for (int i = 0; i < kGenericCount; ++i) values[i] = root.attribute(kGenericFields[i].name).as_llong();
  return true;
}

// A pugi::xml_node is a light handle, so passing it by value still adds the attributes to the
// caller's document. The id must come before the name to match the codec's order.
void appendIdName(pugi::xml_node node, const IdName& v, const char* idName, const char* nameName) {
  node.append_attribute(idName).set_value(static_cast<long long>(v.id));
  node.append_attribute(nameName).set_value(v.name.c_str());
}

// Scalars become attributes of the root and nested values become child elements. A list has no
// wrapper: the three jobIds of the sample become three sibling jobIds elements, each with its
// number in "val".
std::string rawWriteRecord(const Record& r) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Bench_MediaRecord");
  root.append_attribute("mediaId").set_value(static_cast<long long>(r.mediaId));
  root.append_attribute("barCode").set_value(r.barCode.c_str());
  root.append_attribute("mediaTypeId").set_value(static_cast<long long>(r.mediaTypeId));
  root.append_attribute("isAged").set_value(r.isAged ? "true" : "false");
  root.append_attribute("description").set_value(r.description.c_str());
  root.append_attribute("retentionExpireTime").set_value(static_cast<long long>(r.retentionExpireTime));
  appendIdName(root.append_child("library"), r.library, "libraryId", "libraryName");
  for (const IdName& side : r.sides) appendIdName(root.append_child("sides"), side, "mediaSideId", "mediaSideName");
  for (int64_t id : r.jobIds) root.append_child("jobIds").append_attribute("val").set_value(static_cast<long long>(id));
  for (const std::string& label : r.labels) root.append_child("labels").append_attribute("val").set_value(label.c_str());
  return save(doc);
}

bool rawReadRecord(const std::string& text, Record& r) {
  pugi::xml_document doc;
  if (!load(doc, text)) return false;
  pugi::xml_node root = doc.child("Bench_MediaRecord");
  r.mediaId = root.attribute("mediaId").as_llong();
  r.barCode = root.attribute("barCode").value();
  r.mediaTypeId = root.attribute("mediaTypeId").as_int();
  // as_bool looks at the first character, so the written "true" reads as true and "false" as
  // false.
  r.isAged = root.attribute("isAged").as_bool();
  r.description = root.attribute("description").value();
  r.retentionExpireTime = root.attribute("retentionExpireTime").as_llong();
  pugi::xml_node library = root.child("library");
  r.library.id = library.attribute("libraryId").as_llong();
  r.library.name = library.attribute("libraryName").value();
  // R is reused from one iteration to the next, so each list is emptied first; otherwise the two
  // sides would be four after the second read. Clearing keeps the vectors' capacity.
  r.sides.clear();
  // children(name) visits only the elements of that name, in document order, so the three lists
  // can share one parent.
  for (pugi::xml_node side : root.children("sides"))
    r.sides.push_back({side.attribute("mediaSideId").as_llong(), side.attribute("mediaSideName").value()});
  r.jobIds.clear();
  for (pugi::xml_node id : root.children("jobIds")) r.jobIds.push_back(id.attribute("val").as_llong());
  r.labels.clear();
  for (pugi::xml_node label : root.children("labels")) r.labels.emplace_back(label.attribute("val").value());
  return true;
}

// --- The cases -----------------------------------------------------------

// Skips the case unless the codec writes MESSAGE as exactly RAWTEXT.
bool sameDocument(benchmark::State& state, const VLMessageBase& message, const std::string& rawText) {
  std::string text;
  if (message.serialize(text) != 0 || text != rawText) {
    failBeforeLoop(state, "the codec and pugixml write different documents: " + text + " / " + rawText);
    return false;
  }
  return true;
}

void SerializeGeneric(benchmark::State& state) {
  // Built once outside the loop, so the iterations time serialize alone and not the setting of
  // fields.
  const VLMessageBase m = genericMessage();
  if (!sameDocument(state, m, rawWriteGeneric(kGenericValues))) return;
  std::string text;
  for (auto _ : state) {
    m.serialize(text);
    benchmark::DoNotOptimize(text.data());
  }
}

void SerializeGenericRaw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rawWriteGeneric(kGenericValues));
}

void UnserializeGeneric(benchmark::State& state) {
  // The text comes from the pugixml side, so both unserialize cases parse the same bytes.
  const std::string text = rawWriteGeneric(kGenericValues);
  if (!sameDocument(state, genericMessage(), text)) return;
  KvEntities::GenericEntity m;
  for (auto _ : state) benchmark::DoNotOptimize(m.unserialize(text));
}

void UnserializeGenericRaw(benchmark::State& state) {
  const std::string text = rawWriteGeneric(kGenericValues);
  int64_t values[kGenericCount];
  for (auto _ : state) {
    benchmark::DoNotOptimize(rawReadGeneric(text, values));
    // DoNotOptimize covers only the returned bool; this barrier is for the values written to
    // memory.
    benchmark::ClobberMemory();
  }
}

void SerializeRecord(benchmark::State& state) {
  const VLMessageBase m = recordMessage(sampleRecord());
  if (!sameDocument(state, m, rawWriteRecord(sampleRecord()))) return;
  std::string text;
  for (auto _ : state) {
    m.serialize(text);
    benchmark::DoNotOptimize(text.data());
  }
}

void SerializeRecordRaw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rawWriteRecord(sampleRecord()));
}

void UnserializeRecord(benchmark::State& state) {
  const std::string text = rawWriteRecord(sampleRecord());
  if (!sameDocument(state, recordMessage(sampleRecord()), text)) return;
  // An empty message of the record's class, the same class recordMessage uses, receives every
  // parse.
  VLMessageBase m = mm::msg::XmlCodec::make(&recordClass());
  for (auto _ : state) benchmark::DoNotOptimize(m.unserialize(text));
}

void UnserializeRecordRaw(benchmark::State& state) {
  const std::string text = rawWriteRecord(sampleRecord());
  // One record takes all the reads, so its strings and vectors can reuse their storage after the
  // first pass.
  Record r;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rawReadRecord(text, r));
    benchmark::ClobberMemory();
  }
}

// Initializing this constant runs the lambda during static initialization, which registers the
// cases before main starts; the value itself carries no information.
const bool kRegistered = [] {
  const auto micro = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
  registerCase("msg/xml_serialize/KvEntities_GenericEntity", SerializeGeneric, SerializeGenericRaw)
      .options(micro)
      .goal(2.0);
  registerCase("msg/xml_unserialize/KvEntities_GenericEntity", UnserializeGeneric, UnserializeGenericRaw)
      .options(micro)
      .goal(1.5);
  registerCase("msg/xml_serialize/ten_field_record", SerializeRecord, SerializeRecordRaw).options(micro).goal(2.0);
  registerCase("msg/xml_unserialize/ten_field_record", UnserializeRecord, UnserializeRecordRaw)
      .options(micro)
      .goal(1.5);
  return true;
}();

}  // namespace
}  // namespace mm::bench
