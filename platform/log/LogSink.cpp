// The process-wide log sink: one mutex guards the output and the list of
// live captures, so lines from several threads never interleave.
#include "platform/log/LogSink.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string_view>

namespace mm::log {
namespace {

struct SinkState {
  std::mutex mutex;
  FILE* file = nullptr;  // null: stderr
  bool quiet = false;
  std::vector<Capture*> captures;
};

SinkState& state() {
  static SinkState* s = new SinkState();  // never destroyed: used at exit
  return *s;
}

const char* levelName(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Debug: return "DEBUG";
    case Level::LevelDebug: return "DEBUG2";
  }
  return "?";
}

// The length of the control character at TEXT[I]: 1 for C0 and DEL, 2 for a
// C1 control (U+0080 to U+009F, the bytes 0xC2 0x80..0x9F), else 0.
size_t controlAt(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20 || c == 0x7f) return 1;
  if (c == 0xc2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9f) return 2;
  }
  return 0;
}

// TEXT with every control character written as an escape: a line of the log
// is always one line, whatever a request put into its text.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t length = controlAt(text, i);
    if (length == 0) {
      out += text[i];
      continue;
    }
    i += length - 1;
    const auto c = static_cast<unsigned char>(text[i]);  // of a C1 control, its second byte
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += length == 2 ? "\\u00" : "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

}  // namespace

void write(Level level, const char* tag, const std::string& text) {
  SinkState& s = state();
  Line line{level, escaped(tag ? tag : ""), escaped(text)};
  std::lock_guard<std::mutex> guard(s.mutex);
  for (Capture* c : s.captures) c->add(line);
  if (s.quiet) return;
  FILE* out = s.file ? s.file : stderr;
  std::fprintf(out, "%s %s %s\n", levelName(level), line.tag.c_str(), line.text.c_str());
  std::fflush(out);
}

bool setOutputFile(const std::string& path) {
  SinkState& s = state();
  FILE* f = nullptr;
  if (!path.empty()) {
    f = std::fopen(path.c_str(), "a");
    if (!f) return false;
  }
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = f;
  return true;
}

void setQuiet(bool quiet) {
  SinkState& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.quiet = quiet;
}

Capture::Capture() {
  SinkState& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.captures.push_back(this);
}

Capture::~Capture() {
  SinkState& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void Capture::add(const Line& line) {
  std::lock_guard<std::mutex> guard(mutex_);
  lines_.push_back(line);
}

std::vector<Line> Capture::lines() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lines_;
}

int Capture::count(Level level, const std::string& needle) const {
  int n = 0;
  for (const Line& l : lines())
    if (l.level == level &&
        (l.tag.find(needle) != std::string::npos || l.text.find(needle) != std::string::npos))
      ++n;
  return n;
}

bool Capture::contains(const std::string& needle) const {
  for (const Line& l : lines())
    if (l.tag.find(needle) != std::string::npos || l.text.find(needle) != std::string::npos)
      return true;
  return false;
}

void Capture::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  lines_.clear();
}

}  // namespace mm::log
