// The message box: the line split, the buttons of the two kinds of question, a close without a
// button, and the adjutant's portrait.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "campaign/Character.h"
#include "campaign/FileKinds.h"
#include "campaign/Story.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/Desktop.h"
#include "platform/core/StdCtrls.h"
#include "qolib/graphics/Qograph_rap.h"
#include "screens/F_sysmes.h"
#include "screens/Main.h"

namespace vdmq {
namespace {

TEST(SysMesLines, SplitsAtBreaksIntoAtMostFiveCutLines) {
  const std::string longAscii(600, 'a');
  // 255 double-byte letters then one more: the 511th byte would be the lead byte of the 256th.
  std::string longWide;
  for (int i = 0; i < 255; ++i) longWide += SJS("あ");
  longWide += "x" + SJS("い") + "y";
  struct Case {
    std::string text;
    std::array<std::string, 5> lines;
  } cases[] = {
      {"A<BR>B<BR>", {"A", "B", "", "", ""}},
      {"1<BR>2<BR>3<BR>4<BR>5<BR>6<BR>7", {"1", "2", "3", "4", "5"}},
      {"a < b<BR>c", {"a < b", "c", "", "", ""}},
      {"<BR>", {"", "", "", "", ""}},
      {"plain", {"plain", "", "", "", ""}},
      {longAscii + "<BR>z", {std::string(511, 'a'), "z", "", "", ""}},
      // 510 bytes of letters and "x" make 511: "い" would split at byte 511 and is left out.
      {longWide, {longWide.substr(0, 511), "", "", "", ""}},
      {longWide.substr(0, 510) + SJS("い"), {longWide.substr(0, 510), "", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSysMesLines(c.text), c.lines) << c.text.substr(0, 40);
}

// The message box of a game started from the start screen.
class SysMesBox : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<THeadlessSession>();
    game_ = std::make_unique<TGameSession>();
    ASSERT_FALSE(game_->StartFailed());
    ASSERT_NE(fmSysMes, nullptr);
  }
  void TearDown() override {
    game_.reset();
    session_.reset();
  }
  // Shows a box (with a portrait of that kind and number, or the adjutant's) and lets check look at
  // it and answer it.
  int Show(const std::string& text, int withCancel, std::function<void(TForm*)> check, int kind = -1, int number = -1) {
    check_ = std::move(check);
    session_->Backend.Driver = [this] {
      TForm* top = TopModal();
      if (top != fmSysMes) return false;
      check_(top);
      return true;
    };
    const std::string sjis = Utf8ToSjis(text);
    return kind < 0 ? SysMes(sjis, SJS("確認"), withCancel) : SysMesEx(sjis, SJS("確認"), withCancel, kind, number);
  }
  std::function<void(TForm*)> check_;
  test::TGameFolder folder_;
  std::unique_ptr<THeadlessSession> session_;
  std::unique_ptr<TGameSession> game_;
};

TEST_F(SysMesBox, OnlyFlagOneShowsCancelAndTheAnswersFollowTheButtons) {
  struct Case {
    int flag;
    bool cancelShown;
    bool pressOk;
    int answer;
  } cases[] = {{1, true, false, 2}, {1, true, true, 1}, {0, false, true, 1}, {2, false, true, 1}};
  for (const Case& c : cases) {
    const int answer = Show("A<BR>B", c.flag, [&](TForm*) {
      EXPECT_EQ(fmSysMes->btnCancel->Visible(), c.cancelShown) << c.flag;
      EXPECT_EQ(fmSysMes->btnOk->Left(), c.cancelShown ? 252 : 344) << c.flag;
      EXPECT_EQ(fmSysMes->btnOk->Top(), 160);
      const test::TBoxText t = test::SysMesText();
      EXPECT_EQ(t.caption, "確認");
      EXPECT_EQ(t.Joined(), "A|B");
      test::AnswerSysMes(c.pressOk);
    });
    EXPECT_EQ(answer, c.answer) << c.flag;
  }
}

TEST_F(SysMesBox, AClosedBoxAnswersCancelAndNoLineOfTheLastTextStays) {
  Show("1<BR>2<BR>3<BR>4<BR>5", 0, [](TForm*) { test::AnswerSysMes(true); });
  EXPECT_EQ(Show("only", 0,
                 [](TForm* box) {
                   EXPECT_EQ(test::SysMesText().Joined(), "only");
                   box->Close();
                 }),
            2);
}

// The lines the box shows, below the fifth too, with their labels.
std::vector<TLabel*> ShownLabels() {
  std::vector<TLabel*> labels = {fmSysMes->lbLine0, fmSysMes->lbLine1, fmSysMes->lbLine2, fmSysMes->lbLine3,
                                 fmSysMes->Label1};
  for (TLabel* l : fmSysMes->MoreLines)
    if (l->Visible()) labels.push_back(l);
  return labels;
}

// Texts wider than a line wrap within it, never inside a double-byte letter, and the box grows
// by a line's height for every line past the fifth: nothing of the text is lost, the box stays on
// the screen and its buttons below the last line. A later short text gets the box of five lines.
TEST_F(SysMesBox, LongLinesWrapAndTheBoxGrowsToShowThemWhole) {
  std::string name;
  for (int i = 0; i < 40; ++i) name += "表ソ";  // trail bytes 0x5C
  const std::string failed = "新規ゲームのデータを読み込めませんでした。";
  struct Case {
    const char* what;
    std::string text;
    size_t lines;  // lines shown
  } cases[] = {
      {"one long sentence", failed, 5},
      {"a long name in a report", "本拠地、" + name + "を<BR>占領しました。", 6},
      {"every segment long", failed + "<BR>" + failed + "<BR>" + failed + "<BR>" + failed + "<BR>" + failed, 10},
      {"five short lines", "1<BR>2<BR>3<BR>4<BR>5", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string joined;
    for (const std::string& segment : SplitSysMesLines(Utf8ToSjis(c.text))) joined += segment;
    Show(c.text, 1, [&](TForm* box) {
      const std::vector<TLabel*> labels = ShownLabels();
      EXPECT_EQ(labels.size(), c.lines);
      std::string shown;
      TCanvas measure;
      measure.Font = fmSysMes->lbLine0->Font();
      for (size_t i = 0; i < labels.size(); ++i) {
        const std::string& line = labels[i]->Caption();
        EXPECT_LT(measure.TextWidth(line), labels[i]->Width()) << SjisToUtf8(line);
        EXPECT_EQ(labels[i]->Top(), 45 + 16 * static_cast<int>(i));
        EXPECT_EQ(SjisCut(line, line.size()), line) << "a line ends inside a letter";
        shown += line;
      }
      EXPECT_EQ(SjisToUtf8(shown), SjisToUtf8(joined));
      const int grow = 16 * static_cast<int>(c.lines - 5);
      EXPECT_EQ(box->ClientHeight(), 197 + grow);
      EXPECT_EQ(fmSysMes->QoBG.Height(), 197 + grow);
      EXPECT_EQ(fmSysMes->btnOk->Top(), 160 + grow);
      EXPECT_EQ(fmSysMes->btnCancel->Top(), 160 + grow);
      EXPECT_LE(box->Height(), Desktop().ScreenSize().cy);
      test::AnswerSysMes(true);
    });
  }
}

// The grown background is the box's picture with the strip above the fifth line repeated: the
// part from the fifth line down moved as a whole.
TEST_F(SysMesBox, TheGrownBackgroundRepeatsTheRuledStrip) {
  TQoTrueDib art(nullptr, 448, 197);
  art.Loaded();
  ASSERT_TRUE(DrawBmpPackById(&art, 0, 0, kFileKindMessageBoxBackground, -1));
  const auto same = [](const TQoRGB& p, const TQoRGB& q) { return p.r == q.r && p.g == q.g && p.b == q.b; };
  const auto rowsAgree = [&](int y, int artY) {
    for (int x = 0; x < 448; ++x)
      if (!same(fmSysMes->QoBG.PGet(x, y), art.PGet(x, artY))) return false;
    return true;
  };
  std::string sixLines = "1<BR>2<BR>3<BR>4<BR>";
  sixLines += std::string(100, 'x');
  Show(sixLines, 0, [&](TForm*) {
    ASSERT_EQ(fmSysMes->QoBG.Height(), 197 + 16 * 2);
    for (int y = 0; y < 109; ++y) EXPECT_TRUE(rowsAgree(y, y)) << y;
    for (int y = 109; y < 109 + 32; ++y) EXPECT_TRUE(rowsAgree(y, 93 + (y - 109) % 16)) << y;
    for (int y = 109; y < 197; ++y) EXPECT_TRUE(rowsAgree(y + 32, y)) << y;
    test::AnswerSysMes(true);
  });
  Show("x", 0, [&](TForm*) {
    ASSERT_EQ(fmSysMes->QoBG.Height(), 197);
    for (int y = 0; y < 197; ++y) EXPECT_TRUE(rowsAgree(y, y)) << y;
    test::AnswerSysMes(true);
  });
}

TEST_F(SysMesBox, ThePortraitIsTheAdjutantsAndAMissingOneLeavesItAsItWas) {
  const int cg = GetEventCharacterCg(GetFukukan());
  ASSERT_GE(cg, 0);
  EXPECT_EQ(QoEntryNameHook()(kFileKindCommanderPortrait, cg),
            "COM_" + std::string(cg < 10 ? "0" : "") + std::to_string(cg) + ".BMP");
  TQoTrueDib expected(nullptr, 138, 138);
  expected.Loaded();
  ASSERT_TRUE(DrawBmpPackById(&expected, 0, 0, kFileKindCommanderPortrait, cg));
  Show("x", 0, [](TForm*) { test::AnswerSysMes(true); });
  const auto same = [](const TQoTrueDib& a, const TQoTrueDib& b) {
    for (int y = 0; y < 138; ++y)
      for (int x = 0; x < 138; ++x) {
        const TQoRGB p = a.PGet(x, y), q = b.PGet(x, y);
        if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
      }
    return true;
  };
  EXPECT_TRUE(same(fmSysMes->QoCmd, expected));
  // A portrait the archive lacks keeps the last one.
  Show(
      "y", 0, [](TForm*) { test::AnswerSysMes(true); }, 42, 99);
  EXPECT_TRUE(same(fmSysMes->QoCmd, expected));
}

}  // namespace
}  // namespace vdmq
