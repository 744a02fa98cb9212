// The game ended from outside (SIGTERM, SIGINT, SIGHUP) and closed from the desktop (the window
// manager's close request) wherever it stands, played headless through its entry with the battle
// window: at the start screen, in the movie, in a message box, in a dialogue page, in a modal
// screen, in the player's turn start and in a battle. A signal ends the run without the quit
// question; a close request asks it on top, once, Cancel leaving everything going on as it was and
// OK ending the run as the signal does. Each time the run ends in order: nothing shown and no pause
// waited after the signal or the OK, the options written, the main window's destroy handler run,
// the lock released, status 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "BattleWalk.h"
#include "ScreensTestSupport.h"
#include "battle/Btqvmap.h"
#include "battle/Btship.h"
#include "battle/F_btmain.h"
#include "campaign/Qvmap.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Format.h"
#include "platform/base/Sjis.h"
#include "platform/sys/EndSignals.h"
#include "platform/sys/HelpViewer.h"
#include "platform/sys/RegistryStore.h"
#include "screens/F_sysmes.h"
#include "screens/Main.h"

namespace vdmq {
namespace {

constexpr const char* kOptionKey = "SOFTWARE\\NAVIRO Veldmark\\Veldmark Q Try\\system";

struct TEndCase {
  const char* where;
  int signal;
  const char* shown;  // the class on top when the signal comes ("" the main window)
  // The steps up to that point.
  std::function<void(test::TScreenScript&, test::TBattleCells&)> reach;
};

std::vector<TEndCase> EndCases() {
  return {
      {"the start screen", SIGTERM, "TfmSave", [](test::TScreenScript&, test::TBattleCells&) {}},
      {"the opening movie", SIGHUP, "TfmAvi",
       [](test::TScreenScript& s, test::TBattleCells&) {
         s.Then("TfmSave", [](TForm* f) { test::ChooseNewGame(f); });
       }},
      {"a message box", SIGINT, "TfmSysMes",
       [](test::TScreenScript& s, test::TBattleCells&) {
         s.Then("TfmSave", [](TForm* f) { test::ChooseNewGame(f); });
       }},
      {"a dialogue page", SIGTERM, "TfmEventMes",
       [](test::TScreenScript& s, test::TBattleCells&) {
         s.Then("TfmSave", [](TForm* f) { test::ChooseNewGame(f); }).Box("報告", "今期の収入 ");
       }},
      {"the system menu", SIGINT, "TfmSys",
       [](test::TScreenScript& s, test::TBattleCells&) {
         s.NewGameToFirstTurn().Then("", [](TForm*) { Click(fmMain->btnSave, mbLeft, false); });
       }},
      {"a running turn", SIGHUP, "TfmEventMes",
       [](test::TScreenScript& s, test::TBattleCells&) {
         s.NewGameToFirstTurn()
             .Then("", [](TForm*) { Click(fmMain->btnNextTurn, mbLeft, false); })
             .Box("確認", "ターンを終了しますか？");
       }},
      {"a battle", SIGTERM, "TfmBtMain",
       [](test::TScreenScript& s, test::TBattleCells& cells) {
         test::WalkIntoBattle(s, 2, true, cells,
                              [](TControl* c, TPoint p, bool process) { ClickAt(c, p.X, p.Y, mbLeft, process); });
       }},
  };
}

// What the run left behind once it ended in order: the options written (their key was deleted just
// before the end), the destroy handler run (help told to quit, the map and the battle's arena
// freed), the lock released, nothing shown, asked or waited for after the mark.
void ExpectEndedInOrder(test::TGameRun& run, size_t logMark) {
  for (const char* option : {"BGM", "PCM", "TURN_MES"})
    EXPECT_TRUE(run.folder.sys.registry->ReadValue(kOptionKey, option)) << option;
  const std::vector<std::string>& help = run.folder.sys.help->calls;
  EXPECT_TRUE(!help.empty() && help.back() == "quit");
  EXPECT_EQ(fmMain, nullptr);
  EXPECT_EQ(QvMap, nullptr);
  EXPECT_EQ(BtQvMap, nullptr);
  EXPECT_FALSE(run.folder.sys.mutexes->IsHeld("VDM_Q GAME"));
  EXPECT_EQ(EndRequest(), 0);  // the request is forgotten with the run
  ASSERT_NE(run.Session(), nullptr);
  const std::vector<std::string>& log = run.Session()->Backend.Log;
  for (size_t i = logMark; i < log.size(); ++i)
    EXPECT_TRUE(log[i].rfind("sleep", 0) != 0 && log[i].rfind("wait", 0) != 0) << log[i];
}

TEST(ProgramEnd, ATerminationSignalEndsTheGameInOrderWhereverItStands) {
  InstallBattleWindow();
  for (const TEndCase& c : EndCases()) {
    SCOPED_TRACE(c.where);
    test::TGameRun run;
    run.KeepSession = true;
    test::TScreenScript script;
    test::TBattleCells cells;
    c.reach(script, cells);
    size_t logMark = 0, boxesShown = 0, pagesShown = 0;
    bool held = false;
    // The last step takes the signal, with the options' key gone from the registry.
    script.Then(c.shown, [&](TForm*) {
      held = run.folder.sys.mutexes->IsHeld("VDM_Q GAME");
      run.folder.sys.registry->DeleteKey(kOptionKey);
      THeadlessBackend& b = run.Session()->Backend;
      logMark = b.Log.size();
      boxesShown = script.boxes.size();
      pagesShown = script.pages.size();
      raise(c.signal);
    });
    EXPECT_EQ(run.Run(script), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(held);
    // Nothing shown or asked after the signal; the quit question never.
    EXPECT_EQ(script.boxes.size(), boxesShown);
    EXPECT_EQ(script.pages.size(), pagesShown);
    for (const test::TBoxText& b : script.boxes) EXPECT_EQ(b.lines[0].find("ゲームを終了します"), std::string::npos);
    EXPECT_FALSE(IsGameEnd());
    ExpectEndedInOrder(run, logMark);
  }
  SetScreensHostMaker(nullptr);
  SetBattleWindowCreator(nullptr);
}

// Where the game stands, as far as a close request may change it.
struct TStanding {
  TForm* top = nullptr;
  int loopDepth = 0;
  std::string shown;  // the open message box's or dialogue page's text
  int battleSpeed = 0;
  std::vector<std::pair<int, int>> ships;  // the battle's ships' places
  bool operator==(const TStanding&) const = default;
};

TStanding Standing() {
  TStanding s;
  s.top = TopModal();
  s.loopDepth = App().LoopDepth();
  const std::string cls = s.top != nullptr ? s.top->ClassName() : "";
  if (cls == "TfmSysMes") s.shown = test::SysMesText().Joined();
  if (cls == "TfmEventMes") s.shown = test::EventPageText();
  s.battleSpeed = GetBattleSpeed();
  if (BtQvMap != nullptr)
    for (int i = 0; i < kBtShipSlots; ++i)
      if (const TBtShip* ship = BtQvMap->GetShip(i)) s.ships.emplace_back(ship->GetX(), ship->GetY());
  return s;
}

// The quit questions shown: visible message boxes that ask it.
int QuitQuestionsShown() {
  int n = 0;
  for (TForm* f : App().Desktop().ZOrder()) {
    auto* box = dynamic_cast<TfmSysMes*>(f);
    n += box != nullptr && box->Visible() && box->Text.find(SJS("ゲームを終了します。")) == 0;
  }
  return n;
}

bool VoiceSince(const THeadlessSession& s, size_t mark, int clip) {
  const std::string name = Format("_%03d.WAV", clip);
  for (size_t i = mark; i < s.Media.log.size(); ++i)
    if (s.Media.log[i].find(name) != std::string::npos) return true;
  return false;
}

TEST(ProgramEnd, TheWindowManagersCloseAsksOnceOnTopWhereverTheGameStandsCancelGoesOnOkEndsInOrder) {
  InstallBattleWindow();
  for (const TEndCase& c : EndCases()) {
    SCOPED_TRACE(c.where);
    test::TGameRun run;
    run.KeepSession = true;
    test::TScreenScript script;
    test::TBattleCells cells;
    c.reach(script, cells);
    const bool battle = std::string(c.shown) == "TfmBtMain";
    TStanding before;
    size_t mediaMark = 0, logMark = 0, boxesShown = 0, pagesShown = 0;
    const auto closeRequest = [&run] {
      TInputEvent close;
      close.kind = TInputEvent::CloseRequest;
      run.Session()->Backend.Inject(close);
    };
    const auto expectQuitQuestion = [&] {
      const test::TBoxText box = test::SysMesText();
      EXPECT_EQ(box.caption, "確認");
      EXPECT_EQ(box.Joined(), "ゲームを終了します。|よろしいですか？");
      EXPECT_EQ(QuitQuestionsShown(), 1);
      EXPECT_TRUE(VoiceSince(*run.Session(), mediaMark, 5)) << "the adjutant's voice";
    };
    // Two close requests in a row: the second comes while the question is up and asks nothing more.
    script.Then(c.shown, [&](TForm*) {
      before = Standing();
      mediaMark = run.Session()->Media.log.size();
      closeRequest();
      closeRequest();
    });
    script.Then("TfmSysMes", [&](TForm* top) {
      EXPECT_NE(top, before.top) << "the question is on top";
      expectQuitQuestion();
      EXPECT_FALSE(run.Session()->Backend.HasPendingInput());
      if (battle) {
        EXPECT_TRUE(IsBattlePaused()) << "the battle waits for the answer";
        EXPECT_FALSE(fmBtMain->spbtnFirst->Enabled());
      }
      test::AnswerSysMes(false);
    });
    // Cancel: the same window on top with the same text, the battle at its speed, and going on.
    script.Until([&](TForm*) { return !battle || Standing().ships != before.ships; },
                 [&](TForm* top) {
                   EXPECT_EQ(top, before.top);
                   TStanding now = Standing();
                   EXPECT_EQ(now.loopDepth, before.loopDepth);
                   EXPECT_EQ(now.shown, before.shown);
                   EXPECT_EQ(now.battleSpeed, before.battleSpeed);
                   if (battle) {
                     EXPECT_TRUE(fmBtMain->spbtnFirst->Enabled());
                   }
                   EXPECT_EQ(QuitQuestionsShown(), 0);
                   EXPECT_FALSE(IsGameEnd());
                   mediaMark = run.Session()->Media.log.size();
                   closeRequest();
                 });
    // OK: the run ends in order, as after a signal, with the options' key gone just before.
    script.Then("TfmSysMes", [&](TForm*) {
      expectQuitQuestion();
      run.folder.sys.registry->DeleteKey(kOptionKey);
      logMark = run.Session()->Backend.Log.size();
      boxesShown = script.boxes.size();
      pagesShown = script.pages.size();
      test::AnswerSysMes(true);
    });
    EXPECT_EQ(run.Run(script), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.boxes.size(), boxesShown);
    EXPECT_EQ(script.pages.size(), pagesShown);
    ExpectEndedInOrder(run, logMark);
  }
  SetScreensHostMaker(nullptr);
  SetBattleWindowCreator(nullptr);
}

}  // namespace
}  // namespace vdmq
