#include "platform/sys/EndSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace vdmq {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = static_cast<int>(std::size(kSignals));

// Touched by the handler: lock-free atomics only.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> endSignal{0};
std::atomic<int> wakeFd{-1};

// Set once the display is gone: the process is ending, nothing else may start.
std::atomic<bool> displayLost{false};
// The words of the living TLastWords, if any.
std::atomic<std::function<void()>*> lastWords{nullptr};

// The handlers found when ours were installed; one set of handlers at a time.
struct sigaction previous[kSignalCount];
bool installed = false;

void WakeWatcher() noexcept {
  const int fd = wakeFd.load();
  if (fd < 0) return;
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up: the byte may be dropped.
  const ssize_t written = write(fd, &byte, 1);
  static_cast<void>(written);
  errno = saved;
}

void WriteError(const char* text) noexcept {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(2, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// A thread that must not go on while another one ends the process.
[[noreturn]] void StandStill() noexcept {
  for (;;) pause();
}

void OnLastWordsTimeout(int) {
  WriteError("the program's last words took too long; it ends without them\n");
  _exit(1);
}

// Ends the process when the last words have not ended it in time (another thread may hold what
// they wait for, for ever).
void ArmWatchdog() noexcept {
  struct sigaction action {};
  action.sa_handler = OnLastWordsTimeout;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  // The alarm goes to a thread that does not block it; this one may be a thread that blocked it.
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  itimerval limit{};
  limit.it_value.tv_sec = kLastWordsLimitMs / 1000;
  limit.it_value.tv_usec = (kLastWordsLimitMs % 1000) * 1000;
  setitimer(ITIMER_REAL, &limit, nullptr);
}

void OnSignal(int signal) {
  // The display is gone and the process is ending already: nothing to ask.
  if (displayLost.load()) return;
  int none = 0;
  if (!endSignal.compare_exchange_strong(none, signal)) {
    // Asked again while the first request is served: the signal's own action, at once.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);  // delivered when the handler returns
    return;
  }
  WakeWatcher();
}

}  // namespace

int EndRequest() { return endSignal.load(); }

void RequestEnd(int signal) noexcept {
  int none = 0;
  endSignal.compare_exchange_strong(none, signal);
  WakeWatcher();
}

void EndForLostDisplay() noexcept {
  if (displayLost.exchange(true)) StandStill();
  ArmWatchdog();
  const char* display = std::getenv("DISPLAY");
  char line[512];
  std::snprintf(line, sizeof line, "%s: the connection to the display%s%s%s was lost; the program ends\n",
                program_invocation_short_name, display != nullptr ? " \"" : "", display != nullptr ? display : "",
                display != nullptr ? "\"" : "");
  WriteError(line);
  if (std::function<void()>* words = lastWords.load()) {
    try {
      (*words)();
    } catch (...) {
      // Words that fail are said as far as they went.
    }
  }
  _exit(1);
}

TLastWords::TLastWords(std::function<void()> words) : words_(std::move(words)) {
  std::function<void()>* none = nullptr;
  lastWords.compare_exchange_strong(none, &words_);
}

TLastWords::~TLastWords() {
  std::function<void()>* mine = &words_;
  lastWords.compare_exchange_strong(mine, nullptr);
  // The words may be running on the thread that found the display gone: they are kept until it
  // ends the process.
  if (displayLost.load()) StandStill();
}

TEndSignals::TEndSignals(std::function<void()> waker) : waker_(std::move(waker)) {
  if (installed) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  readFd_ = fds[0];
  wakeFd.store(fds[1]);
  watcher_ = std::thread([this] {
    char buf[64];
    for (;;) {
      const ssize_t n = read(readFd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the write end is closed: the watcher ends
      if (EndRequest() != 0 && waker_) waker_();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  // Interrupted system calls of the program go on (file reads never fail with EINTR).
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previous[i]);
  installed = true;
  if (EndRequest() != 0) WakeWatcher();
}

TEndSignals::~TEndSignals() {
  if (readFd_ < 0) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  installed = false;
  close(wakeFd.exchange(-1));
  if (watcher_.joinable()) watcher_.join();
  close(readFd_);
  endSignal.store(0);
}

}  // namespace vdmq
