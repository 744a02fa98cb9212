/*
 * Implements the virtual desktop that every top-level form lives on. zorder_ runs from bottom to
 * top, and all hit testing, activation fallback and compositing scan it in that order. HandleInput
 * is the single entry for back-end events: mouse events are tried in turn against a move or size
 * drag, an open popup, the capture, a pending non-client press, and finally the form under the
 * mouse. Compose repaints only the screenDirty_ rectangles and calls SyncWindow first. When the
 * screen is the main form's OS window, MainFormShown must run before the sizing, syncing and
 * keep-inside calls do anything, because each of them checks windowShown_.
 */
#include "platform/core/Desktop.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Application.h"

namespace vdmq {

namespace {
// Compares pointers only. It is used after calls into message handlers to tell whether the form is
// still registered, since a handler may remove it.
bool Contains(const std::vector<TForm*>& v, const TControl* f) { return std::find(v.begin(), v.end(), f) != v.end(); }
}  // namespace

// Requires that the application object exists; the desktop is owned by it.
TDesktop& Desktop() { return App().Desktop(); }

TDesktop::TDesktop() {}

// ---------------------------------------------------------------------------------------------
// Windows

void TDesktop::AddForm(TForm* f) {
  // A duplicate add is ignored. A new form goes to the end of the vector, which is the top of the
  // z-order.
  if (!Contains(zorder_, f)) zorder_.push_back(f);
}

// Clears every pointer the desktop holds to f, so later routing never reaches it. active_ is
// nulled before ActivateNext so that Activate sees no old form and sends no deactivation messages
// to the form being removed.
void TDesktop::RemoveForm(TForm* f) {
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), f), zorder_.end());
  if (ncPressForm_ == f) ncPressForm_ = nullptr;
  if (track_.form == f) track_.form = nullptr;
  if (PopupWindow == f) PopupWindow = nullptr;
  if (active_ == f) {
    active_ = nullptr;
    ActivateNext(f);
  }
}

// Does nothing for an unregistered form or one already on top, so no redraw happens. Only f's own
// rectangle can change when it is raised, so only that area is marked, and only if f is visible.
void TDesktop::BringToFront(TForm* f) {
  auto it = std::find(zorder_.begin(), zorder_.end(), f);
  if (it == zorder_.end() || it + 1 == zorder_.end()) return;
  zorder_.erase(it);
  zorder_.push_back(f);
  if (f->Visible()) MarkScreen(f->BoundsRect());
}

// Activating the form that is already active only raises it. active_ is set before any message is
// sent, so handlers already see the new active form.
void TDesktop::Activate(TForm* f, bool byClick) {
  if (f == active_) {
    if (f) BringToFront(f);
    return;
  }
  TForm* old = active_;
  active_ = f;
  if (f) BringToFront(f);
  // Each message is handled on its own: an exception in a handler is shown and the rest still run.
  TApplication& app = App();
  auto send = [&](TForm* to, std::uint32_t msg, std::uintptr_t w) {
    if (!Contains(zorder_, to)) return;
    TMessage m{msg, w, 0, 0};
    app.Deliver(to, m);
  };
  if (old && Contains(zorder_, old)) {
    send(old, WM_NCACTIVATE, 0);
    send(old, WM_ACTIVATE, WA_INACTIVE);
    send(old, CM_DEACTIVATE, 0);
  }
  // A deactivation handler may have activated another window; f then gets no activation messages.
  if (f && active_ == f) {
    send(f, WM_NCACTIVATE, 1);
    send(f, WM_ACTIVATE, byClick ? WA_CLICKACTIVE : WA_ACTIVE);
    send(f, CM_ACTIVATE, 0);
    // A window activated while another program has the focus shows an inactive caption.
    if (!focused_ && active_ == f) send(f, WM_NCACTIVATE, 0);
  }
}

// Scans from the top down. The popup, hidden, disabled and minimised forms are skipped. When
// nothing qualifies, Activate(nullptr) still sends the deactivation messages to the old form.
void TDesktop::ActivateNext(TForm* except) {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    TForm* f = *it;
    if (f != except && f != PopupWindow && f->Visible() && f->Enabled() && f->WindowState() != wsMinimized) {
      Activate(f);
      return;
    }
  }
  Activate(nullptr);
}

// Only visible, enabled forms other than keep are disabled. The list is collected in full before
// any form is disabled, so the scan of zorder_ ends before any form reacts. The caller can later
// re-enable exactly the returned forms.
std::vector<TForm*> TDesktop::DisableOthers(TForm* keep) {
  std::vector<TForm*> out;
  for (TForm* f : zorder_)
    if (f != keep && f->Visible() && f->Enabled()) out.push_back(f);
  for (TForm* f : out) f->SetEnabled(false);
  return out;
}

// Enabled or not, the top-most visible form that is not minimised.
TForm* TDesktop::TopVisibleForm() const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if ((*it)->Visible() && (*it)->WindowState() != wsMinimized) return *it;
  return nullptr;
}

// The first form from the top whose bounds hold p. A minimised form keeps its bounds but is never
// hit.
TForm* TDesktop::FormAt(TPoint p) const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    TForm* f = *it;
    if (f->Visible() && f->WindowState() != wsMinimized && f->BoundsRect().Contains(p)) return f;
  }
  return nullptr;
}

// Clears the direct references first. The loops then walk the parent chains of capture_ and
// hover_, so a descendant of c loses them too. lastDown_.target is cleared only when it is c
// itself.
void TDesktop::ControlGone(TControl* c) {
  if (capture_ == c) capture_ = nullptr;
  if (hover_ == c) hover_ = nullptr;
  if (lastDown_.target == c) lastDown_.target = nullptr;
  // A control inside a hidden or dying parent also loses capture and hover.
  for (TControl* x = capture_; x; x = x->Parent())
    if (x == c) capture_ = nullptr;
  for (TControl* x = hover_; x; x = x->Parent())
    if (x == c) hover_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mouse state

void TDesktop::SetCapture(TControl* c) { capture_ = c; }
void TDesktop::ReleaseCapture() { capture_ = nullptr; }

// Without a back end only the desktop's own mouse position changes.
void TDesktop::SetCursorPos(TPoint p) {
  mouse_ = p;
  if (App().HasBackend()) App().Backend().WarpMouse(p);
}

// The shape is stored even without a back end, so Cursor() reports it.
void TDesktop::SetCursor(TCursorShape shape) {
  cursor_ = shape;
  if (App().HasBackend()) App().Backend().SetCursor(shape);
}

// buttons_ holds bit 0 for left, bit 1 for right and bit 2 for middle, as HandleInput sets them
// with 1u << button. Alt has no MK flag and is left out.
std::uintptr_t TDesktop::KeyFlags() const {
  std::uintptr_t f = 0;
  if (buttons_ & 1) f |= MK_LBUTTON;
  if (buttons_ & 2) f |= MK_RBUTTON;
  if (buttons_ & 4) f |= MK_MBUTTON;
  if (mods_ & kModShift) f |= MK_SHIFT;
  if (mods_ & kModCtrl) f |= MK_CONTROL;
  return f;
}

// ---------------------------------------------------------------------------------------------
// Screen

TSize TDesktop::ScreenSize() const {
  // Without a back end the screen is a fixed 800x600.
  if (App().HasBackend()) return App().Backend().ScreenSize();
  return {800, 600};
}

TRect TDesktop::WorkArea() const {
  if (App().HasBackend()) return App().Backend().WorkArea();
  return ScreenRect();
}

// Clips to the screen so off-screen parts of a window never enter the dirty region. For example, a
// window spanning x -10..50 marks x 0..50.
void TDesktop::MarkScreen(const TRect& r) {
  TSize s = ScreenSize();
  screenDirty_.Add(Intersect(r, {0, 0, s.cx, s.cy}));
}

void TDesktop::MarkWholeScreen() {
  TSize s = ScreenSize();
  screenDirty_.Add({0, 0, s.cx, s.cy});
}

// SyncWindow runs first, so the back end has the current limits and frame map before this frame is
// shown.
void TDesktop::Compose() {
  SyncWindow();
  const TSize s = ScreenSize();
  // After a resize the old dirty rectangles no longer match, so the whole new screen becomes the
  // only dirty rectangle.
  if (screen_.Width() != s.cx || screen_.Height() != s.cy) {
    screen_.Resize(s.cx, s.cy, 0);
    screenDirty_.Clear();
    screenDirty_.Add({0, 0, s.cx, s.cy});
  }
  if (screenDirty_.IsEmpty()) return;
  // Each dirty rectangle is cleared to 0 and then every visible, non-minimised form is blitted
  // clipped to it, from bottom to top, so upper windows overwrite lower ones. Only the dirty
  // region is presented, and it is emptied afterwards.
  for (const TRect& r : screenDirty_.Rects()) {
    screen_.Fill(r, 0);
    for (TForm* f : zorder_)
      if (f->Visible() && f->WindowState() != wsMinimized) BlitPixmap(screen_, f->Left(), f->Top(), f->Store(), r);
  }
  if (App().HasBackend()) App().Backend().Present(screen_, screenDirty_);
  screenDirty_.Clear();
}

// ---------------------------------------------------------------------------------------------
// Input

void TDesktop::HandleInput(const TInputEvent& ev) {
  switch (ev.kind) {
    case TInputEvent::MouseMove:
    case TInputEvent::MouseDown:
    case TInputEvent::MouseUp:
      // Position, modifiers and buttons are updated before routing. KeyFlags in the routed message
      // therefore already includes a button just pressed and excludes one just released.
      mouse_ = {ev.x, ev.y};
      mods_ = ev.mods;
      if (ev.kind == TInputEvent::MouseDown) buttons_ |= 1u << ev.button;
      if (ev.kind == TInputEvent::MouseUp) buttons_ &= ~(1u << ev.button);
      RouteMouse(ev);
      break;
    case TInputEvent::KeyDown:
    case TInputEvent::KeyUp:
    case TInputEvent::Char:
      mods_ = ev.mods;
      RouteKey(ev);
      break;
    case TInputEvent::CloseRequest: FollowCloseRequest(); break;
    case TInputEvent::ScreenResized:
      // The whole screen is marked because the pixmap is resized to the new size on the next
      // Compose anyway.
      MarkWholeScreen();
      FollowWindowSize({ev.x, ev.y});
      break;
    case TInputEvent::WindowState: FollowWindowState(ev.x); break;
    case TInputEvent::WindowFocus: FollowWindowFocus(ev.x != 0); break;
    case TInputEvent::Wheel: RouteWheel(ev.x); break;
  }
}

void TDesktop::FollowCloseRequest() {
  // The main window is asked to close whatever window is open over it: a modal window does not
  // keep the player from ending the program from the desktop. The main window's close decides.
  if (App().MainForm() == nullptr) return;
  // The lambda looks up the main form again when it runs, because the posted call may run after
  // the main form has changed.
  const auto closeMain = [] {
    if (TForm* mf = App().MainForm()) mf->Perform(WM_CLOSE);
  };
  if (PopupWindow && PopupWindow->Visible()) {
    // An open popup menu would keep the input from what the close may ask: it closes first, as on
    // a press outside it, and the close follows once its loop has ended.
    PopupWindow->Perform(WM_NCLBUTTONDOWN, HTNOWHERE, MakeLParam(mouse_.X, mouse_.Y));
    App().PostCall(closeMain);
    return;
  }
  closeMain();
}

void TDesktop::FollowWindowFocus(bool focused) {
  // A repeated report of the same focus state sends nothing.
  if (focused == focused_) return;
  focused_ = focused;
  // The active window's caption follows; no window changes its activation inside the program.
  TForm* f = active_;
  if (f == nullptr || !Contains(zorder_, f)) return;
  TApplication& app = App();
  TMessage nc{WM_NCACTIVATE, focused ? 1u : 0u, 0, 0};
  app.Deliver(f, nc);
  // The first handler may have changed activation or removed the form; WM_ACTIVATE is then
  // skipped. No CM_ACTIVATE or CM_DEACTIVATE is sent, because activation inside the program does
  // not change.
  if (active_ != f || !Contains(zorder_, f)) return;
  TMessage act{WM_ACTIVATE, focused ? WA_ACTIVE : WA_INACTIVE, 0, 0};
  app.Deliver(f, act);
}

void TDesktop::RouteWheel(int notches) {
  // The wheel goes to the enabled control under the mouse, whose parents take it when it does not.
  if (notches == 0 || track_.form || (PopupWindow && PopupWindow->Visible())) return;
  TForm* f = FormAt(mouse_);
  if (!f || !f->Enabled()) return;
  if (f->Perform(WM_NCHITTEST, 0, MakeLParam(mouse_.X, mouse_.Y)) != HTCLIENT) return;
  TControl* target = f->ControlAtPos(f->ScreenToClient(mouse_), false);
  if (!target || !target->EnabledInTree()) return;
  // The signed notch count times WHEEL_DELTA is kept as its 16-bit two's-complement bits, so one
  // notch down becomes a negative short. It fills the high word of wParam, with the key flags in
  // the low word. lParam stays in screen coordinates, unlike SendMouse.
  const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * WHEEL_DELTA));
  TMessage m{WM_MOUSEWHEEL, (static_cast<std::uintptr_t>(delta) << 16) | KeyFlags(), MakeLParam(mouse_.X, mouse_.Y), 0};
  target->Dispatch(m);
}

void TDesktop::SendMouse(TControl* target, std::uint32_t msg, TPoint screen, std::uintptr_t keyFlags) {
  // Mouse messages carry coordinates relative to the target's client area.
  const TPoint cp = target->ScreenToClient(screen);
  TMessage m{msg, keyFlags, MakeLParam(cp.X, cp.Y), 0};
  target->Dispatch(m);
}

void TDesktop::UpdateHover(TControl* c) {
  // The old control gets CM_MOUSELEAVE before the new one gets CM_MOUSEENTER. The enter is skipped
  // if the leave handler changed hover_.
  if (c == hover_) return;
  TControl* old = hover_;
  hover_ = c;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (c && hover_ == c) c->Perform(CM_MOUSEENTER);
}

void TDesktop::RouteMouse(const TInputEvent& ev) {
  const bool down = ev.kind == TInputEvent::MouseDown, up = ev.kind == TInputEvent::MouseUp;
  if (track_.form) {
    Track(ev);
    return;
  }
  static const std::uint32_t downMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const std::uint32_t dblMsg[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  static const std::uint32_t upMsg[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  // Clamped so it can index the three message tables. Any button number above 2 is treated as the
  // middle button.
  const int b = std::clamp(ev.button, 0, 2);
  // An open popup menu takes the mouse; a press outside it closes it.
  if (PopupWindow && PopupWindow->Visible()) {
    TForm* p = PopupWindow;
    // A control holding the capture inside the popup gets messages even outside the popup's
    // bounds. Without a capture they go to the popup form itself.
    if (p->BoundsRect().Contains(mouse_) || capture_) {
      TControl* t = capture_ ? capture_ : static_cast<TControl*>(p);
      SendMouse(t, down ? downMsg[b] : up ? upMsg[b] : WM_MOUSEMOVE, mouse_, KeyFlags());
    } else if (down) {
      p->Perform(WM_NCLBUTTONDOWN, HTNOWHERE, MakeLParam(mouse_.X, mouse_.Y));
    }
    return;
  }
  // The control holding the capture gets every mouse message, wherever the mouse is.
  if (capture_) {
    TControl* c = capture_;
    // A release delivered to the capture also ends any pending non-client press.
    if (up) ncPressForm_ = nullptr;
    SendMouse(c, down ? downMsg[b] : up ? upMsg[b] : WM_MOUSEMOVE, mouse_, KeyFlags());
    return;
  }
  // After a left or right press on a form's non-client area, that form gets the following moves
  // and the release, wherever the mouse is. A new press is not caught here and is routed anew.
  if (ncPressForm_ && !down) {
    TForm* f = ncPressForm_;
    const int hit = static_cast<int>(f->Perform(WM_NCHITTEST, 0, MakeLParam(mouse_.X, mouse_.Y)));
    if (up) {
      ncPressForm_ = nullptr;
      f->Perform(b == 1 ? WM_NCRBUTTONUP : WM_NCLBUTTONUP, static_cast<std::uintptr_t>(hit),
                 MakeLParam(mouse_.X, mouse_.Y));
    } else {
      f->Perform(WM_NCMOUSEMOVE, static_cast<std::uintptr_t>(hit), MakeLParam(mouse_.X, mouse_.Y));
    }
    return;
  }
  TForm* f = FormAt(mouse_);
  if (!f) {
    UpdateHover(nullptr);
    return;
  }
  if (!f->Enabled()) {
    // A click on a window disabled by a modal one brings the active (modal) window forward.
    if (down && active_) BringToFront(active_);
    UpdateHover(nullptr);
    return;
  }
  // A press on an inactive form activates it first. Activation handlers may hide, disable or
  // remove it, and the press is then dropped.
  if (down && f != active_) {
    Activate(f, true);
    if (!Contains(zorder_, f) || !f->Visible() || !f->Enabled()) return;
  }
  const int hit = static_cast<int>(f->Perform(WM_NCHITTEST, 0, MakeLParam(mouse_.X, mouse_.Y)));
  bool dbl = false;
  TControl* target = nullptr;
  if (hit == HTCLIENT) {
    target = f->ControlAtPos(f->ScreenToClient(mouse_), false);
    // A press, release or move over a control in a disabled tree is dropped.
    if (!target->EnabledInTree()) return;
  }
  if (down) {
    const std::uint64_t now = App().NowMs();
    // The double-click key is the control for a client hit or the form for a non-client one. For
    // example, a press at (100,100) at time 1000 followed by one at (103,98) at time 1400, with
    // the same button, key and hit, becomes a double click; the same second press at time 1600
    // would not.
    TControl* key = target ? target : f;
    dbl = (ev.secondClick && b == 0) ||
          (lastDown_.button == b && lastDown_.target == key && lastDown_.hit == hit &&
           now - lastDown_.t <= kDoubleClickMs && std::abs(mouse_.X - lastDown_.p.X) <= kDoubleClickSlop &&
           std::abs(mouse_.Y - lastDown_.p.Y) <= kDoubleClickSlop);
    if (dbl) {
      // Forgetting the first press makes a third quick press start a new pair instead of giving a
      // second double click.
      lastDown_.target = nullptr;
    } else {
      lastDown_.t = now;
      lastDown_.p = mouse_;
      lastDown_.button = b;
      lastDown_.target = key;
      lastDown_.hit = hit;
    }
  }
  if (target) {
    if (!down && !up) {
      // Only moves change the hover; presses and releases over a control leave it as it is.
      UpdateHover(target);
      SendMouse(target, WM_MOUSEMOVE, mouse_, KeyFlags());
    } else {
      SendMouse(target, down ? (dbl ? dblMsg[b] : downMsg[b]) : upMsg[b], mouse_, KeyFlags());
    }
    return;
  }
  UpdateHover(nullptr);
  const std::intptr_t lp = MakeLParam(mouse_.X, mouse_.Y);
  const auto h = static_cast<std::uintptr_t>(hit);
  if (down) {
    // The middle button sends nothing on a non-client press and sets no pending press. Any release
    // other than a right one goes as WM_NCLBUTTONUP.
    if (b != 2) ncPressForm_ = f;
    if (b == 0)
      f->Perform(dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, h, lp);
    else if (b == 1)
      f->Perform(dbl ? WM_NCRBUTTONDBLCLK : WM_NCRBUTTONDOWN, h, lp);
  } else if (up) {
    f->Perform(b == 1 ? WM_NCRBUTTONUP : WM_NCLBUTTONUP, h, lp);
  } else {
    f->Perform(WM_NCMOUSEMOVE, h, lp);
  }
}

void TDesktop::RouteKey(const TInputEvent& ev) {
  const TShiftState shift =
      ((ev.mods & kModShift) ? ssShift : 0) | ((ev.mods & kModCtrl) ? ssCtrl : 0) | ((ev.mods & kModAlt) ? ssAlt : 0);
  // During a keyboard-started drag only KeyDown counts. Escape puts back the starting bounds,
  // Enter keeps the current ones, and other keys are swallowed. A mouse press also ends it, in
  // Track.
  if (track_.form && track_.keyboard) {
    if (ev.kind != TInputEvent::KeyDown) return;
    TForm* f = track_.form;
    if (ev.vk == VK_ESCAPE) {
      f->SetBounds(track_.start.Left, track_.start.Top, track_.start.Width(), track_.start.Height());
      track_.form = nullptr;
    } else if (ev.vk == VK_RETURN) {
      track_.form = nullptr;
    }
    return;
  }
  // An open popup takes the keys before the active form.
  TForm* f = (PopupWindow && PopupWindow->Visible()) ? PopupWindow : active_;
  if (!f || !f->Enabled()) return;
  const bool alt = ev.mods & kModAlt;
  if (ev.kind == TInputEvent::KeyDown) {
    if (alt && ev.vk == VK_F4) {
      f->Perform(WM_SYSCOMMAND, SC_CLOSE);
      return;
    }
    if (alt) {
      f->Perform(WM_SYSKEYDOWN, ev.vk, shift);
      return;
    }
    bool handled = false;
    // OnShortCut sees the key first. With KeyPreview set, the form's WM_KEYDOWN comes next, and a
    // non-zero result stops routing.
    if (f->OnShortCut) f->OnShortCut(ev.vk, shift, handled);
    if (handled) return;
    if (f->KeyPreview && f->Perform(WM_KEYDOWN, ev.vk, shift)) return;
    TControl* t = f->ActiveControl;
    // The active control gets the key only if it belongs to this form, is showing and is enabled
    // throughout its tree. Otherwise the form gets it, unless it already had it through
    // KeyPreview.
    if (t && t != f && t->ParentForm() == f && t->Showing() && t->EnabledInTree())
      t->Perform(WM_KEYDOWN, ev.vk, shift);
    else if (!f->KeyPreview)
      f->Perform(WM_KEYDOWN, ev.vk, shift);
  } else if (ev.kind == TInputEvent::KeyUp) {
    if (alt) {
      f->Perform(WM_SYSKEYUP, ev.vk, shift);
      return;
    }
    TControl* t = f->ActiveControl;
    // The form gets key-ups and characters when it previews keys or has no active control. The
    // active control then gets them as well, and its key-ups come even when it is disabled.
    if (f->KeyPreview || !t) f->Perform(WM_KEYUP, ev.vk, shift);
    if (t && t != f && t->ParentForm() == f && t->Showing()) t->Perform(WM_KEYUP, ev.vk, shift);
  } else {
    TControl* t = f->ActiveControl;
    if (f->KeyPreview || !t) f->Perform(WM_CHAR, ev.vk, shift);
    if (t && t != f && t->ParentForm() == f && t->Showing() && t->EnabledInTree()) t->Perform(WM_CHAR, ev.vk, shift);
  }
}

// ---------------------------------------------------------------------------------------------
// Move and size tracking

TMinMaxInfo TDesktop::MinMaxFor(TForm* f) {
  const TFrameMetrics m = f->Metrics();
  TMinMaxInfo mm;
  // The defaults are set first, then the form may change them through WM_GETMINMAXINFO, which
  // receives a pointer to mm.
  mm.ptMinTrackSize = {112, 27};
  if (FillsScreen(f)) {
    // The OS window: maximised it takes the display's usable area, its frame included.
    const TRect work = WorkArea();
    mm.ptMaxSize = {work.Width(), work.Height()};
    mm.ptMaxPosition = {0, 0};
    mm.ptMaxTrackSize = mm.ptMaxSize;
  } else {
    const TSize s = ScreenSize();
    // On a fixed screen a form may be maximised with its frame off screen. For example, with an
    // 800x600 screen and a 4-pixel frame, the result is 808x608 at (-4,-4).
    mm.ptMaxSize = {s.cx + 2 * m.FrameX, s.cy + 2 * m.FrameY};
    mm.ptMaxPosition = {-m.FrameX, -m.FrameY};
    mm.ptMaxTrackSize = {s.cx + 2 * m.FrameX, s.cy + 2 * m.FrameY};
  }
  f->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&mm));
  return mm;
}

TRect TDesktop::MaximizedRect(TForm* f) {
  const TMinMaxInfo mm = MinMaxFor(f);
  // The smaller of the maximum size and the maximum tracking size, so either limit can shrink a
  // maximised form.
  return Bounds(mm.ptMaxPosition.X, mm.ptMaxPosition.Y, std::min(mm.ptMaxSize.X, mm.ptMaxTrackSize.X),
                std::min(mm.ptMaxSize.Y, mm.ptMaxTrackSize.Y));
}

TRect TDesktop::ClampToMinMax(TForm* f, TRect r, int edge) {
  const TMinMaxInfo mm = MinMaxFor(f);
  // The maximum is raised to at least the minimum so that std::clamp always gets lo <= hi.
  const int w = std::clamp(r.Width(), mm.ptMinTrackSize.X, std::max(mm.ptMinTrackSize.X, mm.ptMaxTrackSize.X));
  const int h = std::clamp(r.Height(), mm.ptMinTrackSize.Y, std::max(mm.ptMinTrackSize.Y, mm.ptMaxTrackSize.Y));
  const bool leftEdge = edge == HTLEFT || edge == HTTOPLEFT || edge == HTBOTTOMLEFT;
  const bool topEdge = edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT;
  // The edge being dragged moves and the opposite edge stays fixed. For example, dragging the left
  // edge to a width of 50 with a minimum of 112 sets Left = Right - 112.
  if (leftEdge)
    r.Left = r.Right - w;
  else
    r.Right = r.Left + w;
  if (topEdge)
    r.Top = r.Bottom - h;
  else
    r.Bottom = r.Top + h;
  return r;
}

void TDesktop::StartMove(TForm* f, bool keyboard) {
  // The button check uses bit 0 of buttons_, the left button.
  if (!keyboard && !(buttons_ & 1)) return;  // a mouse drag needs the button held
  // The main form in its own OS window is never tracked here.
  if (FillsScreen(f)) {
    // A drag of the caption is the window system's from the press on; a move from the keyboard is
    // asked of it.
    if (keyboard && windowShown_) App().Backend().StartWindowMove();
    return;
  }
  // Capture and the pending non-client press are dropped so that Track gets every mouse event. A
  // keyboard move is also driven by the mouse's offset from anchor.
  capture_ = nullptr;
  ncPressForm_ = nullptr;
  track_.form = f;
  track_.edge = 0;
  track_.keyboard = keyboard;
  track_.anchor = mouse_;
  track_.start = f->BoundsRect();
}

void TDesktop::StartSize(TForm* f, int edgeHit, bool keyboard) {
  // Unlike StartMove, this has no check for the main form's OS window.
  if (!keyboard && !(buttons_ & 1)) return;
  capture_ = nullptr;
  ncPressForm_ = nullptr;
  track_.form = f;
  track_.edge = edgeHit;
  track_.keyboard = keyboard;
  track_.anchor = mouse_;
  track_.start = f->BoundsRect();
}

void TDesktop::Track(const TInputEvent& ev) {
  TForm* f = track_.form;
  // Both move and size work from the starting rectangle plus the mouse offset, not step by step.
  const int dx = mouse_.X - track_.anchor.X, dy = mouse_.Y - track_.anchor.Y;
  if (ev.kind == TInputEvent::MouseMove || ev.kind == TInputEvent::MouseUp) {
    if (track_.edge == 0) {
      const TRect r = DragStop(f, track_.start.Offset(dx, dy));
      f->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else {
      // For example, a start of (10,10,210,110) with HTBOTTOMRIGHT and the mouse moved by +30,+20
      // gives (10,10,240,130) before clamping.
      TRect r = track_.start;
      const int e = track_.edge;
      if (e == HTLEFT || e == HTTOPLEFT || e == HTBOTTOMLEFT) r.Left += dx;
      if (e == HTRIGHT || e == HTTOPRIGHT || e == HTBOTTOMRIGHT) r.Right += dx;
      if (e == HTTOP || e == HTTOPLEFT || e == HTTOPRIGHT) r.Top += dy;
      if (e == HTBOTTOM || e == HTBOTTOMLEFT || e == HTBOTTOMRIGHT) r.Bottom += dy;
      r = ClampToMinMax(f, r, e);
      f->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
  }
  // A keyboard-started drag ends on any press and keeps the position of the last move. A mouse
  // drag ends on the release, after applying its position.
  const bool ends = track_.keyboard ? ev.kind == TInputEvent::MouseDown : ev.kind == TInputEvent::MouseUp;
  if (ends) track_.form = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The OS window of the main form

bool TDesktop::FillsScreen(const TForm* f) const {
  // Null-safe, and false without a back end.
  return f && f == App().MainForm() && App().HasBackend() && App().Backend().ScreenIsMainWindow();
}

TWindowLimits TDesktop::WindowLimits(TForm* f) {
  const TSize own{f->Width(), f->Height()};
  // A form without a sizing frame gives min = max = its size, so the OS window cannot be resized
  // by the player.
  if (f->BorderStyle() != bsSizeable && f->BorderStyle() != bsSizeToolWin) return {own, own};
  const TMinMaxInfo mm = MinMaxFor(f);
  const TSize min{mm.ptMinTrackSize.X, mm.ptMinTrackSize.Y};
  return {min, {std::max(min.cx, mm.ptMaxTrackSize.X), std::max(min.cy, mm.ptMaxTrackSize.Y)}};
}

TWindowFrameMap TDesktop::FrameMap() {
  TForm* mf = App().MainForm();
  TWindowFrameMap m;
  // Outside these conditions the map is left as constructed, so the OS window does not move or
  // size itself on presses. Only its size is filled in.
  if (FillsScreen(mf) && mf->Visible() && mf->WindowState() != wsMinimized && !track_.form &&
      !(PopupWindow && PopupWindow->Visible())) {
    m = mf->WindowFrameMap();
    // A window disabled by a modal one cannot be sized by the player.
    if (!mf->Enabled()) m.Border = m.Corner = 0;
    // The windows above the main form take the presses on their own pixels.
    bool above = false;
    // The rectangles of the forms above the main form are collected, in z-order, into Keep.
    for (TForm* f : zorder_) {
      if (f == mf)
        above = true;
      else if (above && f->Visible() && f->WindowState() != wsMinimized)
        m.Keep.push_back(f->BoundsRect());
    }
  }
  m.Size = ScreenSize();
  return m;
}

void TDesktop::MainFormShown(TForm* f) {
  if (!FillsScreen(f)) return;
  // Recorded as sent, so SyncWindow passes the limits again only when they change.
  sentLimits_ = WindowLimits(f);
  windowShown_ = true;
  App().Backend().ShowWindow({f->Width(), f->Height()}, sentLimits_);
  MarkWholeScreen();
}

void TDesktop::MainFormSized(TForm* f) {
  // following_ stops a size that came from the window from being sent back to it.
  if (!FillsScreen(f) || !windowShown_ || following_) return;
  // The limits first: a window of fixed size takes its new size only with them.
  SyncWindow();
  App().Backend().ResizeWindow({f->Width(), f->Height()});
  KeepFormsInside();
}

void TDesktop::RequestWindowState(TForm* f, TWindowState s) {
  if (!FillsScreen(f)) return;
  TBackend& b = App().Backend();
  // Minimising minimises the whole application. The other states are requests to the window, and
  // the form itself is not changed here.
  if (s == wsMinimized)
    App().Minimize();
  else if (s == wsMaximized)
    b.MaximizeWindow();
  else
    b.RestoreWindow();
}

void TDesktop::SyncWindow() {
  TForm* mf = App().MainForm();
  if (!windowShown_ || !FillsScreen(mf)) return;
  TBackend& b = App().Backend();
  const TWindowLimits limits = WindowLimits(mf);
  // Limits and the frame map are recomputed on every Compose, but reach the back end only when
  // they differ from what was last sent. A drag start or a popup opening therefore changes the map
  // on the next frame.
  if (!(limits == sentLimits_)) {
    sentLimits_ = limits;
    b.SetWindowLimits(limits);
  }
  const TWindowFrameMap map = FrameMap();
  if (!(map == sentMap_)) {
    sentMap_ = map;
    b.SetFrameMap(map);
  }
}

void TDesktop::FollowWindowSize(TSize s) {
  TForm* mf = App().MainForm();
  if (!FillsScreen(mf) || !windowShown_) return;
  following_ = true;
  // following_ is raised around SetBounds because SetBounds may lead to MainFormSized, which must
  // not resize the window again.
  mf->SetBounds(0, 0, s.cx, s.cy);
  following_ = false;
  KeepFormsInside();
}

void TDesktop::FollowWindowState(int osState) {
  TForm* mf = App().MainForm();
  // An iconified window leaves the form's state as it is: the application is minimised.
  if (!FillsScreen(mf) || osState == owsMinimized) return;
  // The OS states map to wsMaximized or wsNormal.
  mf->FollowWindowState(osState == owsMaximized ? wsMaximized : wsNormal);
  KeepFormsInside();
}

// ---------------------------------------------------------------------------------------------
// The other windows inside the main form's OS window

void TDesktop::KeepFormsInside() {
  TForm* mf = App().MainForm();
  if (!FillsScreen(mf) || !windowShown_) return;
  // Hidden windows too: they show where they were left unless they centre when shown.
  for (TForm* f : std::vector<TForm*>(zorder_)) {
    if (f == mf || !Contains(zorder_, f)) continue;
    if (f->WindowState() == wsMaximized) {
      const TRect r = MaximizedRect(f);
      f->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else {
      PlaceInsideWindow(f);
    }
  }
}

void TDesktop::PlaceInsideWindow(TForm* f) {
  TForm* mf = App().MainForm();
  // Only normal-state forms other than the main form are placed, and only inside the main form's
  // shown OS window.
  if (f == mf || !FillsScreen(mf) || !windowShown_ || f->WindowState() == wsMaximized) return;
  const TRect r = KeepInside(f->BoundsRect(), mf->BoundsRect(), f->Centred());
  // Only moves the form, never resizes it, and only when KeepInside returned other bounds.
  if (r != f->BoundsRect()) f->PlaceAt(r.Left, r.Top);
}

TRect TDesktop::DragStop(TForm* f, const TRect& r) {
  TForm* mf = App().MainForm();
  // The main form itself, or any form on a fixed screen, moves freely.
  if (f == mf || !FillsScreen(mf) || !windowShown_) return r;
  // Passes the top of the form's client rectangle and the main form's bounds to KeepCaptionInside.
  return KeepCaptionInside(r, f->WindowClientRect().Top, mf->BoundsRect());
}

}  // namespace vdmq
