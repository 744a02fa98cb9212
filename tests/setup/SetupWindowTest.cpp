// The built SETUP as a desktop window under a window manager (openbox on a virtual X server): the
// window is exactly its dialog, centred, without a frame of the window manager's, and shows the
// dialog's one caption as the same dialog is drawn headless; another program's window taking the
// focus turns the caption inactive until SETUP has the focus again, and the window manager's close
// ends SETUP. Its title is text to every window manager and tool, its uninstall question shows a long
// folder whole, and its display going away ends it at once, as a display that is not there or a lock
// that cannot be made end it at start, saying why. Every step waits for what it needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "SetupSupport.h"
#include "platform/core/Application.h"
#include "platform/core/MessageDialog.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/PngFile.h"
#include "platform/headless/TestKit.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistryStore.h"
#include "setup/SetupForm.h"
#include "support/HeldLock.h"
#include "support/Scratch.h"
#include "support/Waiting.h"
#include "support/WindowManagerDisplay.h"

namespace vdmq::setup::test {
namespace {

namespace fs = std::filesystem;
using testing::TWindowManagerDisplay;
using namespace std::chrono_literals;

// The dialog drawn headless for a game that is not installed: with the focus, and while another
// program has it.
struct TDialogPictures {
  TPixmap focused, unfocused;
};

const TDialogPictures& Dialog() {
  static const TDialogPictures pictures = [] {
    TDialogPictures p;
    TSetupSandbox sandbox;
    sandbox.SetValue("InstallPath", "");
    TSetupRun run;
    run.Then([&] {
         App().PaintAndPresent();
         p.focused = fmMain->Store();
         dynamic_cast<THeadlessBackend&>(App().Backend()).WmFocus(false);
       })
        .Then([&] {
          App().PaintAndPresent();
          p.unfocused = fmMain->Store();
          fmMain->Close();
        });
    EXPECT_EQ(run.Run(), 0);
    return p;
  }();
  return pictures;
}

// SETUP started on a display of a window manager, killed at the end unless it ended on its own.
class SetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xdotool", "xprop", "xwininfo", "xwd", "wmctrl"})
      if (!TWindowManagerDisplay::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
    ASSERT_EQ(Dialog().focused.Width(), 486);
    ASSERT_EQ(Dialog().focused.Height(), 345);
    for (const char* d : {"runtime", "config", "home"}) fs::create_directories(scratch_ / d);
    fs::permissions(scratch_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    display_ = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
    if (!display_->Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    display_.reset();
  }
  // Starts SETUP, its errors into errFile when one is given; its window ("" when none came).
  std::string Start(const std::string& errFile = "") { return Spawn(errFile) ? display_->WindowOf(pid_) : ""; }
  // Starts SETUP without waiting for its window, on the display the variable names (by default the
  // test's own); false when it cannot be started.
  bool Spawn(const std::string& errFile = "", const std::string& displayVariable = "") {
    std::vector<std::string> env = {displayVariable.empty() ? display_->DisplayVariable() : displayVariable,
                                    "SDL_AUDIODRIVER=dummy",
                                    "XDG_RUNTIME_DIR=" + scratch_ / "runtime",
                                    "XDG_CONFIG_HOME=" + scratch_ / "config",
                                    "HOME=" + scratch_ / "home",
                                    "TMPDIR=" + scratch_.Path()};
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
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0;
  }
  // Waits until the window shows the picture; the last picture.
  TPixmap WaitForPicture(const std::string& window, const TPixmap& want) const {
    return display_->WaitForPicture(window, want);
  }
  // Keeps a picture for the reader of the test's output.
  static void Keep(const TPixmap& picture, const std::string& name) {
    const std::string file = (fs::current_path() / (name + ".png")).string();
    SavePng(file, picture);
    std::printf("%s: %s\n", name.c_str(), file.c_str());
  }

  vdmq::test::TScratch scratch_{"setup-window"};
  std::unique_ptr<TWindowManagerDisplay> display_;
  pid_t pid_ = -1;
};

TEST_F(SetupWindow, UnderAWindowManagerTheWindowIsExactlyTheDialogWithItsOneCaption) {
  const TPixmap& dialog = Dialog().focused;
  const std::string window = Start();
  ASSERT_FALSE(window.empty()) << "no window";
  const TRect placed = Bounds((1280 - 486) / 2, (1024 - 345) / 2, 486, 345);
  const TRect at = display_->WaitForGeometry(window, [&](const TRect& r) { return r == placed; });
  EXPECT_EQ(at, placed) << at.Left << "," << at.Top << " " << at.Width() << "x" << at.Height();
  EXPECT_EQ(display_->Property(window, "_NET_FRAME_EXTENTS"), "0, 0, 0, 0");
  // The title in the legacy names and the icon's as well as in the extended one, all typed UTF-8.
  for (const char* name : {"WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    std::string value;
    EXPECT_TRUE(testing::WaitUntil([&] {
      return (value = display_->TypedProperty(window, name)) == "UTF8_STRING = \"ｳﾞｪﾙﾄﾞﾏﾙｸ Q 体験版ｾｯﾄｱｯﾌﾟ\"";
    })) << name
        << ": " << value;
  }
  const TPixmap shown = WaitForPicture(window, dialog);
  Keep(shown, "setup_window");
  EXPECT_EQ(ComparePixmaps(shown, dialog), 0);
  // Nothing drawn around it: the root stays black.
  const TPixmap root = display_->Picture("root");
  long around = 0;
  for (int y = 0; y < root.Height(); ++y)
    for (int x = 0; x < root.Width(); ++x)
      if (!placed.Contains(x, y)) around += root.Pixel(x, y) != 0;
  EXPECT_EQ(around, 0);
}

// Another client, in the screen's corner beside the dialog, takes the focus and SETUP takes it
// back; then the window manager closes SETUP, which ends with status 0.
TEST_F(SetupWindow, TheCaptionFollowsTheFocusAndTheWindowManagersCloseEndsTheProgram) {
  if (!TWindowManagerDisplay::HaveTool("xmessage")) GTEST_SKIP() << "xmessage is missing";
  ASSERT_GT(ComparePixmaps(Dialog().focused, Dialog().unfocused), 0) << "the caption looks the same either way";
  const std::string window = Start();
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(ComparePixmaps(WaitForPicture(window, Dialog().focused), Dialog().focused), 0);

  const std::string otherWindow = display_->StartClient("vdmq another program");
  ASSERT_FALSE(otherWindow.empty()) << "no window of the other program";
  display_->Run("wmctrl -i -a " + otherWindow);
  const TPixmap unfocused = WaitForPicture(window, Dialog().unfocused);
  Keep(unfocused, "setup_window_unfocused");
  EXPECT_EQ(ComparePixmaps(unfocused, Dialog().unfocused), 0) << "the caption drawn inactive";
  display_->Run("wmctrl -i -a " + window);
  EXPECT_EQ(ComparePixmaps(WaitForPicture(window, Dialog().focused), Dialog().focused), 0)
      << "the caption active again";

  display_->Run("wmctrl -i -c " + window);
  const testing::TChildEnd end = testing::WaitForEnd(std::exchange(pid_, -1));
  ASSERT_TRUE(end.ended) << "SETUP did not end";
  EXPECT_EQ(end.status, 0) << "signal " << end.signal;
}

// An "InstallPath" of 150 characters: the uninstall question in the real window is the one drawn
// headless for the same value, which shows the whole folder wrapped inside the box.
TEST_F(SetupWindow, TheUninstallQuestionShowsAWholeLongFolder) {
  std::string installPath = scratch_ / "games/";
  for (int i = 0; installPath.size() < 150; ++i) installPath += "library" + std::to_string(i) + "/";
  installPath.resize(149);
  installPath += "/";
  ASSERT_EQ(installPath.size(), 150u);
  // The value names no game path in the headless sandbox, nor a folder that holds the game here:
  // both ask the question that announces a registry-only removal, naming the folder.
  TPixmap installed, asked;
  TPoint button;  // the uninstall button's middle on the window
  {
    TSetupSandbox sandbox;
    sandbox.SetValue("InstallPath", installPath);
    TSetupRun run;
    run.screen = {486, 345};
    run.Then([&] {
         App().PaintAndPresent();
         installed = dynamic_cast<THeadlessBackend&>(App().Backend()).LastScreen();
         auto* b = Find<TControl>(fmMain, "btnUnInst");
         button = b->ClientToScreen({b->Width() / 2, b->Height() / 2});
       })
        .Click("btnUnInst")
        .Then([&] {
          App().PaintAndPresent();
          asked = dynamic_cast<THeadlessBackend&>(App().Backend()).LastScreen();
          auto* box = dynamic_cast<TMessageForm*>(TopModal());
          ASSERT_NE(box, nullptr);
          std::string shown;
          for (const std::string& line : box->Text()->Lines()) shown += line;
          EXPECT_NE(shown.find(installPath + "vdm_q_t"), std::string::npos) << shown;
        })
        .Answer("Cancel")
        .Click("Button1");
    ASSERT_EQ(run.Run(), 0);
    ASSERT_EQ(run.boxes.size(), 1u);
  }
  {
    TFileRegistryStore store(scratch_ / "config/vdmq/registry");
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("Software\\NAVIRO Veldmark\\Veldmark Q Try", true));
    reg.WriteString("InstallPath", installPath);
  }
  const std::string window = Start();
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(ComparePixmaps(WaitForPicture(window, installed), installed), 0);
  display_->Run("xdotool mousemove --window " + window + " " + std::to_string(button.X) + " " +
                std::to_string(button.Y) + " click 1");
  const TPixmap shown = WaitForPicture(window, asked);
  Keep(shown, "setup_window_long_question");
  EXPECT_EQ(ComparePixmaps(shown, asked), 0);
}

// The display going away under the dialog (its server ends, as at a logout): SETUP ends at once
// with status 1 and a line that says why, and its lock goes with it.
TEST_F(SetupWindow, TheDisplayGoingAwayEndsItAtOnceWithStatusOne) {
  const std::string errFile = scratch_ / "stderr.txt";
  const std::string window = Start(errFile);
  ASSERT_FALSE(window.empty()) << "no window";
  display_->EndServer();
  const testing::TChildEnd end = testing::WaitForEnd(std::exchange(pid_, -1));
  ASSERT_TRUE(end.ended) << "SETUP did not end";
  EXPECT_EQ(end.status, 1) << "signal " << end.signal;
  EXPECT_LT(end.took, 2s);
  std::ifstream in(errFile);
  const std::string err((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(err.find("the connection to the display"), std::string::npos) << err;
  setenv("XDG_RUNTIME_DIR", (scratch_ / "runtime").c_str(), 1);
  EXPECT_EQ(TLinuxMutexService().Open("VDM_Q SETUP"), nullptr) << "the lock stayed";
  unsetenv("XDG_RUNTIME_DIR");
}

// Another program keeps the registry's lock (a hung game, a backup tool): SIGTERM ends SETUP's
// wait for it within a second; without a signal the dialog comes after the wait, which is said
// once on standard error. The registry file stays as it was.
TEST_F(SetupWindow, AKeptRegistryLockHoldsTheStartAFewSecondsAtMost) {
  const std::string registry = scratch_ / "config/vdmq/registry";
  ASSERT_TRUE(TFileRegistryStore(registry).CreateKey("Software\\NAVIRO Veldmark\\Veldmark Q Try"));
  const auto read = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string before = read(registry);
  const vdmq::test::THeldLock held(registry + ".lock");
  ASSERT_TRUE(held.Held());
  const std::string told = "the registry file " + registry + " cannot be locked (another program holds";
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "SIGTERM in the wait" : "no signal");
    const std::string errFile = scratch_ / "stderr.txt";
    if (signal) {
      ASSERT_TRUE(Spawn(errFile));
      EXPECT_TRUE(testing::WaitUntil([&] { return vdmq::test::HasOpen(pid_, registry + ".lock"); }));
    } else {
      EXPECT_EQ(ComparePixmaps(WaitForPicture(Start(errFile), Dialog().focused), Dialog().focused), 0);
    }
    kill(pid_, SIGTERM);
    const testing::TChildEnd end = testing::WaitForEnd(std::exchange(pid_, -1));
    EXPECT_EQ(end.status, 0) << "signal " << end.signal;
    EXPECT_LT(end.took, 1s);
    const std::string err = read(errFile);
    const size_t at = err.find(told);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(told, at + 1), std::string::npos) << "said once: " << err;
    EXPECT_EQ(read(registry), before);
  }
}

// A display that is not there (a stale DISPLAY) ends SETUP at once with status 1 and a line naming it,
// never in a window no one sees; a lock that cannot be made (a pipe at its name) ends it with 255 and
// a line saying what stands where. Neither leaves its lock held or writes the registry file.
TEST_F(SetupWindow, ADisplayThatIsNotThereOrALockThatCannotBeMadeEndsItAtOnceAndSaysWhy) {
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X4998"));
  const std::string lock = scratch_ / "runtime/vdmq/VDM_Q%20SETUP.lock";
  const struct {
    std::string display;
    bool pipe;
    int status;
    std::string says;
  } cases[] = {
      {"DISPLAY=:4998", false, 1, "cannot open the display \":4998\" named by DISPLAY"},
      {display_->DisplayVariable(), true, 255, lock + " is a named pipe, not a lock file"},
  };
  setenv("XDG_RUNTIME_DIR", (scratch_ / "runtime").c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    if (c.pipe) {
      fs::remove(lock);  // the lock file the first start left
      ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    }
    const std::string errFile = scratch_ / "stderr.txt";
    ASSERT_TRUE(Spawn(errFile, c.display));
    const testing::TChildEnd end = testing::WaitForEnd(std::exchange(pid_, -1));
    ASSERT_TRUE(end.ended) << "SETUP did not end";
    EXPECT_EQ(end.status, c.status) << "signal " << end.signal;
    EXPECT_LT(end.took, 1s);
    std::ifstream in(errFile);
    const std::string err((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(TLinuxMutexService().Open("VDM_Q SETUP"), nullptr) << "the lock stayed";
    EXPECT_TRUE(fs::is_empty(scratch_ / "config"));
  }
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vdmq::setup::test
