#include "support/SharedDisplay.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

namespace testing_support
{
namespace
{
using ErrorHandler = int (*) (Display*, XErrorEvent*);
ErrorHandler previousHandler = nullptr;

// The test processes share one X server, so a window another process owns can
// close between the moment one of ours looks it up (the window under the
// pointer during an external drag, say) and the moment it writes to it.
// Xlib's own handler ends the process on that BadWindow; a desktop host or
// JUCE's Standalone ignores it. Every other error still ends the test.
int tolerateVanishedWindows (Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow)
    {
        std::fprintf (stderr, "X: BadWindow for request %d on window 0x%lx ignored (it has gone)\n",
                      static_cast<int> (event->request_code), static_cast<unsigned long> (event->resourceid));
        return 0;
    }
    return previousHandler != nullptr ? previousHandler (display, event) : 0;
}
} // namespace

void shareTheDisplay()
{
    static const bool done = []
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;
        using SetHandler = ErrorHandler (*) (ErrorHandler);
        auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler"));
        if (setHandler == nullptr)
            return false;
        previousHandler = setHandler (tolerateVanishedWindows);
        return true;
    }();
    (void) done;
}
} // namespace testing_support
