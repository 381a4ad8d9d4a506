#pragma once
// What every subsystem shares: the platform services, the program state, the main window,
// and whether the program has ended. The dialogs of the higher floors take part in what the
// lower floors do only through the hooks here, which the wiring connects.

#include <functional>

#include "core/program_state.h"
#include "core/quovel_m.h"
#include "platform/services.h"

namespace quovel {

// What the program adds to the classic keyboard for users of dwell and scanning; each is
// on unless switched off at start (command line), none changes what the classic
// keyboard does.
struct Additions {
    // While a dwell runs, the key under the pointer fills up until it fires.
    bool DwellProgress = true;
    // The scan settings dialog's passes box has spin arrows, as its delay has its scroll
    // bar: the keyboard is hidden while that dialog is open.
    bool PassesSpinButton = true;
};

struct Keyboard {
    explicit Keyboard(Services& services) : Platform(services) {}
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    Services& Platform;
    ProgramState State;
    QuovelM Main;
    // Set once the program has ended: no further handler may run.
    bool Ended = false;

    // The scan settings dialog's delay box, which takes the focus before each key while
    // that dialog takes the keys; null where there is no such dialog.
    Control* ScanDelayBox = nullptr;
    // The designer takes a clicked key while it is open (DesignOn): it selects the key
    // with this index for editing.
    std::function<void(int index)> SelectDesignKey;
    // The scan settings dialog's Help: the instructions at their scanning section.
    std::function<void()> ShowScanningHelp;

    Additions Extras;
};

}  // namespace quovel
