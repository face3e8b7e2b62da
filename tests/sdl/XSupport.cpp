/*
 * Looks the X functions up with dlopen and dlsym when an XLib is constructed, so a machine without
 * the libraries gives null pointers that ok() can report. A caller tests ok() first and then calls
 * through the pointers; Key and TopWindow are built from the same pointers and don't check them
 * again.
 */
#include "XSupport.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {

template <class F>
F Get(void* lib, const char* name)
{
    // On glibc a null handle is RTLD_DEFAULT and would search the whole program, so a library that
    // failed to load gives null here without asking.
    return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

}  // namespace

XLib::XLib()
    : x11(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)),
      xtst(dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL)),
      xfixes(dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL))
{
    open = Get<decltype(open)>(x11, "XOpenDisplay");
    close = Get<decltype(close)>(x11, "XCloseDisplay");
    getImage = Get<decltype(getImage)>(x11, "XGetImage");
    keycode = Get<decltype(keycode)>(x11, "XKeysymToKeycode");
    sync = Get<decltype(sync)>(x11, "XSync");
    queryTree = Get<decltype(queryTree)>(x11, "XQueryTree");
    fetchName = Get<decltype(fetchName)>(x11, "XFetchName");
    free = Get<decltype(free)>(x11, "XFree");
    setFocus = Get<decltype(setFocus)>(x11, "XSetInputFocus");
    attributes = Get<decltype(attributes)>(x11, "XGetWindowAttributes");
    resize = Get<decltype(resize)>(x11, "XResizeWindow");
    fakeKey = Get<FakeKey>(xtst, "XTestFakeKeyEvent");
    fakeMotion = Get<FakeMotion>(xtst, "XTestFakeMotionEvent");
    cursorImage = Get<decltype(cursorImage)>(xfixes, "XFixesGetCursorImage");
}

bool XLib::ok() const
{
    return open && close && getImage && keycode && sync && queryTree && fetchName && free && setFocus && fakeKey;
}

void XLib::Key(Display* display, KeySym sym) const
{
    const unsigned code = keycode(display, sym);
    fakeKey(display, code, True, 0);
    // XSync waits until the server has handled the press, so the 80 ms hold is counted from there.
    sync(display, False);
    usleep(80000);
    fakeKey(display, code, False, 0);
    sync(display, False);
    usleep(80000);
}

Window XLib::TopWindow(Display* display, const std::string& name) const
{
    Window root, parent, *children = nullptr, found = 0;
    unsigned n = 0;
    queryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n; i++) {
        char* title = nullptr;
        if (fetchName(display, children[i], &title) && title) {
            // No break: the children come bottom to top in stacking order, so of two windows with
            // one name the upper is returned.
            if (name == title) found = children[i];
            free(title);
        }
    }
    if (children) free(children);
    return found;
}
