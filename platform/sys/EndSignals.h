#pragma once
// Ending the program from outside. SIGTERM (a session's logout, `kill`, `timeout`), SIGINT (the
// terminal's interrupt key) and SIGHUP (the terminal gone) ask the program to end in order, with no
// question asked. The handler does only what is safe inside a signal handler: it stores the signal's
// number in a lock-free atomic and writes one byte into a pipe. A watcher thread waits on that pipe
// and runs the waker, which ends the message loop's wait; the loop then reads the request and
// unwinds its modal windows and pauses. A second such signal while the first is being served takes
// the signal's default action, so a program that cannot finish in order can still be stopped.
//
// The display going away (its server ended, a remote session dropped, a logout) ends the program
// too, but not in order: nothing can be shown any more, and a thread that was talking to the
// display may hold the display's locks for ever. The display's error hook calls EndForLostDisplay
// on whichever thread found the connection broken; it runs the program's last words (the options
// written), says so on standard error and ends the process at once with status 1, through _exit:
// the exit handlers of the display's libraries would wait for the locks that other threads hold.

#include <functional>
#include <thread>

namespace vdmq {

// The signal that asked the program to end, 0 while none did.
int EndRequest();
// Asks the program to end as that signal does, and wakes the watcher when one runs. Safe inside a
// signal handler.
void RequestEnd(int signal) noexcept;

// How long the last words may take before the process ends without them.
constexpr int kLastWordsLimitMs = 1500;

// The display is gone: runs the last words (once), writes one line on standard error and ends the
// process with status 1 through _exit, never returning and never waiting on a lock of the
// program's. A watchdog ends the process the same way when the last words take longer than
// kLastWordsLimitMs. Termination signals that arrive from then on are ignored, and a second thread
// that finds the loss waits for the first to end the process.
[[noreturn]] void EndForLostDisplay() noexcept;

// What the program still does when its display goes away, for the life of the object (the game's
// options written, once they were read). The words run on whichever thread found the loss, while
// the others stand still wherever they are: they must take no lock that the program holds while
// it talks to the display. One set of words at a time. The destructor of words that are running
// waits for the end of the process.
class TLastWords {
 public:
  explicit TLastWords(std::function<void()> words);
  ~TLastWords();
  TLastWords(const TLastWords&) = delete;
  TLastWords& operator=(const TLastWords&) = delete;

 private:
  std::function<void()> words_;
};

class TEndSignals {
 public:
  // Installs the handlers of SIGTERM, SIGINT and SIGHUP and starts the watcher, which runs waker
  // (on its own thread) after every request. A request made before counts too. One object serves at
  // a time: another one made while it lives does nothing.
  explicit TEndSignals(std::function<void()> waker);
  // Puts back the handlers it found, stops the watcher and forgets the request.
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

 private:
  std::function<void()> waker_;
  int readFd_ = -1;
  std::thread watcher_;
};

}  // namespace vdmq
