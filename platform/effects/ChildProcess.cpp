// posix_spawn based child runner.  Invariants: the child gets only the three
// standard descriptors (every descriptor of ours is close-on-exec) and a
// fixed environment (no secret of the host's environment reaches it, and no
// folder on the host's PATH chooses its program), runs in a process group of
// its own so that a time-out kills what it started too, and standard input
// is a socket so that writing to a child that went away gives EPIPE rather
// than a SIGPIPE for the whole host.
#include "platform/effects/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace mm::effects {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Owns the spawn attributes and file actions.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

int millisLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 50 ? 50 : static_cast<int>(left);  // wake often enough to notice the child's end
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there; returns false at the end of the output or on an error.
bool drain(int fd, const ChildSpec& spec, ChildResult& result) {
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      std::size_t room = spec.maxOutput > result.output.size() ? spec.maxOutput - result.output.size() : 0;
      std::size_t take = static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room;
      result.output.append(buf, take);
      if (take < static_cast<std::size_t>(n)) result.outputCut = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

// The file that runs for PROGRAM: PROGRAM itself when it holds a '/', else
// the first executable regular file of that name in kChildPath's folders;
// empty when there is none.
std::string programFile(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::string_view folders = kChildPath;
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string file = std::string(folders.substr(0, colon)) + "/" + program;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
  }
  return {};
}

// The child's NAME=VALUE entries: the defaults, each replaced by an entry of
// SPEC of the same name, then SPEC's other entries.
std::vector<std::string> childEnvironment(const ChildSpec& spec) {
  std::vector<std::string> env = {std::string("PATH=") + kChildPath, "LANG=C"};
  for (const std::string& entry : spec.environment) {
    const std::string_view name = std::string_view(entry).substr(0, entry.find('=') + 1);  // with its '='
    bool replaced = false;
    for (std::string& e : env) {
      if (e.compare(0, name.size(), name) == 0) {
        e = entry;
        replaced = true;
      }
    }
    if (!replaced) env.push_back(entry);
  }
  return env;
}

void noteStatus(int status, ChildResult& result) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

}  // namespace

ChildResult runChild(const ChildSpec& spec) {
  ChildResult result;
  if (spec.argv.empty() || spec.argv[0].empty()) {
    result.error = EINVAL;
    return result;
  }
  for (const std::string& entry : spec.environment) {
    if (entry.find('=') == std::string::npos || entry.front() == '=') {
      result.error = EINVAL;
      return result;
    }
  }
  const std::string program = programFile(spec.argv[0]);
  if (program.empty()) {
    result.error = ENOENT;
    return result;
  }

  int outPair[2];
  if (::pipe2(outPair, O_CLOEXEC) != 0) {
    result.error = errno;
    return result;
  }
  Fd outRead(outPair[0]), outWrite(outPair[1]);

  Fd inParent, inChild;
  if (!spec.input.empty()) {
    int inPair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0) {
      result.error = errno;
      return result;
    }
    inParent.reset(inPair[0]);
    inChild.reset(inPair[1]);
    ::shutdown(inChild.get(), SHUT_WR);
  }

  SpawnSetup setup;
  if (inChild.open()) {
    posix_spawn_file_actions_adddup2(&setup.actions, inChild.get(), 0);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), 1);
  posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), 2);

  sigset_t noSignals, defaults;
  sigemptyset(&noSignals);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&setup.attr, &noSignals);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  argv.reserve(spec.argv.size() + 1);
  for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = childEnvironment(spec);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.started = true;
  outWrite.reset();
  inChild.reset();
  setNonBlocking(outRead.get());
  if (inParent.open()) setNonBlocking(inParent.get());

  const Clock::time_point deadline = Clock::now() + spec.timeout;
  std::size_t written = 0;
  bool ended = false;
  int status = 0;

  while (!ended) {
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      ended = true;
      break;
    }
    if (w < 0 && errno != EINTR) {
      result.error = errno;
      break;
    }
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      ended = true;
      break;
    }
    pollfd fds[2];
    nfds_t count = 0;
    int outSlot = -1, inSlot = -1;
    if (outRead.open()) {
      outSlot = static_cast<int>(count);
      fds[count++] = pollfd{outRead.get(), POLLIN, 0};
    }
    if (inParent.open()) {
      inSlot = static_cast<int>(count);
      fds[count++] = pollfd{inParent.get(), POLLOUT, 0};
    }
    int ready = ::poll(count ? fds : nullptr, count, millisLeft(deadline));
    if (ready <= 0) continue;
    if (outSlot >= 0 && fds[outSlot].revents) {
      if (!drain(outRead.get(), spec, result)) outRead.reset();
    }
    if (inSlot >= 0 && fds[inSlot].revents) {
      ssize_t n = ::send(inParent.get(), spec.input.data() + written, spec.input.size() - written,
                         MSG_NOSIGNAL);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == spec.input.size()) {
        inParent.reset();  // done, or the child stopped reading: it sees the end of its input
      }
    }
  }
  // The child has ended: take what it wrote before it did.
  if (outRead.open()) drain(outRead.get(), spec, result);
  if (ended) noteStatus(status, result);
  return result;
}

}  // namespace mm::effects
