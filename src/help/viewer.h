#pragma once
// The instructions viewer: the manual whole from the Help menu, or its section on use
// without a mouse from the scan settings dialog. Unloaded when it closes.

#include <optional>
#include <string>
#include <string_view>

#include "core/keyboard.h"
#include "help/instform.h"
#include "platform/result.h"

namespace quovel {

inline constexpr const char* kManualFileName = "quovel32.txt";
inline constexpr const char* kManualMissing = "The instruction manual for Quovel is missing.";

// The manual as the viewer shows it: all of the file but its last byte; a failure when
// there is no manual or it cannot be read.
Result<std::string> ReadManual(Keyboard& keyboard);
// From the first start marker (or the beginning) to just before the first "Hover option"
// after it (or the end).
std::string ScanningSection(std::string_view manual);

// The Help menu's Instructions: the whole manual in place of the keyboard.
void InstructionsCom_Click(Keyboard& keyboard, std::optional<Instform>& viewer);
// The scan settings dialog's Help: the section on use without a mouse, over that dialog;
// the keyboard and its timers stay as that dialog has them.
void ShowScanningInstructions(Keyboard& keyboard, std::optional<Instform>& viewer);
void Instform_Ok(Keyboard& keyboard, std::optional<Instform>& viewer);

}  // namespace quovel
