// The built program in a scratch game folder of its own: a second copy ends at once with status
// 255 (a lock that cannot be made too, saying why), without a display or with one that is not there
// the program ends with status 1 and says why, and under a virtual X server
// it is played with real pointer and key events from the start screen to the map, through the
// system menu, to the quit question of the close button; SIGTERM ends it in order at the start
// screen, on the map and in a battle; and the display going away under it, alone or together with
// SIGTERM, ends it at once at the start screen, on the map and in a movie. Every step waits for the
// screen, window or end it needs, with a generous deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "BattleWalk.h"
#include "ScreensTestSupport.h"
#include "battle/F_btmain.h"
#include "formkit/Chbcbtn.h"
#include "platform/core/StdCtrls.h"
#include "platform/headless/PngFile.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistryStore.h"
#include "screens/F_evmes.h"
#include "screens/F_sysmes.h"
#include "screens/Main.h"
#include "support/DisplayTools.h"
#include "support/Golden.h"
#include "support/GoldenArchive.h"
#include "support/HeldLock.h"
#include "support/Scratch.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"
#include "support/WindowManagerDisplay.h"

extern char** environ;

namespace vdmq {
namespace {

namespace fs = std::filesystem;
using testing::TDisplayTools;
using testing::WaitUntil;
using namespace std::chrono_literals;

struct TExit {
  int status = -1000;  // the exit status, or -1000 when the program did not end in time
  std::string err;
  std::chrono::milliseconds took{0};  // from the start of the wait to the end
};

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_ / "game");
    for (const char* d : {"runtime", "config", "home"}) fs::create_directories(scratch_ / d);
    fs::permissions(scratch_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    program_ = scratch_ / "game/vdm_q_t";
    fs::copy_file(VDMQ_GAME_PROGRAM, program_);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  // Starts the program with only the given variables besides its own folders; -1 when it cannot.
  pid_t Spawn(std::vector<std::string> env) {
    env.push_back("XDG_RUNTIME_DIR=" + scratch_ / "runtime");
    env.push_back("XDG_CONFIG_HOME=" + scratch_ / "config");
    env.push_back("HOME=" + scratch_ / "home");
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    // The sanitizer build checks the program's memory and arithmetic as it checks the tests', but
    // not its leaks: SDL unloads the X, GL, audio and message-bus libraries at its end, and what they
    // keep for the life of the process is then left without a library name to set it aside by. The
    // game's own leaks are checked in-process by the tests that play it headless.
    if (const char* value = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + value);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errFile = scratch_ / ("stderr" + std::to_string(spawned_++) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string path = program_.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    errOf_[pid] = errFile;
    return pid;
  }
  // Waits at most the given time for the program to end (killed after it).
  TExit Wait(pid_t pid, std::chrono::milliseconds limit = testing::kPatience) {
    TExit out;
    const testing::TChildEnd end = testing::WaitForEnd(pid, limit);
    if (!end.ended) return out;
    out.took = end.took;
    out.status = end.signal != 0 ? 128 + end.signal : end.status;
    std::ifstream in(errOf_[pid]);
    out.err.assign(std::istreambuf_iterator<char>(in), {});
    return out;
  }
  // The game folder: the data set beside the program and an empty save folder.
  void CopyDataSet() {
    for (const char* d : {"dat", "snd", "inter"})
      if (fs::exists(test::TGameFolder::DataSet() / d))
        fs::copy(test::TGameFolder::DataSet() / d, scratch_ / ("game/" + std::string(d)), fs::copy_options::recursive);
    fs::create_directories(scratch_ / "game/save");
  }
  // Runs the program to its end, at most 30 s.
  TExit Run(std::vector<std::string> env) { return Wait(Spawn(std::move(env))); }
  test::TScratch scratch_{"program"};
  fs::path program_;
  int spawned_ = 0;
  std::map<pid_t, std::string> errOf_;
};

// Another copy holding the lock ends the program at once with status 255 and without a word; a lock
// that cannot be made (a pipe at its name) ends it the same way but says what stands where.
TEST_F(RealProgram, ASecondCopyEndsAtOnceWithStatus255AndALockThatCannotBeMadeSaysWhy) {
  // The lock as the program makes it under the same runtime folder.
  setenv("XDG_RUNTIME_DIR", (scratch_ / "runtime").c_str(), 1);
  TLinuxMutexService mutexes;
  const std::string file = mutexes.LockFile("VDM_Q GAME");
  for (const bool pipe : {false, true}) {
    EMutexCreate created = EMutexCreate::Failed;
    auto lock = mutexes.Create("VDM_Q GAME", &created);
    ASSERT_EQ(created, EMutexCreate::Created);
    if (pipe) {
      lock.reset();
      fs::remove(file);
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    const TExit e = Run({});
    EXPECT_EQ(e.status, 255) << e.err;
    EXPECT_EQ(
        e.err,
        pipe ? "vdmq: the single-instance lock cannot be made: " + file + " is a named pipe, not a lock file\n" : "");
    EXPECT_LT(e.took, 10s);
  }
  unsetenv("XDG_RUNTIME_DIR");
}

// Without a display, and with a DISPLAY that names no server (a stale terminal, an ssh session without
// forwarding), the program says why in one line and ends at once with status 1, never running unseen
// on another video driver; it writes no file and its lock is free for the next start.
TEST_F(RealProgram, WithoutADisplayOrWithOneThatIsNotThereItEndsWithStatusOneAndSaysWhy) {
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X4998"));
  const struct {
    std::vector<std::string> env;
    const char* says;
  } cases[] = {
      {{"SDL_VIDEODRIVER=x11"}, "cannot open the display"},
      {{"DISPLAY=:4998"}, "cannot open the display \":4998\" named by DISPLAY"},
      {{"WAYLAND_DISPLAY=vdmq-nowhere-4998"}, "cannot open the display \"vdmq-nowhere-4998\" named by WAYLAND_DISPLAY"},
  };
  setenv("XDG_RUNTIME_DIR", (scratch_ / "runtime").c_str(), 1);
  for (const auto& c : cases) {
    std::vector<std::string> env = c.env;
    env.push_back("SDL_AUDIODRIVER=dummy");
    const TExit e = Run(env);
    EXPECT_EQ(e.status, 1) << e.err;
    EXPECT_LT(e.took, 1s) << c.says;
    EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
    EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
    EXPECT_TRUE(fs::is_empty(scratch_ / "config")) << c.says;
    EMutexCreate created = EMutexCreate::Failed;
    EXPECT_TRUE(TLinuxMutexService().Create("VDM_Q GAME", &created)) << c.says;
  }
  unsetenv("XDG_RUNTIME_DIR");
}

// --- the real window under a virtual X server ---

// Pixels that the pointer may light differently (a cell of the map or a button under it) and that
// the animations show in another phase (the arrow of a dialogue page).
constexpr long kPointerMarks = 4000;
const TRect kWholeScreen{0, 0, 800, 600};

// One thing the player does in the real window: a click at a point of the 800 x 600 screen, the
// space key, or a click on the main window's close button; or a movie, which plays to its end.
struct TAction {
  enum EKind { Click, Space, Movie, Close } kind = Click;
  TPoint at;
  std::string on;  // the form on top, for the report
  TPixmap screen;  // the screen before the action, which the real walk waits for
  // How far the real screen may be from it: the pointer's marks, or less where the screen before
  // looks much the same (two pages of one dialogue); -1 where the two cannot be told apart and
  // the walk relies on the order of its input alone.
  long slack = kPointerMarks;
};

// Sets the slack of each action from how far its screen is from the one before.
void SetSlacks(std::vector<TAction>& actions) {
  const TPixmap* before = nullptr;
  for (TAction& a : actions) {
    if (a.screen.Empty()) continue;
    if (before != nullptr) {
      const long apart = TDisplayTools::Differing(*before, a.screen, kWholeScreen);
      a.slack = apart < 400 ? -1 : std::min(kPointerMarks, apart / 2);
    }
    before = &a.screen;
  }
}

// The walk learned headless on the same layout and data: New Game, the opening movie, the boxes
// and dialogue pages up to the map, the system menu opened and closed, and the quit question. The
// screen before every action is kept: the real walk waits for each before it acts (input sent
// earlier would go to the screen still shown, such as the movie).
struct TPlan {
  std::vector<TAction> actions;
  size_t menuAt = 0;  // the first action after the map is reached
  TPixmap start, map;
};

TPlan LearnTheWalk() {
  TPlan plan;
  test::TGameRun run;
  int pages = 0, aside = 0;
  bool menuSeen = false, quitting = false;
  TPoint lastClick{-100, -100};
  const auto near = [](TPoint a, TPoint b) {
    return std::abs(a.X - b.X) <= kDoubleClickSlop && std::abs(a.Y - b.Y) <= kDoubleClickSlop;
  };
  run.Run([&](THeadlessSession& s) {
    s.Backend.Driver = [&]() -> bool {
      TForm* top = TopModal();
      const std::string cls = top ? top->ClassName() : "";
      TAction a;
      a.on = cls.empty() ? "the map" : cls;
      if (cls != "TfmAvi") {
        App().PaintAndPresent();
        a.screen = s.Backend.LastScreen();
      }
      TControl* target = nullptr;
      if (cls == "TfmSave") {
        plan.start = a.screen;
        target = Find<TControl>(top, "btnNewGame");
      } else if (cls == "TfmAvi") {
        // Headless the movie plays to its end; so does the real one.
        a.kind = TAction::Movie;
        if (plan.actions.empty() || plan.actions.back().kind != TAction::Movie) plan.actions.push_back(a);
        return false;
      } else if (cls == "TfmSysMes") {
        target = fmSysMes->btnOk;
      } else if (cls == "TfmEventMes") {
        // Pages turn by the space key, every third by a click on the text.
        if (pages++ % 3 == 2) target = fmEventMes->imgText;
      } else if (cls == "TfmSys") {
        target = Find<TControl>(top, "btnClose");
      } else if (cls.empty() && !menuSeen) {
        menuSeen = true;
        plan.map = a.screen;
        plan.menuAt = plan.actions.size();
        target = fmMain->btnSave;
      } else if (cls.empty() && !quitting) {
        // The close button of the main window's caption.
        quitting = true;
        a.kind = TAction::Close;
        const TRect r = fmMain->TitleBar().CloseButton().Rect;
        a.at = {fmMain->Left() + (r.Left + r.Right) / 2, fmMain->Top() + (r.Top + r.Bottom) / 2};
        plan.actions.push_back(a);
        for (const auto kind : {TInputEvent::MouseMove, TInputEvent::MouseDown, TInputEvent::MouseUp})
          InjectMouse(kind, a.at);
        return true;
      } else {
        ADD_FAILURE() << "the walk met " << a.on;
        return false;
      }
      if (target == nullptr) {
        a.kind = TAction::Space;
        test::AdvanceEventMes();
      } else {
        // A click where the last one was would make a double click of the two when they come
        // soon enough after each other, headless as in the real window (and a double click is no
        // click): it is moved aside, to the left and the right by turns.
        TPoint local{target->Width() / 2, target->Height() / 2};
        if (near(target->ClientToScreen(local), lastClick)) local.X += (++aside % 2) ? -12 : 12;
        a.at = target->ClientToScreen(local);
        lastClick = a.at;
        ClickAt(target, local.X, local.Y, mbLeft, false);
      }
      plan.actions.push_back(a);
      return true;
    };
  });
  SetSlacks(plan.actions);
  return plan;
}

// The real walk's hands and eyes on the game's window.
class TRealWalk {
 public:
  TRealWalk(const TDisplayTools& display, std::string window) : display_(display), window_(std::move(window)) {
    display_.Run("xdotool windowfocus " + window_);
  }
  TPixmap Screen() const { return display_.Picture(window_); }
  // Waits until the window shows the screen, at most slack pixels apart; false after the deadline.
  bool WaitFor(const TPixmap& screen, long slack = kPointerMarks,
               std::chrono::milliseconds limit = testing::kPatience) const {
    const TPixmap now = display_.WaitForPicture(
        window_, [&](const TPixmap& p) { return TDisplayTools::Differing(p, screen, kWholeScreen) <= slack; }, limit);
    return TDisplayTools::Differing(now, screen, kWholeScreen) <= slack;
  }
  // The movie window is black in the corner where the main window has its caption.
  bool MovieShown() const {
    const TPixmap now = Screen();
    return !now.Empty() && now.Pixel(10, 10) == 0;
  }
  void Click(TPoint at) const {
    display_.Run("xdotool mousemove --window " + window_ + " " + std::to_string(at.X) + " " + std::to_string(at.Y) +
                 " click 1");
  }
  // Does the action once the window shows its screen: a movie is waited for, and then its end.
  void Do(const TAction& a) const {
    SCOPED_TRACE(a.on);
    if (a.kind == TAction::Movie) {
      EXPECT_TRUE(WaitUntil([&] { return MovieShown(); })) << "no movie";
      EXPECT_TRUE(WaitUntil([&] { return !MovieShown(); })) << "the movie did not end";
      return;
    }
    if (!a.screen.Empty() && a.slack >= 0 && !WaitFor(a.screen, a.slack)) {
      const TPixmap now = Screen();
      const std::string file = fs::absolute("real_window_not_shown.png").string();
      if (!now.Empty()) SavePng(file, now);
      ADD_FAILURE() << "not shown: " << TDisplayTools::Differing(now, a.screen, kWholeScreen)
                    << " pixels apart, at most " << a.slack << " wanted (" << file << ")";
    }
    if (a.kind == TAction::Space)
      display_.Run("xdotool key --window " + window_ + " space");
    else
      Click(a.at);
  }

 private:
  const TDisplayTools& display_;
  std::string window_;
};

TEST_F(RealProgram, PlaysInTheRealWindowFromTheStartScreenToTheQuitQuestion) {
  if (!testing::TVirtualDisplay::Ensure()) GTEST_SKIP() << "no X display and no Xvfb";
  if (!TDisplayTools::HaveTool("xdotool") || !TDisplayTools::HaveTool("xwd"))
    GTEST_SKIP() << "xdotool or xwd is missing";
  const TPlan plan = LearnTheWalk();
  ASSERT_FALSE(plan.start.Empty());
  ASSERT_FALSE(plan.map.Empty());
  ASSERT_GT(plan.menuAt, 0u);
  ASSERT_FALSE(plan.actions.empty());
  ASSERT_EQ(plan.actions.back().on, "TfmSysMes");
  CopyDataSet();
  const TDisplayTools display(testing::TVirtualDisplay::Name());
  const std::vector<std::string> env = {display.DisplayVariable(), "SDL_AUDIODRIVER=dummy"};
  const pid_t game = Spawn(env);
  ASSERT_GT(game, 0);
  const std::string window = display.WindowOf(game);
  if (window.empty()) {
    kill(game, SIGKILL);
    FAIL() << "no window: " << Wait(game).err;
  }
  const TRealWalk walk(display, window);

  // The start screen, as the headless run drew it.
  const TPixmap start = display.WaitForPicture(window, plan.start);
  const std::string startFile = fs::absolute("real_window_start.png").string();
  ASSERT_FALSE(start.Empty());
  SavePng(startFile, start);
  std::printf("start screen: %s\n", startFile.c_str());
  EXPECT_EQ(ComparePixmaps(start, plan.start), 0) << startFile;
  EXPECT_TRUE(test::IsGoldenArchive());
  EXPECT_TRUE(test::MatchesGolden(start, "screens", "start_screen"));

  // Up to the map: every action as the headless run did it, each once its screen shows.
  for (size_t i = 0; i < plan.menuAt; ++i) walk.Do(plan.actions[i]);
  // The map as the headless run showed it (the pointer may light a cell differently).
  EXPECT_TRUE(walk.WaitFor(plan.map, kPointerMarks, 2 * testing::kPatience));
  const TPixmap map = walk.Screen();
  const std::string mapFile = fs::absolute("real_window_map.png").string();
  ASSERT_FALSE(map.Empty());
  SavePng(mapFile, map);
  std::printf("map: %s\n", mapFile.c_str());
  EXPECT_GT(TDisplayTools::Differing(map, start, {0, 0, 800, 453}), 800 * 453 / 4) << mapFile;

  // The system menu opened with "システム" and closed with "戻る": the options are written.
  size_t at = plan.menuAt;
  for (; at < plan.actions.size() && plan.actions[at].kind != TAction::Close; ++at) walk.Do(plan.actions[at]);
  EXPECT_TRUE(walk.WaitFor(plan.map));
  std::ifstream registryFile(scratch_ / "config/vdmq/registry");
  const std::string registry((std::istreambuf_iterator<char>(registryFile)), {});
  for (const char* option : {"BGM", "PCM", "TURN_MES"}) EXPECT_NE(registry.find(option), std::string::npos) << registry;

  // A second copy meanwhile ends at once and opens no window.
  const pid_t second = Spawn(env);
  EXPECT_EQ(Wait(second).status, 255);
  EXPECT_EQ(display.WindowOf(second, 1s), "");

  // The main window's close button and the quit question answered OK.
  for (; at < plan.actions.size(); ++at) walk.Do(plan.actions[at]);
  const TExit end = Wait(game);
  EXPECT_EQ(end.status, 0) << end.err;
}

// The walk into a battle, learned headless with the battle window: a saved game prepared on the
// start screen's world (that run ends by a termination signal), then, from the start screen that
// lists it, every click with the screen it waits for, up to the battle window. Learned once.
struct TBattlePlan {
  std::string save;  // the saved game's bytes
  std::vector<TAction> actions;
  size_t mapAt = 0;  // the first action on the map
  TPixmap battle;
  TPoint newGame;  // the start screen's New Game button
};

TBattlePlan LearnTheBattleWalk() {
  TBattlePlan plan;
  InstallBattleWindow();
  test::TBattleCells cells;
  const char* slot0 = "C:\\vdmq\\save\\SAVE00.DAT";
  {
    test::TGameRun run;
    test::TScreenScript script;
    script.Then("TfmSave", [&](TForm* top) {
      auto* button = Find<TControl>(top, "btnNewGame");
      plan.newGame = button->ClientToScreen({button->Width() / 2, button->Height() / 2});
      cells = test::PrepareBattleSave(0);
      raise(SIGTERM);
    });
    EXPECT_EQ(run.Run(script), 0);
    std::ifstream in(run.folder.sys.Native(slot0), std::ios::binary);
    plan.save.assign(std::istreambuf_iterator<char>(in), {});
  }
  test::TGameRun run;
  run.folder.sys.WriteFile(slot0, plan.save);
  test::TScreenScript script;
  const auto screen = [&run] {
    App().PaintAndPresent();
    return run.Session()->Backend.LastScreen();
  };
  test::WalkIntoBattle(script, 0, false, cells, [&](TControl* c, TPoint p, bool process) {
    TAction a;
    a.at = c->ClientToScreen(p);
    a.on = TopModal() != nullptr ? TopModal()->ClassName() : "the map";
    a.screen = screen();
    if (a.on == "the map" && plan.mapAt == 0) plan.mapAt = plan.actions.size();
    plan.actions.push_back(a);
    ClickAt(c, p.X, p.Y, mbLeft, process);
  });
  script.Then("TfmBtMain", [&](TForm*) {
    plan.battle = screen();
    raise(SIGTERM);
  });
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
  SetScreensHostMaker(nullptr);
  SetBattleWindowCreator(nullptr);
  SetSlacks(plan.actions);
  return plan;
}

const TBattlePlan& BattlePlan() {
  static const TBattlePlan plan = LearnTheBattleWalk();
  return plan;
}

// The player's options, which every end must keep, under the game's key.
const std::map<std::string, int> kOptions = {{"BGM", 0}, {"PCM", 1}, {"TURN_MES", 0}};
constexpr const char* kOptionKey = "SOFTWARE\\NAVIRO Veldmark\\Veldmark Q Try\\system";

// The real program on the saved game of the battle walk, with the player's options in the options
// file; the walk's places reached on the game's window.
class RealProgramEnd : public RealProgram {
 protected:
  void SetUp() override {
    RealProgram::SetUp();
    if (!TDisplayTools::HaveTool("xdotool") || !TDisplayTools::HaveTool("xwd"))
      GTEST_SKIP() << "xdotool or xwd is missing";
    ASSERT_FALSE(BattlePlan().save.empty());
    ASSERT_GT(BattlePlan().mapAt, 0u);
    ASSERT_FALSE(BattlePlan().battle.Empty());
    CopyDataSet();
    std::ofstream(scratch_ / "game/save/SAVE00.DAT", std::ios::binary) << BattlePlan().save;
    WriteOptions();
  }
  std::string RegistryFile() const { return scratch_ / "config/vdmq/registry"; }
  void WriteOptions() {
    TFileRegistryStore store(RegistryFile());
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(kOptionKey, true));
    for (const auto& [name, value] : kOptions) reg.WriteInteger(name, value);
  }
  void ExpectOptionsKept() {
    TFileRegistryStore store(RegistryFile());
    for (const auto& [name, value] : kOptions)
      EXPECT_EQ(store.ReadValue(kOptionKey, name), std::optional(TRegValue::Integer(value))) << name;
  }
  // The lock went with the game: the next run may start.
  void ExpectLockFree() {
    setenv("XDG_RUNTIME_DIR", (scratch_ / "runtime").c_str(), 1);
    EMutexCreate created = EMutexCreate::Failed;
    EXPECT_NE(TLinuxMutexService().Create("VDM_Q GAME", &created), nullptr);
    unsetenv("XDG_RUNTIME_DIR");
  }
  // Starts the game on the display and waits for its window; -1 (the test failed) when none came.
  pid_t StartOn(const TDisplayTools& display, std::string& window) {
    const pid_t game = Spawn({display.DisplayVariable(), "SDL_AUDIODRIVER=dummy"});
    window = game > 0 ? display.WindowOf(game) : "";
    if (window.empty()) {
      if (game > 0) kill(game, SIGKILL);
      ADD_FAILURE() << "no window: " << Wait(game).err;
      return -1;
    }
    return game;
  }
  // The places the ends are tried at, each reached from the start screen and then seen: the start
  // screen itself, the map after the saved game's loading, the battle window and the opening movie.
  enum EPlace { StartScreen, Map, Battle, Movie };
  static const char* NameOf(EPlace place) {
    static const char* names[] = {"start_screen", "map", "battle", "movie"};
    return names[place];
  }
  static bool Reach(const TRealWalk& walk, EPlace place) {
    const TBattlePlan& plan = BattlePlan();
    if (place == Movie) {
      if (!walk.WaitFor(plan.actions.front().screen)) return false;
      walk.Click(plan.newGame);
      return WaitUntil([&] { return walk.MovieShown(); });
    }
    const size_t actions = place == StartScreen ? 0 : place == Map ? plan.mapAt : plan.actions.size();
    for (size_t i = 0; i < actions; ++i) walk.Do(plan.actions[i]);
    if (place == Battle) {
      // The battle window's caption and frame top (the battle runs on in real time below them).
      return WaitUntil([&] { return TDisplayTools::Differing(walk.Screen(), plan.battle, {0, 0, 800, 22}) < 50; });
    }
    return walk.WaitFor(plan.actions[actions].screen,
                        plan.actions[actions].slack < 0 ? kPointerMarks : plan.actions[actions].slack);
  }
  void Keep(const TRealWalk& walk, const std::string& name) {
    const TPixmap shown = walk.Screen();
    const std::string file = fs::absolute("real_window_end_" + name + ".png").string();
    if (!shown.Empty()) SavePng(file, shown);
  }
};

// SIGTERM at the start screen, on the map and during a battle: each time the game ends within 2 s
// with status 0, the options file keeps the player's options, and the next run starts normally (the
// lock went with the game).
TEST_F(RealProgramEnd, ATerminationSignalEndsItInOrderAtTheStartScreenOnTheMapAndInABattle) {
  if (!testing::TVirtualDisplay::Ensure()) GTEST_SKIP() << "no X display and no Xvfb";
  const TDisplayTools display(testing::TVirtualDisplay::Name());
  for (const EPlace place : {StartScreen, Map, Battle}) {
    SCOPED_TRACE(NameOf(place));
    std::string window;
    const pid_t game = StartOn(display, window);
    if (game < 0) continue;
    const TRealWalk walk(display, window);
    EXPECT_TRUE(Reach(walk, place));
    Keep(walk, NameOf(place));
    kill(game, SIGTERM);
    const TExit end = Wait(game);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_LT(end.took, 2s);
    std::printf("%s: ended %lld ms after SIGTERM\n", NameOf(place), static_cast<long long>(end.took.count()));
    ExpectOptionsKept();
  }
  ExpectLockFree();
}

// The display going away under the game (its server ends, as at a logout), alone or together with
// SIGTERM, at the start screen, on the map and in the opening movie: each time the game ends within
// 2 s, with status 1 and a line that says why when the lost display ended it (SIGTERM may end it
// in order first, with status 0), the options file is written again with the player's options (it
// was removed once the game had read it), and the lock goes with the game.
TEST_F(RealProgramEnd, TheDisplayGoingAwayEndsItAtOnceAloneOrTogetherWithATerminationSignal) {
  if (testing::TVirtualDisplay::FindServer().empty() || !TDisplayTools::HaveTool("openbox"))
    GTEST_SKIP() << "no Xvfb or no openbox";
  int run = 0;
  for (const EPlace place : {StartScreen, Map, Movie})
    for (const bool withSignal : {false, true}) {
      const std::string name = std::string(NameOf(place)) + (withSignal ? "_with_sigterm" : "");
      SCOPED_TRACE(name);
      testing::TWindowManagerDisplay display({1280, 1024});
      ASSERT_TRUE(display.Ok());
      std::string window;
      const pid_t game = StartOn(display, window);
      if (game < 0) continue;
      const TRealWalk walk(display, window);
      EXPECT_TRUE(Reach(walk, place));
      Keep(walk, "display_" + name);
      fs::remove(RegistryFile());
      // The signal first or the display first, by turns.
      if (withSignal && ++run % 2 == 0) kill(game, SIGTERM);
      display.EndServer();
      if (withSignal && run % 2 == 1) kill(game, SIGTERM);
      const TExit end = Wait(game);
      EXPECT_LT(end.took, 2s);
      std::printf("%s: ended %lld ms after the display (status %d)\n", name.c_str(),
                  static_cast<long long>(end.took.count()), end.status);
      if (withSignal) {
        EXPECT_TRUE(end.status == 0 || end.status == 1) << end.status << ": " << end.err;
      } else {
        EXPECT_EQ(end.status, 1) << end.err;
      }
      if (end.status == 1) {
        EXPECT_NE(end.err.find("the connection to the display"), std::string::npos) << end.err;
      }
      ExpectOptionsKept();
      ExpectLockFree();
      WriteOptions();
    }
}

// A named pipe at a save slot and at the registry file: the program neither waits on them nor
// replaces them. The start screen shows as without any save (the slot counts as empty), the program
// says once why the registry cannot be read, and SIGTERM ends it at once with status 0.
TEST_F(RealProgram, APipeAtASaveSlotAndAtTheRegistryHoldsNothingUp) {
  if (!testing::TVirtualDisplay::Ensure()) GTEST_SKIP() << "no X display and no Xvfb";
  if (!TDisplayTools::HaveTool("xdotool") || !TDisplayTools::HaveTool("xwd"))
    GTEST_SKIP() << "xdotool or xwd is missing";
  // The start screen of a game folder without saves, drawn headless.
  TPixmap start;
  {
    test::TGameRun run;
    test::TScreenScript script;
    script.Then("TfmSave", [&](TForm*) {
      App().PaintAndPresent();
      start = run.Session()->Backend.LastScreen();
      raise(SIGTERM);
    });
    EXPECT_EQ(run.Run(script), 0);
  }
  ASSERT_FALSE(start.Empty());
  CopyDataSet();
  fs::create_directories(scratch_ / "config/vdmq");
  const std::string slot = scratch_ / "game/save/SAVE03.DAT", registry = scratch_ / "config/vdmq/registry";
  ASSERT_EQ(mkfifo(slot.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(registry.c_str(), 0600), 0);

  const TDisplayTools display(testing::TVirtualDisplay::Name());
  const pid_t game = Spawn({display.DisplayVariable(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(game, 0);
  const std::string window = display.WindowOf(game);
  if (window.empty()) {
    kill(game, SIGKILL);
    FAIL() << "no window: " << Wait(game).err;
  }
  const TPixmap shown = display.WaitForPicture(window, start, kPointerMarks - 1);
  const std::string file = fs::absolute("real_window_pipes_start.png").string();
  if (!shown.Empty()) SavePng(file, shown);
  std::printf("start screen with pipes: %s\n", file.c_str());
  EXPECT_LT(TDisplayTools::Differing(shown, start, kWholeScreen), kPointerMarks) << file;

  kill(game, SIGTERM);
  const TExit end = Wait(game);
  EXPECT_EQ(end.status, 0) << end.err;
  struct stat st;
  EXPECT_TRUE(lstat(slot.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the slot is left as it stands";
  EXPECT_TRUE(lstat(registry.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the registry is left as it stands";
  const std::string told = "the registry file " + registry + " cannot be read (not a regular file)";
  const size_t at = end.err.find(told);
  EXPECT_NE(at, std::string::npos) << end.err;
  EXPECT_EQ(end.err.find(told, at + 1), std::string::npos) << "said once: " << end.err;
}

// Another program keeps the registry's lock (a hung copy, a backup tool): SIGTERM ends the game's
// wait for it within a second, with status 0; without a signal the window comes after the wait,
// which is said once on standard error, and SIGTERM then ends the game as quickly, its end not
// waiting again. The registry file stays as it was.
TEST_F(RealProgram, AKeptRegistryLockHoldsTheStartAFewSecondsAtMost) {
  if (!testing::TVirtualDisplay::Ensure()) GTEST_SKIP() << "no X display and no Xvfb";
  CopyDataSet();
  const std::string registry = scratch_ / "config/vdmq/registry";
  ASSERT_TRUE(TFileRegistryStore(registry).CreateKey("SOFTWARE\\NAVIRO Veldmark\\Veldmark Q Try\\system"));
  std::ifstream in(registry, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  const test::THeldLock held(registry + ".lock");
  ASSERT_TRUE(held.Held());
  const TDisplayTools display(testing::TVirtualDisplay::Name());
  const std::string told = "the registry file " + registry + " cannot be locked (another program holds";
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "SIGTERM in the wait" : "no signal");
    const auto start = std::chrono::steady_clock::now();
    const pid_t game = Spawn({display.DisplayVariable(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(game, 0);
    if (signal) {
      EXPECT_TRUE(WaitUntil([&] { return test::HasOpen(game, registry + ".lock"); })) << "no wait for the lock";
    } else {
      EXPECT_NE(display.WindowOf(game), "") << "no window";
      std::printf(
          "the window came %lld ms after the start\n",
          static_cast<long long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    }
    kill(game, SIGTERM);
    const TExit end = Wait(game);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_LT(end.took, 1s) << "the options' write at the end waits no more";
    const size_t at = end.err.find(told);
    EXPECT_NE(at, std::string::npos) << end.err;
    EXPECT_EQ(end.err.find(told, at + 1), std::string::npos) << "said once: " << end.err;
    std::ifstream after(registry, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
  }
}

// Resident memory of a process in kB (0 when it cannot be read).
long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The opening movie and the turn's voices are regular files of 200 MB (sparse), larger than any
// movie or sound can sensibly be: New Game passes the movie over as one that cannot be played, with
// the game's memory flat (they used to be read whole, as a link to /dev/zero was read until the game
// was killed, deaf to SIGTERM), and shows the first turn's report over the map as the headless run
// does; SIGTERM then ends the game within a second. (A link to a device counts as a missing file
// already where the data files are looked up, which asks for the disc.)
TEST_F(RealProgram, AnOversizedMovieIsPassedOverAndATerminationSignalStillEndsTheGame) {
  if (!testing::TVirtualDisplay::Ensure()) GTEST_SKIP() << "no X display and no Xvfb";
  if (!TDisplayTools::HaveTool("xdotool") || !TDisplayTools::HaveTool("xwd"))
    GTEST_SKIP() << "xdotool or xwd is missing";
  // The start screen, its New Game button and the first turn's report over the map, as a headless
  // run shows them.
  TPixmap start, report;
  TPoint newGame;
  {
    test::TGameRun run;
    test::TScreenScript script;
    script.Then("TfmSave", [&](TForm* top) {
      App().PaintAndPresent();
      start = run.Session()->Backend.LastScreen();
      TControl* button = Find<TControl>(top, "btnNewGame");
      newGame = button->ClientToScreen({button->Width() / 2, button->Height() / 2});
      Click(button, mbLeft, false);
    });
    script.Then("TfmSysMes", [&](TForm*) {
      App().PaintAndPresent();
      report = run.Session()->Backend.LastScreen();
      raise(SIGTERM);
    });
    EXPECT_EQ(run.Run(script), 0);
  }
  ASSERT_FALSE(start.Empty());
  ASSERT_FALSE(report.Empty());
  CopyDataSet();
  for (const char* file : {"inter/INT_T01.str", "snd/ERI_002.WAV", "snd/PET_002.WAV"}) {
    fs::remove(scratch_ / ("game/" + std::string(file)));
    std::ofstream(scratch_ / ("game/" + std::string(file)));
    fs::resize_file(scratch_ / ("game/" + std::string(file)), 200u << 20);
  }
  const TDisplayTools display(testing::TVirtualDisplay::Name());
  const pid_t game = Spawn({display.DisplayVariable(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(game, 0);
  const std::string window = display.WindowOf(game);
  if (window.empty()) {
    kill(game, SIGKILL);
    FAIL() << "no window: " << Wait(game).err;
  }
  const TRealWalk walk(display, window);
  // Waits for a state, watching the game's memory: a game that grows past 1 GB is stopped.
  long mostKb = 0;
  const auto waitUntil = [&](const std::function<bool()>& done) {
    bool grown = false;
    const bool came = WaitUntil([&] {
      mostKb = std::max(mostKb, ResidentKb(game));
      grown = mostKb > 1024 * 1024;
      return grown || done();
    });
    if (grown) kill(game, SIGKILL);
    return came && !grown;
  };
  EXPECT_TRUE(waitUntil([&] { return TDisplayTools::Differing(walk.Screen(), start, kWholeScreen) < kPointerMarks; }));
  const long startKb = ResidentKb(game);
  walk.Click(newGame);
  // The first turn's report over the map.
  TPixmap shown;
  EXPECT_TRUE(waitUntil([&] {
    return TDisplayTools::Differing(shown = walk.Screen(), report, kWholeScreen) < kPointerMarks;
  })) << "the game's memory reached "
      << mostKb << " kB";
  mostKb = std::max(mostKb, ResidentKb(game));
  EXPECT_LT(mostKb, startKb + 256 * 1024) << "from " << startKb << " kB at the start screen";
  const std::string file = fs::absolute("real_window_oversized_movie.png").string();
  if (!shown.Empty()) SavePng(file, shown);
  kill(game, SIGTERM);
  const TExit end = Wait(game);
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_LT(end.took, 1s);
  std::printf("memory %ld kB at the start screen, %ld kB at most; ended %lld ms after SIGTERM (%s)\n", startKb, mostKb,
              static_cast<long long>(end.took.count()), file.c_str());
}

}  // namespace
}  // namespace vdmq
