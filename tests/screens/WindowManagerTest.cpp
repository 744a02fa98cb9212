// The built game as a desktop window under a window manager (openbox on virtual X servers of
// 1280 x 1024 and 1920 x 1080): the window carries no frame of the window manager's and shows the
// game's one caption; maximised by the window manager or by the game's own button it is the
// maximised main window, restored it is 800 x 600 again, it cannot be made smaller than the game,
// a drag of the caption moves it, and so does the move of the caption's menu, from the keyboard.
// The system menu and a battle opened in the maximised window lie inside it once it is restored,
// and their buttons answer. Another program's window taking the focus turns the active caption
// inactive until the game has the focus again, and the window manager's close asks the quit
// question, whose OK ends the game. A press and release together on the caption moves nothing, and
// the title is text to every window manager and tool. What it shows is compared with the same game
// run headless on a stand-in window system. Every step waits for the picture, place or answer of
// the window manager that it needs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

#include "BattleWalk.h"
#include "ScreensTestSupport.h"
#include "battle/F_btmain.h"
#include "formkit/Chbcbtn.h"
#include "platform/core/StdCtrls.h"
#include "platform/headless/PngFile.h"
#include "screens/F_save.h"
#include "screens/F_sysmes.h"
#include "screens/Main.h"
#include "support/Scratch.h"
#include "support/Waiting.h"
#include "support/WindowManagerDisplay.h"

extern char** environ;

namespace vdmq {
namespace {

namespace fs = std::filesystem;
using testing::TWindowManagerDisplay;
using namespace std::chrono_literals;

// The folder the test started in (the headless runs make the game's folder current).
const fs::path kStartFolder = fs::current_path();

// What the same game shows headless on a stand-in window system of a 1280 x 1024 display, and where
// the real walk clicks: the start screen at the designed size, maximised, while another program
// has the focus and under the quit question of a close request (and that question's OK), the line
// of a game saved at its first turn and OK, the notice that it was loaded and its OK, the map after
// loading it, and the map maximised by the main window's own button (which then restores it).
struct TLearned {
  TPixmap start, startMaximised, startUnfocused, quit, chosen, loaded, map, mapMaximised;
  TPoint slotLine, ok, quitOk, loadedOk, maximise, restore;
  std::vector<std::pair<std::string, std::string>> saves;  // the saved game's files: name, bytes
};

const TLearned& Learned() {
  static const TLearned learned = [] {
    TLearned learnedNow;
    TLearned* l = &learnedNow;
    test::TGameRun run;
    {
      test::TScreenScript script;
      script.NewGameToFirstTurn().Then("", [](TForm*) { EXPECT_TRUE(test::SaveQuietly(0)); }).Quit();
      EXPECT_EQ(run.Run(script), 0);
      EXPECT_TRUE(script.Done());
    }
    for (const auto& e : fs::directory_iterator(run.folder.Native("save"))) {
      std::ifstream in(e.path(), std::ios::binary);
      l->saves.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    const auto backend = []() -> THeadlessBackend& { return dynamic_cast<THeadlessBackend&>(App().Backend()); };
    const auto shot = [&] {
      App().ProcessMessages();
      App().PaintAndPresent();
      return backend().LastScreen();
    };
    const auto centre = [](const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
    test::TScreenScript script;
    script
        .Then(
            "TfmSave",
            [&](TForm* top) {
              l->start = shot();
              backend().WmMaximize();
              l->startMaximised = shot();
              backend().WmRestore();
              App().ProcessMessages();
              backend().WmFocus(false);
              l->startUnfocused = shot();
              backend().WmFocus(true);
              App().ProcessMessages();
              auto* save = dynamic_cast<TfmSave*>(top);
              l->slotLine = save->lbDat[0]->ClientToScreen({save->lbDat[0]->Width() / 2, save->lbDat[0]->Height() / 2});
              l->ok = save->btnOk->ClientToScreen({save->btnOk->Width() / 2, save->btnOk->Height() / 2});
              TInputEvent close;
              close.kind = TInputEvent::CloseRequest;
              backend().Inject(close);
            })
        .Then("TfmSysMes",
              [&](TForm*) {
                l->quit = shot();
                TfmSysMes* box = test::OpenSysMes();
                l->quitOk = box->btnOk->ClientToScreen({box->btnOk->Width() / 2, box->btnOk->Height() / 2});
                test::AnswerSysMes(false);
              })
        .Then("TfmSave",
              [&](TForm* top) {
                auto* save = dynamic_cast<TfmSave*>(top);
                Click(save->lbDat[0], mbLeft, true);
                l->chosen = shot();
                Click(save->btnOk, mbLeft, false);
              })
        .Then("TfmSysMes",
              [&](TForm*) {
                l->loaded = shot();
                l->loadedOk =
                    fmSysMes->btnOk->ClientToScreen({fmSysMes->btnOk->Width() / 2, fmSysMes->btnOk->Height() / 2});
                test::AnswerSysMes(true);
              })
        .Then("",
              [&](TForm*) {
                l->map = shot();
                l->maximise = centre(fmMain->TitleBar().MaximizeButton().Rect);
                InjectMouse(TInputEvent::MouseDown, l->maximise);
                InjectMouse(TInputEvent::MouseUp, l->maximise);
                l->mapMaximised = shot();
                l->restore = centre(fmMain->TitleBar().MaximizeButton().Rect);
                backend().WmRestore();
                App().ProcessMessages();
              })
        .Quit();
    EXPECT_EQ(run.Run([&](THeadlessSession& s) {
      s.Backend.HostMainWindow({1280, 1024});
      s.Backend.Driver = [&script] { return script(); };
    }),
              0);
    EXPECT_TRUE(script.Done());
    return learnedNow;
  }();
  return learned;
}

class WindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xdotool", "wmctrl", "xprop", "xwininfo", "xwd", "xev"})
      if (!TWindowManagerDisplay::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
    for (const char* d : {"runtime", "config", "home", "game/save"}) fs::create_directories(scratch_ / d);
    fs::permissions(scratch_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(VDMQ_GAME_PROGRAM, scratch_ / "game/vdm_q_t");
    for (const char* d : {"dat", "snd", "inter"})
      fs::copy(test::TGameFolder::DataSet() / d, scratch_ / ("game/" + std::string(d)), fs::copy_options::recursive);
    // The game saved at its first turn, which the start screen lists as the headless run did.
    ASSERT_FALSE(Learned().saves.empty());
    for (const auto& [name, bytes] : Learned().saves)
      std::ofstream(scratch_ / ("game/save/" + name), std::ios::binary) << bytes;
  }
  void TearDown() override {
    // The game first, then its display.
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    display_.reset();
  }
  // Starts the game on the display; its window ("" when none came).
  std::string StartGame(const TWindowManagerDisplay& display) {
    std::vector<std::string> env = {display.DisplayVariable(), "SDL_AUDIODRIVER=dummy",
                                    "XDG_RUNTIME_DIR=" + scratch_ / "runtime", "XDG_CONFIG_HOME=" + scratch_ / "config",
                                    "HOME=" + scratch_ / "home"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    // As in the other runs of the real program: its memory is checked, not its leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string path = scratch_ / "game/vdm_q_t";
    char* argv[] = {path.data(), nullptr};
    const int spawned = posix_spawn(&game_, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    return display.WindowOf(game_, 60s);
  }
  // Keeps a picture for the reader of the test's output.
  static void Keep(const TPixmap& picture, const std::string& name) {
    const std::string file = (kStartFolder / ("window_manager_" + name + ".png")).string();
    SavePng(file, picture);
    std::printf("%s: %s\n", name.c_str(), file.c_str());
  }

  test::TScratch scratch_{"wm"};
  pid_t game_ = -1;
  std::unique_ptr<TWindowManagerDisplay> display_;
};

// Pixels that the pointer may light differently on the map (a cell under it, a button under it).
constexpr long kPointerMarks = 4000;
// Where the caption's menu opens, below a press at x 300 of the caption.
const TRect kMenuArea{300, 20, 500, 200};

// Pixels that differ inside a rectangle (all of it when the pictures' sizes differ).
long DifferingIn(const TPixmap& a, const TPixmap& b, TRect r) { return TWindowManagerDisplay::Differing(a, b, r); }

// Waits until the window shows the picture (at most that many pixels apart); the last picture.
TPixmap WaitForPicture(const TWindowManagerDisplay& display, const std::string& window, const TPixmap& want,
                       long slack = 0) {
  return display.WaitForPicture(window, want, slack);
}

// The window's geometry once it is that size (or after the time limit).
TRect WaitForSize(const TWindowManagerDisplay& display, const std::string& window, TSize size) {
  return display.WaitForSize(window, size);
}

TEST_F(WindowManager, OneFrameThatTheWindowManagerMovesMaximisesAndRestoresAndThatTheGameMaximises) {
  const TLearned& learned = Learned();
  ASSERT_FALSE(learned.start.Empty() || learned.startMaximised.Empty() || learned.map.Empty() ||
               learned.mapMaximised.Empty());
  display_ = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  const TWindowManagerDisplay& display = *display_;
  if (!display.Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string window = StartGame(display);
  ASSERT_FALSE(window.empty()) << "no window";
  const auto xdo = [&](const std::string& what) { display.Run("xdotool " + what); };
  const auto clickAt = [&](TPoint p) {
    xdo("mousemove --window " + window + " " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1");
  };
  const auto maximised = [&] {
    return display.Property(window, "_NET_WM_STATE").find("MAXIMIZED_HORZ") != std::string::npos;
  };
  const auto at = [](TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
  // The requests of moves that programs make of the window manager.
  const testing::TRootMessages moves(display, "_NET_WM_MOVERESIZE", scratch_ / "root_messages.txt");
  ASSERT_TRUE(moves.Ok()) << "xev reports nothing";

  // No frame of the window manager's: the window is the game's main window, centred on the screen,
  // and the screen above and beside it is the black root.
  EXPECT_EQ(display.Property(window, "_NET_FRAME_EXTENTS"), "0, 0, 0, 0");
  const TRect placed = WaitForSize(display, window, {800, 600});
  EXPECT_EQ(placed, Bounds(240, 212, 800, 600));
  const TPixmap start = WaitForPicture(display, window, learned.start);
  Keep(start, "start");
  EXPECT_EQ(ComparePixmaps(start, learned.start), 0) << "the game's one caption and frame, as drawn headless";
  const TPixmap root = display.Picture("root");
  ASSERT_EQ(root.Width(), 1280) << "no picture of the screen";
  long around = 0;
  for (int y = 0; y < root.Height(); ++y)
    for (int x = 0; x < root.Width(); ++x)
      if (!placed.Contains(x, y)) around += root.Pixel(x, y) != 0;
  EXPECT_EQ(around, 0) << "nothing drawn around the window";

  // A size below the game's is refused.
  display.Run("wmctrl -i -r " + window + " -e 0,-1,-1,600,400");
  ASSERT_TRUE(display.Settle(window));
  EXPECT_EQ(display.Geometry(window), placed);

  // The caption dragged: the window moves by the drag, once the window manager took the press.
  const TPoint grip{placed.Left + 300, placed.Top + 10};
  xdo("mousemove " + at(grip) + " mousedown 1");
  ASSERT_TRUE(moves.WaitForCount(1)) << "no move asked of the window manager";
  ASSERT_TRUE(display.Settle(window));
  xdo("mousemove " + at({grip.X + 30, grip.Y + 20}) + " mousemove " + at({grip.X + 60, grip.Y + 40}) + " mouseup 1");
  const TRect moved = display.WaitForGeometry(window, [&](const TRect& r) { return r == placed.Offset(60, 40); });
  EXPECT_EQ(moved, placed.Offset(60, 40)) << moved.Left << "," << moved.Top;

  // Maximised by the window manager: the main window fills the screen with the command bar along
  // the bottom and the minimap at its right end; restored: 800 x 600 again.
  display.Run("wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz");
  EXPECT_EQ(WaitForSize(display, window, {1280, 1024}), Bounds(0, 0, 1280, 1024));
  const TPixmap big = WaitForPicture(display, window, learned.startMaximised);
  Keep(big, "maximised");
  EXPECT_EQ(ComparePixmaps(big, learned.startMaximised), 0);
  display.Run("wmctrl -i -r " + window + " -b remove,maximized_vert,maximized_horz");
  EXPECT_EQ(WaitForSize(display, window, {800, 600}).Width(), 800);
  EXPECT_EQ(ComparePixmaps(WaitForPicture(display, window, learned.start), learned.start), 0);
  EXPECT_FALSE(maximised());

  // The saved game loaded: on the map the game's own maximise button maximises the window, and its
  // restore button restores it.
  clickAt(learned.slotLine);
  EXPECT_LE(ComparePixmaps(WaitForPicture(display, window, learned.chosen, kPointerMarks), learned.chosen),
            kPointerMarks)
      << "the saved game's line not chosen";
  clickAt(learned.ok);
  ASSERT_LE(ComparePixmaps(WaitForPicture(display, window, learned.loaded, kPointerMarks), learned.loaded),
            kPointerMarks)
      << "no notice of the loaded game";
  clickAt(learned.loadedOk);
  const TPixmap map = WaitForPicture(display, window, learned.map, kPointerMarks);
  Keep(map, "map");
  ASSERT_LE(ComparePixmaps(map, learned.map), kPointerMarks) << "not on the map";
  clickAt(learned.maximise);
  EXPECT_EQ(WaitForSize(display, window, {1280, 1024}), Bounds(0, 0, 1280, 1024));
  EXPECT_TRUE(maximised());
  const TPixmap mapBig = WaitForPicture(display, window, learned.mapMaximised, kPointerMarks);
  Keep(mapBig, "map_maximised");
  EXPECT_LE(ComparePixmaps(mapBig, learned.mapMaximised), kPointerMarks);
  // The caption exactly: the restore glyph on the maximise button.
  EXPECT_EQ(DifferingIn(mapBig, learned.mapMaximised, {0, 0, 1280, 23}), 0);
  clickAt(learned.restore);
  EXPECT_EQ(WaitForSize(display, window, {800, 600}).Width(), 800);
  EXPECT_FALSE(maximised());

  // The move of the caption's menu: the window manager moves the window from the keyboard, a step
  // each arrow the way it points, until Return; keys after that are the game's again.
  const TRect home = display.Geometry(window);
  const TPixmap beforeMenu = display.Picture(window);
  const int movesBefore = moves.Count();
  xdo("mousemove " + at({home.Left + 300, home.Top + 10}) + " click 3");
  EXPECT_TRUE(testing::WaitUntil([&] { return DifferingIn(display.Picture(window), beforeMenu, kMenuArea) > 1000; }))
      << "no menu";
  xdo("key m");
  // The game asked the window manager for its move, and the window manager took the keyboard.
  ASSERT_TRUE(moves.WaitForCount(movesBefore + 1)) << "no move asked of the window manager";
  ASSERT_TRUE(display.Settle(window));
  xdo("key --delay 100 Right Right Right Down Down");
  // Three steps right and two down, whatever the window manager's step.
  const TRect stepped = display.WaitForGeometry(window, [&](const TRect& r) {
    const int dx = r.Left - home.Left, dy = r.Top - home.Top;
    return dx > 0 && dy > 0 && dx * 2 == dy * 3;
  });
  EXPECT_GT(stepped.Left, home.Left) << "the window did not move";
  EXPECT_EQ((stepped.Left - home.Left) * 2, (stepped.Top - home.Top) * 3)
      << stepped.Left - home.Left << "," << stepped.Top - home.Top << ": three steps right, two down";
  EXPECT_EQ(stepped.Width(), 800);
  const TPixmap moving = display.Picture("root");
  EXPECT_EQ(moving.Width(), 1280) << "no picture of the screen";
  Keep(moving, "keyboard_move");
  xdo("key Return");
  ASSERT_TRUE(display.Settle(window));
  xdo("key --delay 100 Left Up");
  ASSERT_TRUE(display.Settle(window));
  EXPECT_EQ(display.Geometry(window), stepped) << "the move ended with Return";
  // The map as before, in the window's new place, and nothing drawn around it.
  const TPixmap afterMove = WaitForPicture(display, window, learned.map, kPointerMarks);
  EXPECT_LE(ComparePixmaps(afterMove, learned.map), kPointerMarks);
  const TPixmap rootAfter = display.Picture("root");
  ASSERT_EQ(rootAfter.Width(), 1280) << "no picture of the screen";
  long outside = 0;
  for (int y = 0; y < rootAfter.Height(); ++y)
    for (int x = 0; x < rootAfter.Width(); ++x)
      if (!stepped.Contains(x, y)) outside += rootAfter.Pixel(x, y) != 0;
  EXPECT_EQ(outside, 0) << "nothing drawn around the moved window";

  // A double click on the caption maximises: the window manager takes the first press (a move of
  // no distance), the game the second.
  const TRect now = display.Geometry(window);
  const TPoint caption{now.Left + 300, now.Top + 10};
  xdo("mousemove " + std::to_string(caption.X) + " " + std::to_string(caption.Y) +
      " mousedown 1 sleep 0.15 mouseup 1 sleep 0.1 mousedown 1 sleep 0.05 mouseup 1");
  EXPECT_EQ(WaitForSize(display, window, {1280, 1024}), Bounds(0, 0, 1280, 1024));
  EXPECT_TRUE(maximised());
}

// Another client takes the focus and the game takes it back; then the window manager closes the
// game: the quit question shows, and its OK ends the game with status 0.
TEST_F(WindowManager, TheCaptionFollowsTheFocusAndTheWindowManagersCloseAsksBeforeTheGameEnds) {
  if (!TWindowManagerDisplay::HaveTool("xmessage")) GTEST_SKIP() << "xmessage is missing";
  const TLearned& learned = Learned();
  ASSERT_FALSE(learned.start.Empty() || learned.startUnfocused.Empty() || learned.quit.Empty());
  ASSERT_GT(ComparePixmaps(learned.start, learned.startUnfocused), 0) << "the caption looks the same either way";
  display_ = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  const TWindowManagerDisplay& display = *display_;
  if (!display.Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string window = StartGame(display);
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(WaitForSize(display, window, {800, 600}), Bounds(240, 212, 800, 600));
  EXPECT_EQ(ComparePixmaps(WaitForPicture(display, window, learned.start), learned.start), 0);

  // A small client in the screen's corner, beside the game's window, takes the focus.
  const std::string otherWindow = display_->StartClient("vdmq another program");
  ASSERT_FALSE(otherWindow.empty()) << "no window of the other program";
  display.Run("wmctrl -i -a " + otherWindow);
  const TPixmap unfocused = WaitForPicture(display, window, learned.startUnfocused);
  Keep(unfocused, "start_unfocused");
  EXPECT_EQ(ComparePixmaps(unfocused, learned.startUnfocused), 0) << "the start screen's caption drawn inactive";
  display.Run("wmctrl -i -a " + window);
  EXPECT_EQ(ComparePixmaps(WaitForPicture(display, window, learned.start), learned.start), 0)
      << "the caption active again";

  // The window manager's close: the question over the start screen, and OK ends the game.
  display.Run("wmctrl -i -c " + window);
  const TPixmap quit = WaitForPicture(display, window, learned.quit, kPointerMarks);
  Keep(quit, "quit_question");
  ASSERT_LE(ComparePixmaps(quit, learned.quit), kPointerMarks) << "no quit question";
  display.Run("xdotool mousemove --window " + window + " " + std::to_string(learned.quitOk.X) + " " +
              std::to_string(learned.quitOk.Y) + " click 1");
  const testing::TChildEnd end = testing::WaitForEnd(std::exchange(game_, -1));
  ASSERT_TRUE(end.ended) << "the game did not end";
  EXPECT_EQ(end.status, 0) << "signal " << end.signal;
}

// The title is text to every window manager and tool: the legacy names as well as the extended
// ones, in UTF-8 and typed so. A press and its release sent together on the caption (as remote
// desktops and input tools send them) begin no move that outlasts them: the game cancels the
// window manager's move, the window stays when the pointer moves on, and the next click is the
// game's.
TEST_F(WindowManager, TheTitleIsTextToEveryToolAndAPressReleasedAtOnceOnTheCaptionLeavesNoMove) {
  const TLearned& learned = Learned();
  ASSERT_FALSE(learned.start.Empty() || learned.chosen.Empty());
  display_ = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  const TWindowManagerDisplay& display = *display_;
  if (!display.Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string window = StartGame(display);
  ASSERT_FALSE(window.empty()) << "no window";
  const TRect placed = WaitForSize(display, window, {800, 600});
  EXPECT_EQ(ComparePixmaps(WaitForPicture(display, window, learned.start), learned.start), 0);
  for (const char* name : {"WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    std::string value;
    EXPECT_TRUE(testing::WaitUntil([&] {
      return (value = display.TypedProperty(window, name)) == "UTF8_STRING = \"ヴェルドマルクＱ 体験版\"";
    })) << name
        << ": " << value;
  }

  const testing::TRootMessages moves(display, "_NET_WM_MOVERESIZE", scratch_ / "root_messages.txt");
  ASSERT_TRUE(moves.Ok()) << "xev reports nothing";
  const auto at = [](TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
  const TPoint grip{placed.Left + 300, placed.Top + 10};
  // The game is held while both go in, so that the release waits in its queue with the press, as
  // when they come together; otherwise a busy machine could let the window manager take the pointer
  // for the move before the release, and end the move itself.
  kill(game_, SIGSTOP);
  display.Run("xdotool mousemove " + at(grip) + " mousedown 1 mouseup 1");
  kill(game_, SIGCONT);
  // The move the press began, and the game's cancel of it once the release reached the window.
  EXPECT_TRUE(moves.WaitForCount(2)) << moves.Count() << " requests: the move was not cancelled";
  ASSERT_TRUE(display.Settle(window));
  display.Run("xdotool mousemove " + at({grip.X + 60, grip.Y + 40}));
  ASSERT_TRUE(display.Settle(window));
  EXPECT_EQ(display.Geometry(window), placed) << "the window followed the pointer";
  // The next click is the game's: the saved game's line is chosen.
  display.Run("xdotool mousemove --window " + window + " " + at(learned.slotLine) + " click 1");
  EXPECT_LE(ComparePixmaps(WaitForPicture(display, window, learned.chosen, kPointerMarks), learned.chosen),
            kPointerMarks);
  EXPECT_EQ(display.Geometry(window), placed);
}

TEST_F(WindowManager, OnAWideDisplayTheMaximisedWindowStopsAtTheGamesLargestSize) {
  const TLearned& learned = Learned();
  ASSERT_FALSE(learned.start.Empty() || learned.startMaximised.Empty());
  display_ = std::make_unique<TWindowManagerDisplay>(TSize{1920, 1080});
  const TWindowManagerDisplay& display = *display_;
  if (!display.Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string window = StartGame(display);
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(WaitForSize(display, window, {800, 600}), Bounds(560, 240, 800, 600));
  EXPECT_EQ(ComparePixmaps(WaitForPicture(display, window, learned.start), learned.start), 0);
  display.Run("wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz");
  const TRect big = WaitForSize(display, window, {1280, 1024});
  EXPECT_EQ(big.Width(), 1280);
  EXPECT_EQ(big.Height(), 1024);
  EXPECT_TRUE(Intersect(big, {0, 0, 1920, 1080}) == big) << "on the screen";
  const TPixmap shown = WaitForPicture(display, window, learned.startMaximised);
  Keep(shown, "maximised_wide");
  EXPECT_EQ(ComparePixmaps(shown, learned.startMaximised), 0);
  display.Run("wmctrl -i -r " + window + " -b remove,maximized_vert,maximized_horz");
  EXPECT_EQ(WaitForSize(display, window, {800, 600}).Width(), 800);
}

// --- screens opened in the maximised window, which is then restored ---

// Where the pointer rests while a picture is taken after the restore: over the main window's map,
// away from every button.
constexpr TPoint kRestingPointer{10, 300};

// One click of a walk, at a point of the window, with what the window shows before it.
struct TWalkStep {
  TPoint at;
  TPixmap screen;
};

// Learned headless on the stand-in window system of a 1280 x 1024 display from a saved game in which
// the player's fleet stands next to an enemy's: the window maximised on the start screen, the game
// loaded, and then either the system menu opened or the battle started; the window restored there.
struct TInsideLearned {
  std::string save;  // the saved game's bytes (slot 0)
  std::vector<TWalkStep> toMenu, toBattle;
  // The system menu in the maximised window and restored, its 戻る button, the map it goes back to.
  TPixmap menuMaximised, menuRestored, mapRestored;
  TPoint menuBack;
  // The battle, which runs in real time, is paused at once in the maximised window by its 停止 (its
  // caption band and its button column of 再開, 停止 and 撤退 are compared, not its arena). Restored:
  // the battle window with that column, the question of its 撤退 with the question's Cancel, the
  // column after the Cancel and after 再開.
  TPixmap battleMaximised, pausedMaximised, battleRestored, retreatAsked, cancelled, resumed;
  TRect captionMaximised, buttonsMaximised, captionRestored, buttons, question;
  TPoint pauseMaximised, retreat, cancel, resume;
};

const TInsideLearned& InsideLearned() {
  static const TInsideLearned learned = [] {
    TInsideLearned l;
    InstallBattleWindow();
    test::TBattleCells cells;
    const char* slot0 = "C:\\vdmq\\save\\SAVE00.DAT";
    {
      test::TGameRun run;
      test::TScreenScript script;
      script.Then("TfmSave", [&](TForm*) {
        cells = test::PrepareBattleSave(0);
        raise(SIGTERM);
      });
      EXPECT_EQ(run.Run(script), 0);
      std::ifstream in(run.folder.sys.Native(slot0), std::ios::binary);
      l.save.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto backend = []() -> THeadlessBackend& { return dynamic_cast<THeadlessBackend&>(App().Backend()); };
    const auto shot = [backend] {
      App().ProcessMessages();
      App().PaintAndPresent();
      return backend().LastScreen();
    };
    const auto centre = [](TControl* c) { return TPoint{c->Width() / 2, c->Height() / 2}; };
    const auto inside = [](const TRect& r) { return Intersect(r, {0, 0, 800, 600}) == r; };
    // Each click is noted with the screen before it; the first maximises the window.
    const auto clicks = [backend, shot](std::vector<TWalkStep>& steps) -> test::TWalkClick {
      return [&steps, backend, shot](TControl* c, TPoint p, bool process) {
        if (steps.empty()) {
          backend().WmMaximize();
          App().ProcessMessages();
        }
        steps.push_back({c->ClientToScreen(p), shot()});
        ClickAt(c, p.X, p.Y, mbLeft, process);
      };
    };
    const auto restore = [backend] {
      backend().WmRestore();
      App().ProcessMessages();
      InjectMouse(TInputEvent::MouseMove, kRestingPointer);
    };
    const auto run = [&](test::TScreenScript& script) {
      test::TGameRun game;
      game.folder.sys.WriteFile(slot0, l.save);
      EXPECT_EQ(game.Run([&](THeadlessSession& s) {
        s.Backend.HostMainWindow({1280, 1024});
        s.Backend.Driver = [&script] { return script(); };
      }),
                0);
      EXPECT_TRUE(script.Done());
    };
    {
      const test::TWalkClick click = clicks(l.toMenu);
      test::TScreenScript script;
      script
          .Then("TfmSave",
                [&](TForm* top) {
                  auto* screen = static_cast<TfmSave*>(top);
                  click(screen->lbDat[0], centre(screen->lbDat[0]), true);
                  click(screen->btnOk, centre(screen->btnOk), false);
                })
          .Then("TfmSysMes", [&](TForm*) { click(fmSysMes->btnOk, centre(fmSysMes->btnOk), false); })
          .Then("", [&](TForm*) { click(fmMain->btnSave, centre(fmMain->btnSave), false); })
          .Then("TfmSys",
                [&](TForm* menu) {
                  l.menuMaximised = shot();
                  restore();
                  l.menuRestored = shot();
                  EXPECT_TRUE(inside(menu->BoundsRect())) << "the system menu";
                  auto* back = Find<TControl>(menu, "btnClose");
                  l.menuBack = back->ClientToScreen(centre(back));
                  Click(back, mbLeft, false);
                })
          .Then("", [&](TForm*) {
            l.mapRestored = shot();
            raise(SIGTERM);
          });
      run(script);
    }
    {
      test::TScreenScript script;
      test::WalkIntoBattle(script, 0, false, cells, clicks(l.toBattle));
      script
          .Then("TfmBtMain",
                [&](TForm* top) {
                  auto* battle = static_cast<TfmBtMain*>(top);
                  const auto caption = [battle] {
                    return Bounds(battle->Left(), battle->Top(), battle->Width(), battle->WindowClientRect().Top);
                  };
                  const auto column = [battle] {
                    const TPoint first = battle->spbtnFirst->ClientToScreen({0, 0});
                    const TPoint last =
                        battle->btnTettai->ClientToScreen({battle->btnTettai->Width(), battle->btnTettai->Height()});
                    return TRect{first.X, first.Y, last.X, last.Y};
                  };
                  l.battleMaximised = shot();
                  l.captionMaximised = caption();
                  l.buttonsMaximised = column();
                  l.pauseMaximised = battle->spbtnPause->ClientToScreen(centre(battle->spbtnPause));
                  Click(battle->spbtnPause);
                  EXPECT_TRUE(IsBattlePaused());
                  l.pausedMaximised = shot();
                  restore();
                  l.battleRestored = shot();
                  EXPECT_TRUE(inside(battle->BoundsRect())) << "the battle window";
                  l.captionRestored = caption();
                  l.buttons = column();
                  l.retreat = battle->btnTettai->ClientToScreen(centre(battle->btnTettai));
                  l.resume = battle->spbtnFirst->ClientToScreen(centre(battle->spbtnFirst));
                  Click(battle->btnTettai, mbLeft, false);
                })
          .Then("TfmSysMes",
                [&](TForm* box) {
                  l.retreatAsked = shot();
                  l.question = box->BoundsRect();
                  EXPECT_TRUE(inside(l.question)) << "the retreat's question";
                  l.cancel = fmSysMes->btnCancel->ClientToScreen(centre(fmSysMes->btnCancel));
                  Click(fmSysMes->btnCancel, mbLeft, false);
                })
          .Then("TfmBtMain", [&](TForm* battle) {
            l.cancelled = shot();
            EXPECT_TRUE(IsBattlePaused()) << "the battle is still paused";
            Click(static_cast<TfmBtMain*>(battle)->spbtnFirst);
            EXPECT_FALSE(IsBattlePaused());
            l.resumed = shot();
            raise(SIGTERM);
          });
      run(script);
    }
    SetScreensHostMaker(nullptr);
    SetBattleWindowCreator(nullptr);
    return l;
  }();
  return learned;
}

void ClickInWindow(const TWindowManagerDisplay& display, const std::string& window, TPoint p) {
  display.Run("xdotool mousemove --window " + window + " " + std::to_string(p.X) + " " + std::to_string(p.Y) +
              " click 1");
}

// Maximised, then the walk's clicks, each once the window shows what it showed headless.
void WalkMaximised(const TWindowManagerDisplay& display, const std::string& window,
                   const std::vector<TWalkStep>& walk) {
  EXPECT_EQ(WaitForSize(display, window, {800, 600}).Width(), 800);
  display.Run("wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz");
  EXPECT_EQ(WaitForSize(display, window, {1280, 1024}), Bounds(0, 0, 1280, 1024));
  for (const TWalkStep& step : walk) {
    EXPECT_LE(ComparePixmaps(WaitForPicture(display, window, step.screen, kPointerMarks), step.screen), kPointerMarks)
        << "before the click at " << step.at.X << "," << step.at.Y;
    ClickInWindow(display, window, step.at);
  }
}

// Restored by the window manager: 800 x 600 again, the pointer resting away from the buttons.
void RestoreWindow(const TWindowManagerDisplay& display, const std::string& window) {
  display.Run("wmctrl -i -r " + window + " -b remove,maximized_vert,maximized_horz");
  EXPECT_EQ(WaitForSize(display, window, {800, 600}).Width(), 800);
  display.Run("xdotool mousemove --window " + window + " " + std::to_string(kRestingPointer.X) + " " +
              std::to_string(kRestingPointer.Y));
}

// Waits until the window shows the picture's pixels inside the rectangles; the last picture.
TPixmap WaitForParts(const TWindowManagerDisplay& display, const std::string& window, const TPixmap& want,
                     const std::vector<TRect>& parts) {
  TPixmap now;
  TWindowManagerDisplay::WaitUntil(
      [&] {
        now = display.Picture(window);
        for (const TRect& r : parts)
          if (DifferingIn(now, want, r) != 0) return false;
        return true;
      },
      60s);
  return now;
}

TEST_F(WindowManager, RestoredFromMaximisedTheSystemMenuLiesInsideTheWindowAndGoesBack) {
  const TInsideLearned& learned = InsideLearned();
  ASSERT_FALSE(learned.toMenu.empty() || learned.menuRestored.Empty() || learned.mapRestored.Empty());
  std::ofstream(scratch_ / "game/save/SAVE00.DAT", std::ios::binary) << learned.save;
  display_ = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  const TWindowManagerDisplay& display = *display_;
  if (!display.Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string window = StartGame(display);
  ASSERT_FALSE(window.empty()) << "no window";
  WalkMaximised(display, window, learned.toMenu);
  EXPECT_LE(
      ComparePixmaps(WaitForPicture(display, window, learned.menuMaximised, kPointerMarks), learned.menuMaximised),
      kPointerMarks)
      << "no system menu";
  RestoreWindow(display, window);
  const TPixmap menu = WaitForPicture(display, window, learned.menuRestored);
  Keep(menu, "system_menu_restored");
  EXPECT_EQ(ComparePixmaps(menu, learned.menuRestored), 0) << "the menu centred in the restored window";
  // The main window is disabled under the menu: a drag at its right edge sizes nothing.
  display.Run("xdotool mousemove --window " + window + " 799 300 mousedown 1 sleep 0.2 mousemove --window " + window +
              " 899 300 sleep 0.2 mouseup 1");
  ClickInWindow(display, window, learned.menuBack);
  const TPixmap map = WaitForPicture(display, window, learned.mapRestored, kPointerMarks);
  Keep(map, "system_menu_back");
  EXPECT_LE(ComparePixmaps(map, learned.mapRestored), kPointerMarks) << "戻る did not close the menu";
  EXPECT_EQ(display.Geometry(window).Width(), 800);
}

TEST_F(WindowManager, RestoredFromMaximisedTheBattleWindowLiesInsideTheWindowAndItsButtonsAnswer) {
  const TInsideLearned& learned = InsideLearned();
  ASSERT_FALSE(learned.toBattle.empty() || learned.battleRestored.Empty() || learned.retreatAsked.Empty());
  std::ofstream(scratch_ / "game/save/SAVE00.DAT", std::ios::binary) << learned.save;
  display_ = std::make_unique<TWindowManagerDisplay>(TSize{1280, 1024});
  const TWindowManagerDisplay& display = *display_;
  if (!display.Ok()) GTEST_SKIP() << "no Xvfb or no openbox";
  const std::string window = StartGame(display);
  ASSERT_FALSE(window.empty()) << "no window";
  WalkMaximised(display, window, learned.toBattle);
  // Paused as soon as it shows, then restored.
  const TPixmap big = WaitForParts(display, window, learned.battleMaximised, {learned.captionMaximised});
  ASSERT_EQ(DifferingIn(big, learned.battleMaximised, learned.captionMaximised), 0) << "no battle";
  ClickInWindow(display, window, learned.pauseMaximised);
  const TPixmap paused = WaitForParts(display, window, learned.pausedMaximised, {learned.buttonsMaximised});
  Keep(paused, "battle_maximised");
  ASSERT_EQ(DifferingIn(paused, learned.pausedMaximised, learned.buttonsMaximised), 0) << "停止 did not pause";
  RestoreWindow(display, window);
  const TPixmap battle =
      WaitForParts(display, window, learned.battleRestored, {learned.captionRestored, learned.buttons});
  Keep(battle, "battle_restored");
  EXPECT_EQ(DifferingIn(battle, learned.battleRestored, learned.captionRestored), 0) << "the battle's caption";
  EXPECT_EQ(DifferingIn(battle, learned.battleRestored, learned.buttons), 0) << "its buttons in the window";
  // 撤退 asks; Cancel goes back to the paused battle; 再開 runs it again.
  ClickInWindow(display, window, learned.retreat);
  const TPixmap asked = WaitForParts(display, window, learned.retreatAsked, {learned.question});
  Keep(asked, "battle_retreat_question");
  EXPECT_EQ(DifferingIn(asked, learned.retreatAsked, learned.question), 0) << "撤退 asked nothing";
  ClickInWindow(display, window, learned.cancel);
  EXPECT_EQ(DifferingIn(WaitForParts(display, window, learned.cancelled, {learned.buttons}), learned.cancelled,
                        learned.buttons),
            0)
      << "Cancel did not go back to the battle";
  ClickInWindow(display, window, learned.resume);
  EXPECT_EQ(
      DifferingIn(WaitForParts(display, window, learned.resumed, {learned.buttons}), learned.resumed, learned.buttons),
      0)
      << "再開 did not run the battle";
}

}  // namespace
}  // namespace vdmq
