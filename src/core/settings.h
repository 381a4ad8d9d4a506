#pragma once
// The settings file QUOVEL32.INI in WinDir: 16 CR LF lines of options and window geometry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/flag.h"
#include "core/keyboard.h"

namespace quovel {

inline constexpr const char* kSettingsFileName = "QUOVEL32.INI";
// The reader looks at no more than this much of the file's start.
inline constexpr std::size_t kSettingsReadLimit = 1024 * 1024;
// The window heights the file keeps: a lower one reads as the lowest, one above this share
// of the screen's height as half the screen. The commands that resize the keyboard stay
// within them, so that the next start finds the size they left.
inline constexpr std::int32_t kMinimumHeight = 1440;
inline constexpr double kHighestHeightShare = 0.9;

// Writes the whole file afresh from the current state and window. A failed write leaves the
// previous file as it was, and the keyboard goes on.
void SaveSettings(Keyboard& keyboard);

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
SettingsValues ReadSettings(Keyboard& keyboard);

// The width of the keyboard window at its default place: 0.9 of the screen width.
std::int32_t DefaultWindowWidth(Keyboard& keyboard);

// The file's text for the current state; SaveSettings writes exactly this.
std::string SettingsText(Keyboard& keyboard);

enum class FieldError { None, EndOfFile, NotANumber, OutOfRange };

// What a failed field read is called in a message: "A value out of range on line 4"; at
// the end of the file, endOfFile as it stands (it names the file).
std::string FieldFailureDescription(FieldError error, int line, std::string_view endOfFile);

// Reads numbers field by field from a text file's contents: blanks around a number are
// skipped, and a comma or a line end (CR LF, LF or a lone CR) ends a field. A failed read
// consumes its field and leaves the target as it was. When the contents are only the start
// of a longer file, a field that runs into the cut is not a number.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text, bool cutShort = false)
        : m_text(text), m_cutShort(cutShort) {}

    FieldError Read(std::int16_t& value);
    FieldError Read(std::int32_t& value);
    FieldError Read(double& value);
    FieldError Read(float& value);

    bool AtEnd() const { return m_position >= m_text.size(); }
    // The 1-based line on which the last field read began.
    int FieldLine() const { return m_fieldLine; }
    // Where the next field begins: a reader of whole lines goes on from here.
    std::size_t Position() const { return m_position; }

  private:
    FieldError NextNumber(double& value);

    std::string_view m_text;
    bool m_cutShort;
    std::size_t m_position = 0;
    int m_line = 1;
    int m_fieldLine = 1;
};

}  // namespace quovel
