#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace testing_support
{
// A bare X server (Xvfb without a window manager) has none of the window
// manager's atoms until a client asks for them, and JUCE only looks them up
// (it never creates them), so its first real window would set a property
// named by atom 0 and die of BadAtom. Creating them first, once per process,
// gives JUCE the server a desktop session has. The atoms live as long as any
// client stays connected, so the connection made here is kept open.
inline void ensureWindowAtoms()
{
    static const bool done = []
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;
        using Open = void* (*) (const char*);
        using Intern = unsigned long (*) (void*, const char*, int);
        auto open = reinterpret_cast<Open> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<Intern> (dlsym (x11, "XInternAtom"));
        // Kept in a static, so the open connection is not counted as a leak.
        static void* display = nullptr;
        display = open != nullptr ? open (nullptr) : nullptr;
        if (display == nullptr || intern == nullptr)
            return false;
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_NET_WM_STATE_SKIP_TASKBAR" })
            (void) intern (display, name, 0);
        // Left open: a server whose last client goes resets and forgets them.
        return true;
    }();
    (void) done;
}
} // namespace testing_support
