// StringParser and NthDelimiter: exported splitting of a text at a delimiter
// character, keeping empty components.
//
// Thread-safety: a StringParser is used by one thread at a time; it owns its
// text and its component list.
#pragma once

#include <string>
#include <vector>

// A character predicate that matches the N-th occurrence of a delimiter
// (every character when N is 0).  It counts the delimiters it has seen, so
// each search takes a fresh copy.
struct NthDelimiter {
  NthDelimiter(int n, char delimiter);
  bool operator()(char c);

  int count;
  int n;
  char delimiter;
};

class StringParser {
 public:
  StringParser(const std::string& text, char delimiter);

  // Splits the text at the delimiter and appends every component, empty
  // ones included, to the parser's list; pads the list with empty texts up
  // to N components when N is not 0.  The list is not emptied first, so a
  // second call appends again.  An empty text has no components.
  const std::vector<std::string>& getComponents(int n = 0);

 private:
  std::string text_;
  char delimiter_;
  std::vector<std::string> components_;
};
