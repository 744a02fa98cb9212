/*
 * Geometry for the main form's OS window: size limits, maximised bounds, keeping a window or its
 * caption inside an area, and frame hit-testing, each computed from its arguments alone.
 */
#include "platform/core/WindowFrame.h"

#include <algorithm>

#include "platform/core/Messages.h"

namespace vdmq {

TSize ClampToLimits(TSize s, const TWindowLimits& l) {
  // The maximum is raised to the minimum so std::clamp always gets lo <= hi. For example, Min 640
  // with Max 320 clamps the width to 640.
  const int maxW = std::max(l.Min.cx, l.Max.cx), maxH = std::max(l.Min.cy, l.Max.cy);
  return {std::clamp(s.cx, l.Min.cx, maxW), std::clamp(s.cy, l.Min.cy, maxH)};
}

TRect MaximizedBounds(const TRect& work, TSize maxSize) {
  return Bounds(work.Left, work.Top, std::min(work.Width(), maxSize.cx), std::min(work.Height(), maxSize.cy));
}

namespace {
// The start of a span of that size within [lo, hi): see KeepInside.
int FitSpan(int start, int size, int lo, int hi, bool centred) {
  const int room = hi - lo;
  // An oversized span stands at lo. A span that fits is either centred or moved the least
  // distance; start 600 and size 300 in [0, 800) gives 500.
  if (size >= room) return lo;
  if (centred) return lo + (room - size) / 2;
  return std::clamp(start, lo, hi - size);
}
}  // namespace

TRect KeepInside(const TRect& w, const TRect& area, bool centred) {
  return Bounds(FitSpan(w.Left, w.Width(), area.Left, area.Right, centred),
                FitSpan(w.Top, w.Height(), area.Top, area.Bottom, centred), w.Width(), w.Height());
}

TRect KeepCaptionInside(const TRect& w, int captionBand, const TRect& area) {
  // A band of 0 or less means no caption, so the whole height must stay inside.
  const int band = captionBand > 0 ? std::min(captionBand, w.Height()) : w.Height();
  return Bounds(FitSpan(w.Left, w.Width(), area.Left, area.Right, false),
                FitSpan(w.Top, band, area.Top, area.Bottom, false), w.Width(), w.Height());
}

int FrameMapHit(const TWindowFrameMap& m, TPoint p) {
  const int W = m.Size.cx, H = m.Size.cy;
  if (!TRect{0, 0, W, H}.Contains(p)) return HTNOWHERE;
  // Keep rectangles are tested before the border, so a caption button on the edge still belongs to
  // the program.
  for (const TRect& k : m.Keep)
    if (k.Contains(p)) return HTCLIENT;
  const int b = m.Border;
  if (b > 0 && (p.X < b || p.X >= W - b || p.Y < b || p.Y >= H - b)) {
    // k is the corner reach and is never less than the border. With a 4-pixel border and Corner
    // 16, the point (2, 10) is HTTOPLEFT.
    const int k = std::max(b, m.Corner);
    const bool top = p.Y < k, bottom = p.Y >= H - k, left = p.X < k, right = p.X >= W - k;
    if (p.X < b) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (p.X >= W - b) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (p.Y < b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  return m.Caption.Contains(p) ? HTCAPTION : HTCLIENT;
}

}  // namespace vdmq
