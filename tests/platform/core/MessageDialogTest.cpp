// The platform message box shows its whole text: lines wider than the widest box the screen holds
// wrap (after a path separator when one is near, else between letters, never inside a double-byte
// letter) and the box grows in height, up to the screen; what the screen cannot hold is elided.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Sjis.h"
#include "platform/core/MessageDialog.h"
#include "platform/headless/TestKit.h"

using namespace vdmq;

namespace {

// Every letter one cell of 6 pixels, a double-byte letter two.
int Cells(std::string_view s) {
  int w = 0;
  for (size_t i = 0; i < s.size(); i += SjisLetterLen(s, i)) w += 6 * static_cast<int>(SjisLetterLen(s, i));
  return w;
}

// The byte offsets where the letters of a text start.
std::vector<size_t> LetterStarts(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i += SjisLetterLen(s, i)) starts.push_back(i);
  return starts;
}

std::string Without(std::string s, char c) {
  std::erase(s, c);
  return s;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

// Lines join to the text less its line ends, each line within width and made of whole letters of
// the text (its break is a letter start of the text).
void ExpectWhole(const std::string& text, const std::vector<std::string>& lines, int width,
                 const TTextMeasure& measure) {
  const std::string flat = Without(Without(text, '\n'), '\r');
  EXPECT_EQ(Joined(lines), flat);
  const std::vector<size_t> starts = LetterStarts(flat);
  size_t at = 0;
  for (const std::string& l : lines) {
    EXPECT_LE(measure(l), width) << SjisToUtf8(l);
    EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), at) || at == flat.size()) << "break at byte " << at;
    at += l.size();
  }
}

TEST(WrapText, BreaksAtANearSeparatorElseBetweenLettersNeverInsideOne) {
  const std::string wide = SJS("表ソ表ソ表ソ表ソ");  // trail bytes 0x5C: no separators
  struct Case {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "C:\\games\\vdm_q_t", 96, {"C:\\games\\vdm_q_t"}},
      {"a near separator", "C:\\games\\vdm_q_t", 60, {"C:\\games\\", "vdm_q_t"}},
      {"a slash too", "/home/player/games", 84, {"/home/player/", "games"}},
      {"a far separator is not used", "ab\\cdefghijkl", 60, {"ab\\cdefghi", "jkl"}},
      {"between letters", "abcdefghij", 24, {"abcd", "efgh", "ij"}},
      {"a 0x5C trail byte is no separator", wide, 36, {SJS("表ソ表"), SJS("ソ表ソ"), SJS("表ソ")}},
      {"a double-byte letter never splits", "a" + SJS("表表"), 17, {"a", SJS("表"), SJS("表")}},
      {"line ends kept, empty lines too", "ab\r\n\ncd", 60, {"ab", "", "cd"}},
      {"a letter wider than the box still shows", SJS("表表"), 5, {SJS("表"), SJS("表")}},
      {"empty", "", 60, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = WrapText(c.text, c.width, Cells);
    EXPECT_EQ(lines, c.lines);
    if (c.width >= 12) ExpectWhole(c.text, lines, c.width, Cells);
  }
}

// What a box showed: its frame and client area on the screen, its text's place in the client area
// and the lines the text drew, each with its rectangle in the text's coordinates.
struct TShown {
  TRect box, client, screen, text;
  std::vector<std::string> lines;
  std::vector<TRect> lineRects;
  TTextMeasure measure;
};

TShown ShowBox(TSize screen, const std::string& text) {
  THeadlessSession session(screen);
  TShown shown;
  shown.screen = {0, 0, screen.cx, screen.cy};
  session.Backend.Driver = [&] {
    auto* box = dynamic_cast<TMessageForm*>(TopModal());
    if (box == nullptr) return false;
    TCanvasLog log;
    {
      TCanvas::THookScope hook(log);
      box->Invalidate();
      App().PaintAndPresent();
    }
    const TMessageText& label = *box->Text();
    shown.box = box->BoundsRect();
    const TPoint origin = box->ClientToScreen({0, 0});
    shown.client = Bounds(origin.X, origin.Y, box->ClientWidth(), box->ClientHeight());
    const TPoint at = label.ClientToScreen({0, 0});
    shown.text = Bounds(at.X, at.Y, label.Width(), label.Height());
    // The text's lines: drawn on one line each, from its left edge across its width.
    for (const TCanvasOp& op : log.Of(TCanvasOpKind::DrawText)) {
      if (op.Flags != (DT_SINGLELINE | DT_NOPREFIX) || op.Dest.Left != 0 || op.Dest.Width() != label.Width()) continue;
      shown.lines.push_back(op.Text);
      shown.lineRects.push_back(op.Dest);
    }
    shown.measure = label.Measure();
    Click(box->Button(0), mbLeft, false);
    return true;
  };
  EXPECT_EQ(App().MessageBox(text, SJS("確認"), MB_OKCANCEL), IDOK);
  return shown;
}

TEST(MessageBoxText, EveryBoxShowsItsWholeTextWithinTheScreen) {
  std::string path = "C:\\";
  for (int i = 0; path.size() < 146; ++i) path += "folder" + std::to_string(i) + "\\";
  path = path.substr(0, 143) + "\\vdm_q_t";
  ASSERT_EQ(path.size(), 151u);
  std::string longLine;
  for (int i = 0; i < 60; ++i) longLine += SJS("表示ソフト");
  std::string manyLines;
  for (int i = 0; i < 80; ++i) manyLines += "line " + std::to_string(i) + "\n";
  const std::string question = SJS("アンインストールを実行します。\n\n") + path +
                               SJS("フォルダー以下に存在するすべてのファイルが\n削除されます。\n\nよろしいですか？");
  struct Case {
    const char* what;
    TSize screen;
    std::string text;
    bool whole;
  } cases[] = {
      {"a 150-character path on the setup window", {486, 345}, question, true},
      {"a 150-character path on the game's screen", {800, 600}, question, true},
      {"a long double-byte line", {486, 345}, longLine, true},
      {"a short text", {486, 345}, SJS("アンインストールを終了しました。"), true},
      {"more lines than the screen holds", {486, 345}, manyLines, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TShown shown = ShowBox(c.screen, c.text);
    ASSERT_FALSE(shown.lines.empty());
    // The box lies on the screen, its text in its client area, every line in the text.
    EXPECT_EQ(Intersect(shown.box, shown.screen), shown.box);
    EXPECT_EQ(Intersect(shown.text, shown.client), shown.text);
    const TRect inText{0, 0, shown.text.Width(), shown.text.Height()};
    for (size_t i = 0; i < shown.lines.size(); ++i) {
      EXPECT_EQ(Intersect(shown.lineRects[i], inText), shown.lineRects[i]) << i;
      EXPECT_LE(shown.measure(shown.lines[i]), shown.lineRects[i].Width()) << SjisToUtf8(shown.lines[i]);
      if (i > 0) {
        EXPECT_GE(shown.lineRects[i].Top, shown.lineRects[i - 1].Bottom) << i;
      }
    }
    if (c.whole) {
      ExpectWhole(c.text, shown.lines, shown.lineRects[0].Width(), shown.measure);
    } else {
      EXPECT_LT(shown.lines.size(), 80u);
      EXPECT_EQ(shown.lines.back().substr(shown.lines.back().size() - 3), "...");
    }
  }
}

}  // namespace
