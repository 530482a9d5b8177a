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
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/ReadAsItIs.h"
#include "platform/db/SchemaVersion.h"

namespace mm::db {
namespace {

// Closes the handle on every path out.
struct Handle {
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close_v2(db); }
};

// True when a rollback journal or a write-ahead log stands beside PATH.
bool logBeside(const std::string& path) {
  struct stat st;
  return ::stat((path + "-wal").c_str(), &st) == 0 || ::stat((path + "-journal").c_str(), &st) == 0;
}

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

// The words of a script's text, one at a time, with comments, blanks and
// string literals passed over: a bare word (a keyword or a name), a quoted
// name without its quotes, or one character of punctuation.  Views into the
// text: the scan of every script at each open makes no copies.
class Words {
 public:
  explicit Words(std::string_view sql) : sql_(sql) {}

  struct Word {
    std::string_view text;
    bool quoted = false;
    bool is(const char* keyword) const {
      return !quoted && text.size() == std::strlen(keyword) &&
             strncasecmp(text.data(), keyword, text.size()) == 0;
    }
  };

  // The next word; an empty one at the end.
  Word next() {
    const size_t n = sql_.size();
    while (i_ < n) {
      const char c = sql_[i_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (sql_.compare(i_, 2, "--") == 0) {
        skipPast("\n");
      } else if (sql_.compare(i_, 2, "/*") == 0) {
        i_ += 2;
        skipPast("*/");
      } else if (c == '\'') {
        // A literal: '' inside it is a quote.
        for (++i_; i_ < n; ++i_) {
          if (sql_[i_] != '\'') continue;
          if (i_ + 1 < n && sql_[i_ + 1] == '\'') {
            ++i_;
            continue;
          }
          ++i_;
          break;
        }
      } else if (c == '"' || c == '`' || c == '[') {
        const size_t end = std::min(sql_.find(c == '[' ? ']' : c, i_ + 1), n);
        const Word word{sql_.substr(i_ + 1, end - i_ - 1), true};
        i_ = std::min(end + 1, n);
        return word;
      } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        const size_t start = i_;
        while (i_ < n && (std::isalnum(static_cast<unsigned char>(sql_[i_])) || sql_[i_] == '_' || sql_[i_] == '$'))
          ++i_;
        return {sql_.substr(start, i_ - start), false};
      } else {
        return {sql_.substr(i_++, 1), false};
      }
    }
    return {};
  }

 private:
  void skipPast(std::string_view end) {
    const size_t at = sql_.find(end, i_);
    i_ = at == std::string_view::npos ? sql_.size() : at + end.size();
  }

  std::string_view sql_;
  size_t i_ = 0;
};

// True when WORD opens a table constraint of a CREATE TABLE statement
// rather than a column definition.
bool opensTableConstraint(const Words::Word& word) {
  for (const char* keyword : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
    if (word.is(keyword)) return true;
  return false;
}

// Reads the column definitions of a CREATE TABLE statement after its "(",
// up to the ")" that closes it, adding each column's name to COLUMNS.
void addColumns(Words& words, std::vector<std::string>& columns) {
  int depth = 1;
  bool definitionStarts = true;
  for (Words::Word word = words.next(); !word.text.empty() && depth > 0; word = words.next()) {
    if (definitionStarts) {
      definitionStarts = false;
      if (!opensTableConstraint(word) && !(word.text == ")" && !word.quoted)) {
        columns.emplace_back(word.text);
        continue;
      }
    }
    if (word.quoted) continue;
    if (word.text == "(") {
      ++depth;
    } else if (word.text == ")") {
      --depth;
    } else if (word.text == "," && depth == 1) {
      definitionStarts = true;
    }
  }
}

// The kind of schema object a CREATE statement's word after CREATE (and
// after VIRTUAL or UNIQUE) names, as sqlite_master's type says it; null for
// any other word (TEMP: a temporary object stays out of the file).
const char* createdKind(const Words::Word& word) {
  if (word.is("TABLE")) return "table";
  if (word.is("VIEW")) return "view";
  if (word.is("INDEX")) return "index";
  if (word.is("TRIGGER")) return "trigger";
  return nullptr;
}

// Adds what SQL's CREATE statements create to CONTENTS: each table (CREATE
// VIRTUAL TABLE too, with no columns) with its columns, and each view, index
// and trigger by name with its kind.
void addCreated(std::string_view sql, SchemaContents& contents) {
  Words words(sql);
  for (Words::Word word = words.next(); !word.text.empty();) {
    if (!word.is("CREATE")) {
      word = words.next();
      continue;
    }
    word = words.next();
    if (word.is("VIRTUAL") || word.is("UNIQUE")) word = words.next();
    const char* kind = createdKind(word);
    if (kind == nullptr) continue;
    word = words.next();
    if (word.is("IF")) {
      words.next();  // NOT
      words.next();  // EXISTS
      word = words.next();
    }
    Words::Word after = words.next();
    // A name qualified by its schema ("main".) is the name after the dot.
    if (after.text == "." && !after.quoted) {
      word = words.next();
      after = words.next();
    }
    if (word.text.empty()) {
      word = after;
      continue;
    }
    if (std::strcmp(kind, "table") != 0) {
      contents.others[std::string(word.text)] = kind;
      word = after;
      continue;
    }
    std::vector<std::string>& columns = contents.tables[std::string(word.text)];
    columns.clear();
    if (after.text == "(" && !after.quoted) {
      addColumns(words, columns);
      std::sort(columns.begin(), columns.end());
      word = words.next();
    } else {
      word = after;
    }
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
    if (rc != SQLITE_READONLY || h.db != nullptr) return foreign("cannot be opened as a database");
    if (why) *why = unwritableWhy(path);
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

std::string unwritableWhy(const std::string& path) {
  auto refused = [](const std::string& file) {
    return ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
  };
  if (refused(path)) return kCannotBeWritten;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (refused(folder.empty() ? std::string(".") : folder.string())) return kFolderCannotBeWritten;
  return {};
}

bool tableColumnsOf(sqlite3* db, TableColumns* tables, std::string* error, SchemaObjects* others) {
  // A table's columns follow from the text of its CREATE statement as the
  // file stores it (SQLite builds the table from that text, and ALTER TABLE
  // rewrites it): the columns listed once for a text serve every later read
  // of a table stored with the same text, so an open that finds today's
  // tables reads the schema table alone.
  static std::mutex mutex;
  static std::map<std::string, std::vector<std::string>> columnsByText;
  std::vector<std::pair<std::string, std::string>> unlisted;  // name, CREATE text
  auto failed = [&](sqlite3_stmt* stmt) {
    sqlite3_finalize(stmt);
    if (error != nullptr) *error = sqlite3_errmsg(db);
    return false;
  };
  auto text = [](sqlite3_stmt* stmt, int column) {
    const unsigned char* value = sqlite3_column_text(stmt, column);
    return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
  };
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT type, name, sql FROM sqlite_master "
                              "WHERE type IN ('table', 'view', 'index', 'trigger')",
                              -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failed(stmt);
  {
    std::lock_guard<std::mutex> lock(mutex);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const std::string type = text(stmt, 0);
      std::string name = text(stmt, 1);
      if (type != "table") {
        // An index SQLite made for a constraint (sqlite_autoindex_...) is
        // the table's, not one of the schema's.
        if (others != nullptr && name.rfind("sqlite_", 0) != 0) (*others)[std::move(name)] = type;
        continue;
      }
      std::string sql = text(stmt, 2);
      const auto known = sql.empty() ? columnsByText.end() : columnsByText.find(sql);
      if (known != columnsByText.end())
        (*tables)[name] = known->second;
      else
        unlisted.emplace_back(std::move(name), std::move(sql));
    }
  }
  if (rc != SQLITE_DONE) return failed(stmt);
  sqlite3_finalize(stmt);
  // Each other table with each of its columns, generated ones too (a table
  // whose columns cannot be listed still stands, with none).
  stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_xinfo(?1) ORDER BY 1", -1, &stmt, nullptr) != SQLITE_OK)
    return failed(stmt);
  for (const auto& [name, sql] : unlisted) {
    std::vector<std::string> columns;
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) columns.push_back(text(stmt, 0));
    if (rc != SQLITE_DONE) return failed(stmt);
    sqlite3_reset(stmt);
    if (!sql.empty()) {
      std::lock_guard<std::mutex> lock(mutex);
      columnsByText.emplace(sql, columns);
    }
    (*tables)[name] = std::move(columns);
  }
  sqlite3_finalize(stmt);
  return true;
}

std::shared_ptr<const SchemaContents> schemaContents(DbFile file) {
  // Read once per text of the scripts: they change only when a generated
  // table is registered, and every open compares both files with them.
  struct Read {
    std::vector<std::pair<std::string, std::string>> scripts;
    std::shared_ptr<const SchemaContents> contents;
  };
  static std::mutex mutex;
  static Read read[2];
  std::vector<std::pair<std::string, std::string>> scripts = schemaScripts(file);
  std::lock_guard<std::mutex> lock(mutex);
  Read& r = read[file == DbFile::Main ? 0 : 1];
  if (r.contents == nullptr || r.scripts != scripts) {
    auto contents = std::make_shared<SchemaContents>();
    for (const auto& [name, sql] : scripts) addCreated(sql, *contents);
    r.contents = std::move(contents);
    r.scripts = std::move(scripts);
  }
  return r.contents;
}

int openToInspect(const std::string& path, sqlite3** db) {
  *db = nullptr;
  if (!unwritableWhy(path).empty()) return SQLITE_READONLY;
  return sqlite3_open_v2(path.c_str(), db,
                         (logBeside(path) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
}

int openAsItIs(const std::string& path, sqlite3** db, int extraFlags, std::string* why, int waitMs) {
  *db = nullptr;
  const std::shared_ptr<const FileReadAsItIs> file = fileReadAsItIs(path, waitMs, why);
  if (file == nullptr) return SQLITE_CANTOPEN;
  const int flags = SQLITE_OPEN_READONLY | extraFlags | (file->uri ? SQLITE_OPEN_URI : 0);
  return sqlite3_open_v2(file->target.c_str(), db, flags, nullptr);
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
