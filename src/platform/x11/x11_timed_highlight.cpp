#include "platform/x11/x11_timed_highlight.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/extensions/sync.h>

#include <bit>
#include <cstring>

#include "platform/x11/x11_server_values.h"

namespace quovel {

namespace {

// A graphics context that sends no GraphicsExpose or NoExpose: nobody would read them.
GC QuietContext(Display* display, unsigned long drawable) {
    XGCValues values{};
    values.graphics_exposures = False;
    return XCreateGC(display, drawable, GCGraphicsExposures, &values);
}

}  // namespace

X11TimedHighlight::X11TimedHighlight(X11Connection& connection) : m_connection(connection) {}

X11TimedHighlight::~X11TimedHighlight() {
    Display* display = m_connection.Dpy();
    {
        XErrorTrap trap(m_connection);
        for (auto& [window, kept] : m_windows) {
            EndRun(kept);
            for (auto& [key, picture] : kept.Pictures) XFreePixmap(display, picture.Pixmap);
        }
        for (auto& [depth, context] : m_contexts) XFreeGC(display, static_cast<GC>(context));
        if (m_release) XSyncDestroyCounter(display, m_release);
    }
    XFlush(display);
    // Every Await has ended (the counter is gone): closing does not wait on any of them.
    if (!m_timing) return;
    for (auto& [depth, context] : m_timingContexts) XFreeGC(m_timing, static_cast<GC>(context));
    XCloseDisplay(m_timing);
}

X11TimedHighlight::Kept* X11TimedHighlight::Entry(unsigned long window) {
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

unsigned long X11TimedHighlight::ContextFor(int depth, unsigned long drawable) {
    void*& context = m_contexts[depth];
    if (!context) context = QuietContext(m_connection.Dpy(), drawable);
    return reinterpret_cast<unsigned long>(context);
}

bool X11TimedHighlight::ServerTimes() {
    if (m_serverTimes >= 0) return m_serverTimes == 1;
    m_serverTimes = 0;
    Display* display = m_connection.Dpy();
    if (!SyncReady(display)) return false;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(counters[i].name, "SERVERTIME") == 0) m_clock = counters[i].counter;
    if (counters) XSyncFreeSystemCounterList(counters);
    if (!m_clock) return false;
    {
        XErrorTrap trap(m_connection);
        m_release = XSyncCreateCounter(display, SyncValue(0));
        if (trap.Failed()) {
            m_release = 0;
            return false;
        }
    }
    // The connection the steps wait on: while one waits, the server reads nothing more from
    // it, so it can be no connection the program needs.
    m_timing = XOpenDisplay(DisplayString(display));
    if (!m_timing || !SyncReady(m_timing)) return false;
    m_serverTimes = 1;
    return true;
}

bool X11TimedHighlight::ServerTimeAt(std::chrono::steady_clock::time_point moment,
                                     long long& serverMs) {
    XSyncValue now;
    const auto asked = std::chrono::steady_clock::now();
    {
        XErrorTrap trap(m_connection);
        if (!XSyncQueryCounter(m_connection.Dpy(), m_clock, &now) || trap.Failed()) return false;
    }
    const auto answered = std::chrono::steady_clock::now();
    // The server read its clock between the question and the answer: the middle is taken.
    const auto read = asked + (answered - asked) / 2;
    serverMs = FromSync(now) +
               std::chrono::duration_cast<std::chrono::milliseconds>(moment - read).count();
    return true;
}

bool X11TimedHighlight::Keep(std::uint64_t window, std::uint64_t key, const PixelPicture& picture) {
    if (!picture.Pixels || picture.Width <= 0 || picture.Height <= 0 ||
        picture.RowPixels < picture.Width)
        return false;
    const auto id = static_cast<unsigned long>(window);
    Kept* kept = Entry(id);
    if (!kept) return false;
    Display* display = m_connection.Dpy();
    const auto width = static_cast<unsigned>(picture.Width);
    const auto height = static_cast<unsigned>(picture.Height);
    XImage* image = XCreateImage(
        display, static_cast<Visual*>(kept->Visual), static_cast<unsigned>(kept->Depth), ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.Pixels)), width, height, 32,
        picture.RowPixels * 4);
    if (!image) return false;
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    Pixmap pixmap = 0;
    bool failed = false;
    {
        XErrorTrap trap(m_connection);
        pixmap = XCreatePixmap(display, id, width, height, static_cast<unsigned>(kept->Depth));
        XPutImage(display, pixmap, reinterpret_cast<GC>(ContextFor(kept->Depth, pixmap)), image, 0,
                  0, 0, 0, width, height);
        failed = trap.Failed();
    }
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
    if (failed) {
        XErrorTrap trap(m_connection);
        XFreePixmap(display, pixmap);
        return false;
    }
    Picture& slot = kept->Pictures[key];
    if (slot.Pixmap) {
        // A run may still copy from the picture replaced: it ends first.
        EndRun(*kept);
        XFreePixmap(display, slot.Pixmap);
    }
    slot = {pixmap, picture.Width, picture.Height};
    XFlush(display);
    return true;
}

bool X11TimedHighlight::Run(std::uint64_t window, std::uint64_t base, HighlightStep now,
                            std::span<const HighlightStep> steps,
                            std::chrono::steady_clock::time_point start,
                            std::chrono::milliseconds interval) {
    const auto id = static_cast<unsigned long>(window);
    const auto found = m_windows.find(id);
    if (found == m_windows.end() || steps.size() > static_cast<std::size_t>(kMostSteps) ||
        interval.count() <= 0)
        return false;
    Kept& kept = found->second;
    EndRun(kept);
    const auto picture = [&](std::uint64_t key) -> const Picture* {
        const auto at = kept.Pictures.find(key);
        return at == kept.Pictures.end() ? nullptr : &at->second;
    };
    const Picture* cover = picture(base);
    const Picture* first = picture(now.Picture);
    if (!cover || !first) return false;
    for (const HighlightStep& step : steps)
        if (!picture(step.Picture)) return false;
    long long startMs = 0;
    if (!ServerTimes() || !ServerTimeAt(start, startMs)) return false;

    Display* display = m_connection.Dpy();
    const auto coverWidth = static_cast<unsigned>(cover->Width);
    const auto coverHeight = static_cast<unsigned>(cover->Height);
    {
        XErrorTrap trap(m_connection);
        kept.Shown =
            XCreatePixmap(display, id, coverWidth, coverHeight, static_cast<unsigned>(kept.Depth));
        GC context = reinterpret_cast<GC>(ContextFor(kept.Depth, kept.Shown));
        XCopyArea(display, cover->Pixmap, kept.Shown, context, 0, 0, coverWidth, coverHeight, 0, 0);
        XCopyArea(display, first->Pixmap, kept.Shown, context, 0, 0,
                  static_cast<unsigned>(first->Width), static_cast<unsigned>(first->Height),
                  now.Left, now.Top);
        XSetWindowAttributes values{};
        values.background_pixmap = kept.Shown;
        values.border_pixel = 0;
        values.colormap = kept.Colormap;
        kept.Cover = XCreateWindow(display, id, 0, 0, coverWidth, coverHeight, 0, kept.Depth,
                                   InputOutput, static_cast<Visual*>(kept.Visual),
                                   CWBackPixmap | CWBorderPixel | CWColormap, &values);
        // No part of it takes the pointer: presses, moves and crossings are the window's.
        XShapeCombineRectangles(display, kept.Cover, ShapeInput, 0, 0, nullptr, 0, ShapeSet,
                                Unsorted);
        XMapRaised(display, kept.Cover);
        if (trap.Failed()) {
            EndRun(kept);
            return false;
        }
    }
    const long long run = ++m_runs;
    Display* timing = m_timing;
    void*& context = m_timingContexts[kept.Depth];
    if (!context) context = QuietContext(timing, cover->Pixmap);
    GC timingContext = static_cast<GC>(context);
    HighlightStep before = now;
    const Picture* beforePicture = first;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const HighlightStep& step = steps[i];
        const Picture* shown = picture(step.Picture);
        XSyncWaitCondition conditions[2] = {
            ReachedAtLeast(m_clock, startMs + static_cast<long long>(i) * interval.count()),
            ReachedAtLeast(m_release, run)};
        XSyncAwait(timing, conditions, 2);
        const auto oldWidth = static_cast<unsigned>(beforePicture->Width);
        const auto oldHeight = static_cast<unsigned>(beforePicture->Height);
        const auto newWidth = static_cast<unsigned>(shown->Width);
        const auto newHeight = static_cast<unsigned>(shown->Height);
        XCopyArea(timing, cover->Pixmap, kept.Shown, timingContext, before.Left, before.Top,
                  oldWidth, oldHeight, before.Left, before.Top);
        XCopyArea(timing, shown->Pixmap, kept.Shown, timingContext, 0, 0, newWidth, newHeight,
                  step.Left, step.Top);
        XClearArea(timing, kept.Cover, before.Left, before.Top, oldWidth, oldHeight, False);
        XClearArea(timing, kept.Cover, step.Left, step.Top, newWidth, newHeight, False);
        before = step;
        beforePicture = shown;
    }
    XFlush(timing);
    XFlush(display);
    return true;
}

void X11TimedHighlight::EndRun(Kept& kept) {
    if (!kept.Cover && !kept.Shown) return;
    Display* display = m_connection.Dpy();
    {
        // What the released steps act on goes first; they then fail, unseen.
        XErrorTrap trap(m_connection);
        if (kept.Cover) XDestroyWindow(display, kept.Cover);
        if (kept.Shown) XFreePixmap(display, kept.Shown);
        if (m_release) XSyncSetCounter(display, m_release, SyncValue(m_runs));
    }
    kept.Cover = kept.Shown = 0;
    XFlush(display);
    // The errors of steps released earlier: read, and dropped by the error handler.
    if (m_timing) XEventsQueued(m_timing, QueuedAfterReading);
}

void X11TimedHighlight::End(std::uint64_t window) {
    const auto found = m_windows.find(static_cast<unsigned long>(window));
    if (found != m_windows.end()) EndRun(found->second);
}

void X11TimedHighlight::Forget(std::uint64_t window) {
    const auto found = m_windows.find(static_cast<unsigned long>(window));
    if (found == m_windows.end()) return;
    EndRun(found->second);
    Display* display = m_connection.Dpy();
    {
        XErrorTrap trap(m_connection);
        for (auto& [key, picture] : found->second.Pictures) XFreePixmap(display, picture.Pixmap);
    }
    m_windows.erase(found);
    XFlush(display);
}

}  // namespace quovel
