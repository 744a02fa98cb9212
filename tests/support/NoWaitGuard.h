#pragma once
// Catches a test step that waits where it must not (an open or a read held up by a named pipe)
// without hanging the test: a step still running when the deadline passes is interrupted, by a
// signal to its thread that ends a waiting system call with EINTR, again and again until the step
// ends, and Waited() reports that it happened. The deadline is generous: it tells a step that waits
// for ever from one that is only slow on a busy machine. Header-only; one guard at a time.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vdmq::test {

class TNoWaitGuard {
 public:
  explicit TNoWaitGuard(std::chrono::seconds limit = std::chrono::seconds(20)) : guarded_(pthread_self()) {
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: the waiting call ends with EINTR
    sigaction(SIGALRM, &sa, &previous_);
    watch_ = std::thread([this, limit] {
      std::unique_lock lock(mutex_);
      if (done_cv_.wait_for(lock, limit, [this] { return done_; })) return;
      waited_ = true;
      while (!done_cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }))
        pthread_kill(guarded_, SIGALRM);
    });
  }
  ~TNoWaitGuard() { Waited(); }
  TNoWaitGuard(const TNoWaitGuard&) = delete;
  TNoWaitGuard& operator=(const TNoWaitGuard&) = delete;

  // Ends the guard; true when the step was still running at the deadline.
  bool Waited() {
    if (watch_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        done_ = true;
      }
      done_cv_.notify_all();
      watch_.join();
      sigaction(SIGALRM, &previous_, nullptr);
    }
    return waited_;
  }

 private:
  pthread_t guarded_;
  struct sigaction previous_ {};
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::atomic<bool> waited_ = false;
  std::thread watch_;
};

}  // namespace vdmq::test
