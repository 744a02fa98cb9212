// The signals that end the program from outside: each asks once and wakes the loop from the
// watcher thread; a request made before the handlers counts; a second signal takes the default
// action; the handlers found before come back and the request is forgotten afterwards. Signals go
// to forked children where they could end the test itself. A lost display ends the process at once
// with status 1 after the last words, from any thread, whatever signals come meanwhile, and
// without the last words when they hang.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/sys/EndSignals.h"

using namespace vdmq;

namespace {

// Waits (a bounded time) until the counter reaches n.
bool WaitFor(const std::atomic<int>& counter, int n) {
  for (int i = 0; i < 500 && counter.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return counter.load() >= n;
}

// Runs body in a child process; the child's wait status.
template <class F>
int InChild(F body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(EndSignals, EachSignalAsksOnceAndWakesTheLoopFromTheWatcher) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    std::atomic<int> wakes{0};
    std::thread::id wakerThread;
    {
      const TEndSignals signals([&] {
        wakerThread = std::this_thread::get_id();
        ++wakes;
      });
      EXPECT_EQ(EndRequest(), 0);
      ASSERT_EQ(raise(sig), 0);  // handled: the test goes on
      EXPECT_EQ(EndRequest(), sig);
      ASSERT_TRUE(WaitFor(wakes, 1));
      EXPECT_NE(wakerThread, std::this_thread::get_id());
      RequestEnd(SIGHUP);  // a later request keeps the first signal and wakes again
      EXPECT_EQ(EndRequest(), sig);
      EXPECT_TRUE(WaitFor(wakes, 2));
    }
    EXPECT_EQ(EndRequest(), 0);
  }
}

TEST(EndSignals, ARequestMadeBeforeTheHandlersWakesTheLoopAtOnce) {
  RequestEnd(SIGTERM);
  std::atomic<int> wakes{0};
  {
    const TEndSignals signals([&] { ++wakes; });
    EXPECT_TRUE(WaitFor(wakes, 1));
    EXPECT_EQ(EndRequest(), SIGTERM);
  }
  EXPECT_EQ(EndRequest(), 0);
}

TEST(EndSignals, TheHandlersFoundBeforeComeBack) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &old), 0);
  {
    const TEndSignals signals([] {});
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    // Interrupted system calls go on.
    EXPECT_NE(now.sa_flags & SA_RESTART, 0);
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGHUP, &old, nullptr);
}

TEST(EndSignals, ASecondSignalWhileTheFirstIsServedEndsTheProgramAtOnce) {
  // The first asks, the second (of any of the three) takes its default action.
  for (const auto& [first, second] : {std::pair{SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGHUP, SIGINT}}) {
    const int status = InChild([first = first, second = second] {
      const TEndSignals signals([] {});
      raise(first);
      if (EndRequest() != first) _exit(3);
      raise(second);
      _exit(4);  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), second);
  }
  // Once the handlers are gone, a signal takes its default action again.
  const int status = InChild([] {
    {
      const TEndSignals signals([] {});
    }
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// What a child that lost its display left: how it ended, what it wrote on standard error, what its
// last words wrote (one letter each) and how long it took.
struct TLoss {
  int status = -1;  // exit status, or 128 + the signal
  std::string err, words;
  std::chrono::milliseconds took{0};
};

// Runs body in a child whose standard error and words (written to the descriptor given to body)
// come back to the test.
template <class F>
TLoss LoseDisplayInChild(F body) {
  int err[2], words[2];
  EXPECT_EQ(pipe(err), 0);
  EXPECT_EQ(pipe(words), 0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(words[0]);
    body(words[1]);
    _exit(0);  // the body did not end the process
  }
  close(err[1]);
  close(words[1]);
  TLoss loss;
  const auto drain = [](int fd) {
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
  };
  loss.words = drain(words[0]);
  loss.err = drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  loss.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  loss.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return loss;
}

void Say(int fd, char letter) { static_cast<void>(write(fd, &letter, 1) == 1); }

TEST(EndSignals, ALostDisplayEndsTheProcessWithStatusOneAfterTheLastWordsFromAnyThread) {
  struct TCase {
    const char* what;
    void (*body)(int words);
    std::string words;  // what the words wrote
  } cases[] = {
      {"the words run once, signals meanwhile are ignored",
       [](int fd) {
         const TEndSignals signals([] {});
         const TLastWords last([fd] {
           Say(fd, 'w');
           raise(SIGTERM);
           raise(SIGTERM);  // a second signal would take its default action
           raise(SIGHUP);
         });
         EndForLostDisplay();
       },
       "w"},
      {"found on another thread",
       [](int fd) {
         const TLastWords last([fd] { Say(fd, 'w'); });
         std::thread([] { EndForLostDisplay(); }).join();
       },
       "w"},
      {"found on two threads: the second waits for the first",
       [](int fd) {
         std::atomic<bool> speaking{false};
         const TLastWords last([&speaking, fd] {
           speaking = true;
           std::this_thread::sleep_for(std::chrono::milliseconds(200));
           Say(fd, 'w');
         });
         std::thread first([] { EndForLostDisplay(); });
         while (!speaking) std::this_thread::yield();
         EndForLostDisplay();
       },
       "w"},
      {"the words' owner goes while they run: it waits for the end",
       [](int fd) {
         std::atomic<bool> speaking{false};
         {
           const TLastWords last([&speaking, fd] {
             speaking = true;
             std::this_thread::sleep_for(std::chrono::milliseconds(200));
             Say(fd, 'w');
           });
           std::thread([] { EndForLostDisplay(); }).detach();
           while (!speaking) std::this_thread::yield();
         }
         _exit(0);  // not reached
       },
       "w"},
      {"no words any more",
       [](int fd) {
         {
           const TLastWords gone([fd] { Say(fd, 'x'); });
         }
         EndForLostDisplay();
       },
       ""},
      {"words that fail are said as far as they went",
       [](int fd) {
         const TLastWords last([fd] {
           Say(fd, 'w');
           throw std::runtime_error("the store refused");
         });
         EndForLostDisplay();
       },
       "w"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TLoss loss = LoseDisplayInChild(c.body);
    EXPECT_EQ(loss.status, 1);
    EXPECT_EQ(loss.words, c.words);
    // One line, and only one, says why.
    EXPECT_NE(loss.err.find("the connection to the display"), std::string::npos) << loss.err;
    EXPECT_EQ(std::count(loss.err.begin(), loss.err.end(), '\n'), 1) << loss.err;
    EXPECT_LT(loss.took, std::chrono::milliseconds(kLastWordsLimitMs)) << loss.took.count() << " ms";
  }
}

TEST(EndSignals, LastWordsThatHangAreCutShortAndTheProcessEndsAllTheSame) {
  const TLoss loss = LoseDisplayInChild([](int fd) {
    // Another thread holds what the words wait for, for ever.
    std::atomic<bool> held{true};
    const TLastWords last([&held, fd] {
      Say(fd, 'w');
      while (held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // A thread that blocks the alarm (as the threads of the media library do) finds the loss.
    std::thread([] {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      EndForLostDisplay();
    }).join();
  });
  EXPECT_EQ(loss.status, 1);
  EXPECT_EQ(loss.words, "w");
  EXPECT_NE(loss.err.find("took too long"), std::string::npos) << loss.err;
  EXPECT_GE(loss.took, std::chrono::milliseconds(kLastWordsLimitMs - 100));
  EXPECT_LT(loss.took, std::chrono::milliseconds(kLastWordsLimitMs + 5000));
}

}  // namespace
