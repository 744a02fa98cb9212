#include "platform/sdl/DisplayLoss.h"

#include <SDL.h>

#include <cstring>

#include "platform/sys/EndSignals.h"

#ifdef VDMQ_HAVE_X11
#include <X11/Xlib.h>
#else
#include <dlfcn.h>
#endif

namespace vdmq {
namespace {

#ifdef VDMQ_HAVE_X11
int OnBrokenConnection(Display*) { EndForLostDisplay(); }
#else
// Xlib's I/O error handler, as the library declares it.
using TIoErrorHandler = int (*)(void*);
int OnBrokenConnection(void*) { EndForLostDisplay(); }
#endif

}  // namespace

void EndOnLostDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
#ifdef VDMQ_HAVE_X11
  XSetIOErrorHandler(OnBrokenConnection);
#else
  // SDL loaded Xlib for its video driver, and keeps it loaded.
  if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
    using TSetHandler = TIoErrorHandler (*)(TIoErrorHandler);
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(OnBrokenConnection);
    dlclose(xlib);
  }
#endif
}

}  // namespace vdmq
