// Telling our database files (of which schema version) from empty, newer and
// foreign ones (see the header).
#include "platform/db/DatabaseFiles.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/db/Database.h"
#include "platform/db/SchemaVersion.h"

namespace mm::db {
namespace {

// Closes the handle on every path out.
struct Handle {
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close_v2(db); }
};

// The -wal and -shm files that stood beside a database of ours before it
// was inspected (left by a connection that ended without removing them, or
// in use by another): a read-write connection that reads and is the last one
// to close removes them, once it copied what the log holds into the file.
// Only for files of ours: what stands beside a foreign file is left as it
// is.  When this fails the files stay, and the next connection uses them as
// it would have.
void removeWalFilesOfOurs(const std::string& path) {
  Handle h;
  if (sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
  sqlite3_exec(h.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// One word of a script's text: a bare word (a keyword or a name), a quoted
// name without its quotes, or one character of punctuation.
struct Word {
  std::string text;
  bool quoted = false;
  bool is(const char* keyword) const { return !quoted && strcasecmp(text.c_str(), keyword) == 0; }
};

// The words of SQL, with comments, blanks and string literals left out.
std::vector<Word> wordsOf(const std::string& sql) {
  std::vector<Word> words;
  const size_t n = sql.size();
  size_t i = 0;
  auto skipTo = [&](const char* end) {
    const size_t at = sql.find(end, i);
    i = at == std::string::npos ? n : at + std::strlen(end);
  };
  while (i < n) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (sql.compare(i, 2, "--") == 0) {
      skipTo("\n");
    } else if (sql.compare(i, 2, "/*") == 0) {
      i += 2;
      skipTo("*/");
    } else if (c == '\'') {
      // A literal: '' inside it is a quote.
      for (++i; i < n; ++i) {
        if (sql[i] != '\'') continue;
        if (i + 1 < n && sql[i + 1] == '\'') {
          ++i;
          continue;
        }
        ++i;
        break;
      }
    } else if (c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      const size_t end = sql.find(close, i + 1);
      words.push_back({sql.substr(i + 1, (end == std::string::npos ? n : end) - i - 1), true});
      i = end == std::string::npos ? n : end + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      const size_t start = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$')) ++i;
      words.push_back({sql.substr(start, i - start), false});
    } else {
      words.push_back({std::string(1, c), false});
      ++i;
    }
  }
  return words;
}

// Adds the names of the tables that SQL's CREATE TABLE statements create
// (CREATE VIRTUAL TABLE too; TEMP ones stay out of the file) to NAMES.
void addCreatedTables(const std::string& sql, std::vector<std::string>& names) {
  const std::vector<Word> words = wordsOf(sql);
  auto at = [&](size_t k) -> const Word& {
    static const Word none;
    return k < words.size() ? words[k] : none;
  };
  for (size_t k = 0; k < words.size(); ++k) {
    if (!words[k].is("CREATE")) continue;
    size_t j = k + 1;
    if (at(j).is("VIRTUAL")) ++j;
    if (!at(j).is("TABLE")) continue;
    ++j;
    if (at(j).is("IF") && at(j + 1).is("NOT") && at(j + 2).is("EXISTS")) j += 3;
    // A name qualified by its schema ("main".) is the name after the dot.
    if (at(j + 1).text == "." && !at(j + 1).quoted) j += 2;
    if (!at(j).text.empty()) names.push_back(at(j).text);
  }
}

FileState foreignBecause(const std::string& reason, std::string* why) {
  if (why) *why = reason;
  return FileState::Foreign;
}

// databaseFileState once the file is known to be a non-empty regular file.
FileState inspect(const std::string& path, DbFile file, std::string* why) {
  auto foreign = [why](const std::string& reason) { return foreignBecause(reason, why); };
  Handle h;
  if (const int rc = openToInspect(path, &h.db); rc != SQLITE_OK) {
    if (rc != SQLITE_READONLY) return foreign("cannot be opened as a database");
    if (why) *why = kCannotBeWritten;
    return FileState::ReadOnly;
  }
  const FileSchema found = readFileSchema(h.db, file);
  switch (found.kind) {
    case FileSchema::Kind::Empty: return FileState::Empty;
    case FileSchema::Kind::Ours:
      return found.stamped && found.version == kSchemaVersion ? FileState::Ours : FileState::Older;
    case FileSchema::Kind::Newer:
      if (why) *why = found.why;
      return FileState::Newer;
    case FileSchema::Kind::Foreign: break;
  }
  return foreign(found.why);
}

}  // namespace

bool tableNamesOf(sqlite3* db, std::vector<std::string>* names, std::string* error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt,
                              nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(stmt, 0);
      names->emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    }
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) return true;
  if (error != nullptr) *error = sqlite3_errmsg(db);
  return false;
}

std::vector<std::string> schemaTableNames(DbFile file) {
  std::vector<std::string> names;
  for (const auto& [name, sql] : schemaScripts(file)) addCreatedTables(sql, names);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

int openToInspect(const std::string& path, sqlite3** db) {
  *db = nullptr;
  if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
    return SQLITE_READONLY;
  struct stat st;
  const bool logBeside = ::stat((path + "-wal").c_str(), &st) == 0 || ::stat((path + "-journal").c_str(), &st) == 0;
  return sqlite3_open_v2(path.c_str(), db, logBeside ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
}

FileState databaseFileState(const std::string& path, DbFile file, std::string* why) {
  auto foreign = [why](const std::string& reason) { return foreignBecause(reason, why); };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileState::Missing : foreign("cannot be read");
  if (!S_ISREG(st.st_mode)) return foreign("is not a regular file");
  if (st.st_size == 0) return FileState::Empty;
  const FileState state = inspect(path, file, why);
  if (state == FileState::Ours || state == FileState::Older) removeWalFilesOfOurs(path);
  return state;
}

}  // namespace mm::db
