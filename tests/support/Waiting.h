#pragma once
// Waiting in the tests of real windows and processes. The machine that runs the tests is shared and
// often busy: a test waits for the state it needs (a window, a picture, a place, a process's end),
// looking again and again until a generous deadline, and never for a fixed time, which a slow run
// overruns and a fast one wastes.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace vdmq::testing {

// How long a state that comes at once on an idle machine may take before a test gives up.
constexpr std::chrono::milliseconds kPatience{60000};

// Looks at done() until it holds or the limit has passed; its last answer. The first looks come
// quickly, later ones up to longestPause apart.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience,
                      std::chrono::milliseconds longestPause = std::chrono::milliseconds(200)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::chrono::milliseconds pause{5};
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, longestPause);
  }
}

// How a child process ended.
struct TChildEnd {
  bool ended = false;                 // false: it still ran at the deadline (and was killed then)
  int status = -1;                    // its exit status, when it exited
  int signal = 0;                     // the signal that ended it, when one did
  std::chrono::milliseconds took{0};  // from the wait's start to the end
};

// Waits for a child process to end, at most the limit, and says how long that took (to 10 ms); a
// child still running then is killed.
inline TChildEnd WaitForEnd(pid_t pid, std::chrono::milliseconds limit = kPatience) {
  TChildEnd end;
  if (pid <= 0) return end;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  end.ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit, std::chrono::milliseconds(10));
  end.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (!end.ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return end;
  }
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace vdmq::testing
