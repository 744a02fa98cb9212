/*
 * Helpers for the screen tests: they read the system box and dialogue pages as UTF-8 text, check
 * that each shown label's text lies whole in its form, and drive the game through a TScreenScript.
 * A script is a list of steps, each naming the modal form class it expects on top, with an empty
 * name meaning the main window. TGameRun::Run installs the script as the headless backend's
 * Driver, which calls operator() again and again. Each call records the box or page on top, checks
 * it against the current step, and then acts. A step may wait through ready, repeat until a box
 * matches through until, or page a dialogue until another form shows.
 */
#include "ScreensTestSupport.h"

#include "campaign/GameHost.h"
#include "campaign/GameSave.h"
#include "campaign/Save.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/MediaPlayer.h"
#include "platform/core/StdCtrls.h"
#include "screens/F_evmes.h"
#include "screens/F_save.h"
#include "screens/F_sysmes.h"
#include "screens/Main.h"
#include "screens/f_avi.h"

namespace vdmq::test {

// Trailing empty lines are dropped before joining with '|', so {"a", "", "b", "", ""} gives
// "a||b", and all-empty lines give an empty string.
std::string TBoxText::Joined() const {
  size_t n = lines.size();
  while (n > 0 && lines[n - 1].empty()) --n;
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? "|" : "") + lines[i];
  return out;
}

// The box on top is preferred; otherwise the global fmSysMes is returned, which callers treat as
// possibly null.
TfmSysMes* OpenSysMes() {
  if (auto* top = dynamic_cast<TfmSysMes*>(TopModal())) return top;
  return fmSysMes;
}

TBoxText SysMesText() {
  TBoxText t;
  TfmSysMes* box = OpenSysMes();
  if (box == nullptr) return t;
  t.caption = SjisToUtf8(box->lbTitle->Caption());
  TLabel* lines[] = {box->lbLine0, box->lbLine1, box->lbLine2, box->lbLine3, box->Label1};
  // Captions are read in the order of the five labels listed, Label1 last, so t.lines must have no
  // more entries than these five.
  for (size_t i = 0; i < t.lines.size(); ++i) t.lines[i] = SjisToUtf8(lines[i]->Caption());
  return t;
}

void AnswerSysMes(bool ok, bool process) {
  TfmSysMes* box = OpenSysMes();
  if (box == nullptr) return;
  Click(ok ? static_cast<TControl*>(box->btnOk) : box->btnCancel, mbLeft, process);
}

namespace {

// A control's rectangle in its form's client area.
TRect InForm(const TControl& c) {
  // Offsets are summed from the control up to the form but not including it, which gives client
  // coordinates; a control with no form above it is measured from its topmost parent.
  int x = 0, y = 0;
  for (const TControl* p = &c; p != nullptr && dynamic_cast<const TForm*>(p) == nullptr; p = p->Parent()) {
    x += p->Left();
    y += p->Top();
  }
  return Bounds(x, y, c.Width(), c.Height());
}

// Shown: the control and every parent up to the form are visible.
bool Shown(const TControl& c) {
  // The form itself is included in the walk, so a hidden form makes every one of its controls
  // count as not shown.
  for (const TControl* p = &c; p != nullptr; p = p->Parent())
    if (!p->Visible()) return false;
  return true;
}

// The intersection equals inner only when inner lies wholly within outer; for example, (5, 5)-(10,
// 10) is inside (0, 0)-(20, 20).
bool Inside(const TRect& inner, const TRect& outer) { return Intersect(inner, outer) == inner; }

std::string Describe(const TRect& r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + ")";
}

// Where a label's text stands in the form: its lines measured in its font, placed by its alignment.
TRect TextInForm(const TLabel& l) {
  TCanvas c;
  c.Font = l.Font();
  // With word wrap, the measuring width starts at the label's width so DT_WORDBREAK breaks lines
  // there; without it, the width is 0 and the text keeps its own lines.
  TRect r{0, 0, l.WordWrap ? l.Width() : 0, 0};
  unsigned flags = DT_CALCRECT | DT_EXPANDTABS;
  if (l.WordWrap) flags |= DT_WORDBREAK;
  if (!l.ShowAccelChar) flags |= DT_NOPREFIX;
  // With DT_CALCRECT the call only measures, setting r to the text's size without drawing it.
  c.DrawText(l.Caption(), r, flags);
  const TRect box = InForm(l);
  int left = box.Left;
  // For example, with a label box at left 100 and width 80 and a text 50 wide, right-justified
  // text starts at 180 - 50 = 130 and centred text at 100 + 15 = 115.
  if (l.Alignment == taRightJustify)
    left = box.Right - r.Width();
  else if (l.Alignment == taCenter)
    left = box.Left + (box.Width() - r.Width()) / 2;
  // Only the horizontal placement follows the alignment; the text always starts at the label's
  // top.
  return Bounds(left, box.Top, r.Width(), r.Height());
}

}  // namespace

::testing::AssertionResult TextsReadWhole(const TForm& form) {
  struct TText {
    const TLabel* label;
    TRect rect;
  };
  std::vector<TText> texts;
  std::vector<const TControl*> windowed;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    const auto* c = dynamic_cast<const TControl*>(form.Components(i));
    if (c == nullptr || !Shown(*c)) continue;
    if (const auto* l = dynamic_cast<const TLabel*>(c)) {
      if (!l->Caption().empty()) texts.push_back({l, TextInForm(*l)});
    } else if (c->IsWindowed()) {
      windowed.push_back(c);
    }
  }
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool ok = true;
  auto fail = [&](const TText& t, const std::string& why) {
    // The first fault starts the message with the form's class name, and each later fault adds one
    // more indented line.
    if (ok) result = ::testing::AssertionFailure() << form.ClassName() << ":";
    ok = false;
    result << "\n  " << t.label->Name << " \"" << SjisToUtf8(t.label->Caption()) << "\" at " << Describe(t.rect) << " "
           << why;
  };
  const TRect client{0, 0, form.ClientWidth(), form.ClientHeight()};
  for (const TText& t : texts) {
    if (!Inside(t.rect, InForm(*t.label))) fail(t, "is cut by its label " + Describe(InForm(*t.label)));
    if (!Inside(t.rect, client)) fail(t, "runs off the form's client area");
    for (const TControl* p = t.label->Parent(); p != nullptr && dynamic_cast<const TForm*>(p) == nullptr;
         p = p->Parent()) {
      // Each parent up to the form must hold the text within its client size, measured from the
      // parent's position in the form.
      const TRect area{InForm(*p).Left, InForm(*p).Top, InForm(*p).Left + p->ClientWidth(),
                       InForm(*p).Top + p->ClientHeight()};
      if (!Inside(t.rect, area)) fail(t, "runs off its parent " + p->Name);
    }
    for (const TControl* w : windowed) {
      bool ancestor = false;
      // A windowed control that is one of the label's parents contains the label rather than
      // covering it, so it is skipped.
      for (const TControl* p = t.label->Parent(); p != nullptr; p = p->Parent()) ancestor = ancestor || p == w;
      if (!ancestor && !Intersect(t.rect, InForm(*w)).IsEmpty())
        fail(t, "is covered by " + w->Name + " " + Describe(InForm(*w)));
    }
    // Lines of a column set 11 pixels apart share one row of their 12-pixel boxes, the descent of
    // the upper line, which leaves their letters apart; the same text twice is a shadow.
    for (const TText* other = texts.data(); other != &t; ++other) {
      const TRect both = Intersect(t.rect, other->rect);
      // An overlap of one pixel row is allowed; for example, boxes 12 high with tops 0 and 11
      // share only row 11. Each pair is tested once, because a text is compared only with the
      // texts before it.
      if (!both.IsEmpty() && both.Height() > 1 && other->label->Caption() != t.label->Caption())
        fail(t, "overlaps the text of " + other->label->Name);
    }
  }
  return result;
}

std::string PlatformBoxText(TForm* f) {
  // The result is empty when the form is null or has no label named "Message".
  auto* label = f ? dynamic_cast<TLabel*>(f->FindComponent("Message")) : nullptr;
  return label ? SjisToUtf8(label->Caption()) : std::string();
}

std::string EventPageText() {
  const TEventPage& page = EventMesPage();
  std::string out;
  // The count comes from lineCount, not from the size of the lines array.
  for (int i = 0; i < page.lineCount; ++i) out += (i ? "|" : "") + SjisToUtf8(page.lines[static_cast<size_t>(i)]);
  return out;
}

void AdvanceEventMes() { PressKey(VK_SPACE, 0, false); }

TScreenScript& TScreenScript::Then(std::string modalClass, TAction act) {
  // A plain step has no until or ready test, so operator() moves past it as soon as it acts.
  steps_.push_back({std::move(modalClass), std::move(act), {}, {}});
  return *this;
}

TScreenScript& TScreenScript::Box(std::string caption, std::string text, bool ok) {
  return Then("TfmSysMes", [caption, text, ok](TForm*) {
    const TBoxText box = SysMesText();
    EXPECT_EQ(box.caption, caption) << box.Joined();
    // The text only has to appear somewhere in the first line; the caption must match exactly.
    EXPECT_NE(box.lines[0].find(text), std::string::npos) << "expected \"" << text << "\", shown: " << box.Joined();
    AnswerSysMes(ok);
  });
}

TScreenScript& TScreenScript::BoxesUntil(std::string caption, std::string text, bool ok) {
  // The step stays current and answers every box. It advances only on the box whose caption equals
  // caption and whose first line contains text, and that box is answered too.
  steps_.push_back({"TfmSysMes",
                    [ok](TForm*) { AnswerSysMes(ok); },
                    [caption, text](const TBoxText& b) {
                      return b.caption == caption && b.lines[0].find(text) != std::string::npos;
                    },
                    {}});
  return *this;
}

TScreenScript& TScreenScript::Dialogue() {
  // Passing true and false marks the step as a dialogue that has not acted yet; operator() moves
  // past it only after it has acted and a form other than TfmEventMes is on top.
  steps_.push_back({"TfmEventMes", [](TForm*) { AdvanceEventMes(); }, {}, {}, true, false});
  return *this;
}

TScreenScript& TScreenScript::NewGameToFirstTurn() {
  return Then("TfmSave", [](TForm* s) { ChooseNewGame(s); }).BoxesUntil("確認", "プレイヤーのターン");
}

TScreenScript& TScreenScript::Quit() {
  return Then("", [](TForm*) { fmMain->Close(); }).Box("確認", "ゲームを終了します。");
}

TScreenScript& TScreenScript::SkipMovie() {
  steps_.push_back({"TfmAvi",
                    [](TForm* top) { Click(static_cast<TfmAvi*>(top)->plAvi, mbLeft, false); },
                    {},
                    [](TForm* top) {
                      TMediaPlayer* mp = static_cast<TfmAvi*>(top)->mpAvi;
                      // The step waits until the movie is open and has reached kAviSkipFrame, then
                      // clicks the movie's panel. Until then, each call advances a headless
                      // backend by 10.
                      if (mp->IsOpen() && mp->Position() >= kAviSkipFrame) return true;
                      // Time moves by the frame while the movie waits for the click.
                      if (auto* b = dynamic_cast<THeadlessBackend*>(&App().Backend())) b->Advance(10);
                      return false;
                    }});
  return *this;
}

TScreenScript& TScreenScript::Until(std::function<bool(TForm*)> done, TAction act) {
  // Because anyForm is set, the step accepts whatever is on top. It acts once done returns true,
  // and until then advances a headless backend by 10 each call.
  TStep step{"", std::move(act), {}, [done = std::move(done)](TForm* top) {
               if (done(top)) return true;
               if (auto* b = dynamic_cast<THeadlessBackend*>(&App().Backend())) b->Advance(10);
               return false;
             }};
  step.anyForm = true;
  steps_.push_back(std::move(step));
  return *this;
}

bool TScreenScript::operator()() {
  if (failed_) return false;
  TForm* top = TopModal();
  // Recording happens before any step check, so boxes.back() is always the box on top whenever cls
  // is TfmSysMes.
  const std::string cls = top ? top->ClassName() : "";
  if (cls == "TfmSysMes") boxes.push_back(SysMesText());
  if (cls == "TfmEventMes") pages.push_back(EventPageText());
  // A dialogue step that has paged through its dialogue ends when something else shows.
  if (next_ < steps_.size() && steps_[next_].dialogue && steps_[next_].acted && cls != "TfmEventMes") ++next_;
  // Dialogue pages between the boxes of the turns.
  if (cls == "TfmEventMes" && next_ < steps_.size() && steps_[next_].until) {
    // While a BoxesUntil step is current, dialogue pages are turned without using up the step.
    AdvanceEventMes();
    return true;
  }
  const bool stepExpects = next_ < steps_.size() && (steps_[next_].anyForm || steps_[next_].modalClass == cls);
  // A movie plays to its end in virtual time unless a step takes it.
  if (cls == "TfmAvi" && !stepExpects) return false;
  // A step whose ready test still fails leaves the frame to the program and is tried again on the
  // next call.
  if (stepExpects && steps_[next_].ready && !steps_[next_].ready(top)) return true;
  if (next_ == steps_.size()) {
    // With every step done, a bare main window lets the program run on without the script; any
    // form still on top is unexpected.
    if (top == nullptr) return false;
    ADD_FAILURE() << "unexpected " << cls << (cls == "TfmSysMes" ? ": " + boxes.back().Joined() : "")
                  << (cls == "TMessageForm" ? ": " + PlatformBoxText(top) : "");
    failed_ = true;
    return false;
  }
  TStep& step = steps_[next_];
  if (!step.anyForm && step.modalClass != cls) {
    ADD_FAILURE() << "step " << next_ << " expects " << (step.modalClass.empty() ? "the main window" : step.modalClass)
                  << ", shown: " << (cls.empty() ? "the main window" : cls)
                  << (cls == "TfmSysMes" ? ": " + boxes.back().Joined() : "");
    // Once failed_ is set, every later call returns false at once without acting.
    failed_ = true;
    return false;
  }
  // next_ moves before act runs, and steps_ does not change here, so the step reference stays
  // valid during act.
  if (step.dialogue)
    step.acted = true;
  else if (!step.until || step.until(boxes.back()))
    ++next_;
  step.act(top);
  return true;
}

int TGameRun::Run(std::function<void(THeadlessSession&)> setUp) {
  // Any session kept from an earlier run is released before the new one starts.
  kept_.reset();
  const int result = WinMain([this, setUp] {
    factoryCalled_ = true;
    auto s = std::make_shared<THeadlessSession>(screen_);
    // The session's stall budget is 60 * 1000, which is 60000.
    s->Backend.StallBudgetMs = 60 * 1000;
    session_ = s.get();
    // With KeepSession, kept_ shares ownership of the session after WinMain returns, so session_
    // stays usable; otherwise session_ is cleared.
    if (KeepSession) kept_ = s;
    if (setUp) setUp(*s);
    return std::static_pointer_cast<void>(s);
  });
  if (!KeepSession) session_ = nullptr;
  return result;
}

int TGameRun::Run(TScreenScript& script) {
  // The script is captured by reference and must outlive the run.
  return Run([&script](THeadlessSession& s) { s.Backend.Driver = [&script] { return script(); }; });
}

bool SaveQuietly(int slot) {
  TGameHost* host = &GameHost();
  TGameHost quiet;
  // The save runs under a default TGameHost, and the game's own host is put back afterwards.
  SetGameHost(&quiet);
  const bool saved = SaveLoadGame(kSaveModeWrite, slot);
  SetGameHost(host);
  return saved;
}

void ChooseSlot(TForm* saveScreen, int slot) {
  auto* screen = dynamic_cast<TfmSave*>(saveScreen);
  ASSERT_NE(screen, nullptr);
  // slot is an index into lbDat; the slot is selected first, and OK is then clicked on that
  // selection.
  Click(screen->lbDat[slot], mbLeft, true);
  Click(screen->btnOk, mbLeft, false);
}

void ChooseNewGame(TForm* saveScreen) {
  auto* screen = dynamic_cast<TfmSave*>(saveScreen);
  ASSERT_NE(screen, nullptr);
  Click(screen->btnNewGame, mbLeft, false);
}

std::vector<std::string> DisabledCommandButtons() {
  std::vector<std::string> disabled;
  // The names of the disabled buttons among these seven are returned in this fixed order.
  for (TCHBcBitBtn* b : {fmMain->btnDock, fmMain->btnTec, fmMain->btnNextTurn, fmMain->btnFleet, fmMain->btnPlanet,
                         fmMain->btnSave, fmMain->btnHelp})
    if (!b->Enabled()) disabled.push_back(b->Name);
  return disabled;
}

}  // namespace vdmq::test
