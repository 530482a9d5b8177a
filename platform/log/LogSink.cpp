// The process-wide log sink: one mutex guards the output and the list of
// live captures, so lines from several threads never interleave.
#include "platform/log/LogSink.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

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

}  // namespace

void write(Level level, const char* tag, const std::string& text) {
  SinkState& s = state();
  Line line{level, tag ? tag : "", text};
  std::lock_guard<std::mutex> guard(s.mutex);
  for (Capture* c : s.captures) c->add(line);
  if (s.quiet) return;
  FILE* out = s.file ? s.file : stderr;
  std::fprintf(out, "%s %s %s\n", levelName(level), line.tag.c_str(), text.c_str());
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
