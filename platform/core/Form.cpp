/*
 * Implements top-level windows: each form keeps a pixel store (`store_`) that covers its frame and
 * client area, plus pending-repaint state (the `dirty_` region for the client, the `frameDirty_`
 * flag for the frame). `PaintStore` clears that state by drawing the frame through `WM_NCPAINT`
 * and the controls through `PaintTree`, then tells the desktop which screen area changed. Geometry
 * comes from `FrameMetricsFor`, so client size, caption, buttons and hit codes all follow the
 * border style. Most work waits for the first `SetVisible(true)`, which sets `shownOnce_`: before
 * it, the store is not sized and resize handlers are not run. `Dispatch` turns non-client mouse
 * messages into system commands, and `ShowModal` runs a nested message loop until `ModalResult` is
 * set and the close query agrees.
 */
#include "platform/core/Form.h"

#include "platform/base/GameError.h"
#include "platform/core/Application.h"
#include "platform/core/Desktop.h"

namespace vdmq {

// `bsSingle`, `bsDialog` and any unlisted value share the fixed frame. For `bsSizeable`,
// `ExtraWidth` is 2*4 = 8 and `ExtraHeight` is 2*4+19 = 27.
TFrameMetrics FrameMetricsFor(TFormBorderStyle style) {
  switch (style) {
    case bsNone: return {0, 0, 0};
    case bsSizeable: return {4, 4, 19};
    case bsSizeToolWin: return {4, 4, 16};
    case bsToolWindow: return {3, 3, 16};
    case bsSingle:
    case bsDialog:
    default: return {3, 3, 19};
  }
}

TForm::TForm(TComponent* owner) : TControl(owner) {
  InitHidden();
  SetColor(clBtnFace);
  // The default size is a 320x240 client plus the default `bsSizeable` frame extras (8, 27). The
  // base `SetBounds` is used because `TForm::SetBounds` consults the desktop, and the form is only
  // added to it on the next line.
  TControl::SetBounds(0, 0, 320 + 8, 240 + 27);
  App().Desktop().AddForm(this);
}

TForm::~TForm() {
  BeginDestroy();
  // `OnDestroy` runs while the form is still registered with the desktop; `SafeCall` shows what it
  // throws and the destruction goes on.
  if (OnDestroy) App().SafeCall([this] { OnDestroy(this); });
  // The area the form covered is marked so the desktop repaints what lay under it.
  if (Visible()) App().Desktop().MarkScreen(BoundsRect());
  App().Desktop().RemoveForm(this);
}

void TForm::AfterConstruction() {
  // Every owned component gets `Loaded()` before `OnCreate` runs.
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
  // An exception in the creation handler is shown and the form is still made (the program goes on
  // with it), as for every other event.
  if (OnCreate) App().SafeCall([this] { OnCreate(this); });
}

TFrameMetrics TForm::Metrics() const { return FrameMetricsFor(borderStyle_); }

void TForm::SetBorderStyle(TFormBorderStyle s) {
  // The same style returns early and leaves the bounds untouched.
  if (s == borderStyle_) return;
  // The client size is read before the style changes because `ClientWidth`/`ClientHeight` derive
  // from the current metrics. Example: a sizeable 328x267 form has a 320x240 client; switching to
  // `bsDialog` (3,3,19) resizes it to 326x265.
  const int cw = ClientWidth(), ch = ClientHeight();
  borderStyle_ = s;
  // The client size stays; the window grows or shrinks around it.
  TFrameMetrics m = Metrics();
  // The virtual `TForm::SetBounds` is called, so the store resize and screen marks happen too.
  SetBounds(Left(), Top(), cw + m.ExtraWidth(), ch + m.ExtraHeight());
  InvalidateFrame();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  InvalidateFrame();
}

// Clamped at 0 so a window smaller than its frame reports an empty client rather than a negative
// one.
int TForm::ClientWidth() const { return std::max(0, Width() - Metrics().ExtraWidth()); }
int TForm::ClientHeight() const { return std::max(0, Height() - Metrics().ExtraHeight()); }

void TForm::SetClientSize(int w, int h) {
  TFrameMetrics m = Metrics();
  SetBounds(Left(), Top(), w + m.ExtraWidth(), h + m.ExtraHeight());
}

// The result is in the same coordinates as `Left`/`Top`, offset past the left border and the top
// border plus caption.
TPoint TForm::ClientOrigin() const {
  TFrameMetrics m = Metrics();
  return {Left() + m.ClientLeft(), Top() + m.ClientTop()};
}

TRect TForm::WindowClientRect() const {
  TFrameMetrics m = Metrics();
  return Bounds(m.ClientLeft(), m.ClientTop(), ClientWidth(), ClientHeight());
}

TRect TForm::CaptionRect() const {
  TFrameMetrics m = Metrics();
  // Frameless (`bsNone`) forms have no caption band, so every caption-based rectangle is empty.
  if (m.Caption == 0) return {};
  // The band excludes its separating line. For a sizeable 328-wide form this gives {4, 4, 324,
  // 22}.
  return {m.FrameX, m.FrameY, Width() - m.FrameX, m.FrameY + m.Caption - 1};
}

void TForm::SetCaption(const std::string& text) {
  TControl::SetCaption(text);
  InvalidateFrame();
}

// Example, sizeable and 328 wide: c=18, bw=16, bh=14, y=6, closeX = 328-4-2-16 = 306, so maximise
// starts at 288 and minimise at 272. Help, which requires no min/max pair, reuses the maximise
// slot.
TRect TForm::CaptionButtonRect(int hit) const {
  TFrameMetrics m = Metrics();
  if (m.Caption == 0) return {};
  const int c = m.Caption - 1;
  const int bw = c - 2, bh = c - 4;
  const int y = m.FrameY + 2;
  const bool sys = borderIcons_ & biSystemMenu;
  // Minimise/maximise appear only with the system menu and only on sizeable or single frames; tool
  // windows and dialogs show at most close and help.
  const bool minMax =
      sys && (borderIcons_ & (biMinimize | biMaximize)) && (borderStyle_ == bsSizeable || borderStyle_ == bsSingle);
  const bool help = sys && (borderIcons_ & biHelp) && !minMax && (borderStyle_ == bsDialog || borderStyle_ == bsSingle);
  const int closeX = Width() - m.FrameX - 2 - bw;
  switch (hit) {
    case HTCLOSE: return sys ? Bounds(closeX, y, bw, bh) : TRect{};
    case HTMAXBUTTON: return minMax ? Bounds(closeX - 2 - bw, y, bw, bh) : TRect{};
    case HTMINBUTTON: return minMax ? Bounds(closeX - 2 - 2 * bw, y, bw, bh) : TRect{};
    case HTHELP: return help ? Bounds(closeX - 2 - bw, y, bw, bh) : TRect{};
    default: return {};
  }
}

TCanvas& TForm::WindowCanvas() {
  // The store is resized lazily whenever the form's size has drifted. The canvas is rebound on
  // each call because `ResizeStore` unbinds it. `OnDrawn` makes drawing through this canvas reach
  // the screen.
  if (store_.Width() != Width() || store_.Height() != Height()) ResizeStore();
  windowCanvas_.Bind(store_);
  windowCanvas_.OnDrawn = [this] { MarkComposite(); };
  return windowCanvas_;
}

void TForm::ResizeStore() {
  // When the size changes, the store is reallocated and filled with the form colour. The old dirty
  // rectangles are dropped because they may lie outside the new size, and the whole client plus
  // the frame are queued for repaint.
  if (store_.Width() == Width() && store_.Height() == Height()) return;
  store_.Resize(Width(), Height(), ColorToPixel(Color()));
  windowCanvas_.Unbind();
  dirty_.Clear();
  dirty_.Add(WindowClientRect());
  frameDirty_ = true;
}

bool TForm::Active() const { return App().Desktop().ActiveForm() == this; }

void TForm::SetBounds(int left, int top, int width, int height) {
  TDesktop& d = App().Desktop();
  // A main form that is its OS window stays at the screen's corner; its size is the window's.
  const bool fills = shownOnce_ && d.FillsScreen(this);
  if (fills) left = top = 0;
  const TRect before = BoundsRect();
  // Computed before the base call changes `Width`/`Height`.
  const bool sized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  // An unchanged rectangle causes no screen marks and keeps `centred_`.
  if (BoundsRect() == before) return;
  // Any move ends the centred standing; `PlaceAt` is the one caller that puts it back.
  if (Left() != before.Left || Top() != before.Top) centred_ = false;
  if (Visible()) {
    // Both the vacated and the new area are marked so the desktop recomposes each.
    d.MarkScreen(before);
    d.MarkScreen(BoundsRect());
  }
  // Before the first show the store is left alone; `SetVisible` sizes it then.
  if (sized && shownOnce_) {
    ResizeStore();
    dirty_.Add(WindowClientRect());
    frameDirty_ = true;
  }
  // Only a size change of a screen-filling main form is reported, so the desktop can follow with
  // the OS window.
  if (sized && fills) d.MainFormSized(this);
}

void TForm::PlaceAt(int left, int top) {
  // `SetBounds` clears `centred_` on any move, so the flag is saved and restored around it.
  const bool centred = centred_;
  SetBounds(left, top, Width(), Height());
  centred_ = centred;
}

void TForm::Resize() {
  // The size handler runs once the window exists (from its first showing on).
  if (shownOnce_) {
    resizedOnce_ = true;
    DoResize();
  }
}

void TForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  TDesktop& d = App().Desktop();
  // The state is not applied here; it arrives later through `FollowWindowState` once the OS window
  // reports it.
  if (shownOnce_ && d.FillsScreen(this)) {
    // The OS window is asked; the form takes the state and the size the window reports.
    d.RequestWindowState(this, s);
    return;
  }
  const TWindowState old = windowState_;
  if (s == wsMaximized) {
    // Restore bounds are recorded only from the normal state, so maximising a minimised form keeps
    // the earlier normal bounds.
    if (old == wsNormal) restoreBounds_ = BoundsRect();
    windowState_ = s;
    const TRect r = d.MaximizedRect(this);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  } else if (s == wsNormal) {
    windowState_ = s;
    // Restoring from maximised needs recorded bounds; with none, the form keeps the maximised
    // rectangle.
    if (old == wsMaximized && !restoreBounds_.IsEmpty())
      SetBounds(restoreBounds_.Left, restoreBounds_.Top, restoreBounds_.Width(), restoreBounds_.Height());
    // Minimising never changed the bounds, so un-minimising only needs the area repainted.
    if (old == wsMinimized && Visible()) d.MarkScreen(BoundsRect());
  } else {
    if (old == wsNormal) restoreBounds_ = BoundsRect();
    windowState_ = s;
    // A minimised form keeps its bounds; the area is marked so the desktop recomposes it, and
    // activation passes to another form.
    if (Visible()) {
      d.MarkScreen(BoundsRect());
      if (Active()) d.ActivateNext(this);
    }
  }
  InvalidateFrame();
}

void TForm::SetVisible(bool v) {
  if (v == Visible()) return;
  TDesktop& d = App().Desktop();
  if (v) {
    const bool fills = d.FillsScreen(this);
    // First show: the store is created, and a screen-filling main form is pinned at 0,0 and
    // announced. A state of `wsMaximized` set while hidden is reset to normal and reapplied
    // through `SetWindowState`, so the restore bounds are recorded and the maximised rectangle is
    // taken now that `shownOnce_` is set.
    if (!shownOnce_) {
      shownOnce_ = true;
      ResizeStore();
      if (fills) {
        TControl::SetBounds(0, 0, Width(), Height());
        d.MainFormShown(this);
      }
      if (windowState_ == wsMaximized) {
        windowState_ = wsNormal;
        SetWindowState(wsMaximized);
      }
    }
    // Example: an 800x600 screen and a 328x267 form give left (800-328)/2 = 236 and top
    // (600-267)/2 = 166, because integer division floors.
    if (Position == poScreenCenter && windowState_ == wsNormal && !fills) {
      const TRect sr = d.ScreenRect();
      // The base `SetBounds` is used, so no screen marks are made while the form is hidden;
      // `centred_` is set just below.
      TControl::SetBounds(sr.Left + (sr.Width() - Width()) / 2, sr.Top + (sr.Height() - Height()) / 2, Width(),
                          Height());
      centred_ = true;
    }
    // Inside the main form's window, a form larger than it starts at its corner, and one the
    // program placed elsewhere moves in where it would stand outside.
    d.PlaceInsideWindow(this);
    // The first size handler runs after placement and before `OnShow`.
    if (!resizedOnce_) {
      resizedOnce_ = true;
      Realign();
      DoResize();
    }
    DoShow();
    // `OnShow` has run while the form was still hidden; only now does it become visible and get
    // queued for a full repaint.
    TControl::SetVisible(true);
    dirty_.Add(WindowClientRect());
    frameDirty_ = true;
    d.BringToFront(this);
    d.MarkScreen(BoundsRect());
    // The desktop's popup window and disabled forms are shown without taking activation.
    if (Enabled() && d.PopupWindow != this) d.Activate(this);
  } else {
    DoHide();
    // Whether the form is active is read before hiding so activation can pass to the next form
    // afterwards.
    const bool wasActive = Active();
    TControl::SetVisible(false);
    d.MarkScreen(BoundsRect());
    if (wasActive) d.ActivateNext(this);
  }
}

void TForm::FollowWindowState(TWindowState s) {
  // A minimised state reported by the OS window is ignored, and the bounds are not changed here;
  // the size comes through `SetBounds` separately.
  if (s == windowState_ || s == wsMinimized) return;
  windowState_ = s;
  InvalidateFrame();
  MarkComposite();
}

TWindowFrameMap TForm::WindowFrameMap() {
  TWindowFrameMap m;
  m.Size = {Width(), Height()};
  const TFrameMetrics fm = Metrics();
  // Sizing edges exist only for sizeable styles in the normal state. The corner zone is 16 plus
  // the border, e.g. 20 for `bsSizeable`, the same `k` that `DefaultHitTest` uses.
  if (windowState_ == wsNormal && (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin)) {
    m.Border = fm.FrameX;
    m.Corner = 16 + fm.FrameX;
  }
  // A maximised window stays where it is.
  if (windowState_ != wsMaximized) m.Caption = CaptionRect();
  // The caption buttons and the system-menu icon square are listed in `Keep` so the caption drag
  // area leaves them out.
  for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP})
    if (const TRect b = CaptionButtonRect(hit); !b.IsEmpty()) m.Keep.push_back(b);
  const TRect cap = CaptionRect();
  // The icon square is as wide as the caption is high, at its left end; dialogs have none, as in
  // `PaintDefaultFrame` and `DefaultHitTest`.
  if (!cap.IsEmpty() && (borderIcons_ & biSystemMenu) && borderStyle_ != bsDialog)
    m.Keep.push_back(Bounds(cap.Left, cap.Top, cap.Height(), cap.Height()));
  return m;
}

void TForm::SetEnabled(bool v) {
  TControl::SetEnabled(v);
  if (!v && Active()) {
    // The active window keeps its activation look while a modal window takes over; the modal
    // form's activation replaces it.
  }
}

// The size handler runs from the window's size change (a message of its own on the platform): what
// it throws is shown and the change that caused it goes on.
void TForm::DoResize() {
  // The qualified call runs the base handler directly; calling the virtual `Resize` would go back
  // through `TForm::Resize` and its `shownOnce_` gate.
  App().SafeCall([this] { TControl::Resize(); });
}

// The show and hide handlers run inside the exception display: the window is still shown (or
// hidden) and a modal loop still runs when they throw.
void TForm::DoShow() {
  if (OnShow) App().SafeCall([this] { OnShow(this); });
}

void TForm::DoHide() {
  if (OnHide) App().SafeCall([this] { OnHide(this); });
}

void TForm::Paint(TCanvas&) {
  // The canvas is not passed on; `OnPaint` receives only the sender.
  if (OnPaint) OnPaint(this);
}

void TForm::InvalidateStore(const TRect& windowRect) {
  // Empty rectangles are ignored, so the dirty region only grows from real areas.
  if (!windowRect.IsEmpty()) dirty_.Add(windowRect);
}

void TForm::InvalidateFrame() {
  // Frameless forms never queue a frame repaint.
  if (Metrics().Caption || Metrics().FrameX) frameDirty_ = true;
}

void TForm::MarkComposite() {
  if (Visible()) App().Desktop().MarkScreen(BoundsRect());
}

namespace {
// Recursive: `WindowStoreRect` places the control in store coordinates, and painting is cut to its
// overlap with `clip`. Children are painted after their parent and clipped to the parent's visible
// part, so they draw over it and never outside it.
void PaintTree(TControl* c, TPixmap& store, const TRect& clip) {
  const TRect wr = c->WindowStoreRect();
  const TRect r = Intersect(wr, clip);
  if (r.IsEmpty()) return;
  TCanvas cv;
  cv.Bind(TPixelTarget::Of(store), {wr.Left, wr.Top}, r);
  if (c->IsWindowed()) {
    // Windowed children are clipped out of their parent's erase and paint, so a child that skips
    // its own erase keeps the pixels it had.
    TRegion own(r.Offset(-wr.Left, -wr.Top));
    bool clipped = false;
    for (int i = 0; i < c->ControlCount(); ++i) {
      TControl* child = c->Controls(i);
      if (child->Visible() && child->IsWindowed()) {
        own.Subtract(child->BoundsRect());
        clipped = true;
      }
    }
    if (clipped) cv.SelectClipRegion(&own);
  }
  cv.Font = c->Font();
  cv.Brush.Color = c->Color();
  c->PaintWith(cv);
  for (int i = 0; i < c->ControlCount(); ++i) {
    TControl* child = c->Controls(i);
    if (child->Visible()) PaintTree(child, store, r);
  }
}
}  // namespace

// Hidden forms keep their pending repaints until shown.
void TForm::PaintStore() {
  if (!Visible()) return;
  ResizeStore();
  if (frameDirty_) {
    // The flag is cleared before the frame paints, so an `InvalidateFrame` raised during the paint
    // queues another pass.
    frameDirty_ = false;
    if (Metrics().Caption || Metrics().FrameX) Perform(WM_NCPAINT, 1, 0);
    MarkComposite();
  }
  if (!dirty_.IsEmpty()) {
    // Only the bounding box of the dirty region is repainted, cut to the client area; dirty parts
    // over the frame are dropped here because the frame has its own flag.
    const TRect clip = Intersect(dirty_.BoundsRect(), WindowClientRect());
    dirty_.Clear();
    if (!clip.IsEmpty()) PaintTree(this, store_, clip);
    // The desktop is given screen coordinates, hence the offset by the form's position.
    App().Desktop().MarkScreen(clip.Offset(Left(), Top()));
  }
}

void TForm::PaintDefaultFrame(TCanvas& c) {
  const TFrameMetrics m = Metrics();
  if (m.FrameX == 0 && m.Caption == 0) return;
  const int W = Width(), H = Height();
  TRegion frame(TRect{0, 0, W, H});
  frame.Subtract(WindowClientRect());
  // Clipping to the frame ring keeps the bevels and fill from touching client pixels.
  c.SelectClipRegion(&frame);
  TRect r{0, 0, W, H};
  c.Frame3D(r, clBtnFace, cl3DDkShadow, 1);
  c.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
  c.FillRectColor(r, clBtnFace);
  c.SelectClipRegion(nullptr);
  if (m.Caption == 0) return;
  // Drawn active while the window is the active one and the program has the keyboard focus.
  const bool active = Active() && App().Desktop().WindowFocused();
  const TRect cap = CaptionRect();
  c.FillRectColor(cap, active ? clActiveCaption : clInactiveCaption);
  int textLeft = cap.Left + 2;
  // The form's icon, else the application's.
  TBitmap* icon = !Icon.Empty() ? &Icon : App().IconPtr();
  if ((borderIcons_ & biSystemMenu) && icon && !icon->Empty() && borderStyle_ != bsDialog) {
    // Example, sizeable: the caption band is 18 high, so the icon is 16x16 and the text starts at
    // 4+2+17 = 23.
    const int i = cap.Height() - 2;
    c.StretchPixels(Bounds(cap.Left + 1, cap.Top + 1, i, i), TPixelTarget::Of(icon->Pixels()));
    textLeft += i + 1;
  }
  int textRight = cap.Right - 2;
  for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP}) {
    TRect b = CaptionButtonRect(hit);
    if (b.IsEmpty()) continue;
    // The title stops 2 pixels left of the leftmost visible button.
    textRight = std::min(textRight, b.Left - 2);
    const bool pressed = pressedButton_ == hit && pressedInside_;
    TRect face = c.DrawButtonFace(b, pressed);
    (void)face;
    // The glyph characters come from `kCaptionGlyphFont`; the maximise and minimise buttons switch
    // glyph while the form is in that state.
    char glyph = 'r';
    bool enabled = true;
    if (hit == HTMAXBUTTON) {
      glyph = windowState_ == wsMaximized ? '2' : '1';
      enabled = borderIcons_ & biMaximize;
    } else if (hit == HTMINBUTTON) {
      glyph = windowState_ == wsMinimized ? '2' : '0';
      enabled = borderIcons_ & biMinimize;
    } else if (hit == HTHELP) {
      glyph = 's';
    }
    TFont saved = c.Font;
    c.Font.Name = std::string(kCaptionGlyphFont);
    c.Font.Height = b.Height() - 4;
    c.Font.Bold = false;
    c.Brush.Style = bsClear;
    TRect g = pressed ? b.Offset(1, 1) : b;
    const char s[2] = {glyph, 0};
    // The disabled look draws the glyph in highlight one pixel down-right, then in shadow at its
    // place.
    if (!enabled) {
      c.Font.Color = clBtnHighlight;
      TRect g1 = g.Offset(1, 1);
      c.DrawText(s, g1, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      c.Font.Color = clBtnShadow;
    } else {
      c.Font.Color = clBtnText;
    }
    c.DrawText(s, g, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Font = saved;
  }
  TFont saved = c.Font;
  c.Font = Font();
  c.Font.Bold = true;
  // Caption text uses the form's font face, set bold at a fixed height of -12.
  c.Font.Height = -12;
  c.Font.Color = active ? clCaptionText : clInactiveCaptionText;
  c.Brush.Style = bsClear;
  TRect t{textLeft, cap.Top, textRight, cap.Bottom};
  // Long titles end in an ellipsis, and `DT_NOPREFIX` shows '&' as typed.
  c.DrawText(Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  c.Font = saved;
  c.Brush.Style = bsSolid;
}

int TForm::DefaultHitTest(TPoint screen) const {
  // Screen coordinates are converted to window coordinates first; the checks run in order:
  // outside, client, frameless, border, buttons, icon, caption.
  const TPoint p{screen.X - Left(), screen.Y - Top()};
  const int W = Width(), H = Height();
  if (!TRect{0, 0, W, H}.Contains(p)) return HTNOWHERE;
  const TFrameMetrics m = Metrics();
  if (WindowClientRect().Contains(p)) return HTCLIENT;
  if (m.FrameX == 0 && m.Caption == 0) return HTCLIENT;
  const bool inBorder = p.X < m.FrameX || p.X >= W - m.FrameX || p.Y < m.FrameY || p.Y >= H - m.FrameY;
  if (inBorder) {
    const bool sizeable = (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) && windowState_ == wsNormal;
    if (!sizeable) return HTBORDER;
    // Example, sizeable 328x267: (2,10) has X<4 and Y<20, giving `HTTOPLEFT`; (100,2) is on the
    // top edge away from both corner zones, giving `HTTOP`.
    const int k = 16 + m.FrameX;
    const bool top = p.Y < k, bottom = p.Y >= H - k, left = p.X < k, right = p.X >= W - k;
    if (p.X < m.FrameX) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (p.X >= W - m.FrameX) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (p.Y < m.FrameY) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP})
    if (CaptionButtonRect(hit).Contains(p)) return hit;
  const TRect cap = CaptionRect();
  if ((borderIcons_ & biSystemMenu) && borderStyle_ != bsDialog &&
      Bounds(cap.Left, cap.Top, cap.Height(), cap.Height()).Contains(p))
    return HTSYSMENU;
  if (cap.Contains(p)) return HTCAPTION;
  // What is left, such as the caption's separating line, counts as border.
  return HTBORDER;
}

void TForm::DefaultSysCommand(TMessage& m) {
  // The low four bits carry extra detail, such as the hit code of a caption drag or a sizing edge.
  const std::uintptr_t cmd = m.WParam & 0xFFF0;
  const int low = static_cast<int>(m.WParam & 0xF);
  TDesktop& d = App().Desktop();
  switch (cmd) {
    case SC_MOVE: d.StartMove(this, low != HTCAPTION); break;
    // The low bits hold a hit code minus 9, as `WM_NCLBUTTONDOWN` sends it: `HTBOTTOMRIGHT` (17)
    // travels as 8 and comes back as 17. With 0, sizing starts from the bottom-right corner with
    // the flag set.
    case SC_SIZE: d.StartSize(this, low ? low + 9 : HTBOTTOMRIGHT, low == 0); break;
    case SC_CLOSE: Perform(WM_CLOSE); break;
    case SC_MINIMIZE:
      // Minimising the main form minimises the whole application instead of the form.
      if (this == App().MainForm())
        App().Minimize();
      else
        SetWindowState(wsMinimized);
      break;
    case SC_MAXIMIZE: SetWindowState(wsMaximized); break;
    case SC_RESTORE: SetWindowState(wsNormal); break;
    default: break;
  }
  m.Result = 0;
}

void TForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST: m.Result = DefaultHitTest(LParamPoint(m.LParam)); return;
    case WM_NCPAINT:
      PaintDefaultFrame(WindowCanvas());
      m.Result = 0;
      return;
    case WM_NCACTIVATE:
      InvalidateFrame();
      m.Result = 1;
      return;
    case WM_ACTIVATE:
      InvalidateFrame();
      m.Result = 0;
      return;
    case CM_ACTIVATE:
      if (OnActivate) OnActivate(this);
      return;
    case CM_DEACTIVATE:
      if (OnDeactivate) OnDeactivate(this);
      return;
    // Nothing touches the form after the delete; the return follows at once.
    case CM_RELEASE: delete this; return;
    case WM_CLOSE: Close(); return;
    case WM_SYSCOMMAND: DefaultSysCommand(m); return;
    case WM_NCLBUTTONDOWN: {
      const int hit = static_cast<int>(m.WParam);
      if (hit == HTCAPTION) {
        Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, m.LParam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        Perform(WM_SYSCOMMAND, SC_SIZE | static_cast<std::uintptr_t>(hit - 9), m.LParam);
      } else if (hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON || hit == HTHELP) {
        // Caption buttons act on release; here they only take the pressed look.
        pressedButton_ = hit;
        pressedInside_ = true;
        frameDirty_ = true;
      }
      return;
    }
    case WM_NCMOUSEMOVE:
      if (pressedButton_) {
        // `WParam` holds the hit code now under the pointer; the pressed look follows whether it
        // is still the held button.
        const bool inside = static_cast<int>(m.WParam) == pressedButton_;
        if (inside != pressedInside_) {
          pressedInside_ = inside;
          frameDirty_ = true;
        }
      }
      return;
    case WM_NCLBUTTONUP: {
      const int pressed = pressedButton_;
      pressedButton_ = 0;
      if (pressed) frameDirty_ = true;
      // A button acts only when released over the one that was pressed; a maximise or minimise
      // button without its icon flag does nothing.
      if (pressed && static_cast<int>(m.WParam) == pressed) {
        if (pressed == HTCLOSE)
          Perform(WM_SYSCOMMAND, SC_CLOSE);
        else if (pressed == HTMAXBUTTON && (borderIcons_ & biMaximize))
          Perform(WM_SYSCOMMAND, windowState_ == wsMaximized ? SC_RESTORE : SC_MAXIMIZE);
        else if (pressed == HTMINBUTTON && (borderIcons_ & biMinimize))
          Perform(WM_SYSCOMMAND, windowState_ == wsMinimized ? SC_RESTORE : SC_MINIMIZE);
        else if (pressed == HTHELP)
          Perform(WM_SYSCOMMAND, SC_CONTEXTHELP);
      }
      return;
    }
    case WM_NCLBUTTONDBLCLK: {
      const int hit = static_cast<int>(m.WParam);
      if (hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON || hit == HTHELP) {
        // A second quick press on a caption button is just a press.
        m.Msg = WM_NCLBUTTONDOWN;
        Dispatch(m);
        return;
      }
      // Double-clicking the caption toggles maximise on sizeable or single frames; double-clicking
      // the icon closes.
      if (hit == HTCAPTION && (borderIcons_ & biMaximize) && (borderStyle_ == bsSizeable || borderStyle_ == bsSingle))
        Perform(WM_SYSCOMMAND, windowState_ == wsNormal ? SC_MAXIMIZE : SC_RESTORE);
      else if (hit == HTSYSMENU)
        Perform(WM_SYSCOMMAND, SC_CLOSE);
      return;
    }
    case WM_GETMINMAXINFO:
    case WM_SIZE:
    case WM_MOVE:
    case WM_NCCALCSIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_SETCURSOR:
    case WM_CONTEXTMENU:
    case WM_ACTIVATEAPP:
    case WM_PALETTECHANGED:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    // These messages are consumed here and never reach `TControl::Dispatch`.
    case WM_SYSKEYUP: return;
    default: TControl::Dispatch(m);
  }
}

bool TForm::CloseQuery() {
  bool can = true;
  // With no handler, or a handler that leaves `canClose` set, the form may close.
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TForm::Close() {
  // A modal form only sets a result; the `ShowModal` loop then runs the close query.
  if (IsModal()) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction a = caHide;
  if (OnClose) OnClose(this, a);
  if (a == caNone) return;
  // Closing the main form ends the application whatever action was chosen, unless it was `caNone`.
  if (this == App().MainForm()) {
    App().Terminate();
    return;
  }
  if (a == caHide)
    Hide();
  else if (a == caMinimize)
    SetWindowState(wsMinimized);
  else if (a == caFree)
    Release();
}

// Posting defers the delete until the current message is finished, through `CM_RELEASE` in
// `Dispatch`.
void TForm::Release() { App().Post(this, TMessage{CM_RELEASE, 0, 0, 0}); }

void TForm::SetFocus() {
  if (Visible() && Enabled()) App().Desktop().Activate(this);
}

int TForm::ShowModal() {
  // Only a hidden, enabled form can be made modal.
  if (Visible() || !Enabled()) ThrowGameError("Cannot make a visible window modal");
  TApplication& app = App();
  TDesktop& d = app.Desktop();
  TForm* prev = d.ActiveForm();
  d.ReleaseCapture();
  // `modalDepth_` is a counter, so `IsModal` holds through nested modal loops.
  std::vector<TForm*> disabled = d.DisableOthers(this);
  ++modalDepth_;
  ModalResult = mrNone;
  auto finish = [&] {
    --modalDepth_;
    if (Visible()) Hide();
    const auto& alive = d.ZOrder();
    // Only the disabled forms still in the z-order are re-enabled, so forms destroyed during the
    // loop are skipped.
    for (TForm* f : disabled)
      if (std::find(alive.begin(), alive.end(), f) != alive.end()) f->SetEnabled(true);
    // Activation returns to the form that was active before, if it still exists, is visible and
    // enabled; otherwise it passes to the next form.
    if (prev && prev != this && std::find(alive.begin(), alive.end(), prev) != alive.end() && prev->Visible() &&
        prev->Enabled())
      d.Activate(prev);
    else
      d.ActivateNext(this);
  };
  try {
    Show();
    TApplication::TLoopScope scope(app);
    for (;;) {
      // Termination of the application ends the loop with `mrCancel`.
      if (app.Terminated()) {
        ModalResult = mrCancel;
        break;
      }
      // The result is checked before each message, so a result set in `OnShow` ends the loop
      // before any message is handled.
      if (ModalResult != mrNone) {
        // A result closes the form only when the close query agrees.
        TCloseAction a = caHide;
        if (CloseQuery()) {
          if (OnClose) OnClose(this, a);
        } else {
          a = caNone;
        }
        // A refused query or `caNone` clears the result and the loop goes on.
        if (a == caNone) ModalResult = mrNone;
        if (ModalResult != mrNone) break;
      }
      app.HandleMessage();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return ModalResult;
}

}  // namespace vdmq
