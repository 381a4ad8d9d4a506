#include "platform/x11/x11_window_backgrounds.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <bit>

namespace quovel {

namespace {

// A picture's pixels go to the server as they are: 0xRRGGBB in the low 24 bits of a 32-bit
// pixel, which is how a true-colour visual of depth 24 or 32 lays them out.
bool TakesOurPixels(const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    return visual && (attributes.depth == 24 || attributes.depth == 32) &&
           visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

}  // namespace

X11WindowBackgrounds::X11WindowBackgrounds(X11Connection& connection) : m_connection(connection) {}

X11WindowBackgrounds::~X11WindowBackgrounds() {
    Display* display = m_connection.Dpy();
    XErrorTrap trap(m_connection);
    for (auto& [window, kept] : m_windows) {
        for (auto& [key, pixmap] : kept.Pixmaps) XFreePixmap(display, pixmap);
        if (kept.Overlay) XDestroyWindow(display, window);
    }
    for (auto& [depth, context] : m_contexts) XFreeGC(display, static_cast<GC>(context));
    XFlush(display);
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
    XFlush(display);
    return true;
}

bool X11WindowBackgrounds::ShowKept(std::uint64_t window, std::uint64_t key) {
    const auto id = static_cast<unsigned long>(window);
    const auto found = m_windows.find(id);
    if (found == m_windows.end()) return false;
    Kept& kept = found->second;
    if (FailedEarlier(kept)) {
        Drop(id);
        return false;
    }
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
    }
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
    Kept& kept = found->second;
    if (FailedEarlier(kept)) {
        Drop(id);
        return false;
    }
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
    if (const auto found = m_windows.find(id);
        found != m_windows.end() && FailedEarlier(found->second)) {
        Drop(id);
        return false;
    }
    Display* display = m_connection.Dpy();
    int event = 0, error = 0;
    if (!XShapeQueryExtension(display, &event, &error)) return false;
    XRectangle part{static_cast<short>(left), static_cast<short>(top),
                    static_cast<unsigned short>(std::max(width, 0)),
                    static_cast<unsigned short>(std::max(height, 0))};
    {
        // Not waited for, as a kept picture is not: a window gone is harmless here.
        XErrorTrap trap(m_connection);
        XShapeCombineRectangles(display, id, ShapeBounding, 0, 0, &part,
                                width > 0 && height > 0 ? 1 : 0, ShapeSet, Unsorted);
    }
    XFlush(display);
    return true;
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
    {
        XErrorTrap trap(m_connection);
        for (auto& [key, pixmap] : found->second.Pixmaps) XFreePixmap(display, pixmap);
        // The toolkit paints it again, on nothing of ours: the window may well be gone.
        if (found->second.Overlay)
            XDestroyWindow(display, window);
        else
            XSetWindowBackgroundPixmap(display, window, 0);
    }
    m_windows.erase(found);
    XFlush(display);
}

}  // namespace quovel
