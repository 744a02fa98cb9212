/*
 * Shows the game's message box. One shared box, fmSysMes, is created at start and shown modally by
 * SysMes and SysMesEx; SysMesOnTop makes a temporary second box when the shared one is already
 * showing. The text is split at "<BR>" into five segments, each wrapped to the line width. Every
 * line beyond five grows the box by one pitch, up to what the screen height allows, and the
 * background is stretched by copying its ruled strip. AskIn fills the text, sizes the box, moves
 * the buttons below the growth, draws the portrait, shows the box and returns Result.
 */
#include "screens/F_sysmes.h"

#include <algorithm>
#include <memory>

#include "campaign/Character.h"
#include "campaign/FileKinds.h"
#include "campaign/Stdfunc.h"
#include "campaign/Story.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/Application.h"
#include "platform/core/Desktop.h"
#include "platform/core/MessageDialog.h"
#include "platform/core/StdCtrls.h"
#include "qolib/graphics/Qograph_rap.h"
#include "screens/ScreenParts.h"

namespace vdmq {

// The destructor resets this to null only when the box being freed is this one.
TfmSysMes* fmSysMes = nullptr;

namespace {

// Four bytes long; SplitSysMesLines skips at + 4 to step past it.
constexpr const char* kBreak = "<BR>";

// The five text lines: name and top; all at x 156, 271 x 14.
struct TLinePlace {
  // A member pointer, so the constructor's loop can assign each of the five label fields from this
  // table.
  TLabel* TfmSysMes::*Field;
  const char* Name;
  int Top;
};
// The tops are 16 apart, kSysMesLinePitch; Label1 is the fifth line.
constexpr TLinePlace kLines[] = {
    {&TfmSysMes::lbLine0, "lbLine0", 45}, {&TfmSysMes::lbLine1, "lbLine1", 61}, {&TfmSysMes::lbLine2, "lbLine2", 77},
    {&TfmSysMes::lbLine3, "lbLine3", 93}, {&TfmSysMes::Label1, "Label1", 109},
};
// OK sits at x 252 next to Cancel; when shown alone it takes Cancel's place at kSecondButton.
constexpr TPlace kOkWithCancel{252, 160, 86, 28};
constexpr TPlace kSecondButton{344, 160, 86, 28};
constexpr int kBoxW = 448, kBoxH = 197;
constexpr int kLineLeft = 156, kLineH = 14;
// The top of the fifth line: a taller box repeats the background's strip above it (the fourth
// line's place with its rule) once for every line it adds there.
constexpr int kGrowAt = 109;

// The segment cut to the line limit without splitting a double-byte letter.
std::string CutLine(std::string_view segment) { return std::string(SjisCut(segment, kSysMesLineBytes)); }

// The Tag numbers the line from 1; FormShow finds the five fixed lines by class and this Tag.
TLabel* MakeLine(TfmSysMes* box, const std::string& name, int top, int tag) {
  auto* l = new TLabel(box);
  l->Name = name;
  l->SetParent(box);
  l->SetAutoSize(false);
  l->SetBounds(kLineLeft, top, kSysMesLineWidth, kLineH);
  l->Transparent = true;
  l->SetFont(ScreenFont(14, true, clWhite));
  l->Tag = tag;
  return l;
}

}  // namespace

// Example: "A<BR>B" gives "A", "B", "", "", "". Text after a fifth "<BR>" is dropped, so
// "a<BR>b<BR>c<BR>d<BR>e<BR>f" loses "f". A trailing "<BR>" leaves an empty line after it.
std::array<std::string, 5> SplitSysMesLines(const std::string& text) {
  std::array<std::string, 5> lines;
  std::string_view rest = text;
  for (std::string& line : lines) {
    const size_t at = rest.find(kBreak);
    if (at == std::string_view::npos) {
      line = CutLine(rest);
      break;
    }
    line = CutLine(rest.substr(0, at));
    rest.remove_prefix(at + 4);
  }
  return lines;
}

TfmSysMes::TfmSysMes(TComponent* owner) : TForm(owner) {
  Name = "fmSysMes";
  SetBorderStyle(bsNone);
  Position = poScreenCenter;
  SetColor(clBlack);
  SetFont(ScreenFont(12, true, clWhite));
  SetClientSize(kBoxW, kBoxH);

  imgBg = new TImage(this);
  imgBg->Name = "imgBg";
  imgBg->SetParent(this);
  imgBg->SetBounds(0, 0, kBoxW, kBoxH);
  BindSurface(QoBG, *imgBg);
  plCmd = new TPanel(this);
  plCmd->Name = "plCmd";
  plCmd->SetParent(this);
  plCmd->BevelOuter = bvNone;
  plCmd->SetColor(clBlack);
  plCmd->SetBounds(14, 36, 138, 138);
  imgCmd = new TImage(this);
  imgCmd->Name = "imgCmd";
  imgCmd->SetParent(plCmd);
  imgCmd->SetBounds(0, 0, 138, 138);
  BindSurface(QoCmd, *imgCmd);
  lbTitle = new TLabel(this);
  lbTitle->Name = "lbTitle";
  lbTitle->SetParent(this);
  lbTitle->Transparent = true;
  lbTitle->SetBounds(12, 8, 0, 0);
  int tag = 1;
  // Tags 1 to 5 follow kLines order, which FormShow relies on.
  for (const TLinePlace& p : kLines) this->*p.Field = MakeLine(this, p.Name, p.Top, tag++);
  btnOk = MakeCommandButton(this, this, "btnOk", kOkWithCancel, SJS("ＯＫ"), CommandFaces(), 0);
  btnCancel = MakeCommandButton(this, this, "btnCancel", kSecondButton, "Cancel", CommandFaces(), 1);

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  btnOk->OnClick = [this](TComponent* s) { btnOkClick(s); };
  btnCancel->OnClick = [this](TComponent* s) { btnCancelClick(s); };
  imgBg->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    imgBgMouseDown(s, b, sh, x, y);
  };
}

TfmSysMes::~TfmSysMes() {
  BeginDestroy();
  DestroyComponents();
  if (fmSysMes == this) fmSysMes = nullptr;
}

void TfmSysMes::FormCreate(TComponent*) {
  // QoBG is drawn once here at its constructed 448 x 197; HoldLines redraws it whenever the height
  // changes.
  DrawBmpPackById(&QoBG, 0, 0, kFileKindMessageBoxBackground, -1);
  QoBG.Change();
}

std::vector<std::string> TfmSysMes::ShownLines(const std::string& text) const {
  const TTextMeasure measure = MeasureIn(lbLine0->Font());
  // A bold letter's overstrike reaches one pixel past its advance.
  const int width = kSysMesLineWidth - 1;
  std::vector<std::string> lines;
  for (const std::string& segment : SplitSysMesLines(text))
    for (std::string& line : WrapText(segment, width, measure)) lines.push_back(std::move(line));
  while (lines.size() > kSysMesLines && lines.back().empty()) lines.pop_back();
  const int roomBelow = std::max(0, Desktop().ScreenSize().cy - kBoxH);
  // The limit is five lines plus one per pitch of screen height left over. For example, a screen
  // 768 high leaves 571 pixels, and 571 / 16 = 35, so at most 40 lines.
  ElideLines(lines, kSysMesLines + static_cast<size_t>(roomBelow / kSysMesLinePitch), width, measure);
  lines.resize(std::max(lines.size(), kSysMesLines));
  return lines;
}

void TfmSysMes::HoldLines(size_t count) {
  // Example: count 7 gives extra 2. The loop then makes lbLine5 at top 125 (Tag 6) and lbLine6 at
  // top 141 (Tag 7), and grow is 32, so the box becomes 229 high.
  const size_t extra = std::max(count, kSysMesLines) - kSysMesLines;
  while (MoreLines.size() < extra) {
    const int n = static_cast<int>(kSysMesLines + MoreLines.size());
    MoreLines.push_back(MakeLine(this, "lbLine" + std::to_string(n), kLines[0].Top + kSysMesLinePitch * n, n + 1));
  }
  for (size_t i = 0; i < MoreLines.size(); ++i) {
    // Labels past the need are blanked and hidden but kept for a later, longer text.
    if (i >= extra) MoreLines[i]->SetCaption("");
    MoreLines[i]->SetVisible(i < extra);
  }
  const int grow = static_cast<int>(extra) * kSysMesLinePitch;
  // When the height already matches, the background and bounds are left as they are.
  if (ClientHeight() == kBoxH + grow) return;
  SetClientSize(kBoxW, kBoxH + grow);
  imgBg->SetBounds(0, 0, kBoxW, kBoxH + grow);
  QoBG.SetHeight(kBoxH + grow);
  DrawBmpPackById(&QoBG, 0, 0, kFileKindMessageBoxBackground, -1);
  if (grow > 0) {
    // The part below moves down (a copy within the surface reads before it writes), then the strip
    // above fills the gap.
    QoBG.PutDib(0, kGrowAt + grow, &QoBG, 0, kGrowAt, kBoxW, kBoxH - kGrowAt);
    // With grow 32, the bottom 88 rows move from y 109 to y 141, then rows 93 to 108 are copied to
    // y 109 and y 125.
    for (int y = kGrowAt; y < kGrowAt + grow; y += kSysMesLinePitch)
      QoBG.PutDib(0, y, &QoBG, 0, kGrowAt - kSysMesLinePitch, kBoxW, kSysMesLinePitch);
  }
  QoBG.Change();
}

void TfmSysMes::FormShow(TComponent*) {
  const std::vector<std::string> lines = ShownLines(Text);
  for (size_t i = 0; i < kSysMesLines; ++i) {
    // The fixed lines are found by Tag 1 to 5; a missing label is skipped.
    auto* label = dynamic_cast<TLabel*>(FindComponentByClass(this, "TLabel", static_cast<long long>(i) + 1));
    if (label != nullptr) label->SetCaption(lines[i]);
  }
  for (size_t i = 0; i < MoreLines.size(); ++i)
    MoreLines[i]->SetCaption(kSysMesLines + i < lines.size() ? lines[kSysMesLines + i] : "");
}

void TfmSysMes::btnOkClick(TComponent*) {
  Result = 1;
  ModalResult = mrOk;
}

void TfmSysMes::btnCancelClick(TComponent*) {
  Result = 2;
  ModalResult = mrCancel;
}

void TfmSysMes::imgBgMouseDown(TComponent*, TMouseButton, TShiftState, int, int y) {
  // Only presses in the top 32 pixels act: they release the capture and send the window a system
  // command. Lower presses do nothing.
  if (y >= 32) return;
  Desktop().ReleaseCapture();
  Perform(WM_SYSCOMMAND, 0xF012);
}

namespace {

// Shows a box modally with the text, the caption, the buttons and the portrait; its answer.
int AskIn(TfmSysMes* box, const std::string& text, const std::string& caption, int withCancel, int kind, int number) {
  // Preset to 2, so any close other than OK reads as Cancel.
  box->Result = 2;
  box->Text = text;
  // The lines are computed here to size the box; FormShow computes them again to fill it.
  box->HoldLines(box->ShownLines(text).size());
  // The growth HoldLines gave the box; both buttons move down by it.
  const int down = box->ClientHeight() - kBoxH;
  box->btnCancel->SetBounds(kSecondButton.Left, kSecondButton.Top + down, kSecondButton.Width, kSecondButton.Height);
  // Only exactly 1 shows Cancel; any other value shows OK alone in Cancel's place.
  if (withCancel == 1) {
    box->btnOk->SetBounds(kOkWithCancel.Left, kOkWithCancel.Top + down, kOkWithCancel.Width, kOkWithCancel.Height);
    box->btnCancel->SetVisible(true);
  } else {
    box->btnOk->SetBounds(kSecondButton.Left, kSecondButton.Top + down, kSecondButton.Width, kSecondButton.Height);
    box->btnCancel->SetVisible(false);
  }
  box->lbTitle->SetCaption(caption);
  // The portrait surface is refreshed only when the draw succeeds; otherwise the previous portrait
  // stays.
  if (DrawBmpPackById(&box->QoCmd, 0, 0, kind, number)) box->QoCmd.Change();
  box->ShowModal();
  return box->Result;
}

}  // namespace

int SysMesEx(const std::string& text, const std::string& caption, int withCancel, int kind, int number) {
  TfmSysMes* box = fmSysMes;
  // Returns 2 without asking when the box does not exist or is already showing.
  if (box == nullptr || box->Visible()) return 2;
  return AskIn(box, text, caption, withCancel, kind, number);
}

int SysMesOnTop(const std::string& text, const std::string& caption, int withCancel) {
  if (fmSysMes == nullptr) return 2;
  // When the shared box is hidden, the question goes through the ordinary SysMes path.
  if (!fmSysMes->Visible()) return SysMes(text, caption, withCancel);
  // A box of its own over the one that is open, made and freed for this question.
  std::unique_ptr<TfmSysMes> box(new TfmSysMes(nullptr));
  box->AfterConstruction();
  return AskIn(box.get(), text, caption, withCancel, kFileKindCommanderPortrait, GetEventCharacterCg(GetFukukan()));
}

int SysMes(const std::string& text, const std::string& caption, int withCancel) {
  // Uses the commander portrait kind with the picture number from
  // GetEventCharacterCg(GetFukukan()).
  return SysMesEx(text, caption, withCancel, kFileKindCommanderPortrait, GetEventCharacterCg(GetFukukan()));
}

int SysMesBt(const std::string& text, const std::string& caption, int withCancel) {
  // Forwards unchanged to SysMes.
  return SysMes(text, caption, withCancel);
}

}  // namespace vdmq
