#include "layouts/arrangement.h"

#include <algorithm>

#include "core/flag.h"
#include "core/settings.h"
#include "layouts/catalogue.h"
#include "platform/numeric.h"
#include "platform/text.h"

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
    float T = 0;  // top of the keys: below the suggestion row while it shows
};

float Pitch(const Frame& f, int column, int columns) {
    return static_cast<float>(column) * (f.W - kRowShortfall) / static_cast<float>(columns);
}

// One row of equal keys first..last over the whole width.
void PlaceEqualRow(ControlArray& keys, const Frame& f, int first, int last, float top, float h) {
    const int columns = last - first + 1;
    const float width = f.W / static_cast<float>(columns);
    for (int k = first; k <= last; ++k)
        keys[k].Move(Pitch(f, k - first, columns), f.T + top, width, h);
}

float HeightBasisSize(const Control& key, float factor) {
    return factor * static_cast<float>(RoundHalfEven32(key.Height())) / kTwipsPerFontPoint;
}

// The font rule of Full and QWERTY: the rounded height, or the width each caption
// character gets when that is smaller.
float CaptionBasisSize(const Control& key, float factor) {
    std::int32_t basis = RoundHalfEven32(key.Height());
    const std::size_t length = Utf8Length(key.Caption());
    if (length > 0) {
        const float share = key.Width() / static_cast<float>(length);
        if (static_cast<float>(basis) > share) basis = RoundHalfEven32(share);
    }
    return factor * static_cast<float>(basis) / kTwipsPerFontPoint;
}

bool AllKeysExist(const ControlArray& keys, int count) {
    for (int k = 0; k < count; ++k)
        if (!keys.Exists(k)) return false;
    return true;
}

void ApplyCaptionFonts(ControlArray& keys, int count, float factor) {
    for (int k = 0; k < count; ++k) keys[k].SetFontSize(CaptionBasisSize(keys[k], factor));
}

void ArrangeFull(ControlArray& keys, const Frame& f, float factor) {
    constexpr int kColumns = 26;
    constexpr int kRows = 4;
    const float h = f.U / kRows;
    for (int row = 0; row < kRows; ++row) {
        const int first = row * kColumns;
        const int last = row == kRows - 1 ? kFullCharacterKeys - 1 : first + kColumns - 1;
        for (int k = first; k <= last; ++k)
            keys[k].Move(Pitch(f, k - first, kColumns), f.T + static_cast<float>(row) * h,
                         f.W / kColumns, h);
    }
    for (int k = kFullWideKeysFirst; k <= kFullWideKeysLast; ++k) {
        const Control& before = keys[k - 1];
        keys[k].Move(before.Left() + before.Width(), f.T + (kRows - 1) * h,
                     kFullWideKey * keys[0].Width(), h);
    }
    PlaceEqualRow(keys, f, kFunctionKeysFirst, kFunctionKeysLast, 0, h);
    PlaceEqualRow(keys, f, kEditingKeysFirst, kFullLastKey, h, h);
    ApplyCaptionFonts(keys, kFullKeyCount, factor);
}

void ArrangeLetters(ControlArray& keys, const Frame& f, float factor) {
    constexpr int kColumns = 6;
    constexpr int kRows = 5;
    constexpr int kLast = kLettersKeyCount - 1;
    const float h = f.U / kRows;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int k = column + kColumns * row;
            if (k > kLast) break;
            const float width = k < kLettersWideKeysFirst
                                    ? f.W / kColumns
                                    : keys[0].Width() * kWideKeyNumerator / kWideKeyDenominator;
            float left = Pitch(f, column, kColumns);
            if (k > kLettersWideKeysFirst) left = keys[k - 1].Left() + keys[k - 1].Width();
            Control& key = keys[k];
            key.Move(left, f.T + static_cast<float>(row) * h, width, h);
            key.SetFontSize(HeightBasisSize(key, factor));
        }
    }
}

void ArrangeNumbers(ControlArray& keys, const Frame& f, float factor) {
    constexpr int kColumns = 3;
    constexpr int kRows = 5;
    const float h = f.U / kRows;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Control& key = keys[column + kColumns * row];
            key.Move(Pitch(f, column, kColumns), f.T + static_cast<float>(row) * h, f.W / kColumns,
                     h);
            key.SetFontSize(HeightBasisSize(key, factor));
        }
    }
}

// False when a newer arrangement ran while pending events were processed (it placed
// every key for the newer window), or when the program ended there.
bool ArrangeQwerty(Keyboard& keyboard, std::uint32_t generation, const Frame& f, float factor) {
    constexpr int kColumns = 14;
    constexpr int kGridRows = 5;
    constexpr int kRows = kGridRows + 1;  // the space bar's row below the grid
    constexpr float kWideEdgeKey = 1.5f;  // the last key of rows 0 and 1, and Enter
    constexpr float kSpaceBarKeys = 5;
    ControlArray& keys = keyboard.Main.KeyButton;
    const auto normalWidth = [&keys] { return keys[kQwertyNormalKey].Width(); };
    const float h = f.U / kRows;
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int k = column + kColumns * row;
            if (k > kQwertyLastGridKey) break;
            keys[k].SetWidth(k == kQwertyLastGridKey
                                 ? normalWidth() * kWideKeyNumerator / kWideKeyDenominator
                                 : f.W / kColumns);
            keyboard.Platform.Forms.ProcessEvents();
            if (keyboard.Ended || keyboard.Main.ArrangementGeneration != generation) return false;
            if (!AllKeysExist(keys, kQwertyKeyCount)) return false;

            Control& key = keys[k];
            // Rows 0 and 1 start with a half key and end with a wide one, so that their
            // normal keys sit half a key left of the grid.
            const bool shiftedLeft = row <= 1;
            const bool shiftedRight = row == 3;
            const float keyOneWidth = normalWidth();
            if (shiftedLeft && column == 0) key.SetWidth(keyOneWidth / 2);
            if (shiftedLeft && column == kColumns - 1) key.SetWidth(keyOneWidth * kWideEdgeKey);
            key.SetHeight(h);
            float left = Pitch(f, column, kColumns);
            if (k == kQwertyLastGridKey) left = keys[k - 1].Left() + keys[k - 1].Width();
            if (shiftedLeft && column >= 1) left -= normalWidth() / 2;
            if (shiftedRight) left = Pitch(f, column, kColumns) + normalWidth() / 2;
            key.SetLeft(left);
            key.SetTop(f.T + static_cast<float>(row) * h);
        }
    }
    keys[0].SetWidth(keys[kColumns].Width());
    keys[kQwertyEnter].SetWidth(normalWidth() * kWideEdgeKey);

    Control& spaceBar = keys[kQwertySpaceBar];
    const Control& keyC = keys[kQwertyKeyC];
    spaceBar.SetTop(keyC.Top() + keyC.Height());
    spaceBar.SetWidth(normalWidth() * kSpaceBarKeys);
    spaceBar.SetHeight(keys[kQwertyNormalKey].Height());
    spaceBar.SetLeft(keys[kQwertyKeyX].Left());
    for (int k = kQwertyPunctuationFirst; k <= kQwertyPunctuationLast; ++k) {
        const Control& before = keys[k - 1];
        keys[k].Move(before.Left() + before.Width(), spaceBar.Top(), normalWidth(),
                     keys[kQwertyNormalKey].Height());
    }
    PlaceEqualRow(keys, f, kFunctionKeysFirst, kFunctionKeysLast, 0, h);
    PlaceEqualRow(keys, f, kEditingKeysFirst, kQwertyLastKey, h, h);
    ApplyCaptionFonts(keys, kQwertyKeyCount, factor);
    return true;
}

// False when the custom keyboard has no key to place.
bool ArrangeCustom(Keyboard& keyboard, const Frame& f, float factor) {
    const int rows = keyboard.State.CustomRows;
    const int columns = keyboard.State.CustomColumns;
    if (rows <= 0 || columns <= 0) return false;
    ControlArray& keys = keyboard.Main.KeyButton;
    const float h = f.U / static_cast<float>(rows);
    const float width = f.W / static_cast<float>(columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int k = column + columns * row;
            if (!keys.Exists(k)) continue;
            Control& key = keys[k];
            key.Move(Pitch(f, column, columns), f.T + static_cast<float>(row) * h, width, h);
            // Custom keys follow the caption rule too, so long captions stay readable.
            key.SetFontSize(CaptionBasisSize(key, factor));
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
    for (int i = 0; i < 4; ++i) items[i]->SetChecked(i == chosen);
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

// The key rows of the keyboard on show, as the arrangement divides the height.
int KeyRows(const ProgramState& state) {
    switch (state.KeyboardType) {
        case kFullKeyboard:
            return 4;
        case kLettersKeyboard:
        case kNumbersKeyboard:
            return 5;
        case kQwertyKeyboard:
            return 6;
        case kCustomKeyboard:
            return state.CustomRows > 0 ? state.CustomRows : 1;
        default:
            return 1;
    }
}

// A suggestion shows a word: its font fits a word of this many characters in the key.
constexpr float kSuggestionCharacters = 8;

// The suggestion row takes one key row's height at the top; the keys take the rest.
Frame PlaceSuggestionRow(ControlArray& suggestions, const Frame& whole, int keyRows, float factor) {
    const float h = whole.U / static_cast<float>(keyRows + 1);
    const int count = QuovelM::kSuggestionKeys;
    const float width = whole.W / static_cast<float>(count);
    for (int k = 0; k < count && suggestions.Exists(k); ++k) {
        Control& key = suggestions[k];
        key.Move(Pitch(whole, k, count), 0, width, h);
        const float basis =
            std::min(static_cast<float>(RoundHalfEven32(h)),
                     static_cast<float>(RoundHalfEven32(width / kSuggestionCharacters)));
        key.SetFontSize(factor * basis / kTwipsPerFontPoint);
    }
    return Frame{whole.W, whole.U - h, h};
}

}  // namespace

void PositionKeys(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    const std::uint32_t generation = ++m.ArrangementGeneration;
    const float factor = keyboard.State.FontMagnification;
    CheckFontMagnification(m, factor);

    const float H = m.Height();
    const float frameAllowance = static_cast<float>(RoundHalfEven32(H - m.ScaleHeight()));
    const float usable = H - frameAllowance;
    Frame frame{m.Width(), usable > 0 ? usable : 0.0f};
    if (keyboard.State.SuggestionRowOn)
        frame = PlaceSuggestionRow(m.SuggestionKey, frame, KeyRows(keyboard.State), factor);

    const std::int16_t type = keyboard.State.KeyboardType;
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
                if (!ArrangeQwerty(keyboard, generation, frame, factor)) return;
                placed = true;
                break;
            case kCustomKeyboard:
                placed = ArrangeCustom(keyboard, frame, factor);
                break;
            default:
                break;
        }
    }
    if (placed) m.Text1.SetFontSize(m.KeyButton[0].Font().Size);
    if (keyboard.State.Restoring == kFalse) SaveSettings(keyboard);
}

void QuovelM_Resize(Keyboard& keyboard) {
    QuovelM& m = keyboard.Main;
    PositionKeys(keyboard);
    if (keyboard.Ended) return;
    if (static_cast<float>(m.LastHeight) > m.Height()) PositionKeys(keyboard);
    m.LastHeight = RoundHalfEven32(m.Height());
}

void FontMagnificationCommand(Keyboard& keyboard, float factor) {
    keyboard.State.FontMagnification = factor;
    SaveSettings(keyboard);
    PositionKeys(keyboard);
}

}  // namespace quovel
