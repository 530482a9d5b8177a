// Translation of printf-style T-SQL fragments into SQLite text with bound
// parameters.  A fragment is parsed once into pieces (cached by its text);
// each call then fills the pieces with its arguments.
#include "platform/db/SqlTemplate.h"

#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/log/LogSink.h"

namespace mm::db {
// The parsed form of a fragment, shared by the fragments translated from it
// (Fragment::skeleton), hence outside the file's anonymous namespace.
namespace fragment_parts {

// One printf conversion: type d (signed), u (unsigned), f (real), s (text);
// wide: an l, ll or I64 length modifier.
struct Conv {
  char type = 'd';
  bool wide = false;
  char letter = 'd';  // the conversion letter as written (f or g for reals)
};

struct LiteralPart {
  bool isConv = false;
  std::string text;  // the content as printf writes it ('' kept)
  Conv conv;
};

struct Piece {
  enum Kind { Code, Literal, Number, List, TextParam } kind = Code;
  std::string sql;   // Code, Literal: SQLite text
  std::string tsql;  // Code, Literal: T-SQL text
  Conv conv;         // Number, List
  std::vector<LiteralPart> parts;  // TextParam
  bool national = false;           // TextParam: written N'...'
};

}  // namespace fragment_parts

struct FragmentSkeleton {
  FragmentUse use = FragmentUse::Clause;
  std::string text;  // the fragment as written
  int code = kOk;
  std::string error;
  std::vector<fragment_parts::Piece> pieces;
  bool hasList = false;  // a bare %s: the number of parameters depends on the arguments
  // A clause without a bare list: its SQLite text with the parameters
  // numbered from 1 (the where clause of most reads), and their number.
  std::string sqlFromOne;
  size_t paramCount = 0;
};

namespace {

using Skeleton = FragmentSkeleton;
using fragment_parts::Conv;
using fragment_parts::LiteralPart;
using fragment_parts::Piece;

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Parses the conversion at FMT[I] == '%' (not "%%"); I moves past it.
// INLITERAL: inside a quoted literal, where %b is a text like %s.
bool parseConv(const char* fmt, size_t& i, Conv& conv, bool inLiteral, std::string& error) {
  size_t start = i++;
  if (fmt[i] == 'h') {
    ++i;
    if (fmt[i] == 'h') ++i;
  } else if (fmt[i] == 'l') {
    conv.wide = true;
    ++i;
    if (fmt[i] == 'l') ++i;
  } else if (std::strncmp(fmt + i, "I64", 3) == 0) {
    conv.wide = true;
    i += 3;
  }
  char c = fmt[i];
  conv.letter = c;
  switch (c) {
    case 'd':
    case 'i': conv.type = 'd'; break;
    case 'u': conv.type = 'u'; break;
    case 'f':
    case 'g': conv.type = 'f'; break;
    case 'b':
      if (!inLiteral) {
        c = 0;
        break;
      }
      [[fallthrough]];
    case 's':
      conv.type = 's';
      if (i - start > 1) c = 0;  // %ls and the like are not texts of this layer
      break;
    default: c = 0; break;
  }
  if (c == 0) {
    size_t end = fmt[i] ? i + 1 : i;
    error = "unsupported conversion " + std::string(fmt + start, end - start);
    return false;
  }
  ++i;
  return true;
}

// The fixed rewrite table of T-SQL forms that SQLite does not speak.
std::string rewriteCode(const std::string& code) {
  static const std::string hints =
      "(?:NOLOCK|READUNCOMMITTED|READCOMMITTED|READPAST|ROWLOCK|PAGLOCK|TABLOCK|TABLOCKX|UPDLOCK|XLOCK|HOLDLOCK|"
      "NOWAIT|REPEATABLEREAD|SERIALIZABLE)";
  static const std::vector<std::pair<std::regex, std::string>> table = {
      {std::regex("\\s*\\bWITH\\s*\\(\\s*" + hints + "(?:\\s*,\\s*" + hints + ")*\\s*\\)", std::regex::icase), ""},
      {std::regex("\\s*\\(\\s*" + hints + "(?:\\s*,\\s*" + hints + ")*\\s*\\)", std::regex::icase), ""},
      {std::regex("<\\s+>"), "<>"},
      {std::regex("\\bISNULL\\s*\\(", std::regex::icase), "IFNULL("},
      {std::regex("\\bLEN\\s*\\(", std::regex::icase), "LENGTH("},
      // Seconds since 1970 (UTC), as the central database's own function gives them.
      {std::regex("\\bdbo\\.GetUnixTime\\s*\\(\\s*GETUTCDATE\\s*\\(\\s*\\)\\s*\\)", std::regex::icase),
       "CAST(strftime('%s','now') AS INTEGER)"},
      {std::regex("\\bGETUTCDATE\\s*\\(\\s*\\)", std::regex::icase), "datetime('now')"},
      {std::regex("\\bGETDATE\\s*\\(\\s*\\)", std::regex::icase), "datetime('now','localtime')"},
  };
  std::string out = code;
  for (const auto& [pattern, replacement] : table) out = std::regex_replace(out, pattern, replacement);
  return out;
}

// Code outside literals that could change what a clause does, or that SQLite
// would read differently from T-SQL.
bool checkCode(const std::string& code, std::string& error) {
  static const char* const kRefused[] = {";", "--", "/*", "@", "?", ":", "$", "#"};
  for (const char* token : kRefused) {
    if (code.find(token) != std::string::npos) {
      error = std::string("refused \"") + token + "\" in a SQL fragment";
      return false;
    }
  }
  return true;
}

void flushCode(Skeleton& sk, std::string& code, FragmentUse use) {
  if (code.empty()) return;
  Piece p;
  p.kind = Piece::Code;
  p.tsql = code;
  p.sql = use == FragmentUse::Clause ? rewriteCode(code) : code;
  if (use == FragmentUse::Clause && sk.code == kOk && !checkCode(p.sql, sk.error)) sk.code = kErrRefused;
  sk.pieces.push_back(std::move(p));
  code.clear();
}

Skeleton parse(const char* fmt, FragmentUse use) {
  Skeleton sk;
  std::string code;
  size_t n = std::strlen(fmt);
  size_t i = 0;
  while (i < n && sk.code == kOk) {
    char c = fmt[i];
    bool national = (c == 'N' || c == 'n') && fmt[i + 1] == '\'' && (i == 0 || !isIdentChar(fmt[i - 1]));
    if (c == '\'' || national) {
      flushCode(sk, code, use);
      if (sk.code != kOk) break;
      size_t j = i + (national ? 2 : 1);
      std::vector<LiteralPart> parts;
      std::string text;
      bool closed = false;
      while (j < n) {
        if (fmt[j] == '\'') {
          if (fmt[j + 1] == '\'') {
            text += "''";
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        if (fmt[j] == '%') {
          if (fmt[j + 1] == '%') {
            text += '%';
            j += 2;
            continue;
          }
          if (!text.empty()) parts.push_back(LiteralPart{false, text, {}});
          text.clear();
          LiteralPart part;
          part.isConv = true;
          if (!parseConv(fmt, j, part.conv, true, sk.error)) {
            sk.code = kErrRefused;
            break;
          }
          parts.push_back(part);
          continue;
        }
        text += fmt[j++];
      }
      if (sk.code != kOk) break;
      if (!closed) {
        sk.code = kErrRefused;
        sk.error = "unterminated quoted text";
        break;
      }
      if (!text.empty()) parts.push_back(LiteralPart{false, text, {}});
      bool hasConv = false;
      for (const auto& p : parts) hasConv = hasConv || p.isConv;
      Piece piece;
      if (hasConv) {
        piece.kind = Piece::TextParam;
        piece.parts = std::move(parts);
        piece.national = national;
      } else {
        std::string content;
        for (const auto& p : parts) content += p.text;
        piece.kind = Piece::Literal;
        piece.sql = "'" + content + "'";
        piece.tsql = (national ? "N'" : "'") + content + "'";
      }
      sk.pieces.push_back(std::move(piece));
      i = j;
      continue;
    }
    if (c == '%') {
      if (fmt[i + 1] == '%') {
        code += '%';
        i += 2;
        continue;
      }
      flushCode(sk, code, use);
      if (sk.code != kOk) break;
      Piece piece;
      if (!parseConv(fmt, i, piece.conv, false, sk.error)) {
        sk.code = kErrRefused;
        break;
      }
      piece.kind = piece.conv.type == 's' ? Piece::List : Piece::Number;
      sk.hasList = sk.hasList || piece.kind == Piece::List;
      sk.pieces.push_back(std::move(piece));
      continue;
    }
    code += c;
    ++i;
  }
  if (sk.code == kOk) flushCode(sk, code, use);
  return sk;
}

// The decimal digits of V.
template <typename T>
std::string decimal(T v) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, static_cast<size_t>(end - buffer));
}

// The SQLite text of SK, a clause without a bare list, with its parameters
// numbered from FIRSTPARAM: what a fill writes into Fragment::sql.
std::string clauseSql(const Skeleton& sk, int firstParam) {
  std::string sql;
  int param = firstParam;
  for (const Piece& piece : sk.pieces) {
    if (piece.kind == Piece::Code || piece.kind == Piece::Literal) {
      sql += piece.sql;
    } else {
      sql += ":p" + decimal(param++);
    }
  }
  return sql;
}

std::shared_ptr<const Skeleton> skeleton(const char* fmt, FragmentUse use) {
  // The few fragments a thread used last (a keyed lookup in a loop, the
  // clauses of one request's reads and updates in turn) are found here
  // without the lock; compared by text, never by address, since a fragment
  // may be built at run time in a buffer that is used again.
  struct Recent {
    FragmentUse use = FragmentUse::Clause;
    std::string fmt;
    std::shared_ptr<const Skeleton> skeleton;
  };
  constexpr size_t kRecent = 4;
  thread_local Recent recent[kRecent];
  thread_local size_t replaced = 0;  // the entry the next one taken from the cache goes to
  const std::string_view text(fmt);
  for (const Recent& r : recent) {
    if (r.skeleton && r.use == use && r.fmt == text) return r.skeleton;
  }
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const Skeleton>> cache;
  std::string key(1, use == FragmentUse::Clause ? 'C' : 'B');
  key += fmt;
  std::shared_ptr<const Skeleton> sk;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) {
      sk = it->second;
    } else {
      if (cache.size() > 4096) cache.clear();  // bounds memory if a caller builds formats at run time
      Skeleton parsed = parse(fmt, use);
      parsed.use = use;
      parsed.text = fmt;
      if (use == FragmentUse::Clause && parsed.code == kOk && !parsed.hasList) {
        parsed.sqlFromOne = clauseSql(parsed, 1);
        for (const Piece& piece : parsed.pieces) {
          if (piece.kind != Piece::Code && piece.kind != Piece::Literal) ++parsed.paramCount;
        }
      }
      sk = std::make_shared<const Skeleton>(std::move(parsed));
      cache.emplace(std::move(key), sk);
    }
  }
  Recent& last = recent[replaced];
  replaced = (replaced + 1) % kRecent;
  last.use = use;
  last.fmt = text;
  last.skeleton = sk;
  return sk;
}

// A number converted as printf would take it for CONV.
bool numberValue(const Conv& conv, const FmtArg& arg, SqlValue& value, std::string& error) {
  if (conv.type == 'f') {
    if (arg.kind == FmtArg::Text) {
      error = "a text given for %" + std::string(1, conv.letter);
      return false;
    }
    value = arg.kind == FmtArg::Real ? arg.d : arg.kind == FmtArg::Int ? static_cast<double>(arg.i)
                                       : arg.kind == FmtArg::UInt ? static_cast<double>(arg.u) : 0;
    return true;
  }
  if (arg.kind != FmtArg::Int && arg.kind != FmtArg::UInt) {
    error = std::string(arg.kind == FmtArg::Text ? "a text" : "a real number") + " given for an integer conversion";
    return false;
  }
  uint64_t bits = arg.kind == FmtArg::Int ? static_cast<uint64_t>(arg.i) : arg.u;
  if (conv.type == 'd') {
    value = conv.wide ? static_cast<int64_t>(bits) : static_cast<int64_t>(static_cast<int32_t>(bits));
  } else {
    value = static_cast<int64_t>(conv.wide ? bits : static_cast<uint64_t>(static_cast<uint32_t>(bits)));
  }
  return true;
}

// VALUE, as numberValue gave it for CONV, as printf writes it.
std::string numberText(const Conv& conv, const SqlValue& value) {
  if (conv.type == 'f') {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, conv.letter == 'g' ? "%g" : "%f", std::get<double>(value));
    return buffer;
  }
  const int64_t v = std::get<int64_t>(value);
  return conv.type == 'd' ? decimal(v) : decimal(static_cast<uint64_t>(v));
}

// Parses TEXT as a comma-separated list of integers.
bool integerList(const std::string& text, std::vector<int64_t>& out) {
  size_t i = 0;
  auto skipBlank = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  while (true) {
    skipBlank();
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits || i - digits > 18) return false;
    out.push_back(std::strtoll(text.c_str() + start, nullptr, 10));
    skipBlank();
    if (i == text.size()) return true;
    if (text[i] != ',') return false;
    ++i;
  }
}

std::string doubleQuotes(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string undoubleQuotes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

}  // namespace

namespace {

// Writes the arguments into F by SK.  KEEPSQL: F holds SK's translation with
// the same parameters already (SQL text and parameter names), and only the
// values are written again; the T-SQL text is left behind (formattedText
// writes it from the values).
Fragment& fill(Fragment& f, const Skeleton& sk, const char* fmt, const FmtArg* args, size_t count, FragmentUse use,
               int firstParam, const char* tag, bool keepSql) {
  auto refuse = [&](const std::string& error) -> Fragment& {
    // A refused refill is done again in full, which refuses at the same
    // point: the refusal logs once and leaves the text written so far.
    if (keepSql) return fill(f, sk, fmt, args, count, use, firstParam, tag, false);
    f.code = kErrRefused;
    f.error = error;
    f.sql.clear();
    f.params.clear();
    f.skeleton.reset();
    mm::log::write(mm::log::Level::Error, tag, "SQL fragment refused: " + error + " [" + (fmt ? fmt : "") + "]");
    return f;
  };
  f.code = kOk;
  f.error.clear();
  f.tsql.clear();
  f.tsqlBehind = keepSql;
  f.inputs.clear();
  if (!keepSql) {
    f.sql.clear();
    f.params.clear();
  }
  // A null text is taken as "" and logged once: here, or by a refill once it
  // was not refused (a refused one is done again in full, which logs it).
  auto textOf = [args](size_t a) { return args[a].s ? args[a].s : ""; };
  auto logNullTexts = [&] {
    for (size_t a = 0; a < count; ++a) {
      if (args[a].kind == FmtArg::Text && args[a].s == nullptr) {
        mm::log::write(mm::log::Level::Error, tag, "null text argument " + std::to_string(a + 1) + " taken as empty");
      }
    }
  };
  if (!keepSql) logNullTexts();
  // A batch captures every argument.
  for (size_t a = 0; use == FragmentUse::Batch && a < count; ++a) {
    const FmtArg& arg = args[a];
    switch (arg.kind) {
      case FmtArg::Int: f.inputs.emplace_back(arg.i); break;
      case FmtArg::UInt: f.inputs.emplace_back(static_cast<int64_t>(arg.u)); break;
      case FmtArg::Real: f.inputs.emplace_back(arg.d); break;
      case FmtArg::Text: f.inputs.emplace_back(std::string(textOf(a))); break;
    }
  }
  if (fmt == nullptr) return refuse("no SQL text");
  if (sk.code != kOk) return refuse(sk.error);

  size_t next = 0;
  size_t paramIndex = 0;
  int param = firstParam;
  std::string error;
  auto newParam = [&](SqlValue value) {
    if (keepSql) {
      f.params[paramIndex++].second = std::move(value);
      return;
    }
    f.params.emplace_back(":p" + decimal(param++), std::move(value));
    f.sql += f.params.back().first;
  };
  for (const Piece& piece : sk.pieces) {
    switch (piece.kind) {
      case Piece::Code:
      case Piece::Literal:
        if (keepSql) break;
        f.sql += piece.sql;
        f.tsql += piece.tsql;
        break;
      case Piece::Number: {
        if (next >= count) return refuse("too few arguments");
        SqlValue value;
        if (!numberValue(piece.conv, args[next], value, error)) return refuse(error);
        ++next;
        if (!keepSql) f.tsql += numberText(piece.conv, value);
        newParam(std::move(value));
        break;
      }
      case Piece::List: {
        if (next >= count) return refuse("too few arguments");
        if (args[next].kind != FmtArg::Text) return refuse("a number given for a bare %s");
        const std::string text = textOf(next++);
        std::vector<int64_t> numbers;
        if (!integerList(text, numbers)) return refuse("a bare %s takes only a list of integers");
        for (size_t k = 0; k < numbers.size(); ++k) {
          if (k) f.sql += ", ";
          newParam(numbers[k]);
        }
        f.tsql += text;
        break;
      }
      case Piece::TextParam: {
        // A refill leaves the T-SQL text behind: only a first fill writes it.
        std::string value;
        std::string tsql;
        for (const LiteralPart& part : piece.parts) {
          if (!part.isConv) {
            value += undoubleQuotes(part.text);
            if (!keepSql) tsql += part.text;
            continue;
          }
          if (next >= count) return refuse("too few arguments");
          if (part.conv.type == 's') {
            if (args[next].kind != FmtArg::Text) return refuse(std::string("a number given for %") + part.conv.letter);
            value += textOf(next);
            if (!keepSql) tsql += doubleQuotes(textOf(next));
          } else {
            SqlValue number;
            if (!numberValue(part.conv, args[next], number, error)) return refuse(error);
            const std::string text = numberText(part.conv, number);
            value += text;
            if (!keepSql) tsql += text;
          }
          ++next;
        }
        newParam(std::move(value));
        if (!keepSql) f.tsql += (piece.national ? "N'" : "'") + tsql + "'";
        break;
      }
    }
  }
  if (keepSql) logNullTexts();
  if (use == FragmentUse::Batch) {
    f.sql.clear();
    f.params.clear();
  }
  return f;
}

// The refill of a clause whose conversions are all numbers and whose
// arguments are all numbers (a keyed lookup's "MediaId = %lld"): each value
// written into its parameter in place, the T-SQL text left behind.  False
// when another kind of piece or argument is met or a value is refused; F's
// values are then partly written, and fill() writes them all again (and
// refuses what it must, with its log lines).
bool refillNumbers(Fragment& f, const Skeleton& sk, const FmtArg* args, size_t count) {
  for (size_t a = 0; a < count; ++a) {
    if (args[a].kind == FmtArg::Text) return false;
  }
  size_t next = 0;
  std::string error;
  for (const Piece& piece : sk.pieces) {
    if (piece.kind == Piece::Code || piece.kind == Piece::Literal) continue;
    if (piece.kind != Piece::Number || next >= count) return false;
    if (!numberValue(piece.conv, args[next], f.params[next].second, error)) return false;
    ++next;
  }
  f.error.clear();
  f.tsql.clear();
  f.tsqlBehind = true;
  f.inputs.clear();
  return true;
}

}  // namespace

Fragment translateFragment(const char* fmt, const FmtArg* args, size_t count, FragmentUse use, int firstParam,
                           const char* tag) {
  Fragment f;
  std::shared_ptr<const Skeleton> sk = fmt ? skeleton(fmt, use) : std::make_shared<const Skeleton>();
  if (fmt && use == FragmentUse::Clause && sk->code == kOk && !sk->hasList) {
    // A clause whose text and parameters follow from its skeleton alone:
    // they are written from it, and the values as a refill writes them (the
    // T-SQL text left behind for formattedText).  A refused value makes the
    // refill translate in full, which refuses and logs as a first fill does
    // and drops the skeleton.
    f.sql = firstParam == 1 ? sk->sqlFromOne : clauseSql(*sk, firstParam);
    f.params.reserve(sk->paramCount);
    for (size_t k = 0; k < sk->paramCount; ++k) {
      f.params.emplace_back(":p" + decimal(firstParam + static_cast<int>(k)), SqlValue());
    }
    f.skeleton = sk;
    f.firstParam = firstParam;
    if (!refillNumbers(f, *sk, args, count)) fill(f, *sk, fmt, args, count, use, firstParam, tag, true);
    return f;
  }
  fill(f, *sk, fmt, args, count, use, firstParam, tag, false);
  if (f.code == kOk && use == FragmentUse::Clause && !sk->hasList) {
    f.skeleton = std::move(sk);
    f.firstParam = firstParam;
  }
  return f;
}

const std::string& formattedText(Fragment& f) {
  if (!f.tsqlBehind) return f.tsql;
  // Only a refill leaves the text behind, and only of a clause that kept its
  // skeleton (no bare list), whose parameters follow its pieces one to one.
  f.tsqlBehind = false;
  f.tsql.clear();
  size_t param = 0;
  for (const Piece& piece : f.skeleton->pieces) {
    switch (piece.kind) {
      case Piece::Code:
      case Piece::Literal: f.tsql += piece.tsql; break;
      case Piece::Number: f.tsql += numberText(piece.conv, f.params[param++].second); break;
      case Piece::List: break;
      case Piece::TextParam:
        // The literal's own quotes are doubled in its text, so doubling the
        // whole value writes what the fill wrote piece by piece.
        f.tsql += piece.national ? "N'" : "'";
        f.tsql += doubleQuotes(std::get<std::string>(f.params[param++].second));
        f.tsql += '\'';
        break;
    }
  }
  return f.tsql;
}

bool refillsInPlace(const Fragment& f, const char* fmt, int firstParam) {
  // The skeleton F keeps is the one of its text: compared by text, never by
  // address, since a fragment may be built at run time in a buffer used again.
  return fmt && f.skeleton && f.code == kOk && f.firstParam == firstParam && f.skeleton->use == FragmentUse::Clause &&
         std::strcmp(f.skeleton->text.c_str(), fmt) == 0;
}

void retranslateFragment(Fragment& f, const char* fmt, const FmtArg* args, size_t count, int firstParam,
                         const char* tag) {
  if (refillsInPlace(f, fmt, firstParam)) {
    if (!refillNumbers(f, *f.skeleton, args, count)) {
      fill(f, *f.skeleton, fmt, args, count, FragmentUse::Clause, firstParam, tag, true);
    }
    return;
  }
  f = translateFragment(fmt, args, count, FragmentUse::Clause, firstParam, tag);
}

}  // namespace mm::db
