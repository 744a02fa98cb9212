// Golden pictures of the whole screen: the start screen over the main window, the opening
// dialogue's first page over the map, the first player turn with its message box over the map, the
// main window maximised on a large screen, and every game screen opened over the first turn's main
// window. First, the pin of the picture archive they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ModalStepsSupport.h"
#include "ScreensTestSupport.h"
#include "campaign/Country.h"
#include "campaign/Fleet.h"
#include "campaign/Parts.h"
#include "campaign/Planet.h"
#include "campaign/Ship.h"
#include "formkit/Chbcbtn.h"
#include "platform/core/StdCtrls.h"
#include "screens/F_evmes.h"
#include "screens/F_sysmes.h"
#include "screens/Main.h"
#include "screens/f_cmd_if.h"
#include "support/Golden.h"
#include "support/GoldenArchive.h"
#include "support/Scratch.h"
#include "support/ScreenPicks.h"

namespace vdmq {
namespace {

// The build's archive is the pinned one, and an archive with one byte more is not: the check fails,
// saying what to do.
TEST(GoldenArchive, TheBuildsArchiveIsPinnedAndAnyOtherFails) {
  // The pin first holds for the build's own archive; the altered copy is made in a scratch
  // directory so the build's file is left untouched.
  ASSERT_TRUE(test::IsGoldenArchive());
  test::TScratch scratch("golden-archive");
  const std::filesystem::path copy = scratch / "BMP.PAK";
  std::filesystem::copy_file(test::BuildArchive(), copy);
  // One zero byte is appended to an otherwise equal copy, so the check must reject a file that
  // differs by that byte alone.
  std::ofstream(copy, std::ios::binary | std::ios::app).put('\0');
  const ::testing::AssertionResult appended = test::IsGoldenArchive(copy);
  EXPECT_FALSE(appended);
  // The failure must carry both instructions, to look at the pictures and to update the pin, each
  // found as a substring of the message.
  EXPECT_NE(std::string(appended.message()).find("look at them"), std::string::npos) << appended.message();
  EXPECT_NE(std::string(appended.message()).find("update the pin kGoldenArchive"), std::string::npos);
  // A path with no file also fails instead of passing.
  EXPECT_FALSE(test::IsGoldenArchive(scratch / "missing"));
}

class ScreensGolden : public ::testing::Test {
 protected:
  // Every test of this fixture stops in SetUp unless the archive is the pinned one, so no picture
  // is compared while another archive is in use.
  void SetUp() override { ASSERT_TRUE(test::IsGoldenArchive()); }
};

TPixmap Screen(test::TGameRun& run) {
  // The application is painted and presented first, so the returned pixmap shows the screen as it
  // stands after the last action.
  App().PaintAndPresent();
  return run.Session()->Backend.LastScreen();
}

TEST_F(ScreensGolden, StartScreenOpeningDialogueAndFirstTurnWithItsBox) {
  test::TGameRun run;
  test::TScreenScript script;
  // Steps run in order as each modal form comes on top; BoxesUntil answers system boxes up to the
  // one named, and Dialogue pages through the dialogue until another form shows.
  script
      .Then("TfmSave",
            [&](TForm* s) {
              EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", "start_screen"));
              EXPECT_TRUE(test::TextsReadWhole(*s));
              test::ChooseNewGame(s);
            })
      .BoxesUntil("報告", "今期の収入")
      .Then("TfmEventMes",
            [&](TForm*) {
              // The arrow turns with the clock: its first frame is shown.
              while (fmEventMes->ArrowCounter() != 1) fmEventMes->tmNextTimer(nullptr);
              EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", "event_first_page"));
              EXPECT_TRUE(test::TextsReadWhole(*fmEventMes));
              test::AdvanceEventMes();
            })
      .Dialogue()
      .Then("TfmSysMes",
            [&](TForm*) {
              // The box must already show the player-turn line, so the picture is of the first
              // turn's box and not of an earlier one.
              EXPECT_EQ(test::SysMesText().lines[0], "プレイヤーのターン");
              EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", "first_turn"));
              EXPECT_TRUE(test::TextsReadWhole(*fmSysMes));
              test::AnswerSysMes(true);
            })
      .Quit();
  // Run returns the program's exit result, and Done confirms that every step of the script was
  // reached.
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
}

TEST_F(ScreensGolden, MaximisedOnALargeScreen) {
  // The run gets a 1280 by 1024 screen.
  test::TGameRun run({1280, 1024});
  test::TScreenScript script;
  script
      .Then("TfmSave",
            [](TForm* s) {
              // The window is maximised before the new game starts, so the first turn is laid out
              // at full size.
              fmMain->SetWindowState(wsMaximized);
              test::ChooseNewGame(s);
            })
      .BoxesUntil("確認", "プレイヤーのターン")
      .Then("",
            [&](TForm*) {
              // The maximised map is 1272 wide and 877 high, and the background is also 1272 wide,
              // so the layout is checked by number as well as by picture.
              EXPECT_EQ(fmMain->imgQvMap->Width(), 1272);
              EXPECT_EQ(fmMain->imgQvMap->Height(), 877);
              EXPECT_EQ(fmMain->QoBG.Width(), 1272);
              EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", "maximised_first_turn"));
              // Closing the main window raises the confirmation box that the last step answers.
              fmMain->Close();
            })
      .Box("確認", "ゲームを終了します。");
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
}

TEST_F(ScreensGolden, EveryGameScreenOverTheFirstTurn) {
  test::TGameRun run;
  test::TScreenScript script;
  // Compares the screen with its golden picture, then clicks a control of the form on top.
  auto shot = [&run](const char* golden, const char* control) {
    // golden and control are captured by value because the returned action outlives the call to
    // shot; run is captured by reference because it lives for the whole test.
    return [&run, golden, control](TForm* f) {
      EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", golden));
      EXPECT_TRUE(test::TextsReadWhole(*f));
      test::ClickNamed(f, control);
    };
  };
  // click does what shot does but without comparing a picture, for forms that are only passed
  // through.
  auto click = [](const char* control) {
    return [control](TForm* f) {
      EXPECT_TRUE(test::TextsReadWhole(*f));
      test::ClickNamed(f, control);
    };
  };
  // After the new game's first turn, the main window is on top with no modal form.
  script.NewGameToFirstTurn()
      .Then("",
            [](TForm*) {
              EXPECT_TRUE(test::TextsReadWhole(*fmMain));
              Click(fmMain->btnFleet, mbLeft, false);
            })
      .Then("TfmFleetSel", shot("fleet_selector", "btnFl0"))
      .Then("TfmFleet", shot("fleet_screen", "btnCmdChg"))
      .Then("TfmCmdSel", shot("commander_selector", "btnBack"))
      .Then("TfmFleet", click("btnCmdInfo"))
      .Then("TfmInfo", shot("commander_info", "btnBack"))
      .Then("TfmFleet", click("btnClose"))
      .Then("TfmFleetSel", click("btnClose"))
      .Then("", [](TForm*) { Click(fmMain->btnPlanet, mbLeft, false); })
      .Then("TfmPlaSel",
            [&](TForm* f) {
              EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", "planet_selector"));
              // The player's capital is picked on the selector, so the planet screen shows a known
              // planet.
              EXPECT_TRUE(test::PickPlanetLine(f, GetCountryCapital(GetPlayerCountry())));
              test::ClickNamed(f, "btnOk");
            })
      .Then("TfmPlanet", shot("planet_screen", "btnClose"))
      .Then("", [](TForm*) { ShowCountryInfo(7); })
      .Then("TfmInfo", shot("country_info", "btnBack"))
      .Then("", [](TForm*) { Click(fmMain->btnDock, mbLeft, false); })
      .Then("TfmDock",
            [&](TForm* f) {
              EXPECT_TRUE(test::MatchesGolden(Screen(run), "screens", "dock_screen"));
              // If no free dock is found, the assertion ends only this action; the script then
              // fails at the next call because the designer never shows.
              ASSERT_TRUE(test::PickFreeDock(f)) << "no free dock on the first page";
              test::ClickNamed(f, "btnZousen");
            })
      .Then("TfmBuild", click("btnFrame"))
      .Then("TfmParts", click("btnOk"))  // the dearest hull comes first and is chosen
      .Box("確認", "パーツの自動選択を行ないますか？")
      .Then("TfmBuild", shot("designer", "btnMainWeapon"))
      .Then("TfmParts", shot("parts_selector", "btnBack"))
      .Then("TfmBuild", click("btnClose"))
      .Then("TfmDock", click("btnClose"))
      .Then("", [](TForm*) { Click(fmMain->btnTec, mbLeft, false); })
      .Then("TfmTec", click("CHBcBitBtn1"))
      .Then("TfmDentaku", shot("technology_keypad", "btnBack"))
      .Then("TfmTec", click("btnClose"))
      .Quit();
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
}

// The durability lines at their widest: a hull of 9999 at full strength in two slots of the player's
// first fleet and as a satellite of his capital, beside empty slots ("----/----"). The screens are
// compared alone (their own windows).
TEST_F(ScreensGolden, FleetAndPlanetScreensWithTheirLargestValues) {
  struct TRestore {
    // TRestore copies FrameData when it is built and writes it back in its destructor, so the 9999
    // values set below do not carry into later tests, even when an assertion ends this one early.
    std::vector<TFrameData> frames{std::begin(FrameData), std::end(FrameData)};
    ~TRestore() { std::copy(frames.begin(), frames.end(), std::begin(FrameData)); }
  } restore;
  test::TGameRun run;
  test::TScreenScript script;
  auto check = [](const char* golden, const char* control) {
    return [golden, control](TForm* f) {
      App().PaintAndPresent();
      // Only the form's own stored picture, painted just before, is compared, not the whole
      // screen.
      EXPECT_TRUE(test::MatchesGolden(f->Store(), "screens", golden));
      EXPECT_TRUE(test::TextsReadWhole(*f));
      test::ClickNamed(f, control);
    };
  };
  // fits returns the index of the first part of the given kind for which IsPartsFit is above zero,
  // or -1 when no part fits.
  const auto fits = [](int hullClass, int kind) {
    for (int i = 0; i < GetPartsCount(kind); ++i)
      if (IsPartsFit(hullClass, GetPartsPtr(kind, i)) > 0) return i;
    return -1;
  };
  script.NewGameToFirstTurn()
      .Then("",
            [&](TForm*) {
              const int player = GetPlayerCountry();
              const TShipData* first = GetFleetShipPtr(player, 0, 0);
              ASSERT_NE(first, nullptr);
              // The first ship's hull gets 9999 hit points, and the first two slots are then set
              // to 9999 so they show at full strength.
              FrameData[GetShipParts(first, kPartsFrame)].Body.Hp = 9999;
              for (int slot = 0; slot < 2; ++slot) SetFleetShipHp(player, 0, slot, 9999);
              // Removing the third ship leaves an empty slot, which shows the dashes.
              RemoveFleetShip(player, 0, 2);
              int satellite = 0;
              // The search takes the first frame of the satellite class; the assertion below stops
              // the step when no frame has that class.
              while (satellite < GetPartsCount(kPartsFrame) && GetFrameClass(satellite) != kFrameClassSatellite)
                ++satellite;
              ASSERT_LT(satellite, GetPartsCount(kPartsFrame));
              FrameData[satellite].Body.Hp = 9999;
              // The satellite starts from a cleared ship with that frame and the first fitting
              // weapon and engine; it goes into the capital's first satellite slot, which must
              // then be valid.
              TShipData sate{};
              ClearShip(&sate);
              SetShipParts(&sate, kPartsFrame, satellite);
              SetShipParts(&sate, kPartsWeapon1, fits(kFrameClassSatellite, kPartsWeapon1));
              SetShipParts(&sate, kPartsEngine, fits(kFrameClassSatellite, kPartsEngine));
              SetPlanetSate(GetCountryCapital(player), 0, &sate);
              ASSERT_TRUE(IsPlanetSateValid(GetCountryCapital(player), 0));
              Click(fmMain->btnFleet, mbLeft, false);
            })
      .Then("TfmFleetSel", [](TForm* f) { test::ClickNamed(f, "btnFl0"); })
      .Then("TfmFleet", check("fleet_screen_largest", "btnClose"))
      .Then("TfmFleetSel", [](TForm* f) { test::ClickNamed(f, "btnClose"); })
      .Then("", [](TForm*) { Click(fmMain->btnPlanet, mbLeft, false); })
      .Then("TfmPlaSel",
            [](TForm* f) {
              EXPECT_TRUE(test::PickPlanetLine(f, GetCountryCapital(GetPlayerCountry())));
              test::ClickNamed(f, "btnOk");
            })
      .Then("TfmPlanet", check("planet_screen_largest", "btnClose"))
      .Quit();
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_TRUE(script.Done());
}

}  // namespace
}  // namespace vdmq
