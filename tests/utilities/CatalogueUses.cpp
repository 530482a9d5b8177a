// The source reader of the catalogue test: blanks comments and literals,
// finds the message-id constants and follows each occurrence to the text
// call that sends it (CatalogueUses.h says how).
#include "CatalogueUses.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace mm::test::catalogue {
namespace {

constexpr size_t npos = std::string::npos;
// Each step from one name to the next (a variable, a parameter, a function's result) adds one to
// the depth, and follow gives up once the depth is past this limit.
constexpr int kMaxDepth = 5;

// The cast matters: std::isalnum is undefined for a negative char, which a byte of UTF-8 text can
// be.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One file as read by load. The code has the length and line breaks of the raw text, so a position
// in it can be looked up in lineStarts.
struct Source {
  std::string path;  // relative to the root
  std::string code;  // comments blanked, literal contents blanked
  std::vector<size_t> lineStarts;
  std::vector<std::string> includes;
  std::map<std::string, unsigned long> ids;  // message-id constants defined here
  // The position of the value is kept beside that of the name, so that findUses takes neither half
  // of a definition for a use.
  std::set<size_t> definitionSites;          // positions of their names in the definitions
};

// Comments become blanks; the contents of string, character and raw string
// literals become blanks between their quotes.  Line breaks stay, so
// positions keep their lines.
std::string blankOut(const std::string& s) {
  // The scan reads S and writes to the copy, so what is already blanked cannot change how the rest
  // is read.
  std::string out = s;
  const size_t n = s.size();
  // The end is cut to the text's length, because the callers' scans may step past it, as after a
  // backslash that is the last character.
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      size_t j = s.find('\n', i);
      if (j == npos) j = n;
      blank(i, j);
      i = j;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t j = s.find("*/", i + 2);
      j = j == npos ? n : j + 2;
      blank(i, j);
      i = j;
    } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' && (i == 0 || !identChar(s[i - 1]))) {
      // The closing mark is built from what stands between the quote and the parenthesis: R"x(
      // ends at )x". Quotes and comment marks inside a raw string therefore end nothing.
      const size_t open = s.find('(', i + 2);
      const std::string delimiter = ")" + s.substr(i + 2, open - i - 2) + "\"";
      size_t j = s.find(delimiter, open);
      j = j == npos ? n : j + delimiter.size();
      // The delimiter and its parentheses are blanked with the contents; left in the code, they
      // would count as brackets in the matching below.
      blank(i + 2, j - 1);
      i = j;
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(s[i - 1]))))) {
      // A single quote after a hexadecimal digit does not come here: it separates digits, as in
      // 1'000. The scan stops at a line's end, so a stray quote blanks no more than its own line,
      // and a backslash takes the next character with it, so \" does not close the string.
      size_t j = i + 1;
      while (j < n && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

size_t prevNonSpace(const std::string& s, size_t i) {  // last non-blank before I
  while (i > 0) {
    --i;
    if (!std::isspace(static_cast<unsigned char>(s[i]))) return i;
  }
  return npos;
}

size_t nextNonSpace(const std::string& s, size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i < s.size() ? i : npos;
}

// The identifier that ends at or before END (blanks skipped), and its start.
std::string identEndingAt(const std::string& s, size_t end, size_t* start = nullptr) {
  // END must be on a character of the identifier itself: a blank, a bracket or npos gives "" and
  // leaves START as it was. Callers step over blanks with prevNonSpace first.
  if (end == npos || !identChar(s[end])) return "";
  size_t b = end;
  while (b > 0 && identChar(s[b - 1])) --b;
  if (start) *start = b;
  return s.substr(b, end - b + 1);
}

size_t matchBack(const std::string& s, size_t close) {  // the bracket that CLOSE closes
  const char c = s[close];
  const char open = c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : '<';
  // Just the one kind of bracket is counted, CLOSE included. From the last ')' of f(a(b)) the
  // depth goes 1, 2, 1, 0, and the 0 is at the '(' after f.
  int depth = 0;
  for (size_t i = close + 1; i-- > 0;) {
    if (s[i] == c) ++depth;
    else if (s[i] == open && --depth == 0) return i;
  }
  return npos;
}

size_t matchForward(const std::string& s, size_t open) {
  const char c = s[open];
  // Knows round, square and curly brackets; angle brackets are matched by matchBack alone. npos
  // means that the text ends before the bracket is closed.
  const char close = c == '(' ? ')' : c == '[' ? ']' : '}';
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == c) ++depth;
    else if (s[i] == close && --depth == 0) return i;
  }
  return npos;
}

// The name of what the bracket at OPEN belongs to: the identifier before it,
// template arguments skipped (static_cast<int>( gives "static_cast").
std::string nameBefore(const std::string& s, size_t open, size_t* start = nullptr) {
  // An empty result is an answer too: the bracket just groups, or follows something that is not a
  // name, such as a lambda's ']'. follow tells the two apart by the character before the bracket.
  size_t j = prevNonSpace(s, open);
  if (j != npos && s[j] == '>') {
    const size_t lt = matchBack(s, j);
    if (lt == npos) return "";
    j = prevNonSpace(s, lt);
  }
  return identEndingAt(s, j, start);
}

struct Enclosing {
  size_t open = npos;  // the innermost unclosed bracket before POS, npos at statement level
  int index = 0;       // commas between it (or the statement start) and POS
};

Enclosing enclosing(const std::string& s, size_t pos) {
  // Walking backwards, a closing bracket opens a nested part whose commas do not count. For ID in
  // f(a, g(b, c), ID) the comma after g(...) gives 1, the one inside g is passed over, the one
  // after a gives 2, and f's '(' ends the walk with index 2.
  int depth = 0;
  int commas = 0;
  for (size_t i = pos; i-- > 0;) {
    const char c = s[i];
    if (c == ')' || c == ']' || c == '}') {
      ++depth;
    } else if (c == '(' || c == '[' || c == '{') {
      // At depth 0 an opening bracket has no partner before POS, so it is the one around it.
      if (depth == 0) return {i, commas};
      --depth;
    } else if (depth == 0 && c == ',') {
      ++commas;
    } else if (depth == 0 && c == ';') {
      return {npos, commas};
    }
  }
  return {npos, commas};
}

// The arguments of the call whose '(' is at OPEN, as texts.
std::vector<std::string> splitArguments(const std::string& s, size_t open) {
  std::vector<std::string> args;
  const size_t close = matchForward(s, open);
  if (close == npos) return args;
  // Commas are told apart by the same three kinds of bracket as in enclosing, so the index found
  // there picks the same argument here.
  int depth = 0;
  size_t from = open + 1;
  for (size_t i = open + 1; i <= close; ++i) {
    const char c = s[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    else if ((c == ',' && depth == 0) || i == close) {
      std::string a = s.substr(from, i - from);
      a.erase(0, a.find_first_not_of(" \t\n"));
      // For an empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase takes
      // nothing away.
      a.erase(a.find_last_not_of(" \t\n") + 1);
      // f() has no arguments rather than one empty argument; an empty text between commas is still
      // kept, so that later positions do not shift.
      if (!(i == close && args.empty() && a.empty())) args.push_back(a);
      from = i + 1;
    }
  }
  return args;
}

bool endsWith(const std::string& a, const std::string& b) {
  return a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
}

// The start of the statement that holds POS: after the nearest ';', '{' or
// '}' before it that no bracket pair between them encloses.
size_t statementStart(const std::string& s, size_t pos) {
  // An opening bracket at depth 0 does not end the walk, unlike in enclosing: from ID in x = f(a,
  // ID) the start is still the one before x. The depth therefore must not go below 0.
  int depth = 0;
  for (size_t i = pos; i-- > 0;) {
    const char c = s[i];
    if (depth == 0 && (c == ';' || c == '{' || c == '}')) return i + 1;
    if (c == ')' || c == ']' || c == '}') ++depth;
    else if ((c == '(' || c == '[' || c == '{') && depth > 0) --depth;
  }
  return 0;
}

// Arguments from FROM on: plain ones and forwarded parameter packs.
struct Count {
  int fixed = 0;
  int packs = 0;
  bool operator<(const Count& o) const { return fixed != o.fixed ? fixed < o.fixed : packs < o.packs; }
};

Count countFrom(const std::vector<std::string>& args, int from) {
  Count c;
  // f(id, locale, EventArguments{a, b}): the list's items.
  if (from >= 0 && args.size() == static_cast<size_t>(from) + 1) {
    // This applies when the braced list is the last argument and the first one counted:
    // EventArguments{a, b} counts 2, and EventArguments{} counts 0. A braced value of another type
    // counts as one argument.
    const std::string& a = args.back();
    const size_t brace = a.find('{');
    const std::string type = brace == npos ? "" : a.substr(0, brace);
    if (!a.empty() && a.back() == '}' &&
        (type.empty() || type == "mm::log::EventArguments" || type == "EventArguments")) {
      // splitArguments wants a bracket at its start, so the items are put back between
      // parentheses.
      const std::string list = "(" + a.substr(brace + 1, a.size() - brace - 2) + ")";
      return countFrom(splitArguments(list, 0), 0);
    }
  }
  // When the call has fewer arguments than FROM the loop does not run and the count is zero.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < args.size(); ++i)
    (endsWith(args[i], "...") ? c.packs : c.fixed) += 1;
  return c;
}

// One text call that an id reaches: the arguments sent with it, the place of the call, and the
// chain of functions that leads there.
struct Send {
  Count count;
  std::string file;
  int line;
  std::string how;
};

// Where following an id ended. Sent carries the text calls reached; Ignored is a use that sends
// nothing, such as a comparison, and findUses leaves it out; Unread means that the reader lost the
// id, which findUses reports with the reason.
struct Outcome {
  enum Kind { Sent, Ignored, Unread } kind = Unread;
  std::vector<Send> sends;
  std::string why;
  std::string subject;  // the carrier or call where it was lost
  static Outcome unread(std::string why, std::string subject = "") {
    return {Unread, {}, std::move(why), std::move(subject)};
  }
  static Outcome ignored() { return {Ignored, {}, "", ""}; }
};

// Names before a '(' that hand on the value inside it; follow goes past them to the next bracket
// outwards.
const std::set<std::string> kCasts = {"static_cast", "reinterpret_cast", "const_cast", "int", "long", "unsigned",
                                      "uint32_t", "int64_t"};
// A '{' after one of these words opens statements; after other words isBlock has to look further.
const std::set<std::string> kBlockWords = {"else", "do", "try", "const", "override", "noexcept", "final", "mutable"};

// Follows an id outwards from one occurrence until a text call takes it. follow looks at the
// bracket around the occurrence and turns to statement, initializer or call. These find the name
// that holds the id next (a variable, a table, a function's result, a parameter) and give it to
// carrier, which runs follow again wherever that name occurs. kMaxDepth and inProgress_ end the
// recursion. Names are matched as text in the blanked code, by nearness of files and not by C++
// lookup.
class Reader {
 public:
  // FORMS and DECLARED are kept as references, so they must outlive the reader.
  Reader(std::vector<Source> sources, const std::map<std::string, Form>& forms,
         const std::vector<DeclaredForm>& declared)
      : sources_(std::move(sources)), forms_(forms), declared_(declared) {
    for (size_t i = 0; i < sources_.size(); ++i) byPath_[sources_[i].path] = i;
  }

  // byPath_, visible_ and the indexes passed between the methods are positions in this vector: it
  // must not be reordered or resized once the reader is made.
  std::vector<Source>& sources() { return sources_; }

  int lineOf(const Source& src, size_t pos) const {
    return static_cast<int>(std::upper_bound(src.lineStarts.begin(), src.lineStarts.end(), pos) -
                            src.lineStarts.begin());
  }

  // The files whose names a use in SRC sees: itself and what it includes,
  // transitively.
  const std::vector<size_t>& visible(size_t index) {
    auto found = visible_.find(index);
    if (found != visible_.end()) return found->second;
    std::vector<size_t> order;
    std::set<size_t> seen;
    std::function<void(size_t)> add = [&](size_t i) {
      // A file already seen is not entered again, which also ends a circle of includes.
      if (!seen.insert(i).second) return;
      order.push_back(i);
      for (const std::string& inc : sources_[i].includes) {
        // An include that is not among the files read, such as one of another library, is passed
        // over.
        auto it = byPath_.find(inc);
        if (it != byPath_.end()) add(it->second);
      }
    };
    add(index);
    // The returned reference stays good while other files are added, since a std::map does not
    // move its elements.
    return visible_[index] = order;
  }

  // The value of message-id constant NAME as seen from file INDEX.
  bool lookUp(size_t index, const std::string& name, unsigned long& value) {
    const Source& own = sources_[index];
    // A constant of the file itself hides one of the same name in a header, and no conflict is
    // looked for then.
    if (auto it = own.ids.find(name); it != own.ids.end()) {
      value = it->second;
      return true;
    }
    bool found = false;
    for (size_t i : visible(index)) {
      auto it = sources_[i].ids.find(name);
      if (it == sources_[i].ids.end()) continue;
      // The loop goes on after the first find in order to notice a second value. The last one
      // found is returned, and the conflict is noted in a set, so many uses of the name give one
      // problem.
      if (found && value != it->second)
        problems_.insert(own.path + ": " + name + " has two values among the headers it includes");
      value = it->second;
      found = true;
    }
    return found;
  }

  // LENGTH is that of the name or literal at POS, needed to look at what comes after it. POS stays
  // at the id, while AT moves outwards through casts and grouping parentheses: in f(x,
  // static_cast<int>(kId)) the first bracket is the cast's, the second is f's with index 1, and
  // call gets that one.
  Outcome follow(size_t index, size_t pos, size_t length, int depth) {
    if (depth > kMaxDepth) return Outcome::unread("followed through too many calls and variables");
    const std::string& s = sources_[index].code;
    // Tested before the brackets, so that an id compared inside a call's argument is not taken for
    // one that is passed on.
    if (isCompared(s, pos, length)) return Outcome::ignored();
    size_t at = pos;
    for (;;) {
      const Enclosing e = enclosing(s, at);
      if (e.open == npos) return statement(index, pos, depth);
      const char c = s[e.open];
      if (c == '[') return Outcome::unread("used as an index");
      if (c == '{') {
        // A block's '{' means that the id stands in the block's first statement; any other '{'
        // opens a braced list that holds the id.
        if (isBlock(s, e.open)) return statement(index, pos, depth);
        return initializer(index, e.open, depth);
      }
      const std::string name = nameBefore(s, e.open);
      const size_t before = prevNonSpace(s, e.open);
      // Parentheses after ']' or ')' call something without a name, so there is no definition to
      // search for.
      if (name.empty() && before != npos && (s[before] == ']' || s[before] == ')'))
        return Outcome::unread("passed to a lambda or a call result");
      if (name.empty() || kCasts.count(name) || name == "return") {
        at = e.open;
        continue;
      }
      // A condition sends nothing. The head of a range-for ends here as well; carrierIn then looks
      // for its loop variable.
      if (name == "if" || name == "while" || name == "switch" || name == "for" || name == "sizeof")
        return Outcome::ignored();
      return call(index, e.open, e.index, depth);
    }
  }

  // Filled by lookUp while findUses goes through the files, so it is complete only after the last
  // of them.
  std::set<std::string> problems_;

 private:
  static bool isCompared(const std::string& s, size_t pos, size_t length) {
    const size_t b = prevNonSpace(s, pos);
    if (b != npos) {
      const char c = s[b];
      // Covers "==", "!=", "<=" and ">=" before the id as well as a bare '<' or '>'; the '>' of
      // "->" is a member access and does not count.
      if ((c == '=' && b > 0 && (s[b - 1] == '=' || s[b - 1] == '!' || s[b - 1] == '<' || s[b - 1] == '>')) ||
          c == '<' || (c == '>' && !(b > 0 && s[b - 1] == '-')))
        return true;
      size_t start = 0;
      if (identEndingAt(s, b, &start) == "case") return true;
    }
    const size_t a = nextNonSpace(s, pos + length);
    if (a != npos && a + 1 < s.size()) {
      // After the id, "<<" and ">>" are left out: they shift or stream the value and do not
      // compare it.
      const std::string two = s.substr(a, 2);
      if (two == "==" || two == "!=" || two == "<=" || two == ">=" || (s[a] == '<' && two != "<<") ||
          (s[a] == '>' && two != ">>"))
        return true;
    }
    return false;
  }

  // Whether the '{' at OPEN opens a block of statements (not an initializer).
  static bool isBlock(const std::string& s, size_t open) {
    const size_t j = prevNonSpace(s, open);
    if (j == npos) return true;
    const char c = s[j];
    // "{{" says nothing by itself, so the outer bracket decides: a block's first block is a block,
    // a table's first row is a list.
    if (c == '{') return isBlock(s, j);  // a nested list or a block's first block
    // A ')' ends a parameter list or a condition, ';' and '}' end the statement before, ':' ends a
    // label, and '"' is what blankOut leaves of extern "C".
    if (c == ')' || c == ';' || c == '}' || c == ':' || c == '"') return true;
    if (c == ']') {
      const size_t lb = matchBack(s, j);
      // The character before the '[' decides: in int a[] {1} it is a name, so the braces hold
      // values; in f([] { ... }) it is '(', so they hold a lambda's body.
      const size_t b = lb == npos ? npos : prevNonSpace(s, lb);
      return b == npos || !(identChar(s[b]) || s[b] == ']');  // a lambda, not an array
    }
    if (identChar(c)) {
      size_t start = 0;
      const std::string word = identEndingAt(s, j, &start);
      if (kBlockWords.count(word)) return true;
      if (word == "return") return false;
      // A plain word before the brace is either a scope's name, as in struct A {, or a type being
      // built, as in A{1}; the rest of the statement tells which.
      return ownerIsScope(s, open);
    }
    return false;
  }

  // Whether the '{' at OPEN opens a namespace, class, struct, enum or
  // extern block.
  static bool ownerIsScope(const std::string& s, size_t open) {
    // Goes back to the end of the statement before and looks for the keyword among all words
    // since, so that class A : public B { is recognised although B stands next to the brace.
    size_t from = open;
    while (from > 0 && s[from - 1] != ';' && s[from - 1] != '{' && s[from - 1] != '}') --from;
    std::istringstream words(s.substr(from, open - from));
    std::string w;
    while (words >> w)
      if (w == "namespace" || w == "struct" || w == "class" || w == "enum" || w == "union" || w == "extern")
        return true;
    return false;
  }

  // The body [open, close] of the function around POS, or the whole file.
  static std::pair<size_t, size_t> functionBody(const std::string& s, size_t pos) {
    // Climbs outwards and keeps the last block met before a scope, hence the outermost one: in
    // namespace n { void f() { if (c) { POS } } } the result is f's body, not the if's. A lambda
    // inside f gives f's body too. A start of 0 tells the callers that POS is in no function.
    std::pair<size_t, size_t> body{0, s.size()};
    size_t at = pos;
    for (;;) {
      const Enclosing e = enclosingBracket(s, at);
      if (e.open == npos) break;
      if (s[e.open] == '{' && isBlock(s, e.open)) {
        if (ownerIsScope(s, e.open)) break;
        const size_t close = matchForward(s, e.open);
        body = {e.open, close == npos ? s.size() : close};
      }
      at = e.open;
    }
    return body;
  }

  // Like enclosing, but past statement ends: the innermost unclosed bracket.
  static Enclosing enclosingBracket(const std::string& s, size_t pos) {
    // Closed pairs are skipped by depth; a ';' is not looked at, so repeated calls climb from a
    // statement through its blocks to the file's level. The index is not counted here and stays 0.
    int depth = 0;
    for (size_t i = pos; i-- > 0;) {
      const char c = s[i];
      if (c == ')' || c == ']' || c == '}') ++depth;
      else if ((c == '(' || c == '[' || c == '{') && depth-- == 0) return {i, 0};
    }
    return {npos, 0};
  }

  // The name of the function (or the lambda's variable) whose body holds POS.
  static std::string functionName(const std::string& s, size_t pos) {
    const auto body = functionBody(s, pos);
    if (body.first == 0) return "";
    // Walks back from the body's '{' to the ')' that ends the parameter list, passing whole words
    // at a time; a character that cannot belong there gives up with "".
    size_t j = prevNonSpace(s, body.first);
    // trailing words: const, override, noexcept, a return type after ->
    while (j != npos && s[j] != ')') {
      size_t start = 0;
      if (identEndingAt(s, j, &start).empty() && s[j] != '>' && s[j] != ':' && s[j] != '*' && s[j] != '&')
        return "";
      j = prevNonSpace(s, identChar(s[j]) ? start : j);
    }
    if (j == npos) return "";
    const size_t open = matchBack(s, j);
    if (open == npos) return "";
    const size_t b = prevNonSpace(s, open);
    // A ']' before the parameters is the end of a lambda's captures: for pick = [](int n) { the
    // name is the one before the '='.
    if (b != npos && s[b] == ']') {  // a lambda: the variable it is stored in
      const size_t lb = matchBack(s, b);
      const size_t eq = lb == npos ? npos : prevNonSpace(s, lb);
      if (eq == npos || s[eq] != '=') return "";
      return identEndingAt(s, prevNonSpace(s, eq));
    }
    // A qualified name loses its qualifier here: A::f( gives "f", which is also how a call on an
    // object writes it.
    return nameBefore(s, open);
  }

  // The name that the statement holding POS assigns to, before POS.
  static std::string assignedIn(const std::string& s, size_t pos) {
    // Since statementStart passes over open parentheses, a variable declared in a condition is
    // found as well: if (auto row = find(table gives "row" for table.
    const size_t from = statementStart(s, pos);
    for (size_t i = from; i < pos; ++i) {
      if (s[i] != '=') continue;
      const char before = s[i - 1];
      const char after = s[i + 1];
      // The '=' is part of a comparison; stepping on keeps the second sign of "==" from being read
      // as an assignment.
      if (before == '=' || before == '!' || before == '<' || before == '>' || after == '=') {
        ++i;
        continue;
      }
      size_t j = prevNonSpace(s, i);
      while (j != npos && s[j] == ']') j = prevNonSpace(s, matchBack(s, j));
      return identEndingAt(s, j);
    }
    return "";
  }

  // Whether PREFIX, the start of a statement up to a value, returns it
  // ("return x", "if (c) return x", "case 1: return x").
  static bool returns(const std::string& prefix) {
    // At position 0 the search must end here: 0 - 1 would wrap to npos, and rfind would start
    // again from the end and not stop.
    for (size_t at = prefix.rfind("return"); at != npos; at = at == 0 ? npos : prefix.rfind("return", at - 1)) {
      // Part of a longer name, such as returnCode, is not the keyword; an earlier "return" may
      // still be.
      if ((at > 0 && identChar(prefix[at - 1])) || (at + 6 < prefix.size() && identChar(prefix[at + 6]))) continue;
      int depth = 0;
      for (size_t i = at; i < prefix.size(); ++i) depth += prefix[i] == '(' ? 1 : prefix[i] == ')' ? -1 : 0;
      return depth == 0;
    }
    return false;
  }

  Outcome statement(size_t index, size_t pos, int depth) {
    const std::string& s = sources_[index].code;
    const size_t from = statementStart(s, pos);
    const std::string prefix = s.substr(from, pos - from);
    // A returned id is held by the function's result, which any file may use. The carrier is
    // therefore the function's name, searched through this whole file and, if nothing is sent
    // there, through the others.
    if (returns(prefix)) {
      const std::string name = functionName(s, pos);
      if (name.empty()) return Outcome::unread("returned from a function the reader did not name");
      return carrier(index, name, 0, s.size(), true, depth);
    }
    // An '=' inside brackets belongs to a subscript, a capture or an argument and not to the
    // statement itself, so just those at nesting 0 count.
    int nesting = 0;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (prefix[i] == '(' || prefix[i] == '[' || prefix[i] == '{') ++nesting;
      if (prefix[i] == ')' || prefix[i] == ']' || prefix[i] == '}') --nesting;
      if (prefix[i] != '=' || nesting != 0) continue;
      const char before = i > 0 ? prefix[i - 1] : ' ';
      const char after = i + 1 < prefix.size() ? prefix[i + 1] : ' ';
      if (before == '=' || before == '!' || before == '<' || before == '>' || after == '=') continue;
      size_t j = prevNonSpace(s, from + i);
      while (j != npos && s[j] == ']') j = prevNonSpace(s, matchBack(s, j));
      const std::string name = identEndingAt(s, j);
      if (name.empty()) return Outcome::unread("assigned to something that is not a name");
      // A local variable is searched in its function alone, as the same name elsewhere is another
      // variable. Outside functions the body is the whole file.
      const auto body = functionBody(s, pos);
      return carrier(index, name, body.first, body.second, false, depth);
    }
    return Outcome::unread("a statement that neither assigns nor returns it");
  }

  Outcome initializer(size_t index, size_t open, int depth) {
    const std::string& s = sources_[index].code;
    // Climbs from the row that holds the id to the outermost list: in kRows[] = {{1, kId}, {2,
    // kOther}} from the row's '{' to the one after the '='.
    size_t p = open;
    for (;;) {
      const Enclosing e = enclosing(s, p);
      if (e.open != npos && s[e.open] == '{' && !isBlock(s, e.open)) {
        p = e.open;
        continue;
      }
      // A list passed straight to a call has no name to follow. The callee is given as the
      // subject, so that the finding says where the id was lost.
      if (e.open != npos && s[e.open] == '(')
        return Outcome::unread("in a braced list passed to " + nameBefore(s, e.open), nameBefore(s, e.open));
      break;
    }
    // Steps back over the '=' and the subscripts: for kRows[] = { the name is kRows, for kRows{ it
    // stands right before the brace.
    size_t j = prevNonSpace(s, p);
    if (j != npos && s[j] == '=') j = prevNonSpace(s, j);
    while (j != npos && s[j] == ']') j = prevNonSpace(s, matchBack(s, j));
    size_t start = 0;
    const std::string name = identEndingAt(s, j, &start);
    if (name == "return") {
      const std::string function = functionName(s, p);
      if (function.empty()) return Outcome::unread("returned from a function the reader did not name");
      return carrier(index, function, 0, s.size(), true, depth);
    }
    if (name.empty()) return Outcome::unread("in a braced list of no name");
    const auto body = functionBody(s, p);
    // A table outside functions may be read from another file, so the search is wide then; one
    // inside a function stays within its body.
    return carrier(index, name, body.first, body.second, body.first == 0, depth);
  }

  // Every place in [FROM, TO) of file INDEX (every file when WIDE and the
  // file sends none) that hands NAME to a text call.
  Outcome carrier(size_t index, const std::string& name, size_t from, size_t to, bool wide, int depth) {
    // An empty name must not reach the searches below: it is found at every position, and they
    // step on by the name's length, which would be 0.
    if (name.empty()) return Outcome::unread("kept in something of no name");
    // The start of the range is part of the key because two functions of one file may each have a
    // variable of this name, with different results.
    const std::string key = sources_[index].path + "#" + name + "#" + std::to_string(from);
    // A result found with as much depth left as now, or one that sends, holds;
    // one found nearer the depth limit may have missed a send: searched again.
    if (auto done = carried_.find(key);
        done != carried_.end() && (done->second.depth <= depth || !done->second.outcome.sends.empty()))
      return done->second.outcome;
    // The name is already being followed further up, as when a = b and b = a; this round adds
    // nothing, and the outer one gathers the sends.
    if (!inProgress_.insert(key).second) return Outcome::ignored();
    Outcome out = carrierIn(index, name, from, to, depth);
    // Other files are tried when the name's own file sends nothing, which keeps a like-named thing
    // elsewhere from adding calls that do not belong to it.
    if (out.sends.empty() && wide)
      for (size_t i = 0; i < sources_.size(); ++i)
        if (i != index) {
          Outcome more = carrierIn(i, name, 0, sources_[i].code.size(), depth);
          out.sends.insert(out.sends.end(), more.sends.begin(), more.sends.end());
        }
    inProgress_.erase(key);
    // The separate reasons of the occurrences are dropped: what matters is that none of them led
    // to a text call.
    if (out.sends.empty()) out = Outcome::unread("kept in " + name + ", which no text call takes", name);
    else out.kind = Outcome::Sent;
    carried_[key] = Carried{out, depth};
    return out;
  }

  Outcome carrierIn(size_t index, const std::string& name, size_t from, size_t to, int depth) {
    Outcome out;
    const std::string& s = sources_[index].code;
    for (size_t at = s.find(name, from); at != npos && at < to; at = s.find(name, at + name.size())) {
      // Whole words only. A std::string may be read at its size, where it gives '\0', so a name at
      // the very end needs no bound check.
      if ((at > 0 && identChar(s[at - 1])) || identChar(s[at + name.size()])) continue;
      if (at > 0 && (s[at - 1] == '.' || (s[at - 1] == '>' && at > 1 && s[at - 2] == '-'))) continue;  // a member
      // The place where depth grows: the occurrence is one step further from the id than the
      // name's own carrier.
      Outcome o = follow(index, at, name.size(), depth + 1);
      // A send found directly settles this occurrence; the two tries below are for a name whose
      // value goes on through another variable.
      if (!o.sends.empty()) {
        out.sends.insert(out.sends.end(), o.sends.begin(), o.sends.end());
        continue;
      }
      // A variable taken from it (row = findOperation(table, code)).
      if (const std::string alias = assignedIn(s, at); !alias.empty() && alias != name) {
        const auto body = functionBody(s, at);
        Outcome a = carrier(index, alias, body.first, body.second, false, depth + 1);
        out.sends.insert(out.sends.end(), a.sends.begin(), a.sends.end());
        continue;
      }
      // A range-for over it: the loop variable carries it.
      const Enclosing e = enclosingBracket(s, at);
      // For for (const auto& row : kRows) the text between the '(' and kRows is searched from its
      // end for the colon, and the name before it, row, is followed in the whole function. A colon
      // of "::" does not count.
      if (e.open != npos && s[e.open] == '(' && nameBefore(s, e.open) == "for") {
        const std::string head = s.substr(e.open + 1, at - e.open - 1);
        const size_t colon = head.rfind(':');
        if (colon != npos && colon > 0 && head[colon - 1] != ':') {
          size_t j = prevNonSpace(s, e.open + 1 + colon);
          if (j != npos && s[j] == ']') j = prevNonSpace(s, matchBack(s, j));
          const std::string alias = identEndingAt(s, j);
          const auto body = functionBody(s, at);
          if (!alias.empty() && alias != name) {
            Outcome a = carrier(index, alias, body.first, body.second, false, depth + 1);
            out.sends.insert(out.sends.end(), a.sends.begin(), a.sends.end());
          }
        }
      }
    }
    return out;
  }

  const DeclaredForm* declaredFor(const std::string& file, const std::string& name) const {
    for (const DeclaredForm& d : declared_)
      if (name == d.name && file.compare(0, std::strlen(d.file), d.file) == 0) return &d;
    return nullptr;
  }

  // Files of one area share their path up to the second underscore of the file name, or up to the
  // extension when there is no second one: a/b_c_d.cpp and a/b_c.h both give a/b_c.
  static std::string areaStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t first = path.find('_', slash == npos ? 0 : slash);
    const size_t second = first == npos ? npos : path.find('_', first + 1);
    if (second != npos) return path.substr(0, second);
    const size_t dot = path.rfind('.');
    return path.substr(0, dot);
  }

  // Tries, in this order, a form declared for this file, a general form by the callee's name, a
  // form by the type of the object called, and last the callee's own definition, into which the id
  // is followed as a parameter. The first that applies decides.
  Outcome call(size_t index, size_t open, int argIndex, int depth) {
    const Source& src = sources_[index];
    const std::string& s = src.code;
    size_t nameStart = 0;
    std::string callee = nameBefore(s, open, &nameStart);
    // obj.callee( or obj->callee(: the object's name.
    std::string object;
    size_t dot = prevNonSpace(s, nameStart);
    if (dot != npos && (s[dot] == '.' || (s[dot] == '>' && dot > 0 && s[dot - 1] == '-')))
      object = identEndingAt(s, prevNonSpace(s, s[dot] == '.' ? dot : dot - 1));
    // Type name(args): a constructor.
    if (object.empty() && dot != npos && identChar(s[dot])) {
      // In Type name(args) the word before the name is the type, and forms and definitions go by
      // the type; the listed keywords can stand before an ordinary call and are not types.
      const std::string type = identEndingAt(s, dot);
      if (type != "return" && type != "else" && type != "new" && type != "case") callee = type;
    }
    const std::vector<std::string> args = splitArguments(s, open);
    const int line = lineOf(src, open);
    auto formOf = [&](const std::string& name, const Form& form) {
      // The id may stand in another argument of a text call, where it is a value to be shown and
      // not the message sent.
      if (argIndex != form.idIndex)
        return Outcome::unread("argument " + std::to_string(argIndex) + " of " + name + ", not its message id");
      // A negative argsFrom says that the arguments do not stand in this call, so there is nothing
      // here to count.
      if (form.argsFrom < 0) return Outcome::unread("sent by " + name + " with the arguments added before it", name);
      Outcome o;
      o.kind = Outcome::Sent;
      o.sends.push_back({countFrom(args, form.argsFrom), src.path, line, name});
      return o;
    };
    // Before the general forms, so that a file's own function can have a different form from a
    // general one of the same name.
    if (const DeclaredForm* d = declaredFor(src.path, callee)) return formOf(callee, d->form);
    if (auto f = forms_.find(callee); f != forms_.end()) return formOf(callee, f->second);
    // Where what the call names is defined, nearest first: the call's own
    // file, the headers it sees, the other files of its area, the sources
    // of the seen headers that declare it.
    std::vector<std::vector<size_t>> tiers(4);
    tiers[0].push_back(index);
    const std::string ownStem = areaStem(src.path);
    std::set<std::string> stems;
    for (size_t i : visible(index)) {
      if (i == index) continue;
      tiers[1].push_back(i);
      const std::string& h = sources_[i].code;
      for (size_t at = h.find(callee); at != npos; at = h.find(callee, at + 1))
        if ((at == 0 || !identChar(h[at - 1])) && at + callee.size() < h.size() && h[at + callee.size()] == '(') {
          stems.insert(areaStem(sources_[i].path));
          break;
        }
    }
    for (size_t i = 0; i < sources_.size(); ++i) {
      if (i == index) continue;
      if (areaStem(sources_[i].path) == ownStem) tiers[2].push_back(i);
      else if (stems.count(areaStem(sources_[i].path))) tiers[3].push_back(i);
    }
    std::vector<size_t> files;
    for (const auto& tier : tiers) files.insert(files.end(), tier.begin(), tier.end());
    // A call on an object (or a member constructed here) of a type with a form.
    const std::string named = object.empty() ? callee : object;
    for (size_t fi : files) {
      const std::string type = declaredType(sources_[fi].code, named, !object.empty());
      if (type.empty()) continue;
      // A called object goes by its type alone, a method by "Type::method".
      const std::string key = object.empty() ? type : type + "::" + callee;
      if (auto f = forms_.find(key); f != forms_.end()) return formOf(key, f->second);
      // The nearest declared type decides even when it has no form; a like-named variable in a
      // farther file would be another one.
      break;
    }
    // Another function: follow the id into its body.
    Outcome out;
    bool defined = false;
    // A file can be in two tiers, as a header that is seen and also of the same area; its sends
    // must not be added twice.
    std::set<size_t> searched;
    for (const auto& tier : tiers) {
      if (defined) break;
      for (size_t fi : tier) {
        if (!searched.insert(fi).second) continue;
        for (const Definition& def : definitions(fi, callee)) {
          if (def.lambda && !object.empty()) continue;  // obj.f( is no lambda
          const int n = static_cast<int>(args.size());
          // Picks overloads by the number of arguments: with a pack, the call must fill at least
          // the parameters before it; without one, it may not have more arguments than there are
          // parameters.
          if (def.pack >= 0 ? n < def.pack : n > static_cast<int>(def.params.size())) continue;
          // An id that falls into the pack has no parameter name of its own to be followed by.
          if (argIndex >= static_cast<int>(def.params.size()) || (def.pack >= 0 && argIndex >= def.pack)) continue;
          defined = true;
          Outcome inner =
              carrier(fi, def.params[static_cast<size_t>(argIndex)], def.bodyOpen, def.bodyClose, false, depth);
          const Count from = def.pack >= 0 ? countFrom(args, def.pack) : Count{};
          for (Send send : inner.sends) {
            // The call's arguments take the place of the pack. If the body sends one argument and
            // the pack, {1, 1}, and the call fills the pack with two, {2, 0}, the result is 1 + 1
            // * 2 = 3 arguments and 1 * 0 = 0 packs. If the call forwards a pack itself, the pack
            // stays and the count remains open.
            send.count = {send.count.fixed + send.count.packs * from.fixed, send.count.packs * from.packs};
            // The chain is built from the inside out, so it reads from the first function called
            // to the text call.
            send.how = callee + " > " + send.how;
            out.sends.push_back(send);
          }
        }
      }
    }
    if (!defined) return Outcome::unread("passed to " + callee + ", whose definition the reader did not find", callee);
    if (out.sends.empty())
      return Outcome::unread("passed to " + callee + ", which sends it with no text call the reader knows", callee);
    out.kind = Outcome::Sent;
    return out;
  }

  // The type of the member or variable NAME declared in S ("Type name;"),
  // or "".
  static std::string declaredType(const std::string& s, const std::string& name, bool object) {
    for (size_t at = s.find(name); at != npos; at = s.find(name, at + name.size())) {
      if ((at > 0 && identChar(s[at - 1])) || identChar(s[at + name.size()])) continue;
      const size_t after = nextNonSpace(s, at + name.size());
      // An object may be a parameter or a variable built with arguments; a
      // member called like a function is one declared with ';' or '{'.
      if (after == npos || (s[after] != ';' && s[after] != '{' &&
                            !(object && (s[after] == '(' || s[after] == ',' || s[after] == ')' || s[after] == '='))))
        continue;
      size_t j = prevNonSpace(s, at);
      while (j != npos && (s[j] == '&' || s[j] == '*')) j = prevNonSpace(s, j);
      if (j != npos && s[j] == '>') {  // std::optional<Type> name;
        const size_t lt = matchBack(s, j);
        if (lt == npos) continue;
        // Steps inside the brackets to the last name there, so the wrapper is dropped and Type
        // remains; the form is looked up by that.
        j = prevNonSpace(s, j);
      }
      const std::string type = identEndingAt(s, j);
      // Before a name that is merely used, as in return name; the word is a keyword and not a
      // type, and the search goes on.
      if (!type.empty() && type != "return" && type != "else" && type != "case" && type != "const") return type;
    }
    return "";
  }

  // The names stand in the order of the parameters, since call picks one by the argument's index.
  // The body's positions are those of its braces.
  struct Definition {
    std::vector<std::string> params;  // parameter names
    int pack = -1;                    // index of the parameter pack
    int required = 0;                 // parameters without a default
    size_t bodyOpen = 0, bodyClose = 0;
    bool lambda = false;
  };

  // The definitions of function or lambda NAME in file INDEX.
  std::vector<Definition> definitions(size_t index, const std::string& name) {
    std::vector<Definition> defs;
    const std::string& s = sources_[index].code;
    for (size_t at = s.find(name); at != npos; at = s.find(name, at + name.size())) {
      if ((at > 0 && identChar(s[at - 1])) || identChar(s[at + name.size()])) continue;
      size_t p = nextNonSpace(s, at + name.size());
      const bool lambda = p != npos && s[p] == '=';
      if (lambda) {  // name = [captures](params) {
        // In a comparison the character after the first '=' is another '=', not '[', so it is
        // passed over here.
        p = nextNonSpace(s, p + 1);
        if (p == npos || s[p] != '[') continue;
        p = nextNonSpace(s, matchForward(s, p) + 1);
      }
      if (p == npos || s[p] != '(') continue;
      const size_t close = matchForward(s, p);
      if (close == npos) continue;
      size_t q = nextNonSpace(s, close + 1);
      while (q != npos && identChar(s[q])) {  // const, override, noexcept, mutable
        size_t e = q;
        while (e < s.size() && identChar(s[e])) ++e;
        q = nextNonSpace(s, e);
      }
      // After "->" the return type may be of any form, so the next '{' is taken as the body's.
      if (q != npos && s[q] == '-' && q + 1 < s.size() && s[q + 1] == '>') q = s.find('{', q);
      // Without a body this is a declaration or a call, and there is nothing to follow the id
      // into.
      if (q == npos || s[q] != '{') continue;
      Definition d;
      d.lambda = lambda;
      d.bodyOpen = q;
      d.bodyClose = matchForward(s, q);
      if (d.bodyClose == npos) continue;
      for (const std::string& param : splitArguments(s, p)) {
        std::string decl = param;
        // The default value is cut off, so that the last word left is the parameter's name: int n
        // = 3 gives n.
        const size_t eq = decl.find('=');
        if (eq == npos) ++d.required;
        else decl = decl.substr(0, eq);
        if (decl.find("...") != npos) d.pack = static_cast<int>(d.params.size());
        size_t e = decl.find_last_not_of(" \t\n");
        const std::string pname = e == npos ? "" : identEndingAt(decl, e);
        // Pushed even when no name was found; leaving it out would shift the parameters after it
        // against the call's arguments.
        d.params.push_back(pname);
      }
      defs.push_back(std::move(d));
    }
    return defs;
  }

  std::vector<Source> sources_;
  std::map<std::string, size_t> byPath_;
  std::map<size_t, std::vector<size_t>> visible_;
  const std::map<std::string, Form>& forms_;
  const std::vector<DeclaredForm>& declared_;
  // The keys of the carriers being followed at this moment; carrier adds its key on entry and
  // takes it out when done.
  std::set<std::string> inProgress_;
  struct Carried {
    Outcome outcome;
    int depth;  // the depth it was found at
  };
  std::map<std::string, Carried> carried_;  // carrier results by file, name and scope
};

// Reads exactly eight digits and the suffixes u and l: 0x20000001u gives length 11. Shorter or
// longer numbers are refused, as is one that runs on into a name. VALUE and LENGTH are to be used
// only when the result is true.
bool parseHex(const std::string& s, size_t at, unsigned long& value, size_t& length) {
  if (s.compare(at, 2, "0x") != 0 && s.compare(at, 2, "0X") != 0) return false;
  size_t e = at + 2;
  while (e < s.size() && std::isxdigit(static_cast<unsigned char>(s[e]))) ++e;
  if (e - at - 2 != 8) return false;
  value = std::strtoul(s.substr(at + 2, 8).c_str(), nullptr, 16);
  while (e < s.size() && (s[e] == 'u' || s[e] == 'U' || s[e] == 'l' || s[e] == 'L')) ++e;
  length = e - at;
  return !(e < s.size() && identChar(s[e]));
}

Source load(const std::filesystem::path& root, const std::filesystem::path& file) {
  Source src;
  // Relative and with forward slashes, which is how includes and the callers' lists write paths.
  src.path = std::filesystem::relative(file, root).generic_string();
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string raw = text.str();
  src.code = blankOut(raw);
  src.lineStarts.push_back(0);
  for (size_t i = 0; i < raw.size(); ++i)
    if (raw[i] == '\n') src.lineStarts.push_back(i + 1);
  // Read from the raw text, because blankOut has emptied the quoted names in the code.
  std::istringstream lines(raw);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t h = line.find_first_not_of(" \t");
    if (h == npos || line.compare(h, 8, "#include") != 0) continue;
    const size_t q = line.find('"');
    const size_t e = q == npos ? npos : line.find('"', q + 1);
    // An include in angle brackets has no quotes and is left out.
    if (e == npos) continue;
    const std::string name = line.substr(q + 1, e - q - 1);
    // A name found under the root is kept as written; otherwise it is taken from the folder of
    // this file and freed of "..", so that byPath_ can match it.
    if (std::filesystem::exists(root / name)) src.includes.push_back(name);
    else src.includes.push_back((std::filesystem::path(src.path).parent_path() / name).lexically_normal().generic_string());
  }
  // Message-id constants: constexpr ... kName = 0xHHHHHHHH;
  const std::string& s = src.code;
  for (size_t at = s.find("constexpr"); at != npos; at = s.find("constexpr", at + 9)) {
    const size_t end = s.find_first_of(";{}(", at);
    // A parenthesis or brace before the ';' means a function or a braced value and not a plain
    // constant.
    if (end == npos || s[end] != ';') continue;
    const size_t eq = s.find('=', at);
    if (eq == npos || eq > end) continue;
    size_t start = 0;
    const std::string name = identEndingAt(s, prevNonSpace(s, eq), &start);
    unsigned long value = 0;
    size_t length = 0;
    const size_t v = nextNonSpace(s, eq + 1);
    if (name.size() < 2 || name[0] != 'k' || v == npos || !parseHex(s, v, value, length)) continue;
    // The literal must be the whole value: with an operator after it the constant would be
    // something other than the number read.
    if (nextNonSpace(s, v + length) != end || !isMessageId(value)) continue;
    src.ids[name] = value;
    src.definitionSites.insert(start);
    src.definitionSites.insert(v);
  }
  return src;
}

void findErrorCodes(const Source& src, const Reader& reader, std::vector<ErrorCode>& out) {
  const std::string& s = src.code;
  for (size_t at = s.find("kErr"); at != npos; at = s.find("kErr", at + 4)) {
    // The capital after kErr keeps out names that merely begin with these letters, such as
    // kErrand.
    if ((at > 0 && identChar(s[at - 1])) || !std::isupper(static_cast<unsigned char>(s[at + 4]))) continue;
    size_t end = at;
    while (end < s.size() && identChar(s[end])) ++end;
    const size_t eq = nextNonSpace(s, end);
    // Takes places where the name is given a value; uses and comparisons fall out here.
    if (eq == npos || s[eq] != '=' || s[eq + 1] == '=') continue;
    const size_t v = nextNonSpace(s, eq + 1);
    if (v == npos || !std::isdigit(static_cast<unsigned char>(s[v]))) continue;
    char* stop = nullptr;
    // Base 0 lets the literal choose: 0x10 is 16, and 10 is 10.
    const long long code = std::strtoll(s.c_str() + v, &stop, 0);
    const size_t after = nextNonSpace(s, static_cast<size_t>(stop - s.c_str()));
    // A ';' ends a constant and a ',' an enumerator; anything else would mean that the number is
    // part of a longer expression.
    if (after == npos || (s[after] != ';' && s[after] != ',')) continue;
    // A constant named like an error code may hold a message id; that one is followed as an id and
    // not listed as a code.
    if (code <= 0 || isMessageId(static_cast<unsigned long>(code))) continue;
    out.push_back({src.path, reader.lineOf(src, at), s.substr(at, end - at), code});
  }
}

}  // namespace

bool isMessageId(unsigned long value) {
  static const std::set<unsigned long> kTopBytes = {0x13, 0x16, 0x19, 0x20, 0x23, 0x3e, 0x40, 0x41,
                                                    0x42, 0x48, 0x4a, 0x50, 0x53, 0x54, 0x55};
  // 0x20000001 passes; 0x20000000 does not, since its lower 24 bits are zero, nor does 0x21000001,
  // whose top byte is not in the set. The first test is needed where unsigned long has 64 bits.
  return value <= 0xffffffffUL && kTopBytes.count(value >> 24) && (value & 0xffffffUL) != 0;
}

Findings findUses(const std::string& rootText, const std::vector<std::string>& folders,
                  const std::vector<std::string>& skip, const std::map<std::string, Form>& forms,
                  const std::vector<DeclaredForm>& declared) {
  const std::filesystem::path root(rootText);
  std::vector<Source> sources;
  for (const std::string& folder : folders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
      if (std::find(skip.begin(), skip.end(), rel) != skip.end()) continue;
      sources.push_back(load(root, entry.path()));
    }
  // Directory order is unspecified; sorted, the findings come in the same order on every run. It
  // has to be done before the reader takes the files, because it keeps their indexes.
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  Reader reader(std::move(sources), forms, declared);
  Findings findings;
  for (size_t index = 0; index < reader.sources().size(); ++index) {
    const Source& src = reader.sources()[index];
    findErrorCodes(src, reader, findings.errorCodes);
    const std::string& s = src.code;
    for (size_t at = 0; at < s.size();) {
      // Goes on to the next start of a word or number, so that an id is not looked for in the
      // middle of a longer name.
      if (!identChar(s[at]) || (at > 0 && identChar(s[at - 1]))) {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < s.size() && identChar(s[end])) ++end;
      unsigned long id = 0;
      size_t length = 0;
      const std::string token = s.substr(at, end - at);
      const bool literal = parseHex(s, at, id, length) && isMessageId(id);
      // Other names that begin with k are dropped by lookUp, which knows message-id constants
      // alone.
      const bool named = !literal && token[0] == 'k' && reader.lookUp(index, token, id);
      // The definition itself is not a use; definitionSites holds the places of both its name and
      // its value.
      if ((literal || named) && !src.definitionSites.count(at)) {
        const Outcome o = reader.follow(index, at, token.size(), 0);
        if (o.kind == Outcome::Unread) {
          findings.uses.push_back({src.path, reader.lineOf(src, at), token, id, kUnread, o.why, o.subject});
        } else {
          // Several paths may lead to the same text call with the same count; one finding is
          // enough. An ignored id has no sends and leaves no finding.
          std::set<std::string> seen;
          for (const Send& send : o.sends) {
            // With a pack still open the number of arguments is not known, so the use counts as
            // unread, while the text still names the call.
            const int args = send.count.packs == 0 ? send.count.fixed : kUnread;
            const std::string how = (args == kUnread ? "sent with a parameter pack through " : "") + send.how +
                                    " at " + send.file + ":" + std::to_string(send.line);
            if (seen.insert(std::to_string(args) + how).second)
              findings.uses.push_back({src.path, reader.lineOf(src, at), token, id, args, how, ""});
          }
        }
      }
      at = end;
    }
  }
  findings.problems.assign(reader.problems_.begin(), reader.problems_.end());
  return findings;
}

}  // namespace mm::test::catalogue
