#include "platform/sdl/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VDMQ_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace vdmq {

#ifdef VDMQ_HAVE_X11
namespace {

// The extended window manager hints' move of a window from the keyboard.
constexpr long kMoveKeyboard = 10;
// Ends the move or sizing under way.
constexpr long kMoveCancel = 11;
// The request comes from an ordinary program.
constexpr long kSourceApplication = 1;

// True when the window manager on the window's screen lists that atom as supported.
bool Supported(Display* d, ::Window root, Atom wanted) {
  const Atom list = XInternAtom(d, "_NET_SUPPORTED", True);
  if (list == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, root, list, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) != Success)
    return false;
  bool found = false;
  if (type == XA_ATOM && format == 32 && data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data != nullptr) XFree(data);
  return found;
}

// The display and the X window of an SDL window on X11 (false for any other window).
bool X11WindowOf(SDL_Window* window, Display*& display, ::Window& x11Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x11Window = info.info.x11.window;
  return display != nullptr && x11Window != 0;
}

}  // namespace

bool StartWindowManagerMove(SDL_Window* window) {
  Display* d = nullptr;
  ::Window w = 0;
  if (!X11WindowOf(window, d, w)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes)) return false;
  const ::Window root = attributes.root;
  const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
  if (!Supported(d, root, moveResize)) return false;
  // The window manager takes the pointer and the keyboard for the move: the program gives up any
  // hold it has of them.
  SDL_CaptureMouse(SDL_FALSE);
  XUngrabPointer(d, CurrentTime);
  XUngrabKeyboard(d, CurrentTime);
  ::Window child = 0, rootReturn = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  XQueryPointer(d, w, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = moveResize;
  e.xclient.format = 32;
  e.xclient.data.l[0] = rootX;
  e.xclient.data.l[1] = rootY;
  e.xclient.data.l[2] = kMoveKeyboard;
  e.xclient.data.l[3] = 0;  // no button
  e.xclient.data.l[4] = kSourceApplication;
  const bool sent = XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
  XFlush(d);
  return sent;
}

void CancelWindowManagerMove(SDL_Window* window) {
  Display* d = nullptr;
  ::Window w = 0;
  if (!X11WindowOf(window, d, w)) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
  e.xclient.format = 32;
  e.xclient.data.l[2] = kMoveCancel;
  e.xclient.data.l[4] = kSourceApplication;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

bool SetX11WindowNames(SDL_Window* window, std::string_view utf8) {
  Display* d = nullptr;
  ::Window w = 0;
  if (!X11WindowOf(window, d, w)) return false;
  const Atom text = XInternAtom(d, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const int length = static_cast<int>(utf8.size());
  for (const Atom name : {XA_WM_NAME, XA_WM_ICON_NAME, XInternAtom(d, "_NET_WM_ICON_NAME", False)})
    XChangeProperty(d, w, name, text, 8, PropModeReplace, bytes, length);
  XFlush(d);
  return true;
}

int X11ButtonEvent(const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& e = message->msg.x11.event;
  if (e.type == ButtonPress) return static_cast<int>(e.xbutton.button);
  if (e.type == ButtonRelease) return -static_cast<int>(e.xbutton.button);
  return 0;
}

#else

bool StartWindowManagerMove(SDL_Window*) { return false; }
void CancelWindowManagerMove(SDL_Window*) {}
int X11ButtonEvent(const SDL_SysWMmsg*) { return 0; }
bool SetX11WindowNames(SDL_Window*, std::string_view) { return false; }

#endif

}  // namespace vdmq
