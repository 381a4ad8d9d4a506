#pragma once
// What the window backgrounds and the timed highlight both ask of the X server: whether a
// window takes their pixels as they are, and the SYNC extension's values and conditions by
// which requests wait in the server for a moment of its clock. Back-end use only.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/sync.h>

#include <cstdint>
#include <limits>

namespace quovel {

// A picture's pixels go to the server as they are: 0xRRGGBB in the low 24 bits of a 32-bit
// pixel, which is how a true-colour visual of depth 24 or 32 lays them out.
inline bool TakesOurPixels(const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    return visual && (attributes.depth == 24 || attributes.depth == 32) &&
           visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

inline XSyncValue SyncValue(std::int64_t value) {
    XSyncValue result{};
    XSyncIntsToValue(&result, static_cast<unsigned>(value & 0xFFFFFFFF),
                     static_cast<int>(value >> 32));
    return result;
}

inline std::int64_t FromSync(const XSyncValue& value) {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(XSyncValueHigh32(value))) << 32) |
        static_cast<std::uint32_t>(XSyncValueLow32(value)));
}

// A wait that ends once the counter has reached value.
inline XSyncWaitCondition ReachedAtLeast(unsigned long counter, std::int64_t value) {
    XSyncWaitCondition condition{};
    condition.trigger.counter = counter;
    condition.trigger.value_type = XSyncAbsolute;
    condition.trigger.wait_value = SyncValue(value);
    condition.trigger.test_type = XSyncPositiveComparison;
    // No event when it comes true, however late: nothing reads them.
    condition.event_threshold = SyncValue(std::numeric_limits<std::int64_t>::max());
    return condition;
}

inline bool SyncReady(Display* display) {
    int events = 0, errors = 0, major = 0, minor = 0;
    return XSyncQueryExtension(display, &events, &errors) &&
           XSyncInitialize(display, &major, &minor);
}

}  // namespace quovel
