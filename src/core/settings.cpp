#include "core/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/flag.h"
#include "platform/numeric.h"

namespace quovel {
namespace {

constexpr double kDefaultWidthShare = 0.9;
constexpr double kWidthMarginWhenTooWide = 200;
constexpr int kReservedLines = 4;
constexpr long long kExponentCap = 1'000'000'000;
constexpr float kLongestHoverInterval = 30000;
constexpr const char* kSettingsEnd = "An unexpected end of the settings file";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal number: optional sign, digits with an optional point, optional exponent.
FieldError ParseNumber(std::string_view text, double& value) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t mantissaStart = i;

    // Where the first significant digit stands, to tell an overflow from an underflow.
    long long integerDigits = 0, zerosAfterPoint = 0;
    bool significant = false;
    std::size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits) {
        if (text[i] != '0') significant = true;
        if (significant) ++integerDigits;
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && IsDigit(text[i]); ++i, ++digits) {
            if (text[i] != '0') significant = true;
            if (!significant) ++zerosAfterPoint;
        }
    }
    if (digits == 0) return FieldError::NotANumber;

    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        std::size_t exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits)
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
        if (exponentDigits == 0) return FieldError::NotANumber;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return FieldError::NotANumber;

    double magnitude = 0;
    const char* const end = text.data() + n;
    const auto result = std::from_chars(text.data() + mantissaStart, end, magnitude);
    if (result.ptr != end) return FieldError::NotANumber;
    if (result.ec == std::errc::result_out_of_range) {
        const long long place =
            integerDigits > 0 ? integerDigits + exponent : exponent - zerosAfterPoint;
        if (place > 0) return FieldError::OutOfRange;
        magnitude = 0;
    } else if (result.ec != std::errc()) {
        return FieldError::NotANumber;
    }
    value = negative ? -magnitude : magnitude;
    return FieldError::None;
}

template <class Int>
FieldError ToWhole(double number, Int& value) {
    const double rounded = RoundHalfEven(number);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        return FieldError::OutOfRange;
    value = static_cast<Int>(rounded);
    return FieldError::None;
}

// One of lines 1 to 7: any failure, or a value no window could have had, fails the read.
template <class T, class Valid>
Result<> ReadRequired(FieldReader& reader, T& value, Valid valid) {
    FieldError error = reader.Read(value);
    if (error == FieldError::None && !valid(value)) error = FieldError::OutOfRange;
    if (error == FieldError::None) return {};
    return Failure{FieldFailureDescription(error, reader.FieldLine(), kSettingsEnd)};
}

template <class T>
Result<> ReadRequired(FieldReader& reader, T& value) {
    return ReadRequired(reader, value, [](const T&) { return true; });
}

// Lines 1 to 7, the ones every settings file must have.
Result<SettingsValues> ReadRequiredLines(FieldReader& reader) {
    SettingsValues values;
    values.Outcome = SettingsOutcome::Read;
    const auto notNegative = [](double interval) { return interval >= 0; };
    const auto positive = [](std::int32_t width) { return width > 0; };
    // Each line in turn; the first that fails ends the read.
    Result<> read = ReadRequired(reader, values.ScanFlag);
    if (read) read = ReadRequired(reader, values.PopUpFlag);
    if (read) read = ReadRequired(reader, values.ScanInterval, notNegative);
    if (read) read = ReadRequired(reader, values.Left);
    if (read) read = ReadRequired(reader, values.Top);
    if (read) read = ReadRequired(reader, values.Height);
    if (read) read = ReadRequired(reader, values.Width, positive);
    if (!read) return read.Error();
    return values;
}

SettingsValues Defaults(Keyboard& keyboard, SettingsOutcome outcome) {
    keyboard.State.KeyboardType = kFullKeyboard;
    keyboard.State.FontMagnification = 1;
    SettingsValues defaults;
    defaults.Outcome = outcome;
    defaults.ScanFlag = kFalse;
    defaults.PopUpFlag = kTrue;
    defaults.Width = DefaultWindowWidth(keyboard);
    return defaults;
}

SettingsValues Failed(Keyboard& keyboard, const std::string& description) {
    keyboard.Platform.Forms.MessageBox(description +
                                           " occurred while reading program initialization "
                                           "information." +
                                           " Resetting to defaults.",
                                       "Sorry", MsgButtons::Ok, MsgIcon::None);
    return Defaults(keyboard, SettingsOutcome::Failed);
}

void ReadOptionalLines(Keyboard& keyboard, FieldReader& reader) {
    ProgramState& state = keyboard.State;
    if (reader.Read(state.KeyboardType) == FieldError::EndOfFile)
        state.KeyboardType = kFullKeyboard;
    if (!reader.AtEnd()) {
        (void)reader.Read(state.HoldScanOn);
        float hoverInterval = 0;
        // A dwell the hover dialog could not have set (negative, or above 30 seconds) is
        // damage like any other: the value keeps its initial value.
        if (reader.Read(hoverInterval) == FieldError::None && hoverInterval >= 0 &&
            hoverInterval <= kLongestHoverInterval)
            state.HoverInterval = hoverInterval;
        keyboard.Main.Timer1.SetInterval(RoundHalfEven32(state.HoverInterval));
        if (state.HoverInterval != 0) keyboard.Main.mnuHover.SetChecked(true);
    }
    if (!reader.AtEnd()) (void)reader.Read(state.HorizontalScans);
    if (!reader.AtEnd()) (void)reader.Read(state.FontMagnification);
    if (state.FontMagnification == 0) state.FontMagnification = 1;
}

}  // namespace

std::string FieldFailureDescription(FieldError error, int line, std::string_view endOfFile) {
    const std::string where = " on line " + std::to_string(line);
    switch (error) {
        case FieldError::EndOfFile:
            return std::string(endOfFile);
        case FieldError::NotANumber:
            return "A value that is not a number" + where;
        case FieldError::OutOfRange:
            return "A value out of range" + where;
        case FieldError::None:
            break;
    }
    return "An unknown error" + where;
}

FieldError FieldReader::NextNumber(double& value) {
    m_fieldLine = m_line;
    if (AtEnd()) return FieldError::EndOfFile;
    std::size_t end = m_text.find_first_of(",\r\n", m_position);
    const bool runsIntoCut = end == std::string_view::npos && m_cutShort;
    if (end == std::string_view::npos) end = m_text.size();
    const std::string_view field = m_text.substr(m_position, end - m_position);

    m_position = end;
    if (m_position < m_text.size()) {
        const char delimiter = m_text[m_position++];
        if (delimiter != ',') ++m_line;
        if (delimiter == '\r' && m_position < m_text.size() && m_text[m_position] == '\n')
            ++m_position;
    }
    if (runsIntoCut) return FieldError::NotANumber;
    return ParseNumber(TrimBlanks(field), value);
}

FieldError FieldReader::Read(std::int16_t& value) {
    double number = 0;
    const FieldError error = NextNumber(number);
    return error == FieldError::None ? ToWhole(number, value) : error;
}

FieldError FieldReader::Read(std::int32_t& value) {
    double number = 0;
    const FieldError error = NextNumber(number);
    return error == FieldError::None ? ToWhole(number, value) : error;
}

FieldError FieldReader::Read(double& value) {
    double number = 0;
    const FieldError error = NextNumber(number);
    if (error == FieldError::None) value = number;
    return error;
}

FieldError FieldReader::Read(float& value) {
    double number = 0;
    const FieldError error = NextNumber(number);
    if (error != FieldError::None) return error;
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return FieldError::OutOfRange;
    value = static_cast<float>(number);
    return FieldError::None;
}

std::int32_t DefaultWindowWidth(Keyboard& keyboard) {
    return RoundHalfEven32(keyboard.Platform.Forms.Screen().WidthTwips * kDefaultWidthShare);
}

std::string SettingsText(Keyboard& keyboard) {
    const ProgramState& state = keyboard.State;
    const QuovelM& m = keyboard.Main;
    std::string text;
    const auto line = [&text](const std::string& value) {
        text += value;
        text += "\r\n";
    };
    line(std::to_string(state.ScanOn));
    line(std::to_string(state.PopUpOn));
    line(std::to_string(static_cast<std::int32_t>(m.Timer2.Interval())));
    line(NumberText(m.Left()));
    line(NumberText(m.Top()));
    line(NumberText(m.Height()));
    line(NumberText(m.Width()));
    line(std::to_string(state.KeyboardType));
    line(std::to_string(state.HoldScanOn));
    line(NumberText(state.HoverInterval));
    line(std::to_string(state.HorizontalScans));
    line(NumberText(state.FontMagnification));
    for (int reserved = 0; reserved < kReservedLines; ++reserved) line("0");
    return text;
}

void SaveSettings(Keyboard& keyboard) {
    // Before start-up has found the settings directory there is nowhere to write.
    if (keyboard.State.WinDir.empty()) return;
    // A failed write keeps the previous file; the keyboard goes on working.
    (void)keyboard.Platform.Files.WriteAtomically(keyboard.State.WinDir + kSettingsFileName,
                                                  SettingsText(keyboard));
}

SettingsValues ReadSettings(Keyboard& keyboard) {
    FileStore& files = keyboard.Platform.Files;
    const std::string path = keyboard.State.WinDir + kSettingsFileName;
    if (!files.Exists(path)) return Defaults(keyboard, SettingsOutcome::NoFile);

    Result<std::string> contents = files.Read(path, kSettingsReadLimit + 1);
    if (!contents) return Failed(keyboard, "An error opening the settings file");
    const bool cutShort = contents->size() > kSettingsReadLimit;
    if (cutShort) contents->resize(kSettingsReadLimit);
    FieldReader reader(*contents, cutShort);

    Result<SettingsValues> read = ReadRequiredLines(reader);
    if (!read) return Failed(keyboard, read.Error().Reason);
    SettingsValues& values = *read;

    const ScreenInfo screen = keyboard.Platform.Forms.Screen();
    if (values.Height < kMinimumHeight) values.Height = kMinimumHeight;
    if (static_cast<double>(values.Height) > kHighestHeightShare * screen.HeightTwips)
        values.Height = RoundHalfEven32(screen.HeightTwips / 2.0);
    if (static_cast<double>(values.Width) > screen.WidthTwips)
        values.Width = RoundHalfEven32(screen.WidthTwips - kWidthMarginWhenTooWide);

    ReadOptionalLines(keyboard, reader);
    return values;
}

}  // namespace quovel
