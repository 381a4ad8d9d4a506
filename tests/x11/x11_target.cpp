// A small X client for the back end's tests: a top-level window with a chosen title that
// logs every key press but the modifiers' as "keysym state" (hex) to a file, flushing each line.
// It redraws what it is told was exposed in two drawings, first clearing it and then filling
// it, as a terminal does, and with --slow it takes that long over each key press and between
// the two drawings, as a client on a busy machine falls behind.
//   x11_target --id FILE [--log FILE] [--title UTF8] [--latin1-name UTF8] [--no-name]
//              [--no-focus] [--desktop] [--slow MILLISECONDS]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Utf8ToLatin1(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < in.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
            ++i;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* idFile = nullptr;
    const char* logFile = nullptr;
    std::string title = "x11_target", latin1;
    bool noName = false, noFocus = false, desktop = false, haveLatin1 = false;
    long slowMilliseconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--id" && more)
            idFile = argv[++i];
        else if (arg == "--log" && more)
            logFile = argv[++i];
        else if (arg == "--title" && more)
            title = argv[++i];
        else if (arg == "--latin1-name" && more)
            latin1 = argv[++i], haveLatin1 = true;
        else if (arg == "--no-name")
            noName = true;
        else if (arg == "--no-focus")
            noFocus = true;
        else if (arg == "--desktop")
            desktop = true;
        else if (arg == "--slow" && more)
            slowMilliseconds = std::strtol(argv[++i], nullptr, 10);
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 50, 300, 120, 1,
                                         BlackPixel(d, 0), WhitePixel(d, 0));
    if (haveLatin1) {
        const std::string bytes = Utf8ToLatin1(latin1);
        XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
    } else if (!noName) {
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                        XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
        XStoreName(d, w, "legacy name");
    }
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = noFocus ? False : True;
    XSetWMHints(d, w, &hints);
    if (desktop) {
        Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask | ExposureMask);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    XMapWindow(d, w);
    XSync(d, False);
    FILE* log = logFile ? std::fopen(logFile, "w") : nullptr;
    if (idFile) {
        FILE* f = std::fopen(idFile, "w");
        if (!f) return 1;
        std::fprintf(f, "%lu\n", w);
        std::fclose(f);
    }
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MappingNotify) {
            XRefreshKeyboardMapping(&e.xmapping);
        } else if (e.type == Expose) {
            XClearArea(d, w, e.xexpose.x, e.xexpose.y, static_cast<unsigned>(e.xexpose.width),
                       static_cast<unsigned>(e.xexpose.height), False);
            XFlush(d);
            if (slowMilliseconds > 0) usleep(static_cast<useconds_t>(slowMilliseconds * 1000));
            XFillRectangle(d, w, gc, e.xexpose.x, e.xexpose.y,
                           static_cast<unsigned>(e.xexpose.width),
                           static_cast<unsigned>(e.xexpose.height));
            XFlush(d);
        } else if (e.type == KeyPress && log) {
            char text[16];
            KeySym keysym = NoSymbol;
            XLookupString(&e.xkey, text, sizeof text, &keysym, nullptr);
            if (IsModifierKey(keysym)) continue;
            std::fprintf(log, "%lx %x\n", keysym,
                         e.xkey.state & (ShiftMask | LockMask | ControlMask | Mod1Mask));
            std::fflush(log);
            if (slowMilliseconds > 0) usleep(static_cast<useconds_t>(slowMilliseconds * 1000));
        }
    }
}
