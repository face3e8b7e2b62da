/*
 * Shows frames in an X11 window through two shared-memory images. OpenXShow finds the X calls,
 * checks the window's pixel layout and makes a small trial pair of buffers. After that each frame
 * is a NextXShowBuffer, which waits until the server has read that buffer, then the caller's
 * painting, then an XShow, which queues the copy and returns. The state is file-wide: a non-null
 * display means open, and filling names the buffer handed out but not yet shown.
 * XWindowManagerRuns stands apart, with its own connection and call table, so it works before any
 * window exists.
 */
#include "SdlXShow.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <string>

namespace {

// The few calls we make, from the libraries SDL already has in memory
// (RTLD_NOLOAD: never a library of our own choosing).
struct Calls {
    // The types come from the headers, so calls through these pointers are checked like direct
    // ones. XDestroyImage, NextRequest and ConnectionNumber are macros and need no entry.
    decltype(&XSync) sync;
    decltype(&XFlush) flush;
    decltype(&XCreateGC) createGC;
    decltype(&XFreeGC) freeGC;
    decltype(&XSetForeground) setForeground;
    decltype(&XFillRectangle) fillRectangle;
    decltype(&XGetWindowAttributes) getWindowAttributes;
    decltype(&XCheckTypedEvent) checkTypedEvent;
    decltype(&XSetErrorHandler) setErrorHandler;
    decltype(&XOpenDisplay) openDisplay;
    decltype(&XCloseDisplay) closeDisplay;
    decltype(&XInternAtom) internAtom;
    decltype(&XGetWindowProperty) getWindowProperty;
    decltype(&XGetSelectionOwner) getSelectionOwner;
    decltype(&XFree) free;
    decltype(&XShmQueryExtension) shmQueryExtension;
    decltype(&XShmGetEventBase) shmGetEventBase;
    decltype(&XShmCreateImage) shmCreateImage;
    decltype(&XShmAttach) shmAttach;
    decltype(&XShmDetach) shmDetach;
    decltype(&XShmPutImage) shmPutImage;
};

// False when a library or any one symbol is missing; c may then hold null pointers and must not be
// used.
bool Load(Calls& c)
{
    // RTLD_NOLOAD gives null for a library not yet in memory, but counts a reference to one that
    // is; the dlclose calls below give it back.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    void* xext = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    bool ok = x11 && xext;
    // Casts each symbol to its field's own type. Once ok is false it stays false, so a single
    // check at the end covers them all.
    auto get = [&ok](void* lib, const char* name, auto& fn) {
        fn = lib ? reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)) : nullptr;
        ok = ok && fn;
    };
    get(x11, "XSync", c.sync);
    get(x11, "XFlush", c.flush);
    get(x11, "XCreateGC", c.createGC);
    get(x11, "XFreeGC", c.freeGC);
    get(x11, "XSetForeground", c.setForeground);
    get(x11, "XFillRectangle", c.fillRectangle);
    get(x11, "XGetWindowAttributes", c.getWindowAttributes);
    get(x11, "XCheckTypedEvent", c.checkTypedEvent);
    get(x11, "XSetErrorHandler", c.setErrorHandler);
    get(x11, "XOpenDisplay", c.openDisplay);
    get(x11, "XCloseDisplay", c.closeDisplay);
    get(x11, "XInternAtom", c.internAtom);
    get(x11, "XGetWindowProperty", c.getWindowProperty);
    get(x11, "XGetSelectionOwner", c.getSelectionOwner);
    get(x11, "XFree", c.free);
    get(xext, "XShmQueryExtension", c.shmQueryExtension);
    get(xext, "XShmGetEventBase", c.shmGetEventBase);
    get(xext, "XShmCreateImage", c.shmCreateImage);
    get(xext, "XShmAttach", c.shmAttach);
    get(xext, "XShmDetach", c.shmDetach);
    get(xext, "XShmPutImage", c.shmPutImage);
    // Both stay loaded by SDL for as long as the window lives.
    if (x11) dlclose(x11);
    if (xext) dlclose(xext);
    return ok;
}

// One shared segment and the image that describes it. A null image means the buffer holds nothing
// to release.
struct Buffer {
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    unsigned long serial = 0;  // of the put that last read it
    // Set by XShow and cleared by Wait; serial counts only while this is true.
    bool pending = false;
};

Calls x;
// Borrowed from SDL's window, so it is never closed here.
Display* display;
Window target;
Visual* visual;
int depth;
GC gc;
int completion;  // the ShmCompletion event's type
Buffer buffers[2];
// Size of both buffers, 0 when there are none; that makes the next request allocate.
int bufferW, bufferH;
int filling = -1;  // the buffer NextXShowBuffer gave
int shownLast = 1;
bool attachFailed;

// Xlib's default handler ends the program on an error; this one only notes the refusal for Make to
// read.
int OnAttachError(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

// A request is done once anything later has come back from the server.
bool Done(unsigned long serial) { return static_cast<long>(LastKnownRequestProcessed(display) - serial) >= 0; }

// Until the server has read the buffer: its completion event, or anything
// after it, moves the last request known done past the put.
void Wait(Buffer& b)
{
    if (!b.pending) return;
    // The put with serial 120 is done once the last known request is 120 or later. Looking for an
    // event also reads what the server has sent, which moves that number on.
    for (int polls = 0; !Done(b.serial); polls++) {
        XEvent e;
        if (x.checkTypedEvent(display, completion, &e)) continue;
        if (polls == 200) {  // a second: something went astray; ask outright
            x.sync(display, False);
            break;
        }
        // Sleeps until the server sends something, 5 ms at most, so 200 rounds make the second.
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 5);
    }
    b.pending = false;
    // Our completion events are ours alone; nobody else should find them.
    XEvent e;
    while (x.checkTypedEvent(display, completion, &e)) {
    }
}

// The server is told to detach before our own mapping goes. Resetting the buffer makes a second
// call do nothing.
void Release(Buffer& b)
{
    if (!b.image) return;
    x.shmDetach(display, &b.shm);
    b.image->data = nullptr;  // the shared memory is not the image's to free
    XDestroyImage(b.image);
    shmdt(b.shm.shmaddr);
    b = Buffer{};
}

void ReleaseAll()
{
    if (!display) return;
    x.sync(display, False);  // the server is done with both
    for (Buffer& b : buffers) Release(b);
    bufferW = bufferH = 0;
    filling = -1;
}

// On failure everything acquired so far is undone and b is left without an image, so ReleaseAll
// can run over a half-made pair.
bool Make(Buffer& b, int w, int h)
{
    // Made without data, because the segment's size depends on the row length Xlib picks.
    b.image = x.shmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &b.shm,
                               static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!b.image) return false;
    // The caller writes whole 32-bit pixels, so any other pixel size or byte order would show
    // wrong colours.
    if (b.image->bits_per_pixel != 32 || b.image->byte_order != LSBFirst) {
        XDestroyImage(b.image);
        b.image = nullptr;
        return false;
    }
    b.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(b.image->bytes_per_line) * static_cast<size_t>(h), IPC_CREAT | 0600);
    // A failed shmget is given the same -1 address as a failed shmat, so one test catches both.
    b.shm.shmaddr = b.shm.shmid >= 0 ? static_cast<char*>(shmat(b.shm.shmid, nullptr, 0)) : reinterpret_cast<char*>(-1);
    if (b.shm.shmaddr == reinterpret_cast<char*>(-1)) {
        if (b.shm.shmid >= 0) shmctl(b.shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(b.image);
        b = Buffer{};
        return false;
    }
    b.shm.readOnly = True;
    b.image->data = b.shm.shmaddr;
    // The server's refusal comes back later, as an error: caught here.
    x.sync(display, False);
    // The error handler serves the whole process. The sync before the swap leaves earlier errors
    // to the old handler; the one after the attach brings in our own before the old handler
    // returns.
    attachFailed = false;
    auto* previous = x.setErrorHandler(OnAttachError);
    const bool attached = x.shmAttach(display, &b.shm);
    x.sync(display, False);
    x.setErrorHandler(previous);
    // Gone as soon as both sides let go, however the game ends.
    shmctl(b.shm.shmid, IPC_RMID, nullptr);
    // The segment is already marked for removal, so detaching is all that is left to do.
    if (!attached || attachFailed) {
        b.image->data = nullptr;
        XDestroyImage(b.image);
        shmdt(b.shm.shmaddr);
        b = Buffer{};
        return false;
    }
    return true;
}

}  // namespace

namespace sdl {

// Until display is set a failure has nothing to undo; after that it must go through CloseXShow.
bool OpenXShow(SDL_Window* window)
{
    CloseXShow();
    SDL_SysWMinfo info;
    // SDL needs the caller's version filled in before it will answer.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (!Load(x)) return false;
    Display* d = info.info.x11.display;
    if (!x.shmQueryExtension(d)) return false;
    XWindowAttributes attr{};
    if (!x.getWindowAttributes(d, info.info.x11.window, &attr) || !attr.visual) return false;
    // Pixels are written as 0xRRGGBB with no conversion, so the visual must have exactly this
    // layout.
    if (attr.visual->red_mask != 0xFF0000 || attr.visual->green_mask != 0xFF00 || attr.visual->blue_mask != 0xFF) return false;
    display = d;
    target = info.info.x11.window;
    visual = attr.visual;
    depth = attr.depth;
    completion = x.shmGetEventBase(d) + ShmCompletion;
    gc = x.createGC(d, target, 0, nullptr);
    // A first buffer proves the server shares memory with us.
    int pitch = 0;
    if (!gc || !NextXShowBuffer(8, 8, pitch)) {
        CloseXShow();
        return false;
    }
    return true;
}

bool XShowOpen() { return display != nullptr; }

// Answers true whenever it cannot tell, so only a clear absence changes how the window is made.
bool XWindowManagerRuns()
{
    Calls c;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0 || !Load(c)) return true;
    Display* d = c.openDisplay(nullptr);
    if (!d) return true;
    // An EWMH manager names its check window on the root; an older one at
    // least owns the WM_Sn selection of its screen.
    bool runs = false;
    // With True the atom is only looked up: if no client ever named it, no manager has set the
    // property.
    const Atom check = c.internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (c.getWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
                Success &&
            data) {
            runs = items == 1;
            c.free(data);
        }
    }
    // Screen 0 gives "WM_S0".
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(d));
    const Atom owned = c.internAtom(d, selection.c_str(), False);
    runs = runs || (owned != None && c.getSelectionOwner(d, owned) != None);
    c.closeDisplay(d);
    return runs;
}

uint32_t* NextXShowBuffer(int w, int h, int& pitch)
{
    if (!display || w <= 0 || h <= 0) return nullptr;
    // A new size replaces both buffers, so pointers handed out earlier are no longer valid.
    if (w != bufferW || h != bufferH) {
        ReleaseAll();
        if (!Make(buffers[0], w, h) || !Make(buffers[1], w, h)) {
            ReleaseAll();
            return nullptr;
        }
        bufferW = w, bufferH = h;
    }
    // Takes turns: shownLast starts at 1, so buffer 0 comes first, then 1. Asking again without an
    // XShow gives the same buffer.
    filling = 1 - shownLast;
    Buffer& b = buffers[filling];
    Wait(b);
    pitch = b.image->bytes_per_line;
    return reinterpret_cast<uint32_t*>(b.image->data);
}

void XShow(int x0, int y0, int windowW, int windowH, bool bars)
{
    if (!display || filling < 0) return;
    Buffer& b = buffers[filling];
    if (bars) {
        x.setForeground(display, gc, 0);
        // With an 800x600 picture at x0 = 100 in a 1000x600 window, right is 900: two side strips
        // of 100 are filled and the empty top and bottom ones skipped.
        const int right = x0 + bufferW, bottom = y0 + bufferH;
        auto fill = [](int fx, int fy, int fw, int fh) {
            if (fw > 0 && fh > 0) x.fillRectangle(display, target, gc, fx, fy, static_cast<unsigned>(fw), static_cast<unsigned>(fh));
        };
        fill(0, 0, windowW, y0);
        fill(0, bottom, windowW, windowH - bottom);
        fill(0, y0, x0, bufferH);
        fill(right, y0, windowW - right, bufferH);
    }
    // Must be read directly before the put, after the fills, or Wait would watch for an earlier
    // request.
    b.serial = NextRequest(display);
    x.shmPutImage(display, target, gc, b.image, 0, 0, x0, y0, static_cast<unsigned>(bufferW), static_cast<unsigned>(bufferH),
                  True);
    b.pending = true;
    // Without this the put could sit in Xlib's own queue while the next frame is painted.
    x.flush(display);
    shownLast = filling;
    filling = -1;
}

void CloseXShow()
{
    if (!display) return;
    ReleaseAll();
    // Null when OpenXShow failed to create it.
    if (gc) x.freeGC(display, gc);
    gc = nullptr;
    display = nullptr;
    shownLast = 1;
}

}  // namespace sdl
