#pragma once
// The X tools the real-window tests read and drive a display with (xdotool, wmctrl, xprop,
// xwininfo, xwd, xev), and the waits for what they show: a process's window, a window's picture,
// its place and size. Texts come in UTF-8 (the tools run in the C.UTF-8 locale). The programs
// started here get none of the test's output descriptors and die with the test process.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Pixmap.h"
#include "support/Waiting.h"

extern char** environ;

namespace vdmq::testing {

class TDisplayTools {
 public:
  // The tools on the display of that name (":<n>").
  explicit TDisplayTools(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // "DISPLAY=:<n>", for a child's environment.
  std::string DisplayVariable() const { return "DISPLAY=" + name_; }

  // Runs a shell command on this display; its standard output.
  std::string Run(const std::string& command) const {
    std::string out;
    if (FILE* p = popen(("LC_ALL=C.UTF-8 " + DisplayVariable() + " " + command + " 2>/dev/null").c_str(), "r")) {
      char buf[4096];
      size_t n = 0;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  static bool HaveTool(const std::string& name) { return !FindProgram(name).empty(); }

  // The first mapped window of a process, or "" when none came within the limit.
  std::string WindowOf(pid_t pid, std::chrono::milliseconds limit = kPatience) const {
    std::string id;
    WaitUntil(
        [&] {
          id = Run("xdotool search --onlyvisible --pid " + std::to_string(pid));
          if (const size_t nl = id.find('\n'); nl != std::string::npos) id.resize(nl);
          return !id.empty();
        },
        limit);
    return id;
  }
  // A window's place on the screen and its size (xwininfo); empty when it cannot be read.
  TRect Geometry(const std::string& window) const {
    const std::string info = Run("xwininfo -id " + window);
    const auto field = [&](const std::string& label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
    };
    const int x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
    const int w = field("Width:"), h = field("Height:");
    return w < 0 || h < 0 ? TRect{} : Bounds(x, y, w, h);
  }
  // A window property as xprop prints it after "=" ("" when the window has none).
  std::string Property(const std::string& window, const std::string& name) const {
    std::string line = Run("xprop -id " + window + " " + name);
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) return {};
    line = line.substr(eq + 3);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
  }
  // A window property's type and value, as xprop prints them: "UTF8_STRING = \"text\"".
  std::string TypedProperty(const std::string& window, const std::string& name) const {
    std::string line = Run("xprop -id " + window + " " + name);
    const size_t open = line.find('('), close = line.find(") = ");
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    line = line.substr(open + 1, close - open - 1) + line.substr(close + 1);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  // A window's picture ("root" for the whole screen) through xwd, as 0x00RRGGBB pixels; empty when
  // it cannot be read.
  TPixmap Picture(const std::string& window) const {
    return XwdPicture(Run("xwd -silent " + (window == "root" ? std::string("-root") : "-id " + window)));
  }

  // Waits until the window shows a picture that wanted accepts; the last picture taken.
  TPixmap WaitForPicture(const std::string& window, const std::function<bool(const TPixmap&)>& wanted,
                         std::chrono::milliseconds limit = kPatience) const {
    TPixmap now;
    WaitUntil([&] { return wanted(now = Picture(window)); }, limit);
    return now;
  }
  // Waits until the window shows the picture, at most slack pixels apart; the last picture taken.
  TPixmap WaitForPicture(const std::string& window, const TPixmap& want, long slack = 0,
                         std::chrono::milliseconds limit = kPatience) const {
    return WaitForPicture(
        window,
        [&](const TPixmap& now) {
          return Differing(now, want, {0, 0, want.Width(), want.Height()}) <= slack;
        },
        limit);
  }
  // Waits until the window's place and size are what wanted accepts; the last ones read.
  TRect WaitForGeometry(const std::string& window, const std::function<bool(const TRect&)>& wanted,
                        std::chrono::milliseconds limit = kPatience) const {
    TRect r;
    WaitUntil([&] { return wanted(r = Geometry(window)); }, limit);
    return r;
  }
  // Waits until the window has that size; its place and size then (or the last ones read).
  TRect WaitForSize(const std::string& window, TSize size, std::chrono::milliseconds limit = kPatience) const {
    return WaitForGeometry(
        window, [&](const TRect& r) { return r.Width() == size.cx && r.Height() == size.cy; }, limit);
  }

  // Pixels that differ inside a rectangle (all of it when the pictures' sizes differ).
  static long Differing(const TPixmap& a, const TPixmap& b, TRect r) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty())
      return static_cast<long>(r.Width()) * r.Height();
    long n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  }

  // The pixels of an xwd dump (24 or 32 bits per pixel, either byte order; the server dumps its root
  // window packed in 24).
  static TPixmap XwdPicture(const std::string& dump) {
    TPixmap out;
    if (dump.size() < 100) return out;
    const auto u32 = [&](size_t at) {
      const auto* b = reinterpret_cast<const unsigned char*>(dump.data() + at);
      return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    };
    const std::uint32_t headerSize = u32(0), format = u32(8), width = u32(16), height = u32(20), byteOrder = u32(28),
                        bitsPerPixel = u32(44), bytesPerLine = u32(48), redMask = u32(56), greenMask = u32(60),
                        blueMask = u32(64), colours = u32(76);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 8192 ||
        height > 8192)
      return out;
    const size_t pixels = headerSize + size_t(colours) * 12;
    const size_t bytes = bitsPerPixel / 8;
    if (size_t(bytesPerLine) < bytes * width || dump.size() < pixels + size_t(bytesPerLine) * height) return out;
    const auto channel = [](std::uint32_t v, std::uint32_t mask) {
      if (mask == 0) return 0u;
      int shift = 0;
      while (!(mask & 1u)) mask >>= 1, ++shift;
      return ((v >> shift) & mask) * 255u / mask;
    };
    out.Resize(static_cast<int>(width), static_cast<int>(height));
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) {
        const auto* b =
            reinterpret_cast<const unsigned char*>(dump.data() + pixels + size_t(y) * bytesPerLine + x * bytes);
        std::uint32_t v = 0;
        for (size_t i = 0; i < bytes; ++i) v = v << 8 | b[byteOrder == 0 ? bytes - 1 - i : i];
        out.SetPixel(static_cast<int>(x), static_cast<int>(y),
                     channel(v, redMask) << 16 | channel(v, greenMask) << 8 | channel(v, blueMask));
      }
    return out;
  }

  // Where a program lies on PATH ("" when it is not there).
  static std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
      size_t end = dirs.find(':', at);
      if (end == std::string::npos) end = dirs.size();
      const std::string file = (end > at ? dirs.substr(at, end - at) : std::string(".")) + "/" + name;
      if (access(file.c_str(), X_OK) == 0) return file;
      at = end + 1;
    }
    return {};
  }
  // Starts a program (a name on PATH) with its standard output into outFile (or /dev/null), its
  // errors on /dev/null, keepFd left open for it and DISPLAY set when a display is given; -1 when
  // it cannot.
  static pid_t Start(const std::vector<std::string>& argv, const std::string& display, int keepFd,
                     const std::string& outFile = "") {
    const std::string file = argv[0].find('/') == std::string::npos ? FindProgram(argv[0]) : argv[0];
    if (file.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (display.empty() || std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only calls that are safe after a fork, then the program.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    const int out = outFile.empty() ? -1 : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (null >= 0) {
      dup2(null, 0);
      dup2(out >= 0 ? out : null, 1);
      dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) close(fd);
    execve(file.c_str(), args.data(), envp.data());
    _exit(127);
  }

 protected:
  std::string name_;
};

// The client messages of one type that programs send to the root window (their requests of the
// window manager, such as _NET_WM_MOVERESIZE) from the object's making on, as xev reports them.
class TRootMessages {
 public:
  // Starts xev on the display; Ok() once it reports (it is probed with a desktop switch to the
  // desktop shown, which changes nothing).
  TRootMessages(const TDisplayTools& display, std::string type, const std::string& file)
      : display_(display), type_(std::move(type)), file_(file) {
    pid_ = TDisplayTools::Start({"xev", "-root", "-event", "substructure"}, display.Name(), -1, file_);
    ok_ = pid_ > 0 && WaitUntil([&] {
            display_.Run("wmctrl -s 0");
            return Text().find("_NET_CURRENT_DESKTOP") != std::string::npos;
          });
  }
  ~TRootMessages() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  TRootMessages(const TRootMessages&) = delete;
  TRootMessages& operator=(const TRootMessages&) = delete;

  bool Ok() const { return ok_; }
  // How many messages of the type came so far.
  int Count() const {
    const std::string text = Text();
    int n = 0;
    for (size_t at = text.find("(" + type_ + ")"); at != std::string::npos; at = text.find("(" + type_ + ")", at + 1))
      ++n;
    return n;
  }
  // Waits until that many messages of the type came.
  bool WaitForCount(int n, std::chrono::milliseconds limit = kPatience) const {
    return WaitUntil([&] { return Count() >= n; }, limit);
  }

 private:
  std::string Text() const {
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  const TDisplayTools& display_;
  std::string type_;
  std::string file_;
  pid_t pid_ = -1;
  bool ok_ = false;
};

}  // namespace vdmq::testing
