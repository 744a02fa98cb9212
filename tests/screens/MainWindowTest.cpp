// The main window: its layout and the command bar's pictures at any width, the size limits, edge
// scrolling, the turn-end question by option, the quit question, the help viewer and the caption
// that follows the OS window's focus.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ScreensTestSupport.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/Desktop.h"
#include "platform/core/MessageDialog.h"
#include "platform/core/StdCtrls.h"
#include "platform/sys/HelpViewer.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Services.h"
#include "screens/F_system.h"
#include "screens/Main.h"
#include "screens/Qvgraph.h"
#include "screens/f_avi.h"
#include "support/GraphicsFiles.h"

namespace vdmq {
namespace {

namespace fs = std::filesystem;

// A solid w x h picture of one colour as BMP bytes.
std::vector<std::uint8_t> SolidBmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  test::BmpLayout l;
  l.width = w;
  l.height = h;
  std::vector<std::uint8_t> row;
  // Pixels go in blue, green, red order, the order BMP rows keep them in; every row is the same,
  // so h copies of one row make the whole picture.
  for (int x = 0; x < w; ++x) row.insert(row.end(), {b, g, r});
  l.rows.assign(static_cast<size_t>(h), row);
  return test::MakeBmp(l);
}

// Each test first replaces files in folder_ if it needs to, then calls Start, which builds the
// headless display before the game that opens its windows on it; TearDown ends them in the reverse
// order.
class MainWindow : public ::testing::Test {
 protected:
  // An ASSERT failure here returns from Start only, not from the test that called it; the test
  // body then goes on with the game it has.
  void Start(TSize screen = {800, 600}) {
    session_ = std::make_unique<THeadlessSession>(screen);
    game_ = std::make_unique<TGameSession>();
    ASSERT_FALSE(game_->StartFailed());
  }
  // The game goes first, while the session its windows were made on still exists. Both pointers
  // are then empty, so the tests that call this by hand between cases can start afresh.
  void TearDown() override {
    game_.reset();
    session_.reset();
  }
  // Made with the fixture, before any Start, so a test can overwrite files such as dat/BMP.PAK
  // before the game reads them.
  test::TGameFolder folder_;
  std::unique_ptr<THeadlessSession> session_;
  std::unique_ptr<TGameSession> game_;
};

TEST_F(MainWindow, LayoutOfTheBarAndItsPicturesAtTheDesignedAndAWiderSize) {
  // The bar's pictures in distinct colours: left red, right green, the filler blue.
  const std::string pack = test::MakePack({{"BG_MAIN_L.BMP", SolidBmp(300, 120, 255, 0, 0)},
                                           {"BG_MAIN_R.BMP", SolidBmp(252, 120, 0, 255, 0)},
                                           {"BG_MAIN_M.BMP", SolidBmp(792, 120, 0, 0, 255)}});
  // The built pack replaces the game's picture archive, and its temporary copy is removed so
  // nothing is left behind.
  fs::copy_file(pack, folder_.Native("dat/BMP.PAK"), fs::copy_options::overwrite_existing);
  fs::remove(pack);
  Start();
  EXPECT_EQ(fmMain->ClientWidth(), 792);
  EXPECT_EQ(fmMain->ClientHeight(), 573);
  // The bar sits at the bottom: 573 - 120 = 453, across the full client width of 792.
  EXPECT_EQ(fmMain->plCommand->BoundsRect(), Bounds(0, 453, 792, 120));
  EXPECT_EQ(fmMain->imgQvMap->Width(), 792);
  EXPECT_EQ(fmMain->imgQvMap->Height(), 453);
  // The minimap sits 8 pixels in from the bar's right end: 792 - 216 - 8 = 568. At a width of 1000
  // the same rule gives 776, as checked below.
  EXPECT_EQ(fmMain->plZenQvMap->BoundsRect(), Bounds(568, 7, 216, 107));
  struct Button {
    TCHBcBitBtn* b;
    TRect r;
    const char* caption;
  } buttons[] = {{fmMain->btnDock, Bounds(12, 36, 86, 28), "造船"},
                 {fmMain->btnTec, Bounds(98, 36, 86, 28), "技術"},
                 {fmMain->btnFleet, Bounds(184, 36, 87, 28), "艦隊編成"},
                 {fmMain->btnPlanet, Bounds(271, 36, 86, 28), "拠点"},
                 {fmMain->btnSave, Bounds(357, 36, 86, 28), "システム"},
                 {fmMain->btnNextTurn, Bounds(443, 36, 86, 28), "ターン終了"},
                 {fmMain->btnHelp, Bounds(12, 64, 86, 28), "ヘルプ"}};
  for (const Button& b : buttons) {
    EXPECT_EQ(b.b->BoundsRect(), b.r) << b.caption;
    EXPECT_EQ(SjisToUtf8(b.b->Caption()), b.caption);
    // Until a game is running, every command button shows its caption but stays disabled.
    EXPECT_FALSE(b.b->Enabled()) << "the bar waits for a game";
  }
  EXPECT_EQ(SjisToUtf8(fmMain->lbYear->Caption()), "星暦4032年 1期");
  EXPECT_EQ(SjisToUtf8(fmMain->lbFund->Caption()), "総資金      0");

  // Samples row 60 of the bar's background and packs it as 0xRRGGBB, so each colour can be
  // compared as one number.
  const auto bar = [&](int x) {
    const TQoRGB p = fmMain->QoBG.PGet(x, 60);
    return (p.r << 16) | (p.g << 8) | p.b;
  };
  fmMain->FormResize(fmMain);
  EXPECT_EQ(bar(0), 0xFF0000);
  EXPECT_EQ(bar(299), 0xFF0000);
  // At 792 wide the left picture ends at 299 and the right starts at 792 - 252 = 540, so the blue
  // filler is not drawn between them.
  EXPECT_NE(bar(400), 0x0000FF) << "no filler at the designed width";
  EXPECT_EQ(bar(540), 0x00FF00);
  EXPECT_EQ(bar(791), 0x00FF00);

  // At 1000 wide the filler fills from 300 up to the right picture, which now starts at 1000 - 252
  // = 748. The map takes the height above the bar: 700 - 120 = 580.
  fmMain->SetClientSize(1000, 700);
  fmMain->FormResize(fmMain);
  EXPECT_EQ(fmMain->QoBG.Width(), 1000);
  EXPECT_EQ(bar(299), 0xFF0000);
  EXPECT_EQ(bar(300), 0x0000FF);
  EXPECT_EQ(bar(747), 0x0000FF);
  EXPECT_EQ(bar(748), 0x00FF00);
  EXPECT_EQ(bar(999), 0x00FF00);
  EXPECT_EQ(fmMain->plZenQvMap->Left(), 776);
  EXPECT_EQ(fmMain->imgQvMap->Width(), 1000);
  EXPECT_EQ(fmMain->imgQvMap->Height(), 580);
  // The map's drawing surface is resized along with the image that shows it.
  EXPECT_EQ(QvMapGraph->ViewSurface()->Width(), 1000);
  EXPECT_EQ(QvMapGraph->ViewSurface()->Height(), 580);
}

TEST_F(MainWindow, SizeLimitsFollowTheWorkAreaWithinTheGamesBounds) {
  struct Case {
    TSize screen;
    TPoint maxSize, maxTrack;
  } cases[] = {{{1920, 1080}, {1280, 1024}, {1280, 1024}}, {{640, 480}, {648, 488}, {648, 488}}};
  for (const Case& c : cases) {
    Start(c.screen);
    const TMinMaxInfo mm = Desktop().MinMaxFor(fmMain);
    EXPECT_EQ(mm.ptMaxSize, c.maxSize) << c.screen.cx;
    EXPECT_EQ(mm.ptMaxTrackSize, c.maxTrack) << c.screen.cx;
    EXPECT_EQ(mm.ptMaxPosition, (TPoint{0, 0}));
    EXPECT_EQ(mm.ptMinTrackSize, (TPoint{800, 600}));
    // Ends this case's session before the next Start; the fixture's own TearDown after the test
    // then finds both pointers already empty.
    TearDown();
  }
}

TEST_F(MainWindow, AsTheOsWindowItsLimitsAreTheGamesWithinTheDisplaysWorkArea) {
  struct Case {
    TSize workArea;
    TWindowLimits limits;
  } cases[] = {{{1920, 1080}, {{800, 600}, {1280, 1024}}},
               {{1280, 1024}, {{800, 600}, {1280, 1024}}},
               {{1024, 768}, {{800, 600}, {1024, 768}}},
               {{640, 480}, {{800, 600}, {800, 600}}}};
  for (const Case& c : cases) {
    // Built by hand rather than through Start, so the main window can be hosted in the given work
    // area before the game creates fmMain.
    session_ = std::make_unique<THeadlessSession>();
    session_->Backend.HostMainWindow(c.workArea);
    game_ = std::make_unique<TGameSession>();
    EXPECT_EQ(Desktop().WindowLimits(fmMain), c.limits) << c.workArea.cx;
    TearDown();
  }
}

// The main window maximised by its own button on a 1920 x 1080 display and restored by the window
// manager: the map view, the command bar along the bottom and the minimap at the bar's right end
// follow the window's size.
// The opening movie fills the game's window and stays in its middle while the window is maximised
// and restored.
TEST(MainWindowPlay, AMovieStaysInTheMiddleOfTheWindowWhenItIsMaximisedAndRestored) {
  test::TGameRun run;
  test::TScreenScript script;
  std::vector<std::pair<TRect, TRect>> seen;  // the movie window, its display
  script.Then("TfmSave", [](TForm* s) { test::ChooseNewGame(s); })
      .Then("TfmAvi",
            [&](TForm* movie) {
              auto& backend = dynamic_cast<THeadlessBackend&>(App().Backend());
              const auto look = [&] {
                // Lets the maximise or restore take effect before the bounds are read.
                App().ProcessMessages();
                // Each look records the movie window together with its display panel.
                seen.emplace_back(movie->BoundsRect(), static_cast<TfmAvi*>(movie)->plAvi->BoundsRect());
              };
              look();
              backend.WmMaximize();
              look();
              backend.WmRestore();
              look();
            })
      .BoxesUntil("確認", "プレイヤーのターン")
      .Quit();
  EXPECT_EQ(run.Run([&](THeadlessSession& s) {
    s.Backend.HostMainWindow({1920, 1080});
    s.Backend.Driver = [&script] { return script(); };
  }),
            0);
  EXPECT_TRUE(script.Done());
  // The 320 x 240 display stays centred: (800 - 320) / 2 = 240 and (600 - 240) / 2 = 180; once
  // maximised, (1280 - 320) / 2 = 480 and (1024 - 240) / 2 = 392. The window stops at 1280 x 1024
  // on the 1920 x 1080 display because of the game's size limits.
  const std::vector<std::pair<TRect, TRect>> want{{Bounds(0, 0, 800, 600), Bounds(240, 180, 320, 240)},
                                                  {Bounds(0, 0, 1280, 1024), Bounds(480, 392, 320, 240)},
                                                  {Bounds(0, 0, 800, 600), Bounds(240, 180, 320, 240)}};
  EXPECT_EQ(seen, want);
}

TEST(MainWindowPlay, MaximisedAndRestoredTheBarAndMinimapKeepToTheBottomAndTheRightEdge) {
  test::TGameRun run;
  test::TScreenScript script;
  struct TSeen {
    TRect form, bar, minimap, map;
    TSize view;
    // True when the maximise button shows the restore glyph, that is, while the window is
    // maximised.
    bool restoreGlyph = false;
  };
  std::vector<TSeen> seen;
  const auto look = [&] {
    seen.push_back({fmMain->BoundsRect(),
                    fmMain->plCommand->BoundsRect(),
                    fmMain->plZenQvMap->BoundsRect(),
                    fmMain->imgQvMap->BoundsRect(),
                    {QvMapGraph->ViewSurface()->Width(), QvMapGraph->ViewSurface()->Height()},
                    fmMain->TitleBar().MaximizeButton().Glyph() == cgRestore});
  };
  script.NewGameToFirstTurn()
      .Then("",
            [&](TForm*) {
              look();
              // Presses and releases at the centre of the title bar's maximise button, as a user's
              // click would.
              const TRect box = fmMain->TitleBar().MaximizeButton().Rect;
              const TPoint at{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
              InjectMouse(TInputEvent::MouseDown, at);
              InjectMouse(TInputEvent::MouseUp, at);
              App().ProcessMessages();
              look();
              // The restore comes from the window manager rather than from the button, which tests
              // the other path back.
              dynamic_cast<THeadlessBackend&>(App().Backend()).WmRestore();
              App().ProcessMessages();
              look();
            })
      .Quit();
  EXPECT_EQ(run.Run([&](THeadlessSession& s) {
    s.Backend.HostMainWindow({1920, 1080});
    s.Backend.Driver = [&script] { return script(); };
  }),
            0);
  EXPECT_TRUE(script.Done());
  ASSERT_EQ(seen.size(), 3u);
  const TSeen designed{Bounds(0, 0, 800, 600),
                       Bounds(0, 453, 792, 120),
                       Bounds(568, 7, 216, 107),
                       Bounds(0, 0, 792, 453),
                       {792, 453},
                       false};
  // Maximised, the client is 1272 wide and the bar ends at 997: 877 + 120. The minimap keeps its
  // 8-pixel margin: 1272 - 216 - 8 = 1048.
  const TSeen maximised{Bounds(0, 0, 1280, 1024),
                        Bounds(0, 877, 1272, 120),
                        Bounds(1048, 7, 216, 107),
                        Bounds(0, 0, 1272, 877),
                        {1272, 877},
                        true};
  for (size_t i = 0; i < seen.size(); ++i) {
    // Only the second look, taken after the maximise, expects the maximised layout; the first and
    // third expect the designed one.
    const TSeen& want = i == 1 ? maximised : designed;
    EXPECT_EQ(seen[i].form, want.form) << i;
    EXPECT_EQ(seen[i].bar, want.bar) << i;
    EXPECT_EQ(seen[i].minimap, want.minimap) << i;
    EXPECT_EQ(seen[i].map, want.map) << i;
    EXPECT_EQ(seen[i].view, want.view) << i;
    EXPECT_EQ(seen[i].restoreGlyph, want.restoreGlyph) << i;
  }
}

// The pixels of a kit window's title bar as its window shows them.
std::vector<std::uint32_t> TitleBand(const TCHF_Form* f) {
  std::vector<std::uint32_t> band;
  // TitleBar is reached through a non-const form, so the cast only gives access to read the bar's
  // rectangle.
  const TRect r = const_cast<TCHF_Form*>(f)->TitleBar().Rect;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) band.push_back(f->Store().Pixel(x, y));
  return band;
}

// Another program takes the focus and gives it back: the active window draws its inactive title bar
// (the look the main window has under the start screen) and its active one again. A window that
// opens meanwhile opens inactive and turns active with the focus.
TEST(MainWindowPlay, TheActiveWindowsTitleBarFollowsTheFocusOfTheOsWindow) {
  test::TGameRun run;
  test::TScreenScript script;
  const auto backend = [] { return &dynamic_cast<THeadlessBackend&>(App().Backend()); };
  const auto settle = [] { App().ProcessMessages(); };
  std::vector<std::uint32_t> mainUnder, saveActive, mainActive;
  script
      .Then("TfmSave",
            [&](TForm* top) {
              auto* save = dynamic_cast<TCHF_Form*>(top);
              ASSERT_NE(save, nullptr);
              // Taken while the save screen is on top, this is the inactive look that the main
              // window's title bar is later compared with.
              mainUnder = TitleBand(fmMain);
              saveActive = TitleBand(save);
              // Tells the back end that the OS window lost the focus; settle lets the forms redraw
              // before anything is read.
              backend()->WmFocus(false);
              settle();
              EXPECT_FALSE(save->TitleBar().Active);
              EXPECT_NE(TitleBand(save), saveActive);
              // The main window already looked inactive under the save screen, so losing the focus
              // leaves it unchanged.
              EXPECT_EQ(TitleBand(fmMain), mainUnder);
              backend()->WmFocus(true);
              settle();
              EXPECT_TRUE(save->TitleBar().Active);
              EXPECT_EQ(TitleBand(save), saveActive);
              test::ChooseNewGame(top);
            })
      .BoxesUntil("確認", "プレイヤーのターン")
      .Then("",
            [&](TForm*) {
              mainActive = TitleBand(fmMain);
              // Once the start screen is gone the main window is the active one, and its bar
              // differs from the look under the start screen.
              EXPECT_NE(mainActive, mainUnder);
              backend()->WmFocus(false);
              settle();
              EXPECT_FALSE(fmMain->TitleBar().Active);
              EXPECT_EQ(TitleBand(fmMain), mainUnder);
              // The system menu opened while another program has the focus.
              Click(fmMain->btnSave, mbLeft, false);
            })
      .Then("TfmSys",
            [&](TForm* top) {
              auto* menu = dynamic_cast<TCHF_Form*>(top);
              ASSERT_NE(menu, nullptr);
              // A window opened without the focus starts inactive and only turns active when the
              // focus comes back.
              EXPECT_FALSE(menu->TitleBar().Active);
              const std::vector<std::uint32_t> inactive = TitleBand(menu);
              backend()->WmFocus(true);
              settle();
              EXPECT_TRUE(menu->TitleBar().Active);
              EXPECT_NE(TitleBand(menu), inactive);
              EXPECT_EQ(TitleBand(fmMain), mainUnder) << "the main window stays under the menu";
              Click(static_cast<TfmSys*>(top)->btnClose, mbLeft, false);
            })
      .Then("",
            [&](TForm*) {
              // After the menu closes, the main window is active again and draws exactly the band
              // it had before the focus left.
              EXPECT_TRUE(fmMain->TitleBar().Active);
              EXPECT_EQ(TitleBand(fmMain), mainActive);
            })
      .Quit();
  EXPECT_EQ(run.Run([&](THeadlessSession& s) {
    s.Backend.HostMainWindow({1280, 1024});
    s.Backend.Driver = [&script] { return script(); };
  }),
            0);
  EXPECT_TRUE(script.Done());
}

TEST(MainWindowEdges, LeftAndRightWinOverTopAndBottom) {
  struct Case {
    int x, y, region;
  } cases[] = {{50, 50, 2},    {0, 440, 2},   {99, 226, 2},   {100, 226, -1}, {700, 50, 3},
               {791, 440, 3},  {692, 226, 3}, {691, 226, -1}, {400, 0, 0},    {400, 99, 0},
               {400, 100, -1}, {400, 353, 1}, {400, 440, 1},  {400, 452, 1},  {396, 226, -1}};
  // A 100-pixel band along each side of the 792 x 453 map makes an edge: top 0, bottom 1 (y >=
  // 353), left 2, right 3 (x >= 692), and -1 for none. Corners such as (50, 50) lie in both the
  // top and the left band and resolve to left.
  for (const Case& c : cases) EXPECT_EQ(TfmMain::EdgeRegion(c.x, c.y, 792, 453), c.region) << c.x << "," << c.y;
}

TEST(MainWindowPlay, RightPressesScrollTowardTheirEdgeAndTheHelpButtonOpensTheHelp) {
  test::TGameRun run;
  test::TScreenScript script;
  std::vector<TPoint> origins;
  script.NewGameToFirstTurn()
      .Then("",
            [&](TForm*) {
              // Each press starts from the origin 10, 10. The left-edge press ends at 9, 11, the
              // bottom-edge press at 11, 11, and the press in the middle leaves the origin as it
              // was.
              for (TPoint press : {TPoint{50, 50}, TPoint{400, 440}, TPoint{396, 226}}) {
                QvMapGraph->SetOrigin(10, 10);
                ClickAt(fmMain->imgQvMap, press.X, press.Y, mbRight);
                origins.push_back({QvMapGraph->OriginX(), QvMapGraph->OriginY()});
                EXPECT_EQ(fmMain->EdgeRegionNow(), -1) << "cleared on release";
              }
              Click(fmMain->btnHelp);
            })
      .Quit();
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(origins, (std::vector<TPoint>{{9, 11}, {11, 11}, {10, 10}}));
  // The fake help service records the click's contents request first; its second record is a quit
  // call, made by the time the run has ended.
  ASSERT_EQ(run.folder.sys.help->calls.size(), 2u);
  EXPECT_EQ(run.folder.sys.help->calls[0], "contents .\\q_help.hlp");
  EXPECT_EQ(run.folder.sys.help->calls[1], "quit");
}

// The process has ended (or waits only to be collected by its new parent).
bool Gone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  // A pid with no readable stat line has already been collected and counts as gone.
  if (!std::getline(in, stat)) return true;
  // The process state is the field after the last ')', because the command name before it may
  // itself contain ')'. The size check keeps the read inside the line.
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The help button with the real viewer service: a viewer that cannot be shown is told in the
// platform box once per click; a viewer that runs is not started twice; and what the viewer
// started, also after its launcher has ended, goes when the game ends.
TEST(MainWindowPlay, TheHelpButtonTellsWhenNoViewerShowsTheHelpAndTheGameClosesWhatItOpened) {
  struct Case {
    const char* what;
    const char* viewer;  // the fake viewer's script ("": none, the command names a missing program)
    bool document;       // q_help.html beside the program
    bool emptyPath;      // no VDMQ_HELP_CMD, and a PATH without xdg-open
    bool tells;          // each click shows the platform box
    size_t started;      // viewers recorded after two clicks
  };
  const Case cases[] = {
      {"no xdg-open on PATH", "", true, true, true, 0},
      {"a viewer that is not there", "", true, false, true, 0},
      {"no help document", "echo $$ >> \"$0.started\"\nexec sleep 300\n", false, false, true, 0},
      {"a launcher that finds no program", "exit 3\n", true, false, true, 0},
      {"a viewer that stays", "echo $$ >> \"$0.started\"\necho \"$1\" >> \"$0.shown\"\nexec sleep 300\n", true, false,
       false, 1},
      {"a launcher that hands over", "sleep 300 &\necho $! >> \"$0.started\"\necho \"$1\" >> \"$0.shown\"\nexit 0\n",
       true, false, false, 2},
  };
  // The test changes PATH and puts the saved value back after each case.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TGameRun run;
    const std::string viewer = run.folder.Native("viewer.sh");
    // With an empty script no file is written, so VDMQ_HELP_CMD names a program that does not
    // exist.
    if (*c.viewer) {
      // The script appends its own pid beside itself ("$0.started"); the viewers that show
      // something also append the document they were given.
      std::ofstream(viewer) << "#!/bin/sh\n" << c.viewer;
      fs::permissions(viewer, fs::perms::owner_all);
    }
    if (c.document) std::ofstream(run.folder.Native("q_help.html")) << "<p>help</p>";
    // With no VDMQ_HELP_CMD and a PATH holding only an empty folder, no xdg-open can be found.
    if (c.emptyPath) {
      unsetenv("VDMQ_HELP_CMD");
      fs::create_directories(run.folder.Native("nothing"));
      setenv("PATH", run.folder.Native("nothing").c_str(), 1);
    } else {
      setenv("VDMQ_HELP_CMD", viewer.c_str(), 1);
    }
    const auto started = [&] {
      std::vector<pid_t> pids;
      std::ifstream in(viewer + ".started");
      for (long pid = 0; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
      return pids;
    };
    // The real Linux viewer is put in place of the fake service for this case, and the previous
    // services are installed again after the run.
    TLinuxHelpViewer help;
    TSysServices services = Sys();
    services.help = &help;
    const TSysServices previous = InstallSysServices(services);

    test::TScreenScript script;
    std::vector<std::string> told;
    std::vector<pid_t> runningBeforeQuit;
    script.NewGameToFirstTurn();
    // Two clicks, each answered by its own error box when the case tells. This checks that the box
    // comes on every click and that a running viewer is not started a second time.
    for (int click = 0; click < 2; ++click) {
      script.Then("", [](TForm*) { Click(fmMain->btnHelp, mbLeft, false); });
      if (c.tells) {
        script.Then("TMessageForm", [&](TForm* box) {
          told.push_back(SjisToUtf8(box->Caption()) + ": " + test::PlatformBoxText(box));
          EXPECT_TRUE(static_cast<TMessageForm*>(box)->HasStopIcon());
          Click(static_cast<TMessageForm*>(box)->Button(0), mbLeft, false);
        });
      }
    }
    script
        .Then("",
              [&](TForm*) {
                // The viewers record themselves on their own time.
                for (int waited = 0; waited < 5000 && started().size() < c.started; waited += 10) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                for (pid_t pid : started()) {
                  // Only viewers still alive just before the quit are kept. Comparing this list
                  // with all recorded pids shows that none had ended early.
                  if (!Gone(pid)) runningBeforeQuit.push_back(pid);
                }
                fmMain->Close();
              })
        .Box("確認", "ゲームを終了します。");
    EXPECT_EQ(run.Run(script), 0);
    EXPECT_TRUE(script.Done());
    InstallSysServices(previous);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("VDMQ_HELP_CMD");

    EXPECT_EQ(told, c.tells ? std::vector<std::string>(2, "エラー: ヘルプを表示できませんでした。")
                            : std::vector<std::string>{});
    const std::vector<pid_t> pids = started();
    EXPECT_EQ(pids.size(), c.started);
    // In the hand-over case the launcher exits at once, yet the sleep it left behind must still be
    // running here.
    EXPECT_EQ(runningBeforeQuit, pids) << "the viewers ran until the game ended";
    if (c.started > 0) {
      std::ifstream shown(viewer + ".shown");
      std::string doc;
      std::getline(shown, doc);
      // The viewer is given the full native path of q_help.html beside the program.
      EXPECT_EQ(doc, run.folder.Native("q_help.html"));
    }
    // Closing the game asks every viewer it started to end.
    for (int waited = 0; waited < 5000; waited += 10) {
      if (std::all_of(pids.begin(), pids.end(), Gone)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t pid : pids) {
      EXPECT_TRUE(Gone(pid)) << pid;
      kill(pid, SIGKILL);  // whatever the outcome, no viewer of the test outlives it
    }
  }
}

TEST(MainWindowPlay, WithTheTurnQuestionOffTheTurnEndsAtOnce) {
  test::TGameRun run;
  {
    // The registry object is scoped so the value is written and the key let go before the game
    // reads its options.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\NAVIRO Veldmark\\Veldmark Q Try\\system", true));
    reg.WriteInteger("TURN_MES", 0);
  }
  test::TScreenScript script;
  script.NewGameToFirstTurn()
      .Then("",
            [](TForm*) {
              EXPECT_EQ(GetSysOption(kSysOptionTurnMes), 0);
              // Only TURN_MES is written, so the BGM option keeps its value of 1.
              EXPECT_EQ(GetSysOption(kSysOptionBgm), 1) << "a missing value keeps the option";
              Click(fmMain->btnNextTurn, mbLeft, false);
            })
      .BoxesUntil("確認", "プレイヤーのターン")
      .Quit();
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
  // None of the boxes shown during the run asked whether to end the turn.
  for (const test::TBoxText& b : script.boxes) EXPECT_EQ(b.lines[0].find("ターンを終了しますか"), std::string::npos);
  // Turns the turn question back on, so the option set by this test does not carry past it.
  SetSysOption(kSysOptionTurnMes, 1);
}

TEST(MainWindowPlay, TheQuitQuestionIsAskedUntilConfirmedAndThenNeverAgain) {
  test::TGameRun run;
  test::TScreenScript script;
  script.NewGameToFirstTurn()
      .Then("", [](TForm*) { fmMain->Close(); })
      .Box("確認", "ゲームを終了します。", false)
      .Then("",
            [](TForm*) {
              EXPECT_FALSE(IsGameEnd());
              // Asks the quit question itself, and the script's next box answers it with OK. From
              // then on the game counts as ended.
              EXPECT_TRUE(ConfirmGameEnd());
              EXPECT_TRUE(IsGameEnd());
              // Since the end is already confirmed, this Close ends the game without a third
              // question.
              fmMain->Close();  // no second question
            })
      .Box("確認", "ゲームを終了します。");
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
  int questions = 0;
  for (const test::TBoxText& b : script.boxes) questions += b.lines[0] == "ゲームを終了します。";
  // Counts two quit questions in all: the one cancelled and the one ConfirmGameEnd asked.
  EXPECT_EQ(questions, 2);
}

}  // namespace
}  // namespace vdmq
