#pragma once
// Everything the running program is: its shared state, its windows and the platform
// services it talks to. One object, owned by main and handed to every handler.

#include "access/form5.h"
#include "core/program_state.h"
#include "core/quovel_m.h"
#include "custom/custom_form.h"
#include "platform/services.h"

namespace quovel {

struct Program {
    explicit Program(Services& services) : Platform(services) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Services& Platform;
    ProgramState State;
    QuovelM Main;
    Form5 ScanForm;
    CustomForm Designer;
    // Set once the program has ended: no further handler may run.
    bool Ended = false;
};

}  // namespace quovel
