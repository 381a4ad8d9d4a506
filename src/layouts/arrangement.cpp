#include "layouts/arrangement.h"

#include "core/settings.h"
#include "layouts/catalogue.h"
#include "platform/codepage.h"
#include "platform/numeric.h"

namespace quovel {
namespace {

// Neighbouring keys overlap by this many twips, shared out over a row.
constexpr float kRowShortfall = 160.0f;
// Font size in points = factor x basis in twips / 36.
constexpr float kTwipsPerFontPoint = 36.0f;
// The wide keys at the end of a Full row 3, in normal key widths.
constexpr float kFullWideKey = 1.97f;
// The wide keys of Letters (26 to 28) and QWERTY key 68: key width x 4 / 3.05.
constexpr float kWideKeyNumerator = 4.0f;
constexpr float kWideKeyDenominator = 3.05f;

// What every placement of one run shares.
struct Frame {
    float W = 0;  // outer width
    float U = 0;  // usable height
};

float Pitch(const Frame& f, int column, int columns) {
    return static_cast<float>(column) * (f.W - kRowShortfall) / static_cast<float>(columns);
}

void Place(ButtonModel& key, float left, float top, float width, float height) {
    key.Left = left;
    key.Top = top;
    key.Width = width;
    key.Height = height;
}

// One row of equal keys first..last over the whole width.
void PlaceEqualRow(ButtonArray& keys, const Frame& f, int first, int last, float top, float h) {
    const int columns = last - first + 1;
    const float width = f.W / static_cast<float>(columns);
    for (int k = first; k <= last; ++k) Place(keys[k], Pitch(f, k - first, columns), top, width, h);
}

float HeightBasisSize(const ButtonModel& key, float factor) {
    return factor * static_cast<float>(RoundHalfEven32(key.Height)) / kTwipsPerFontPoint;
}

// The font rule of Full and QWERTY: the rounded height, or the width each caption
// character gets when that is smaller.
float CaptionBasisSize(const ButtonModel& key, float factor) {
    std::int32_t basis = RoundHalfEven32(key.Height);
    const std::size_t length = Utf8Length(key.Caption);
    if (length > 0) {
        const float share = key.Width / static_cast<float>(length);
        if (static_cast<float>(basis) > share) basis = RoundHalfEven32(share);
    }
    return factor * static_cast<float>(basis) / kTwipsPerFontPoint;
}

bool AllKeysExist(const ButtonArray& keys, int count) {
    for (int k = 0; k < count; ++k)
        if (!keys.Exists(k)) return false;
    return true;
}

void ApplyCaptionFonts(ButtonArray& keys, int count, float factor) {
    for (int k = 0; k < count; ++k) keys[k].Font.Size = CaptionBasisSize(keys[k], factor);
}

void ArrangeFull(ButtonArray& keys, const Frame& f, float factor) {
    constexpr int kColumns = 26;
    const float h = f.U / 4.0f;
    for (int row = 0; row < 4; ++row) {
        const int first = row * kColumns;
        const int last = row == 3 ? 93 : first + kColumns - 1;
        for (int k = first; k <= last; ++k)
            Place(keys[k], Pitch(f, k - first, kColumns), static_cast<float>(row) * h,
                  f.W / kColumns, h);
    }
    for (int k = 94; k <= 98; ++k) {
        const ButtonModel& before = keys[k - 1];
        Place(keys[k], before.Left + before.Width, 3.0f * h, kFullWideKey * keys[0].Width, h);
    }
    PlaceEqualRow(keys, f, kFunctionKeysFirst, kFunctionKeysLast, 0, h);
    PlaceEqualRow(keys, f, kEditingKeysFirst, kFullLastKey, h, h);
    ApplyCaptionFonts(keys, kFullKeyCount, factor);
}

void ArrangeLetters(ButtonArray& keys, const Frame& f, float factor) {
    constexpr int kColumns = 6;
    constexpr int kLast = kLettersKeyCount - 1;
    const float h = f.U / 5.0f;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int k = column + kColumns * row;
            if (k > kLast) break;
            ButtonModel& key = keys[k];
            key.Width =
                k <= 25 ? f.W / kColumns : keys[0].Width * kWideKeyNumerator / kWideKeyDenominator;
            if (k <= 26) {
                key.Left = Pitch(f, column, kColumns);
            } else {
                const ButtonModel& before = keys[k - 1];
                key.Left = before.Left + before.Width;
            }
            key.Height = h;
            key.Top = static_cast<float>(row) * h;
            key.Font.Size = HeightBasisSize(key, factor);
        }
    }
}

void ArrangeNumbers(ButtonArray& keys, const Frame& f, float factor) {
    constexpr int kColumns = 3;
    const float h = f.U / 5.0f;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            ButtonModel& key = keys[column + kColumns * row];
            Place(key, Pitch(f, column, kColumns), static_cast<float>(row) * h, f.W / kColumns, h);
            key.Font.Size = HeightBasisSize(key, factor);
        }
    }
}

// False when a newer arrangement ran while pending events were processed (it placed
// every key for the newer window), or when the program ended there.
bool ArrangeQwerty(Program& program, std::uint32_t generation, const Frame& f, float factor) {
    constexpr int kColumns = 14;
    constexpr int kLastGridKey = 68;
    ButtonArray& keys = program.Main.KeyButton;
    const float h = f.U / 6.0f;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int k = column + kColumns * row;
            if (k > kLastGridKey) break;
            keys[k].Width = k == kLastGridKey
                                ? keys[1].Width * kWideKeyNumerator / kWideKeyDenominator
                                : f.W / kColumns;
            program.Platform.Forms.ProcessEvents();
            if (program.Ended || program.Main.ArrangementGeneration != generation) return false;
            if (!AllKeysExist(keys, kQwertyKeyCount)) return false;

            ButtonModel& key = keys[k];
            const float keyOneWidth = keys[1].Width;
            if (row <= 1 && column == 0) key.Width = keyOneWidth / 2;
            if (row <= 1 && column == kColumns - 1) key.Width = keyOneWidth * 1.5f;
            key.Height = h;
            float left = Pitch(f, column, kColumns);
            if (k == kLastGridKey) left = keys[67].Left + keys[67].Width;
            if (row <= 1 && column >= 1) left -= keys[1].Width / 2;
            if (row == 3) left = Pitch(f, column, kColumns) + keys[1].Width / 2;
            key.Left = left;
            key.Top = static_cast<float>(row) * h;
        }
    }
    keys[0].Width = keys[14].Width;
    keys[54].Width = keys[1].Width * 1.5f;

    ButtonModel& spaceBar = keys[70];
    spaceBar.Top = keys[60].Top + keys[60].Height;
    spaceBar.Width = keys[1].Width * 5;
    spaceBar.Height = keys[1].Height;
    spaceBar.Left = keys[59].Left;
    for (int k = 71; k <= 75; ++k) {
        const ButtonModel& before = keys[k - 1];
        Place(keys[k], before.Left + before.Width, spaceBar.Top, keys[1].Width, keys[1].Height);
    }
    PlaceEqualRow(keys, f, kFunctionKeysFirst, kFunctionKeysLast, 0, h);
    PlaceEqualRow(keys, f, kEditingKeysFirst, kQwertyLastKey, h, h);
    ApplyCaptionFonts(keys, kQwertyKeyCount, factor);
    return true;
}

// False when the custom keyboard has no key to place.
bool ArrangeCustom(Program& program, const Frame& f, float factor) {
    const int rows = program.State.CustomRows;
    const int columns = program.State.CustomColumns;
    if (rows <= 0 || columns <= 0) return false;
    ButtonArray& keys = program.Main.KeyButton;
    const float h = f.U / static_cast<float>(rows);
    const float width = f.W / static_cast<float>(columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int k = column + columns * row;
            if (!keys.Exists(k)) continue;
            ButtonModel& key = keys[k];
            Place(key, Pitch(f, column, columns), static_cast<float>(row) * h, width, h);
            // Custom keys follow the caption rule too, so long captions stay readable.
            key.Font.Size = CaptionBasisSize(key, factor);
        }
    }
    return true;
}

void CheckFontMagnification(QuovelM& m, float factor) {
    MenuItem* const items[] = {&m.mnuFM1, &m.mnuFM12, &m.mnuFM14, &m.mnuFM16};
    constexpr float kFactors[] = {1.0f, 1.2f, 1.4f, 1.6f};
    int chosen = -1;
    for (int i = 0; i < 4; ++i)
        if (factor == kFactors[i]) chosen = i;
    if (chosen < 0) return;
    for (int i = 0; i < 4; ++i) items[i]->Checked = (i == chosen);
}

int KeyCount(std::int16_t keyboardType) {
    switch (keyboardType) {
        case kFullKeyboard:
            return kFullKeyCount;
        case kLettersKeyboard:
            return kLettersKeyCount;
        case kNumbersKeyboard:
            return kNumbersKeyCount;
        case kQwertyKeyboard:
            return kQwertyKeyCount;
        default:
            return 0;
    }
}

}  // namespace

void PositionKeys(Program& program) {
    QuovelM& m = program.Main;
    const std::uint32_t generation = ++m.ArrangementGeneration;
    const float factor = program.State.FontMagnification;
    CheckFontMagnification(m, factor);

    const float H = m.Height();
    const float frameAllowance = static_cast<float>(RoundHalfEven32(H - m.ScaleHeight()));
    const float usable = H - frameAllowance;
    const Frame frame{m.Width(), usable > 0 ? usable : 0.0f};

    const std::int16_t type = program.State.KeyboardType;
    // A built-in keyboard whose keys are not all created yet (a resize arriving before
    // SetUpKeys) is left as it is; its own arrangement follows SetUpKeys.
    const int builtInKeys = KeyCount(type);
    const bool placeable = builtInKeys == 0 || AllKeysExist(m.KeyButton, builtInKeys);
    bool placed = false;
    if (placeable) {
        switch (type) {
            case kFullKeyboard:
                ArrangeFull(m.KeyButton, frame, factor);
                placed = true;
                break;
            case kLettersKeyboard:
                ArrangeLetters(m.KeyButton, frame, factor);
                placed = true;
                break;
            case kNumbersKeyboard:
                ArrangeNumbers(m.KeyButton, frame, factor);
                placed = true;
                break;
            case kQwertyKeyboard:
                if (!ArrangeQwerty(program, generation, frame, factor)) return;
                placed = true;
                break;
            case kCustomKeyboard:
                placed = ArrangeCustom(program, frame, factor);
                break;
            default:
                break;
        }
    }
    if (placed) m.Text1.Font.Size = m.KeyButton[0].Font.Size;
    if (program.State.Restoring == kFalse) SaveSettings(program);
}

void QuovelM_Resize(Program& program) {
    QuovelM& m = program.Main;
    PositionKeys(program);
    if (program.Ended) return;
    if (static_cast<float>(m.LastHeight) > m.Height()) PositionKeys(program);
    m.LastHeight = RoundHalfEven32(m.Height());
}

void FontMagnificationCommand(Program& program, float factor) {
    program.State.FontMagnification = factor;
    SaveSettings(program);
    PositionKeys(program);
}

}  // namespace quovel
