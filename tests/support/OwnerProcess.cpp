// Another account's program writing a database file (see the header).
#include "support/OwnerProcess.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace mm::test {
namespace {

// Runs SQL in a forked child and talks to it over two pipes. The constructor forks, the child
// loops in serve on one SQLite connection, and the parent waits for one answer byte after each
// text. The first text reaches the child through the fork itself; later ones travel as a length
// and then the bytes. Closing the command pipe ends the loop, so the destructor does that before
// it waits.
bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    // A read of 0 bytes means that no write end is open any more, which is how serve learns that
    // the commands have ended.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The owner's process: runs each text it reads on one connection to FILE
// and answers whether it ran, until the commands end.
[[noreturn]] void serve(const std::string& file, const std::string& first, int commands, int answers) {
  sqlite3* db = nullptr;
  bool open = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_create_function(db, "host_setting", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      [](sqlite3_context* context, int, sqlite3_value**) {
                                        sqlite3_result_null(context);
                                      },
                                      nullptr, nullptr) == SQLITE_OK;
  std::string sql = first;
  for (;;) {
    // The first pass runs FIRST before any command is read. A failed text is answered 'n' and the
    // loop goes on, but if the setup failed every text gets 'n'.
    const char answer = open && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
    uint32_t size = 0;
    if (!writeAll(answers, &answer, 1) || !readAll(commands, &size, sizeof size)) break;
    sql.assign(size, '\0');
    if (!readAll(commands, sql.data(), size)) break;
  }
  sqlite3_close_v2(db);
  ::_exit(0);
}

}  // namespace

OwnerProcess::OwnerProcess(const std::string& file, const std::string& first) {
  int toOwner[2], fromOwner[2];
  if (::pipe(toOwner) != 0) return;
  if (::pipe(fromOwner) != 0) {
    ::close(toOwner[0]);
    ::close(toOwner[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(toOwner[1]);
    ::close(fromOwner[0]);
    // serve ends in _exit, so the child never reaches the parent's code below nor the test
    // program's exit handlers.
    serve(file, first, toOwner[0], fromOwner[1]);
  }
  ::close(toOwner[0]);
  ::close(fromOwner[1]);
  commands_ = toOwner[1];
  answers_ = fromOwner[0];
  char answer = 'n';
  // Waiting for this byte means that FIRST has finished, one way or the other, when the
  // constructor returns.
  ran_ = pid_ > 0 && readAll(answers_, &answer, 1) && answer == 'y';
}

OwnerProcess::~OwnerProcess() {
  // The owner sees the end of its commands only when every copy of this write end is closed, so a
  // process forked later that still holds one keeps waitpid below waiting.
  if (commands_ >= 0) ::close(commands_);
  if (answers_ >= 0) ::close(answers_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

bool OwnerProcess::run(const std::string& sql) const {
  const auto size = static_cast<uint32_t>(sql.size());
  char answer = 'n';
  return writeAll(commands_, &size, sizeof size) && writeAll(commands_, sql.data(), sql.size()) &&
         readAll(answers_, &answer, 1) && answer == 'y';
}

}  // namespace mm::test
