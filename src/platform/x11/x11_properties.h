#pragma once
// Xlib-side helpers of the X11 back end: the error trap and the property reads every
// service shares. Includes Xlib, so only the back end's own .cpp files include it.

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

// Requests made while a trap lives report their X errors to it instead of ending the
// program. On leaving, events Xlib queued meanwhile are routed.
class [[nodiscard]] XErrorTrap {
  public:
    explicit XErrorTrap(X11Connection& connection);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    // True if a request made since construction failed; waits for the server's answer
    // only when a request is still unanswered.
    bool Failed();

  private:
    X11Connection& m_connection;
    unsigned long m_firstSerial;
};

// Installs the recording handler (again, if the toolkit replaced it).
void InstallErrorHandler();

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
// A WINDOW or ATOM list property (format 32).
std::vector<unsigned long> ReadIdList(Display* display, Window window, Atom property, Atom type,
                                      long maxItems = 4096);
std::optional<unsigned long> ReadId(Display* display, Window window, Atom property, Atom type);

// The window's title as UTF-8, cut as every title is (TitleCut): _NET_WM_NAME, else WM_NAME
// converted from its encoding; empty for no title or a vanished window.
std::string ReadTitle(X11Connection& connection, Window window);

}  // namespace quovel
