#include "platform/x11/x11_properties.h"

#include <cstring>

#include "platform/text.h"

namespace quovel {

namespace {

// Enough for a title of four-byte characters, with room for encoding escapes.
constexpr long kTitleReadLongs = 1024;

std::string Bytes(const WindowProperty& p) {
    if (p.Format != 8 || !p.Data) return {};
    return std::string(reinterpret_cast<const char*>(p.Data.get()), p.Items);
}

std::string CompoundTextToUtf8(Display* display, const WindowProperty& p) {
    XTextProperty text;
    text.value = p.Data.get();
    text.encoding = p.Type;
    text.format = p.Format;
    text.nitems = p.Items;
    char** list = nullptr;
    int count = 0;
    std::string out;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i) out += list[i];
        XFreeStringList(list);
        return out;
    }
    // Without a usable locale: compound text free of escape sequences is Latin-1.
    const std::string raw = Bytes(p);
    if (raw.find('\x1b') == std::string::npos) return Latin1ToUtf8(raw);
    return {};
}

}  // namespace

std::optional<WindowProperty> ReadProperty(Display* display, Window window, Atom property,
                                           Atom type, long maxItems) {
    if (window == 0) return std::nullopt;
    WindowProperty p;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, maxItems, False, type,
                                          &p.Type, &format, &items, &after, &data);
    p.Data.reset(data);
    if (status != Success || p.Type == None) return std::nullopt;
    if (type != AnyPropertyType && p.Type != type) return std::nullopt;
    p.Format = format;
    p.Items = items;
    return p;
}

std::vector<unsigned long> ReadIdList(Display* display, Window window, Atom property, Atom type,
                                      long maxItems) {
    std::vector<unsigned long> ids;
    auto p = ReadProperty(display, window, property, type, maxItems);
    if (!p || p->Format != 32 || !p->Data) return ids;
    const auto* values = reinterpret_cast<const unsigned long*>(p->Data.get());
    ids.assign(values, values + p->Items);
    return ids;
}

std::optional<unsigned long> ReadId(Display* display, Window window, Atom property, Atom type) {
    auto ids = ReadIdList(display, window, property, type, 1);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::optional<std::string> ReadTitle(X11Connection& connection, Window window) {
    if (window == 0) return std::nullopt;
    Display* display = connection.Dpy();
    const auto& a = connection.Atoms();
    XErrorTrap trap(connection);
    std::string title;
    if (auto p = ReadProperty(display, window, a.NetWmName, a.Utf8String, kTitleReadLongs);
        p && p->Items > 0) {
        title = Bytes(*p);
    } else if (auto n =
                   ReadProperty(display, window, XA_WM_NAME, AnyPropertyType, kTitleReadLongs)) {
        if (n->Type == XA_STRING)
            title = Latin1ToUtf8(Bytes(*n));
        else if (n->Type == a.Utf8String)
            title = Bytes(*n);
        else if (n->Type == a.CompoundText)
            title = CompoundTextToUtf8(display, *n);
    }
    if (trap.Failed()) return std::nullopt;
    // Bytes after a NUL are no part of a title; a malformed byte stands for one character.
    return TitleCut(WellFormedUtf8(std::string_view(title).substr(0, title.find('\0'))));
}

}  // namespace quovel
