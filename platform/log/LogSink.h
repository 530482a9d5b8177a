// The process-wide log sink that every log line of the library reaches.
//
// Lines are written to stderr (the default), to a file, or nowhere, and a
// test may capture them.  Each line carries its level and its tag
// ("Class::method").  A text is only ever written as data: nothing here
// formats it again.  Control characters in a tag or text (C0, DEL and the
// C1 range in UTF-8) are written as escapes ("\n", "\r", "\t", "\xHH",
// "\u00HH"), in the output and in captures alike, so a text from a request
// can never end a line early and forge the lines after it.
//
// Thread-safety: every function may be called from any thread; a line is
// written whole.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace mm::log {

enum class Level { Error, Debug, LevelDebug };

// Writes one line: TEXT as it stands, control characters escaped.
void write(Level level, const char* tag, const std::string& text);

// Sends lines to FILE (appending) from now on; an empty path means stderr.
// Returns false when the file cannot be opened (the sink is then unchanged).
bool setOutputFile(const std::string& path);

// Stops writing lines to stderr or a file (captures still receive them).
void setQuiet(bool quiet);

// A captured line: "<LEVEL> <tag> <text>" is what lines() formats.
struct Line {
  Level level;
  std::string tag;
  std::string text;
};

// Collects every line written while it is alive, from any thread.
// Captures may nest; each sees the lines written during its own lifetime.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Line> lines() const;
  // Number of captured lines whose level is LEVEL and whose tag or text
  // contains NEEDLE.
  int count(Level level, const std::string& needle) const;
  // True when any captured line (tag or text) contains NEEDLE.
  bool contains(const std::string& needle) const;
  void clear();

 private:
  friend void write(Level, const char*, const std::string&);
  void add(const Line& line);
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace mm::log
