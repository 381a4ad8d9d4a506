#include "layouts/scan_state.h"

#include <array>

#include "core/flag.h"
#include "layouts/catalogue.h"

namespace quovel {
namespace {

// A press held this long or longer keeps scanning in the row (when HoldScanOn is set).
constexpr double kHoldSeconds = 2;

constexpr int kFullColumns = 26;
constexpr int kFullLastRowFirst = 3 * kFullColumns;
constexpr int kQwertyColumns = 14;
// The QWERTY grid's rows 3 and 4 have gaps at their ends: "a" to Enter, "z" to "/".
constexpr int kQwertyRow3First = 3 * kQwertyColumns + 1;
constexpr int kQwertyRow4First = kQwertyKeyX - 1;
constexpr int kQwertyRow4Last = kQwertyLastGridKey - 1;

constexpr ScanRowKeys Keys(int first, int last) {
    return {first, last - first + 1};
}

constexpr ScanRowKeys kFullLowerRows[] = {Keys(2 * kFullColumns, 3 * kFullColumns - 1),
                                          Keys(kFullLastRowFirst, kFullWideKeysLast)};
constexpr std::array kFullCharacterPage = {Keys(0, kFullColumns - 1),
                                           Keys(kFullColumns, 2 * kFullColumns - 1),
                                           kFullLowerRows[0], kFullLowerRows[1]};
constexpr std::array kFullSpecialPage = {Keys(kFunctionKeysFirst, kFunctionKeysLast),
                                         Keys(kEditingKeysFirst, kFullLastKey), kFullLowerRows[0],
                                         kFullLowerRows[1]};
constexpr std::array kLetters = {Keys(0, 5), Keys(6, 11), Keys(12, 17), Keys(18, 23),
                                 Keys(24, kLettersKeyCount - 1)};
constexpr std::array kNumbers = {Keys(0, 2), Keys(3, 5), Keys(6, 8), Keys(9, 11),
                                 Keys(12, kNumbersKeyCount - 1)};
constexpr ScanRowKeys kQwertyLowerRows[] = {
    Keys(2 * kQwertyColumns, 3 * kQwertyColumns - 1), Keys(kQwertyRow3First, kQwertyEnter),
    Keys(kQwertyRow4First, kQwertyRow4Last), Keys(kQwertySpaceBar, kQwertyPunctuationLast)};
constexpr std::array kQwertyCharacterPage = {
    Keys(0, kQwertyColumns - 1), Keys(kQwertyColumns, 2 * kQwertyColumns - 1),
    kQwertyLowerRows[0],         kQwertyLowerRows[1],
    kQwertyLowerRows[2],         kQwertyLowerRows[3]};
constexpr std::array kQwertySpecialPage = {Keys(kFunctionKeysFirst, kFunctionKeysLast),
                                           Keys(kEditingKeysFirst, kQwertyLastKey),
                                           kQwertyLowerRows[0],
                                           kQwertyLowerRows[1],
                                           kQwertyLowerRows[2],
                                           kQwertyLowerRows[3]};

static_assert(kFullCharacterPage[3].Count == 21 && kFullSpecialPage[1].Count == 10);
static_assert(kQwertyCharacterPage[3].Count == 12 && kQwertyCharacterPage[4].Count == 10);
static_assert(kQwertySpecialPage[1].Count == 11 && kQwertyCharacterPage[5].Count == 6);

// The remainder of value divided by count, from 0 to count - 1 also for a negative value.
int Wrap(int value, int count) {
    const int remainder = value % count;
    return remainder < 0 ? remainder + count : remainder;
}

bool HasSpecialPage(std::int16_t keyboardType) {
    return keyboardType == kFullKeyboard || keyboardType == kQwertyKeyboard;
}

// A one-row keyboard steps along its keys only; with the suggestion row above it there are
// rows to choose from again.
bool IsOneRowCustomKeyboard(const ProgramState& state) {
    return state.KeyboardType == kCustomKeyboard && state.CustomRows <= 1 && !state.SuggestionRowOn;
}

}  // namespace

ScanTable ScanTable::Of(const ProgramState& state) {
    ScanTable table = Of(state.KeyboardType, state.SpecialKeysOn != kFalse, state.CustomRows,
                         state.CustomColumns);
    // A keyboard the highlight cannot step over gains no row to step over.
    table.m_suggestionRow = state.SuggestionRowOn && table.KeyRows() > 0;
    return table;
}

ScanTable ScanTable::Of(std::int16_t keyboardType, bool specialKeys, int customRows,
                        int customColumns) {
    ScanTable table;
    switch (keyboardType) {
        case kFullKeyboard:
            table.m_listed = specialKeys ? std::span<const ScanRowKeys>(kFullSpecialPage)
                                         : std::span<const ScanRowKeys>(kFullCharacterPage);
            break;
        case kLettersKeyboard:
            table.m_listed = kLetters;
            break;
        case kNumbersKeyboard:
            table.m_listed = kNumbers;
            break;
        case kQwertyKeyboard:
            table.m_listed = specialKeys ? std::span<const ScanRowKeys>(kQwertySpecialPage)
                                         : std::span<const ScanRowKeys>(kQwertyCharacterPage);
            break;
        case kCustomKeyboard:
            if (customRows > 0 && customColumns > 0) {
                table.m_customRows = customRows;
                table.m_customColumns = customColumns;
            }
            break;
        default:
            break;
    }
    return table;
}

int ScanTable::KeyRows() const {
    return m_customRows > 0 ? m_customRows : static_cast<int>(m_listed.size());
}

int ScanTable::Rows() const {
    return KeyRows() + (m_suggestionRow ? 1 : 0);
}

ScanRowKeys ScanTable::Row(int row) const {
    if (m_suggestionRow) {
        if (row == 0) return {QuovelM::kFirstSuggestionNumber, QuovelM::kSuggestionKeys};
        --row;
    }
    if (m_customRows > 0) return {m_customColumns * row, m_customColumns};
    return m_listed[static_cast<std::size_t>(row)];
}

bool ScanTable::Holds(int key) const {
    for (int row = 0; row < Rows(); ++row) {
        const ScanRowKeys keys = Row(row);
        if (key >= keys.First && key < keys.First + keys.Count) return true;
    }
    return false;
}

bool IsScanKey(const ProgramState& state, int index) {
    const ScanTable shown = ScanTable::Of(state);
    // Without rows there is nothing to tell apart: the key the highlight names is the one.
    if (shown.Rows() == 0) return true;
    if (shown.Holds(index)) return true;
    if (!HasSpecialPage(state.KeyboardType)) return false;
    return ScanTable::Of(state.KeyboardType, state.SpecialKeysOn == kFalse, state.CustomRows,
                         state.CustomColumns)
        .Holds(index);
}

bool StepScan(ProgramState& state, std::int16_t& rowPassCount) {
    const ScanTable table = ScanTable::Of(state);
    if (state.KeyboardType == kCustomKeyboard && state.CustomRows == 1 && !state.SuggestionRowOn)
        state.RowScanOn = kFalse;
    const int rows = table.Rows();
    if (rows == 0) return true;

    if (state.RowScanOn != kFalse) {
        state.ScanRow = static_cast<std::int16_t>(Wrap(state.ScanRow + 1, rows));
        state.ScanColumn = 0;
    } else {
        // A row the keyboard no longer has (it changed under the highlight) counts from
        // the top again.
        state.ScanRow = static_cast<std::int16_t>(Wrap(state.ScanRow, rows));
        const int keys = table.Row(state.ScanRow).Count;
        state.ScanColumn = static_cast<std::int16_t>(Wrap(state.ScanColumn + 1, keys));
        if (state.ScanColumn == 0 && state.HorizontalScans != 0) {
            ++rowPassCount;
            if (rowPassCount >= state.HorizontalScans) {
                state.RowScanOn = kTrue;
                state.ScanColumn = 0;
                rowPassCount = 0;
                return false;
            }
        }
    }
    state.ScanKey = static_cast<std::int16_t>(table.KeyAt(state.ScanRow, state.ScanColumn));
    return true;
}

std::optional<int> SelectScannedKey(ProgramState& state, double now, SelectionBy by) {
    const int key = state.ScanKey;
    if (!IsOneRowCustomKeyboard(state)) {
        if (state.RowScanOn != kFalse) {
            state.RowScanOn = kFalse;
            // A hover keeps the column: only a click starts the row from its first key.
            if (by == SelectionBy::Click) state.ScanColumn = 0;
            return std::nullopt;
        }
        // Midnight between press and click gives a negative time, which counts as short.
        const double held = now - state.MouseDownTime;
        if (held < kHoldSeconds || state.HoldScanOn == 0) state.RowScanOn = kTrue;
    }
    if (!IsScanKey(state, key)) return std::nullopt;
    return key;
}

}  // namespace quovel
