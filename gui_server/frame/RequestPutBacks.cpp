// The ledger of the put-backs a request holds (RequestPutBacks.h).
#include "gui_server/frame/RequestPutBacks.h"

#include <utility>
#include <vector>

#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvDebug.h"

namespace mm::request {
namespace {

constexpr const char* kTag = "mm::request::PutBacks";

// "Put back: %s." (the changes put back, each "<unit> <back>")
constexpr unsigned long kMsgPutBack = 0x230007e0;
// "Could not be put back, and stays: %s." (each "<unit> <stays>")
constexpr unsigned long kMsgNotPutBack = 0x230007e1;
// The records' parameters (kAuditPutBack, kAuditNotPutBack), each with
// "<unit>" and its state.
constexpr int kParamPutBack = 0x55000747;
constexpr int kParamNotPutBack = 0x55000748;

// A put-back is tried in a turn of its own, and once more in a further one.
constexpr int kTurns = 2;

struct Entry {
  PutBackUnit unit;
  std::string back;
  std::string stays;
  PutBackWrite write;
  int user = 0;
  PutBack::State state = PutBack::State::Held;
  // A record's write at once, when neither turn could keep it.
  std::function<int()> atOnce;
};

struct Ledger {
  // Each request of the thread gets a number of its own: a handle of an
  // earlier request finds none of its entries.
  uint64_t request = 1;
  std::vector<Entry> entries;
  // What stays by design (sayWhatStaysOnFailure): key and sentence, in the
  // order first said.
  std::vector<std::pair<std::string, std::string>> stays;
  int frames = 0;
  bool running = false;

  void reset() {
    entries.clear();
    stays.clear();
    ++request;
  }
};

Ledger& ledger() {
  thread_local Ledger instance;
  return instance;
}

// Ends the sentence TEXT closes with, so a sentence added after it reads as
// one of its own: a failure's text from elsewhere (a database error, another
// service's refusal) often ends without a full stop.
void endSentence(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return;
  const char last = text.back();
  if (last != '.' && last != '!' && last != '?') text += '.';
}

// The named commit point of the ledger: a put-back made stays, with its
// record, whatever happens to the request later.
class PutBackLedger {
 public:
  explicit PutBackLedger(EvDebug& log) : log_(log) {}

  // One try of ENTRY in a turn of its own: PutBack when it was put back and
  // kept, Done when its turn found nothing to write back (it records
  // nothing), Held when the try failed (its turn undone).
  PutBack::State tryOnce(Entry& entry, int turn) {
    std::string error;
    mm::request::undoToCommitPoint(log_, "a put-back runs in a write turn of its own");
    const mm::db::UndoingWork undoing;
    int code = entry.write(error);
    const bool wrote = code == 0 && mm::db::requestTranHoldsChanges();
    if (wrote && entry.unit.kind == PutBackUnit::Kind::Change) {
      code = AuditRecord(entry.unit.entityType, entry.unit.entityId, kAuditPutBack, entry.user)
                 .param(kParamPutBack, entry.unit.name, entry.back)
                 .write();
      if (code != 0) error = "its audit record could not be written";
    }
    if (code == 0) code = keep(entry.unit.kind);
    if (code == 0) return wrote && entry.unit.kind != PutBackUnit::Kind::Record ? PutBack::State::PutBack
                                                                              : PutBack::State::Done;
    log_.error("%s could not be %s (turn %d of %d): %s", entry.unit.name.c_str(),
               entry.unit.kind == PutBackUnit::Kind::Record ? "written" : "put back", turn + 1, kTurns,
               error.empty() ? "its commit failed" : error.c_str());
    return PutBack::State::Held;
  }

 private:
  int keep(PutBackUnit::Kind kind) {
    return mm::request::commitPoint(log_, kind == PutBackUnit::Kind::Record
                                              ? "a record of a change that stands is kept"
                                              : "a put-back made stays with its record");
  }

  EvDebug& log_;
};

// Adds SENTENCE under KEY to what the failure replies say stays.
void addStays(const std::string& key, std::string sentence) {
  auto& stays = ledger().stays;
  for (auto& [said, text] : stays)
    if (said == key) {
      text = std::move(sentence);
      return;
    }
  stays.emplace_back(key, std::move(sentence));
}

// Runs ENTRY: put back, or, after both turns failed, the record of what
// stays.  Work kept by design is said when it is stored.
void run(Entry& entry) {
  EvDebug log(kTag);
  if (entry.unit.kind == PutBackUnit::Kind::Kept) {
    mm::request::undoToCommitPoint(log, "work kept by design is looked for as committed");
    std::string unused;
    entry.state = entry.write(unused) == 1 ? PutBack::State::Stays : PutBack::State::Done;
    if (entry.state == PutBack::State::Stays) addStays(entry.back, entry.stays);
    return;
  }
  PutBackLedger putBacks(log);
  for (int turn = 0; turn < kTurns; ++turn) {
    entry.state = putBacks.tryOnce(entry, turn);
    if (entry.state != PutBack::State::Held) return;
  }
  mm::request::undoToCommitPoint(log, "a put-back that could not be made is undone");
  if (entry.unit.kind == PutBackUnit::Kind::Record) {
    // The change it tells of stands: its record goes at once.
    entry.state = PutBack::State::Done;
    if (entry.atOnce() != 0) log.error("%s could not be written at once either.", entry.unit.name.c_str());
    return;
  }
  entry.state = PutBack::State::Stays;
  log.error("%s %s: it could not be put back.", entry.unit.name.c_str(), entry.stays.c_str());
  if (AuditRecord(entry.unit.entityType, entry.unit.entityId, kAuditNotPutBack, entry.user)
          .param(kParamNotPutBack, entry.unit.name, entry.stays)
          .writeAtOnce() != 0)
    log.error("The record that %s %s could not be written.", entry.unit.name.c_str(), entry.stays.c_str());
}

Entry* entryOf(uint64_t request, size_t index) {
  Ledger& l = ledger();
  if (index == 0 || request != l.request || index > l.entries.size()) return nullptr;
  return &l.entries[index - 1];
}

// "<unit> <state>" of the entries in one of STATES, joined by "; ", in the
// order they were put back (the last held first).
std::string named(std::initializer_list<PutBack::State> states, bool stays) {
  std::string out;
  const std::vector<Entry>& entries = ledger().entries;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Entry& entry = *it;
    bool in = false;
    for (const PutBack::State s : states) in = in || entry.state == s;
    if (!in || entry.unit.kind == PutBackUnit::Kind::Record || entry.unit.kind == PutBackUnit::Kind::Kept ||
        (!stays && entry.unit.kind == PutBackUnit::Kind::Mark))
      continue;
    out += (out.empty() ? "" : "; ") + entry.unit.name + " " + (stays ? entry.stays : entry.back);
  }
  return out;
}

}  // namespace

void PutBack::release() {
  if (Entry* entry = entryOf(request_, index_); entry != nullptr && entry->state == State::Held)
    entry->state = State::Done;
}

void PutBack::releaseAsPutBack() {
  if (Entry* entry = entryOf(request_, index_); entry != nullptr && entry->state == State::Held)
    entry->state = State::Elsewhere;
}

PutBack::State PutBack::state() const {
  const Entry* entry = entryOf(request_, index_);
  return entry != nullptr ? entry->state : State::None;
}

PutBack holdPutBack(const Identity& who, PutBackUnit unit, std::string back, std::string stays, PutBackWrite write) {
  Ledger& l = ledger();
  l.entries.push_back(Entry{std::move(unit), std::move(back), std::move(stays), std::move(write), who.user});
  return PutBack(l.request, l.entries.size() - 1);
}

PutBack holdRecord(std::string name, RecordWrite write) {
  Ledger& l = ledger();
  Entry entry{PutBackUnit{0, 0, std::move(name), PutBackUnit::Kind::Record}, {}, {}, nullptr};
  entry.write = [write](std::string& error) {
    if (write(false) == 0) return 0;
    error = "it could not be written";
    return -1;
  };
  entry.atOnce = [write] { return write(true); };
  l.entries.push_back(std::move(entry));
  return PutBack(l.request, l.entries.size() - 1);
}

void runPutBacks() {
  Ledger& l = ledger();
  if (l.running) return;
  l.running = true;
  // By index: a write may not hold another put-back, but the vector is
  // never walked by reference across a run.
  for (size_t i = l.entries.size(); i > 0; --i) {
    if (l.entries[i - 1].state != PutBack::State::Held) continue;
    Entry entry = l.entries[i - 1];
    run(entry);
    l.entries[i - 1].state = entry.state;
  }
  l.running = false;
}

bool putBacksHeld() {
  for (const Entry& entry : ledger().entries)
    if (entry.state == PutBack::State::Held) return true;
  return false;
}

std::string namesPutBack() { return named({PutBack::State::PutBack, PutBack::State::Elsewhere}, false); }

std::string putBacksSaid(unsigned long locale, bool withoutPutBack) {
  return withPutBacksSaid(std::string(), locale, withoutPutBack);
}

void sayWhatStaysOnFailure(const std::string& key, std::string sentence) {
  if (mm::db::requestTranHoldsChanges() || mm::db::requestWorkLost()) return;
  addStays(key, std::move(sentence));
}

void sayWhatStaysOnceStored(const std::string& key, std::string sentence, std::function<bool()> stored) {
  Ledger& l = ledger();
  Entry entry{PutBackUnit{0, 0, key, PutBackUnit::Kind::Kept}, key, std::move(sentence), nullptr};
  entry.write = [stored = std::move(stored)](std::string&) { return stored() ? 1 : 0; };
  l.entries.push_back(std::move(entry));
}

std::string withPutBacksSaid(const std::string& text, unsigned long locale, bool withoutPutBack) {
  const std::string back = withoutPutBack ? std::string() : namesPutBack();
  const std::string stays = named({PutBack::State::Stays}, true);
  std::vector<std::string> sentences;
  for (const auto& [key, sentence] : ledger().stays) sentences.push_back(sentence);
  if (!back.empty()) sentences.push_back(locText(kMsgPutBack, locale, back));
  if (!stays.empty()) sentences.push_back(locText(kMsgNotPutBack, locale, stays));
  std::string out = text;
  for (const std::string& sentence : sentences) {
    if (sentence.empty() || out.find(sentence) != std::string::npos) continue;
    endSentence(out);
    out += (out.empty() ? "" : " ") + sentence;
  }
  return out;
}

namespace detail {

PutBackLedgerScope::PutBackLedgerScope() {
  Ledger& l = ledger();
  outermost_ = l.frames == 0;
  ++l.frames;
  if (outermost_) l.reset();
}

PutBackLedgerScope::~PutBackLedgerScope() {
  Ledger& l = ledger();
  --l.frames;
  if (outermost_) l.reset();
}

void dropPutBacks() {
  for (Entry& entry : ledger().entries)
    if (entry.state == PutBack::State::Held) entry.state = PutBack::State::Done;
}

}  // namespace detail

}  // namespace mm::request
