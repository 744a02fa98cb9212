/*
 * Builds and runs the platform message box. WrapText splits the message at "\n" and uses WrapLine
 * to wrap each line to a pixel width through a measure function. ElideLines then cuts the lines to
 * a count that ends in "...", and both functions take code page 932 letters whole. The
 * TMessageForm constructor does this layout once to size the box, icon, label and buttons from the
 * screen size. TMessageText repeats the wrap at its own bounds on each paint, so the two must use
 * the same font and width. ShowMessageDialog shows the form modally and turns its modal result
 * into an IDOK-style answer.
 */
#include "platform/core/MessageDialog.h"

#include <algorithm>
#include <memory>

#include "platform/base/Sjis.h"
#include "platform/core/Application.h"
#include "platform/core/Desktop.h"

namespace vdmq {

namespace {
constexpr int kIcon = 32;
constexpr int kMargin = 12;
constexpr int kButtonW = 75, kButtonH = 23, kButtonGap = 8;
constexpr int kMinClientW = 160;

bool IsPathSeparator(std::string_view letter) { return letter == "/" || letter == "\\"; }

// One line of the text (no "\n") wrapped into out.
void WrapLine(std::string_view line, int width, const TTextMeasure& measure, std::vector<std::string>& out) {
  // Each pass takes one output line off the front of line. The loop ends because every pass takes
  // at least one letter.
  while (!line.empty()) {
    size_t fit = 0, separator = 0;
    int used = 0, usedAtSeparator = 0;
    for (size_t i = 0; i < line.size();) {
      const size_t n = SjisLetterLen(line, i);
      const std::string_view letter = line.substr(i, n);
      const int w = measure(letter);
      // The fit > 0 test lets the first letter through even when it alone is wider than width, so
      // a pass never takes nothing.
      if (used + w > width && fit > 0) break;
      used += w;
      i += n;
      fit = i;
      // These remember the position just after the last slash or backslash that fit, and the width
      // used up to it.
      if (IsPathSeparator(letter)) {
        separator = i;
        usedAtSeparator = used;
      }
    }
    size_t take = fit;
    // The path break is used only when the line did not fit whole and the break leaves it at least
    // two thirds full. With letters 10 wide and a width of 100, a slash ending the 4th letter (40
    // used, 120 < 200) is passed over for the break after letter 10. A slash ending the 8th letter
    // (80 used, 240 >= 200) is taken.
    if (fit < line.size() && separator > 0 && 3 * usedAtSeparator >= 2 * width) take = separator;
    out.emplace_back(line.substr(0, take));
    line.remove_prefix(take);
  }
}

}  // namespace

TTextMeasure MeasureIn(const TFont& font) {
  // The font is captured by value and each call measures on a fresh canvas, so the measure does
  // not depend on the label it came from.
  return [font](std::string_view s) {
    TCanvas c;
    c.Font = font;
    return c.TextWidth(s);
  };
}

std::vector<std::string> WrapText(std::string_view text, int width, const TTextMeasure& measure) {
  std::vector<std::string> lines;
  std::string line;
  // An empty line still adds an empty entry, so blank lines keep their row. An empty text
  // therefore gives one empty line, and a trailing "\n" gives a final empty line.
  auto flush = [&] {
    if (line.empty())
      lines.emplace_back();
    else
      WrapLine(line, width, measure, lines);
    line.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const size_t n = SjisLetterLen(text, i);
    // "\r" and "\n" are never trail bytes in code page 932.
    if (text[i] == '\n')
      flush();
    else if (text[i] != '\r')
      line.append(text.substr(i, n));
    i += n;
  }
  flush();
  return lines;
}

void ElideLines(std::vector<std::string>& lines, size_t maxLines, int width, const TTextMeasure& measure) {
  // A count of zero is taken as one, so at least one line always stays.
  maxLines = std::max<size_t>(maxLines, 1);
  if (lines.size() <= maxLines) return;
  lines.resize(maxLines);
  std::string& last = lines.back();
  std::vector<size_t> starts;
  // starts holds the byte offset of each letter of the last line, so shortening drops whole
  // double-byte letters.
  for (size_t i = 0; i < last.size(); i += SjisLetterLen(last, i)) starts.push_back(i);
  // Letters are dropped from the end until the line plus "..." fits. When no letter is left the
  // line becomes "..." alone, even if that is wider than width.
  while (!starts.empty() && measure(last + "...") > width) {
    last.resize(starts.back());
    starts.pop_back();
  }
  last += "...";
}

// ---------------------------------------------------------------------------------------------
// The text

TMessageText::TMessageText(TComponent* owner) : TLabel(owner) {
  ShowAccelChar = false;
  SetAutoSize(false);
}

TTextMeasure TMessageText::Measure() const { return MeasureIn(Font()); }

int TMessageText::LineHeight() const {
  TCanvas c;
  c.Font = Font();
  // At least 1, because Lines divides the label's height by it.
  return std::max(1, c.TextHeight("W"));
}

std::vector<std::string> TMessageText::Lines() const {
  const TTextMeasure measure = Measure();
  std::vector<std::string> lines = WrapText(Caption(), Width(), measure);
  // The label's height gives how many lines it can show. Lines past that are elided, as the
  // constructor elided them.
  ElideLines(lines, static_cast<size_t>(Height() / LineHeight()), Width(), measure);
  return lines;
}

void TMessageText::Paint(TCanvas& c) {
  c.Font = Font();
  // A clear brush draws the text without filling its cell. The solid brush is put back after the
  // loop.
  c.Brush.Style = bsClear;
  const int lineH = LineHeight();
  int y = 0;
  for (const std::string& line : Lines()) {
    TRect r{0, y, Width(), y + lineH};
    c.DrawText(line, r, DT_SINGLELINE | DT_NOPREFIX);
    y += lineH;
  }
  c.Brush.Style = bsSolid;
}

// ---------------------------------------------------------------------------------------------
// The box

TMessageForm::TMessageForm(TComponent* owner, std::string_view text, std::string_view caption, unsigned flags)
    : TForm(owner), flags_(flags), icon_(flags & 0xF0) {
  Name = "MessageBox";
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poScreenCenter;
  TFont f;
  f.Height = -12;
  f.Color = clWindowText;
  SetFont(f);
  SetCaption(std::string(caption));
  // KeyPreview lets the form's OnKeyDown below see Return and Escape before the focused button
  // does.
  KeyPreview = true;

  text_ = new TMessageText(this);
  text_->Name = "Message";
  text_->SetParent(this);
  text_->SetCaption(std::string(text));

  // The low four bits of flags choose the buttons. icon_ took the next four bits, unshifted, so it
  // compares directly with the MB_ICON values.
  const unsigned kind = flags & 0xF;
  const char* captions[2] = {"OK", nullptr};
  int results[2] = {mrOk, mrCancel};
  if (kind == MB_OKCANCEL) {
    captions[1] = nullptr;
    captions[0] = "OK";
    buttonCount_ = 2;
  } else if (kind == MB_YESNO) {
    buttonCount_ = 2;
    results[0] = mrYes;
    results[1] = mrNo;
  } else {
    buttonCount_ = 1;
  }
  // These are static, so the code page 932 conversion runs once for all boxes.
  static const std::string okText = "OK";
  static const std::string cancelText = Utf8ToSjis("キャンセル");
  static const std::string yesText = Utf8ToSjis("はい(&Y)");
  static const std::string noText = Utf8ToSjis("いいえ(&N)");
  for (int i = 0; i < buttonCount_; ++i) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->Name = i == 0 ? "OK" : "Cancel";
    if (kind == MB_YESNO) b->Name = i == 0 ? "Yes" : "No";
    b->SetCaption(kind == MB_YESNO ? (i == 0 ? yesText : noText) : (i == 0 ? okText : cancelText));
    b->ModalResult = results[i];
    b->Default = i == 0;
    buttons_[i] = b;
  }
  (void)captions;

  // Layout: icon, text, then the buttons centred below. The box is at most as large as the screen
  // less its frame: a wider line wraps, and lines the screen cannot hold are elided.
  const TSize screen = App().Desktop().ScreenSize();
  const TFrameMetrics frame = Metrics();
  const int textLeft = kMargin + (icon_ ? kIcon + kMargin : 0);
  const int buttonsW = buttonCount_ * kButtonW + (buttonCount_ - 1) * kButtonGap;
  // The box is never narrower than the buttons plus margins, even on a smaller screen. maxTextW is
  // at least 1, so WrapText gets a positive width.
  const int maxClientW = std::max(screen.cx - frame.ExtraWidth(), buttonsW + 2 * kMargin);
  const int maxTextW = std::max(1, maxClientW - textLeft - kMargin);
  const TTextMeasure measure = text_->Measure();
  const int lineH = text_->LineHeight();
  std::vector<std::string> lines = WrapText(text, maxTextW, measure);
  // More lines than "\n"-separated pieces means at least one line wrapped.
  const bool wrapped = lines.size() > static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  const int chrome = 3 * kMargin + kButtonH;
  // This is how many lines fit in the screen height left after the frame, the three margins and
  // the button row, with a minimum of one.
  const int maxLines = std::max(1, (screen.cy - frame.ExtraHeight() - chrome) / lineH);
  ElideLines(lines, static_cast<size_t>(maxLines), maxTextW, measure);
  int textW = 0;
  for (const std::string& l : lines) textW = std::max(textW, measure(l));
  const int textH = lineH * static_cast<int>(lines.size());
  // A wrapped text takes the widest box, so that the label wraps it exactly as measured here.
  int clientW = std::max({textLeft + textW + kMargin, buttonsW + 2 * kMargin, kMinClientW});
  // A wrapped text gives the label exactly maxTextW (maxClientW - textLeft - kMargin) as its
  // width, so Lines wraps at paint time just as here.
  clientW = wrapped ? maxClientW : std::min(clientW, maxClientW);
  const int bodyH = std::max(textH, icon_ ? kIcon : 0);
  // For example, a two-line text 30 pixels high beside an icon gives bodyH 32 and a client height
  // of 12+32+12+23+12 = 91, with the text at y 13.
  const int clientH = kMargin + bodyH + kMargin + kButtonH + kMargin;
  SetClientSize(clientW, clientH);
  text_->SetBounds(textLeft, kMargin + (bodyH - textH) / 2, clientW - textLeft - kMargin, textH);
  // The buttons are centred. Two buttons take 2*75+8 = 158 pixels, so in a box 300 wide the first
  // starts at x 71.
  int bx = (clientW - buttonsW) / 2;
  for (int i = 0; i < buttonCount_; ++i, bx += kButtonW + kButtonGap)
    buttons_[i]->SetBounds(bx, clientH - kMargin - kButtonH, kButtonW, kButtonH);
  ActiveControl = buttons_[0];

  // Setting key to 0 consumes the key so the focused control does not act on it too. Return
  // answers as the first, default button would; Escape answers mrCancel.
  OnKeyDown = [this](TComponent*, unsigned& key, TShiftState) {
    if (key == VK_RETURN) {
      ModalResult = buttons_[0]->ModalResult;
      key = 0;
    } else if (key == VK_ESCAPE) {
      ModalResult = mrCancel;
      key = 0;
    }
  };
}

int TMessageForm::Answer(int modalResult) const {
  const unsigned kind = flags_ & 0xF;
  // Any result other than mrOk, such as mrCancel from Escape, answers IDCANCEL. Likewise, anything
  // other than mrYes answers IDNO.
  if (kind == MB_OKCANCEL) return modalResult == mrOk ? IDOK : IDCANCEL;
  if (kind == MB_YESNO) return modalResult == mrYes ? IDYES : IDNO;
  return IDOK;  // a box with one button answers OK however it is closed
}

void TMessageForm::Paint(TCanvas& c) {
  if (icon_ != MB_ICONSTOP && icon_ == 0) return;
  const int x0 = kMargin, y0 = kMargin;
  const int r = kIcon / 2;
  // A red disc with a white cross (stop), or a blue disc with a white mark (other icons).
  const TColor disc = icon_ == MB_ICONSTOP ? clRed : icon_ == MB_ICONEXCLAMATION ? clOlive : clBlue;
  for (int y = 0; y < kIcon; ++y)
    for (int x = 0; x < kIcon; ++x) {
      // dx and dy are twice the pixel centre's offset from the disc centre, so the test against
      // (2r)² stays in integers. Pixel (0,16) gives 961+1 = 962 <= 1024 and is drawn; corner (0,0)
      // gives 1922 and is not.
      const int dx = 2 * x + 1 - kIcon, dy = 2 * y + 1 - kIcon;
      if (dx * dx + dy * dy <= 4 * r * r) c.SetPixel(x0 + x, y0 + y, disc);
    }
  if (icon_ == MB_ICONSTOP) {
    // Two diagonals, three pixels thick, run over rows 9 to 22 and form the cross. The second
    // diagonal mirrors the first across the icon.
    for (int i = 9; i < kIcon - 9; ++i)
      for (int k = 0; k < 3; ++k) {
        c.SetPixel(x0 + i + k - 1, y0 + i, clWhite);
        c.SetPixel(x0 + kIcon - 1 - i - k + 1, y0 + i, clWhite);
      }
  } else {
    // A bar and a dot, each spanning r-2 to r+2, sit on the disc's vertical axis.
    c.FillRectColor(Bounds(x0 + r - 2, y0 + 7, 4, 12), clWhite);
    c.FillRectColor(Bounds(x0 + r - 2, y0 + 22, 4, 4), clWhite);
  }
}

int ShowMessageDialog(std::string_view text, std::string_view caption, unsigned flags) {
  // The unique_ptr deletes the form after its answer is read.
  std::unique_ptr<TMessageForm> f = std::make_unique<TMessageForm>(&App(), text, caption, flags);
  const int result = f->ShowModal();
  return f->Answer(result);
}

}  // namespace vdmq
