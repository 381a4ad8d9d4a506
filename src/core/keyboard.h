#pragma once
// What every subsystem shares: the platform services, the program state, the main window,
// and whether the program has ended. The dialogs of the higher floors take part in what the
// lower floors do only through the hooks here, which the wiring connects.

#include <functional>

#include "core/additions_file.h"
#include "core/prediction_state.h"
#include "core/program_state.h"
#include "core/quovel_m.h"
#include "platform/services.h"
#include "platform/speech.h"

namespace quovel {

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

    // What this run uses of Quovel's additions: quovel.conf with the command line's
    // one-run overrides on top; the file's own values are in ExtrasFile.
    Additions Extras;
    AdditionsOverrides ExtrasOverrides;
    AdditionsFile ExtrasFile;

    PredictionState Prediction;

    // Says the scanning highlight where the user asked for it; null: no speech.
    Speech* Speaker = nullptr;
    // Speech failed once this run and was reported: it is not tried again.
    bool SpeechGaveUp = false;
};

}  // namespace quovel
