#pragma once
// What must hold for any bytes in the custom keyboard file: the reader neither crashes nor
// hangs; what it accepts is a keyboard of 1 to 32767 keys that the writer writes back as
// it was read; and a file it refuses takes the start-up failure path whole (the message,
// the damaged copy kept, the file deleted, the Full keyboard, no custom keyboard). Shared by
// the fuzzer and the unit test that replays its corpus.

#include <string>
#include <string_view>

#include "core/keyboard.h"
#include "custom/custom_keyboard_file.h"
#include "platform/fake/fake_platform.h"

namespace quovel::fuzz {

inline constexpr const char* kDataDir = "/data/";

// Empty when everything held, else what did not.
inline std::string CheckCustomKeyboardFile(std::string_view bytes) {
    const Result<CustomKeyboardContents> read = ReadCustomKeyboardText(bytes);
    if (read) {
        const long keys = static_cast<long>(read->Rows) * read->Columns;
        if (read->Rows < 1 || read->Columns < 1 || keys > kMostCustomKeys)
            return "a keyboard of an impossible size was accepted";
        if (static_cast<long>(read->Keys.size()) != keys)
            return "the captions do not fill the keys";
        const Result<CustomKeyboardContents> again =
            ReadCustomKeyboardText(CustomKeyboardText(read->Rows, read->Columns, read->Keys));
        if (!again || again->Keys != read->Keys || again->Rows != read->Rows ||
            again->Columns != read->Columns)
            return "what the writer wrote does not read back the same";
    }

    FakePlatform fake;
    Keyboard keyboard(fake.Bundle);
    keyboard.State.AppDir = kDataDir;
    keyboard.State.WinDir = "/settings/";
    keyboard.State.KeyboardType = kCustomKeyboard;
    const std::string path = std::string(kDataDir) + kCustomKeyboardFileName;
    fake.Files.Files[path] = std::string(bytes);
    const bool damaged = ReadCustomKeyboardAtStartUp(keyboard);
    const ProgramState& state = keyboard.State;
    if (damaged != !read) return "the start-up read and the reader disagree";
    if (!damaged) {
        if (!fake.Forms.Messages.empty()) return "a good file was reported";
        if (state.CustomRows != read->Rows || state.CustomKeys != read->Keys)
            return "a good file did not become the custom keyboard";
        if (!keyboard.Main.mnuCustom.Enabled()) return "the custom keyboard command is off";
        return {};
    }
    const std::string suffix =
        " occurred while reading custom keyboard configuration. Resetting to default keyboard "
        "and deleting all custom keyboard settings.";
    const std::string kept = std::string(" The damaged file is kept as ") + kDataDir +
                             kDamagedCustomKeyboardFileName + ".";
    if (fake.Forms.Messages.size() != 1 ||
        fake.Forms.Messages[0].Text != read.Error().Reason + suffix + kept)
        return "a damaged file was not reported once with its failure";
    if (fake.Files.Files.count(path) != 0) return "a damaged file was not deleted";
    const auto copy = fake.Files.Files.find(std::string(kDataDir) + kDamagedCustomKeyboardFileName);
    if (copy == fake.Files.Files.end() || copy->second != bytes)
        return "a damaged file's bytes were not kept";
    if (state.KeyboardType != kFullKeyboard || state.CustomRows != 0 || state.CustomColumns != 0 ||
        keyboard.Main.mnuCustom.Enabled())
        return "a damaged file left a custom keyboard behind";
    if (fake.Files.Files.count("/settings/QUOVEL32.INI") == 0) return "the settings were not saved";
    return {};
}

}  // namespace quovel::fuzz
