// The X calls the end-to-end tests make against their private Xvfb:
// libX11, libXtst and libXfixes, loaded at run time so the tests link
// nothing more. Include after gtest: X11's macros (None, Bool) would trip
// over its templates.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <string>

struct XLib {
    XLib();
    XLib(const XLib&) = delete;
    XLib& operator=(const XLib&) = delete;

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* xfixes = nullptr;
    decltype(&XOpenDisplay) open = nullptr;
    decltype(&XCloseDisplay) close = nullptr;
    decltype(&XGetImage) getImage = nullptr;
    decltype(&XKeysymToKeycode) keycode = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFetchName) fetchName = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSetInputFocus) setFocus = nullptr;
    decltype(&XGetWindowAttributes) attributes = nullptr;
    decltype(&XResizeWindow) resize = nullptr;
    using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);
    FakeKey fakeKey = nullptr;
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    // The pointer calls may be missing: ok() does not ask for them.
    FakeMotion fakeMotion = nullptr;
    decltype(&XFixesGetCursorImage) cursorImage = nullptr;

    // Every call but the pointer ones is there.
    bool ok() const;

    // One press and release, each held over a few frames.
    void Key(Display* display, KeySym sym) const;

    // The top-level window called `name`, 0 when there is none.
    Window TopWindow(Display* display, const std::string& name) const;
};
