#pragma once
// The end of the program when its X display goes away. Xlib's own answer to a broken connection
// is to call exit on whatever thread found it, while another thread may hold the display's locks:
// the exit handlers (the OpenGL library's among them) then wait for those locks, the program never
// ends and its one-copy lock stays held. The program's hook ends it through EndForLostDisplay
// instead: the last words, one line on standard error, status 1, no exit handlers.

namespace vdmq {

// Hooks the end into Xlib when SDL's video runs on X11 (the Xlib linked in, or else the one SDL
// loaded); does nothing on another video driver. The hook stays for the life of the process.
void EndOnLostDisplay();

}  // namespace vdmq
