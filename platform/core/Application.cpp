/*
 * Runs one application object that queues posted messages, posted calls and input events under a
 * lock, and dispatches them one at a time from the loop thread. Each dispatch turn checks, in
 * order, an outside end request, media notifications, the queue, the quit request, dirty windows
 * and the earliest due timer. When nothing is pending, the loop waits on the back end until input
 * arrives or the next timer or media event is due. Other threads may only post and wake; the wake
 * target is atomic, and unbinding it waits for wakes already under way. Initialize must come
 * before any use of Backend(), and Shutdown returns every field to its starting state.
 */
#include "platform/core/Application.h"

#include <signal.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/base/GameError.h"
#include "platform/base/Sjis.h"
#include "platform/core/Desktop.h"
#include "platform/core/FontEngine.h"
#include "platform/core/Form.h"
#include "platform/core/MessageDialog.h"
#include "platform/core/Timer.h"
#include "platform/sys/EndSignals.h"
#include "platform/sys/HelpViewer.h"
#include "platform/sys/Media.h"
#include "platform/sys/Services.h"

namespace vdmq {

// A function-local static, built on the first call and shared by every caller.
TApplication& App() {
  static TApplication app;
  return app;
}

void Sleep(std::uint32_t ms) { App().Sleep(ms); }

TApplication::TApplication()
    : TComponent(nullptr), desktop_(std::make_unique<TDesktop>()), icon_(std::make_unique<TBitmap>()) {}

TApplication::~TApplication() {
  BeginDestroy();
  DestroyComponents();
}

// Flags are reset here so that a run after Shutdown starts clean; marking the whole screen makes
// the first Compose present everything.
void TApplication::Initialize(TBackend& backend) {
  backend_ = &backend;
  BindWakeTarget(&backend);
  TFontEngine::Instance();  // throws a clear error when a font file is missing
  terminated_ = false;
  quitPosted_ = false;
  iconHandedOver_ = false;
  desktop_->MarkWholeScreen();
}

// Components go first while the back end is still bound. The queue is cleared under its lock
// because other threads may still post, and the wake target is unbound before backend_ is dropped.
void TApplication::Shutdown() {
  DestroyComponents();
  mainForm_ = nullptr;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.clear();
  }
  timers_.clear();
  quitPosted_ = terminated_ = minimized_ = false;
  loopDepth_ = 0;
  OnException = nullptr;
  media_ = nullptr;
  Title.clear();
  shownTitle_.clear();
  icon_->TakePixels(TPixmap());
  windowIcon_ = TPixmap();
  iconHandedOver_ = false;
  desktop_ = std::make_unique<TDesktop>();
  BindWakeTarget(nullptr);
  backend_ = nullptr;
}

// A Wake that loaded the old pointer keeps wakesUnderWay_ above zero, so this spin returns only
// after every such call has left the old back end.
void TApplication::BindWakeTarget(TBackend* backend) {
  wakeTarget_.store(backend);
  // A wake that took the old back end before the store ends before it may go away.
  while (wakesUnderWay_.load() != 0) std::this_thread::yield();
}

TBackend& TApplication::Backend() {
  if (!backend_) throw std::logic_error("the application has no back end (call Initialize)");
  return *backend_;
}

// With no back end, time is fallbackClock_, which only HandleMessage and Sleep advance.
std::uint64_t TApplication::NowMs() { return backend_ ? backend_->NowMs() : fallbackClock_; }

void TApplication::Notification(TComponent* c, TOperation op) {
  if (op == opRemove && c == mainForm_) mainForm_ = nullptr;
}

// Only the first registered TForm becomes the main form; later forms and non-form components leave
// it unchanged.
void TApplication::Registered(TComponent* c) {
  if (!mainForm_)
    if (TForm* f = dynamic_cast<TForm*>(c)) mainForm_ = f;
}

// The loop stops on termination, or when Notification clears mainForm_ because the main form was
// removed.
void TApplication::Run() {
  TLoopScope scope(*this);
  if (mainForm_ && !mainForm_->Visible()) SafeCall([this] { mainForm_->Show(); });
  while (!terminated_ && mainForm_) HandleMessage();
  // Shutdown: the main form first, then every other owned component, newest first.
  if (mainForm_) {
    TForm* f = mainForm_;
    delete f;
  }
  DestroyComponents();
}

// Only a flag is set here; PeekAndDispatch reads it after the queue is empty, so messages queued
// earlier still run first.
void TApplication::Terminate() {
  quitPosted_ = true;
  Wake();
}

void TApplication::Wake() {
  // Counted before the back end is read: an unbinding that stores nullptr after the read sees the
  // count and waits (both sequentially consistent).
  ++wakesUnderWay_;
  if (TBackend* target = wakeTarget_.load()) target->Wake();
  --wakesUnderWay_;
}

void TApplication::Minimize() {
  minimized_ = true;
  if (backend_) backend_->MinimizeApp();
}

// Called on the loop thread: the next message the loop takes sees the request.
void TApplication::EndInOrder() { RequestEnd(SIGTERM); }

void TApplication::Post(TControl* target, const TMessage& m) {
  {
    std::lock_guard<std::mutex> g(queueLock_);
    TQueued q;
    q.target = target;
    q.msg = m;
    queue_.push_back(std::move(q));
  }
  Wake();
}

void TApplication::PostCall(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(queueLock_);
    TQueued q;
    q.call = std::move(fn);
    queue_.push_back(std::move(q));
  }
  Wake();
}

void TApplication::CancelMessagesFor(TControl* target) {
  std::lock_guard<std::mutex> g(queueLock_);
  queue_.erase(
      std::remove_if(queue_.begin(), queue_.end(), [&](const TQueued& q) { return !q.input && q.target == target; }),
      queue_.end());
}

// Drains every event the back end has ready, taking the lock once for each event.
void TApplication::PullInput() {
  if (!backend_) return;
  TInputEvent ev;
  while (backend_->PollInput(ev)) {
    std::lock_guard<std::mutex> g(queueLock_);
    TQueued q;
    q.input = true;
    q.ev = ev;
    queue_.push_back(std::move(q));
  }
}

// EStall is rethrown so that a stall ends the test. The other three handled kinds are shown as
// text, and any other thrown type passes up uncaught.
void TApplication::SafeCall(const std::function<void()>& fn) {
  std::string text;
  try {
    fn();
    return;
  } catch (const EStall&) {
    throw;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (const char* s) {
    text = s ? s : "";
  } catch (const std::string& s) {
    text = s;
  }
  ShowException(text);
}

void TApplication::Deliver(TControl* target, TMessage& m) {
  SafeCall([&] { target->Dispatch(m); });
}

// showingException_ drops an exception raised while the box is already up, so boxes cannot nest.
// The catch clears the flag if the box itself throws.
void TApplication::ShowException(std::string_view text) {
  if (OnException) {
    OnException(std::string(text));
    return;
  }
  if (!backend_ || showingException_) return;
  showingException_ = true;
  try {
    MessageBox(text, Title, MB_OK | MB_ICONSTOP);
  } catch (...) {
    showingException_ = false;
    throw;
  }
  showingException_ = false;
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  return ShowMessageDialog(text, caption, flags);
}

// A timer keeps one entry, and setting it again updates that entry. For example, now 1000 with
// interval 250 gives due 1250.
void TApplication::SetTimer(TTimer* t, unsigned intervalMs) {
  const std::uint64_t due = NowMs() + intervalMs;
  for (TTimerEntry& e : timers_)
    if (e.timer == t) {
      e.interval = intervalMs;
      e.due = due;
      return;
    }
  timers_.push_back({t, intervalMs, due});
}

void TApplication::KillTimer(TTimer* t) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const TTimerEntry& e) { return e.timer == t; }),
                timers_.end());
}

void TApplication::SetWindowIcon(const TPixmap& icon) {
  windowIcon_ = icon;
  iconHandedOver_ = false;
}

void TApplication::HelpContext(int context) { Sys().help->Context(context); }

// The title is converted from CP932 only when it changed. The icon is handed over once, until
// SetWindowIcon clears iconHandedOver_.
void TApplication::SyncWindow() {
  if (!backend_) return;
  if (Title != shownTitle_) {
    shownTitle_ = Title;
    backend_->SetTitle(SjisToUtf8(Title));
  }
  if (!iconHandedOver_ && !windowIcon_.Empty()) {
    iconHandedOver_ = true;
    backend_->SetIcon(windowIcon_);
  }
}

// The z-order is copied because a paint may remove windows; each form is checked against the live
// order before it is painted.
void TApplication::PaintAndPresent() {
  SyncWindow();
  // Paint every dirty window, bottom to top; painting runs only drawing code.
  std::vector<TForm*> forms = desktop_->ZOrder();
  for (TForm* f : forms) {
    const auto& alive = desktop_->ZOrder();
    if (std::find(alive.begin(), alive.end(), f) == alive.end()) continue;
    if (f->Visible() && f->NeedsPaint()) SafeCall([f] { f->PaintStore(); });
  }
  desktop_->Compose();
}

// Returns true whenever one step took an action, so callers repeat until it returns false.
bool TApplication::PeekAndDispatch(std::vector<TTimer*>* ticked) {
  // Asked to end from outside: terminated at once, whatever is pending.
  if (EndRequest() != 0) {
    terminated_ = true;
    return true;
  }
  if (media_) SafeCall([this] { media_->Poll(); });
  PullInput();
  // 1. Posted messages and input, first in first out.
  TQueued q;
  bool have = false;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    if (!queue_.empty()) {
      q = std::move(queue_.front());
      queue_.pop_front();
      have = true;
    }
  }
  if (have) {
    if (q.input)
      SafeCall([&] { desktop_->HandleInput(q.ev); });
    else if (q.call)
      SafeCall(q.call);
    else if (q.target)
      Deliver(q.target, q.msg);
    return true;
  }
  // 2. The quit request.
  if (quitPosted_) {
    quitPosted_ = false;
    terminated_ = true;
    return true;
  }
  // 3. Paints.
  for (TForm* f : desktop_->ZOrder())
    if (f->Visible() && f->NeedsPaint()) {
      PaintAndPresent();
      return true;
    }
  // 4. One due timer (the earliest).
  const std::uint64_t now = NowMs();
  TTimerEntry* best = nullptr;
  for (TTimerEntry& e : timers_) {
    if (e.due > now) continue;
    if (ticked && std::find(ticked->begin(), ticked->end(), e.timer) != ticked->end()) continue;
    if (!best || e.due < best->due) best = &e;
  }
  // The next due time is counted from now, not from the old due time, so missed ticks are not
  // caught up. An interval of 0 still waits 1 ms: at now 500 the next due is 501.
  if (best) {
    TTimer* t = best->timer;
    best->due = now + std::max(1u, best->interval);  // re-armed when the tick is taken
    if (ticked) ticked->push_back(t);
    SafeCall([t] { t->Tick(); });
    return true;
  }
  return false;
}

// -1 means wait without a limit. For example, next 1500 and now 1000 give 500; the result is
// capped at 2^30 ms so it fits an int.
int TApplication::WaitTimeout() {
  std::optional<std::uint64_t> media = media_ ? media_->NextEventTime() : std::nullopt;
  if (timers_.empty() && !media) return -1;
  const std::uint64_t now = NowMs();
  std::uint64_t next = media ? *media : UINT64_MAX;
  for (const TTimerEntry& e : timers_) next = std::min(next, e.due);
  return next <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(next - now, 1u << 30));
}

// One call dispatches at most one message, or else waits once.
void TApplication::HandleMessage() {
  if (terminated_) return;
  if (PeekAndDispatch(nullptr)) return;
  // Nothing pending: show what changed, then wait for input or the next timer.
  SyncWindow();
  desktop_->Compose();
  // Advancing the fallback clock by the timeout makes the earliest timer due on the next call, so
  // this path never blocks.
  if (!backend_) {
    // Without a back end time only moves with the timers.
    int t = WaitTimeout();
    if (t < 0) ThrowGameError("message loop without back end has nothing to wait for");
    fallbackClock_ += static_cast<std::uint64_t>(t);
    return;
  }
  TInputEvent ev;
  // The event is only queued here; the next call dispatches it.
  if (backend_->WaitInput(ev, WaitTimeout())) {
    std::lock_guard<std::mutex> g(queueLock_);
    TQueued q;
    q.input = true;
    q.ev = ev;
    queue_.push_back(std::move(q));
  }
}

// The ticked list lives for the whole call, so PeekAndDispatch skips any timer that already ticked
// and the loop ends once only such timers are due.
void TApplication::ProcessMessages() {
  // Each timer ticks at most once per call, so a slow tick handler cannot keep it here.
  std::vector<TTimer*> ticked;
  while (!terminated_ && PeekAndDispatch(&ticked)) {
  }
  desktop_->Compose();
}

// Dirty windows are presented before the pause, since nothing is dispatched during it.
void TApplication::Sleep(std::uint32_t ms) {
  if (EndRequest() != 0) return;
  PaintAndPresent();
  if (backend_)
    backend_->Delay(ms);
  else
    fallbackClock_ += ms;
}

std::string TApplication::DescribeState() const {
  std::ostringstream o;
  o << "loop depth " << loopDepth_ << (terminated_ ? ", terminated" : "") << "\nwindows (top first):\n";
  const auto& z = desktop_->ZOrder();
  // The z-order is walked in reverse, so the top window is listed first.
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const TForm* f = *it;
    o << "  " << f->ClassName() << " '" << f->Name << "' caption \"" << SjisToUtf8(f->Caption()) << "\""
      << (f->Visible() ? " visible" : " hidden") << (f->Enabled() ? "" : " disabled") << (f->IsModal() ? " modal" : "")
      << (desktop_->ActiveForm() == f ? " active" : "") << " at " << f->Left() << "," << f->Top() << " " << f->Width()
      << "x" << f->Height() << "\n";
  }
  o << "timers:";
  for (const TTimerEntry& e : timers_)
    o << " " << static_cast<const TComponent*>(e.timer)->Name << "(" << e.interval << "ms)";
  o << "\n";
  return o.str();
}

}  // namespace vdmq
