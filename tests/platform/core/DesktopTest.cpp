// Modality, activation, frames, hit testing, caption and size drags, maximising.
#include <gtest/gtest.h>

#include "platform/core/Menus.h"
#include "platform/core/StdCtrls.h"
#include "platform/core/WindowInfo.h"
#include "platform/headless/TestKit.h"

using namespace vdmq;

namespace {

// Tests a headless windowing layer: frame sizes and hit codes per border style, modal loops,
// activation order, caption and size drags, and maximising. The second half hosts the main form as
// the display's own OS window. TMainLike is a sizeable main window whose WM_GETMINMAXINFO answer
// clamps every size, and TDialogLike is a fixed, screen-centred dialog whose OK button carries
// mrOk. Each test gets a fresh THeadlessSession from the fixture. Tests that open a modal window
// drive it through session.Backend.Driver, a callback run while ShowModal waits, or through
// App().PostCall, which queues work the modal loop then runs.
class TMainLike : public TForm {
 public:
  // A client of 792 x 573 gives the 800 x 600 window that FrameSizesFollowTheClassicMetrics
  // expects: 4-pixel sizing frames on each side give 792 + 8 = 800, and a 23-pixel top band plus a
  // 4-pixel bottom frame give 573 + 27 = 600.
  explicit TMainLike(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSizeable);
    SetClientSize(792, 573);
  }
  const char* ClassName() const override { return "TMainLike"; }
  // The main window's size rules: at least 800 x 600, at most the work area capped at 1280 x 1024.
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_GETMINMAXINFO) {
      auto* mm = reinterpret_cast<TMinMaxInfo*>(m.LParam);
      TRect wa = Desktop().WorkArea();
      // Floor first, then cap. A 1024 x 768 work area gives 1024 x 768, a 1920 x 1080 one gives
      // 1280 x 1024, and a 640 x 480 one is raised to 800 x 600. The result is both the maximised
      // size and the largest size a drag may reach.
      int w = std::min(std::max(wa.Width(), 800), 1280), h = std::min(std::max(wa.Height(), 600), 1024);
      // A maximised main window sits at the screen corner, so MaximiseUsesMinMaxValues expects
      // Bounds(0, 0, 1280, 1024) on a 1600 x 1200 screen.
      mm->ptMaxPosition = {0, 0};
      mm->ptMinTrackSize = {800, 600};
      mm->ptMaxSize = {w, h};
      mm->ptMaxTrackSize = {w, h};
      // The message is fully answered here; TForm::Dispatch is not called for it.
      return;
    }
    TForm::Dispatch(m);
  }
};

// Fixed single frame with only the system-menu icon, which gives a close box but no minimise or
// maximise box. A 364 x 400 client makes a 370 x 425 window: 3 pixels on each side, a 22-pixel top
// band and a 3-pixel bottom frame.
class TDialogLike : public TForm {
 public:
  explicit TDialogLike(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetClientSize(364, 400);
    Position = poScreenCenter;
    // The button is owned and parented by the dialog. Its ModalResult of mrOk lets a click end
    // ShowModal with mrOk, which the modal tests rely on.
    ok = new TButton(this);
    ok->Name = "btnOk";
    ok->SetParent(this);
    ok->SetBounds(10, 10, 80, 24);
    ok->ModalResult = mrOk;
  }
  const char* ClassName() const override { return "TDialogLike"; }
  TButton* ok;
};

// Each test owns its own session. Its Backend supplies the screen size, injected input, the modal
// Driver and, for OsWindowTest, the hosted OS window.
struct DesktopTest : ::testing::Test {
  THeadlessSession session;
};

TEST_F(DesktopTest, FrameSizesFollowTheClassicMetrics) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  // The window size includes the frame: 792 + 8.
  EXPECT_EQ(m->Width(), 800);
  EXPECT_EQ(m->Height(), 600);
  // The client rectangle is in window coordinates and starts past the 4-pixel left frame and the
  // 23-pixel top band.
  EXPECT_EQ(m->WindowClientRect(), Bounds(4, 23, 792, 573));
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  // The fixed frame adds 3 pixels per side, and 22 + 3 pixels in height.
  EXPECT_EQ(d->Width(), 364 + 6);
  EXPECT_EQ(d->Height(), 400 + 25);
  EXPECT_EQ(d->WindowClientRect().Top, 22);
  // With no border the window shrinks to exactly its client size.
  d->SetBorderStyle(bsNone);
  EXPECT_EQ(d->Width(), 364);
  EXPECT_EQ(d->Height(), 400);
  // Caption 18 pixels high inside the band: 16 x 14 caption buttons.
  d->SetBorderStyle(bsSingle);
  EXPECT_EQ(d->CaptionButtonRect(HTCLOSE).Width(), 16);
  EXPECT_EQ(d->CaptionButtonRect(HTCLOSE).Height(), 14);
  EXPECT_TRUE(d->CaptionButtonRect(HTMAXBUTTON).IsEmpty());  // close box only
}

TEST_F(DesktopTest, HitTestPerBorderStyle) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  m->SetBounds(0, 0, 800, 600);
  // Turns form-relative offsets into screen coordinates, packs them into LParam and asks the form
  // for its non-client hit code.
  auto hit = [&](TForm* f, int x, int y) {
    return static_cast<int>(f->Perform(WM_NCHITTEST, 0, MakeLParam(f->Left() + x, f->Top() + y)));
  };
  // The form is 800 x 600 at the origin, so points one pixel inside an edge fall in the 4-pixel
  // sizing frame.
  EXPECT_EQ(hit(m, 1, 300), HTLEFT);
  EXPECT_EQ(hit(m, 798, 300), HTRIGHT);
  EXPECT_EQ(hit(m, 400, 1), HTTOP);
  EXPECT_EQ(hit(m, 400, 598), HTBOTTOM);
  // Within the frame near a corner, both edges combine into a diagonal sizing code.
  EXPECT_EQ(hit(m, 1, 1), HTTOPLEFT);
  EXPECT_EQ(hit(m, 798, 598), HTBOTTOMRIGHT);
  // At y = 10 the point lies below the top frame and above the client top at 23, which is the
  // caption band.
  EXPECT_EQ(hit(m, 300, 10), HTCAPTION);
  EXPECT_EQ(hit(m, 300, 300), HTCLIENT);
  // The +3 offset puts the point inside the button rectangle rather than on its edge.
  EXPECT_EQ(hit(m, m->CaptionButtonRect(HTCLOSE).Left + 3, 10), HTCLOSE);
  EXPECT_EQ(hit(m, m->CaptionButtonRect(HTMINBUTTON).Left + 3, 10), HTMINBUTTON);
  // Taken while the close box still exists, so the same x can be tested again once the icons are
  // cleared.
  const int closeX = m->CaptionButtonRect(HTCLOSE).Left + 3;
  m->SetBorderIcons(0);  // the kit clears the icons: the whole band is caption
  EXPECT_EQ(hit(m, closeX, 10), HTCAPTION);
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->SetBounds(100, 100, 370, 425);
  // A fixed frame answers HTBORDER on its edge, not a sizing code.
  EXPECT_EQ(hit(d, 1, 200), HTBORDER);
  EXPECT_EQ(hit(d, 100, 10), HTCAPTION);
  d->SetBorderStyle(bsNone);
  // Without a frame even the corner pixel belongs to the client.
  EXPECT_EQ(hit(d, 0, 0), HTCLIENT);
}

TEST_F(DesktopTest, DisabledOwnerIgnoresClicksWhileModalIsUp) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  auto* b = new TButton(m);
  b->SetParent(m);
  b->SetBounds(700, 500, 80, 30);
  int clicks = 0;
  b->OnClick = [&](TComponent*) { ++clicks; };
  m->Show();
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  int step = 0;
  // The first pass clicks the disabled main window's button. The next pass clicks OK, which ends
  // the modal loop with mrOk.
  session.Backend.Driver = [&] {
    // Does nothing, and returns false, until the dialog is the top modal window.
    if (TopModal() != d) return false;
    if (step == 0) {
      ++step;
      Click(b, mbLeft, false);  // the main window is disabled: nothing happens
      return true;
    }
    Click(d->ok, mbLeft, false);
    return true;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  // The click made while the owner was disabled never reached OnClick.
  EXPECT_EQ(clicks, 0);
  // The owner is enabled again once ShowModal returns, so the next click counts.
  EXPECT_TRUE(m->Enabled());
  Click(b);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopTest, CloseQueryVetoKeepsTheModalFormOpenAndCloseGivesCancel) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  m->Show();
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  bool allow = false;
  int queries = 0;
  // Counts each close query and answers with the current value of allow, so the first two attempts
  // are vetoed.
  d->OnCloseQuery = [&](TComponent*, bool& can) {
    ++queries;
    can = allow;
  };
  int step = 0;
  session.Backend.Driver = [&] {
    if (TopModal() != d) return false;
    ++step;
    if (step == 1) {
      PressKey(VK_F4, kModAlt, false);  // Alt+F4: refused
    } else if (step == 2) {
      EXPECT_TRUE(d->Visible());
      Click(d->ok, mbLeft, false);  // a button result is refused too
    } else {
      EXPECT_TRUE(d->Visible());
      allow = true;
      d->Close();
    }
    return true;
  };
  // The refused OK click leaves no result behind. The allowed Close() ends the loop with mrCancel.
  EXPECT_EQ(d->ShowModal(), mrCancel);
  // Alt+F4, the OK click and Close() each asked exactly once.
  EXPECT_EQ(queries, 3);
  EXPECT_FALSE(d->Visible());
}

TEST_F(DesktopTest, OwnerActivationFiresAgainAfterTheModalCloses) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  std::vector<std::string> events;
  bool first = true;
  // The first activation opens the dialog modally inside the handler. The first flag stops the
  // reactivation that follows from opening it again.
  m->OnActivate = [&](TComponent*) {
    events.push_back("main active");
    if (first) {  // the game opens its first screen inside the first activation
      first = false;
      // Queued so that the nested ShowModal is already running its loop when ModalResult is set,
      // ending it at once.
      App().PostCall([&] { d->ModalResult = mrOk; });
      events.push_back("modal " + std::to_string(d->ShowModal()));
    }
  };
  m->OnDeactivate = [&](TComponent*) { events.push_back("main inactive"); };
  d->OnActivate = [&](TComponent*) { events.push_back("dialog active"); };
  m->Show();
  // The nested modal deactivates main and activates the dialog. Main's reactivation fires before
  // ShowModal returns, so that "main active" comes before the logged result.
  EXPECT_EQ(events,
            (std::vector<std::string>{"main active", "main inactive", "dialog active", "main active", "modal 1"}));
  EXPECT_TRUE(m->Active());
}

TEST_F(DesktopTest, CaptionDragMovesTheWindow) {
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->Position = poDesigned;
  d->SetBounds(100, 100, 370, 425);
  d->Show();
  App().ProcessMessages();
  // The press is 10 pixels below the top in the caption. The drag moves by (50, 60), so the window
  // goes from (100, 100) to (150, 160).
  InjectMouse(TInputEvent::MouseDown, {200, 110});
  InjectMouse(TInputEvent::MouseMove, {230, 150});
  InjectMouse(TInputEvent::MouseMove, {250, 170});
  InjectMouse(TInputEvent::MouseUp, {250, 170});
  App().ProcessMessages();
  EXPECT_EQ(d->Left(), 150);
  EXPECT_EQ(d->Top(), 160);
  // A drag started by the program (title-strip drag of borderless windows) while the button is held.
  d->SetBorderStyle(bsNone);
  auto* strip = new TImage(d);
  strip->SetParent(d);
  strip->SetBounds(0, 0, 364, 32);
  // The press arrives while the button is still held. The handler releases the image's capture and
  // asks for a caption move, so the following moves drag the window.
  strip->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) {
    Desktop().ReleaseCapture();
    d->Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  };
  // Five pixels into the strip. Moving by (-20, -10) takes the window from (150, 160) to (130,
  // 150).
  const TPoint p = strip->ClientToScreen({5, 5});
  InjectMouse(TInputEvent::MouseDown, p);
  InjectMouse(TInputEvent::MouseMove, {p.X - 20, p.Y - 10});
  InjectMouse(TInputEvent::MouseUp, {p.X - 20, p.Y - 10});
  App().ProcessMessages();
  EXPECT_EQ(d->Left(), 130);
  EXPECT_EQ(d->Top(), 150);
}

TEST_F(DesktopTest, SizeDragIsClampedByMinMaxInfoAndFiresResize) {
  // A 1024 x 768 screen makes TMainLike's maximum 1024 wide, smaller than its 1280 cap.
  session.Backend.Resize({1024, 768});
  TMainLike* m = nullptr;
  App().CreateForm(m);
  int resizes = 0;
  m->OnResize = [&](TComponent*) { ++resizes; };
  m->Show();
  App().ProcessMessages();
  const int base = resizes;
  EXPECT_GE(base, 1);  // once when first shown
  // Two pixels inside the bottom-right corner lies on the diagonal sizing frame.
  const TPoint corner{m->Left() + m->Width() - 2, m->Top() + m->Height() - 2};
  InjectMouse(TInputEvent::MouseDown, corner);
  // This would ask for 500 x 300; the minimum track size holds it at 800 x 600.
  InjectMouse(TInputEvent::MouseMove, {corner.X - 300, corner.Y - 300});  // below the minimum
  InjectMouse(TInputEvent::MouseUp, {corner.X - 300, corner.Y - 300});
  App().ProcessMessages();
  EXPECT_EQ(m->Width(), 800);
  EXPECT_EQ(m->Height(), 600);
  // The right edge at mid-height sizes the width only. Dragging 502 pixels would ask for 1302,
  // which is capped to 1024.
  InjectMouse(TInputEvent::MouseDown, {m->Left() + m->Width() - 2, m->Top() + 300});
  InjectMouse(TInputEvent::MouseMove, {m->Left() + m->Width() + 500, m->Top() + 300});
  InjectMouse(TInputEvent::MouseUp, {m->Left() + m->Width() + 500, m->Top() + 300});
  App().ProcessMessages();
  EXPECT_EQ(m->Width(), 1024);  // the work area
  EXPECT_GT(resizes, base);
  // The client is the window less the 4-pixel sizing frames on both sides.
  EXPECT_EQ(m->ClientWidth(), 1024 - 8);
}

TEST_F(DesktopTest, MaximiseUsesMinMaxValuesAndDoubleClickRestores) {
  // On a 1600 x 1200 screen the maximised size is capped at 1280 x 1024.
  session.Backend.Resize({1600, 1200});
  TMainLike* m = nullptr;
  App().CreateForm(m);
  m->Show();
  App().ProcessMessages();
  const TRect normal = m->BoundsRect();
  const TPoint cap{m->Left() + 200, m->Top() + 10};
  // Two presses at the same caption point with no time advanced between them form a double click,
  // which maximises.
  InjectMouse(TInputEvent::MouseDown, cap);
  InjectMouse(TInputEvent::MouseUp, cap);
  InjectMouse(TInputEvent::MouseDown, cap);
  InjectMouse(TInputEvent::MouseUp, cap);
  App().ProcessMessages();
  EXPECT_EQ(m->WindowState(), wsMaximized);
  EXPECT_EQ(m->BoundsRect(), Bounds(0, 0, 1280, 1024));
  // A double click sent straight to the caption restores the window to the bounds saved before
  // maximising.
  m->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_EQ(m->WindowState(), wsNormal);
  EXPECT_EQ(m->BoundsRect(), normal);
}

TEST_F(DesktopTest, CloseBoxOfThePlainFrameClosesAndTheMainFormEndsTheProgram) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  m->Show();
  App().ProcessMessages();
  // Caption button rectangles are window-relative, so they are offset by the window's position to
  // get screen points.
  TRect close = m->CaptionButtonRect(HTCLOSE).Offset(m->Left(), m->Top());
  InjectMouse(TInputEvent::MouseDown, {close.Left + 4, close.Top + 4});
  InjectMouse(TInputEvent::MouseMove, {close.Left - 40, close.Top + 4});  // leaving the box cancels
  InjectMouse(TInputEvent::MouseUp, {close.Left - 40, close.Top + 4});
  App().ProcessMessages();
  EXPECT_FALSE(App().Terminated());
  InjectMouse(TInputEvent::MouseDown, {close.Left + 4, close.Top + 4});
  InjectMouse(TInputEvent::MouseUp, {close.Left + 4, close.Top + 4});
  App().ProcessMessages();
  // A completed click in the close box closes the main form, and closing the main form ends the
  // program.
  EXPECT_TRUE(App().Terminated());
}

TEST_F(DesktopTest, TheWindowSystemsCloseReachesTheMainFormUnderAModalWindowAndAfterAnOpenPopupMenu) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  m->Show();
  // The main form's close query records where the program stood when it was asked.
  std::vector<std::string> asked;
  // Records the top modal class and whether a popup menu is open at each query, and always
  // refuses, so the program keeps running.
  m->OnCloseQuery = [&](TComponent*, bool& can) {
    asked.push_back(std::string(TopModal() != nullptr ? TopModal()->ClassName() : "none") +
                    (Desktop().PopupWindow != nullptr ? " with a menu" : ""));
    can = false;
  };
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  TPopupMenu menu(&App());
  auto* item = new TMenuItem(&App());
  item->Caption = "item";
  menu.Add(item);
  // Starts non-null, so the later null check shows that Popup returned without a choice.
  TMenuItem* chosen = item;
  // With no result on OK, a click only opens the menu, and Popup blocks inside the dialog's loop
  // until the menu closes.
  d->ok->ModalResult = mrNone;
  d->ok->OnClick = [&](TComponent*) { chosen = menu.Popup(100, 100); };
  // Injects the window system's request to close the program, as if the OS window's close were
  // used.
  const auto closeRequest = [&] {
    TInputEvent close;
    close.kind = TInputEvent::CloseRequest;
    session.Backend.Inject(close);
  };
  int step = 0;
  session.Backend.Driver = [&] {
    ++step;
    if (step == 1) {
      closeRequest();  // under the modal window
    } else if (step == 2) {
      Click(d->ok, mbLeft, false);  // opens the menu
    } else if (step == 3) {
      EXPECT_NE(Desktop().PopupWindow, nullptr);
      closeRequest();  // the menu closes, then the main form is asked
    } else {
      d->ModalResult = mrOk;
    }
    return true;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  // Both requests reached the main form under the dialog. Neither query saw an open menu, so the
  // menu was closed before the second query.
  EXPECT_EQ(asked, (std::vector<std::string>{"TDialogLike", "TDialogLike"}));
  EXPECT_EQ(chosen, nullptr);
  // The fourth pass is the one that sets mrOk.
  EXPECT_EQ(step, 4);
  EXPECT_FALSE(App().Terminated());
  // With the close allowed, the main form's close ends the program, the modal window first.
  m->OnCloseQuery = nullptr;
  step = 0;
  // Injects one close request on the first pass, then returns false on every later pass.
  session.Backend.Driver = [&] {
    if (++step == 1) closeRequest();
    return step == 1;
  };
  // With no veto, closing the main form first ends the modal loop with mrCancel, then ends the
  // program.
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_TRUE(App().Terminated());
}

TEST_F(DesktopTest, PositionScreenCenterCentresOnEveryShow) {
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->Show();
  // The headless screen is 800 x 600, so centring gives (800 - 370) / 2 = 215 and, with integer
  // division, (600 - 425) / 2 = 87.
  EXPECT_EQ(d->Left(), (800 - 370) / 2);
  EXPECT_EQ(d->Top(), (600 - 425) / 2);
  // Moved away while shown. The next Show centres it again regardless.
  d->SetBounds(0, 0, d->Width(), d->Height());
  d->Hide();
  d->Show();
  EXPECT_EQ(d->Left(), (800 - 370) / 2);
}

}  // namespace

namespace {

TEST_F(DesktopTest, ExceptionInAnActivationHandlerIsShownAndTheModalStillReturns) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  std::vector<std::string> shown;
  App().OnException = [&](const std::string& s) { shown.push_back(s); };
  int activations = 0;
  // The second activation is main's reactivation when the dialog closes. The exception is passed
  // to App().OnException rather than escaping ShowModal.
  m->OnActivate = [&](TComponent*) {
    if (++activations == 2) throw std::runtime_error("boom");
  };
  m->Show();
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  App().PostCall([&] { d->ModalResult = mrOk; });
  EXPECT_EQ(d->ShowModal(), mrOk);  // the reactivation throws; the result still comes back
  EXPECT_EQ(shown, std::vector<std::string>{"boom"});
  EXPECT_TRUE(m->Active());
}

}  // namespace

namespace {

// The self-framed windows lay out their title bars from the system metrics and style bits: the
// frame width follows the sizing-frame bit, and the caption band comes out 18 pixels high for both
// the sizeable and the fixed frame.
TEST_F(DesktopTest, SystemMetricsAndStyleBitsAgreeWithTheFramesTheLayerDraws) {
  TMainLike* m = nullptr;
  App().CreateForm(m);
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  // The frame width comes from the thick or dialog metric by the WS_THICKFRAME bit. The caption
  // height is the client's top offset less that frame and one pixel: for the main window 23 - 4 -
  // 1 = 18, and for the dialog 22 - 3 - 1 = 18.
  for (TForm* f : {static_cast<TForm*>(m), static_cast<TForm*>(d)}) {
    const std::uint32_t style = WindowStyle(*f);
    // A minimised window is measured with the dialog-frame metrics even if it has the sizing bit.
    const bool thick = (style & WS_THICKFRAME) && !IsIconic(*f);
    const int fx = GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
    const int fy = GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
    const TPoint origin = f->ClientOrigin();
    EXPECT_EQ(origin.X - f->Left(), fx) << f->ClassName();
    const int captionHeight = (origin.Y - f->Top()) - fy - 1;
    EXPECT_EQ(captionHeight, 18) << f->ClassName();
    EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), 0u);
  }
  EXPECT_TRUE(WindowStyle(*m) & WS_THICKFRAME);
  EXPECT_FALSE(WindowStyle(*d) & WS_THICKFRAME);
  EXPECT_TRUE(WindowStyle(*d) & WS_SYSMENU);
  EXPECT_FALSE(WindowStyle(*d) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

  m->Show();
  m->SetWindowState(wsMaximized);
  EXPECT_TRUE(IsZoomed(*m));
  EXPECT_TRUE(WindowStyle(*m) & WS_MAXIMIZE);
  EXPECT_EQ(ScreenBitsPerPixel() > 8, true);  // never the palette path

  // The foreground window is the active one; a window disabled under a modal cannot take it.
  EXPECT_EQ(GetForegroundWindow(), m);
  d->Show();
  // Showing the dialog makes it foreground, and SetForegroundWindow can hand the foreground back
  // while the main window is enabled.
  EXPECT_EQ(GetForegroundWindow(), d);
  EXPECT_TRUE(SetForegroundWindow(m));
  EXPECT_EQ(GetForegroundWindow(), m);
  m->SetEnabled(false);
  // Disabled windows are refused the foreground, and so are hidden ones.
  EXPECT_FALSE(SetForegroundWindow(m));
  d->Hide();
  EXPECT_FALSE(SetForegroundWindow(d));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The screen as the main form's own OS window

namespace {

// A window maximised over the whole screen without a frame (as the movie window is).
class TFullScreenLike : public TForm {
 public:
  // Maximised from construction, so on Show it fills the screen, or the hosted window once the
  // main form is hosted.
  explicit TFullScreenLike(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
  }
  const char* ClassName() const override { return "TFullScreenLike"; }
};

// Runs the DesktopTest cases with the main form hosted in the backend's OS window, so the form's
// size and the window's size follow each other.
struct OsWindowTest : DesktopTest {
  TMainLike* main = nullptr;
  // The main form shown on a display with that work area.
  void ShowMain(TSize workArea) {
    // The backend is set up to host the main window on a display of this work area before the main
    // form is created and shown.
    session.Backend.HostMainWindow(workArea);
    App().CreateForm(main);
    main->Position = poScreenCenter;
    main->Show();
    App().ProcessMessages();
  }
  // The form, the screen and the window agree on one size, at the screen's corner.
  void ExpectOneSize(TSize s, const std::string& what) {
    EXPECT_EQ(main->BoundsRect(), Bounds(0, 0, s.cx, s.cy)) << what;
    EXPECT_EQ(Desktop().ScreenSize(), s) << what;
    // The client is the window less the form's own 4-pixel sizing frames on each side.
    EXPECT_EQ(main->ClientWidth(), s.cx - 8) << what;
  }
  // Reads the hit code that the backend's frame map gives for a point in the OS window, meaning
  // how the window system treats a press there.
  int HitAt(TPoint p) { return FrameMapHit(session.Backend.FrameMap(), p); }
};

TEST_F(OsWindowTest, TheMainFormIsTheWindowAndTheirSizesFollowEachOtherWithinTheLimits) {
  int resizes = 0;
  ShowMain({1920, 1080});
  main->OnResize = [&](TComponent*) { ++resizes; };
  ASSERT_TRUE(session.Backend.WindowShown());
  // The OS window's limits are TMainLike's min/max answer for a 1920 x 1080 work area: the 800 x
  // 600 floor and the 1280 x 1024 cap.
  EXPECT_EQ(session.Backend.Limits(), (TWindowLimits{{800, 600}, {1280, 1024}}));
  EXPECT_EQ(Desktop().WorkArea(), (TRect{0, 0, 1920, 1080}));
  // Although the form asks for poScreenCenter, the screen is the window itself, so the form sits
  // at (0, 0).
  ExpectOneSize({800, 600}, "shown");
  struct TStep {
    const char* what;
    std::function<void()> act;
    TSize size;
  } steps[] = {
      {"the program sizes the form", [&] { main->SetClientSize(992, 673); }, {1000, 700}},
      {"the program moves it", [&] { main->SetBounds(50, 60, 900, 650); }, {900, 650}},
      {"the program asks too little", [&] { main->SetBounds(0, 0, 500, 300); }, {800, 600}},
      {"the window grows",
       [&] {
         session.Backend.WmResize({1100, 800});
       },
       {1100, 800}},
      {"the window is made smaller than the game",
       [&] {
         session.Backend.WmResize({600, 400});
       },
       {800, 600}},
      {"the window is made larger than the game",
       [&] {
         session.Backend.WmResize({1500, 1200});
       },
       {1280, 1024}},
  };
  // Each step checks that the form, the screen and the window agree on the size and that OnResize
  // fired. For example, SetClientSize(992, 673) gives 1000 x 700, and a window resize to 1500 x
  // 1200 is capped to 1280 x 1024.
  for (const TStep& s : steps) {
    const int before = resizes;
    s.act();
    App().ProcessMessages();
    ExpectOneSize(s.size, s.what);
    EXPECT_GT(resizes, before) << s.what;
  }
  // The other windows centre on the window, and one maximised inside it keeps filling it.
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->Show();
  // Centred inside the 1280 x 1024 window at (455, 299).
  EXPECT_EQ(d->BoundsRect(), Bounds((1280 - 370) / 2, (1024 - 425) / 2, 370, 425));
  TFullScreenLike* full = nullptr;
  App().CreateForm(full);
  full->Show();
  EXPECT_EQ(full->BoundsRect(), Bounds(0, 0, 1280, 1024));
  // Shrinking the window refits the maximised form and recentres the shown dialog at ((900 - 370)
  // / 2, (700 - 425) / 2).
  session.Backend.WmResize({900, 700});
  App().ProcessMessages();
  ExpectOneSize({900, 700}, "under the full-screen window");
  EXPECT_EQ(full->BoundsRect(), Bounds(0, 0, 900, 700));
  EXPECT_EQ(d->BoundsRect(), Bounds((900 - 370) / 2, (700 - 425) / 2, 370, 425)) << "a shown dialog centres again";
}

TEST_F(OsWindowTest, MaximiseAndRestoreAreTheWindowsAndTheFormTakesItsStateAndSize) {
  ShowMain({1920, 1080});
  const TPoint caption{200, 10};
  struct TStep {
    const char* what;
    std::function<void()> act;
    TWindowState state;
    TSize size;
  } steps[] = {
      {"the program maximises", [&] { main->SetWindowState(wsMaximized); }, wsMaximized, {1280, 1024}},
      {"a size asked while maximised", [&] { main->SetBounds(0, 0, 900, 700); }, wsMaximized, {1280, 1024}},
      {"the program restores", [&] { main->SetWindowState(wsNormal); }, wsNormal, {800, 600}},
      {"the window manager maximises", [&] { session.Backend.WmMaximize(); }, wsMaximized, {1280, 1024}},
      {"the window manager restores", [&] { session.Backend.WmRestore(); }, wsNormal, {800, 600}},
      // The window system took the first press of a double click on the caption (it began a move).
      {"the second press of a caption double click",
       [&] {
         TInputEvent press;
         press.kind = TInputEvent::MouseDown;
         press.x = caption.X;
         press.y = caption.Y;
         // Marks the press as the second of a double click, since the window system kept the first
         // one.
         press.secondClick = true;
         session.Backend.Inject(press);
         InjectMouse(TInputEvent::MouseUp, caption);
       },
       wsMaximized,
       {1280, 1024}},
  };
  for (const TStep& s : steps) {
    s.act();
    App().ProcessMessages();
    EXPECT_EQ(main->WindowState(), s.state) << s.what;
    // The backend's window state must agree with the form's state after every step.
    EXPECT_EQ(session.Backend.WindowMaximized(), s.state == wsMaximized) << s.what;
    ExpectOneSize(s.size, s.what);
  }
  // The frame's maximise box restores the maximised window.
  const TRect box = main->CaptionButtonRect(HTMAXBUTTON);
  InjectMouse(TInputEvent::MouseDown, {box.Left + 4, box.Top + 4});
  InjectMouse(TInputEvent::MouseUp, {box.Left + 4, box.Top + 4});
  App().ProcessMessages();
  EXPECT_EQ(main->WindowState(), wsNormal);
  ExpectOneSize({800, 600}, "the maximise box");
  // Until the window answers, the form keeps its state (a window system may refuse).
  main->SetWindowState(wsMaximized);
  EXPECT_EQ(main->WindowState(), wsNormal);
  App().ProcessMessages();
  EXPECT_EQ(main->WindowState(), wsMaximized);
}

TEST_F(OsWindowTest, TheWindowMovesOnTheCaptionAndSizesOnTheBorderWhereThePixelsAreTheMainFormsFrame) {
  ShowMain({1920, 1080});
  const TRect close = main->CaptionButtonRect(HTCLOSE);
  const TPoint closeAt{close.Left + 2, close.Top + 2}, icon{6, 6}, caption{300, 12}, client{400, 300};
  // Under a modal window (placed over the caption's middle below) the main form is disabled: its
  // border sizes nothing, and its caption moves the window where the modal one leaves it uncovered.
  struct TCase {
    TPoint at;
    // Expected hit codes for the normal, maximised, and disabled-under-modal states. The close box
    // and the icon answer HTCLIENT so that their presses reach the program, and a maximised window
    // lets the program have every press.
    int normal, maximised, modal;
  } cases[] = {{caption, HTCAPTION, HTCLIENT, HTCLIENT},        {{100, 12}, HTCAPTION, HTCLIENT, HTCAPTION},
               {closeAt, HTCLIENT, HTCLIENT, HTCLIENT},         {icon, HTCLIENT, HTCLIENT, HTCLIENT},
               {client, HTCLIENT, HTCLIENT, HTCLIENT},          {{1, 300}, HTLEFT, HTCLIENT, HTCLIENT},
               {{798, 598}, HTBOTTOMRIGHT, HTCLIENT, HTCLIENT}, {{2, 2}, HTTOPLEFT, HTCLIENT, HTCLIENT},
               {{400, 1}, HTTOP, HTCLIENT, HTCLIENT},           {{400, 599}, HTBOTTOM, HTCLIENT, HTCLIENT}};
  for (const TCase& c : cases) EXPECT_EQ(HitAt(c.at), c.normal) << c.at.X << "," << c.at.Y;
  main->SetWindowState(wsMaximized);
  App().ProcessMessages();
  for (const TCase& c : cases) EXPECT_EQ(HitAt(c.at), c.maximised) << "maximised " << c.at.X << "," << c.at.Y;
  main->SetWindowState(wsNormal);
  App().ProcessMessages();
  // A window above the caption takes its presses, modal or not; the uncovered caption still moves.
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->Position = poDesigned;
  // The dialog spans x 250 to 620 across the caption, so it covers (300, 12) but leaves (100, 12)
  // still moving the window.
  d->SetBounds(250, 0, 370, 425);
  // Runs inside the modal loop. PaintAndPresent refreshes the frame map before the hit codes are
  // read, then the loop is ended.
  App().PostCall([&] {
    App().PaintAndPresent();
    for (const TCase& c : cases) EXPECT_EQ(HitAt(c.at), c.modal) << "modal " << c.at.X << "," << c.at.Y;
    d->ModalResult = mrOk;
  });
  d->ShowModal();
  App().ProcessMessages();
  for (const TCase& c : cases) EXPECT_EQ(HitAt(c.at), c.normal) << "after the modal " << c.at.X << "," << c.at.Y;
  // While a popup menu is open every press is the program's (it closes the menu).
  TPopupMenu menu(&App());
  auto* item = new TMenuItem(&App());
  item->Caption = "item";
  menu.Add(item);
  // Runs while Popup waits. Escape closes the menu so that Popup returns.
  App().PostCall([&] {
    App().PaintAndPresent();
    EXPECT_EQ(HitAt(caption), HTCLIENT);
    EXPECT_EQ(HitAt({1, 300}), HTCLIENT);
    PressKey(VK_ESCAPE, 0, false);
  });
  menu.Popup(100, 100);
  App().ProcessMessages();
  EXPECT_EQ(HitAt(caption), HTCAPTION);
}

TEST_F(OsWindowTest, AMainFormWithoutASizingFrameKeepsItsSizeAndIsNeverMaximised) {
  // A bsDialog form becomes the main form here, since it is the first form created.
  session.Backend.HostMainWindow({1920, 1080});
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->SetBorderStyle(bsDialog);
  d->Show();
  App().ProcessMessages();
  const TSize own{370, 425};
  EXPECT_EQ(d->BoundsRect(), Bounds(0, 0, own.cx, own.cy));
  // Without a sizing frame both the minimum and maximum limits are the form's own size.
  EXPECT_EQ(session.Backend.Limits(), (TWindowLimits{own, own}));
  // The window manager's resize and maximise are both undone: the screen stays 370 x 425 and the
  // form stays normal.
  session.Backend.WmResize({800, 600});
  session.Backend.WmMaximize();
  App().ProcessMessages();
  EXPECT_EQ(Desktop().ScreenSize(), own);
  EXPECT_EQ(d->WindowState(), wsNormal);
  // Its caption moves the window; its edges size nothing.
  EXPECT_EQ(FrameMapHit(session.Backend.FrameMap(), {100, 10}), HTCAPTION);
  EXPECT_EQ(FrameMapHit(session.Backend.FrameMap(), {1, 200}), HTCLIENT);
  EXPECT_EQ(FrameMapHit(session.Backend.FrameMap(), {100, 100}), HTCLIENT);
}

TEST_F(OsWindowTest, TheOtherWindowsStayInsideTheWindowAfterEverySizeAndStateChange) {
  ShowMain({1920, 1080});
  session.Backend.WmMaximize();
  App().ProcessMessages();
  ASSERT_EQ(Desktop().ScreenSize(), (TSize{1280, 1024}));
  // Shown in the maximised window: one the game centres, one the player then drags away, one
  // larger than the restored window at a place of the program's, and one maximised inside.
  TDialogLike *centred = nullptr, *moved = nullptr;
  App().CreateForm(centred);
  App().CreateForm(moved);
  centred->Show();
  moved->Show();
  const TSize dialog{370, 425};
  // Centred in the maximised 1280 x 1024 window at ((1280 - 370) / 2, (1024 - 425) / 2).
  ASSERT_EQ(moved->BoundsRect(), Bounds(455, 299, dialog.cx, dialog.cy));
  const auto drag = [](TForm* f, TPoint by) {
    f->SetFocus();
    const TPoint grip{f->Left() + 100, f->Top() + 10};
    InjectMouse(TInputEvent::MouseDown, grip);
    InjectMouse(TInputEvent::MouseMove, {grip.X + by.X, grip.Y + by.Y});
    InjectMouse(TInputEvent::MouseUp, {grip.X + by.X, grip.Y + by.Y});
    App().ProcessMessages();
  };
  drag(moved, {400, 280});
  // A drag by (400, 280) moves it from (455, 299) to (855, 579), and dragging clears its centred
  // placement.
  ASSERT_EQ(moved->BoundsRect(), Bounds(855, 579, dialog.cx, dialog.cy));
  ASSERT_FALSE(moved->Centred());
  TForm* large = nullptr;
  App().CreateForm(large);
  large->SetBorderStyle(bsSingle);
  large->SetClientSize(1000, 700);
  large->SetBounds(100, 200, large->Width(), large->Height());
  large->Show();
  const TSize big{1006, 725};
  // A 1000 x 700 client with a fixed frame is 1006 x 725, which is larger than the restored window
  // will be.
  ASSERT_EQ(large->BoundsRect(), Bounds(100, 200, big.cx, big.cy));
  TFullScreenLike* full = nullptr;
  App().CreateForm(full);
  full->Show();
  const auto restore = [&] { session.Backend.WmRestore(); };
  const auto maximise = [&] { session.Backend.WmMaximize(); };
  const auto grow = [&] { session.Backend.WmResize({1100, 800}); };
  const auto dragAway = [&] { drag(moved, {600, 200}); };
  const auto shrink = [&] { session.Backend.WmResize({1000, 780}); };
  const auto sizeByProgram = [&] { main->SetBounds(0, 0, 850, 620); };
  struct TStep {
    const char* what;
    std::function<void()> act;
    TSize window;
    TPoint centred, moved, large;
  } steps[] = {
      {"restored from maximised", restore, {800, 600}, {215, 87}, {430, 175}, {0, 0}},
      {"grown by the window manager", grow, {1100, 800}, {365, 187}, {430, 175}, {0, 0}},
      {"the player drags one away", dragAway, {1100, 800}, {365, 187}, {730, 375}, {0, 0}},
      {"the border made smaller", shrink, {1000, 780}, {315, 177}, {630, 355}, {0, 0}},
      {"sized by the program", sizeByProgram, {850, 620}, {240, 97}, {480, 195}, {0, 0}},
      {"maximised again", maximise, {1280, 1024}, {455, 299}, {480, 195}, {0, 0}},
  };
  for (const TStep& s : steps) {
    s.act();
    App().ProcessMessages();
    ExpectOneSize(s.window, s.what);
    EXPECT_EQ(centred->BoundsRect(), Bounds(s.centred.X, s.centred.Y, dialog.cx, dialog.cy)) << s.what;
    EXPECT_EQ(moved->BoundsRect(), Bounds(s.moved.X, s.moved.Y, dialog.cx, dialog.cy)) << s.what;
    EXPECT_EQ(large->BoundsRect(), Bounds(s.large.X, s.large.Y, big.cx, big.cy)) << s.what;
    EXPECT_EQ(full->BoundsRect(), Bounds(0, 0, s.window.cx, s.window.cy)) << s.what;
    EXPECT_TRUE(centred->Centred()) << s.what;
  }
  // Shown again in the restored window, a form the program placed outside it moves in.
  session.Backend.WmRestore();
  App().ProcessMessages();
  ExpectOneSize({850, 620}, "restored");
  large->Hide();
  large->SetClientSize(300, 200);
  large->SetBounds(700, 500, large->Width(), large->Height());
  large->Show();
  // A 306 x 225 window placed at (700, 500) would overhang 850 x 620, so it moves to (850 - 306,
  // 620 - 225) = (544, 395).
  EXPECT_EQ(large->BoundsRect(), Bounds(850 - 306, 620 - 225, 306, 225));
}

TEST_F(OsWindowTest, ACaptionDragStopsWhereTheCaptionWouldLeaveTheWindow) {
  ShowMain({1920, 1080});
  TDialogLike* d = nullptr;
  App().CreateForm(d);
  d->Position = poDesigned;
  const TRect home = Bounds(200, 100, 370, 425);
  struct TDrag {
    const char* what;
    bool keyboard;
    TPoint by;
    TRect out;
  } drags[] = {
      {"up past the top", false, {30, -300}, Bounds(230, 0, 370, 425)},
      {"left past the edge", false, {-500, 20}, Bounds(0, 120, 370, 425)},
      {"right past the edge", false, {500, 0}, Bounds(430, 100, 370, 425)},
      {"down: the body may hang below, the caption stays", false, {0, 480}, Bounds(200, 578, 370, 425)},
      {"within", false, {-50, 60}, Bounds(150, 160, 370, 425)},
      {"the menu's move up past the top", true, {10, -200}, Bounds(210, 0, 370, 425)},
      {"the menu's move down past the bottom", true, {-300, 900}, Bounds(0, 578, 370, 425)},
  };
  d->SetBounds(home.Left, home.Top, home.Width(), home.Height());
  d->Show();
  App().ProcessMessages();
  for (const TDrag& m : drags) {
    // Advancing past the double-click time makes each press start a drag of its own.
    session.Backend.Advance(kDoubleClickMs + 1);  // each press a drag of its own, not a double click
    d->SetBounds(home.Left, home.Top, home.Width(), home.Height());
    const TPoint grip{home.Left + 100, home.Top + 10};
    if (m.keyboard) {
      // The move from the menu follows the mouse from where it is until a click.
      InjectMouse(TInputEvent::MouseMove, grip);
      App().ProcessMessages();
      d->Perform(WM_SYSCOMMAND, SC_MOVE, MakeLParam(grip.X, grip.Y));
      ASSERT_TRUE(Desktop().Tracking()) << m.what;
      // Half way, then on past the edge: each step stops at it.
      InjectMouse(TInputEvent::MouseMove, {grip.X + m.by.X / 2, grip.Y + m.by.Y / 2});
      InjectMouse(TInputEvent::MouseMove, {grip.X + m.by.X, grip.Y + m.by.Y});
      // In a move started from the menu, a click ends tracking at the clamped place.
      InjectMouse(TInputEvent::MouseDown, {grip.X + m.by.X, grip.Y + m.by.Y});
      InjectMouse(TInputEvent::MouseUp, {grip.X + m.by.X, grip.Y + m.by.Y});
    } else {
      InjectMouse(TInputEvent::MouseDown, grip);
      InjectMouse(TInputEvent::MouseMove, {grip.X + m.by.X / 2, grip.Y + m.by.Y / 2});
      InjectMouse(TInputEvent::MouseMove, {grip.X + m.by.X, grip.Y + m.by.Y});
      InjectMouse(TInputEvent::MouseUp, {grip.X + m.by.X, grip.Y + m.by.Y});
    }
    App().ProcessMessages();
    EXPECT_FALSE(Desktop().Tracking()) << m.what;
    EXPECT_EQ(d->BoundsRect(), m.out) << m.what;
  }
  // Escape puts a move from the menu back where it began.
  d->SetBounds(home.Left, home.Top, home.Width(), home.Height());
  // LParam 0 starts the move without a mouse point, and Escape returns the window to where the
  // move began.
  d->Perform(WM_SYSCOMMAND, SC_MOVE, 0);
  InjectMouse(TInputEvent::MouseMove, {0, 0});
  PressKey(VK_ESCAPE);
  EXPECT_EQ(d->BoundsRect(), home);
}

}  // namespace
