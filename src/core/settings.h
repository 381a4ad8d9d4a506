#pragma once
// The settings file QUOVEL32.INI in WinDir: 16 CR LF lines of options and window geometry.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/program.h"

namespace quovel {

inline constexpr const char* kSettingsFileName = "QUOVEL32.INI";

// Writes the whole file afresh from the current state and window.
void SaveSettings(Program& program);

enum class SettingsOutcome { Read, NoFile, Failed };

// What the settings read hands to start-up. Lines 8 to 12 go straight into the state.
struct SettingsValues {
    SettingsOutcome Outcome = SettingsOutcome::NoFile;
    std::int16_t ScanFlag = 0;
    std::int16_t PopUpFlag = kTrue;
    double ScanInterval = 0;
    std::int32_t Left = 0, Top = 0, Height = 0, Width = 0;
};

// The read of start-up, including the "Sorry" message on a damaged file.
SettingsValues ReadSettings(Program& program);

// The file's text for the current state; SaveSettings writes exactly this.
std::string SettingsText(Program& program);

}  // namespace quovel
