#pragma once
// The variables every subsystem shares, with the initial values a new process starts with.

#include <cstdint>
#include <string>
#include <vector>

#include "core/flag.h"
#include "platform/forms.h"

namespace quovel {

// KeyboardType values.
inline constexpr std::int16_t kFullKeyboard = 0;
inline constexpr std::int16_t kLettersKeyboard = 1;
inline constexpr std::int16_t kNumbersKeyboard = 2;
inline constexpr std::int16_t kQwertyKeyboard = 3;
inline constexpr std::int16_t kCustomKeyboard = 10;

// DialogTarget values.
inline constexpr std::int16_t kNoDialogTakesKeys = 0;
inline constexpr std::int16_t kScanDialogTakesKeys = 2;  // the scan settings dialog is open

struct CursorPoint {
    std::int32_t X = 0, Y = 0;
};

struct ProgramState {
    // Keystroke delivery
    Flag ShiftOn = kFalse, CtrlOn = kFalse, AltOn = kFalse;
    Flag ResendOn = kFalse;
    std::string ResendKeys;
    WindowHandle TargetWnd = 0;
    WindowHandle SavedTargetWnd = 0;
    Flag PopUpOn = kFalse;

    // Layouts
    std::int16_t KeyboardType = kFullKeyboard;
    Flag SpecialKeysOn = kFalse;
    // The row of suggested words is shown above the keys (Word Prediction): the keys take
    // the area below it, and it is the first row the highlight steps over.
    bool SuggestionRowOn = false;
    float FontMagnification = 0;

    // Start-up
    Flag Restoring = kFalse;

    // Scanning
    Flag ScanOn = kFalse;
    Flag RowScanOn = kFalse;
    std::int16_t ScanKey = 0, ScanRow = 0, ScanColumn = 0;
    std::int16_t DialogTarget = kNoDialogTakesKeys;
    std::int16_t HoldScanOn = 0;
    std::int16_t HorizontalScans = 0;
    float MouseDownTime = 0;

    // Hover
    float HoverInterval = 0;
    std::int16_t HoverKey = 0;
    CursorPoint CursorPos;

    // Custom keyboard
    std::int16_t CustomRows = 0, CustomColumns = 0;
    std::vector<std::string> CustomKeys;
    Flag DesignOn = kFalse;
    std::int16_t DesignKey = 0;
    Flag SavedScanTimer = kFalse, SavedTrackTimer = kFalse;

    // Help
    std::int16_t HelpCaller = 0;

    // Directories, each ending in a separator.
    std::string WinDir;
    std::string AppDir;
};

}  // namespace quovel
