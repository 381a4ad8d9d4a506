#include "platform/x11/x11_window_backgrounds.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/extensions/sync.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <limits>

#include "platform/x11/x11_server_values.h"

namespace quovel {

namespace {

// The requests sent on a timing connection before its answers are caught up with, and the
// most steps one call sends (two requests each): together well below Xlib's own limit.
constexpr unsigned long kMostUnanswered = 1UL << 15;
constexpr std::size_t kMostSteps = 8192;

XRectangle Rectangle(int left, int top, int width, int height) {
    return XRectangle{static_cast<short>(left), static_cast<short>(top),
                      static_cast<unsigned short>(std::max(width, 0)),
                      static_cast<unsigned short>(std::max(height, 0))};
}

void SetShape(Display* display, unsigned long window, int left, int top, int width, int height) {
    XRectangle part = Rectangle(left, top, width, height);
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, &part,
                            width > 0 && height > 0 ? 1 : 0, ShapeSet, Unsorted);
}

}  // namespace

X11WindowBackgrounds::X11WindowBackgrounds(X11Connection& connection) : m_connection(connection) {}

X11WindowBackgrounds::~X11WindowBackgrounds() {
    Display* display = m_connection.Dpy();
    XErrorTrap trap(m_connection);
    for (auto& [window, kept] : m_windows) {
        EndTimed(kept);
        for (auto& [key, pixmap] : kept.Pixmaps) XFreePixmap(display, pixmap);
        if (kept.Overlay) XDestroyWindow(display, window);
    }
    for (auto& [depth, context] : m_contexts) XFreeGC(display, static_cast<GC>(context));
    XFlush(display);
    for (auto& [window, kept] : m_windows)
        if (kept.Timing) XCloseDisplay(kept.Timing);
}

X11WindowBackgrounds::Kept* X11WindowBackgrounds::Entry(unsigned long window) {
    const auto found = m_windows.find(window);
    if (found != m_windows.end()) return &found->second;
    if (window == 0) return nullptr;
    XWindowAttributes attributes{};
    {
        XErrorTrap trap(m_connection);
        if (!XGetWindowAttributes(m_connection.Dpy(), window, &attributes) || trap.Failed())
            return nullptr;
    }
    if (!TakesOurPixels(attributes)) return nullptr;
    Kept& kept = m_windows[window];
    kept.Depth = attributes.depth;
    kept.Visual = attributes.visual;
    kept.Colormap = attributes.colormap;
    return &kept;
}

bool X11WindowBackgrounds::FailedEarlier(Kept& kept) {
    if (!kept.Unchecked) return false;
    const std::optional<bool> failed =
        m_connection.FailedBetween(kept.UncheckedFirst, kept.UncheckedLast);
    if (!failed) return false;  // not answered yet: asked again at the next call
    kept.Unchecked = false;
    return *failed;
}

X11WindowBackgrounds::Kept* X11WindowBackgrounds::Live(unsigned long window) {
    const auto found = m_windows.find(window);
    if (found == m_windows.end()) return nullptr;
    if (!FailedEarlier(found->second)) return &found->second;
    Drop(window);
    return nullptr;
}

unsigned long X11WindowBackgrounds::ContextFor(int depth, unsigned long drawable) {
    void*& context = m_contexts[depth];
    if (!context) context = XCreateGC(m_connection.Dpy(), drawable, 0, nullptr);
    return reinterpret_cast<unsigned long>(context);
}

bool X11WindowBackgrounds::Show(std::uint64_t window, std::uint64_t key,
                                const PixelPicture& picture) {
    if (!picture.Pixels || picture.Width <= 0 || picture.Height <= 0 ||
        picture.RowPixels < picture.Width)
        return false;
    const auto id = static_cast<unsigned long>(window);
    Kept* kept = Entry(id);
    if (!kept) return false;
    if (FailedEarlier(*kept)) {
        Drop(id);
        return false;
    }
    Display* display = m_connection.Dpy();
    const auto width = static_cast<unsigned>(picture.Width);
    const auto height = static_cast<unsigned>(picture.Height);
    XImage* image = XCreateImage(
        display, static_cast<Visual*>(kept->Visual), static_cast<unsigned>(kept->Depth), ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.Pixels)), width, height, 32,
        picture.RowPixels * 4);
    if (!image) return false;
    // The pixels are in this machine's own order; Xlib turns them round for a server that
    // reads them the other way.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    bool failed = false;
    Pixmap pixmap = 0;
    {
        XErrorTrap trap(m_connection);
        pixmap = XCreatePixmap(display, id, width, height, static_cast<unsigned>(kept->Depth));
        GC context = reinterpret_cast<GC>(ContextFor(kept->Depth, pixmap));
        XPutImage(display, pixmap, context, image, 0, 0, 0, 0, width, height);
        XSetWindowBackgroundPixmap(display, id, pixmap);
        XClearWindow(display, id);
        if (kept->Shower) {
            XSetWindowBackgroundPixmap(display, kept->Shower, pixmap);
            XClearWindow(display, kept->Shower);
        }
        // One answer per new picture: a picture kept is shown again without one.
        failed = trap.Failed();
    }
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
    if (failed) {
        {
            XErrorTrap trap(m_connection);
            XFreePixmap(display, pixmap);
            // Made on a pixmap that may never have existed: made afresh next time.
            XFreeGC(display, static_cast<GC>(m_contexts[kept->Depth]));
        }
        m_contexts.erase(kept->Depth);
        Drop(id);
        return false;
    }
    auto& slot = kept->Pixmaps[key];
    if (slot) XFreePixmap(display, slot);
    slot = pixmap;
    kept->Background = pixmap;
    XFlush(display);
    return true;
}

bool X11WindowBackgrounds::ShowKept(std::uint64_t window, std::uint64_t key) {
    const auto id = static_cast<unsigned long>(window);
    Kept* const live = Live(id);
    if (!live) return false;
    Kept& kept = *live;
    const auto pixmap = kept.Pixmaps.find(key);
    if (pixmap == kept.Pixmaps.end()) return false;
    Display* display = m_connection.Dpy();
    // Not waited for: a window gone meanwhile is found at the next call, and until then
    // there is nothing to show on anyway.
    const unsigned long first = m_connection.NextSerial();
    {
        XErrorTrap trap(m_connection);
        XSetWindowBackgroundPixmap(display, id, pixmap->second);
        XClearWindow(display, id);
        if (kept.Shower) {
            XSetWindowBackgroundPixmap(display, kept.Shower, pixmap->second);
            XClearWindow(display, kept.Shower);
        }
    }
    kept.Background = pixmap->second;
    Unchecked(kept, first);
    XFlush(display);
    return true;
}

void X11WindowBackgrounds::Unchecked(Kept& kept, unsigned long first) {
    if (!kept.Unchecked) kept.UncheckedFirst = first;
    kept.UncheckedLast = m_connection.NextSerial() - 1;
    kept.Unchecked = true;
}

std::uint64_t X11WindowBackgrounds::MakeOverlay(std::uint64_t parent) {
    Display* display = m_connection.Dpy();
    const auto parentId = static_cast<unsigned long>(parent);
    if (parentId == 0) return 0;
    int shapeEvents = 0, shapeErrors = 0;
    if (!XShapeQueryExtension(display, &shapeEvents, &shapeErrors)) return 0;
    XWindowAttributes attributes{};
    Window overlay = 0;
    {
        XErrorTrap trap(m_connection);
        if (!XGetWindowAttributes(display, parentId, &attributes) || trap.Failed()) return 0;
        if (!TakesOurPixels(attributes)) return 0;
        // In the parent's depth, visual and colours, as a background pixmap must be.
        XSetWindowAttributes values{};
        values.background_pixmap = 0;
        values.border_pixel = 0;
        values.colormap = attributes.colormap;
        overlay =
            XCreateWindow(display, parentId, 0, 0, 1, 1, 0, attributes.depth, InputOutput,
                          attributes.visual, CWBackPixmap | CWBorderPixel | CWColormap, &values);
        // No part of it takes the pointer: presses, moves and crossings are the parent's.
        XShapeCombineRectangles(display, overlay, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        if (trap.Failed()) {
            XDestroyWindow(display, overlay);
            return 0;
        }
    }
    Kept& kept = m_windows[overlay];
    kept.Depth = attributes.depth;
    kept.Visual = attributes.visual;
    kept.Colormap = attributes.colormap;
    kept.Parent = parentId;
    kept.Overlay = true;
    XFlush(display);
    return overlay;
}

bool X11WindowBackgrounds::PlaceOverlay(std::uint64_t overlay, int x, int y, int width,
                                        int height) {
    const auto id = static_cast<unsigned long>(overlay);
    const auto found = m_windows.find(id);
    if (found == m_windows.end() || !found->second.Overlay || width <= 0 || height <= 0)
        return false;
    Kept* const live = Live(id);
    if (!live) return false;
    Kept& kept = *live;
    const bool moved = kept.X != x || kept.Y != y || kept.Width != width || kept.Height != height;
    if (!moved && kept.Mapped) return true;
    Display* display = m_connection.Dpy();
    const unsigned long first = m_connection.NextSerial();
    {
        XErrorTrap trap(m_connection);
        if (moved)
            XMoveResizeWindow(display, id, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
        if (!kept.Mapped) XMapRaised(display, id);
    }
    kept.X = x;
    kept.Y = y;
    kept.Width = width;
    kept.Height = height;
    kept.Mapped = true;
    Unchecked(kept, first);
    XFlush(display);
    return true;
}

bool X11WindowBackgrounds::ShowPart(std::uint64_t window, int left, int top, int width,
                                    int height) {
    const auto id = static_cast<unsigned long>(window);
    if (id == 0) return false;
    const auto found = m_windows.find(id);
    if (found != m_windows.end() && FailedEarlier(found->second)) {
        Drop(id);
        return false;
    }
    Display* display = m_connection.Dpy();
    int event = 0, error = 0;
    if (!XShapeQueryExtension(display, &event, &error)) return false;
    {
        // Not waited for, as a kept picture is not: a window gone is harmless here.
        XErrorTrap trap(m_connection);
        SetShape(display, id, left, top, width, height);
    }
    // Shaped before the timed parts' window goes, so that what both show never uncovers
    // the keyboard for a moment.
    if (found != m_windows.end()) EndTimed(found->second);
    XFlush(display);
    return true;
}

bool X11WindowBackgrounds::ServerTimes() {
    if (m_serverTimes >= 0) return m_serverTimes == 1;
    m_serverTimes = 0;
    Display* display = m_connection.Dpy();
    int shapeEvent = 0, shapeError = 0;
    if (!XShapeQueryExtension(display, &shapeEvent, &shapeError) || !SyncReady(display))
        return false;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(counters[i].name, "SERVERTIME") == 0) m_serverTime = counters[i].counter;
    if (counters) XSyncFreeSystemCounterList(counters);
    m_serverTimes = m_serverTime != 0 ? 1 : 0;
    return m_serverTimes == 1;
}

Display* X11WindowBackgrounds::TimingFor(Kept& kept) {
    if (!kept.Timing) {
        Display* timing = XOpenDisplay(DisplayString(m_connection.Dpy()));
        if (!timing) return nullptr;
        if (!SyncReady(timing)) {
            XCloseDisplay(timing);
            return nullptr;
        }
        kept.Timing = timing;
    }
    // Read as far as the server has sent, without waiting: the errors of steps released onto
    // a window gone, which the error handler drops for any connection but the back end's.
    XErrorTrap trap(m_connection);
    XEvent event;
    while (XPending(kept.Timing) > 0) XNextEvent(kept.Timing, &event);
    // Xlib waits for an answer of its own once some 61,000 requests have gone unanswered,
    // which behind steps still due would wait for their moments. Waited for here instead,
    // while every step sent is released, and well before a call's steps could reach it.
    if (NextRequest(kept.Timing) - LastKnownRequestProcessed(kept.Timing) > kMostUnanswered)
        XSync(kept.Timing, False);
    return kept.Timing;
}

bool X11WindowBackgrounds::ShowParts(std::uint64_t window, std::span<const TimedPart> parts) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point called = Clock::now();
    const auto id = static_cast<unsigned long>(window);
    Kept* const live = Live(id);
    if (!live) return false;
    Kept& kept = *live;
    EndTimed(kept);
    // The window that shows the parts shows the picture of ours this one shows: without
    // one, it would show whatever lay on the screen.
    if (kept.Background == 0 || parts.empty() || parts.size() > kMostSteps || !ServerTimes())
        return false;
    Display* timing = TimingFor(kept);
    if (!timing) return false;
    Display* display = m_connection.Dpy();
    // The part due at once, shown from the start.
    std::size_t due = 0;
    while (due < parts.size() && parts[due].After <= Clock::duration::zero()) ++due;
    Window shower = 0;
    XSyncCounter release = 0;
    XSyncValue serverNow{};
    Clock::time_point asked{}, answered{};
    bool failed = true;
    {
        XErrorTrap trap(m_connection);
        Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!kept.Parent) {
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, id, &root, &parent, &children, &count) && !trap.Failed())
                kept.Parent = parent;
            if (children) XFree(children);
        }
        if (kept.Parent &&
            XGetGeometry(display, id, &root, &x, &y, &width, &height, &border, &depth) &&
            !trap.Failed()) {
            // In the window's place, depth and colours, just above it, taking no pointer.
            XSetWindowAttributes values{};
            values.background_pixmap = kept.Background;
            values.border_pixel = 0;
            values.colormap = kept.Colormap;
            // Never the window manager's, should the window be a top-level one.
            values.override_redirect = True;
            shower = XCreateWindow(display, kept.Parent, x, y, width, height, border, kept.Depth,
                                   InputOutput, static_cast<Visual*>(kept.Visual),
                                   CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWColormap,
                                   &values);
            XShapeCombineRectangles(display, shower, ShapeInput, 0, 0, nullptr, 0, ShapeSet,
                                    Unsorted);
            if (due > 0) {
                const TimedPart& part = parts[due - 1];
                SetShape(display, shower, part.Left, part.Top, part.Width, part.Height);
            } else {
                SetShape(display, shower, 0, 0, 0, 0);
            }
            XWindowChanges stacking{};
            stacking.sibling = id;
            stacking.stack_mode = Above;
            XConfigureWindow(display, shower, CWSibling | CWStackMode, &stacking);
            XMapWindow(display, shower);
            // What the window showed of itself, the one above shows now.
            SetShape(display, id, 0, 0, 0, 0);
            release = XSyncCreateCounter(display, SyncValue(0));
            // Answered once the server has made all of the above, which the steps name.
            asked = Clock::now();
            XSyncQueryCounter(display, m_serverTime, &serverNow);
            answered = Clock::now();
            failed = trap.Failed();
        }
    }
    if (failed) {
        if (shower) {
            XErrorTrap trap(m_connection);
            XDestroyWindow(display, shower);
            if (release) XSyncDestroyCounter(display, release);
        }
        XFlush(display);
        return false;
    }
    // The server's clock stood at serverNow about halfway through the question.
    const Clock::time_point read = asked + (answered - asked) / 2;
    const std::int64_t now = FromSync(serverNow);
    for (std::size_t i = due; i < parts.size(); ++i) {
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(called + parts[i].After - read);
        XSyncWaitCondition conditions[2] = {ReachedAtLeast(m_serverTime, now + wait.count()),
                                            ReachedAtLeast(release, 1)};
        XSyncAwait(timing, conditions, 2);
        SetShape(timing, shower, parts[i].Left, parts[i].Top, parts[i].Width, parts[i].Height);
    }
    XFlush(timing);
    kept.Shower = shower;
    kept.Release = release;
    return true;
}

void X11WindowBackgrounds::EndParts(std::uint64_t window) {
    (void)ShowPart(window, 0, 0, 0, 0);
}

void X11WindowBackgrounds::EndTimed(Kept& kept) {
    if (!kept.Shower) return;
    Display* display = m_connection.Dpy();
    {
        XErrorTrap trap(m_connection);
        // Gone first, so that the steps released next, and any the server has not read yet,
        // reshape nothing.
        XDestroyWindow(display, kept.Shower);
        XSyncSetCounter(display, kept.Release, SyncValue(1));
        XSyncDestroyCounter(display, kept.Release);
    }
    kept.Shower = 0;
    kept.Release = 0;
    XFlush(display);
}

void X11WindowBackgrounds::HideOverlay(std::uint64_t overlay) {
    const auto id = static_cast<unsigned long>(overlay);
    const auto found = m_windows.find(id);
    if (found == m_windows.end() || !found->second.Overlay || !found->second.Mapped) return;
    Display* display = m_connection.Dpy();
    {
        XErrorTrap trap(m_connection);
        XUnmapWindow(display, id);
    }
    found->second.Mapped = false;
    XFlush(display);
}

void X11WindowBackgrounds::DropOverlay(std::uint64_t overlay) {
    const auto id = static_cast<unsigned long>(overlay);
    const auto found = m_windows.find(id);
    if (found == m_windows.end() || !found->second.Overlay) return;
    found->second.Mapped = false;
    Drop(id);
}

void X11WindowBackgrounds::Forget(std::uint64_t window) {
    const auto id = static_cast<unsigned long>(window);
    const auto found = m_windows.find(id);
    if (found == m_windows.end()) return;
    if (!found->second.Overlay) {
        Drop(id);
        return;
    }
    // An overlay stays, showing nothing of ours until the next picture.
    EndTimed(found->second);
    found->second.Background = 0;
    Display* display = m_connection.Dpy();
    {
        XErrorTrap trap(m_connection);
        for (auto& [key, pixmap] : found->second.Pixmaps) XFreePixmap(display, pixmap);
        XSetWindowBackgroundPixmap(display, id, 0);
    }
    found->second.Pixmaps.clear();
    XFlush(display);
}

void X11WindowBackgrounds::Drop(unsigned long window) {
    const auto found = m_windows.find(window);
    if (found == m_windows.end()) return;
    Display* display = m_connection.Dpy();
    EndTimed(found->second);
    {
        XErrorTrap trap(m_connection);
        for (auto& [key, pixmap] : found->second.Pixmaps) XFreePixmap(display, pixmap);
        // The toolkit paints it again, on nothing of ours: the window may well be gone.
        if (found->second.Overlay)
            XDestroyWindow(display, window);
        else
            XSetWindowBackgroundPixmap(display, window, 0);
    }
    // Its steps were all released above: closing does not wait on them.
    if (found->second.Timing) XCloseDisplay(found->second.Timing);
    m_windows.erase(found);
    XFlush(display);
}

}  // namespace quovel
