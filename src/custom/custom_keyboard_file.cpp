#include "custom/custom_keyboard_file.h"

#include <algorithm>

#include "core/settings.h"
#include "platform/text.h"

namespace quovel {
namespace {

constexpr const char* kUnexpectedEnd = "An unexpected end of the custom keyboard file";
constexpr const char* kTooLarge = "A custom keyboard file too large to read";
constexpr const char* kFailurePathText =
    " occurred while reading custom keyboard configuration. Resetting to default keyboard and "
    "deleting all custom keyboard settings.";

// Reads whole lines from a position on; a line ends with CR LF, a lone CR or a lone LF.
class LineReader {
  public:
    LineReader(std::string_view text, std::size_t position, bool cutShort)
        : m_text(text), m_position(position), m_cutShort(cutShort) {}

    // False at the end of the text, or when the line runs into the cut (failure says which).
    bool Read(std::string_view& line, const char*& failure) {
        if (m_position >= m_text.size()) {
            failure = m_cutShort ? kTooLarge : kUnexpectedEnd;
            return false;
        }
        const std::size_t end = m_text.find_first_of("\r\n", m_position);
        if (end == std::string_view::npos && m_cutShort) {
            failure = kTooLarge;
            return false;
        }
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_position, stop - m_position);
        m_position = stop;
        if (m_position < m_text.size() && m_text[m_position++] == '\r' &&
            m_position < m_text.size() && m_text[m_position] == '\n')
            ++m_position;
        return true;
    }

  private:
    std::string_view m_text;
    std::size_t m_position;
    bool m_cutShort;
};

bool HasCustomKeyboard(const ProgramState& state) {
    return state.CustomRows != 0 && state.CustomColumns != 0;
}

std::string OpeningFailure(const Failure& unreadable) {
    const std::string& reason = unreadable.Reason;
    std::string failure = "An error opening the custom keyboard file";
    if (!reason.empty()) failure += " (" + reason + ")";
    return failure;
}

// The damaged file stays beside the program's data under another name, so that what the
// user made is never lost, even when the program cannot read it. False when no copy could
// be kept.
bool KeepDamagedCopy(FileStore& files, const std::string& path, const std::string& copy,
                     const std::optional<std::string>& bytes) {
    if (files.Rename(path, copy)) return true;
    return bytes && files.WriteAtomically(copy, *bytes);
}

void TakeFailurePath(Keyboard& keyboard, const std::string& failure,
                     const std::optional<std::string>& bytes) {
    ProgramState& state = keyboard.State;
    FileStore& files = keyboard.Platform.Files;
    const std::string path = CustomKeyboardPath(keyboard);
    const std::string copy = state.AppDir + kDamagedCustomKeyboardFileName;
    // The message names the copy, so that the user knows where the keyboard they made is.
    std::string message = failure + kFailurePathText;
    if (KeepDamagedCopy(files, path, copy, bytes))
        message += " The damaged file is kept as " + copy + ".";
    keyboard.Platform.Forms.MessageBox(message, "Error", MsgButtons::Ok, MsgIcon::None);
    (void)files.Delete(path);
    state.KeyboardType = kFullKeyboard;
    state.CustomRows = 0;
    state.CustomColumns = 0;
    state.CustomKeys.clear();
    SaveSettings(keyboard);
}

// The file's contents, or why they could not be had; nullopt bytes when it was unreadable.
Result<CustomKeyboardContents> ReadFile(FileStore& files, const std::string& path,
                                        std::optional<std::string>& bytes) {
    Result<std::string> read = files.Read(path, kCustomKeyboardReadLimit + 1);
    if (!read) return Failure{OpeningFailure(read.Error())};
    bytes = std::move(*read);
    const bool cutShort = bytes->size() > kCustomKeyboardReadLimit;
    return ReadCustomKeyboardText(std::string_view(*bytes).substr(0, kCustomKeyboardReadLimit),
                                  cutShort);
}

}  // namespace

Result<CustomKeyboardContents> ReadCustomKeyboardText(std::string_view bytes, bool cutShort) {
    CustomKeyboardContents contents;
    // Reading goes on after a failure: the one told is the last met.
    std::string failure;
    FieldReader counts(bytes, cutShort);
    if (const FieldError error = counts.Read(contents.Rows); error != FieldError::None)
        failure = FieldFailureDescription(error, counts.FieldLine(), kUnexpectedEnd);
    if (const FieldError error = counts.Read(contents.Columns); error != FieldError::None)
        failure = FieldFailureDescription(error, counts.FieldLine(), kUnexpectedEnd);

    // The key count is a 16-bit number: a keyboard of no key, of more keys than that, or
    // with a negative count (which the writer never writes) cannot be sized.
    const long keyCount = static_cast<long>(contents.Rows) * contents.Columns;
    if (contents.Rows < 1 || contents.Columns < 1 || keyCount > kMostCustomKeys)
        return Failure{"A keyboard size out of range (" + std::to_string(contents.Rows) +
                       " rows, " + std::to_string(contents.Columns) + " columns)"};

    contents.Keys.resize(static_cast<std::size_t>(keyCount));
    LineReader lines(bytes, counts.Position(), cutShort);
    for (std::string& caption : contents.Keys) {
        std::string_view line;
        const char* missing = nullptr;
        if (!lines.Read(line, missing)) {
            // Every later line is missing as well.
            failure = missing;
            break;
        }
        caption = Cp1252ToUtf8(line);
    }
    if (!failure.empty()) return Failure{failure};
    return contents;
}

std::string CustomKeyboardText(int rows, int columns, const std::vector<std::string>& captions) {
    std::string text;
    const auto line = [&text](std::string_view value) {
        text += value;
        text += "\r\n";
    };
    line(std::to_string(rows));
    line(std::to_string(columns));
    for (const std::string& caption : captions) {
        std::string bytes = Utf8ToCp1252(caption);
        // A caption never holds a line end; one that did would shift every later key.
        std::erase_if(bytes, [](char c) { return c == '\r' || c == '\n'; });
        line(bytes);
    }
    return text;
}

std::string CustomKeyboardPath(const Keyboard& keyboard) {
    return keyboard.State.AppDir + kCustomKeyboardFileName;
}

bool ReadCustomKeyboardAtStartUp(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    FileStore& files = keyboard.Platform.Files;
    state.CustomRows = 0;
    state.CustomColumns = 0;
    bool failed = false;
    // Without a data directory there is no file to read.
    const std::string path = CustomKeyboardPath(keyboard);
    if (!state.AppDir.empty() && files.Exists(path)) {
        std::optional<std::string> bytes;
        Result<CustomKeyboardContents> contents = ReadFile(files, path, bytes);
        if (!contents) {
            TakeFailurePath(keyboard, contents.Error().Reason, bytes);
            failed = true;
        } else {
            state.CustomRows = contents->Rows;
            state.CustomColumns = contents->Columns;
            state.CustomKeys = std::move(contents->Keys);
        }
    }
    // Settings that name a custom keyboard there is none of would show a keyboard without
    // keys: the Full keyboard is shown instead, as for a damaged file.
    if (state.KeyboardType == kCustomKeyboard && !HasCustomKeyboard(state))
        state.KeyboardType = kFullKeyboard;
    keyboard.Main.mnuCustom.SetEnabled(HasCustomKeyboard(state));
    return failed;
}

bool ReadCustomKeyboardAgain(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    FileStore& files = keyboard.Platform.Files;
    const std::string path = CustomKeyboardPath(keyboard);
    if (state.AppDir.empty() || !files.Exists(path)) return false;
    std::optional<std::string> bytes;
    Result<CustomKeyboardContents> contents = ReadFile(files, path, bytes);
    if (!contents) return false;
    state.CustomRows = contents->Rows;
    state.CustomColumns = contents->Columns;
    state.CustomKeys = std::move(contents->Keys);
    return true;
}

Result<> WriteCustomKeyboard(Keyboard& keyboard) {
    ProgramState& state = keyboard.State;
    const ControlArray& keys = keyboard.Main.KeyButton;
    const int keyCount = std::max(0, static_cast<int>(state.CustomRows) * state.CustomColumns);
    state.CustomKeys.resize(static_cast<std::size_t>(keyCount));
    for (int k = 0; k < keyCount; ++k)
        if (keys.Exists(k)) state.CustomKeys[static_cast<std::size_t>(k)] = keys[k].Caption();

    if (state.AppDir.empty()) return Failure{"There is no data directory to write to"};
    FileStore& files = keyboard.Platform.Files;
    const std::string text =
        CustomKeyboardText(state.CustomRows, state.CustomColumns, state.CustomKeys);
    Result<> written = files.WriteAtomically(CustomKeyboardPath(keyboard), text);
    if (written || !written.Error().Reason.empty()) return written;
    return Failure{"The file could not be written"};
}

}  // namespace quovel
