#include "core/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/Env.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Threads.h"
#include "core/Utf.h"

extern char** environ;

QV_CLASS_IMPL(TProcess, TObject)

// What the drain thread and the object share; the thread keeps it alive when
// the object goes first.
struct TProcess::TShared {
  mutable std::mutex Lock;
  std::condition_variable Cond;
  pid_t Pid = -1;
  bool Ended = false;
  Integer ExitCode = -1;
  std::string Out, Err;
  std::thread Drainer;  // handed over by the drain thread itself at its end
};

namespace {

String ErrnoText(int code) {
  char buf[256];
  const char* text = strerror_r(code, buf, sizeof buf);
  return UTF8ToString(text);
}

void Append(std::string& to, const char* data, size_t n) {
  if (to.size() >= TProcess::OutputLimit) return;
  to.append(data, std::min(n, TProcess::OutputLimit - to.size()));
}

enum TReadResult { rrData, rrNothing, rrEnd };

// One read of what is there; rrEnd once the pipe is at its end or broken.
TReadResult ReadSome(int fd, std::string& to) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      Append(to, buf, static_cast<size_t>(n));
      return rrData;
    }
    if (n == 0) return rrEnd;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? rrNothing : rrEnd;
  }
}

Integer StatusToExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Drains both pipes until the child has ended, then takes what is left
// without waiting: a grandchild that inherited the pipes cannot keep us.
void Drain(std::shared_ptr<TProcess::TShared> sh, int outFd, int errFd) {
  const pid_t pid = sh->Pid;
  int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int fds[2] = {outFd, errFd};
  std::string got[2];
  bool exited = false;
  Integer code = -1;
  while (!exited) {
    pollfd p[3];
    int n = 0;
    int idx[3];
    for (int i = 0; i < 2; ++i) {
      if (fds[i] >= 0) {
        p[n] = {fds[i], POLLIN, 0};
        idx[n++] = i;
      }
    }
    if (pidFd >= 0) {
      p[n] = {pidFd, POLLIN, 0};
      idx[n++] = 2;
    }
    // Without a process descriptor the end is found by asking every 20 ms.
    const int r = poll(p, static_cast<nfds_t>(n), pidFd >= 0 ? -1 : 20);
    if (r < 0 && errno != EINTR) break;
    for (int k = 0; k < n && r > 0; ++k) {
      if (idx[k] == 2 || !(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const int i = idx[k];
      if (ReadSome(fds[i], got[i]) == rrEnd) {
        close(fds[i]);
        fds[i] = -1;
      }
    }
    if (!got[0].empty() || !got[1].empty()) {
      std::lock_guard<std::mutex> g(sh->Lock);
      Append(sh->Out, got[0].data(), got[0].size());
      Append(sh->Err, got[1].data(), got[1].size());
      got[0].clear();
      got[1].clear();
    }
    int status = 0;
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      exited = true;
      code = StatusToExitCode(status);
    } else if (w < 0 && errno != EINTR) {
      exited = true;  // reaped elsewhere (SIGCHLD ignored): the status is lost
    }
  }
  if (pidFd >= 0) close(pidFd);
  for (int i = 0; i < 2; ++i) {
    if (fds[i] < 0) continue;
    fcntl(fds[i], F_SETFL, fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    // Bounded: a grandchild may go on writing for ever.
    for (size_t reads = 0; reads < TProcess::OutputLimit / 65536 + 1; ++reads)
      if (ReadSome(fds[i], got[i]) != rrData) break;
    close(fds[i]);
  }
  std::thread self;
  {
    std::lock_guard<std::mutex> g(sh->Lock);
    self = std::move(sh->Drainer);
  }
  // Nobody joins a drain: handed over before its end is told.
  const qvThreads::TJoinLater later(std::move(self));
  std::lock_guard<std::mutex> g(sh->Lock);
  Append(sh->Out, got[0].data(), got[0].size());
  Append(sh->Err, got[1].data(), got[1].size());
  sh->ExitCode = code;
  sh->Ended = true;
  sh->Cond.notify_all();
}

}  // namespace

TProcess::TProcess() = default;

TProcess::~TProcess() = default;

bool TProcess::Start() {
  if (FShared) throw EInvalidOperation(u"The process has already been started");
  FErrorCode = 0;
  FErrorMessage.clear();
  auto fail = [&](int code) {
    FErrorCode = code;
    SetLastError(code);
    FErrorMessage = u"Cannot start program \"" + FProgram + u"\": " + ErrnoText(code);
    return false;
  };

  std::vector<std::string> args;
  // A path to the program is taken from our folder, not the one the child
  // starts in; a bare name is looked up on PATH.
  const bool relativePath = !FProgram.empty() && FProgram[0] != PathDelim && FProgram.find(PathDelim) != String::npos;
  args.push_back(StringToFileName(relativePath ? ExpandFileName(FProgram) : FProgram));
  // Names go to the child as the system's bytes: a byte that is not UTF-8
  // in a file name reaches it as it is.
  for (const String& a : FArguments) args.push_back(StringToFileName(a));
  const std::string folder = StringToFileName(FCurrentDirectory);
  if (args[0].empty()) return fail(ENOENT);
  for (const std::string& a : args)
    if (a.find('\0') != std::string::npos) return fail(EINVAL);
  if (folder.find('\0') != std::string::npos) return fail(EINVAL);
  std::vector<std::string> extra;
  for (const String& e : FEnvironment) {
    extra.push_back(StringToFileName(e));
    const size_t eq = extra.back().find('=');
    if (eq == std::string::npos || eq == 0 || extra.back().find('\0') != std::string::npos) return fail(EINVAL);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return fail(errno);
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    const int e = errno;
    close(outPipe[0]);
    close(outPipe[1]);
    return fail(e);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  qvEnv::LockEnvironment();
  // This process's variables, less those the child's own entries replace.
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0);
    if (!replaced) envp.push_back(*e);
  }
  for (std::string& x : extra) envp.push_back(x.data());
  envp.push_back(nullptr);
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  qvEnv::UnlockEnvironment();
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return fail(rc);
  }

  FShared = std::make_shared<TShared>();
  FShared->Pid = pid;
  {
    // Held until the thread is stored, so that its end finds it there.
    std::lock_guard<std::mutex> g(FShared->Lock);
    FShared->Drainer = std::thread(Drain, FShared, outPipe[0], errPipe[0]);
  }
  return true;
}

bool TProcess::WaitFor(Cardinal timeoutMs) {
  if (!FShared) return true;
  std::unique_lock<std::mutex> g(FShared->Lock);
  if (timeoutMs == INFINITE) {
    FShared->Cond.wait(g, [&] { return FShared->Ended; });
    return true;
  }
  return FShared->Cond.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return FShared->Ended; });
}

bool TProcess::Running() const {
  if (!FShared) return false;
  std::lock_guard<std::mutex> g(FShared->Lock);
  return !FShared->Ended;
}

Integer TProcess::ProcessID() const { return FShared ? FShared->Pid : 0; }

Integer TProcess::ExitCode() const {
  if (!FShared) return -1;
  std::lock_guard<std::mutex> g(FShared->Lock);
  return FShared->ExitCode;
}

std::string TProcess::Output() const {
  if (!FShared) return {};
  std::lock_guard<std::mutex> g(FShared->Lock);
  return FShared->Out;
}

std::string TProcess::ErrorOutput() const {
  if (!FShared) return {};
  std::lock_guard<std::mutex> g(FShared->Lock);
  return FShared->Err;
}
