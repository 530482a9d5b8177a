// Reads the library's sources and finds every place that sends a message id
// (a catalogue text, an audit record, an event) and how many arguments it
// passes with it, for the catalogue test.
//
// The reader works on the text of the sources, with comments and the
// contents of string literals blanked out.  A message id is a constant
// `constexpr ... kName = 0xHHHHHHHH;` or a literal whose top byte names a
// catalogue (kMessageTopBytes) and whose low 24 bits are not 0.  Each
// occurrence is followed to where it goes:
//   - an argument of a text call (Form: locText, EvGetLocText, text, param,
//     ...): the arguments that follow it are counted;
//   - an argument of another function: the function's definition is found
//     (same file or the headers it includes) and the id followed into its
//     body through the parameter that takes it; a parameter pack that the
//     body forwards counts the caller's arguments;
//   - a variable, a table or the return value of a function (a "carrier"):
//     every place that hands the carrier (or a variable taken from it,
//     `row = table[i]`, `for (row : table)`) to a text call gives the count;
//   - a comparison or a case label sends nothing.
// What the reader cannot follow is a Use with args == kUnread and a reason.
//
// Thread-safety: plain functions over values.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mm::test::catalogue {

inline constexpr int kUnread = -1;

// A way a function takes a message id and its arguments: the id at argument
// IDINDEX, the text's arguments from argument ARGSFROM to the end.
struct Form {
  int idIndex;
  int argsFrom;
};

// A wrapper whose body the reader cannot follow, with its form given by hand.
struct DeclaredForm {
  const char* file;  // relative to the source root
  const char* name;
  Form form;
  const char* why;
};

// One place where a message id is sent (or, args == kUnread, where the
// reader lost it).
struct Use {
  std::string file;
  int line = 0;
  std::string token;  // the constant's name or the literal
  unsigned long id = 0;
  int args = kUnread;
  std::string how;  // the call that sends it, or why it was not followed
  std::string via;  // when not followed: the variable, table or call where it was lost
};

// A positive error code constant (kErrName = N) and where it stands.
struct ErrorCode {
  std::string file;
  int line = 0;
  std::string name;
  long long code = 0;
};

struct Findings {
  std::vector<Use> uses;
  std::vector<ErrorCode> errorCodes;
  std::vector<std::string> problems;  // constants of one name with different values where both are visible
};

// Reads every .h and .cpp file under ROOT/FOLDER for each of FOLDERS except
// the paths in SKIP (relative to ROOT), and follows every message id in
// them.  FORMS are the text calls, DECLARED the wrappers given by hand.
Findings findUses(const std::string& root, const std::vector<std::string>& folders,
                  const std::vector<std::string>& skip, const std::map<std::string, Form>& forms,
                  const std::vector<DeclaredForm>& declared);

// Top bytes of the message ids of the catalogues.
bool isMessageId(unsigned long value);

}  // namespace mm::test::catalogue
