#pragma once
// What the program asks of the X11 window manager beyond SDL: the window manager's own move of a
// window from the keyboard (the _NET_WM_MOVERESIZE client message, where the window manager lists
// it among what it supports), the end of a move or sizing that it began for a press that was
// already released, and the window's names as every window manager and tool reads them. Without
// Xlib at build time, or on another window system, these do nothing.

#include <string_view>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace vdmq {

// Asks the window manager to move the window from the keyboard (arrow keys, Return to end, Escape
// to put it back). False when the window is not an X11 one, the program was built without X11 or
// no window manager offers that move: nothing was asked then.
bool StartWindowManagerMove(SDL_Window* window);

// Asks the window manager to end a move or sizing of the window that it runs for a mouse button
// (_NET_WM_MOVERESIZE_CANCEL). A window manager whose move is already over ignores it.
void CancelWindowManagerMove(SDL_Window* window);

// The X11 button event a window system message carries: the button's number for a press, minus it
// for a release, 0 for any other message.
int X11ButtonEvent(const SDL_SysWMmsg* message);

// Names the window with its title (UTF-8) in the properties SDL leaves out or types wrongly: the
// older WM_NAME (SDL types the UTF-8 bytes as Latin-1 text, which older window managers and tools
// show garbled), WM_ICON_NAME and _NET_WM_ICON_NAME (task bars name the window's button by them),
// all typed UTF8_STRING. False when nothing was set.
bool SetX11WindowNames(SDL_Window* window, std::string_view utf8);

}  // namespace vdmq
