// Whether the X server can take a highlight's steps by itself, the program asleep: every step
// is queued ahead on a connection of its own behind a SYNC Await on the server's clock
// (SERVERTIME), or on a counter of the program's own that cancels what is left. A stand-in
// keyboard window answers each Expose as a toolkit does, by copying from its picture; the
// program's own CPU (all threads) and its wake-ups are counted
// while the steps run. Three ways of showing the highlight:
//   child     a window inside the keyboard's, moved from key to key (each move uncovers a
//             strip of the keyboard, which the server exposes to its owner);
//   toplevel  an override-redirect window of the screen's over the keyboard, the keyboard
//             window with backing store Always (the server repaints what the highlight
//             uncovers from the store, where it keeps one);
//   cover     a window inside the keyboard's covering all of it, its background a pixmap of
//             the keyboard's picture; a step copies the old key's picture back and the new
//             highlight in, on the server, and clears those two rectangles.
// Each mode also checks on a third connection, half-way through every step, that the screen
// shows the highlight on the planned key and nowhere else, and that a cancel during a step leaves
// no highlight and no step running.
//
//   tests/support/with-xvfb.sh -- build/bench/server_timed_steps [STEPS] [STEP_MS]
//
// Prints one RESULT line per mode; a mode whose check fails says so and the exit status is 1.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/extensions/sync.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000, kHeight = 300, kKeys = 40, kKeyWidth = 90, kKeyHeight = 60;
constexpr unsigned long kHighlight = 0xC0C0C0, kCaption = 0xFF0000, kFace = 0xD4D0C8;

int KeyX(int key) {
    return 10 + (key % 10) * 98;
}
int KeyY(int key) {
    return 10 + (key / 10) * 70;
}

// The CPU time of all the program's threads, as the scheduler counts it, to the nanosecond.
long long ThreadsCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int g_errors = 0;
int CountError(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

XSyncValue Value(long long value) {
    XSyncValue v;
    XSyncIntsToValue(&v, static_cast<unsigned>(value & 0xFFFFFFFF), static_cast<int>(value >> 32));
    return v;
}

struct Outcome {
    double CpuMsPerStep = 0;
    int Exposes = 0, Wakes = 0, Mismatches = 0, Checks = 0, Errors = 0;
    double QueueMs = 0;
};

// The key whose middle shows the highlight's colour, -1 for none, -2 for more than one.
int HighlightedKey(Display* display, Window keyboard) {
    const int screen = DefaultScreen(display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, keyboard, RootWindow(display, screen), 0, 0, &x, &y, &child);
    XImage* image =
        XGetImage(display, RootWindow(display, screen), x, y, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) return -3;
    int found = -1;
    for (int key = 0; key < kKeys; ++key)
        if ((XGetPixel(image, KeyX(key) + kKeyWidth / 2, KeyY(key) + 5) & 0xFFFFFF) == kHighlight)
            found = found == -1 ? key : -2;
    XDestroyImage(image);
    return found;
}

// mode: "child", "toplevel" or "cover"; check: look at the screen half-way through each step
// (costs CPU: a run that checks is not a run that measures); cancelAt: the step a fifth of
// the way through which the program cancels the rest (so that a compositing window manager
// has drawn a frame since when the screen is looked at), or -1.
Outcome Run(const std::string& mode, int steps, int stepMs, bool check, int cancelAt) {
    Outcome outcome;
    g_errors = 0;
    Display* main = XOpenDisplay(nullptr);
    Display* timed = XOpenDisplay(nullptr);
    Display* looker = check ? XOpenDisplay(nullptr) : nullptr;
    int syncEvent = 0, syncError = 0, major = 0, minor = 0;
    XSyncQueryExtension(main, &syncEvent, &syncError);
    XSyncInitialize(main, &major, &minor);
    XSyncInitialize(timed, &major, &minor);
    const int screen = DefaultScreen(main);
    const Window root = RootWindow(main, screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(main, screen));

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    attributes.backing_store = mode == "toplevel" ? Always : NotUseful;
    const Window keyboard =
        XCreateWindow(main, root, 100, 600, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap | CWEventMask | CWBackingStore, &attributes);
    XStoreName(main, keyboard, "TimedStepsKeyboard");
    XGCValues values{};
    values.graphics_exposures = False;
    GC context = XCreateGC(main, keyboard, GCGraphicsExposures, &values);
    // The toolkit's finished picture of the keyboard, as it copies it on an Expose.
    const Pixmap look = XCreatePixmap(main, keyboard, kWidth, kHeight, depth);
    XSetForeground(main, context, kFace);
    XFillRectangle(main, look, context, 0, 0, kWidth, kHeight);
    XSetForeground(main, context, 0x404040);
    for (int key = 0; key < kKeys; ++key)
        XDrawRectangle(main, look, context, KeyX(key), KeyY(key), kKeyWidth - 1, kKeyHeight - 1);
    std::vector<Pixmap> pictures;
    for (int key = 0; key < kKeys; ++key) {
        const Pixmap picture = XCreatePixmap(main, keyboard, kKeyWidth, kKeyHeight, depth);
        XSetForeground(main, context, kHighlight);
        XFillRectangle(main, picture, context, 0, 0, kKeyWidth, kKeyHeight);
        XSetForeground(main, context, kCaption);
        XFillRectangle(main, picture, context, 10 + key % 7 * 5, 20, 30, 20);
        pictures.push_back(picture);
    }
    const auto answerExposes = [&] {
        while (XPending(main)) {
            XEvent event;
            XNextEvent(main, &event);
            if (event.type != Expose || event.xexpose.window != keyboard) continue;
            ++outcome.Exposes;
            const XExposeEvent& e = event.xexpose;
            XCopyArea(main, look, keyboard, context, e.x, e.y, static_cast<unsigned>(e.width),
                      static_cast<unsigned>(e.height), e.x, e.y);
        }
        XFlush(main);
    };
    XMapWindow(main, keyboard);
    for (;;) {
        XEvent event;
        XPeekEvent(main, &event);
        if (event.type == Expose) break;
        XNextEvent(main, &event);
    }
    answerExposes();
    XSync(main, False);
    int keyboardX = 0, keyboardY = 0;
    Window child = 0;
    XTranslateCoordinates(main, keyboard, root, 0, 0, &keyboardX, &keyboardY, &child);

    XSetWindowAttributes overlayAttributes{};
    overlayAttributes.background_pixmap = None;
    Window overlay = 0;
    Pixmap cover = 0;
    if (mode == "toplevel") {
        overlayAttributes.override_redirect = True;
        overlay = XCreateWindow(main, root, keyboardX, keyboardY, kKeyWidth, kKeyHeight, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixmap | CWOverrideRedirect, &overlayAttributes);
    } else if (mode == "cover") {
        cover = XCreatePixmap(main, keyboard, kWidth, kHeight, depth);
        XCopyArea(main, look, cover, context, 0, 0, kWidth, kHeight, 0, 0);
        overlayAttributes.background_pixmap = cover;
        overlay = XCreateWindow(main, keyboard, 0, 0, kWidth, kHeight, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWBackPixmap, &overlayAttributes);
    } else {
        overlay = XCreateWindow(main, keyboard, 0, 0, kKeyWidth, kKeyHeight, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWBackPixmap, &overlayAttributes);
    }
    XShapeCombineRectangles(main, overlay, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XMapRaised(main, overlay);
    XSync(main, False);
    answerExposes();

    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(main, &count);
    XSyncCounter serverTime = 0;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(counters[i].name, "SERVERTIME") == 0) serverTime = counters[i].counter;
    XSyncFreeSystemCounterList(counters);
    const XSyncCounter cancel = XSyncCreateCounter(main, Value(0));
    XSync(main, False);
    XSyncValue serverNow;
    XSyncQueryCounter(main, serverTime, &serverNow);
    const long long first =
        (static_cast<long long>(XSyncValueHigh32(serverNow)) << 32 | XSyncValueLow32(serverNow)) +
        stepMs;
    // Never a CounterNotify: an event would wake the program.
    const XSyncValue never = Value(0x7FFFFFFFFFFFFFFFLL);
    GC timedContext = XCreateGC(timed, keyboard, GCGraphicsExposures, &values);
    XSync(timed, False);

    const long long queueStart = ThreadsCpuNs();
    for (int step = 0; step < steps; ++step) {
        XSyncWaitCondition conditions[2]{};
        conditions[0].trigger.counter = serverTime;
        conditions[0].trigger.value_type = XSyncAbsolute;
        conditions[0].trigger.wait_value = Value(first + static_cast<long long>(step) * stepMs);
        conditions[0].trigger.test_type = XSyncPositiveComparison;
        conditions[0].event_threshold = never;
        conditions[1].trigger.counter = cancel;
        conditions[1].trigger.value_type = XSyncAbsolute;
        conditions[1].trigger.wait_value = Value(1);
        conditions[1].trigger.test_type = XSyncPositiveComparison;
        conditions[1].event_threshold = never;
        XSyncAwait(timed, conditions, 2);
        const int key = step % kKeys, before = (step + kKeys - 1) % kKeys;
        if (mode == "cover") {
            XCopyArea(timed, look, cover, timedContext, KeyX(before), KeyY(before), kKeyWidth,
                      kKeyHeight, KeyX(before), KeyY(before));
            XCopyArea(timed, pictures[static_cast<std::size_t>(key)], cover, timedContext, 0, 0,
                      kKeyWidth, kKeyHeight, KeyX(key), KeyY(key));
            XClearArea(timed, overlay, KeyX(before), KeyY(before), kKeyWidth, kKeyHeight, False);
            XClearArea(timed, overlay, KeyX(key), KeyY(key), kKeyWidth, kKeyHeight, False);
        } else {
            XSetWindowBackgroundPixmap(timed, overlay, pictures[static_cast<std::size_t>(key)]);
            const int offsetX = mode == "toplevel" ? keyboardX : 0;
            const int offsetY = mode == "toplevel" ? keyboardY : 0;
            XMoveWindow(timed, overlay, offsetX + KeyX(key), offsetY + KeyY(key));
            XClearWindow(timed, overlay);
        }
    }
    XFlush(timed);
    outcome.QueueMs = static_cast<double>(ThreadsCpuNs() - queueStart) / 1e6;

    outcome.Exposes = 0;
    const double began = Now();
    const long long cpuStart = ThreadsCpuNs();
    const double end = began + (steps + 1) * stepMs / 1000.0;
    bool cancelled = false;
    int nextCheck = 0;
    while (Now() < end) {
        const double cancelTime =
            cancelAt >= 0 && !cancelled ? began + (cancelAt + 0.2) * stepMs / 1000.0 : end;
        const double until = std::min(cancelTime, end);
        pollfd connection{ConnectionNumber(main), POLLIN, 0};
        const int timeout = check ? 5 : static_cast<int>((until - Now()) * 1000) + 1;
        if (poll(&connection, 1, std::max(timeout, 0)) > 0) ++outcome.Wakes;
        if (cancelAt >= 0 && !cancelled && Now() >= cancelTime) {
            // What is queued is made harmless first (its window is gone), then let go.
            XDestroyWindow(main, overlay);
            XSyncSetCounter(main, cancel, Value(1));
            XSync(main, False);
            cancelled = true;
        }
        answerExposes();
        // Step n shows from began + (n + 1) steps on: looked at half-way through.
        if (check && nextCheck < steps && Now() >= began + (nextCheck + 1.5) * stepMs / 1000.0) {
            const int want = cancelled ? -1 : nextCheck % kKeys;
            const int seen = HighlightedKey(looker, keyboard);
            if (seen != want) {
                ++outcome.Mismatches;
                std::printf("  %s step %d: highlight seen on %d, planned on %d\n", mode.c_str(),
                            nextCheck, seen, want);
            }
            ++outcome.Checks;
            ++nextCheck;
        }
    }
    const double took = Now() - began;
    outcome.CpuMsPerStep =
        static_cast<double>(ThreadsCpuNs() - cpuStart) / 1e6 / (took * 1000 / stepMs);
    // Answers only once every Await has ended: nothing is left running.
    XSync(timed, False);
    outcome.Errors = g_errors;
    if (looker) XCloseDisplay(looker);
    XCloseDisplay(timed);
    XCloseDisplay(main);
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 80;
    const int stepMs = argc > 2 ? std::atoi(argv[2]) : 250;
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int event = 0, error = 0;
    if (!XSyncQueryExtension(probe, &event, &error)) {
        std::fprintf(stderr, "the X server has no SYNC extension\n");
        return 2;
    }
    std::printf("server backing store: %s\n",
                DoesBackingStore(DefaultScreenOfDisplay(probe)) == NotUseful ? "none"
                : DoesBackingStore(DefaultScreenOfDisplay(probe)) == Always  ? "always"
                                                                             : "when mapped");
    XCloseDisplay(probe);
    XSetErrorHandler(CountError);
    bool allShown = true;
    for (const std::string mode : {"child", "toplevel", "cover"}) {
        const Outcome checked = Run(mode, 12, 100, true, -1);
        const Outcome cancelled = Run(mode, 12, 100, true, 6);
        const Outcome measured = Run(mode, steps, stepMs, false, -1);
        const bool shown = checked.Mismatches == 0 && cancelled.Mismatches == 0;
        allShown = allShown && shown;
        std::printf(
            "RESULT %-8s %d steps of %d ms: cpu %.4f ms/step, wake-ups %d, exposes %d, "
            "queueing %.3f ms; screen %s (%d + %d checks), after a cancel: %d queued "
            "requests failed harmlessly\n",
            mode.c_str(), steps, stepMs, measured.CpuMsPerStep, measured.Wakes, measured.Exposes,
            measured.QueueMs, shown ? "as planned" : "NOT as planned", checked.Checks,
            cancelled.Checks, cancelled.Errors);
    }
    return allShown ? 0 : 1;
}
