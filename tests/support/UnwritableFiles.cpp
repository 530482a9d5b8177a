// A child process for which files cannot be written (see the header).
#include "support/UnwritableFiles.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace mm::test {
namespace {

// The child's exit status when the files could not be made unwritable to
// it, and when its work threw.
constexpr int kNotMade = 125;
constexpr int kThrew = 124;

void tell(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::filesystem::path folderOf(const std::vector<std::string>& files) {
  return files.empty() ? std::filesystem::path() : std::filesystem::path(files.front()).parent_path();
}

bool folderMadeReadOnly(Unwritable what) { return what == Unwritable::Folder || what == Unwritable::Both; }

// In the child: makes FILES read-only (WHAT Files), their folder (Folder)
// or both (Both) and, as root, becomes nobody with the rest open to it
// (Account: with the modes as they are).  False with WHY when it cannot.
bool makeUnwritable(const std::vector<std::string>& files, Unwritable what, std::string& why) {
  const std::filesystem::path folder = folderOf(files);
  const bool filesReadOnly = what == Unwritable::Files || what == Unwritable::Both;
  if (folderMadeReadOnly(what) && ::chmod(folder.c_str(), 0555) != 0) {
    why = "cannot make " + folder.string() + " read-only";
    return false;
  }
  for (const std::string& file : files) {
    if (filesReadOnly && ::chmod(file.c_str(), 0444) != 0) {
      why = "cannot make " + file + " read-only";
      return false;
    }
  }
  if (::geteuid() != 0 || files.empty()) return true;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    bool keep = what == Unwritable::Account;
    for (const std::string& file : files)
      keep = keep || (filesReadOnly && entry.path() == std::filesystem::path(file));
    if (!keep && entry.is_regular_file()) ::chmod(entry.path().c_str(), 0666);
  }
  if (what == Unwritable::Files) ::chmod(folder.c_str(), 0777);
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
    why = "cannot take an unprivileged user";
    return false;
  }
  return true;
}

}  // namespace

ChildOutcome runWhereUnwritable(const std::vector<std::string>& files, const std::function<void()>& before,
                                const std::function<int(std::string& told)>& work, Unwritable what) {
  ChildOutcome outcome;
  int fds[2];
  if (::pipe(fds) != 0) {
    outcome.told = "no pipe";
    outcome.notMade = true;
    return outcome;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string told;
    int status = kThrew;
    try {
      if (before) before();
      status = makeUnwritable(files, what, told) ? work(told) : kNotMade;
    } catch (...) {
      told += " (the child's work threw)";
    }
    tell(fds[1], told);
    ::_exit(status & 0xff);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    outcome.told = "no child";
    outcome.notMade = true;
    return outcome;
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) outcome.told.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  // The folder is the test's again, to be removed with what it holds.
  if (folderMadeReadOnly(what)) ::chmod(folderOf(files).c_str(), 0755);
  outcome.notMade = outcome.status == kNotMade;
  return outcome;
}

}  // namespace mm::test
