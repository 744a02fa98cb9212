// The built SETUP as a desktop window under a window manager (openbox on a virtual X server): the
// window is exactly its dialog, centred, without a frame of the window manager's, shows the
// dialog's one caption as the same dialog is drawn headless, and its title is text to every window
// manager and tool. Every step waits for what it needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "SetupSupport.h"
#include "platform/core/Application.h"
#include "platform/headless/PngFile.h"
#include "platform/sys/NamedMutex.h"
#include "setup/SetupForm.h"
#include "support/Scratch.h"
#include "support/Waiting.h"
#include "support/WindowManagerDisplay.h"

namespace vdmq::setup::test {
namespace {

namespace fs = std::filesystem;
using testing::TWindowManagerDisplay;
using namespace std::chrono_literals;

// Starts the built SETUP on the display, with folders of its own in the scratch folder and its
// errors into errFile (when given); -1 when it cannot be started.
pid_t SpawnSetup(const TWindowManagerDisplay& display, const vdmq::test::TScratch& scratch,
                 const std::string& errFile = "") {
  for (const char* d : {"runtime", "config", "home"}) fs::create_directories(scratch / d);
  fs::permissions(scratch / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  std::vector<std::string> env = {display.DisplayVariable(),
                                  "SDL_AUDIODRIVER=dummy",
                                  "XDG_RUNTIME_DIR=" + scratch / "runtime",
                                  "XDG_CONFIG_HOME=" + scratch / "config",
                                  "HOME=" + scratch / "home",
                                  "TMPDIR=" + scratch.Path()};
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!errFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = VDMQ_SETUP_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(SetupWindow, UnderAWindowManagerTheWindowIsExactlyTheDialogWithItsOneCaption) {
  for (const char* tool : {"xdotool", "xprop", "xwininfo", "xwd"})
    if (!TWindowManagerDisplay::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  // The dialog drawn headless, for a game that is not installed.
  TPixmap dialog;
  {
    TSetupSandbox sandbox;
    sandbox.SetValue("InstallPath", "");
    TSetupRun run;
    run.Then([&] {
      App().PaintAndPresent();
      dialog = fmMain->Store();
      fmMain->Close();
    });
    EXPECT_EQ(run.Run(), 0);
  }
  ASSERT_EQ(dialog.Width(), 486);
  ASSERT_EQ(dialog.Height(), 345);

  vdmq::test::TScratch scratch("setup-window");
  const auto display = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  if (!display->Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const pid_t pid = SpawnSetup(*display, scratch);
  ASSERT_GT(pid, 0);
  struct TEnd {
    pid_t pid;
    ~TEnd() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } end{pid};

  const std::string window = display->WindowOf(pid);
  ASSERT_FALSE(window.empty()) << "no window";
  const TRect placed = Bounds((1280 - 486) / 2, (1024 - 345) / 2, 486, 345);
  const TRect at = display->WaitForGeometry(window, [&](const TRect& r) { return r == placed; });
  EXPECT_EQ(at, placed) << at.Left << "," << at.Top << " " << at.Width() << "x" << at.Height();
  EXPECT_EQ(display->Property(window, "_NET_FRAME_EXTENTS"), "0, 0, 0, 0");
  // The title in the legacy names and the icon's as well as in the extended one, all typed UTF-8.
  for (const char* name : {"WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    std::string value;
    EXPECT_TRUE(testing::WaitUntil([&] {
      return (value = display->TypedProperty(window, name)) == "UTF8_STRING = \"ｳﾞｪﾙﾄﾞﾏﾙｸ Q 体験版ｾｯﾄｱｯﾌﾟ\"";
    })) << name
        << ": " << value;
  }
  const TPixmap shown = display->WaitForPicture(window, dialog);
  const std::string file = (fs::current_path() / "setup_window.png").string();
  SavePng(file, shown);
  std::printf("setup window: %s\n", file.c_str());
  EXPECT_EQ(ComparePixmaps(shown, dialog), 0);
  // Nothing drawn around it: the root stays black.
  const TPixmap root = display->Picture("root");
  long around = 0;
  for (int y = 0; y < root.Height(); ++y)
    for (int x = 0; x < root.Width(); ++x)
      if (!placed.Contains(x, y)) around += root.Pixel(x, y) != 0;
  EXPECT_EQ(around, 0);
}

// The display going away under the dialog (its server ends, as at a logout): SETUP ends at once
// with status 1 and a line that says why, and its lock goes with it.
TEST(SetupWindow, TheDisplayGoingAwayEndsItAtOnceWithStatusOne) {
  if (!TWindowManagerDisplay::HaveTool("xdotool")) GTEST_SKIP() << "xdotool is missing";
  vdmq::test::TScratch scratch("setup-window-lost");
  auto display = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  if (!display->Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string errFile = scratch / "stderr.txt";
  const pid_t pid = SpawnSetup(*display, scratch, errFile);
  ASSERT_GT(pid, 0);
  if (display->WindowOf(pid).empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "no window";
  }
  display->EndServer();
  const testing::TChildEnd end = testing::WaitForEnd(pid);
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.status, 1) << "signal " << end.signal;
  EXPECT_LT(end.took, 2s);
  std::ifstream in(errFile);
  const std::string err((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(err.find("the connection to the display"), std::string::npos) << err;
  setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
  EXPECT_EQ(TLinuxMutexService().Open("VDM_Q SETUP"), nullptr) << "the lock stayed";
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vdmq::setup::test
