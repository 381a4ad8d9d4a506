#pragma once
// Reading window properties, the title among them in whatever encoding its client wrote
// it. Includes Xlib, so only the back end's own .cpp files include it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace quovel {

template <class T>
struct XFreeDeleter {
    void operator()(T* p) const noexcept {
        if (p) XFree(p);
    }
};
template <class T>
using XOwned = std::unique_ptr<T, XFreeDeleter<T>>;

struct WindowProperty {
    Atom Type = 0;
    int Format = 0;
    unsigned long Items = 0;
    XOwned<unsigned char> Data;
};

// The property's first maxItems items (32-bit items count as longs); nullopt when the
// window or the property is missing or the read failed. Call under a trap.
std::optional<WindowProperty> ReadProperty(Display* display, Window window, Atom property,
                                           Atom type, long maxItems);
// A WINDOW, ATOM or CARDINAL list property (format 32).
std::vector<unsigned long> ReadIdList(Display* display, Window window, Atom property, Atom type,
                                      long maxItems = 4096);
std::optional<unsigned long> ReadId(Display* display, Window window, Atom property, Atom type);

// The window's title as UTF-8, cut as every title is (TitleCut): _NET_WM_NAME, else WM_NAME
// converted from its encoding; empty for no title. nullopt when the window is gone.
std::optional<std::string> ReadTitle(X11Connection& connection, Window window);

}  // namespace quovel
