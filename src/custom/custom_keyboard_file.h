#pragma once
// The custom keyboard file CUSTOMQV.DAT in AppDir: the number of rows, the number of
// columns, then one key caption per line in key-index order; CR LF line ends, Windows-1252
// on disk, UTF-8 in memory. Save writes it, start-up reads it (and deletes a damaged one),
// and Cancel reads it again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard.h"
#include "platform/result.h"

namespace quovel {

inline constexpr const char* kCustomKeyboardFileName = "CUSTOMQV.DAT";
// A damaged file is kept under this name beside the original, replacing an older copy.
inline constexpr const char* kDamagedCustomKeyboardFileName = "CUSTOMQV.DAT.bad";
// The most keys a custom keyboard can have: its key count is a 16-bit number.
inline constexpr int kMostCustomKeys = 32767;
// The readers look at no more than this much of the file's start: far more than the writer
// ever writes (every key a list entry of a few characters).
inline constexpr std::size_t kCustomKeyboardReadLimit = 8 * 1024 * 1024;

// What a read of the file's contents found.
struct CustomKeyboardContents {
    std::int16_t Rows = 0, Columns = 0;
    std::vector<std::string> Keys;  // UTF-8 captions, Rows x Columns of them
};

// Reads the counts and the captions from the file's bytes. cutShort: the bytes are only the
// start of a longer file, so a caption that runs into their end is incomplete. Reading goes
// on after a failure, so that the failure told is the last one met.
Result<CustomKeyboardContents> ReadCustomKeyboardText(std::string_view bytes,
                                                      bool cutShort = false);
// The file's bytes for a keyboard of rows x columns keys with these captions.
[[nodiscard]] std::string CustomKeyboardText(int rows, int columns,
                                             const std::vector<std::string>& captions);

[[nodiscard]] std::string CustomKeyboardPath(const Keyboard& keyboard);

// The start-up read: fills CustomRows, CustomColumns and CustomKeys from the file, and sets
// mnuCustom enabled exactly when there is a custom keyboard. A damaged file is reported,
// kept as CUSTOMQV.DAT.bad, deleted, and the Full keyboard is shown instead; true then.
// Settings that name the custom keyboard when there is none start on the Full keyboard.
bool ReadCustomKeyboardAtStartUp(Keyboard& keyboard);

// The Cancel read: when the file exists and reads well, CustomRows, CustomColumns and
// CustomKeys become what it holds (true); otherwise nothing changes (false).
bool ReadCustomKeyboardAgain(Keyboard& keyboard);

// The writer: the captions of key buttons 0 to CustomRows x CustomColumns - 1 become the
// entries of CustomKeys and the lines of the file, which replaces the old one atomically.
// Fails with the platform's description of why when the file could not be written (the old
// one is then as it was).
Result<> WriteCustomKeyboard(Keyboard& keyboard);

}  // namespace quovel
