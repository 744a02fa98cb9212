#pragma once
// A desktop for the tests of the real programs as desktop windows: a virtual X server (Xvfb) of a
// chosen size with a black root and a window manager (openbox) on it, the X tools the tests read
// and drive it with (DisplayTools.h), and other programs' windows beside the one tested
// (xmessage). The server, the window manager and those programs get none of the test's output
// descriptors, die with the test process, and end with the object.

#include <poll.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/DisplayTools.h"
#include "support/VirtualDisplay.h"

namespace vdmq::testing {

class TWindowManagerDisplay : public TDisplayTools {
 public:
  // Starts the server at that size and the window manager on it; Ok() tells whether both came up.
  explicit TWindowManagerDisplay(TSize size) : TDisplayTools("") {
    const std::string server = TVirtualDisplay::FindServer();
    if (server.empty() || FindProgram("openbox").empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(size.cx) + "x" + std::to_string(size.cy) + "x24";
    // Keys do not repeat: a test's key is pressed once however late its release comes. The server
    // never resets: it would when its last client leaves (a tool that looked at it before the
    // window manager came), and break the connection of a program that is just connecting.
    serverPid_ = Start({server, "-displayfd", fd, "-screen", "0", screen, "-br", "-nolisten", "tcp", "-r", "-noreset"},
                       "", fds[1]);
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{fds[0], POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (serverPid_ <= 0 || number.empty()) return;
    name_ = ":" + number;
    wmPid_ = Start({"openbox"}, name_, -1);
    // The window manager is up once it names its check window on the root.
    ok_ = wmPid_ > 0 &&
          WaitUntil([&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; });
  }
  ~TWindowManagerDisplay() {
    for (pid_t& client : clients_) Stop(client);
    Stop(wmPid_);
    Stop(serverPid_);
  }
  TWindowManagerDisplay(const TWindowManagerDisplay&) = delete;
  TWindowManagerDisplay& operator=(const TWindowManagerDisplay&) = delete;

  bool Ok() const { return ok_; }

  // Starts another program's small window in the screen's top-left corner (xmessage under that
  // title), which ends with the display; its window, or "" when none came within the limit.
  std::string StartClient(const std::string& title, std::chrono::milliseconds limit = kPatience) {
    const pid_t pid = Start({"xmessage", "-geometry", "+0+0", "-title", title, title}, name_, -1);
    if (pid <= 0) return {};
    clients_.push_back(pid);
    std::string id;
    WaitUntil(
        [&] {
          id = Run("xdotool search --onlyvisible --name '^" + title + "$'");
          if (const size_t nl = id.find('\n'); nl != std::string::npos) id.resize(nl);
          return !id.empty();
        },
        limit);
    return id;
  }

  // Waits until the window manager has handled everything sent to it before (input it holds, and
  // the requests of programs): it handles its messages in order, and is asked to keep the window
  // off the pager and then on it again, which shows in the window's state and changes nothing
  // else. False when it did not answer within the limit.
  bool Settle(const std::string& window, std::chrono::milliseconds limit = kPatience) const {
    for (const bool off : {true, false}) {
      Run("wmctrl -i -r " + window + " -b " + (off ? "add" : "remove") + ",skip_pager");
      if (!WaitUntil(
              [&] {
                return (Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos) == off;
              },
              limit))
        return false;
    }
    return true;
  }

  // Ends the server, as a logout ends it under its programs (the window manager goes with it); the
  // programs on it find their connection broken.
  void EndServer() {
    if (serverPid_ > 0) kill(serverPid_, SIGTERM);
  }

  // Polls until done() holds or the time is up; the last answer (Waiting.h).
  static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience) {
    return testing::WaitUntil(done, limit);
  }

  static constexpr int kStartLimitMs = 30000;

 private:
  static void Stop(pid_t& pid) { TVirtualDisplay::StopProcess(pid); }

  pid_t serverPid_ = -1;
  pid_t wmPid_ = -1;
  std::vector<pid_t> clients_;
  bool ok_ = false;
};

}  // namespace vdmq::testing
