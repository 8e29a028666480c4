#include "app/EndSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "core/Threads.h"

namespace EndSignals {
namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

int gPipe[2] = {-1, -1};
struct sigaction gOld[3];
std::thread gWatcher;
// Read and written on the main thread only.
THandler gHandler = nullptr;

// Only async-signal-safe calls here.
extern "C" void OnSignal(int ASignal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(ASignal);
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &number, 1);
  errno = saved;
}

void Deliver(int ASignal) {
  if (gHandler) gHandler(ASignal);
}

void Watch(int AReadEnd) {
  for (;;) {
    unsigned char number = 0;
    const ssize_t n = ::read(AReadEnd, &number, 1);
    if (n < 0 && errno == EINTR) continue;
    // 0 is no signal: Remove asks the watcher to end with it.
    if (n <= 0 || number == 0) return;
    const int signal = number;
    TThread::Queue(nullptr, TThreadMethod([signal] { Deliver(signal); }));
  }
}

}  // namespace

bool Install(THandler AHandler) {
  if (gPipe[0] >= 0) {
    gHandler = AHandler;
    return true;
  }
  if (::pipe2(gPipe, O_CLOEXEC) != 0) return false;
  // A full pipe must never block the handler: the watcher reads the rest.
  ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
  try {
    gWatcher = std::thread(Watch, gPipe[0]);
  } catch (...) {
    // No watcher thread: the caller hears false and the pipe is given back.
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
    return false;
  }
  gHandler = AHandler;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) ::sigaction(Signals[i], &action, &gOld[i]);
  return true;
}

void Remove() {
  if (gPipe[0] < 0) return;
  for (int i = 0; i < 3; ++i) ::sigaction(Signals[i], &gOld[i], nullptr);
  gHandler = nullptr;
  const unsigned char stop = 0;
  while (::write(gPipe[1], &stop, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
  }
  gWatcher.join();
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

}  // namespace EndSignals
